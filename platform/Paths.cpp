/*
 * Turns script file names into paths that exist on a case-sensitive file system, and reads and
 * writes files by path. Resolving tries the name as written first and searches folder listings
 * only for components that are not there. The readers open the path first and then check the open
 * descriptor, so the file that was checked is the file that is read. Writing fills a temporary
 * file beside the target, which takes the target's name only as the last step.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/Encoding.h"
#include "platform/TemporaryFiles.h"

namespace qandor {
namespace {

// Finds an entry of the folder open as `dirFd` equal to `component` ignoring
// ASCII case.
bool FindCaseInsensitive(int dirFd, const std::string& component, std::string& found) {
  // closedir also closes the descriptor given to fdopendir, so a duplicate is handed over and the
  // caller can go on using `dirFd`. The two share one read position: a second search through the
  // same `dirFd` would start where the first stopped. ResolvePath searches a folder at most once
  // per opening.
  int copy = ::dup(dirFd);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return false;
  }
  bool ok = false;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      found = entry->d_name;
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

std::vector<std::string> ResolveNamesInCurrentFolder(const std::vector<std::string>& names) {
  auto folded = [](std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  std::unordered_map<std::string, size_t> wanted;
  for (size_t i = 0; i < names.size(); ++i) wanted.emplace(folded(names[i]), i);
  std::vector<std::string> resolved(names);
  std::vector<bool> exact(names.size(), false), matched(names.size(), false);
  DIR* dir = ::opendir(".");
  if (!dir) return resolved;
  while (dirent* entry = readdir(dir)) {
    const auto found = wanted.find(folded(entry->d_name));
    // An exact match is final, whereas a match by case alone can still be replaced. For the name
    // "Data.bin", a listing of "DATA.BIN" and then "Data.bin" stores the first and overwrites it
    // with the second; in the reverse order the second is skipped here.
    if (found == wanted.end() || exact[found->second]) continue;
    const size_t i = found->second;
    if (names[i] == entry->d_name) {
      exact[i] = true;
      resolved[i] = names[i];
    } else if (!matched[i]) {
      matched[i] = true;
      resolved[i] = entry->d_name;
    }
  }
  ::closedir(dir);
  return resolved;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ResolvePath(std::string_view sjisName) {
  std::string name = SjisToUtf8(sjisName);
  for (char& c : name)
    if (c == '\\') c = '/';
  // No file has a longer name: it is missing, without asking the file system.
  if (name.empty() || name.size() >= PATH_MAX || PathExists(name)) return name;

  // One walk through the folders, each opened relative to the last, so the
  // work grows with the length of the name (no path is looked up again).
  std::string result;
  size_t start = 0;
  if (name[0] == '/') {
    result = "/";
    start = 1;
  }
  int dirFd = ::open(result.empty() ? "." : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (start < name.size()) {
    size_t slash = name.find('/', start);
    bool last = slash == std::string::npos;
    if (last) slash = name.size();
    std::string component = name.substr(start, slash - start);
    if (dirFd < 0) {  // a folder is missing: the rest stays as written
      result.append(name, start, std::string::npos);
      break;
    }
    // A doubled slash gives an empty component: the slash is copied and the same folder stays
    // open.
    if (!component.empty()) {
      struct stat st;
      std::string found = component;
      if (::fstatat(dirFd, component.c_str(), &st, 0) != 0 && component != "." && component != ".." &&
          !FindCaseInsensitive(dirFd, component, found))
        found = component;
      result += found;
      // The last component is not opened, as it may be a file or not exist yet. If an earlier one
      // cannot be opened, `next` is negative and the following round copies the rest:
      // "Save/SLOT.DAT" without any such folder comes back unchanged.
      int next = last ? -1 : ::openat(dirFd, found.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(dirFd);
      dirFd = next;
    }
    if (!last) result += '/';
    start = slash + 1;
  }
  // A name ending in '/' leaves the loop with its last folder still open.
  if (dirFd >= 0) ::close(dirFd);
  return result;
}

uint64_t PathHash(std::string_view path) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    // The xor comes before the multiplication, which is what makes this the 1a variant; the
    // unsigned product wraps modulo 2^64.
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  return ReadRegularFile(path, out, SIZE_MAX, nullptr) == ReadResult::Read;
}

ReadResult ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, int* error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
  // below like every file that is not a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return ReadResult::Missing;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::NotRegular;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return ReadResult::TooLarge;
  }
  // Cleared only here, so a refusal above leaves the caller's `out` untouched, while a failure
  // during the loop leaves the part read so far.
  out.clear();
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    if (out.size() + static_cast<size_t>(n) > maxBytes) {  // grew while read
      ::close(fd);
      return ReadResult::TooLarge;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  // Saved before close, which may overwrite errno.
  int e = errno;
  ::close(fd);
  if (n < 0) {
    if (error) *error = e;
    return ReadResult::Failed;
  }
  return ReadResult::Read;
}

std::FILE* OpenRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // On success the stream owns the descriptor and fclose closes it; on failure it still belongs to
  // this function.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

bool ReadRegularFilePrefix(const std::string& path, std::string& out, size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  out.clear();
  char buffer[65536];
  while (ok && out.size() < maxBytes) {
    // The request never exceeds what is left: for 70000 bytes, a full first read of 65536 is
    // followed by one of at most 4464.
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - out.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp;
  int fd = CreateTemporaryBeside(AT_FDCWD, path, temp);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    // write may accept fewer bytes than asked, so the next round continues after those taken.
    done += static_cast<size_t>(w);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on a file whose contents were never stored.
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // Renamed while still open (and locked), so no start in between can take
  // the finished file for a stale one.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  return ::close(fd) == 0;
}

}  // namespace qandor
