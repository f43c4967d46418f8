// Where the state files (save slots, "gloval.sav", "kidoku.dat", "envdata",
// the logs) are kept, and writing them safely.
//
// A writable game folder keeps them beside the game. When the game folder
// cannot be written (read-only media, a game installed for all users), they
// go to $XDG_DATA_HOME/qandor/<folder name>-<hash>/ (~/.local/share when
// XDG_DATA_HOME is unset or not absolute), <hash> being 8 hex digits of the
// game folder's path; they are then read from there first, and from the
// game folder when that folder has no such file (files shipped with a game).
#pragma once

#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;

// The fallback folder of a game folder (an absolute path), without a
// trailing '/'; empty when no home can be found.
std::string FallbackStateFolder(const std::string& gameFolder);
// Whether the state files go to the fallback folder: the game folder is not
// writable.
bool StateFilesInFallback(const Interpreter& in);

// The path to read a state file from (it may not exist).
std::string StateFileForReading(const Interpreter& in, std::string_view name);
// Reads a state file whole; false when it is missing or unreadable.
bool ReadStateFile(const Interpreter& in, std::string_view name, std::string& out);
// Writes a state file through a temporary file renamed over the old one. On
// failure the old file stays whole, the player is told (message box, or
// standard error in headless runs) and false is returned; the game goes on.
bool WriteStateFile(Interpreter& in, std::string_view name, std::string_view bytes);

}  // namespace qandor
