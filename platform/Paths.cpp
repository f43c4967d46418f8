#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <strings.h>

#include "platform/Encoding.h"

namespace qandor {
namespace {

// Finds an entry of `folder` equal to `component` ignoring ASCII case.
bool FindCaseInsensitive(const std::string& folder, const std::string& component,
                         std::string& found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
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
  if (name.empty() || PathExists(name)) return name;

  std::string result;
  size_t start = 0;
  if (name[0] == '/') {
    result = "/";
    start = 1;
  }
  bool missing = false;  // once a folder is missing, keep the rest as written
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string component = name.substr(start, slash - start);
    if (!component.empty()) {
      std::string candidate = result + component;
      std::string found;
      if (!missing && !PathExists(candidate) && component != "." && component != ".." &&
          FindCaseInsensitive(result, component, found)) {
        candidate = result + found;
      } else if (!PathExists(candidate)) {
        missing = true;
      }
      result = candidate;
      if (slash < name.size()) result += '/';
    }
    start = slash + 1;
  }
  return result;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmpXXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  // mkstemp makes the file 0600; saves are ordinary files of the player.
  fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace qandor
