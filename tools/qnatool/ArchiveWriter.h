// Making, listing and unpacking qna archives for game authors (the qnatool
// program). The interpreter itself only reads archives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveDirectory.h"
#include "graphics/SpbCodec.h"

namespace qandor {

enum class PackMethod { Stored, Lzss, Spb, Auto };

// A file to pack: its name in the archive's form (Shift-JIS, '\' separators,
// ASCII letters lower-cased) and where it lies.
struct PackSource {
  std::string name;
  std::string path;
};

struct PackedBody {
  uint8_t method = 0;
  std::vector<uint8_t> body;
};

// The archive name of a path relative to the packed folder ("Bmp/BG.bmp" ->
// "bmp\bg.bmp" in Shift-JIS). False when the UTF-8 name has no Shift-JIS
// form or is longer than the format allows.
bool ArchiveNameOf(std::string_view relativeUtf8Path, std::string& sjisName);

// Every regular file under `folder`, sorted by archive name.
bool CollectFiles(const std::string& folder, std::vector<PackSource>& files, std::string& error);

// Compresses one file. `Auto` takes the smallest body the interpreter can
// read for that kind of file: JPEG pictures are read raw and stay stored;
// BMP pictures are never stored (the picture loader refuses method 0) and
// use SPB when it restores the file exactly. Notes on choices that the
// interpreter would not read, or that fall back, go to `notes`.
PackedBody PackFile(std::string_view sjisName, const std::vector<uint8_t>& data, PackMethod method,
                    std::vector<std::string>& notes);

// Writes the archive (to a temporary file renamed into place when done).
bool CreateArchive(const std::string& archivePath, const std::vector<PackSource>& files, bool qn2,
                   PackMethod method, std::vector<std::string>& notes, std::string& error);

bool ListArchive(const std::string& archivePath, bool qn2, DirectoryListing& listing, std::string& error);

// The bytes the interpreter would copy out for an entry: stored bodies as
// they are, LZSS decoded, SPB pictures as a 24-bit BMP file.
bool WriteEntryContents(std::FILE* archive, const DirectoryEntry& item, bool qn2, std::FILE* out,
                        std::string& error);

// Writes the entries (all, or those named in `names`, compared as the
// interpreter compares requests) under `outFolder`. Names that would leave
// the folder are refused. Messages for the user go to `notes`; false when
// anything failed.
bool ExtractArchive(const std::string& archivePath, bool qn2, const std::string& outFolder,
                    const std::vector<std::string>& names, std::vector<std::string>& notes);

// 24-bit BMP files in exactly the form this system writes them (54-byte
// header, no resolution, biSizeImage 0, zero row padding) convert to SPB
// and back without losing a byte.
bool IsCanonicalBmp24(const std::vector<uint8_t>& file);
std::vector<uint8_t> CanonicalBmp24(const Picture24& picture);

}  // namespace qandor
