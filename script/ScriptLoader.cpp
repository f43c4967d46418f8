#include "script/ScriptLoader.h"

#include <algorithm>
#include <cstring>

#include "core/Interpreter.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"
#include "script/ScriptText.h"

namespace qandor {

namespace {

constexpr int kFileCount = 100;

bool ReadFileAt(const std::string& path, std::string& out) {
  return IsRegularFile(path) && ReadWholeFile(path, out);
}

bool ReadScriptFile(const char* name, std::string& out) { return ReadFileAt(ResolvePath(name), out); }

// What reading a file in text mode yields: CR LF becomes LF and a Ctrl-Z
// byte ends the text.
void AppendAsText(const std::string& raw, std::string& out) {
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\x1a') break;
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += c;
  }
}

void LoadScrambled(ScriptState& script, const std::string& raw, uint8_t key, const char* name) {
  script.text.clear();
  script.text.reserve(raw.size() + 1);
  for (char c : raw) script.text += static_cast<char>(static_cast<uint8_t>(c) ^ key);
  script.text += '\n';
  script.scrambledSource = name;
}

void LoadNumbered(ScriptState& script) {
  script.text.clear();
  script.numberedText = 1;
  // One listing of the folder finds them all (most numbers have no file).
  std::vector<std::string> names;
  for (int number = 0; number < kFileCount; ++number) names.push_back(Format("%d.txt", number));
  const std::vector<std::string> paths = ResolveNamesInCurrentFolder(names);
  for (int number = 0; number < kFileCount; ++number) {
    std::string raw;
    if (!ReadFileAt(paths[static_cast<size_t>(number)], raw)) {
      script.fileEndOffsets[number] = kMissingFileEnd;
      continue;
    }
    AppendAsText(raw, script.text);
    script.fileEndOffsets[number] = static_cast<int32_t>(script.text.size());
    script.text += '\n';
  }
}

void ApplyScreenHeader(Interpreter& in) {
  struct Mode {
    const char* header;
    int width, height;
  };
  static constexpr Mode kModes[] = {{";mode800", 800, 600}, {";mode400", 400, 300}, {";mode320", 320, 240}};
  const std::string& text = in.script.text;
  for (const Mode& mode : kModes) {
    if (text.compare(0, 8, mode.header) == 0) {
      in.shell.screenWidth = mode.width;
      in.shell.screenHeight = mode.height;
      in.platform.SetScreenSize(mode.width, mode.height);
      return;
    }
  }
}

// The next file number at or after `from` whose file was loaded, or -1.
int NextLoadedFile(const ScriptState& script, int from) {
  for (int f = from; f < kFileCount; ++f) {
    if (script.fileEndOffsets[f] != kMissingFileEnd) return f;
  }
  return -1;
}

}  // namespace

void LoadScript(Interpreter& in) {
  ScriptState& script = in.script;
  script.numberedText = 0;
  script.scrambledSource.clear();
  std::string raw;
  bool hasFirstFile = IsRegularFile(ResolvePath("0.txt"));
  if (!hasFirstFile && ReadScriptFile("qnmain.zat", raw)) {
    LoadScrambled(script, raw, script.zatKey, "qnmain.zat");
  } else if (!hasFirstFile && ReadScriptFile("qnmain.dat", raw)) {
    LoadScrambled(script, raw, script.datKey, "qnmain.dat");
  } else {
    LoadNumbered(script);
  }
  script.text.shrink_to_fit();
  script.newlineIndexSize = SIZE_MAX;  // the index is of the old text
  script.position = 0;
  ApplyScreenHeader(in);
}

const std::vector<int32_t>& NewlineOffsets(const ScriptState& script) {
  auto& s = const_cast<ScriptState&>(script);
  if (s.newlineIndexSize != s.text.size()) {
    s.newlineIndex.clear();
    const char* base = s.text.data();
    const char* end = base + s.text.size();
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
      s.newlineIndex.push_back(static_cast<int32_t>(p - base));
    s.newlineIndexSize = s.text.size();
  }
  return s.newlineIndex;
}

FileLine FileLineOf(const ScriptState& script, int32_t position) {
  FileLine result;
  if (position < 0) position = 0;
  if (static_cast<size_t>(position) > script.text.size()) {
    position = static_cast<int32_t>(script.text.size());
  }
  const std::vector<int32_t>& lf = NewlineOffsets(script);
  // LFs before the offset `p`.
  auto newlinesBefore = [&lf](int32_t p) {
    return static_cast<int>(std::lower_bound(lf.begin(), lf.end(), p) - lf.begin());
  };
  const int newlines = newlinesBefore(position);
  for (int i = 0; i < 3 && i < newlines; ++i)
    result.lastNewlines[i] = lf[static_cast<size_t>(newlines - 1 - i)];
  const bool scrambled = script.numberedText == 0 && !script.scrambledSource.empty();
  // The file that holds the position. Missing file numbers are passed over,
  // so the file named is right even with gaps in the numbering. A file is
  // left at the first offset past its end, and at most one file a byte, so
  // empty files in a row each take a byte.
  int file = scrambled ? -1 : NextLoadedFile(script, 0);
  if (file < 0 && !scrambled) file = 0;
  int fileStart = 0;
  int32_t from = 0;  // the first offset not yet looked at
  while (!scrambled && file < kFileCount) {
    const int32_t leaveAt = std::max(from, script.fileEndOffsets[file] + 1);
    if (leaveAt > position) break;
    const int next = NextLoadedFile(script, file + 1);
    if (next < 0) break;
    file = next;
    fileStart = newlinesBefore(leaveAt);
    from = leaveAt + 1;
  }
  result.fileNumber = file;
  result.line = newlines - fileStart + 1;
  return result;
}

}  // namespace qandor
