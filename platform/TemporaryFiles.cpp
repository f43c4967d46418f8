/*
 * Creates uniquely named, locked temporary files beside a target and clears away those left
 * behind. CreateTemporaryBeside returns a descriptor whose flock marks the file as in use; the
 * cleanup tries the same lock without waiting and deletes a file only when it gets it. Both sides
 * share the infix and suffix length below, so a change to either alters what the cleanup
 * recognises.
 */
#include "platform/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace qandor {
namespace {

constexpr const char* kTempInfix = ".tmp";
constexpr size_t kRandomLength = 6;
constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomSuffix() {
  unsigned char bytes[kRandomLength] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without random bytes the process id and the clock still give
    // different names; O_EXCL catches any repeat.
    uint64_t seed = static_cast<uint64_t>(::getpid()) * 1000003u ^ static_cast<uint64_t>(::time(nullptr));
    // Stretches the seed with a linear congruential step and takes the top byte, since the low
    // bits of such a generator repeat quickly.
    for (unsigned char& b : bytes) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string suffix;
  // The -1 leaves out the terminating NUL, so the index runs from 0 to 61.
  for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
  return suffix;
}

// "save/a.dat" gives "save" and "a.dat", "/a.dat" gives "/" and "a.dat", a bare "a.dat" gives ".".
// A trailing slash leaves `base` empty.
void SplitPath(const std::string& path, std::string& folder, std::string& base) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    base = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

}  // namespace

// The lock lives as long as the returned descriptor: once it is closed, a cleanup may delete the
// file. `tempName` is set only on success.
int CreateTemporaryBeside(int dirFd, const std::string& path, std::string& tempName) {
  struct stat old;
  bool keepMode = ::fstatat(dirFd, path.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path + kTempInfix + RandomSuffix();
    // 0666: the kernel applies the umask, as for any new file of the user.
    int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);  // a fresh name: nobody else can hold it
    // openat's mode is cut by the umask, so the old permission bits are set explicitly.
    if (keepMode) ::fchmod(fd, old.st_mode & 07777);
    tempName = name;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

bool IsTemporaryNameOf(const std::string& entryName, const std::string& baseName) {
  std::string prefix = baseName + kTempInfix;
  if (entryName.size() != prefix.size() + kRandomLength || entryName.compare(0, prefix.size(), prefix) != 0)
    return false;
  // strchr also finds the terminating NUL, hence the separate test for it.
  for (size_t i = prefix.size(); i < entryName.size(); ++i)
    if (!std::strchr(kLetters, entryName[i]) || entryName[i] == '\0') return false;
  return true;
}

int RemoveStaleTemporaries(const std::string& path) {
  std::string folder, base;
  SplitPath(path, folder, base);
  if (base.empty()) return 0;
  return RemoveStaleTemporariesIn(folder, [&base](std::string_view name) { return name == base; });
}

int RemoveStaleTemporariesIn(const std::string& folder,
                             const std::function<bool(std::string_view baseName)>& isOurs) {
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  std::vector<std::string> candidates;
  if (DIR* dir = ::fdopendir(::dup(dirFd))) {
    const size_t suffix = std::strlen(kTempInfix) + kRandomLength;
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      // The suffix takes 10 characters, so a shorter or equal name would leave no base.
      if (name.size() <= suffix) continue;
      std::string base = name.substr(0, name.size() - suffix);
      // Names are gathered first and deleted later, so the folder doesn't change while it is being
      // read.
      if (IsTemporaryNameOf(name, base) && isOurs(base)) candidates.push_back(name);
    }
    ::closedir(dir);
  }
  int removed = 0;
  for (const std::string& name : candidates) {
    // O_NONBLOCK: a FIFO of that name must not stop the start; it is not
    // ours and is left alone below.
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // The order matters: the lock must be held before the unlink, and a file whose writer still
    // holds it fails here and stays.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlinkat(dirFd, name.c_str(), 0) == 0)
      ++removed;
    ::close(fd);
  }
  ::close(dirFd);
  return removed;
}

}  // namespace qandor
