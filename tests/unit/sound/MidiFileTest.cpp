// The check before a MIDI file plays: playable files pass, damaged or empty ones do not.
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "sound/MidiFile.h"

namespace qandor::test {
namespace {

// Builds small MIDI files in memory and passes them to MidiFileProblem, which gives an empty
// string for a file that can play and otherwise the reason it cannot. Cases are put together from
// a header, track chunks, a ready-made note and an end-of-track event, with raw bytes where a case
// needs something unusual. The first table must come back empty; in the second each reason must
// contain the given piece of text.
struct MidiCase {
  const char* what;
  // A std::string because MIDI data is full of zero bytes, which would end a C string early.
  std::string bytes;
  const char* problem;  // a piece of the reason; empty when the file plays
};

std::string Problem(const std::string& bytes) {
  return MidiFileProblem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Only the header, format 0 with one track declared: a case has to append the track itself, and on
// its own this is the "track 1 is missing" case.
const std::string kOneTrack = MidiHeader(0, 1);

// Files the synthesiser loads and that have something to play, including
// the loose forms its reader takes.
TEST(MidiFileCheck, PlayableFilesPass) {
  // Each event is a delta time followed by the event: key 62 goes on at once with velocity 100 and
  // off 48 ticks later. Without that 48 the track would last no time.
  const std::string secondNote = Bytes({0, 0x90, 62, 100, 48, 0x80, 62, 0});
  // Under running status an event may leave out a status byte equal to the last one: after 0x90,
  // 60, 100 the bytes 48, 60, 0 mean key 60 again 48 ticks later, with velocity 0, which ends the
  // note. A last track claiming 1000 bytes passes because its end event comes before the file runs
  // out; the other table has the same claim without that event, and it is refused.
  const std::vector<MidiCase> cases = {
      {"one note", kOneTrack + MidiTrack(kMidiNote + kMidiEnd), ""},
      {"format 1, the notes in the second track",
       MidiHeader(1, 2) + MidiTrack(kMidiEnd) + MidiTrack(kMidiNote + kMidiEnd), ""},
      {"format 2", MidiHeader(2, 2) + MidiTrack(kMidiNote + kMidiEnd) + MidiTrack(secondNote + kMidiEnd), ""},
      {"a rest, then the note", kOneTrack + MidiTrack(Bytes({0x60, 0x90, 60, 100, 48, 0x80, 60, 0}) + kMidiEnd),
       ""},
      {"running status", kOneTrack + MidiTrack(Bytes({0, 0x90, 60, 100, 48, 60, 0}) + kMidiEnd), ""},
      // After a meta event a data byte starts another meta event: 0x3C is
      // its type, 2 its length.
      {"a meta event's status carried on",
       kOneTrack + MidiTrack(Bytes({0, 0x90, 60, 100, 0, 0xFF, 1, 1, 'A', 48, 0x3C, 2, 0x40, 0x40}) +
                             Bytes({48, 0x80, 60, 0}) + kMidiEnd),
       ""},
      {"system exclusive", kOneTrack + MidiTrack(Bytes({0, 0xF0, 3, 0x7E, 0x7F, 0xF7}) + kMidiNote + kMidiEnd), ""},
      {"a tempo", kOneTrack + MidiTrack(Bytes({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20}) + kMidiNote + kMidiEnd), ""},
      {"no end-of-track event: the chunk ends the track", kOneTrack + MidiTrack(kMidiNote), ""},
      {"bytes after the end of the track", kOneTrack + MidiTrack(kMidiNote + kMidiEnd + Bytes({0, 0x90})), ""},
      {"the last track claims more than the file holds",
       kOneTrack + "MTrk" + Big32(1000) + kMidiNote + kMidiEnd, ""},
      {"127 tracks", [] {
         // A lambda called on the spot builds the largest accepted file. The loop must add as many
         // tracks as the header declares, or the file would fail for a missing track.
         std::string file = MidiHeader(1, 127);
         for (int i = 0; i < 127; ++i) file += MidiTrack(kMidiNote + kMidiEnd);
         return file;
       }(),
       ""},
  };
  for (const MidiCase& c : cases) EXPECT_EQ(Problem(c.bytes), "") << c.what;
}

TEST(MidiFileCheck, DamagedFilesAndFilesWithNothingToPlayAreRefused) {
  // Several cases are padded so that they fail for the intended reason only: the silent tracks put
  // 0x60, 96 ticks, before their end event, so they lack notes but not length. A note-on with
  // velocity 0 counts as a note-off, so it is nothing to play. In the five-byte delta time the top
  // bit of each 0x81 says that another byte follows, and four bytes are the limit. 0x8000000C is
  // beyond the largest signed 32-bit number.
  const std::vector<MidiCase> cases = {
      {"no bytes", "", "not a MIDI file"},
      {"another format", "RIFF....WAVEfmt ", "not a MIDI file"},
      {"the tag alone", "MThd", "damaged MIDI file: the header is cut short"},
      {"the header alone", kOneTrack, "track 1 is missing"},
      {"a longer header",
       "MThd" + Big32(8) + Bytes({0, 0, 0, 1, 0, 96, 0, 0}) + MidiTrack(kMidiNote + kMidiEnd),
       "the header is 8 bytes long, not 6"},
      {"format 3", MidiHeader(3, 1) + MidiTrack(kMidiNote + kMidiEnd), "format 3 is not supported"},
      {"SMPTE time", MidiHeader(0, 1, 0xE728) + MidiTrack(kMidiNote + kMidiEnd), "SMPTE frames"},
      {"no time division", MidiHeader(0, 1, 0) + MidiTrack(kMidiNote + kMidiEnd),
       "the time division is zero"},
      {"no tracks declared", MidiHeader(1, 0) + MidiTrack(kMidiNote + kMidiEnd), "has no tracks"},
      {"128 tracks", MidiHeader(1, 128) + MidiTrack(kMidiNote + kMidiEnd), "128 tracks; at most 127"},
      {"fewer tracks than declared", MidiHeader(1, 2) + MidiTrack(kMidiNote + kMidiEnd),
       "track 2 is missing"},
      {"another chunk first", kOneTrack + "XFIH" + Big32(4) + "abcd" + MidiTrack(kMidiNote + kMidiEnd),
       "track 1 is missing"},
      {"a track length out of range", kOneTrack + "MTrk" + Big32(0x8000000C) + kMidiNote + kMidiEnd,
       "track 1 has a length out of range"},
      {"an empty track", kOneTrack + MidiTrack(""), "no notes to play"},
      {"only the end of the track, late", kOneTrack + MidiTrack(Bytes({0x60, 0xFF, 0x2F, 0})),
       "no notes to play"},
      {"a program change, no note", kOneTrack + MidiTrack(Bytes({0, 0xC0, 5, 0x60, 0xFF, 0x2F, 0})),
       "no notes to play"},
      {"a note of velocity zero", kOneTrack + MidiTrack(Bytes({0, 0x90, 60, 0, 0x60, 0xFF, 0x2F, 0})),
       "no notes to play"},
      {"every event at the first tick",
       kOneTrack + MidiTrack(Bytes({0, 0x90, 60, 100, 0, 0x80, 60, 0}) + kMidiEnd), "lasts no time"},
      {"the track's chunk ends before the note does", kOneTrack + "MTrk" + Big32(4) + kMidiNote + kMidiEnd,
       "lasts no time"},
      {"cut inside an event", kOneTrack + MidiTrack(kMidiNote + Bytes({0, 0x90})), "track 1 is cut short"},
      {"cut inside a meta event", kOneTrack + MidiTrack(kMidiNote + Bytes({0, 0xFF, 1, 0x7F, 'a'})),
       "track 1 is cut short"},
      {"the file ends before the track's end", kOneTrack + "MTrk" + Big32(1000) + kMidiNote,
       "track 1 is cut short"},
      {"a data byte first", kOneTrack + MidiTrack(Bytes({0, 60, 100}) + kMidiNote + kMidiEnd),
       "an event without a status byte"},
      {"running status does not cross tracks",
       MidiHeader(1, 2) + MidiTrack(kMidiNote + kMidiEnd) + MidiTrack(Bytes({0, 62, 100}) + kMidiEnd),
       "track 2 has an event without a status byte"},
      {"a system message", kOneTrack + MidiTrack(kMidiNote + Bytes({0, 0xF1, 0}) + kMidiEnd),
       "unknown event 0xF1"},
      {"a five-byte delta time",
       kOneTrack + MidiTrack(Bytes({0x81, 0x81, 0x81, 0x81, 1, 0x90, 60, 100}) + kMidiEnd),
       "a number longer than four bytes"},
      {"a short tempo", kOneTrack + MidiTrack(Bytes({0, 0xFF, 0x51, 2, 7, 0xA1}) + kMidiNote + kMidiEnd),
       "a tempo event of the wrong length"},
      {"a tempo of zero", kOneTrack + MidiTrack(Bytes({0, 0xFF, 0x51, 3, 0, 0, 0}) + kMidiNote + kMidiEnd),
       "a tempo of zero"},
      {"an end of track with data", kOneTrack + MidiTrack(kMidiNote + Bytes({0, 0xFF, 0x2F, 1, 0})),
       "an end-of-track event of the wrong length"},
  };
  for (const MidiCase& c : cases) {
    std::string problem = Problem(c.bytes);
    // Looks for a piece of the reason, so the rest of the wording may change. The piece must not
    // be empty here: an empty string is found in any text, even in the empty answer for a playable
    // file.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

}  // namespace
}  // namespace qandor::test
