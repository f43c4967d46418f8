// The window timers of a backend: each ticks every `period` ms of the
// backend's clock, and a tick is a WM_TIMER message posted into its queue
// (at most one of each timer waits there, as MessageQueue keeps it). Times
// are 64-bit milliseconds of the backend's run time, so they never wrap.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/MessageQueue.h"

namespace qandor {

class TimerTable {
 public:
  // Periods below `minimumPeriod` ms are raised to it.
  explicit TimerTable(uint32_t minimumPeriod) : minimumPeriod_(minimumPeriod) {}

  // Starts (or restarts) timer `id`: its first tick is one period after `now`.
  void Set(uint32_t id, uint32_t periodMs, uint64_t now);
  void Kill(uint32_t id) { timers_.erase(id); }
  bool Empty() const { return timers_.empty(); }

  // The time of the earliest tick to come; nothing without timers.
  std::optional<uint64_t> NextDue() const;
  // The time of the last tick of any timer before `stop`; nothing when no
  // tick falls due before it.
  std::optional<uint64_t> LastTickBefore(uint64_t stop) const;

  // Posts one tick of each timer due at `now`, in the order of their ids. A
  // timer late by a period or more starts again from `now`: a clock that
  // jumped does not bring a burst of catch-up ticks.
  void PostDue(uint64_t now, MessageQueue& queue);
  // The same, but each timer's next tick stays on its own period grid (the
  // first after `now`), as when a wait skips over ticks that merged into one.
  void PostDueKeepingPhase(uint64_t now, MessageQueue& queue);

 private:
  struct Timer {
    uint32_t period = 100;
    uint64_t due = 0;
  };

  uint32_t minimumPeriod_;
  std::map<uint32_t, Timer> timers_;
};

// The two calls of every sleep step are inline: a headless run makes them
// for each millisecond it passes.
inline std::optional<uint64_t> TimerTable::NextDue() const {
  std::optional<uint64_t> next;
  for (const auto& [id, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

inline void TimerTable::PostDue(uint64_t now, MessageQueue& queue) {
  for (auto& [id, timer] : timers_) {
    if (timer.due > now) continue;
    queue.PostTimerTick(id);
    timer.due += timer.period;
    if (timer.due <= now) timer.due = now + timer.period;
  }
}

}  // namespace qandor
