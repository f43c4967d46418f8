/*
 * Turns the text of a replay into events and feeds them to a running program as if a player were
 * at the controls. ParseReplay checks each line and stops at the first bad one; ReplayPlayer then
 * sorts the events by time, and DeliverDue hands over those that have fallen due. Most events
 * become window messages, key state or pointer changes on the ReplayTarget at once. Message-box
 * answers and dialog inputs are queued instead, and wait until TakeAnswer or AnswerDialog asks for
 * them, so they must fall due before the box or dialog can use them.
 */
#include "platform/Replay.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "platform/ControllerMapping.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

// Counting '\r' as a blank lets files with CRLF line ends parse like those with LF, because lines
// are split at '\n' only.
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  rest = TrimBlanks(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlankChar(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Cuts a comment: '#' at the start or after a blank.
std::string_view CutComment(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || IsBlankChar(s[i - 1]))) return s.substr(0, i);
  return s;
}

// Accepts a decimal number that fills the whole word and lies within lowest..highest, both
// included. `out` is written only on success.
template <typename T>
bool ParseInteger(std::string_view word, T& out, T lowest, T highest) {
  if (word.empty()) return false;
  // std::from_chars takes a minus sign but no plus sign, so a leading '+' is dropped here.
  if (word.front() == '+') word.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The end check rejects trailing characters: "12x" parses as 12 but stops before the 'x'. An
  // overflowing number is reported through `ec`.
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  // The comparison is done in long long, before narrowing, so "-1" for an unsigned time is refused
  // rather than wrapping to a huge value.
  if (value < static_cast<long long>(lowest) || value > static_cast<long long>(highest)) return false;
  out = static_cast<T>(value);
  return true;
}

// Names must match exactly, in lower case. `vk` is left alone when the name is unknown.
bool KeyByName(std::string_view name, int& vk) {
  static const std::pair<std::string_view, int> kKeys[] = {
      {"ctrl", VK_CONTROL}, {"alt", VK_MENU},        {"shift", VK_SHIFT},  {"esc", VK_ESCAPE},
      {"space", VK_SPACE},  {"enter", VK_RETURN},    {"up", VK_UP},        {"down", VK_DOWN},
      {"left", VK_LEFT},    {"right", VK_RIGHT},     {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT},
      {"tab", VK_TAB},      {"lbutton", VK_LBUTTON}, {"f1", VK_F1},        {"f2", VK_F1 + 1},
      {"f3", VK_F1 + 2},    {"f4", VK_F1 + 3},       {"f5", VK_F1 + 4},    {"f6", VK_F1 + 5},
      {"f7", VK_F1 + 6},    {"f8", VK_F1 + 7},       {"f9", VK_F1 + 8},    {"f10", VK_F1 + 9},
      {"f11", VK_F1 + 10},  {"f12", VK_F1 + 11}};
  for (const auto& [keyName, code] : kKeys)
    if (keyName == name) {
      vk = code;
      return true;
    }
  return false;
}

bool AnswerByWord(std::string_view word, MessageBoxAnswer& answer) {
  if (word == "yes") answer = MessageBoxAnswer::Yes;
  else if (word == "no") answer = MessageBoxAnswer::No;
  else if (word == "ok") answer = MessageBoxAnswer::Ok;
  else if (word == "cancel") answer = MessageBoxAnswer::Cancel;
  else return false;
  return true;
}

// Takes two words in order, X then Y; && guarantees that order. The limits are those of a signed
// 16-bit number, the size of each coordinate in a mouse message's lParam.
bool ParsePosition(std::string_view& rest, ReplayEvent& event) {
  return ParseInteger<int>(NextWord(rest), event.x, -32768, 32767) &&
         ParseInteger<int>(NextWord(rest), event.y, -32768, 32767);
}

// Parses the arguments of one event; returns an error text or "".
std::string ParseArguments(std::string_view name, std::string_view rest, ReplayEvent& event) {
  // These three take the rest of the line as free text, so they return before any comment is cut
  // and a '#' belongs to the text. An empty text is allowed for `type` only.
  if (name == "type" || name == "folder" || name == "menuclick") {
    event.kind = name == "type"     ? ReplayKind::Type
                 : name == "folder" ? ReplayKind::Folder
                                    : ReplayKind::MenuClick;
    event.text = std::string(TrimBlanks(rest));
    if (name == "folder" && event.text.empty()) return "folder needs a folder name or default";
    if (name == "menuclick" && event.text.empty()) return "menuclick needs a menu path";
    return "";
  }
  if (name == "char") {
    event.kind = ReplayKind::Char;
    // The character is taken before the comment is cut, so "char #" means the character '#'.
    // Blanks separate words and cannot be written as themselves, hence the words space and enter.
    std::string_view word = NextWord(rest);
    if (word == "space") event.value = ' ';
    else if (word == "enter") event.value = '\r';
    else if (word.size() == 1 && word[0] > ' ' && word[0] < 0x7F) event.value = word[0];
    else return "char needs one ASCII character, space or enter";
    rest = CutComment(rest);
  } else {
    rest = CutComment(rest);
    if (name == "move" || name == "click" || name == "rclick") {
      event.kind = name == "move"    ? ReplayKind::Move
                   : name == "click" ? ReplayKind::Click
                                     : ReplayKind::RightClick;
      if (!ParsePosition(rest, event)) return std::string(name) + " needs X Y";
    } else if (name == "wheel") {
      event.kind = ReplayKind::Wheel;
      if (!ParseInteger<int>(NextWord(rest), event.value, -32768, 32767)) return "wheel needs a delta N";
    } else if (name == "key") {
      event.kind = ReplayKind::Key;
      if (!KeyByName(NextWord(rest), event.value)) return "unknown key name";
      std::string_view state = NextWord(rest);
      if (state != "down" && state != "up") return "key needs down or up";
      event.down = state == "down";
    } else if (name == "menu") {
      event.kind = ReplayKind::Menu;
      if (!ParseInteger<int>(NextWord(rest), event.value, 0, 65535)) return "menu needs an id";
    } else if (name == "close") {
      event.kind = ReplayKind::Close;
    } else if (name == "ok" || name == "cancel") {
      event.kind = name == "ok" ? ReplayKind::DialogOk : ReplayKind::DialogCancel;
    } else if (name == "slider") {
      event.kind = ReplayKind::Slider;
      // This only bounds the index by a fixed range; whether the open dialog has such a slider is
      // checked when the input is applied.
      if (!ParseInteger<int>(NextWord(rest), event.x, 0, 15) ||
          !ParseInteger<int>(NextWord(rest), event.value, -1000000, 1000000))
        return "slider needs an index N and a value";
    } else if (name == "button") {
      event.kind = ReplayKind::Button;
      if (!ControllerButtonByName(NextWord(rest), event.value)) return "unknown controller button";
      std::string_view state = NextWord(rest);
      if (state != "down" && state != "up") return "button needs down or up";
      event.down = state == "down";
    } else if (name == "debugclose") {
      event.kind = ReplayKind::DebugClose;
    } else if (name == "debugstep") {
      event.kind = ReplayKind::DebugStep;
      std::string_view state = NextWord(rest);
      if (state != "on" && state != "off") return "debugstep needs on or off";
      event.down = state == "on";
    } else if (name == "answer") {
      event.kind = ReplayKind::Answer;
      if (!AnswerByWord(NextWord(rest), event.answer)) return "answer needs yes, no, ok or cancel";
    } else if (name == "shot" || name == "wshot" || name == "dump") {
      event.kind = name == "shot"    ? ReplayKind::Shot
                   : name == "wshot" ? ReplayKind::WindowShot
                                     : ReplayKind::Dump;
      // The file name is all that is left once the comment is cut, so it may contain blanks. The
      // copy lets the event outlive the parsed text.
      event.text = std::string(TrimBlanks(rest));
      if (event.text.empty()) return std::string(name) + " needs a file name";
      return "";
    } else {
      return "unknown event '" + std::string(name) + "'";
    }
  }
  // Events with a fixed number of arguments end here, so "close now" is an error instead of having
  // its extra word ignored.
  if (!TrimBlanks(rest).empty()) return "unexpected text after the event";
  return "";
}

}  // namespace

// On failure `events` still holds the events from the lines before the bad one, so callers must go
// by the result.
bool ParseReplay(std::string_view text, std::vector<ReplayEvent>& events, std::string& error) {
  events.clear();
  int lineNumber = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // A last line without '\n' gives npos; the whole remainder is then consumed, which ends the
    // loop.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    // Blank and comment lines are counted too, so the number in an error matches what an editor
    // shows.
    ++lineNumber;
    std::string_view rest = line;
    std::string_view timeWord = NextWord(rest);
    if (timeWord.empty() || timeWord.front() == '#') continue;
    ReplayEvent event;
    event.line = lineNumber;
    std::string problem;
    if (!ParseInteger<uint32_t>(timeWord, event.time, 0, UINT32_MAX)) {
      problem = "the time must be a number of milliseconds";
    } else {
      std::string_view name = NextWord(rest);
      problem = name.empty() ? "missing event" : ParseArguments(name, rest, event);
    }
    if (!problem.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
    events.push_back(std::move(event));
  }
  return true;
}

bool LoadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string& error) {
  std::string text;
  int why = 0;
  switch (ReadRegularFile(path, text, kMaxReplayFileBytes, &why)) {
    case ReadResult::Read: break;
    case ReadResult::NotRegular:
      error = path + ": not a regular file (a replay file must be an ordinary file)";
      return false;
    case ReadResult::TooLarge:
      error = path + ": larger than " + std::to_string(kMaxReplayFileBytes >> 20) +
              " MiB, too large for a replay file";
      return false;
    case ReadResult::Missing:
    case ReadResult::Failed:
      error = path + ": cannot read the replay file: " + std::strerror(why);
      return false;
  }
  if (!ParseReplay(text, events, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

const char* AnswerWord(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::Yes: return "yes";
    case MessageBoxAnswer::No: return "no";
    case MessageBoxAnswer::Ok: return "ok";
    case MessageBoxAnswer::Cancel: return "cancel";
  }
  return "ok";
}

ReplayPlayer::ReplayPlayer(std::vector<ReplayEvent> events) : events_(std::move(events)) {
  // The sort must be stable: a `key` down and up written with the same time would otherwise be
  // free to swap. DeliverDue also relies on this order, as it stops at the first event that is not
  // yet due.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.time < b.time; });
}

void ReplayPlayer::DeliverDue(uint32_t now, ReplayTarget& target) {
  // Hooks may run the engine's code; take the index first so that a nested
  // call never delivers the same event twice.
  while (next_ < events_.size() && events_[next_].time <= now) Deliver(events_[next_++], target);
}

// Answers are handed out in the order they were delivered, one per call; an empty result means
// none is queued.
std::optional<MessageBoxAnswer> ReplayPlayer::TakeAnswer() {
  if (answers_.empty()) return std::nullopt;
  MessageBoxAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

namespace {

// Applies one queued input to the dialog; nothing when it does not fit.
std::optional<DialogAction> ApplyDialogInput(const ReplayEvent& input, DialogState& dialog) {
  switch (input.kind) {
    case ReplayKind::Type:
      // Text fits only an input dialog, where it replaces the current text and confirms the dialog
      // in one step.
      if (dialog.kind != DialogKind::Input) return std::nullopt;
      dialog.textUtf8 = input.text;
      return DialogAction::Ok;
    case ReplayKind::Slider: {
      if (input.x >= static_cast<int>(dialog.sliders.size())) return std::nullopt;
      DialogSlider& slider = dialog.sliders[static_cast<size_t>(input.x)];
      if (!slider.enabled) return std::nullopt;
      // An out-of-range value is pulled to the nearest limit: with limits 0 and 100, a replay
      // value of 250 sets 100.
      slider.value = std::clamp(input.value, slider.low, slider.high);
      return DialogAction::Changed;
    }
    case ReplayKind::Folder: {
      if (dialog.kind != DialogKind::CdFolder) return std::nullopt;
      // "default" stands for entry 0 of the choices.
      if (input.text == "default") {
        dialog.selected = 0;
        return DialogAction::Changed;
      }
      auto& choices = dialog.choicesUtf8;
      auto found = std::find(choices.begin(), choices.end(), input.text);
      // An unlisted folder is appended and then selected: with three choices present it becomes
      // index 3. The iterator is taken from insert because growing the container may invalidate
      // the old one.
      if (found == choices.end()) found = choices.insert(choices.end(), input.text);
      dialog.selected = static_cast<int>(found - choices.begin());
      return DialogAction::Changed;
    }
    case ReplayKind::DialogOk: return DialogAction::Ok;
    case ReplayKind::DialogCancel: return DialogAction::Cancel;
    default: return std::nullopt;
  }
}

}  // namespace

// Each call returns after the first input that fits, leaving later ones queued, so a slider change
// followed by `ok` takes two calls.
DialogAction ReplayPlayer::AnswerDialog(DialogState& dialog) {
  while (!dialogInputs_.empty()) {
    ReplayEvent input = std::move(dialogInputs_.front());
    dialogInputs_.pop_front();
    if (std::optional<DialogAction> action = ApplyDialogInput(input, dialog)) return *action;
  }
  if (dialog.kind != DialogKind::Input && HasPending()) return DialogAction::None;
  return DialogAction::Unanswered;
}

void ReplayPlayer::Deliver(const ReplayEvent& event, ReplayTarget& target) {
  // Clicks move the pointer first, as a real mouse would, but post no move message when it is
  // already there. A `move` event posts one regardless.
  auto moveTo = [&](int x, int y) {
    Point p = target.ReplayPointer();
    if (p.x == x && p.y == y) return;
    target.SetReplayPointer(x, y);
    target.PostReplayMessage({WM_MOUSEMOVE, 0, MakeLParam(x, y)});
  };
  switch (event.kind) {
    case ReplayKind::Move:
      target.SetReplayPointer(event.x, event.y);
      target.PostReplayMessage({WM_MOUSEMOVE, 0, MakeLParam(event.x, event.y)});
      break;
    case ReplayKind::Click:
      moveTo(event.x, event.y);
      // The second field is the message's wParam, which carries the mouse buttons held: 1 for
      // left, 2 for right, and 0 once the button is up.
      target.PostReplayMessage({WM_LBUTTONDOWN, 1, MakeLParam(event.x, event.y)});
      target.PostReplayMessage({WM_LBUTTONUP, 0, MakeLParam(event.x, event.y)});
      break;
    case ReplayKind::RightClick:
      moveTo(event.x, event.y);
      target.PostReplayMessage({WM_RBUTTONDOWN, 2, MakeLParam(event.x, event.y)});
      target.PostReplayMessage({WM_RBUTTONUP, 0, MakeLParam(event.x, event.y)});
      break;
    case ReplayKind::Wheel: {
      // A wheel event has no position of its own, so the current pointer position is sent.
      Point p = target.ReplayPointer();
      target.PostReplayMessage({WM_MOUSEWHEEL, MakeWheelWParam(event.value), MakeLParam(p.x, p.y)});
      break;
    }
    case ReplayKind::Key: {
      // With Alt held (or for Alt itself) Windows sends the system-key forms.
      bool system = event.value == VK_MENU || target.ReplayKeyDown(VK_MENU);
      uint32_t id = event.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
      // The key state changes before the message is queued, so it already agrees with the message
      // when that is handled.
      target.SetReplayKey(event.value, event.down);
      target.PostReplayMessage({id, static_cast<uint32_t>(event.value), 0});
      break;
    }
    case ReplayKind::Char: target.PostReplayMessage({WM_CHAR, static_cast<uint32_t>(event.value), 0}); break;
    case ReplayKind::Menu:
      target.PostReplayMessage({WM_COMMAND, static_cast<uint32_t>(event.value), 0});
      break;
    case ReplayKind::Close: target.PostReplayMessage({WM_CLOSE, 0, 0}); break;
    case ReplayKind::DebugClose: target.PostReplayMessage({kDebugWindowClosed, 0, 0}); break;
    case ReplayKind::DebugStep: target.PostReplayMessage({kDebugStepChecked, event.down ? 1u : 0u, 0}); break;
    case ReplayKind::Answer: answers_.push_back(event.answer); break;
    case ReplayKind::Type:
    case ReplayKind::Slider:
    case ReplayKind::Folder:
    case ReplayKind::DialogOk:
    case ReplayKind::DialogCancel: dialogInputs_.push_back(event); break;
    case ReplayKind::Button: {
      ControllerInput input = TranslateControllerButton(static_cast<ControllerButton>(event.value),
                                                        event.down, target.ReplayPointer());
      // A button may stand for a held key, for messages, or both; a `heldKey` of 0 means there is
      // no key state to change.
      if (input.heldKey) target.SetReplayKey(input.heldKey, event.down);
      for (const Message& m : input.messages) target.PostReplayMessage(m);
      break;
    }
    case ReplayKind::Shot: target.ReplayShot(event.text); break;
    case ReplayKind::WindowShot: target.ReplayWindowShot(event.text); break;
    case ReplayKind::MenuClick: target.ReplayMenuClick(event.text); break;
    case ReplayKind::Dump: target.ReplayDump(event.text); break;
  }
}

}  // namespace qandor
