// MIDI music through FluidSynth (in the media module, modules/MediaModule.h)
// with a General MIDI SoundFont: the file
// named by QANDOR_SOUNDFONT, else Debian's TimGM6mb. Without a SoundFont MIDI
// is silent (one line on standard error) and the game goes on. The player is
// timed by the samples rendered, so MIDI is as deterministic as the rest of
// the mix.
#pragma once

#include <memory>
#include <string>

#include "sound/Mixer.h"

namespace qandor {

class MidiSynth {
 public:
  // Null when FluidSynth or a SoundFont cannot be set up; `error` says why
  // (kMediaModuleMissing without the media module).
  static std::shared_ptr<MidiSynth> Create(std::string& error);
  // True when the file is a standard MIDI file (false without the module).
  static bool IsMidiFile(const std::string& path);
  MidiSynth() = default;
  virtual ~MidiSynth() = default;
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // A stream that plays the MIDI file at `path` (looping within the file when
  // `loop`); null with a reason when the file cannot be read or played: not a
  // MIDI file, damaged, or with nothing to play (sound/MidiFile.h). One stream
  // plays at a time: drop the previous one from the mixer first. The stream
  // may outlive the synthesiser.
  std::unique_ptr<StreamSource> Open(const std::string& path, bool loop, std::string& error);
  // The synthesiser's part of Open, for a file that passed the look through.
  virtual std::unique_ptr<StreamSource> OpenFile(const std::string& path, bool loop, std::string& error) = 0;
};

// The SoundFont used: QANDOR_SOUNDFONT when set, else the first installed
// General MIDI SoundFont of Debian's packages; empty when none exists.
std::string SoundFontPath();

}  // namespace qandor
