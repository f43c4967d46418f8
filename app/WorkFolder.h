// The work folder: a private folder (mode 0700) for files taken out of the
// archives and other temporary files, made fresh for each run under $TMPDIR
// (or /tmp) and removed with its contents at the end.
#pragma once

#include <string>

namespace qandor {

// Returns the folder's path with a trailing '/', or "" with `error` set.
std::string MakeWorkFolder(std::string& error);
// Removes the folder and everything in it; symbolic links are removed, never
// followed. Only paths made by MakeWorkFolder are accepted.
void RemoveWorkFolder(const std::string& folder);

}  // namespace qandor
