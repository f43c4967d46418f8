// State of the sound subsystem. The sound work extends this struct.
#pragma once

#include <string>

namespace qandor {

struct SoundState {
  int soundOn = 1;
  int cdEnabled = 1;
  int cdFadeOutMs = 1000;
  int voiceOnMci = 0;
  std::string cdDrive;  // drive root chosen for CD audio ("D:\\"); empty = default device
};

}  // namespace qandor
