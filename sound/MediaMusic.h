// Media music (`mp3`, `bgm`, the "mv" voice form): any file FFmpeg decodes,
// streamed into the mixer's media slot, with volume, fade-in, fade-out and
// loop. And the intro-and-loop music (`loopbgm`): a one-shot wave on channel
// 50 and a looping wave on channel 51; the mixer switches from the intro to
// the loop at the intro's last sample, with no gap and no overlap.
#pragma once

#include <functional>
#include <string>

namespace qandor {

struct Interpreter;

void PlayMediaMusic(Interpreter& in, const std::string& name, bool loop);
void StopMediaMusic(Interpreter& in);
void SetMediaVolume(Interpreter& in, int attenuation);

void PlayLoopBgm(Interpreter& in, const std::string& intro, const std::string& loop);
void StopLoopBgm(Interpreter& in);
// Brings `loopBgmState` up to date with the mixer (the intro may have ended).
void SyncLoopBgm(Interpreter& in);

// The music fade: applies attenuations from `from` to `to` (either way) in
// steps of one with the shared step timing, blocking the interpreter.
// `loud` is the attenuation of the loud end, which sets the step time.
void RunMusicFade(Interpreter& in, int lengthMs, int from, int to, int loud,
                  const std::function<void(int)>& apply);

}  // namespace qandor
