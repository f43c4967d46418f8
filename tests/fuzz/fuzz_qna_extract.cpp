// Lookup and extraction from a qna archive made of arbitrary bytes: the first
// byte chooses the qn2 layout, the rest is arc.qna. The request is the first
// entry's name (so hits are exercised) or a fixed name. A copy must lie
// directly in the work folder, and nothing else may be left there.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/WiredInterpreter.h"
#include "archive/ArchiveDirectory.h"
#include "archive/ResourceLookup.h"
#include "core/Interpreter.h"
#include "platform/HeadlessPlatform.h"
#include "script/ErrorReport.h"

using namespace qandor;

namespace {

// A private folder for the archive and the work folder, removed at exit (it
// is `qnadir`'s folder; the current directory stays, for libFuzzer's files).
const std::string& Folder() {
  static const std::string* folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qandor-fuzz-qna-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    if (mkdir((pattern + "/work").c_str(), 0700) != 0) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return made;
  }();
  return *folder;
}

int FilesIn(const std::string& folder) {
  int count = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* item = readdir(dir))
      if (std::string(item->d_name) != "." && std::string(item->d_name) != "..") ++count;
    closedir(dir);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string work = Folder() + "/work/";
  static HeadlessPlatform platform;
  static WiredInterpreter in(platform);
  in.shell.workFolder = work;
  in.archive.archiveMode = 1;
  in.archive.archiveFolder = Folder();
  in.archive.qn2Layout = data[0] & 1;
  ++data;
  --size;
  std::FILE* f = std::fopen((Folder() + "/arc.qna").c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::string request = "se\\click.wav";
  size_t skip = in.archive.qn2Layout ? 1 : 0;
  if (size > skip) {
    if (std::FILE* m = fmemopen(const_cast<uint8_t*>(data + skip), size - skip, "rb")) {
      DirectoryListing listing = ReadDirectory(m, ArchiveFormat::Qna);
      std::fclose(m);
      if (!listing.entries.empty()) request = listing.entries[0].name;
    }
  }
  ArchiveEntry entry;
  int64_t offset = FindArchiveEntry(in, request, entry);
  if (offset >= 0 && (static_cast<uint64_t>(offset) != entry.offset ||
                      entry.bodyPosition != entry.offset + in.archive.qn2Layout))
    __builtin_trap();
  std::string name = request;
  try {
    if (ExtractToWorkFile(in, name)) {
      if (name.compare(0, work.size(), work) != 0 || name.find('/', work.size()) != std::string::npos)
        __builtin_trap();  // a copy outside the work folder
      std::remove(name.c_str());
    } else if (name != request) {
      __builtin_trap();  // not found, yet the name changed
    }
  } catch (const FatalError&) {
  }
  if (FilesIn(work) != 0) __builtin_trap();  // a half-written copy was left
  return 0;
}
