// Background music of the MIDI player and the wave player, and the 100 ms
// music tick. MIDI plays through FluidSynth (sound/MidiSynth.h); a wave file
// given to `play` plays in the music's slot as it is. The wave player decodes
// its file into the mixer's wave slot.
#pragma once

#include <memory>
#include <string>

namespace qandor {

struct Interpreter;
class MidiSynth;

void PlayMidi(Interpreter& in, const std::string& name, bool loop);
// The synthesiser kept in `holder` (one of SoundState's), made on first use;
// null when MIDI cannot play (said once on standard error).
MidiSynth* TheSynth(Interpreter& in, std::shared_ptr<MidiSynth>& holder);
void StopMidi(Interpreter& in);
void PlayWave(Interpreter& in, const std::string& name, bool loop);
void StopWave(Interpreter& in);
// Every 100 ms: the CD loop watchdog, then the loops of the players.
void MusicTimerTick(Interpreter& in);

}  // namespace qandor
