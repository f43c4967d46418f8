// A private working folder for fuzz targets whose inputs write files into the
// current directory (file commands, author tools, the global state files of
// a long click wait). Each run works in it; the fuzzer's own directory keeps
// only its corpus and crash files. The folder is in memory when /dev/shm
// exists, since synced writes on a disk would slow the fuzzer to a few runs a
// second, and it is removed at exit.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace qandor::fuzz {

inline std::string& FuzzFolderPath() {
  static std::string path;
  return path;
}

inline int& FuzzerDirectory() {
  static int fd = -1;
  return fd;
}

inline void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolderPath(), ignored);
}

// Call once from LLVMFuzzerInitialize.
inline void MakeFuzzFolder(const char* name) {
  FuzzerDirectory() = open(".", O_RDONLY | O_DIRECTORY);
  if (FuzzerDirectory() < 0) std::abort();
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(base) + "/qandor-fuzz-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data())) {
      FuzzFolderPath() = pattern;
      std::atexit(RemoveFuzzFolder);
      return;
    }
  }
  std::abort();
}

// Makes the fuzz folder the current directory for one run.
struct InFuzzFolder {
  InFuzzFolder() {
    if (chdir(FuzzFolderPath().c_str()) != 0) std::abort();
  }
  ~InFuzzFolder() {
    if (fchdir(FuzzerDirectory()) != 0) std::abort();
  }
  InFuzzFolder(const InFuzzFolder&) = delete;
  InFuzzFolder& operator=(const InFuzzFolder&) = delete;
};

}  // namespace qandor::fuzz
