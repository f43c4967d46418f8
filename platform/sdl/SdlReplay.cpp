// SdlPlatform as a replay's target: recorded input delivered by the run's
// clock on top of the player's own, and the replay's shots and dumps.
#include "platform/sdl/SdlDebugWindow.h"
#include "platform/sdl/SdlPlatform.h"

namespace qandor {

void SdlPlatform::SetReplay(std::vector<ReplayEvent> events) {
  replaying_ = !events.empty();
  player_ = ReplayPlayer(std::move(events));
}

void SdlPlatform::DeliverReplay() {
  if (replaying_) player_.DeliverDue(RunTime(), *this);
}

void SdlPlatform::PostReplayMessage(const Message& message) {
  // The replay ticks the debug window's box as the player would.
  if (message.id == kDebugStepChecked && debugWindow_) debugWindow_->SetStepChecked(message.wParam != 0);
  queue_.Post(message);
}

void SdlPlatform::SetReplayKey(int virtualKey, bool down) {
  if (down) replayKeys_.insert(virtualKey);
  else replayKeys_.erase(virtualKey);
}

void SdlPlatform::ReplayShot(const std::string& file) {
  if (shotHook_) shotHook_(file);
}

void SdlPlatform::ReplayWindowShot(const std::string& file) {
  if (windowShotHook_) windowShotHook_(file);
}

void SdlPlatform::ReplayDump(const std::string& file) {
  if (dumpHook_) dumpHook_(file);
}

}  // namespace qandor
