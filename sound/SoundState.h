// State of the sound subsystem. The sound work extends this struct.
#pragma once

namespace qandor {

struct SoundState {
  int soundOn = 1;
  int cdEnabled = 1;
  int cdFadeOutMs = 1000;
  int voiceOnMci = 0;
};

}  // namespace qandor
