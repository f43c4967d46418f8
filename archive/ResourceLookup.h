// Looking resources up by the name a loose file would have: the qna archives
// (arc.qna, arc1.qna .. arc9.qna in the `qnadir` folder, then in the
// `addqnadir` folder) and, for extraction, the `arc` plug-in archives.
// Callers test for the loose file first; a loose file always wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;

// Where an archived resource lies. Open `archivePath` (a file-system path,
// ready for fopen) and seek to `bodyPosition` to read the body.
struct ArchiveEntry {
  int method = 0;             // 0 stored, 1 SPB, 2 LZSS (anything else decodes as LZSS)
  uint64_t offset = 0;        // dataStart + offset, without the qn2 prefix byte
  uint64_t bodyPosition = 0;  // offset, plus 1 in the qn2 layout
  uint32_t storedLength = 0;
  uint32_t unpackedLength = 0;
  std::string archivePath;
};

// Finds `sjisName` (as a script names it: any case, '\' or '/') in the qna
// archives. Returns the entry's absolute offset, or -1 when no archive holds
// it. Callers test `archiveMode` first. The directories are cached by the
// archive's size, modification time and inode, so a replaced archive is read
// anew on the next lookup.
int64_t FindArchiveEntry(Interpreter& in, std::string_view sjisName, ArchiveEntry& entry);

// Copies a resource out of the qna archives (when `archiveMode` is on), else
// out of the `arc` plug-in archives, into the work folder. On success returns
// true and replaces `name` by the file-system path of the copy (the work
// folder and the request's base name; do not pass it through ResolvePath);
// the caller deletes the copy when done. Returns false and leaves `name`
// unchanged when no archive holds it. A copy that cannot be made is the error
// "%sが開けませんでした。" (title "エラー").
bool ExtractToWorkFile(Interpreter& in, std::string& name);

// True when an archive in use holds the file (loose files are not consulted).
bool ArchiveHoldsFile(Interpreter& in, std::string_view sjisName);
// True when the game has the file: loose (a regular file) or in an archive.
bool GameHasFile(Interpreter& in, const std::string& sjisName);

}  // namespace qandor
