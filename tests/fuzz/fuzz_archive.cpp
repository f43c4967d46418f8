// The qna directory reader over arbitrary bytes, in both layouts, read from
// memory: every entry it yields must lie inside what was read, and the name
// helpers must accept whatever names it yields without letting a name turn
// into more than one file-system component.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/ArchiveDirectory.h"
#include "platform/Encoding.h"

using namespace qandor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  for (ArchiveFormat format : {ArchiveFormat::Qna, ArchiveFormat::Scrunarc}) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    DirectoryListing listing = ReadDirectory(file, format);
    std::fclose(file);
    if (listing.entries.size() > size) __builtin_trap();
    std::vector<std::string> parts;
    for (const DirectoryEntry& item : listing.entries) {
      if (item.name.size() > kMaxArchiveName) __builtin_trap();
      std::string key = EntryKey(item.name), request;
      if (key.size() != item.name.size()) __builtin_trap();
      if (NormaliseRequest(item.name, request) && EntryKey(request) != request) __builtin_trap();
      // Confined parts stay single file-system components once converted.
      if (SplitConfinedName(item.name, parts))
        for (const std::string& part : parts) {
          std::string utf8 = SjisToUtf8(part);
          if (part.empty() || utf8 == "." || utf8 == ".." || utf8.find('/') != std::string::npos)
            __builtin_trap();
        }
      std::string_view base = BaseName(item.name);
      if (base.size() > item.name.size()) __builtin_trap();
      if (SjisToUtf8(BaseName(request)).find('/') != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
