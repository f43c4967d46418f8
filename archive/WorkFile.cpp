/*
 * Writes a file by way of a temporary one and supplies the checked seek and copy used to fill it.
 * While `temp_` is set, a temporary file awaits renaming or removal. Without a successful Commit
 * the destructor or Commit itself unlinks it, leaving the target untouched.
 */
#include "archive/WorkFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace qandor {

WorkFileWriter::WorkFileWriter(std::string path) : path_(std::move(path)) {
  size_t slash = path_.rfind('/');
  // The same folder as the target, because rename cannot cross file systems.
  temp_ = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + ".qnextract.XXXXXX";
  int fd = mkstemp(temp_.data());
  if (fd < 0) {
    temp_.clear();
    return;
  }
  // mkstemp creates the file readable by its owner only.
  fchmod(fd, 0644);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

WorkFileWriter::~WorkFileWriter() {
  if (file_) std::fclose(file_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool WorkFileWriter::Commit() {
  if (!file_) return false;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  // fclose stands first so that it runs even after a failed flush.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok) ok = std::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

bool SeekInsideFile(std::FILE* file, uint64_t position) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || position > static_cast<uint64_t>(st.st_size)) return false;
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool CopyBytes(std::FILE* from, std::FILE* to, uint64_t count) {
  std::vector<char> block(1 << 16);
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(count, block.size()));
    size_t got = std::fread(block.data(), 1, want, from);
    if (got == 0) return false;
    if (std::fwrite(block.data(), 1, got, to) != got) return false;
    count -= got;
  }
  return true;
}

}  // namespace qandor
