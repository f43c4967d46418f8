/*
 * Keeps waiting messages in one deque, oldest at the front, and searches it from there, so
 * messages of one id leave in posting order. Timer ticks share the deque with input and are told
 * apart by WM_TIMER plus the timer id in wParam.
 */
#include "platform/MessageQueue.h"

#include <algorithm>

namespace qandor {

bool MessageQueue::Peek(Message& out, bool remove, uint32_t id) {
  for (auto it = messages_.begin(); it != messages_.end(); ++it) {
    if (id != 0 && it->id != id) continue;
    out = *it;
    if (remove) messages_.erase(it);
    return true;
  }
  return false;
}

void MessageQueue::RemoveAll(uint32_t id) {
  std::erase_if(messages_, [id](const Message& m) { return m.id == id; });
}

bool MessageQueue::Contains(uint32_t id, uint32_t wParam) const {
  return std::any_of(messages_.begin(), messages_.end(),
                     [&](const Message& m) { return m.id == id && m.wParam == wParam; });
}

bool MessageQueue::OnlyTimerTicks() const {
  return std::all_of(messages_.begin(), messages_.end(), [](const Message& m) { return m.id == WM_TIMER; });
}

void MessageQueue::PostTimerTick(uint32_t timerId) {
  // With ticks of timers 1 and 2 waiting, another for 1 adds nothing, while one for 3 goes to the
  // back.
  if (!Contains(WM_TIMER, timerId)) messages_.push_back({WM_TIMER, timerId, 0});
}

void MessageQueue::RemoveTimerTicks(uint32_t timerId) {
  std::erase_if(messages_, [timerId](const Message& m) { return m.id == WM_TIMER && m.wParam == timerId; });
}

}  // namespace qandor
