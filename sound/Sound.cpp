/*
 * Starts, stops and polls sound across the players, with the interpreter's SoundState as the
 * shared record. Voices and short effects are routed to the wave player, an effect channel or
 * media music, and flags set on the way tell StopClickedVoice and AutoModeVoiceFinished which
 * player to look at. ReleaseSound tears everything down, dropping the mixer once the players are
 * stopped.
 */
#include "sound/Sound.h"

#include "core/Interpreter.h"
#include "sound/CdAudio.h"
#include "sound/Channels.h"
#include "sound/MediaMusic.h"
#include "sound/Mixer.h"
#include "sound/Music.h"
#include "sound/SoundFiles.h"

namespace qandor {

void StopAllSound(Interpreter& in) { StopAllSound(in, true); }

void StopAllSound(Interpreter& in, bool stopLoops) {
  SoundState& s = in.sound;
  StopLoopBgm(in);
  s.cdLoop = 0;
  s.midiLoop = 0;
  s.waveLoopSaved = 0;
  s.mediaLoop = 0;
  StopCdMusic(in);
  StopMidi(in);
  // One-shot waves and effects play on even here: this part stops only looping ones.
  if (stopLoops) {
    if (s.waveLoop) StopWave(in);
    for (int channel = 0; channel < kChannelCount; ++channel) {
      if (s.channels[channel].looping) ReleaseChannel(in, channel);
    }
  }
  StopMediaMusic(in);
  StopVideo(in);
}

void StopAllSoundWithoutFades(Interpreter& in, bool stopLoops) {
  SoundState& s = in.sound;
  int cdFade = s.cdFadeOutMs, musicFade = s.mp3FadeOutMs;
  // Zeroed just for the call and then put back, so that later stops still find the fade lengths
  // that were set.
  s.cdFadeOutMs = 0;
  s.mp3FadeOutMs = 0;
  StopAllSound(in, stopLoops);
  s.cdFadeOutMs = cdFade;
  s.mp3FadeOutMs = musicFade;
}

void ReleaseSound(Interpreter& in) {
  StopAllSoundWithoutFades(in, true);
  // StopAllSound leaves a one-shot wave and non-looping channels alone, so both are released here,
  // while the mixer still exists.
  StopWave(in);
  for (int channel = 0; channel < kChannelCount; ++channel) ReleaseChannel(in, channel);
  if (in.sound.cdRestoreVolume != -1) SetCdVolume(in, in.sound.cdRestoreVolume);
  in.sound.mixer.reset();
  in.sound.midi.reset();
  in.sound.mediaMidi.reset();
}

void PlaySoundEffect(Interpreter& in, const std::string& name, int loop) {
  if (in.sound.dsCreated) DwavePlay(in, kEffectChannelOfShortSounds, name, loop != 0);
  else PlayWave(in, name, loop != 0);
}

void PlayVoiceShorthand(Interpreter& in, int kind, const std::string& file) {
  switch (kind) {
    case kVoiceWave:
      in.sound.voiceOnMci = 1;
      PlayWave(in, file, false);
      break;
    case kVoiceDirectSound: DwavePlay(in, kVoiceChannel, file, false); break;
    case kVoiceMp3:
      in.sound.voiceOnMedia = 1;
      SetMediaVolume(in, in.sound.voiceAttenuation);
      PlayMediaMusic(in, file, false);
      break;
    default: break;
  }
}

void StopClickedVoice(Interpreter& in) {
  if (!in.sound.voiceOnMci) return;
  StopWave(in);
  in.sound.voiceOnMci = 0;
}

// True means there is no voice left to wait for. It is more than a query: a finished media voice
// is stopped and a finished channel voice released on the way.
bool AutoModeVoiceFinished(Interpreter& in) {
  SoundState& s = in.sound;
  if (!s.mixer) return true;
  // Sounds that loop are music, not a voice: the mixer loops them without a
  // moment of rest, so waiting for their end would hold auto mode for ever.
  if (s.voiceOnMedia && s.mediaPlaying && !s.mediaLoop) {
    if (s.mixer->IsPlaying(kMediaSlot)) return false;
    StopMediaMusic(in);
    return true;
  }
  if (!s.waveLoop && s.mixer->IsPlaying(kWaveSlot)) return false;
  const EffectChannel& voice = s.channels[kVoiceChannel];
  // A voice loaded but never started has no end to wait for.
  if (!s.dsCreated || !voice.loaded || !voice.playing || voice.looping) return true;
  if (!IsChannelFinished(in, kVoiceChannel)) return false;
  ReleaseChannel(in, kVoiceChannel);
  return true;
}

void SoundTimerTick(Interpreter& in) {
  ChannelTimerTick(in);
  MusicTimerTick(in);
}

// Matches by lower-case prefix: `v012` becomes voice\012.wav on the wave player, `dv012` the same
// file on the voice channel, and `mv012` voice\012.mp3 as media music. True says that the name had
// a voice form, not that a sound started.
bool PlayNameAsVoice(Interpreter& in, const std::string& name) {
  if (name.size() >= 1 && name[0] == 'v') {
    PlayVoiceShorthand(in, kVoiceWave, "voice\\" + name.substr(1) + ".wav");
    return true;
  }
  if (name.size() >= 2 && name[0] == 'd' && name[1] == 'v') {
    PlayVoiceShorthand(in, kVoiceDirectSound, "voice\\" + name.substr(2) + ".wav");
    return true;
  }
  if (name.size() >= 2 && name[0] == 'm' && name[1] == 'v') {
    PlayVoiceShorthand(in, kVoiceMp3, "voice\\" + name.substr(2) + ".mp3");
    return true;
  }
  return false;
}

void StopVideo(Interpreter& in) {
  SoundState& s = in.sound;
  if (s.videoPlaying) {
    s.videoStopRequested = 1;
    if (s.mixer) s.mixer->Stop(kVideoSlot);
  }
  // Done even when no video is playing, so a leftover work copy goes too.
  DeleteWorkCopy(s.videoWorkCopy);
}

}  // namespace qandor
