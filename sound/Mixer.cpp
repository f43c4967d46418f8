/*
 * Adds the slots up into one stereo block per Render call. Load, PlayStream and Stop all go
 * through Replace, which swaps a slot's content; Start sets a loaded clip going. Render walks the
 * slots in index order, and MixSlot adds each playing one to accumulator_, wrapping loops and
 * calling EndSlot at the end, which may set a follower going in the same block. ClearLocked,
 * MixSlot, EndSlot and Accumulate run with mutex_ already held; it is not recursive, so they must
 * not call the methods that lock it.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>

namespace qandor {

float GainOfCentibels(int hundredthsOfDecibel) {
  if (hundredthsOfDecibel <= -10000) return 0.0f;
  if (hundredthsOfDecibel >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

Mixer::Mixer() = default;

// Needs mutex_ held. Everything but the gain goes back to its default, the follower included, so a
// volume set before a sound is loaded still applies to it.
std::unique_ptr<StreamSource> Mixer::ClearLocked(Slot& s) {
  std::unique_ptr<StreamSource> old = std::move(s.stream);
  int32_t gain = s.gain;
  s = Slot{};
  s.gain = gain;
  return old;
}

void Mixer::Replace(int slot, std::shared_ptr<const PcmClip> clip, std::unique_ptr<StreamSource> stream,
                    bool loop) {
  if (!Valid(slot)) return;
  // The old content is released after the lock: freeing a long clip or
  // closing a decoder must not hold up the audio thread.
  std::unique_ptr<StreamSource> old;
  // Both holders are declared before the lock guard because locals are destroyed in reverse order:
  // the mutex is let go first, then the content.
  std::shared_ptr<const PcmClip> oldClip;
  std::lock_guard lock(mutex_);
  Slot& s = slots_[slot];
  oldClip = std::move(s.clip);
  old = ClearLocked(s);
  s.clip = std::move(clip);
  if (stream) {
    s.stream = std::move(stream);
    s.loop = loop;
    s.playing = true;
  }
}

void Mixer::Load(int slot, std::shared_ptr<const PcmClip> clip) {
  Replace(slot, std::move(clip), nullptr, false);
}

void Mixer::Start(int slot, bool loop) {
  if (!Valid(slot)) return;
  std::lock_guard lock(mutex_);
  Slot& s = slots_[slot];
  if (!s.clip && !s.stream) return;
  // Only ended content is taken back to its start; otherwise the position stays as it is, which is
  // 0 after a Load.
  if (s.ended) {
    s.position = 0;
    s.played = 0;
    if (s.stream) s.stream->Rewind();
  }
  s.loop = loop;
  s.playing = true;
  s.ended = false;
}

void Mixer::Play(int slot, std::shared_ptr<const PcmClip> clip, bool loop) {
  Load(slot, std::move(clip));
  Start(slot, loop);
}

void Mixer::PlayStream(int slot, std::unique_ptr<StreamSource> stream, bool loop) {
  Replace(slot, nullptr, std::move(stream), loop);
}

void Mixer::Stop(int slot) { Replace(slot, nullptr, nullptr, false); }

void Mixer::SetGain(int slot, float gain) {
  if (!Valid(slot)) return;
  float g = std::clamp(gain, 0.0f, 1.0f);
  std::lock_guard lock(mutex_);
  slots_[slot].gain = static_cast<int32_t>(std::lround(g * 65536.0f));
}

void Mixer::SetLoop(int slot, bool loop) {
  if (!Valid(slot)) return;
  std::lock_guard lock(mutex_);
  slots_[slot].loop = loop;
}

void Mixer::StartWhenEnds(int slot, int follower, bool followerLoops) {
  if (!Valid(slot) || !Valid(follower) || slot == follower) return;
  std::lock_guard lock(mutex_);
  slots_[slot].follower = follower;
  slots_[slot].followerLoops = followerLoops;
}

bool Mixer::HasContent(int slot) const {
  if (!Valid(slot)) return false;
  std::lock_guard lock(mutex_);
  return slots_[slot].clip || slots_[slot].stream;
}

bool Mixer::IsPlaying(int slot) const {
  if (!Valid(slot)) return false;
  std::lock_guard lock(mutex_);
  return slots_[slot].playing;
}

bool Mixer::HasEnded(int slot) const {
  if (!Valid(slot)) return false;
  std::lock_guard lock(mutex_);
  return slots_[slot].ended;
}

uint64_t Mixer::Position(int slot) const {
  if (!Valid(slot)) return 0;
  std::lock_guard lock(mutex_);
  return slots_[slot].played;
}

void Mixer::Accumulate(const int16_t* src, size_t from, size_t count, int32_t gain) {
  int32_t* acc = accumulator_.data() + 2 * from;
  size_t n = 2 * count;
  if (gain == 65536) {
    for (size_t i = 0; i < n; ++i) acc[i] += src[i];
  } else {
    for (size_t i = 0; i < n; ++i) acc[i] += (src[i] * gain) >> 16;
  }
}

void Mixer::EndSlot(int index, size_t atFrame) {
  Slot& s = slots_[index];
  s.playing = false;
  s.ended = true;
  const int follower = s.follower;
  if (follower < 0) return;
  Slot& f = slots_[follower];
  s.follower = -1;
  if (!f.clip && !f.stream) return;
  f.position = 0;
  f.played = 0;
  f.loop = s.followerLoops;
  f.playing = true;
  f.ended = false;
  // Render reaches a follower numbered above its leader later in the same pass: when the leader
  // ends at frame 300 of 512, the follower fills frames 300 to 511.
  f.renderFrom = atFrame;
  // A follower numbered below its leader has had its turn in this block:
  // give it the rest of the block now.
  if (follower < index) {
    size_t total = accumulator_.size() / 2;
    f.renderFrom = 0;
    MixSlot(follower, atFrame, total - atFrame);
  }
}

void Mixer::MixSlot(int index, size_t from, size_t count) {
  Slot& s = slots_[index];
  size_t done = 0;
  if (s.clip) {
    size_t length = s.clip->Frames();
    while (done < count && s.playing) {
      if (s.position >= length) {
        // An empty clip ends even when looping, as wrapping it would never use up a frame.
        if (s.loop && length > 0) {
          s.position = 0;
        } else {
          EndSlot(index, from + done);
          break;
        }
      }
      size_t n = std::min(count - done, length - s.position);
      Accumulate(s.clip->samples.data() + 2 * s.position, from + done, n, s.gain);
      s.position += n;
      s.played += n;
      done += n;
    }
    // A one-shot clip that ends on the block's last frame is marked ended now, not one block late;
    // a looping one wraps in the next block.
    if (s.playing && s.position >= length && !s.loop) EndSlot(index, from + done);
    return;
  }
  if (!s.stream) return;
  scratch_.resize(2 * count);
  bool rewound = false;
  while (done < count && s.playing) {
    size_t got = s.stream->Read(scratch_.data(), count - done);
    got = std::min(got, count - done);
    if (got > 0) rewound = false;
    Accumulate(scratch_.data(), from + done, got, s.gain);
    s.played += got;
    done += got;
    // A stream's end shows only as a short read, so one that ends exactly here is found out in the
    // next block.
    if (done == count) break;
    // The stream ended inside the block. A loop goes on from its start, but
    // a stream that gives nothing right after a rewind has nothing to loop.
    if (got == 0 && rewound) {
      EndSlot(index, from + done);
      break;
    }
    if (s.loop && s.stream->Rewind()) {
      rewound = true;
      continue;
    }
    EndSlot(index, from + done);
  }
}

void Mixer::Render(int16_t* out, size_t frames) {
  std::lock_guard lock(mutex_);
  accumulator_.assign(2 * frames, 0);
  for (int i = 0; i < kSlotCount; ++i) {
    Slot& s = slots_[i];
    if (!s.playing) continue;
    size_t from = std::min(s.renderFrom, frames);
    s.renderFrom = 0;
    MixSlot(i, from, frames - from);
  }
  for (size_t i = 0; i < 2 * frames; ++i) {
    // Loud slots can sum past 16 bits: 30000 + 10000 is held at 32767 instead of wrapping to a
    // negative sample.
    out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], -32768, 32767));
  }
}

}  // namespace qandor
