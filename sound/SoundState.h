// State of the sound subsystem. The sound work extends this struct.
#pragma once

#include <string>

namespace qandor {

struct SoundState {
  int soundOn = 1;
  int cdEnabled = 1;
  int cdFadeOutMs = 1000;
  int voiceOnMci = 0;
  // Attenuations 0 (loudest) .. 100 (silent) of voices, sound effects and
  // music: 100 minus the volume; kept in "envdata".
  int voiceAttenuation = 0;
  int effectAttenuation = 0;
  int bgmAttenuation = 0;
  std::string cdDrive;  // drive root chosen for CD audio ("D:\\"); empty = default device
};

}  // namespace qandor
