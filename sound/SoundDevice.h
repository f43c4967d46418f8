// The mixer of an interpreter, made and handed to the platform's audio device
// on first use, and what every player shares: loading a wave file into a
// clip, the volume scales, and the test of skip mode.
#pragma once

#include <memory>
#include <string>

#include "sound/Mixer.h"

namespace qandor {

struct Interpreter;

// The mixer; the first call starts the platform's audio device (a missing
// device leaves the game silent, with one line on standard error).
Mixer& TheMixer(Interpreter& in);

// Effect-channel scale: attenuation a (0..100) is -25 * a hundredths of a
// decibel, 100 is silence. Media music: the same, but -9999 for 100.
float ChannelGain(int attenuation);
float MediaGain(int attenuation);

// Waves do not play in skip mode unless `mode_wave_demo` was given.
bool WavesSkipped(const Interpreter& in);

// The whole sound of a RIFF wave file as a clip: plain PCM through our chunk
// reader, other wave formats (ADPCM, MP3 in a wave, ...) through FFmpeg. Null
// when nothing can be played; the reason goes to standard error once.
std::shared_ptr<const PcmClip> LoadWaveClip(const std::string& path, const std::string& name);

// One line on standard error about the sound file `name` (Shift-JIS); none
// for kMediaModuleMissing, told once when the module failed to load.
void ReportSoundProblem(const std::string& name, const std::string& reason);

}  // namespace qandor
