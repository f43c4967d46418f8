// Reading the directories of the two archive formats: qna archives and the
// format of the built-in "scrunarc.dll" reader. Both are big-endian: u16
// entryCount, u32 dataStart, then the entries; a name is the bytes up to a
// 0x00 terminator. A file that ends inside the header or an entry yields the
// entries before that point and is marked truncated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/ArchiveState.h"

namespace qandor {

struct DirectoryEntry {
  std::string name;  // as stored
  QnaEntry entry;    // offset is absolute (dataStart + offset)
};

struct DirectoryListing {
  uint32_t dataStart = 0;
  std::vector<DirectoryEntry> entries;  // in file order
  bool truncated = false;
};

enum class ArchiveFormat {
  Qna,       // name, u8 method, u32 offset, u32 storedLength, u32 unpackedLength
  Scrunarc,  // name, u32 offset, u32 storedLength (stored bodies)
};

// Reads the directory from the stream's current position (after a qn2
// prefix byte, if any). Entries whose names are longer than
// kMaxArchiveName bytes are skipped: no request can name them.
DirectoryListing ReadDirectory(std::FILE* file, ArchiveFormat format);

// The request as the lookup compares it: '/' becomes '\', bytes 'A'..'Z'
// are lowered. Returns false for a request longer than kMaxArchiveName.
bool NormaliseRequest(std::string_view request, std::string& out);

// The key an entry name is found under. Names are stored lower-case, so
// ASCII letters are compared as stored; the trail bytes of two-byte
// Shift-JIS characters are lowered as a request's are, so a character such
// as "ア" (0x83 0x41) is found whether the archive lowered it or not.
std::string EntryKey(std::string_view storedName);

// The part of a name after its last '\' or '/' that is not the trail byte
// of a two-byte Shift-JIS character.
std::string_view BaseName(std::string_view sjisName);

// Removes one trailing '\' that is a separator (not the trail byte of a
// two-byte Shift-JIS character such as "表").
void DropTrailingSeparator(std::string& sjisFolder);

// Splits an archive name at its '\' separators (Shift-JIS aware). Returns
// false when the name could leave the folder it is extracted into: an empty
// name, an absolute path, a drive letter, or a component "." or "..".
bool SplitConfinedName(std::string_view sjisName, std::vector<std::string>& components);

}  // namespace qandor
