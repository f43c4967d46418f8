// The one resolver from script file names to file-system paths, and safe file
// writing. Script names are Shift-JIS, use '\' or '/' and any letter case; the
// file system is case-sensitive UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qandor {

// Relative names resolve against the current directory (the game folder).
// '\' becomes '/', the name is converted to UTF-8, and each component that
// does not exist as written is matched case-insensitively (ASCII letters)
// against its folder. A component that matches nothing is kept as written,
// so the result also names files that are about to be created.
std::string ResolvePath(std::string_view sjisName);
bool PathExists(const std::string& path);
bool IsRegularFile(const std::string& path);

bool ReadWholeFile(const std::string& path, std::string& out);
// Writes to a temporary file in the same folder and renames it over `path`,
// so a crash never leaves a half-written file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace qandor
