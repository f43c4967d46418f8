#include "modules/PluginModules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "core/ArchiveState.h"
#include "modules/MediaModule.h"
#include "platform/Paths.h"

namespace qandor {

std::string PluginSharedObjectPath(const std::string& sjisDllPath) {
  std::string path = sjisDllPath;
  if (path.size() >= 4) {
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (tail == ".dll") path.replace(path.size() - 4, 4, ".so");
  }
  std::string resolved = ResolvePath(path);
  // dlopen searches the system's library folders for a bare name, and takes
  // a relative name it has loaded before for that module, whatever folder is
  // current now; a plug-in always comes from the game, named in full.
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return "./" + resolved;
  return std::string(cwd) + "/" + resolved;
}

void* LoadPluginModule(ArchiveState& state, const std::string& dllPath) {
  for (const PluginModuleSlot& slot : state.pluginModules)
    if (slot.path == dllPath) return slot.handle;
  if (state.pluginModules.size() >= kPluginModuleSlots) return nullptr;
  // Before any library a plug-in brings along can take the name of one of
  // the media module's (modules/MediaModule.h).
  LoadMediaModuleBeforePlugins();
  void* handle = dlopen(PluginSharedObjectPath(dllPath).c_str(), RTLD_NOW | RTLD_LOCAL);
  state.pluginModules.push_back(PluginModuleSlot{dllPath, handle});
  return handle;
}

void* FindPluginFunction(void* module, const char* name) { return module ? dlsym(module, name) : nullptr; }

}  // namespace qandor
