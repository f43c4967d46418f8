// Archives read through plug-ins, registered with `arc` as
// "archive|plugin path". A plug-in whose base name is "scrunarc.dll" is
// served by the built-in reader; any other goes through the plug-in module
// cache and its exported GetFileInfo and GetFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qandor {

struct Interpreter;

// The plug-in interface as a Linux plug-in exports it (C linkage, the
// platform's C calling convention). `info` is the 428-byte file-information
// record; its u32 at bytes 8..11 is the entry's position.
constexpr size_t kPluginFileInfoSize = 428;
using PluginGetFileInfo = int (*)(const char* archive, long start, const char* name, unsigned int flag,
                                  void* info);
using PluginGetFile = int (*)(const char* archive, long position, const char* destination, unsigned int flag,
                              void* progress, long data);

// Appends a registration (lower-cased). False when kMaxArchiveRegistrations
// exist already.
bool AddArchiveRegistration(Interpreter& in, std::string_view registration);

// Empties the registration table, as each initialisation cycle does.
void ClearArchiveRegistrations(Interpreter& in);

// Asks the registrations in order; the first that delivers ends the search
// with true, and `name` then holds the file-system path of the copy in the
// work folder.
bool FindInPluginArchives(Interpreter& in, std::string& name);

// The built-in reader of the "scrunarc.dll" format: copies the entry named
// by `request` out of `archivePath` (a file-system path) into
// `destinationFolder` (ending in '/'), under the request's base name
// lower-cased. Returns the path of the copy, or "" when the archive does
// not hold the name or cannot be read.
std::string ExtractFromBuiltinArchive(const std::string& archivePath, std::string_view request,
                                      const std::string& destinationFolder);

}  // namespace qandor
