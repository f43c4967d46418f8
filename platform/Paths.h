// The one resolver from script file names to file-system paths, and safe file
// writing. Script names are Shift-JIS, use '\' or '/' and any letter case; the
// file system is case-sensitive UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qandor {

// Relative names resolve against the current directory (the game folder).
// '\' becomes '/', the name is converted to UTF-8, and each component that
// does not exist as written is matched case-insensitively (ASCII letters)
// against its folder. A component that matches nothing is kept as written,
// so the result also names files that are about to be created. A name of
// PATH_MAX bytes or more is missing and is returned without a look-up.
std::string ResolvePath(std::string_view sjisName);
// ResolvePath of many plain names (ASCII, no folder) in the current
// directory from one listing of it: for each, the entry of exactly that
// name, else the first equal to it ignoring case, else the name as written.
std::vector<std::string> ResolveNamesInCurrentFolder(const std::vector<std::string>& names);
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);

// FNV-1a (64 bits) of a path's bytes: names a game folder in a shared place
// (the fallback folder of the state files).
uint64_t PathHash(std::string_view path);

// Reads a regular file whole. Anything else (a FIFO, a device, a folder) is
// refused without blocking, as if missing.
bool ReadWholeFile(const std::string& path, std::string& out);
enum class ReadResult { Read, Missing, NotRegular, TooLarge, Failed };
// The same with a size limit; `error` (may be null) gets errno for Missing
// and Failed.
ReadResult ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, int* error);
// Opens a regular file for reading ("rb"); null for anything else, without
// blocking on a FIFO.
std::FILE* OpenRegularFile(const std::string& path);
// The first `maxBytes` bytes (or fewer) of a regular file; false as above.
bool ReadRegularFilePrefix(const std::string& path, std::string& out, size_t maxBytes);
// Writes to a temporary file in the same folder and renames it over `path`,
// so a crash never leaves a half-written file. The new file keeps the mode
// of the file it replaces; a new file gets 0666 less the umask.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace qandor
