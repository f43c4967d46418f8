// A look through a standard MIDI file before it is played: whether the
// synthesiser (FluidSynth, sound/MidiSynth.h) can load it, and whether it
// holds anything to play. A file that fails is reported and not played, like
// any other sound that cannot be decoded; one that passes has at least one
// note and lasts at least one tick, so a loop over it always moves on.
//
// The rules follow what FluidSynth's file reader accepts, so a file that
// passes also loads: a six-byte header, format 0, 1 or 2, at most 127
// tracks, a time division in ticks per quarter note, every declared track in
// an "MTrk" chunk right after the header or the previous track, and events
// of known kinds and lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qandor {

// At most this many tracks load: of a file that declares 128 to 255,
// FluidSynth loads none.
inline constexpr int kMaxMidiTracks = 127;

// Empty when the file can be played; otherwise why not, in a few words.
std::string MidiFileProblem(const uint8_t* bytes, size_t size);

}  // namespace qandor
