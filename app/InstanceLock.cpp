/*
 * Holds an exclusive flock on a folder for as long as the object keeps its descriptor open.
 * Acquire drops a lock held before, then opens and locks the folder without waiting.
 */
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qandor {

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  // -1 means no lock is held, so a repeated Release closes nothing.
  fd_ = -1;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& gameFolder, std::string& error) {
  Release();
  // Close-on-exec: programs the game starts must not keep the folder locked.
  int fd = ::open(gameFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + gameFolder + ": " + std::strerror(errno);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The close below may overwrite errno.
    int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Result::HeldElsewhere;
    error = "cannot lock " + gameFolder + ": " + std::strerror(e);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

}  // namespace qandor
