#include "sound/MidiFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/Bytes.h"

namespace qandor {
namespace {

struct Cursor {
  const uint8_t* at;
  const uint8_t* end;

  bool Byte(uint8_t& out) {
    if (at == end) return false;
    out = *at++;
    return true;
  }
  bool Skip(uint32_t count) {
    if (static_cast<size_t>(end - at) < count) return false;
    at += count;
    return true;
  }
};

// A variable-length number: seven bits a byte, at most four bytes.
// Empty when read, else what is wrong with it.
std::string Number(Cursor& c, uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b;
    if (!c.Byte(b)) return "is cut short";
    out = (out << 7) | (b & 0x7F);
    if (!(b & 0x80)) return "";
  }
  return "has a number longer than four bytes";
}

// The meta events whose length the reader checks, and that length.
std::string MetaProblem(uint8_t type, const uint8_t* data, uint32_t length) {
  struct Fixed {
    uint8_t type;
    uint32_t length;
    const char* name;
  };
  static constexpr Fixed kFixed[] = {{0x2F, 0, "an end-of-track"},
                                     {0x51, 3, "a tempo"},
                                     {0x54, 5, "an SMPTE offset"},
                                     {0x58, 4, "a time signature"},
                                     {0x59, 2, "a key signature"}};
  for (const Fixed& f : kFixed) {
    if (f.type != type) continue;
    if (length != f.length) return std::string("has ") + f.name + " event of the wrong length";
    if (type == 0x51 && data[0] == 0 && data[1] == 0 && data[2] == 0) return "sets a tempo of zero";
  }
  return "";
}

struct TrackScan {
  uint64_t ticks = 0;  // the time of its last event
  bool notes = false;  // it starts a note
};

// Reads one track's events, up to its end-of-track event or the end of its
// chunk. `cutByFile`: the chunk claims more bytes than the file holds, so
// running out of bytes before the end-of-track event is a cut.
// Empty when the track reads to its end, else what is wrong with it.
std::string ScanTrack(Cursor c, bool cutByFile, TrackScan& out) {
  const std::string cut = "is cut short";
  // The reader carries any status byte, a meta event's or a system
  // exclusive one's too, on to an event that starts with a data byte.
  uint8_t running = 0;
  while (c.at < c.end) {
    uint32_t delta;
    if (std::string problem = Number(c, delta); !problem.empty()) return problem;
    out.ticks += delta;
    uint8_t status;
    if (!c.Byte(status)) return cut;
    if (status < 0x80) {
      if (!running) return "has an event without a status byte";
      --c.at;  // the byte belongs to the event
      status = running;
    }
    running = status;
    if (status < 0xF0) {
      uint8_t key, velocity = 0;
      const bool twoBytes = (status & 0xE0) != 0xC0;  // all but program change and channel pressure
      if (!c.Byte(key) || (twoBytes && !c.Byte(velocity))) return cut;
      if ((status & 0xF0) == 0x90 && velocity != 0) out.notes = true;
      continue;
    }
    if (status != 0xF0 && status != 0xFF) {
      char text[48];
      std::snprintf(text, sizeof text, "has an unknown event 0x%02X", status);
      return text;
    }
    uint8_t type = 0;
    if (status == 0xFF && !c.Byte(type)) return cut;
    uint32_t length;
    if (std::string problem = Number(c, length); !problem.empty()) return problem;
    const uint8_t* data = c.at;
    if (!c.Skip(length)) return cut;
    if (status == 0xF0) continue;
    if (std::string problem = MetaProblem(type, data, length); !problem.empty()) return problem;
    if (type == 0x2F) return "";
  }
  return cutByFile ? cut : "";
}

std::string Damaged(const std::string& what) { return "damaged MIDI file: " + what; }

}  // namespace

std::string MidiFileProblem(const uint8_t* bytes, size_t size) {
  if (size < 4 || !std::equal(bytes, bytes + 4, "MThd")) return "not a MIDI file";
  if (size < 14) return Damaged("the header is cut short");
  const uint32_t headerLength = ReadBe32(bytes + 4);
  if (headerLength != 6)
    return Damaged("the header is " + std::to_string(headerLength) + " bytes long, not 6");
  const uint16_t format = ReadBe16(bytes + 8), tracks = ReadBe16(bytes + 10), division = ReadBe16(bytes + 12);
  if (format > 2) return "MIDI file format " + std::to_string(format) + " is not supported";
  if (division & 0x8000) return "MIDI files timed in SMPTE frames are not supported";
  if (division == 0) return Damaged("the time division is zero");
  if (tracks == 0) return "the MIDI file has no tracks";
  if (tracks > kMaxMidiTracks) {
    return "the MIDI file has " + std::to_string(tracks) + " tracks; at most " +
           std::to_string(kMaxMidiTracks) + " can play";
  }
  uint64_t length = 0;
  bool notes = false;
  size_t at = 14;
  for (int track = 1; track <= tracks; ++track) {
    const std::string which = "track " + std::to_string(track);
    if (at >= size) return Damaged(which + " is missing");
    if (size - at < 8) return Damaged(which + " is cut short");
    if (!std::equal(bytes + at, bytes + at + 4, "MTrk")) return Damaged(which + " is missing");
    const uint32_t chunkLength = ReadBe32(bytes + at + 4);
    // The reader takes the length as a signed number.
    if (chunkLength > 0x7FFFFFFF) return Damaged(which + " has a length out of range");
    const size_t body = at + 8;
    const bool cutByFile = chunkLength > size - body;
    Cursor events{bytes + body, bytes + (cutByFile ? size : body + chunkLength)};
    TrackScan scan;
    if (std::string problem = ScanTrack(events, cutByFile, scan); !problem.empty()) {
      return Damaged(which + " " + problem);
    }
    length = std::max(length, scan.ticks);
    notes = notes || scan.notes;
    at = cutByFile ? size : body + chunkLength;
  }
  if (!notes) return "the MIDI file has no notes to play";
  if (length == 0) return "the MIDI file lasts no time: all its events are at its start";
  return "";
}

}  // namespace qandor
