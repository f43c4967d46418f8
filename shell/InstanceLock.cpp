/*
 * Lets one process hold a game folder so that another can tell it is in use. Acquire gets the lock
 * folder, names a file after a hash of the game folder's path and tries to lock it without
 * waiting. The open descriptor in fd_ is the lock itself: closing it, in Release or the
 * destructor, gives the lock up and leaves the file on disk.
 */
#include "shell/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qandor {
namespace {

uint64_t Fnv1a64(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Makes `path` (mode 0700) unless it exists, then checks that it is a real
// folder owned by this user that nobody else can write to.
bool MakePrivateFolder(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // lstat does not follow a symbolic link, so a link at this path is refused even when it leads to
  // a folder of this user.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = path + " is not a private folder of this user";
    return false;
  }
  return true;
}

}  // namespace

bool LockFolder(std::string& folder, std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    folder = std::string(runtime) + "/qandor";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    folder = base + "/qandor-" + std::to_string(::getuid());
  }
  return MakePrivateFolder(folder, error);
}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& canonicalGameFolder, std::string& error) {
  // Goes first because flock would count a descriptor this object still holds on the same file as
  // a rival, and the answer would be HeldElsewhere.
  Release();
  std::string folder;
  if (!LockFolder(folder, error)) return Result::Failed;
  char name[40];
  std::snprintf(name, sizeof name, "/game-%016llx.lock",
                static_cast<unsigned long long>(Fnv1a64(canonicalGameFolder)));
  std::string path = folder + name;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may change errno.
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Result::HeldElsewhere;
    error = "cannot lock " + path + ": " + std::strerror(e);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

}  // namespace qandor
