#include "sound/MidiSynth.h"

#include <sys/stat.h>

#include <cstdlib>

#include "sound/MediaModule.h"

namespace qandor {
namespace {

bool IsFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string SoundFontPath() {
  const char* chosen = std::getenv("QANDOR_SOUNDFONT");
  if (chosen && *chosen) return IsFile(chosen) ? chosen : "";
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
    if (IsFile(path)) return path;
  }
  return "";
}

std::shared_ptr<MidiSynth> MidiSynth::Create(std::string& error) {
  std::string font = SoundFontPath();
  if (font.empty()) {
    error = "no General MIDI SoundFont (install timgm6mb-soundfont or set QANDOR_SOUNDFONT)";
    return nullptr;
  }
  const MediaModuleApi* media = TheMediaModule();
  if (!media) {
    error = kMediaModuleMissing;
    return nullptr;
  }
  return media->createMidiSynth(font, error);
}

bool MidiSynth::IsMidiFile(const std::string& path) {
  const MediaModuleApi* media = TheMediaModule();
  return media && media->isMidiFile(path);
}

}  // namespace qandor
