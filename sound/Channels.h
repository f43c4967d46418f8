// The numbered effect channels 0..51: 0 is the voice channel, 1..49 effects,
// 50 and 51 the intro-and-loop music. Each holds one whole decoded wave in
// its mixer slot. Channel numbers outside 0..51 are ignored.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

void CreateDirectSound(Interpreter& in);
void DwavePlay(Interpreter& in, int channel, const std::string& name, bool loop);
void DwaveLoad(Interpreter& in, int channel, const std::string& name);
void DwaveStart(Interpreter& in, int channel, bool loop);
void ReleaseChannel(Interpreter& in, int channel);
void SetChannelVolume(Interpreter& in, int channel, int attenuation);
// True once the channel's sound has played to its end.
bool IsChannelFinished(Interpreter& in, int channel);
// The 100 ms tick: finished one-shot channels are released.
void ChannelTimerTick(Interpreter& in);

// Loads `name` (already found and converted) into the channel without
// starting it; false when it cannot be decoded. Used by the intro-and-loop
// music too.
bool LoadChannelFile(Interpreter& in, int channel, const std::string& path, const std::string& name);

}  // namespace qandor
