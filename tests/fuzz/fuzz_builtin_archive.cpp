// The built-in reader of the "scrunarc.dll" archive format. The input is the
// archive; the request is the first entry's name (so hits are exercised) or
// a fixed name. Everything happens in one private temporary folder: the
// archive file, the destination folder and the copies.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/ArchiveDirectory.h"
#include "archive/PluginArchives.h"

using namespace qandor;

namespace {

// Made once and removed at exit; kept on the heap so that it outlives the
// static destructors that run before the exit handler.
const std::string& Folder() {
  static const std::string* folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qandor-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    mkdir((pattern + "/out").c_str(), 0700);
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return made;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = Folder() + "/data.sar";
  const std::string destination = Folder() + "/out/";
  std::FILE* f = std::fopen(archive.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::string request = "se\\click.wav";
  if (std::FILE* m = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr) {
    DirectoryListing listing = ReadDirectory(m, ArchiveFormat::Scrunarc);
    std::fclose(m);
    if (!listing.entries.empty()) request = listing.entries[0].name;
  }
  std::string copy = ExtractFromBuiltinArchive(archive, request, destination);
  if (!copy.empty()) {
    if (copy.compare(0, destination.size(), destination) != 0 ||
        copy.find('/', destination.size()) != std::string::npos)
      __builtin_trap();  // a copy outside the destination folder
    std::remove(copy.c_str());
  }
  return 0;
}
