#include "sound/Music.h"

#include "core/Interpreter.h"
#include "modules/MediaModule.h"
#include "sound/CdAudio.h"
#include "sound/MidiSynth.h"
#include "sound/SoundDevice.h"
#include "sound/SoundFiles.h"

namespace qandor {
namespace {

// MIDI and wave files play as they are, through the player their extension
// names; any other file goes through the sound-press step first.
bool PlaysUnchanged(const std::string& path) {
  std::string extension = LowerExtension(path);
  return extension == "mid" || extension == "wav";
}

}  // namespace

MidiSynth* TheSynth(Interpreter& in, std::shared_ptr<MidiSynth>& holder) {
  if (!holder && !in.sound.midiUnavailable) {
    std::string error;
    holder = MidiSynth::Create(error);
    if (!holder) {
      in.sound.midiUnavailable = 1;  // one line per run, however often the game plays MIDI
      if (error != kMediaModuleMissing) ReportSoundProblem("MIDI", error + "; MIDI music is silent");
    }
  }
  return holder.get();
}

void PlayMidi(Interpreter& in, const std::string& name, bool loop) {
  StopMidi(in);
  in.sound.midiLoop = 0;
  if (name.empty()) return;
  in.sound.currentMidiName = name;
  SoundFile file;
  if (!FindSoundFile(in, name, in.persist.noLoadError, file)) return;
  if (!PlaysUnchanged(file.path) && !ApplySoundPress(in, name, "Qntmp.mid", file)) return;
  in.sound.midiWorkCopy = file.workCopy;
  if (LowerExtension(file.path) == "wav") {
    // A wave named as music plays in the music's place, looping like it.
    std::shared_ptr<const PcmClip> clip = LoadWaveClip(file.path, name);
    if (!clip) return;
    in.sound.midiLoop = loop;
    TheMixer(in).Play(kMidiSlot, std::move(clip), loop);
    return;
  }
  MidiSynth* synth = TheSynth(in, in.sound.midi);
  if (!synth) return;
  std::string error;
  std::unique_ptr<StreamSource> stream = synth->Open(file.path, loop, error);
  if (!stream) {
    ReportSoundProblem(name, error);
    return;
  }
  in.sound.midiLoop = loop;
  TheMixer(in).PlayStream(kMidiSlot, std::move(stream), false);
}

void StopMidi(Interpreter& in) {
  if (in.sound.mixer) in.sound.mixer->Stop(kMidiSlot);
  DeleteWorkCopy(in.sound.midiWorkCopy);
  in.sound.currentMidiName.clear();
}

void PlayWave(Interpreter& in, const std::string& name, bool loop) {
  StopWave(in);
  if (name.empty() || !in.sound.soundOn || WavesSkipped(in)) return;
  SoundFile file;
  if (!FindSoundFile(in, name, in.persist.noLoadError, file)) return;
  // A MIDI file is no wave: it is not decoded (one line says so) and the
  // game goes on.
  if (!PlaysUnchanged(file.path) && !ApplySoundPress(in, name, "Qntmp.wav", file)) return;
  in.sound.wavePath = file.path;
  in.sound.waveWorkCopy = file.workCopy;
  in.sound.currentWaveName = name;
  in.sound.waveLoopSaved = loop;
  in.sound.waveLoop = loop;
  std::shared_ptr<const PcmClip> clip = LoadWaveClip(file.path, name);
  if (!clip) return;
  // The loop is the mixer's: the wave starts again at the very next sample.
  TheMixer(in).Play(kWaveSlot, std::move(clip), loop);
}

void StopWave(Interpreter& in) {
  in.sound.waveLoop = 0;
  if (in.sound.mixer) in.sound.mixer->Stop(kWaveSlot);
  DeleteWorkCopy(in.sound.waveWorkCopy);
  in.sound.currentWaveName.clear();
}

void MusicTimerTick(Interpreter& in) {
  CdLoopWatchdog(in);
  // MIDI, media music and the wave player loop inside the mixer, without
  // the gap a restart from this tick would leave.
}

}  // namespace qandor
