/*
 * Plays decoded waves on numbered channels, keeping a small record per channel (loaded, playing,
 * looping, attenuation) beside the mixer slot of the same number. DwavePlay releases, loads and
 * starts in one go, while DwaveLoad and DwaveStart split this in two. The attenuation outlives the
 * sound, so a volume set on an empty channel applies to the next load. ChannelTimerTick later
 * releases one-shot sounds that have ended.
 */
#include "sound/Channels.h"

#include "core/Interpreter.h"
#include "sound/MediaMusic.h"
#include "sound/SoundDevice.h"
#include "sound/SoundFiles.h"

namespace qandor {
namespace {

bool ValidChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

// Steps 2 to 6 of a load: the tests, finding and converting the file,
// decoding it into the channel. `quiet` silences a missing file.
bool LoadChannel(Interpreter& in, int channel, const std::string& name, bool quiet) {
  if (name.empty() || !in.sound.soundOn || WavesSkipped(in)) return false;
  SoundFile file;
  if (!FindSoundFile(in, name, quiet, file)) return false;
  if (LowerExtension(file.path) != "wav" && !ApplySoundPress(in, name, "Qntmp.wav", file)) return false;
  CreateDirectSound(in);
  bool loaded = LoadChannelFile(in, channel, file.path, name);
  // The clip is in memory by now, so the work copy can go whether or not decoding succeeded.
  DeleteWorkCopy(file.workCopy);
  return loaded;
}

int VolumeOfChannel(const Interpreter& in, int channel) {
  if (channel == kVoiceChannel) return in.sound.voiceAttenuation;
  return in.sound.effectAttenuation;
}

}  // namespace

void CreateDirectSound(Interpreter& in) {
  TheMixer(in);
  in.sound.dsCreated = 1;
}

// On failure the channel's record and slot are left untouched. On success the gain is set from the
// recorded attenuation, since SetChannelVolume reaches the mixer only for a loaded channel.
bool LoadChannelFile(Interpreter& in, int channel, const std::string& path, const std::string& name) {
  if (!ValidChannel(channel)) return false;
  std::shared_ptr<const PcmClip> clip = LoadWaveClip(path, name);
  if (!clip) return false;
  Mixer& mixer = TheMixer(in);
  mixer.Load(channel, std::move(clip));
  mixer.SetGain(channel, ChannelGain(in.sound.channels[channel].attenuation));
  in.sound.channels[channel].loaded = 1;
  return true;
}

// The old sound is released before the new one is looked for, so a failed load leaves the channel
// silent.
void DwavePlay(Interpreter& in, int channel, const std::string& name, bool loop) {
  if (!ValidChannel(channel)) return;
  ReleaseChannel(in, channel);
  bool quiet = in.persist.noLoadError || in.sound.noDv;
  if (!LoadChannel(in, channel, name, quiet)) return;
  DwaveStart(in, channel, loop);
}

void DwaveLoad(Interpreter& in, int channel, const std::string& name) {
  if (!ValidChannel(channel)) return;
  ReleaseChannel(in, channel);
  LoadChannel(in, channel, name, in.persist.noLoadError);
}

// `playing` is set even when nothing is loaded; only the mixer start depends on `loaded`.
void DwaveStart(Interpreter& in, int channel, bool loop) {
  if (!ValidChannel(channel)) return;
  EffectChannel& c = in.sound.channels[channel];
  c.looping = loop;
  c.playing = 1;
  // Channels 50 and 51 are left out because the intro-and-loop music sets their volume itself,
  // from the music attenuation.
  if (channel < kIntroChannel) SetChannelVolume(in, channel, VolumeOfChannel(in, channel));
  if (c.loaded) TheMixer(in).Start(channel, loop);
}

void ReleaseChannel(Interpreter& in, int channel) {
  if (!ValidChannel(channel)) return;
  EffectChannel& c = in.sound.channels[channel];
  // Cleared ahead of the `loaded` test, as DwaveStart can mark an empty channel as playing.
  c.playing = 0;
  if (!c.loaded) return;
  c.loaded = 0;
  TheMixer(in).Stop(channel);
}

void SetChannelVolume(Interpreter& in, int channel, int attenuation) {
  if (!ValidChannel(channel)) return;
  EffectChannel& c = in.sound.channels[channel];
  c.attenuation = attenuation;
  if (c.loaded) TheMixer(in).SetGain(channel, ChannelGain(attenuation));
}

// Looks at the existing mixer directly, so that asking never creates one; without a mixer nothing
// counts as finished.
bool IsChannelFinished(Interpreter& in, int channel) {
  if (!ValidChannel(channel) || !in.sound.mixer) return false;
  return in.sound.mixer->HasEnded(channel);
}

void ChannelTimerTick(Interpreter& in) {
  if (!in.sound.dsCreated) return;
  // Must run before the loop: it notices the ended intro and marks the loop channel as playing,
  // whereas the loop below would simply release the intro as a finished one-shot.
  SyncLoopBgm(in);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EffectChannel& c = in.sound.channels[channel];
    if (!c.playing || c.looping || !IsChannelFinished(in, channel)) continue;
    ReleaseChannel(in, channel);
  }
}

}  // namespace qandor
