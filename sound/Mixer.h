// The one mixer every player plays into. Each player has a numbered slot:
// the effect channels 0..51, then MIDI, the wave player, CD music and media
// music; the slots from kFirstFreeSlot on are for other streaming sources
// (the sound track of a video). A slot holds either a whole decoded clip or a
// stream pulled as it plays, with a linear gain and a loop flag. The output
// is 16-bit stereo at kAudioRate.
//
// Render runs on the audio device's thread (or the engine's, headless); every
// other method is called by the engine and takes the same lock for a moment,
// so a change is heard from the next rendered sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

// A decoded sound: interleaved stereo frames at kAudioRate.
struct PcmClip {
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / 2; }
};

// A source decoded or synthesised while it plays. The media module makes
// them: a change here raises kMediaModuleVersion (modules/MediaModule.h).
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Writes up to `frames` stereo frames to `out` and returns how many; fewer
  // than asked means the stream has ended.
  virtual size_t Read(int16_t* out, size_t frames) = 0;
  // Goes back to the start for a loop; false when the stream cannot.
  virtual bool Rewind() { return false; }
};

inline constexpr int kMidiSlot = 52;
inline constexpr int kWaveSlot = 53;
inline constexpr int kCdSlot = 54;
inline constexpr int kMediaSlot = 55;
inline constexpr int kFirstFreeSlot = 56;
// The mixer slot of a video's sound.
inline constexpr int kVideoSlot = kFirstFreeSlot;
inline constexpr int kSlotCount = 64;

// The gain of an attenuation in hundredths of a decibel (0 = full, -10000
// and below = silent).
float GainOfCentibels(int hundredthsOfDecibel);

class Mixer : public AudioSource {
 public:
  Mixer();

  // Puts a clip into the slot, stopped at its start (the previous content is
  // dropped); Start plays it.
  void Load(int slot, std::shared_ptr<const PcmClip> clip);
  // Starts the loaded content from its start (or where it was paused).
  void Start(int slot, bool loop);
  void Play(int slot, std::shared_ptr<const PcmClip> clip, bool loop);
  void PlayStream(int slot, std::unique_ptr<StreamSource> stream, bool loop);
  // Silences and empties the slot at once.
  void Stop(int slot);
  void SetGain(int slot, float gain);
  void SetLoop(int slot, bool loop);
  // When `slot` ends by itself, `follower` (loaded) starts at that very
  // sample, looping or not. Cleared by Load, Play or Stop of `slot`.
  void StartWhenEnds(int slot, int follower, bool followerLoops);

  bool HasContent(int slot) const;
  bool IsPlaying(int slot) const;
  // True once the slot's sound played to its end (not when stopped).
  bool HasEnded(int slot) const;
  // Frames of the slot's content played since it started.
  uint64_t Position(int slot) const;

  void Render(int16_t* out, size_t frames) override;

 private:
  struct Slot {
    std::shared_ptr<const PcmClip> clip;
    std::unique_ptr<StreamSource> stream;
    size_t position = 0;  // frame in the clip
    uint64_t played = 0;
    int32_t gain = 65536;  // 16.16 fixed point, 65536 = unchanged
    bool loop = false;
    bool playing = false;
    bool ended = false;
    int follower = -1;
    bool followerLoops = false;
    size_t renderFrom = 0;  // first frame of this block (a follower starts mid-block)
  };

  static bool Valid(int slot) { return slot >= 0 && slot < kSlotCount; }
  void Replace(int slot, std::shared_ptr<const PcmClip> clip, std::unique_ptr<StreamSource> stream,
               bool loop);
  std::unique_ptr<StreamSource> ClearLocked(Slot& s);
  // Adds frames [from, from + count) of the slot to the accumulator.
  void MixSlot(int index, size_t from, size_t count);
  void EndSlot(int index, size_t atFrame);
  void Accumulate(const int16_t* src, size_t from, size_t count, int32_t gain);

  mutable std::mutex mutex_;
  Slot slots_[kSlotCount];
  std::vector<int32_t> accumulator_;
  std::vector<int16_t> scratch_;
};

}  // namespace qandor
