#include "modules/MediaModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>

namespace qandor {
namespace {

// What was loaded is the process's, as the library is, and so is kept
// outside the Interpreter; a test may start a new load with another path.
struct Loader {
  std::mutex mutex;
  std::string path;  // empty: the place found from the executable
  bool tried = false;
  bool told = false;  // the failed load was reported
  std::string error;  // why it failed
  const MediaModuleApi* api = nullptr;
};

Loader& TheLoader() {
  static Loader loader;
  return loader;
}

// The folder of the running executable, as the kernel knows it.
std::string ExecutableFolder() {
  char target[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
  if (n <= 0) return "";
  std::string path(target, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

const MediaModuleApi* Load(const std::string& path, std::string& error) {
  // RTLD_LOCAL: FFmpeg's and FluidSynth's symbols stay the module's own.
  void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = path.empty() ? nullptr : dlerror();
    error = reason ? reason : "the program's own folder is unknown";
    return nullptr;
  }
  // The module is never unloaded: its libraries keep threads and state.
  using Entry = const MediaModuleApi* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, kMediaModuleEntry));
  if (!entry) {
    error = path + ": no " + kMediaModuleEntry + " in it";
    return nullptr;
  }
  const MediaModuleApi* api = entry();
  if (!api || api->version != kMediaModuleVersion) {
    error = path + ": built for another version of the program";
    return nullptr;
  }
  return api;
}

// The first call loads the module; the loader's mutex is held.
void TryLoad(Loader& loader) {
  if (loader.tried) return;
  loader.tried = true;
  loader.api = Load(loader.path.empty() ? MediaModulePath() : loader.path, loader.error);
}

}  // namespace

std::string MediaModulePath() {
  std::string folder = ExecutableFolder();
  if (folder.empty()) return "";
  const std::string candidates[] = {folder + "/" + kMediaModuleFile,
                                    folder + "/" QANDOR_MEDIA_MODULE_FROM_BINDIR "/" + kMediaModuleFile};
  for (const std::string& candidate : candidates) {
    if (::access(candidate.c_str(), F_OK) == 0) return candidate;
  }
  return candidates[0];
}

const MediaModuleApi* TheMediaModule() {
  Loader& loader = TheLoader();
  std::lock_guard<std::mutex> lock(loader.mutex);
  TryLoad(loader);
  if (!loader.api && !loader.told) {
    loader.told = true;
    std::fprintf(stderr,
                 "qandor: media module %s cannot be loaded (%s); compressed sound, MIDI and video "
                 "are off\n",
                 kMediaModuleFile, loader.error.c_str());
  }
  return loader.api;
}

void LoadMediaModuleBeforePlugins() {
  Loader& loader = TheLoader();
  std::lock_guard<std::mutex> lock(loader.mutex);
  TryLoad(loader);
}

void SetMediaModulePath(const std::string& path) {
  Loader& loader = TheLoader();
  std::lock_guard<std::mutex> lock(loader.mutex);
  loader.path = path;
  loader.tried = false;
  loader.told = false;
  loader.error.clear();
  loader.api = nullptr;
}

void UseLinkedMediaModule(const MediaModuleApi* api) {
  Loader& loader = TheLoader();
  std::lock_guard<std::mutex> lock(loader.mutex);
  loader.tried = true;
  loader.api = api;
}

}  // namespace qandor
