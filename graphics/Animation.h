#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;

// Advances animated cells (sprites, cursors) whose time has come; run by
// every wait loop.
void AnimationTick(Interpreter& in);
// The earliest moment at which AnimationTick would change a picture, or
// `limit` when that is earlier (or nothing animates).
uint32_t NextAnimationDue(Interpreter& in, uint32_t now, uint32_t limit);

// The animation of a timed wait that ends at `deadline`: AnimationTick runs
// only when a picture can change (its next cell is due, or a message other
// than a timer tick was handled), and WakeUp() says until when the wait may
// sleep without missing a cell.
class WaitAnimations {
 public:
  WaitAnimations(Interpreter& in, uint32_t deadline);
  uint32_t WakeUp() const { return due_; }
  // After each look at the queue.
  void Tick(bool messageHandled);

 private:
  Interpreter& in_;
  uint32_t deadline_;
  uint32_t due_;
};

}  // namespace qandor
