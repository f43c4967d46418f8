#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Stops the music players and media music. With `stopLoops`, the looping
// wave and every looping effect channel stop too; one-shot sounds are left
// to finish. The one-argument form stops the loops.
void StopAllSound(Interpreter& in);
void StopAllSound(Interpreter& in, bool stopLoops);
// StopAllSound with the CD and music fade-out times set aside at 0.
void StopAllSoundWithoutFades(Interpreter& in, bool stopLoops);
// Everything silent at once, no fades: the shutdown and the error path. The
// CD volume goes back to `setcdrestorevol`'s value and the device is let go.
void ReleaseSound(Interpreter& in);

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
// The dispatcher's voice shorthand for a name that is no command: "v" + file
// (voice\file.wav, wave player), "dv" + file (voice\file.wav, effect
// channel) or "mv" + file (voice\file.mp3), is played at once. False for
// any other name.
bool PlayNameAsVoice(Interpreter& in, const std::string& name);

// StopAllSound's part for a video: the video playing ends at the player's
// next look and its sound stops at once.
void StopVideo(Interpreter& in);

// A left click accepted by the window stops a voice of the 'v' form.
void StopClickedVoice(Interpreter& in);

// Auto mode waits for the voice. Finished when a media-player voice ("mv")
// has ended (it is then stopped), or else when the wave player is idle or
// looping and the voice channel is idle (empty, not started, looping, or
// ended: then released).
bool AutoModeVoiceFinished(Interpreter& in);

// The window timer's 100 ms work: finished one-shot channels are released,
// then the music tick.
void SoundTimerTick(Interpreter& in);

}  // namespace qandor
