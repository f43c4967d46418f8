// Replay files: recorded player input for a run without a player. One event
// a line, `T EVENT ARGS`, T in milliseconds since the start of the run; `#`
// starts a comment. The parser and the player are shared by every backend:
// the headless backend drives them by its virtual clock, a windowed backend
// by the real one.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

enum class ReplayKind {
  Move,
  Click,
  RightClick,
  Wheel,
  Key,
  Char,
  Menu,
  Close,
  Answer,
  Type,
  Shot,
  WindowShot,
  Dump,
  Slider,
  Folder,
  DialogOk,
  DialogCancel,
  Button,
  MenuClick,
  DebugClose,
  DebugStep
};

struct ReplayEvent {
  uint32_t time = 0;
  ReplayKind kind = ReplayKind::Move;
  int x = 0, y = 0;                                // move, click, rclick; slider: its index
  int value = 0;                                   // wheel delta, virtual-key code, character code, menu id,
                                                   // slider value, controller button
  bool down = false;                               // key
  MessageBoxAnswer answer = MessageBoxAnswer::Ok;  // answer
  std::string text;  // type, folder and menuclick (UTF-8), shot and dump (file name)
  int line = 0;      // line in the replay file
};

// Parses a whole replay file. On a malformed line returns false and sets
// `error` to "line N: what is wrong".
bool ParseReplay(std::string_view text, std::vector<ReplayEvent>& events, std::string& error);
// Reads and parses a file; `error` names the file and line. Only a regular
// file of at most kMaxReplayFileBytes is read, so a device or an endless
// pipe given by mistake is refused at once instead of filling memory.
inline constexpr size_t kMaxReplayFileBytes = 64u << 20;
bool LoadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string& error);

// What the player acts on: the backend's queue, key state and pointer, and
// the program's hooks for `shot` and `dump`.
class ReplayTarget {
 public:
  virtual ~ReplayTarget() = default;
  virtual void PostReplayMessage(const Message& message) = 0;
  virtual void SetReplayKey(int virtualKey, bool down) = 0;
  virtual bool ReplayKeyDown(int virtualKey) = 0;
  virtual void SetReplayPointer(int x, int y) = 0;
  virtual Point ReplayPointer() = 0;
  virtual void ReplayShot(const std::string& file) = 0;
  // `wshot`: the picture the window shows, which may differ from the display
  // surface during an effect or after `blt`.
  virtual void ReplayWindowShot(const std::string& file) { (void)file; }
  virtual void ReplayDump(const std::string& file) = 0;
  // Chooses the menu item at the path of menu texts ("画面/フルスクリーン"),
  // as the player does with the pointer.
  virtual void ReplayMenuClick(const std::string& pathUtf8) = 0;
};

// Delivers the events of a replay in time order (equal times keep file
// order) and holds the queued message-box answers and dialog texts.
class ReplayPlayer {
 public:
  ReplayPlayer() = default;
  explicit ReplayPlayer(std::vector<ReplayEvent> events);

  // Delivers every event whose time is at most `now`.
  void DeliverDue(uint32_t now, ReplayTarget& target);
  bool HasPending() const { return next_ < events_.size(); }
  // Whether an event falls due at `now` (DeliverDue would deliver one).
  bool HasDue(uint32_t now) const { return next_ < events_.size() && events_[next_].time <= now; }
  // Time of the next undelivered event (only when HasPending()).
  uint32_t NextTime() const { return events_[next_].time; }

  std::optional<MessageBoxAnswer> TakeAnswer();
  // The replay's answer to an open dialog: the oldest queued dialog input
  // applied to `dialog` (inputs that do not fit it are dropped). With none
  // queued: an input dialog is unanswered at once; a settings dialog waits
  // (None) while the replay has events to come, then is unanswered.
  DialogAction AnswerDialog(DialogState& dialog);
  // Whether a dialog input is queued.
  bool HasDialogInput() const { return !dialogInputs_.empty(); }

 private:
  void Deliver(const ReplayEvent& event, ReplayTarget& target);

  std::vector<ReplayEvent> events_;
  size_t next_ = 0;
  std::deque<MessageBoxAnswer> answers_;
  std::deque<ReplayEvent> dialogInputs_;  // type, slider, folder, ok, cancel
};

// The lower-case word of an answer, as written in replay files.
const char* AnswerWord(MessageBoxAnswer answer);

}  // namespace qandor
