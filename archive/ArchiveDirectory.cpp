/*
 * Parses archive directories and handles the Shift-JIS names used to look entries up.
 * ReadDirectory turns the big-endian header and entries into a listing with absolute offsets.
 * NormaliseRequest and EntryKey prepare the two sides of a lookup so that they can be compared
 * byte for byte. The functions that split names step over two-byte characters as a unit, because a
 * trail byte can be 0x5C, the same value as a backslash.
 */
#include "archive/ArchiveDirectory.h"

#include "platform/Encoding.h"

namespace qandor {
namespace {

class DirectoryInput {
 public:
  explicit DirectoryInput(std::FILE* file) : file_(file) {}

  // Uses the unlocked read for speed, so the caller must hold the stream's lock; ReadDirectory
  // takes it once around the whole parse.
  bool U8(uint32_t& value) {
    int c = getc_unlocked(file_);
    if (c == EOF) return false;
    value = static_cast<uint32_t>(c);
    return true;
  }
  // The first byte read ends up highest: 0x01 then 0x02 gives 0x0102, or 258.
  bool Big(int bytes, uint32_t& value) {
    value = 0;
    for (int i = 0; i < bytes; ++i) {
      uint32_t b;
      if (!U8(b)) return false;
      value = (value << 8) | b;
    }
    return true;
  }
  // Reads a name up to and including its terminator; `tooLong` when it has
  // more than kMaxArchiveName bytes (the rest is read but not kept).
  bool Name(std::string& name, bool& tooLong) {
    name.clear();
    tooLong = false;
    for (;;) {
      int c = getc_unlocked(file_);
      if (c == EOF) return false;
      if (c == 0) return true;
      if (name.size() < kMaxArchiveName) name.push_back(static_cast<char>(c));
      else tooLong = true;
    }
  }

 private:
  std::FILE* file_;
};

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// A byte that can follow a lead byte in a two-byte Shift-JIS character
// (0x40..0x7E, 0x80..0xFC). A lead byte before anything else stands alone,
// so a '/' behind it is still a separator.
bool IsSjisTrailByte(char c) {
  auto b = static_cast<uint8_t>(c);
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// True when name[i] starts a two-byte character.
bool StartsPair(std::string_view name, size_t i) {
  return i + 1 < name.size() && IsSjisLeadByte(name[i]) && IsSjisTrailByte(name[i + 1]);
}

}  // namespace

DirectoryListing ReadDirectory(std::FILE* file, ArchiveFormat format) {
  DirectoryListing listing;
  DirectoryInput in(file);
  flockfile(file);
  uint32_t count = 0;
  if (!in.Big(2, count) || !in.Big(4, listing.dataStart)) {
    funlockfile(file);
    listing.truncated = true;
    return listing;
  }
  // The count comes from the file and can reach 65535; the cap limits what is reserved before any
  // entry has been read, and the vector still grows beyond it.
  listing.entries.reserve(std::min<uint32_t>(count, 8192));
  DirectoryEntry item;
  for (uint32_t i = 0; i < count; ++i) {
    bool tooLong = false;
    uint32_t method = 0, offset = 0, stored = 0, unpacked = 0;
    bool ok = in.Name(item.name, tooLong);
    if (ok && format == ArchiveFormat::Qna) ok = in.U8(method);
    ok = ok && in.Big(4, offset) && in.Big(4, stored);
    if (ok && format == ArchiveFormat::Qna) ok = in.Big(4, unpacked);
    if (!ok) {
      listing.truncated = true;
      break;
    }
    // An overlong name is skipped only after its other fields were read, so the stream already
    // stands at the next entry.
    if (tooLong) continue;
    item.entry.method = static_cast<uint8_t>(method);
    // Widening before the addition keeps the sum of two 32-bit values from wrapping.
    item.entry.offset = static_cast<uint64_t>(listing.dataStart) + offset;
    item.entry.storedLength = stored;
    item.entry.unpackedLength = format == ArchiveFormat::Qna ? unpacked : stored;
    listing.entries.push_back(item);
  }
  funlockfile(file);
  return listing;
}

bool NormaliseRequest(std::string_view request, std::string& out) {
  if (request.size() > kMaxArchiveName) return false;
  out.assign(request);
  // Works on single bytes, so trail bytes in the range 'A' to 'Z' are lowered too; EntryKey does
  // the same to stored names.
  for (char& c : out) {
    if (c == '/') c = '\\';
    else if (IsAsciiUpper(c)) c = static_cast<char>(c + 32);
  }
  return true;
}

std::string EntryKey(std::string_view storedName) {
  std::string key(storedName);
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    if (StartsPair(key, i)) {
      // Moving to the trail byte here, together with the loop's own step, keeps it from being
      // taken for a lead byte.
      ++i;
      if (IsAsciiUpper(key[i])) key[i] = static_cast<char>(key[i] + 32);
    }
  }
  return key;
}

std::string_view BaseName(std::string_view sjisName) {
  size_t start = 0;
  for (size_t i = 0; i < sjisName.size(); ++i) {
    if (StartsPair(sjisName, i)) {
      ++i;
    } else if (sjisName[i] == '\\' || sjisName[i] == '/') {
      start = i + 1;
    }
  }
  return sjisName.substr(start);
}

void DropTrailingSeparator(std::string& sjisFolder) {
  if (sjisFolder.empty() || sjisFolder.back() != '\\') return;
  // An empty base name proves that the final backslash is a separator: "dir\" loses it, while a
  // name ending in a two-byte character with trail byte 0x5C keeps it.
  if (BaseName(sjisFolder).empty()) sjisFolder.pop_back();
}

// On false, components may hold the parts split so far, so callers must not use it.
bool SplitConfinedName(std::string_view sjisName, std::vector<std::string>& components) {
  components.clear();
  if (sjisName.empty()) return false;
  if (sjisName.size() >= 2 && sjisName[1] == ':') return false;  // drive letter
  std::string current;
  for (size_t i = 0; i < sjisName.size(); ++i) {
    char c = sjisName[i];
    if (StartsPair(sjisName, i)) {
      current.push_back(c);
      current.push_back(sjisName[++i]);
    } else if (c == '\\' || c == '/') {
      // Each separator closes a component even if it is empty, so "\a", "a\" and "a\\b" all yield
      // an empty part, which the final check rejects.
      components.push_back(std::move(current));
      current.clear();
    } else if (c == '\0') {
      return false;
    } else {
      current.push_back(c);
    }
  }
  components.push_back(std::move(current));
  for (const std::string& part : components)
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

}  // namespace qandor
