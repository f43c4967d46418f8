// A minimal archive plug-in for the tests of the plug-in module cache: it
// holds one file, "inner\hello.txt", whatever the archive file is.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {

__attribute__((visibility("default"))) int GetFileInfo(const char*, long, const char* name, unsigned int flag,
                                                       void* info) {
  if (flag != 0x80 || strcasecmp(name, "inner\\hello.txt") != 0) return 1;
  uint32_t position = 1;
  std::memcpy(static_cast<char*>(info) + 8, &position, sizeof position);
  return 0;
}

__attribute__((visibility("default"))) int GetFile(const char*, long position, const char* dest,
                                                   unsigned int flag, void* progress, long) {
  if (position != 1 || flag != 0 || progress != nullptr) return 1;
  std::FILE* f = std::fopen((std::string(dest) + "hello.txt").c_str(), "wb");
  if (!f) return 1;
  std::fputs("hello from the plug-in", f);
  std::fclose(f);
  return 0;
}
}
