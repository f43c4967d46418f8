/*
 * Draws script text into the text window, cell by cell, while obeying the markup mixed into it.
 * ShowText freezes the save point, passes the segment to the transcript and starts a SegmentWalk,
 * whose Run loop acts on the byte at the current position. Drawing, line breaks and waits share
 * the column, row and colours kept in the TextWindow, so text continues across segments. The
 * walk's own cell position must be fetched again whenever a line or page changes. A wait may drop
 * the rest of the segment, either because it was interrupted or because a script subroutine takes
 * over.
 */
#include "commands/TextOutput.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "glyphs/Kinsoku.h"
#include "graphics/Animation.h"
#include "input/ClickWait.h"
#include "input/Wait.h"
#include "persist/SavePoint.h"
#include "script/ErrorReport.h"
#include "script/Labels.h"
#include "script/Readers.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

// The signed difference keeps the comparison right when the 32-bit clock wraps: with a deadline of
// 0xFFFFFFFB and a time of 5, the difference is 10, so the deadline is reached. The two times must
// lie less than 2^31 apart.
bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// Splits 0xRRGGBB: 0x75FE1B gives red 117, green 254 and blue 27.
Rgb RgbOf(int32_t colour) {
  return Rgb{static_cast<uint8_t>((colour >> 16) & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
             static_cast<uint8_t>(colour & 0xFF)};
}

// Walks one text segment: markup, cells, line breaks and waits.
class SegmentWalk {
 public:
  SegmentWalk(Interpreter& in, const std::string& segment) : in_(in), s_(segment) {}

  void Run();

 private:
  // Past the end this gives 0, so the end of the segment looks like a terminating zero and looking
  // one byte ahead needs no check.
  uint8_t At(size_t i) const { return i < s_.size() ? static_cast<uint8_t>(s_[i]) : 0; }
  // The position can pass the end, for example after a cut-off colour, and substr would throw
  // there; the minimum yields an empty rest instead.
  std::string_view Rest() const { return std::string_view(s_).substr(std::min(pos_, s_.size())); }
  int32_t ReadDigits();
  void InTextCommand();
  // The waits return true when the rest of the segment is dropped.
  bool ClickWaitHere();
  bool PageWaitHere();
  bool TextgosubCall(int kind);
  bool Wait(int cursorKind);
  bool DrawCellHere();  // false: the segment ends here
  void PerCharacterWait(uint32_t start);
  int CharacterSpeed() const;

  Interpreter& in_;
  // Held by reference, so the segment must outlive the walk.
  const std::string& s_;
  size_t pos_ = 0;
  Point cell_;
  CellStyle style_;
  Rgb colour_;
  // Set by a click or skip key during the character delay; the remaining cells then appear without
  // delay until the next wait resets it.
  bool instant_ = false;
  // 0 before any ruby, 1 in the base text after '(', 2 in the ruby text after '/', 3 after ')'.
  int ruby_ = 0;
  Point rubyCell_;
  size_t rubyTextStart_ = 0;
  bool pageCleared_ = false;
  bool underscore_ = false;
};

int32_t SegmentWalk::ReadDigits() {
  int64_t value = 0;
  while (At(pos_) >= '0' && At(pos_) <= '9') {
    // Large numbers stop at the 32-bit maximum instead of overflowing. Without any digit the
    // result is 0.
    value = std::min<int64_t>(value * 10 + (At(pos_) - '0'), std::numeric_limits<int32_t>::max());
    ++pos_;
  }
  return static_cast<int32_t>(value);
}

// Handles !s (speed), !w and !d (waits). "!s30" sets the speed to 30, and it stays set after the
// segment because it is kept in the window. An unknown letter loses just its '!', and the walk
// goes on with the letter itself.
void SegmentWalk::InTextCommand() {
  TextWindow& w = in_.text.window;
  const uint8_t kind = At(pos_ + 1);
  if (kind == 's') {
    pos_ += 2;
    if (At(pos_) == 'd') {
      ++pos_;
      w.textSpeed = in_.text.menuHasTextSpeed ? w.menuTextSpeeds[0] : -1;
    } else {
      w.textSpeed = ReadDigits();
    }
  } else if (kind == 'w' || kind == 'd') {
    pos_ += 2;
    WaitMs(in_, ReadDigits(), kind == 'd');
  } else {
    ++pos_;
  }
}

int SegmentWalk::CharacterSpeed() const {
  const TextState& text = in_.text;
  int speed = text.window.textSpeed;
  // The menu choice is clamped to the three entries, so a choice of 5 uses the last one. A
  // negative speed ends up as 0, meaning no delay.
  if (speed == -1) speed = text.window.menuTextSpeeds[std::clamp(text.menuTextSpeedChoice, 0, 2)];
  return std::max(speed, 0);
}

void SegmentWalk::PerCharacterWait(uint32_t start) {
  // Counted from before the cell was drawn, so drawing time is part of the delay. At speed 0 the
  // loop ends without handling a message.
  const uint32_t deadline = start + static_cast<uint32_t>(CharacterSpeed());
  while (!Reached(in_.platform.Now(), deadline)) {
    if (instant_ || in_.text.skipMode) return;
    const bool handled = PumpOneMessage(in_);
    if ((handled && in_.shell.lastMessage == WM_LBUTTONUP) || IsSkipKeyHeld(in_)) {
      instant_ = true;
      return;
    }
    AnimationTick(in_);
    in_.platform.Sleep(0);
  }
}

bool SegmentWalk::TextgosubCall(int kind) {
  ScriptState& script = in_.script;
  script.textSubroutineActive = 1;
  script.textSubroutineWaitKind = kind;
  PushReturnPosition(in_, script.position, "textgosub処理のせいでスタックが溢れました。");
  // The unread text is stored together with the call depth after the push and the script position,
  // so the rest is tied to this particular call. Returning true makes the walk drop its own copy.
  script.textSubroutineRest = std::string(Rest());
  script.textSubroutineRestDepth = script.callDepth;
  script.textSubroutineRestPosition = script.position;
  if (kind == 0) {
    const size_t p = static_cast<size_t>(std::max(script.position, 0));
    // Remembers for texec whether the wait ended its script line: nothing may be left in the
    // segment, and the script must be at a line break.
    in_.text.window.lineEndsAfterWait = Rest().empty() && p < script.text.size() && script.text[p] == '\n';
  }
  FreezeSavePoint(in_);
  in_.persist.saveOn = 0;
  JumpToLabel(in_, in_.text.window.textgosubLabel);
  return true;
}

// Shows cursor `cursorKind` (1 '@', 2 '\') and waits for the click.
bool SegmentWalk::Wait(int cursorKind) {
  ClickState& click = in_.text.click;
  const ClickCursor& cursor = click.cursors[cursorKind - 1];
  click.cursorKind = cursorKind;
  click.cursorX = cursor.cursorOffsetX + (cursor.cursorRelative ? cell_.x : 0);
  click.cursorY = cursor.cursorOffsetY + (cursor.cursorRelative ? cell_.y : 0);
  click.lastWaitKind = cursorKind - 1;
  WaitForClick(in_);
  // An interrupted wait, a restart or a load makes the remaining text obsolete. loadDone is
  // consumed here so that it does not affect a later wait.
  if (in_.text.waitInterrupted || in_.shell.restartRequested || in_.text.loadDone) {
    in_.text.loadDone = 0;
    return true;
  }
  return false;
}

bool SegmentWalk::ClickWaitHere() {
  if (in_.text.pageAtATime || !in_.graphics.screen.textWindow.textMode) return false;
  instant_ = false;
  if (in_.script.textGosubMode) return TextgosubCall(0);
  return Wait(1);
}

bool SegmentWalk::PageWaitHere() {
  TextWindow& w = in_.text.window;
  // A page wait is where a pending change of direction takes effect, so this happens even when the
  // window is hidden.
  w.vertical = w.verticalPending;
  if (!in_.graphics.screen.textWindow.textMode) return false;
  instant_ = false;
  if (in_.script.textGosubMode) return TextgosubCall(1);
  if (Wait(2)) return true;
  CommitPage(in_);
  ClearTextWindow(in_);
  // The new page starts at its first cell (for vertical text the right-most
  // line), in the style of the page's direction.
  cell_ = TextPosition(w);
  style_ = CurrentCellStyle(in_);
  pageCleared_ = true;
  return false;
}

bool SegmentWalk::DrawCellHere() {
  TextWindow& w = in_.text.window;
  const TextWindowLayer& layer = in_.graphics.screen.textWindow;
  if (!layer.textMode) {
    ReportError(in_, "エラー！", "textmodeが非表示設定なのに文字を書こうとしました。");
  }
  const int64_t x = cell_.x, y = cell_.y;
  const bool inside = x >= 0 && y >= 0 && x + w.fontWidth < in_.shell.screenWidth &&
                      y + w.fontHeight < in_.shell.screenHeight && x >= layer.windowLeft &&
                      y >= layer.windowTop && x + w.fontWidth < layer.windowRight &&
                      y + w.fontHeight < layer.windowBottom;
  if (!inside) ReportError(in_, "エラー！", "文字がウィンドウからはみ出ました");
  const uint8_t first = At(pos_), second = At(pos_ + 1);
  // A cell is two bytes. A single byte left at the end is neither recorded nor drawn, and it ends
  // the segment.
  if (first == 0 || second == 0) return false;
  const char drawn[2] = {static_cast<char>(first), static_cast<char>(second)};
  RecordCell(in_, std::string_view(drawn, 2));

  const uint32_t start = in_.platform.Now();
  DrawCell(in_, style_, first, second, colour_, cell_.x, cell_.y);
  PerCharacterWait(start);

  if (w.vertical) cell_.y = Coordinate(cell_.y, 1, w.pitchY);
  else cell_.x = Coordinate(cell_.x, 1, w.pitchX);
  w.column += 1;
  pos_ += 2;

  // Breaks the line early if the text that must stay together would reach the last column. With 20
  // columns, a column of 18 and a count of 2, the new line starts now.
  if (w.column + KeepTogetherCount(Rest()) >= w.columns) {
    NewLine(in_);
    cell_ = TextPosition(w);
  }
  if (ClickStrWaitAfter(w.clickStr, std::string_view(drawn, 2), Rest(), underscore_)) {
    underscore_ = false;
    // Near the bottom the wait becomes a page wait: with 10 rows and clickStrLines 2, rows 0 to 7
    // wait for a click and row 8 onwards for a new page.
    const bool dropped = w.row < w.rows - w.clickStrLines ? ClickWaitHere() : PageWaitHere();
    if (dropped) return false;
  }
  pageCleared_ = false;
  underscore_ = false;
  return true;
}

void SegmentWalk::Run() {
  TextState& text = in_.text;
  TextWindow& w = text.window;
  if (w.column == 0 && w.row == 0) w.vertical = w.verticalPending;
  text.loadDone = 0;
  // Counts two bytes per cell and includes the markup bytes.
  w.lineCellCount = static_cast<int>(s_.size() / 2);
  cell_ = TextPosition(w);
  const Rect clipped = ClippedWindowRect(in_);
  if (clipped.right < clipped.left || clipped.bottom < clipped.top) return;
  if (!in_.graphics.screen.textWindow.windowDrawn) BringWindowIn(in_, clipped);
  style_ = CurrentCellStyle(in_);
  colour_ = w.textColour;

  for (;;) {
    const uint8_t b = At(pos_);
    switch (b) {
      case 0:
        // The end of a segment ends its line, unless the row is empty or a page wait has just
        // cleared the page.
        if (!pageCleared_ && w.column != 0) NewLine(in_);
        return;
      case '\t':
      case ' ': ++pos_; break;
      case '!': InTextCommand(); break;
      case '#':
        // The colour is stored in the window too, so it also holds for later segments. A link
        // colour changes colour_ alone, which lets '>' restore the text colour.
        w.textColour = colour_ = RgbOf(ReadColour(in_, s_.c_str() + pos_ + 1));
        pos_ += 7;
        break;
      case '&': {
        ++pos_;
        const int32_t n = ReadDigits();
        if (n > 255) ReportError(in_, "エラー", "&の色番号は0-255です");
        w.textColour = colour_ = RgbOf(w.colourTable[n]);
        break;
      }
      case '(':
        rubyCell_ = cell_;
        ruby_ = 1;
        ++pos_;
        break;
      case '/':
        if (ruby_ == 1) {
          ruby_ = 2;
          rubyTextStart_ = ++pos_;
          break;
        }
        if (At(pos_ + 1) != 0) {
          ReportError(in_, "エラー", "表示文中の、/の次は改行文字でなければなりません。");
        }
        // A final '/' leaves without a line break, so the next segment continues in the same row.
        return;
      case ')':
        if (ruby_ == 2) {
          DrawRubyText(in_, style_, std::string_view(s_).substr(rubyTextStart_, pos_ - rubyTextStart_),
                       rubyCell_.x, rubyCell_.y);
        }
        ruby_ = 3;
        ++pos_;
        break;
      case '<':
        ++pos_;
        // The right edge is provisional until '>' sets it. A link beyond kMaxTextLinks is not
        // recorded, though its text is drawn.
        w.pendingLink = TextLink{ReadDigits(), cell_.x, cell_.y, cell_.x};
        colour_ = w.linkColour;
        break;
      case '>':
        ++pos_;
        w.pendingLink.linkRight = cell_.x;
        if (w.links.size() < kMaxTextLinks) w.links.push_back(w.pendingLink);
        colour_ = w.textColour;
        break;
      case '@':
        ++pos_;
        if (ClickWaitHere()) return;
        break;
      case '\\':
        ++pos_;
        if (PageWaitHere()) return;
        break;
      case '_':
        underscore_ = true;
        ++pos_;
        break;
      default:
        if (ruby_ == 2) {
          // Ruby text is skipped here two bytes at a time; ')' draws the whole range at once above
          // the remembered base cell.
          pos_ += At(pos_ + 1) == 0 ? 1 : 2;
          break;
        }
        if (!DrawCellHere()) return;
        break;
    }
  }
}

}  // namespace

void ShowText(Interpreter& in, const std::string& segment) {
  // The save point is the state before the block's first text.
  FreezeSavePoint(in);
  // The transcript comes before the screen test, so it receives the text even when nothing can be
  // shown.
  if (in.text.transcript && !segment.empty()) in.text.transcript(segment);
  // Before the screen exists (tests of the script engine) nothing is shown.
  if (!in.graphics.displaySurface.dib.bits()) return;
  SegmentWalk(in, segment).Run();
}

}  // namespace qandor
