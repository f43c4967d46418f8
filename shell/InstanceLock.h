// Refusing a second run on the same game folder. The lock is an flock on a
// file in the user's private runtime folder, named after a hash of the game
// folder's canonical path; the kernel releases it when the process ends,
// however it ends, so a crash never leaves a stale lock.
#pragma once

#include <string>

namespace qandor {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Result { Acquired, HeldElsewhere, Failed };
  // `canonicalGameFolder` is an absolute path without symbolic links.
  Result Acquire(const std::string& canonicalGameFolder, std::string& error);
  void Release();

 private:
  int fd_ = -1;
};

// The folder that holds the lock files: $XDG_RUNTIME_DIR/qandor, or
// $TMPDIR (or /tmp)/qandor-UID; made with mode 0700 and checked to be the
// user's own real folder.
bool LockFolder(std::string& folder, std::string& error);

}  // namespace qandor
