// Refusing a second run on the same game folder. The lock is an flock on a
// descriptor of the game folder itself: it needs no file and no write
// permission, does not depend on the environment or on the path the folder
// was named by, and the kernel releases it when the process ends, however
// it ends, so a crash never leaves a stale lock.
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
  Result Acquire(const std::string& gameFolder, std::string& error);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace qandor
