/*
 * Keeps what lasts across plays: the numbered variables from 200 up, the read-mark bitmap and the
 * label and file logs. The variable and log formats each have an encoder and a decoder that must
 * stay mirror images, since the bytes carry no version or field names. The read functions fill the
 * interpreter's state, and the shutdown function writes that state back. The logs are coded with
 * the script's datKey, so the key has to be set before they are read or written.
 */
#include "persist/GlobalState.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/Interpreter.h"
#include "persist/Environment.h"
#include "persist/StateFiles.h"
#include "platform/Paths.h"
#include "platform/TemporaryFiles.h"

namespace qandor {
namespace {

constexpr const char* kGlobalFile = "gloval.sav";
constexpr const char* kReadMarkFile = "kidoku.dat";
constexpr const char* kLabelLogFile = "Qnllog.dat";
constexpr const char* kFileLogFile = "Qnflog.dat";

std::vector<std::string> ReadLogFile(const Interpreter& in, const char* name, uint8_t key) {
  std::string bytes;
  if (!ReadStateFile(in, name, bytes)) return {};
  return DecodeLog(bytes, key);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The equal lengths checked above keep b[i] in range. The casts matter because tolower is
  // undefined for a negative char, which a byte of 0x80 or more can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The files this program writes into a game folder: the global state files
// and the save slots ("save1.dat", ...), in any letter case.
bool IsStateFileName(std::string_view name) {
  for (const char* file : {kGlobalFile, kReadMarkFile, kLabelLogFile, kFileLogFile, "envdata"})
    if (EqualsIgnoringCase(name, file)) return true;
  // Nine is the shortest slot name: "save", one digit and ".dat". This also turns away "save.dat",
  // whose empty digit part all_of would accept. In "save12.dat" the digits are the two characters
  // from index 4.
  if (name.size() < 9 || !EqualsIgnoringCase(name.substr(0, 4), "save") ||
      !EqualsIgnoringCase(name.substr(name.size() - 4), ".dat"))
    return false;
  std::string_view digits = name.substr(4, name.size() - 8);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Shifting an unsigned copy gives the same bytes on any host: 258 is written as 02 01 00 00 and -2
// as FE FF FF FF.
void AppendLittleEndian(std::string& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string EncodeGlobalVariables(const VariableState& vars) {
  std::string out;
  for (int n = kFirstGlobalVariable; n < kVariableCount; ++n) {
    AppendLittleEndian(out, vars.numbers[n]);
    // A string never holds a NUL; cutting at one keeps the file readable.
    const std::string& s = vars.strings[n];
    out.append(s.data(), s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
    out += '\0';
  }
  return out;
}

void DecodeGlobalVariables(std::string_view bytes, VariableState& vars) {
  size_t pos = 0;
  for (int n = kFirstGlobalVariable; n < kVariableCount; ++n) {
    // With one to three bytes left the number is cut off. It becomes 0 and pos jumps to the end,
    // so the leftover bytes are not taken for the string and later variables read as missing too.
    if (pos + 4 <= bytes.size()) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
      vars.numbers[n] = static_cast<int32_t>(v);
      pos += 4;
    } else {
      vars.numbers[n] = 0;
      pos = bytes.size();
    }
    size_t end = bytes.find('\0', pos);
    if (end == std::string_view::npos) end = bytes.size();
    vars.strings[n].assign(bytes.substr(pos, end - pos));
    pos = end < bytes.size() ? end + 1 : end;
  }
}

std::string EncodeLog(const std::vector<std::string>& names, uint8_t key) {
  std::string out = std::to_string(names.size()) + "\n";
  for (const std::string& name : names) {
    out += '"';
    for (char c : name) out += static_cast<char>(static_cast<uint8_t>(c) ^ key);
    out += '"';
  }
  return out;
}

std::vector<std::string> DecodeLog(std::string_view bytes, uint8_t key) {
  size_t pos = 0;
  uint64_t count = 0;
  while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') {
    // Digits past the cap are skipped but not added, so a long run cannot overflow: "123456" stops
    // growing at 12345, and the min below makes it 10000.
    if (count <= kMaxLogEntries) count = count * 10 + static_cast<uint64_t>(bytes[pos] - '0');
    ++pos;
  }
  if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  count = std::min<uint64_t>(count, kMaxLogEntries);
  std::vector<std::string> names;
  for (uint64_t i = 0; i < count && pos < bytes.size(); ++i) {
    if (bytes[pos] != '"') continue;  // the byte stays for the next entry
    size_t end = bytes.find('"', pos + 1);
    if (end == std::string_view::npos) end = bytes.size();
    std::string name;
    for (size_t p = pos + 1; p < end; ++p) name += static_cast<char>(static_cast<uint8_t>(bytes[p]) ^ key);
    if (!name.empty()) names.push_back(std::move(name));
    pos = end < bytes.size() ? end + 1 : end;
  }
  return names;
}

void ReadLogs(Interpreter& in) {
  // A log whose flag is off keeps its present content here, and WriteGlobalStateFiles leaves its
  // file alone too.
  if (in.persist.fileLogOn) in.persist.fileLog = ReadLogFile(in, kFileLogFile, in.script.datKey);
  if (in.persist.labelLogOn) in.persist.labelLog = ReadLogFile(in, kLabelLogFile, in.script.datKey);
}

void ReadGlobalVariables(Interpreter& in) {
  std::string bytes;
  ReadStateFile(in, kGlobalFile, bytes);
  DecodeGlobalVariables(bytes, in.vars);
}

void RemoveStaleStateTemporaries(const std::string& gameFolder) {
  auto ours = [](std::string_view base) { return IsStateFileName(base); };
  RemoveStaleTemporariesIn(gameFolder, ours);
  // A run of the game from read-only media left its files in the fallback
  // folder; a writable game folder may have been read-only before.
  const std::string fallback = FallbackStateFolder(gameFolder);
  if (!fallback.empty()) RemoveStaleTemporariesIn(fallback, ours);
}

void WriteGlobalStateFiles(Interpreter& in) {
  WriteEnvironment(in);
  const std::vector<uint8_t>& marks = in.persist.readMarks;
  // The bitmap goes out as raw bytes with no header or length. An empty one is not written, so it
  // does not replace an earlier file.
  if (!marks.empty())
    WriteStateFile(in, kReadMarkFile,
                   std::string_view(reinterpret_cast<const char*>(marks.data()), marks.size()));
  if (in.vars.globalOn) WriteStateFile(in, kGlobalFile, EncodeGlobalVariables(in.vars));
  if (in.persist.labelLogOn)
    WriteStateFile(in, kLabelLogFile, EncodeLog(in.persist.labelLog.Names(), in.script.datKey));
  if (in.persist.fileLogOn)
    WriteStateFile(in, kFileLogFile, EncodeLog(in.persist.fileLog.Names(), in.script.datKey));
}

}  // namespace qandor
