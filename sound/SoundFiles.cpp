/*
 * Turns a sound's name into a path that can be played, looking for a loose file before extracting
 * a work copy. When the format needs it, a plug-in converts that file into a second work file,
 * which takes its place. The SoundFile carries the path and the duty to delete the work copy from
 * step to step.
 */
#include "sound/SoundFiles.h"

#include <unistd.h>

#include "archive/ResourceLookup.h"
#include "core/Interpreter.h"
#include "modules/PluginModules.h"
#include "platform/Paths.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

[[noreturn]] void ReportCannotOpen(Interpreter& in, const std::string& name) {
  ReportError(in, "ロードエラー", Format("ファイル%sを開けません。", name.c_str()));
}

// The plug-in path registered for `extension`, or empty.
std::string SoundPressPlugin(const Interpreter& in, const std::string& extension) {
  // An entry reads "path|extension" and is split at its last bar; the first entry with a matching
  // extension wins.
  for (const std::string& entry : in.sound.soundPressPlugins) {
    size_t bar = entry.rfind('|');
    if (bar != std::string::npos && entry.substr(bar + 1) == extension) return entry.substr(0, bar);
  }
  return "";
}

}  // namespace

bool FindSoundFile(Interpreter& in, const std::string& name, bool quiet, SoundFile& out) {
  out = SoundFile{};
  std::string loose = ResolvePath(name);
  if (IsRegularFile(loose)) {
    out.path = loose;
    return true;
  }
  // The name goes in and the path of the extracted file comes back in the same string.
  std::string copy = name;
  if (ExtractToWorkFile(in, copy)) {
    out.path = copy;
    out.workCopy = copy;
    return true;
  }
  if (quiet) return false;
  ReportCannotOpen(in, name);
}

std::string LowerExtension(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool ApplySoundPress(Interpreter& in, const std::string& name, const char* outputName, SoundFile& file) {
  std::string plugin = SoundPressPlugin(in, LowerExtension(file.path));
  if (plugin.empty()) {
    // The work copy has to go first, because the error report below does not return.
    DeleteWorkCopy(file.workCopy);
    if (in.persist.noLoadError) return false;
    ReportCannotOpen(in, name);
  }
  using Expand = int (*)(const char* source, const char* output);
  auto expand = reinterpret_cast<Expand>(FindPluginFunction(LoadPluginModule(in.archive, plugin), "expand"));
  if (!expand) {
    DeleteWorkCopy(file.workCopy);
    return false;
  }
  std::string output = in.shell.workFolder + outputName;
  expand(file.path.c_str(), output.c_str());
  // The source copy can go only after the plug-in has read it.
  DeleteWorkCopy(file.workCopy);
  file.path = output;
  file.workCopy = output;
  return true;
}

void DeleteWorkCopy(std::string& workCopy) {
  if (!workCopy.empty()) unlink(workCopy.c_str());
  // Clearing the name makes a second call harmless.
  workCopy.clear();
}

}  // namespace qandor
