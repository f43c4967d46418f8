// Runs small scripts on the headless backend in a fresh game folder and reads
// back what the mixer played, as `--audio-out` writes it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/MainLoop.h"
#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "platform/HeadlessPlatform.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "sound/Sound.h"

namespace qandor::test {

// A RIFF wave of `frames` frames, every sample `value` (a flat signal makes
// gains exact to read), or the bytes of any format record and data given.
inline std::string WaveBytes(const std::string& format, const std::string& data, uint32_t dataLength) {
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string body =
      "WAVEfmt " + u32(static_cast<uint32_t>(format.size())) + format + "data" + u32(dataLength) + data;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}
inline std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  auto u32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return u16(1) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}
inline std::string FlatWave(size_t frames, int16_t value) {
  std::string data;
  for (size_t i = 0; i < 2 * frames; ++i) {
    data += static_cast<char>(value & 0xFF);
    data += static_cast<char>((value >> 8) & 0xFF);
  }
  return WaveBytes(PcmFormat(2, 44100, 16), data, static_cast<uint32_t>(data.size()));
}

// Bytes given as numbers (MIDI data is full of zeros).
inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}
inline std::string Big32(uint32_t v) {
  return Bytes({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
}
// A standard MIDI file's header, and a track chunk around event bytes.
inline std::string MidiHeader(int format, int tracks, int division = 96) {
  return "MThd" + Big32(6) +
         Bytes({format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, division >> 8, division & 0xFF});
}
inline std::string MidiTrack(const std::string& events) {
  return "MTrk" + Big32(static_cast<uint32_t>(events.size())) + events;
}
// Middle C for a quarter note (48 ticks: 0.25 s at the default tempo), and
// the end of a track.
inline const std::string kMidiNote = Bytes({0, 0x90, 60, 100, 48, 0x80, 60, 0});
inline const std::string kMidiEnd = Bytes({0, 0xFF, 0x2F, 0});

class SoundTest : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  WiredInterpreter in{platform};

  void SetUp() override {
    char pattern[] = "/tmp/qandor-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char previous[4096];
    // Noted before the folder changes, because TearDown returns here; the relative `mkdir` below
    // needs the change already made.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previous_ = previous;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    ASSERT_EQ(system("mkdir -p work voice cd"), 0);
    in.shell.workFolder = folder_ + "/work/";
    ASSERT_TRUE(platform.SetAudioOut(folder_ + "/out.wav"));
    platform.SetReportStream(nullptr);
    platform.SetTimer(1, 100);
  }
  void TearDown() override {
    // Sound is released while the folder still exists, and the process leaves the folder before it
    // is deleted.
    ReleaseSound(in);
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    ASSERT_EQ(system(("rm -rf '" + folder_ + "'").c_str()), 0);
  }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Runs `body` from `*start`; the script ends with `end`.
  void Run(const std::string& body) {
    try {
      RunOrThrow(body);
    } catch (const FatalError& error) {
      ADD_FAILURE() << error.message << "\nin the script:\n" << body;
    }
  }
  void RunOrThrow(const std::string& body) {
    std::string text = "*start\n" + body + "\nend\n";
    in.script.text = text + '\n';
    in.script.numberedText = 1;
    in.script.fileEndOffsets.fill(kMissingFileEnd);
    // The end offset leaves out the extra newline added to `script.text`. For the body "wait 5" it
    // is 7 + 6 + 5 = 18, the index of that newline.
    in.script.fileEndOffsets[0] = static_cast<int32_t>(text.size());
    in.script.position = 0;
    // The text differs from run to run, so labels are collected again before the jump that looks
    // one up.
    CollectLabels(in);
    JumpToLabel(in, "start");
    try {
      // A ProgramExit counts as a normal end of the run; a FatalError passes through to Run or
      // RunError.
      RunMainLoop(in, 0);
    } catch (const ProgramExit&) {
    }
  }
  FatalError RunError(const std::string& body) {
    try {
      RunOrThrow(body);
    } catch (const FatalError& error) {
      return error;
    }
    ADD_FAILURE() << "expected an error from: " << body;
    // Reached only after the failure is recorded; the empty error lets the caller's own checks
    // carry on.
    return FatalError("", "", "");
  }

  // The left samples of everything played so far.
  std::vector<int16_t> Left() {
    std::ifstream f(folder_ + "/out.wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
      left.push_back(
          static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return left;
  }
  // First and one-past-last index of the non-silent samples (-1 when silent).
  static std::pair<long, long> Sounding(const std::vector<int16_t>& s) {
    long first = -1, last = -1;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == 0) continue;
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i) + 1;
    }
    return {first, last};
  }

  std::string folder_, previous_;
};

}  // namespace qandor::test
