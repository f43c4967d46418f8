/*
 * Creates a uniquely named temporary folder and later deletes it with its contents. Deletion
 * descends through open directory descriptors instead of rebuilt paths, so each step acts on the
 * folder actually opened. kPrefix links the two ends: MakeWorkFolder puts it into the name, and
 * RemoveWorkFolder leaves a path without it alone.
 */
#include "app/WorkFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qandor {
namespace {

constexpr const char* kPrefix = "qandor-work-";

// Removes the contents of the folder open as `dirFd`, then closes it.
void RemoveContents(int dirFd, int depth) {
  // On success the stream owns dirFd and closedir closes it; only the failure branch closes it by
  // hand.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  // Names are collected before anything is deleted, so the removals cannot disturb the readdir
  // walk.
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Each level keeps its descriptor open while its children are processed, so the depth test
    // caps the recursion at 33 levels (0 to 32).
    if (S_ISDIR(st.st_mode) && depth < 32) {
      int child = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) RemoveContents(child, depth + 1);
      ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

std::string MakeWorkFolder(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute folder: a relative one would land in the game folder.
  std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = base + "/" + kPrefix + "XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) {
    error = "cannot create a work folder in " + base + ": " + std::strerror(errno);
    return "";
  }
  return std::string(buffer.data()) + "/";
}

void RemoveWorkFolder(const std::string& folder) {
  if (folder.empty() || folder.find(kPrefix) == std::string::npos) return;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  RemoveContents(fd, 0);
  ::rmdir(path.c_str());
}

}  // namespace qandor
