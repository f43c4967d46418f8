// Writing a copy into the work folder: the bytes go to a temporary file
// beside the target, which is renamed over the target only when complete, so
// a failed extraction never leaves a half-written file under the real name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qandor {

class WorkFileWriter {
 public:
  explicit WorkFileWriter(std::string path);
  ~WorkFileWriter();
  WorkFileWriter(const WorkFileWriter&) = delete;
  WorkFileWriter& operator=(const WorkFileWriter&) = delete;

  // Null when the temporary file could not be created.
  std::FILE* File() const { return file_; }
  // Closes and renames; false (and nothing left behind) on any failure.
  bool Commit();

 private:
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

// Seeks to `position`; false when that lies beyond the end of the file (a
// seek there would succeed and every read would then come back empty).
bool SeekInsideFile(std::FILE* file, uint64_t position);

// Copies exactly `count` bytes; false on a short read or a write error.
bool CopyBytes(std::FILE* from, std::FILE* to, uint64_t count);

}  // namespace qandor
