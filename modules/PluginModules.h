// The plug-in module cache through which every plug-in of the system is
// loaded: once per path, never unloaded. On Linux a plug-in named "x.dll" is
// the shared object "x.so" beside it, opened by its absolute path.
#pragma once

#include <string>

namespace qandor {

struct ArchiveState;

// The file-system path of the shared object for a plug-in path as a script
// names it: ".dll" (any case) becomes ".so", and a name without a folder is
// taken from the game folder, never from the system's library path.
std::string PluginSharedObjectPath(const std::string& sjisDllPath);

// The cached module for `dllPath` (compared exactly, case-sensitive), loaded
// on first use. Null when it could not be loaded (a failed load is not
// retried) or when all kPluginModuleSlots slots are taken.
void* LoadPluginModule(ArchiveState& state, const std::string& dllPath);

// An exported function of a loaded module by name, or null.
void* FindPluginFunction(void* module, const char* name);

}  // namespace qandor
