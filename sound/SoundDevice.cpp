/*
 * Makes the interpreter's mixer when it is first asked for, turns attenuations into gains, and
 * loads wave files into clips. A load reads the whole file and scans its chunks, then converts
 * plain PCM itself and hands other formats to the media decoder. Failures become a line on
 * standard error and a null clip.
 */
#include "sound/SoundDevice.h"

#include <cstdio>

#include "core/Interpreter.h"
#include "modules/MediaModule.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"
#include "sound/MediaDecoder.h"
#include "sound/WaveFile.h"

namespace qandor {

Mixer& TheMixer(Interpreter& in) {
  if (!in.sound.mixer) {
    Platform* platform = &in.platform;
    // The device lets go of the mixer before the mixer goes.
    in.sound.mixer = std::shared_ptr<Mixer>(new Mixer(), [platform](Mixer* mixer) {
      platform->StopAudio();
      delete mixer;
    });
    // Without a device the game goes on silent; the backend says why.
    platform->StartAudio(*in.sound.mixer);
  }
  return *in.sound.mixer;
}

// Attenuation 40 gives -1000 hundredths of a decibel, which is -10 dB; from 100 up the gain is
// exactly zero.
float ChannelGain(int attenuation) { return attenuation >= 100 ? 0.0f : GainOfCentibels(-25 * attenuation); }

float MediaGain(int attenuation) {
  return attenuation >= 100 ? GainOfCentibels(-9999) : GainOfCentibels(-25 * attenuation);
}

bool WavesSkipped(const Interpreter& in) { return in.text.skipMode && !in.sound.modeWaveDemo; }

void ReportSoundProblem(const std::string& name, const std::string& reason) {
  if (reason == kMediaModuleMissing) return;
  std::fprintf(stderr, "qandor: sound %s: %s\n", SjisToUtf8(name).c_str(), reason.c_str());
}

std::shared_ptr<const PcmClip> LoadWaveClip(const std::string& path, const std::string& name) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    ReportSoundProblem(name, "cannot be read");
    return nullptr;
  }
  WaveChunks chunks;
  std::string error;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!ReadWaveChunks(data, bytes.size(), chunks, error)) {
    ReportSoundProblem(name, "not a wave file: " + error);
    return nullptr;
  }
  auto clip = std::make_shared<PcmClip>();
  if (chunks.formatTag == kWaveFormatPcm) {
    if (chunks.dataCut) ReportSoundProblem(name, "the data chunk is cut short; playing what is there");
    if (!ConvertPcm(chunks, data + chunks.dataOffset, chunks.dataLength, *clip, error)) {
      ReportSoundProblem(name, error);
      return nullptr;
    }
    return clip;
  }
  // The decoder opens the file again by its path; the bytes read above served only to find the
  // format tag.
  if (!DecodeWholeFile(path, *clip, error)) {
    ReportSoundProblem(name, error);
    return nullptr;
  }
  // Success with a reason set means decoding broke off early, so the partial clip is still
  // returned.
  if (!error.empty()) ReportSoundProblem(name, error + "; playing what was decoded");
  return clip;
}

}  // namespace qandor
