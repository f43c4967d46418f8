#include "sound/MediaMusic.h"

#include "core/Interpreter.h"
#include "events/PlayerInput.h"
#include "sound/Channels.h"
#include "sound/MediaDecoder.h"
#include "sound/MidiSynth.h"
#include "sound/Mixer.h"
#include "sound/Music.h"
#include "sound/SoundDevice.h"
#include "sound/SoundFiles.h"

namespace qandor {
namespace {

void SetMediaGain(Interpreter& in, int attenuation) {
  TheMixer(in).SetGain(kMediaSlot, MediaGain(attenuation));
}

}  // namespace

void RunMusicFade(Interpreter& in, int lengthMs, int from, int to, int loud,
                  const std::function<void(int)>& apply) {
  if (in.text.skipMode || IsSkipKeyHeld(in)) lengthMs /= 8;
  int stepMs = (loud >= 100 || lengthMs <= 0) ? 10 : lengthMs / (100 - loud);
  int increment = 1;
  int direction = to >= from ? 1 : -1;
  for (int a = from; a != to;) {
    int remaining = (to - a) * direction;
    a += direction * std::min(increment, remaining);
    uint32_t began = in.platform.Now();
    apply(a);
    int rest = stepMs - static_cast<int>(in.platform.Now() - began);
    if (rest < 1) {
      // Too slow for the step: take longer steps from now on.
      rest = 1;
      stepMs *= 2;
      increment *= 2;
    }
    in.platform.Sleep(static_cast<uint32_t>(rest));
  }
}

void PlayMediaMusic(Interpreter& in, const std::string& name, bool loop) {
  SoundState& s = in.sound;
  StopMediaMusic(in);
  s.mediaLoop = 0;
  if (name.empty()) return;
  s.currentMediaName = name;
  SoundFile file;
  if (!FindSoundFile(in, name, in.persist.noLoadError, file)) return;
  s.mediaWorkCopy = file.workCopy;
  std::string error;
  // FFmpeg has no MIDI decoder: a MIDI file plays through a synthesiser of
  // its own, which loops inside the file as the MIDI player does.
  const bool midi = MidiSynth::IsMidiFile(file.path);
  std::unique_ptr<StreamSource> stream;
  if (!midi) {
    stream = MediaAudioStream::Open(file.path, error);
  } else if (MidiSynth* synth = TheSynth(in, s.mediaMidi)) {
    stream = synth->Open(file.path, loop, error);
  } else {
    error.clear();  // the missing synthesiser was reported already
  }
  // A file that cannot be decoded plays as silence, like a graph without sound.
  if (!stream && !error.empty()) ReportSoundProblem(name, error);
  s.mediaPlaying = 1;
  if (s.mp3FadeInMs > 0) SetMediaGain(in, 100);
  else SetMediaVolume(in, s.voiceOnMedia ? s.voiceAttenuation : s.bgmAttenuation);
  if (stream) TheMixer(in).PlayStream(kMediaSlot, std::move(stream), loop && !midi);
  if (s.mp3FadeInMs > 0) {
    RunMusicFade(in, s.mp3FadeInMs, 100, s.bgmAttenuation, s.bgmAttenuation,
                 [&in](int a) { SetMediaGain(in, a); });
    SetMediaGain(in, s.bgmAttenuation);
  }
  s.mediaLoop = loop;
}

void StopMediaMusic(Interpreter& in) {
  SoundState& s = in.sound;
  if (s.currentMediaName.empty() || !s.mediaPlaying) return;
  if (s.mp3FadeOutMs > 0 && !s.voiceOnMedia) {
    RunMusicFade(in, s.mp3FadeOutMs, s.bgmAttenuation, 100, s.bgmAttenuation,
                 [&in](int a) { SetMediaGain(in, a); });
    SetMediaGain(in, s.bgmAttenuation);
  }
  s.mediaPlaying = 0;
  s.mediaLoop = 0;
  TheMixer(in).Stop(kMediaSlot);
  DeleteWorkCopy(s.mediaWorkCopy);
  s.currentMediaName.clear();
}

void SetMediaVolume(Interpreter& in, int attenuation) {
  if (!in.sound.voiceOnMedia) in.sound.bgmAttenuation = attenuation;
  SetMediaGain(in, attenuation);
  // The sound of an `mpegplay` video follows it while it plays.
  if (in.sound.mpegPlaying) TheMixer(in).SetGain(kVideoSlot, MediaGain(attenuation));
}

void PlayLoopBgm(Interpreter& in, const std::string& intro, const std::string& loop) {
  SoundState& s = in.sound;
  StopLoopBgm(in);
  if (intro.empty()) return;
  s.introName = intro;
  s.loopName = loop;
  SoundFile introFile, loopFile;
  bool quiet = in.persist.noLoadError;
  bool introFound = FindSoundFile(in, intro, quiet, introFile);
  bool loopFound = FindSoundFile(in, loop, quiet, loopFile);
  CreateDirectSound(in);
  ReleaseChannel(in, kIntroChannel);
  ReleaseChannel(in, kLoopChannel);
  // The sounds are decoded into memory: the work copies are not needed after.
  if (introFound) LoadChannelFile(in, kIntroChannel, introFile.path, intro);
  if (loopFound) LoadChannelFile(in, kLoopChannel, loopFile.path, loop);
  DeleteWorkCopy(introFile.workCopy);
  DeleteWorkCopy(loopFile.workCopy);
  SetChannelVolume(in, kIntroChannel, s.bgmAttenuation);
  SetChannelVolume(in, kLoopChannel, s.bgmAttenuation);
  TheMixer(in).StartWhenEnds(kIntroChannel, kLoopChannel, true);
  DwaveStart(in, kIntroChannel, false);
  s.loopBgmState = kLoopBgmIntro;
}

void SyncLoopBgm(Interpreter& in) {
  SoundState& s = in.sound;
  if (s.loopBgmState != kLoopBgmIntro || !IsChannelFinished(in, kIntroChannel)) return;
  s.loopBgmState = kLoopBgmLoop;
  s.channels[kLoopChannel].playing = 1;
  s.channels[kLoopChannel].looping = 1;
  ReleaseChannel(in, kIntroChannel);
}

void StopLoopBgm(Interpreter& in) {
  SoundState& s = in.sound;
  if (s.introName.empty()) return;
  SyncLoopBgm(in);
  if (s.mp3FadeOutMs > 0) {
    // Both channels fade: an intro that ends during the fade hands over to
    // the loop at the faded level, not at full volume.
    int keptIntro = s.channels[kIntroChannel].attenuation;
    int keptLoop = s.channels[kLoopChannel].attenuation;
    RunMusicFade(in, s.mp3FadeOutMs, s.bgmAttenuation, 100, s.bgmAttenuation, [&in](int a) {
      SetChannelVolume(in, kIntroChannel, a);
      SetChannelVolume(in, kLoopChannel, a);
    });
    s.channels[kIntroChannel].attenuation = keptIntro;
    s.channels[kLoopChannel].attenuation = keptLoop;
  }
  s.loopBgmState = kLoopBgmIdle;
  ReleaseChannel(in, kLoopChannel);
  ReleaseChannel(in, kIntroChannel);
  DeleteWorkCopy(s.introWorkCopy);
  DeleteWorkCopy(s.loopWorkCopy);
  s.introName.clear();
}

}  // namespace qandor
