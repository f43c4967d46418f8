/*
 * Finds a SoundFont, builds the synthesiser through the media module and looks a MIDI file through
 * before handing it on. Open reads the bytes into memory just for that look; OpenFile then gets
 * the path, not the bytes.
 */
#include "sound/MidiSynth.h"

#include <sys/stat.h>

#include <cstdlib>

#include "modules/MediaModule.h"
#include "platform/Paths.h"
#include "sound/MidiFile.h"

namespace qandor {
namespace {

bool IsFile(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// A non-empty QANDOR_SOUNDFONT is final: when it names no regular file the result is empty and the
// installed fonts are not tried. An empty value counts as unset.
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

std::unique_ptr<StreamSource> MidiSynth::Open(const std::string& path, bool loop, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = "cannot be read";
    return nullptr;
  }
  // Empty after a pass, so `error` doubles as the verdict.
  error = MidiFileProblem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!error.empty()) return nullptr;
  return OpenFile(path, loop, error);
}

bool MidiSynth::IsMidiFile(const std::string& path) {
  const MediaModuleApi* media = TheMediaModule();
  return media && media->isMidiFile(path);
}

}  // namespace qandor
