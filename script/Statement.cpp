#include "script/Statement.h"

#include "core/Interpreter.h"
#include "events/PlayerInput.h"
#include "platform/Encoding.h"
#include "script/DecodeCache.h"
#include "script/Dispatch.h"
#include "script/ErrorReport.h"
#include "script/KeptStatements.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "script/ScriptText.h"
#include "script/Variables.h"

namespace qandor {

namespace {

bool DeadlinePassed(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// A trap event: state 0 jumps to the label (and disarms the trap), state 1
// records the pending event, state 2 keeps it. Returns whether the event was
// taken (state 0 or 1).
bool FireTrap(Interpreter& in, std::string& label, int& state) {
  if (state == 2) return false;
  if (state == 1) {
    state = 2;
    return true;
  }
  std::string target = std::move(label);
  label.clear();
  JumpToLabel(in, target);
  return true;
}

void PollTraps(Interpreter& in) {
  TrapState& traps = in.script.traps;
  if (traps.timerTrapActive) {
    if (!traps.timerLabel.empty() && DeadlinePassed(in.platform.Now(), traps.timerDeadline)) {
      FireTrap(in, traps.timerLabel, traps.timerState);
    }
    return;
  }
  if (traps.label.empty()) return;
  Message message;
  if (in.platform.PeekMessage(message, true, WM_LBUTTONUP)) {
    if (traps.state == 1) {
      traps.state = 2;
      ClearClicks(in);
    } else if (traps.state == 0) {
      FireTrap(in, traps.label, traps.state);
    }
    return;
  }
  bool event = (traps.skipTrigger && in.text.skipMode) || LeftClickPending(in) ||
               (RightClickPending(in) && traps.rightClickTrigger);
  if (event && FireTrap(in, traps.label, traps.state)) ClearClicks(in);
}

void SkipComment(ScriptState& script) {
  for (uint8_t c = CurrentUByte(script); c != 0 && c != '\n'; c = CurrentUByte(script)) {
    ++script.position;
  }
}

}  // namespace

// Read marks: one bit per script byte. Meeting a statement not read before
// ends skip mode.
void MarkReadInto(Interpreter& in, int32_t position) {
  std::vector<uint8_t>& marks = in.persist.readMarks;
  uint32_t p = static_cast<uint32_t>(position);
  size_t byte = p / 8;
  uint8_t bit = static_cast<uint8_t>(1u << (p % 8));
  bool inside = byte < marks.size();
  if (in.text.kidokuMode && (!inside || !(marks[byte] & bit))) in.text.skipMode = 0;
  if (inside) marks[byte] |= bit;
}

namespace {

// Without marks (nothing keeps them) there is nothing to do: asked inline.
inline void MarkRead(Interpreter& in, int32_t position) {
  if (!in.persist.readMarks.empty()) MarkReadInto(in, position);
}

bool IsSeparator(uint8_t c) { return IsBlank(c) || c == '\n' || c == ':' || c == '~'; }

// Blanks, line ends, ':' and '~' are statements of one byte and a comment is
// a statement that runs to its line end; none of them changes anything but
// the read marks. So a run of them is passed over at once, with the read
// mark each would have set; the step before the next real statement does the
// rest (the traps and the save point would find the same state at each).
void SkipSeparators(Interpreter& in) {
  ScriptState& script = in.script;
  for (;;) {
    uint8_t c = CurrentUByte(script);
    if (c == ';') {
      MarkRead(in, script.position);
      SkipComment(script);
    } else if (IsSeparator(c)) {
      MarkRead(in, script.position);
      ++script.position;
    } else {
      return;
    }
  }
}

}  // namespace

void ApproachStatement(Interpreter& in) {
  in.platform.StatementSlice();
  PollTraps(in);
  SkipSeparators(in);
}

namespace {

void AppendFullWidthNumber(std::string& segment, int32_t value) {
  static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  int64_t v = value;
  if (v < 0) {
    segment += "－";
    v = -v;
  }
  if (v == 0) {
    segment += kDigits[0];
    return;
  }
  bool started = false;
  for (int64_t divisor = 1000000000; divisor >= 1; divisor /= 10) {
    int digit = static_cast<int>(v / divisor % 10);
    if (digit != 0) started = true;
    if (started) segment += kDigits[digit];
  }
}

}  // namespace

// Collects one text segment from the script position: up to the line end, or
// through the first click wait when textgosub is on. Variables are expanded.
// A segment has no length limit: a long line is handed over whole.
std::string BuildTextSegment(Interpreter& in) {
  ScriptState& script = in.script;
  std::string segment;
  for (;;) {
    uint8_t c = CurrentUByte(script);
    if (IsSjisLeadByte(c)) {
      segment += static_cast<char>(c);
      ++script.position;
      // A lead byte cut off by the end of its line or of the script stands
      // alone, so that the line end still ends the text line.
      uint8_t trail = CurrentUByte(script);
      if (trail == 0 || trail == '\n') continue;
      segment += static_cast<char>(trail);
      ++script.position;
    } else if (c == 0 || c == '\n') {
      if (script.linePage) segment += '\\';
      return segment;
    } else if ((c == '@' || c == '\\') && script.textGosubMode) {
      segment += static_cast<char>(c);
      ++script.position;
      return segment;
    } else if (c == '$') {
      std::string scratch;
      const std::string_view text = ReadStringView(in, scratch);
      // "$0$0$0..." of a long text would build a segment of gigabytes.
      CheckStringBudget(in, 0, segment.size() + text.size());
      segment += text;
    } else if ((c == '%' || c == '?') && ByteAt(script, int64_t{script.position} - 2) != '!') {
      AppendFullWidthNumber(segment, ReadNumberTerm(in));
    } else {
      segment += static_cast<char>(c);
      ++script.position;
    }
  }
}

namespace {

// Runs the command at `start` by its name: kept before (`entry`, whose bytes
// are not checked yet, or nullptr) or read now.
void DispatchCommand(Interpreter& in, DecodeCache* cache, const DecodeEntry* entry, int32_t start,
                     int definePass) {
  if (entry && DecodeCache::Matches(in.script, *entry)) {
    in.script.position = entry->end;
    entry->handler(in, definePass);
    if (!entry->statement && MayKeepStatement(in.script, entry->statementRuns)) {
      KeepStatement(in, *cache, start);
    }
    return;
  }
  std::string name;
  ReadName(in, name);
  CommandHandler handler =
      cache && cache->Admit(start, DecodeKind::Command) ? FindCommand(in, name) : nullptr;
  if (handler) cache->StoreCommand(in.script, start, in.script.position, handler);
  Dispatch(in, name, definePass);
}

}  // namespace

void RunCommandStatement(Interpreter& in, int definePass) {
  DecodeCache* cache = UsableDecodeCache(in.script);
  const int32_t start = in.script.position;
  const DecodeEntry* entry = cache ? cache->Candidate(start, DecodeKind::Command) : nullptr;
  if (!entry || !entry->statement || !RunKeptStatement(in, *entry)) {
    DispatchCommand(in, cache, entry, start, definePass);
  }
}

}  // namespace qandor
