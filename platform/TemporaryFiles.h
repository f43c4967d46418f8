// Temporary files written beside the file they will replace: "NAME.tmpXXXXXX"
// in the same folder, renamed over NAME when complete. While it is written a
// temporary file is held with an exclusive flock, so a later start can tell a
// file left by a killed writer (nobody holds it) from one being written now.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qandor {

// Creates "NAME.tmpXXXXXX" beside `path` (`dirFd` is the folder, or AT_FDCWD
// for a path relative to the current directory), opened for writing and
// flocked. Its mode is the mode of the file it will replace when that is a
// regular file, else 0666 less the umask. Returns the descriptor (-1 on
// failure) and sets `tempName` to the name relative to `dirFd`.
int CreateTemporaryBeside(int dirFd, const std::string& path, std::string& tempName);

// Whether `entryName` is a temporary name of `baseName` ("base.tmp" and six
// letters or digits).
bool IsTemporaryNameOf(const std::string& entryName, const std::string& baseName);

// Removes the temporary files of `path` (any folder part included) that
// nobody is writing: regular files of the temporary pattern whose flock can
// be taken. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// The same for every file of `folder` whose name is a temporary name of a
// base name that `isOurs` accepts.
int RemoveStaleTemporariesIn(const std::string& folder,
                             const std::function<bool(std::string_view baseName)>& isOurs);

}  // namespace qandor
