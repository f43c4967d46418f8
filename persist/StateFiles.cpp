/*
 * Turns a state file's name into a path and moves whole files in and out. Where the files live is
 * worked out again on each call, so nothing is cached and a change in the game folder's
 * permissions shows at the next read or write. Reading can look in both places, while writing
 * picks one and creates the fallback folders on demand. Names arrive in Shift-JIS and become UTF-8
 * for the fallback path.
 */
#include "persist/StateFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Interpreter.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

std::string GameFolder(const Interpreter& in) {
  if (!in.shell.gameFolder.empty()) return in.shell.gameFolder;
  // With a null buffer getcwd allocates the result, so it is freed here; free also accepts the
  // null of a failed call.
  char* cwd = ::getcwd(nullptr, 0);
  std::string folder = cwd ? cwd : ".";
  std::free(cwd);
  return folder;
}

// Makes each missing folder of `path` (mode 0700).
bool MakeFolders(const std::string& path) {
  // The search starts at 1 to step over the leading '/': "/a/b" makes "/a" first, then at npos the
  // whole "/a/b". Parents must exist before their children.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string InFallback(const Interpreter& in, std::string_view name) {
  const std::string folder = FallbackStateFolder(GameFolder(in));
  return folder.empty() ? std::string() : folder + "/" + SjisToUtf8(name);
}

}  // namespace

std::string FallbackStateFolder(const std::string& gameFolder) {
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.local/share";
  }
  // A trailing '/' would leave the last component empty: "/games/foo/" gives "foo", while "/"
  // alone ends up empty and becomes "root".
  std::string name = gameFolder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  name = name.substr(name.find_last_of('/') + 1);
  if (name.empty()) name = "root";
  char hash[16];
  std::snprintf(hash, sizeof hash, "-%08x", static_cast<unsigned>(PathHash(gameFolder) & 0xFFFFFFFFu));
  return base + "/qandor/" + name + hash;
}

bool StateFilesInFallback(const Interpreter& in) { return ::access(GameFolder(in).c_str(), W_OK) != 0; }

std::string StateFileForReading(const Interpreter& in, std::string_view name) {
  if (StateFilesInFallback(in)) {
    std::string path = InFallback(in, name);
    if (!path.empty() && IsRegularFile(path)) return path;
  }
  return ResolvePath(name);
}

bool ReadStateFile(const Interpreter& in, std::string_view name, std::string& out) {
  const std::string path = StateFileForReading(in, name);
  if (!IsRegularFile(path) || !ReadWholeFile(path, out)) {
    out.clear();
    return false;
  }
  return true;
}

bool WriteStateFile(Interpreter& in, std::string_view name, std::string_view bytes) {
  std::string path;
  if (StateFilesInFallback(in)) {
    path = InFallback(in, name);
    if (!path.empty() && !MakeFolders(path.substr(0, path.rfind('/')))) path.clear();
  } else {
    path = ResolvePath(name);
  }
  // Cleared so that an error left by an earlier call, such as EEXIST from mkdir for a folder
  // already there, is not shown as the reason the write failed.
  errno = 0;
  if (!path.empty() && WriteFileAtomically(path, bytes)) return true;
  const int error = errno;
  // Literals are Shift-JIS; the platform takes UTF-8.
  std::string text = SjisToUtf8(name) + SjisToUtf8("を書き込めませんでした。");
  if (!path.empty()) text += "\n" + path;
  if (error != 0) text += "\n" + std::string(std::strerror(error));
  text += "\n" + SjisToUtf8("前のファイルはそのまま残っています。");
  in.platform.NotifyPlayer(text, SjisToUtf8("書き込みエラー"));
  return false;
}

}  // namespace qandor
