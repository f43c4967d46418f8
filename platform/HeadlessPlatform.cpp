#include "platform/HeadlessPlatform.h"

#include <sched.h>

#include <algorithm>

#include "platform/ShutdownSignals.h"

namespace qandor {
namespace {

// Windows raises shorter timer periods to this minimum.
constexpr uint32_t kMinimumTimerPeriod = 10;

MessageBoxAnswer FitAnswer(MessageBoxAnswer answer, MessageBoxKind kind) {
  if (kind == MessageBoxKind::Ok) return MessageBoxAnswer::Ok;
  return (answer == MessageBoxAnswer::Yes || answer == MessageBoxAnswer::Ok) ? MessageBoxAnswer::Yes
                                                                             : MessageBoxAnswer::No;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform() : timers_(kMinimumTimerPeriod) {}

void HeadlessPlatform::SetTimeLimit(uint32_t ms, std::function<void()> hook) {
  limitSet_ = true;
  limitReached_ = false;
  limit_ = ms;
  limitHook_ = std::move(hook);
}

void HeadlessPlatform::Sleep(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    DeliverDue();
    return;
  }
  AdvanceTo(now_ + ms);
}

void HeadlessPlatform::StatementSlice() {
  if (++statementsThisMs_ < kStatementsPerMs) {
    if (player_.HasDue(static_cast<uint32_t>(now_))) DeliverDue();
    return;
  }
  statementsThisMs_ = 0;
  AdvanceTo(now_ + 1);
}

// The first millisecond is Sleep(1). Then, while nothing has arrived, the
// clock goes straight to the next stop: the deadline, a replay event or the
// time limit. Window-timer ticks on the way merge into one, which falls due
// at the last tick before that stop (the queue's rule: at most one tick of a
// timer waits), so the wait still handles the timer's work before it ends.
void HeadlessPlatform::SleepUntil(uint32_t deadline) {
  const int32_t ahead = static_cast<int32_t>(deadline - static_cast<uint32_t>(now_));
  const uint64_t target = now_ + static_cast<uint64_t>(std::max(ahead, 1));
  AdvanceTo(now_ + 1);
  if (now_ >= target || !queue_.Empty()) return;
  uint64_t stop = target;
  if (player_.HasPending()) stop = std::min<uint64_t>(stop, std::max<uint64_t>(player_.NextTime(), now_));
  if (limitSet_ && !limitReached_) stop = std::min<uint64_t>(stop, limit_);
  if (!MergeTicksBefore(stop)) AdvanceToNextStop(stop);
}

bool HeadlessPlatform::MergeTicksBefore(uint64_t stop) {
  const std::optional<uint64_t> lastTick = timers_.LastTickBefore(stop);
  if (!lastTick) return false;
  now_ = *lastTick;
  PullAudio();
  timers_.PostDueKeepingPhase(now_, queue_);
  DeliverDue();
  return true;
}

bool HeadlessPlatform::InputExhausted() {
  DeliverDue();
  return !player_.HasPending() && !limitSet_ && queue_.OnlyTimerTicks();
}

void HeadlessPlatform::AdvanceTo(uint64_t target) {
  do {
    AdvanceToNextStop(target);
  } while (now_ < target);
}

void HeadlessPlatform::AdvanceToNextStop(uint64_t target) {
  uint64_t next = target;
  if (player_.HasPending()) next = std::min<uint64_t>(next, std::max<uint64_t>(player_.NextTime(), now_));
  if (const std::optional<uint64_t> due = timers_.NextDue()) next = std::min(next, *due);
  if (limitSet_ && !limitReached_) next = std::min<uint64_t>(next, limit_);
  now_ = std::max(now_, next);
  PullAudio();

  timers_.PostDue(now_, queue_);
  DeliverDue();
  if (limitSet_ && !limitReached_ && now_ >= limit_) {
    limitReached_ = true;
    if (limitHook_) limitHook_();
  }
}

bool HeadlessPlatform::StartAudio(AudioSource& source) {
  PullAudio();
  audioSource_ = &source;
  return true;
}

void HeadlessPlatform::StopAudio() {
  PullAudio();
  audioSource_ = nullptr;
}

void HeadlessPlatform::PullAudio() {
  uint64_t target = now_ * kAudioRate / 1000;
  int16_t block[2 * 1024];
  while (renderedFrames_ < target) {
    // A shutdown signal ends the run: the rest of the clock's jump, and all
    // sound after it, is not rendered. A long wait with music playing
    // would otherwise hold up the shutdown for as long as rendering it
    // takes (minutes of synthesis for an hour's wait).
    if (ShutdownSignalWaiting()) audioCut_ = true;
    if (audioCut_ || (!audioSource_ && !audioOut_.IsOpen())) {
      renderedFrames_ = target;
      return;
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(target - renderedFrames_, 1024));
    if (audioSource_) audioSource_->Render(block, n);
    else std::fill(block, block + 2 * n, int16_t{0});
    audioOut_.Append(block, n);
    renderedFrames_ += n;
  }
}

void HeadlessPlatform::DeliverDue() { player_.DeliverDue(static_cast<uint32_t>(now_), *this); }

bool HeadlessPlatform::PeekMessage(Message& out, bool remove, uint32_t id) {
  DeliverDue();
  return queue_.Peek(out, remove, id);
}

void HeadlessPlatform::SetReplayKey(int virtualKey, bool down) {
  if (down) keysDown_.insert(virtualKey);
  else keysDown_.erase(virtualKey);
}

void HeadlessPlatform::ReplayShot(const std::string& file) {
  if (shotHook_) shotHook_(file);
}

void HeadlessPlatform::ReplayDump(const std::string& file) {
  if (dumpHook_) dumpHook_(file);
}

void HeadlessPlatform::SetPointer(int x, int y) {
  if (pointer_.x == x && pointer_.y == y) return;
  pointer_ = {x, y};
  queue_.Post({WM_MOUSEMOVE, 0, MakeLParam(x, y)});
}

void HeadlessPlatform::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void HeadlessPlatform::Present(const PixelView& picture, const Rect& dirty) {
  ++presentCount_;
  if (picture.width > 0 && picture.height > 0) window_.Resize(picture.width, picture.height);
  window_.Take(picture, dirty);
}

bool HeadlessPlatform::SetFullScreen(bool fullScreen) {
  fullScreen_ = fullScreen;
  return true;
}

void HeadlessPlatform::NotifyPlayer(const std::string& textUtf8, const std::string& captionUtf8) {
  std::fprintf(stderr, "qandor: %s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
}

MessageBoxAnswer HeadlessPlatform::ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                                                  MessageBoxKind kind, MessageBoxIcon icon) {
  (void)icon;
  DeliverDue();
  std::optional<MessageBoxAnswer> given = player_.TakeAnswer();
  MessageBoxAnswer answer = FitAnswer(given.value_or(MessageBoxAnswer::Yes), kind);
  if (!given && report_)
    std::fprintf(report_, "qandor: message box \"%s\": %s -> %s (no answer in the replay)\n",
                 captionUtf8.c_str(), textUtf8.c_str(), AnswerWord(answer));
  boxes_.push_back({textUtf8, captionUtf8, kind, answer});
  return answer;
}

// Without drawing, choosing an item is posting its command.
void HeadlessPlatform::ReplayMenuClick(const std::string& pathUtf8) {
  int id = MenuIdAtPath(menuBar_, pathUtf8);
  if (id == 0) {
    if (report_)
      std::fprintf(report_, "qandor: menu \"%s\": no such item in the menu bar\n", pathUtf8.c_str());
    return;
  }
  queue_.Post({WM_COMMAND, static_cast<uint32_t>(id), 0});
}

void HeadlessPlatform::OpenDialog(const DialogState& dialog) {
  dialogs_.push_back(dialog.titleUtf8);
  dialogOpen_ = true;
}

DialogAction HeadlessPlatform::PollDialog(DialogState& dialog) {
  DeliverDue();
  DialogAction action = player_.AnswerDialog(dialog);
  if (action != DialogAction::Unanswered || !report_) return action;
  if (dialog.kind == DialogKind::Input) {
    std::fprintf(report_, "qandor: input dialog \"%s\": %s -> \"%s\" (no text in the replay)\n",
                 dialog.titleUtf8.c_str(), dialog.promptUtf8.c_str(), dialog.textUtf8.c_str());
  } else {
    std::fprintf(report_, "qandor: dialog \"%s\" closed (no answer in the replay)\n",
                 dialog.titleUtf8.c_str());
  }
  return action;
}

}  // namespace qandor
