#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Stops music, effect channels and media music.
void StopAllSound(Interpreter& in);

// The short-sound entry of the click, lookback, selection and menu sounds:
// plays the wave file `name` (Shift-JIS), looping when `loop` is not 0.
void PlaySoundEffect(Interpreter& in, const std::string& name, int loop);

// Voice shorthands of the dispatcher: a command name that is no command and
// begins with 'v' (kind kVoiceWave: "voice\NAME.wav" through the wave player),
// "dv" (kVoiceDirectSound: "voice\NAME.wav" on effect channel 0) or "mv"
// (kVoiceMp3: "voice\NAME.mp3" once through the MP3 player at the voice
// volume). `file` is the full Shift-JIS file name.
inline constexpr int kVoiceWave = 0;
inline constexpr int kVoiceDirectSound = 1;
inline constexpr int kVoiceMp3 = 2;
void PlayVoiceShorthand(Interpreter& in, int kind, const std::string& file);

}  // namespace qandor
