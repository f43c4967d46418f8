// The window message queue both backends keep: messages in posting order, a
// look with or without removal (optionally for one message id), and the
// WM_TIMER rule of the desktop, where at most one tick of a timer waits.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/Platform.h"

namespace qandor {

class MessageQueue {
 public:
  void Post(const Message& message) { messages_.push_back(message); }
  // The oldest message (of `id` when it is not 0); removed when `remove`.
  bool Peek(Message& out, bool remove, uint32_t id = 0);
  // Drops every message of `id`.
  void RemoveAll(uint32_t id);
  bool Contains(uint32_t id, uint32_t wParam) const;
  // Posts a tick of timer `timerId` unless one is already waiting: ticks that
  // fall due during a long step merge into one, not a burst.
  void PostTimerTick(uint32_t timerId);
  void RemoveTimerTicks(uint32_t timerId);

  bool Empty() const { return messages_.empty(); }
  // True when nothing but timer ticks waits (an empty queue too).
  bool OnlyTimerTicks() const;
  Message& Back() { return messages_.back(); }

 private:
  std::deque<Message> messages_;
};

}  // namespace qandor
