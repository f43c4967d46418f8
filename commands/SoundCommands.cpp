// The script's sound commands: thin readers over the players.
#include <cstdlib>

#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "script/Dispatch.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"
#include "script/Variables.h"
#include "sound/CdAudio.h"
#include "sound/Channels.h"
#include "sound/MediaMusic.h"
#include "sound/Music.h"

namespace qandor {
namespace {

// Reads the one leading string argument the music, wave and media commands share; the value stays
// empty when the script gives an empty string, which several callers take as a request to stop.
std::string StringArgument(Interpreter& in) {
  std::string value;
  ReadStringArgument(in, value);
  return value;
}

// After the attenuation has been stored: outside 0..100 ends the run.
void CheckVolume(Interpreter& in, int attenuation) {
  if (attenuation < 0 || attenuation > 100) ReportError(in, "ボリュームは０～１００です。", "エラー");
}

// The volume is worked out by the caller before the target variable is read from the script.
// `message` is the error text used while reading the variable, so each command passes its own
// wording.
void StoreVolume(Interpreter& in, const char* message, int volume) {
  int32_t n = ReadNumericVariableNumber(in, message);
  SetNumericVariableLimited(in, n, volume);
}

// Music, the wave player and CD audio.

void PlayMusic(Interpreter& in, bool loop) {
  // A leading '*' selects a CD track instead of a MIDI file: "*3" plays track 3. atoi gives 0 when
  // no digits follow the star. The empty test must come first, as name[0] is only examined for a
  // name that has characters; an empty name goes on to PlayMidi.
  std::string name = StringArgument(in);
  if (!name.empty() && name[0] == '*') PlayCdMusic(in, std::atoi(name.c_str() + 1), loop);
  else PlayMidi(in, name, loop);
}
void Play(Interpreter& in, int) { PlayMusic(in, true); }
void PlayOnce(Interpreter& in, int) { PlayMusic(in, false); }
// `play` may have started either the CD or a MIDI file, and nothing here records which, so both
// are stopped. The wave player is left alone.
void PlayStop(Interpreter& in, int) {
  StopCdMusic(in);
  StopMidi(in);
}
void Wave(Interpreter& in, int) {
  std::string name = StringArgument(in);
  // Cleared before the name is looked at, so the flag is 0 after a stop as well as after a start.
  in.sound.voiceOnMci = 0;
  if (name.empty()) StopWave(in);
  else PlayWave(in, name, false);
}
void WaveLoop(Interpreter& in, int) {
  std::string name = StringArgument(in);
  in.sound.voiceOnMci = 0;
  // There is no stop form here: unlike `wave`, an empty name is handed on to PlayWave.
  PlayWave(in, name, true);
}
void WaveStop(Interpreter& in, int) { StopWave(in); }
// Covers CD, MIDI, wave and media music in turn. Effect channels are not released by this handler;
// `dwavestop` does that for one channel at a time.
void Stop(Interpreter& in, int) {
  StopCdMusic(in);
  StopMidi(in);
  StopWave(in);
  StopMediaMusic(in);
}
// Only records the fade length; no fade starts here. The mp3 fade commands further down work the
// same way.
void CdFadeOut(Interpreter& in, int) { in.sound.cdFadeOutMs = EvaluateExpression(in); }
void GetCdVol(Interpreter& in, int) {
  StoreVolume(in, "getcdvolの第一引数は数字変数です。", GetCdVolume(in));
}
void SetCdVol(Interpreter& in, int) { SetCdVolume(in, EvaluateExpression(in)); }
void SetCdRestoreVol(Interpreter& in, int) { in.sound.cdRestoreVolume = EvaluateExpression(in); }
void ResetCdRestoreVol(Interpreter& in, int) { in.sound.cdRestoreVolume = -1; }
// -1 in cdRestoreVolume means that no volume is kept, so the command then does nothing.
// `resetcdrestorevol` writes that value, and `setcdrestorevol` with -1 has the same effect.
void RestoreCdVol(Interpreter& in, int) {
  if (in.sound.cdRestoreVolume != -1) SetCdVolume(in, in.sound.cdRestoreVolume);
}
void ModeWaveDemo(Interpreter& in, int) { in.sound.modeWaveDemo = 1; }
void SoundPressPlugin(Interpreter& in, int) {
  // Tested before the argument is read and before anything is added, so a list already holding
  // kMaxSoundPressPlugins entries is refused and its size stays within that limit.
  if (in.sound.soundPressPlugins.size() >= static_cast<size_t>(kMaxSoundPressPlugins)) {
    ReportError(in, "エラー", "Sound press plug-in設定が多すぎます。");
  }
  std::string entry = StringArgument(in);
  // Entries are kept with ASCII capitals lowered, "ABC.DLL" becoming "abc.dll", so code that
  // compares them needs the lower-case form.
  for (char& c : entry) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  in.sound.soundPressPlugins.push_back(entry);
}

// Effect channels.

int ChannelArgument(Interpreter& in) { return EvaluateExpression(in); }

void DSound(Interpreter& in, int) { CreateDirectSound(in); }
// The channel number comes first, then the file name. An empty name frees the channel, so a script
// can silence it with the same command that plays on it.
void DWave(Interpreter& in, int) {
  int channel = ChannelArgument(in);
  std::string name = CommaString(in);
  if (name.empty()) ReleaseChannel(in, channel);
  else DwavePlay(in, channel, name, false);
}
void DWaveLoop(Interpreter& in, int) {
  int channel = ChannelArgument(in);
  std::string name = CommaString(in);
  // Reset on both paths, whether the name starts a loop or only releases the channel.
  in.sound.voiceOnMci = 0;
  if (name.empty()) ReleaseChannel(in, channel);
  else DwavePlay(in, channel, name, true);
}
// Loads a sound into a channel without starting it; `dwaveplay` and `dwaveplayloop` take just the
// channel number and start it later. This lets a script separate the loading from the moment of
// playing.
void DWaveLoad(Interpreter& in, int) {
  int channel = ChannelArgument(in);
  std::string name = CommaString(in);
  if (name.empty()) ReleaseChannel(in, channel);
  else DwaveLoad(in, channel, name);
}
void DWavePlay(Interpreter& in, int) { DwaveStart(in, ChannelArgument(in), false); }
void DWavePlayLoop(Interpreter& in, int) { DwaveStart(in, ChannelArgument(in), true); }
// Stopping is a release of the channel, the same call an empty name leads to in `dwave`,
// `dwaveloop` and `dwaveload`.
void DWaveStop(Interpreter& in, int) { ReleaseChannel(in, ChannelArgument(in)); }
void ChVol(Interpreter& in, int) {
  int channel = ChannelArgument(in);
  int volume = CommaExpression(in);
  // -1 is a request to release the channel and has to be caught before the conversion, which would
  // turn it into an attenuation of 101. Other values are inverted: a volume of 70 becomes an
  // attenuation of 30.
  if (volume == -1) ReleaseChannel(in, channel);
  else SetChannelVolume(in, channel, 100 - volume);
}
// Scripts give a volume, the state holds an attenuation: 80 is stored as 20, and `getvoicevol`
// turns it back with 100 - 20. Checking the stored value is enough, because 0..100 maps onto
// itself; 120 becomes -20 and -5 becomes 105, both refused before the channel is touched.
void VoiceVol(Interpreter& in, int) {
  in.sound.voiceAttenuation = 100 - EvaluateExpression(in);
  CheckVolume(in, in.sound.voiceAttenuation);
  SetChannelVolume(in, kVoiceChannel, in.sound.voiceAttenuation);
}
void SeVol(Interpreter& in, int) {
  in.sound.effectAttenuation = 100 - EvaluateExpression(in);
  CheckVolume(in, in.sound.effectAttenuation);
  // Applies the new attenuation to the channels from 1 up to kChannelCount - 1. Channel 0 is left
  // out and keeps its level.
  for (int channel = 1; channel < kChannelCount; ++channel) {
    SetChannelVolume(in, channel, in.sound.effectAttenuation);
  }
}
void GetVoiceVol(Interpreter& in, int) {
  StoreVolume(in, "getvoicevolの第一引数は数字変数です。", 100 - in.sound.voiceAttenuation);
}
void GetSeVol(Interpreter& in, int) {
  StoreVolume(in, "getsevolの第一引数は数字変数です。", 100 - in.sound.effectAttenuation);
}
void NoDv(Interpreter& in, int) { in.sound.noDv = 1; }

// Media music and the intro-and-loop music.

void PlayMedia(Interpreter& in, bool loop, int restoreOnLoad) {
  std::string name = StringArgument(in);
  if (name.empty()) {
    StopMediaMusic(in);
    return;
  }
  PlayMediaMusic(in, name, loop);
  in.sound.mediaRestoreOnLoad = restoreOnLoad;
}
// `mp3` plays once with the restore flag 0, `mp3save` once with 1, and `mp3loop` repeats with 1.
void Mp3(Interpreter& in, int) { PlayMedia(in, false, 0); }
void Mp3Save(Interpreter& in, int) { PlayMedia(in, false, 1); }
void Mp3Loop(Interpreter& in, int) { PlayMedia(in, true, 1); }
void Mp3Stop(Interpreter& in, int) { StopMediaMusic(in); }
void LoopBgm(Interpreter& in, int) {
  std::string intro = StringArgument(in);
  // Read before the intro is tested, so both arguments are consumed even when an empty intro turns
  // the command into a stop. Returning earlier would leave the second argument in the script to be
  // taken for the next statement.
  std::string loop = CommaString(in);
  if (intro.empty()) {
    StopLoopBgm(in);
    return;
  }
  PlayLoopBgm(in, intro, loop);
  in.sound.mediaRestoreOnLoad = 1;
}
void LoopBgmStop(Interpreter& in, int) { StopLoopBgm(in); }
void Mp3FadeOut(Interpreter& in, int) { in.sound.mp3FadeOutMs = EvaluateExpression(in); }
void Mp3FadeIn(Interpreter& in, int) { in.sound.mp3FadeInMs = EvaluateExpression(in); }
// Uses the same inversion as the voice volume: 100 is stored as 0, which is no attenuation, and 0
// as 100.
void Mp3Vol(Interpreter& in, int) {
  in.sound.bgmAttenuation = 100 - EvaluateExpression(in);
  CheckVolume(in, in.sound.bgmAttenuation);
  SetMediaVolume(in, in.sound.bgmAttenuation);
}
void GetMp3Vol(Interpreter& in, int) {
  StoreVolume(in, "getbgmvolの第一引数は数字変数です。", 100 - in.sound.bgmAttenuation);
}
void DelBgmVol(Interpreter& in, int) { in.sound.bgmSliderRemoved = 1; }
// Does nothing, but keeps the word registered as a command.
void VolTest(Interpreter&, int) {}

}  // namespace

void RegisterSoundCommands(CommandTable& table) {
  RegisterCommand(table, "play", Play);
  RegisterCommand(table, "playonce", PlayOnce);
  RegisterCommand(table, "playstop", PlayStop);
  RegisterCommand(table, "wave", Wave);
  RegisterCommand(table, "waveloop", WaveLoop);
  RegisterCommand(table, "wavestop", WaveStop);
  RegisterCommand(table, "stop", Stop);
  RegisterCommand(table, "cdfadeout", CdFadeOut);
  RegisterCommand(table, "getcdvol", GetCdVol);
  RegisterCommand(table, "setcdvol", SetCdVol);
  RegisterCommand(table, "setcdrestorevol", SetCdRestoreVol);
  RegisterCommand(table, "resetcdrestorevol", ResetCdRestoreVol);
  RegisterCommand(table, "restorecdvol", RestoreCdVol);
  RegisterCommand(table, "mode_wave_demo", ModeWaveDemo);
  // The key is the exact word scripts write, so changing its spelling would stop them from
  // reaching this handler.
  RegisterCommand(table, "soundpressplgin", SoundPressPlugin);

  RegisterCommand(table, "dsound", DSound);
  RegisterCommand(table, "dwave", DWave);
  RegisterCommand(table, "dwaveloop", DWaveLoop);
  RegisterCommand(table, "dwaveload", DWaveLoad);
  RegisterCommand(table, "dwaveplay", DWavePlay);
  RegisterCommand(table, "dwaveplayloop", DWavePlayLoop);
  RegisterCommand(table, "dwavestop", DWaveStop);
  RegisterCommand(table, "chvol", ChVol);
  RegisterCommand(table, "voicevol", VoiceVol);
  // The `def` forms share the handler of the plain ones: they take effect at once and overwrite
  // the same stored attenuation.
  RegisterCommand(table, "defvoicevol", VoiceVol);
  RegisterCommand(table, "sevol", SeVol);
  RegisterCommand(table, "defsevol", SeVol);
  RegisterCommand(table, "getvoicevol", GetVoiceVol);
  RegisterCommand(table, "getsevol", GetSeVol);
  RegisterCommand(table, "nodv", NoDv);

  // The mp3 and bgm spellings are aliases for one handler, so a change to the handler changes both
  // words.
  for (const char* name : {"mp3", "bgmonce"}) RegisterCommand(table, name, Mp3);
  for (const char* name : {"mp3save", "bgmsave"}) RegisterCommand(table, name, Mp3Save);
  for (const char* name : {"mp3loop", "bgm"}) RegisterCommand(table, name, Mp3Loop);
  for (const char* name : {"mp3stop", "bgmstop"}) RegisterCommand(table, name, Mp3Stop);
  RegisterCommand(table, "loopbgm", LoopBgm);
  RegisterCommand(table, "loopbgmstop", LoopBgmStop);
  for (const char* name : {"mp3fadeout", "bgmfadeout"}) RegisterCommand(table, name, Mp3FadeOut);
  for (const char* name : {"mp3fadein", "bgmfadein"}) RegisterCommand(table, name, Mp3FadeIn);
  for (const char* name : {"mp3vol", "bgmvol", "defmp3vol"}) RegisterCommand(table, name, Mp3Vol);
  for (const char* name : {"getmp3vol", "getbgmvol"}) RegisterCommand(table, name, GetMp3Vol);
  RegisterCommand(table, "delbgmvol", DelBgmVol);
  RegisterCommand(table, "voltest", VolTest);
}

}  // namespace qandor
