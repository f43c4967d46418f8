// SdlPlatform's clock: the run time the engine counts by, its sleeps and
// waits, the statement slice, the time limit and the window timers.
#include <SDL.h>
#include <sched.h>
#include <time.h>

#include <algorithm>

#include "platform/sdl/SdlPlatform.h"

namespace qandor {

namespace {

// The longest sleep of a wait with nothing due (timers are at most this
// far apart in practice).
constexpr int32_t kMaxIdleSleepMs = 100;

}  // namespace

// The clock the engine, the replay and the time limit count by. Until the
// window is shown it advances only by the engine's own sleeps, as the headless
// clock does; from then on it follows the real clock. So the time the program
// spends starting up (SDL, the X server, reading the script and the archives)
// is never seen by the game: on a slow or loaded machine a replay still meets
// the same waits as in a headless run.
uint32_t SdlPlatform::Now() { return static_cast<uint32_t>(Clock()); }

uint64_t SdlPlatform::Clock() {
  const uint64_t now = RunTime64();
  // A long computation after a picture change still shows it soon.
  if (redrawPending_ && static_cast<uint32_t>(now) - pendingSince_ >= kMaxRedrawDelayMs) FlushRedraw();
  return now;
}

uint32_t SdlPlatform::TickCount() {
  if (replaying_) return Now();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

void SdlPlatform::Sleep(uint32_t ms) {
  FlushRedraw();
  SDL_Delay(ms);
  if (!shown_) hiddenTime_ += ms;
  CheckTimeLimit();
}

// A wait sleeps in SDL_WaitEventTimeout, which blocks on the display
// server's connection: an idle wait wakes for its timer ticks and animation
// cells, not every millisecond, and input still arrives at once.
void SdlPlatform::SleepUntil(uint32_t deadline) {
  FlushRedraw();
  if (!shown_) {
    Sleep(1);
    return;
  }
  if (!queue_.Empty()) return;
  uint32_t wake = deadline;
  auto earlier = [&wake](uint32_t t) {
    if (static_cast<int32_t>(t - wake) < 0) wake = t;
  };
  if (const std::optional<uint64_t> due = timers_.NextDue()) earlier(static_cast<uint32_t>(*due));
  if (replaying_ && player_.HasPending()) earlier(player_.NextTime());
  if (limitSet_ && !limitReached_) earlier(limit_);
  int32_t ms = static_cast<int32_t>(wake - RunTime());
  if (uiFramesDue_ > 0) ms = std::min<int32_t>(ms, static_cast<int32_t>(kUiFrameIntervalMs));
  ms = std::clamp<int32_t>(ms, 1, kMaxIdleSleepMs);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, ms)) HandleEvent(event);
  CheckTimeLimit();
}

void SdlPlatform::StatementSlice() {
  if (++sliceStatements_ < kStatementsPerClockLook) return;
  sliceStatements_ = 0;
  const uint32_t now = SDL_GetTicks();
  if (now - sliceStart_ < kSliceMs) return;
  PumpEvents();
  sched_yield();
  sliceStart_ = SDL_GetTicks();
}

uint64_t SdlPlatform::RunTime64() {
  return shown_ ? static_cast<uint64_t>(static_cast<int64_t>(SDL_GetTicks64()) - startTicks_) : hiddenTime_;
}

void SdlPlatform::SetTimeLimit(uint32_t ms, std::function<void()> hook) {
  limitSet_ = true;
  limitReached_ = false;
  limit_ = ms;
  limitHook_ = std::move(hook);
}

void SdlPlatform::CheckTimeLimit() {
  if (!limitSet_ || limitReached_ || RunTime() < limit_) return;
  limitReached_ = true;
  if (limitHook_) limitHook_();
}

void SdlPlatform::SetTimer(uint32_t id, uint32_t periodMs) { timers_.Set(id, periodMs, Clock()); }

void SdlPlatform::KillTimer(uint32_t id) {
  timers_.Kill(id);
  queue_.RemoveTimerTicks(id);
}

void SdlPlatform::GenerateTimerMessages() { timers_.PostDue(Clock(), queue_); }

}  // namespace qandor
