/*
 * Works out when timers tick and moves each due time on once its tick is posted.
 */
#include "platform/TimerTable.h"

#include <algorithm>

namespace qandor {

void TimerTable::Set(uint32_t id, uint32_t periodMs, uint64_t now) {
  const uint32_t period = std::max(periodMs, minimumPeriod_);
  timers_[id] = Timer{period, now + period};
}

std::optional<uint64_t> TimerTable::LastTickBefore(uint64_t stop) const {
  std::optional<uint64_t> last;
  for (const auto& [id, timer] : timers_) {
    if (timer.due >= stop) continue;
    // With due 100, period 50 and stop 200 this gives 100 + 99 / 50 * 50 = 150, strictly before
    // stop.
    const uint64_t tick = timer.due + (stop - 1 - timer.due) / timer.period * timer.period;
    if (!last || tick > *last) last = tick;
  }
  return last;
}

void TimerTable::PostDueKeepingPhase(uint64_t now, MessageQueue& queue) {
  for (auto& [id, timer] : timers_) {
    if (timer.due > now) continue;
    queue.PostTimerTick(id);
    // With due 100, period 50 and now 200 the next tick is at 250, past now.
    timer.due += ((now - timer.due) / timer.period + 1) * timer.period;
  }
}

}  // namespace qandor
