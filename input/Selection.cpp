/*
 * Runs one modal choice from a list of lines, either inside the text window or as a block over the
 * darkened screen. Run draws everything first, because drawing fills the row table and the extents
 * that HitLine and LineCorner read afterwards, and then loops over messages. A line becomes
 * highlighted only through Hover: arrow keys merely move the pointer and rely on the mouse move
 * that results, and a click takes whatever is lit. The object keeps references to the caller's
 * lines and style, so both must live until the call returns.
 */
#include "input/Selection.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Animation.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "input/LookbackViewer.h"
#include "input/SystemMenu.h"
#include "input/Wait.h"
#include "sound/Sound.h"
#include "text/LookbackRecord.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

constexpr uint32_t kArrowRepeatMs = 125;

// Comparing by signed difference stays right across a wrap of the counter: now 20 with deadline
// 0xFFFFFFF0 gives 36, which counts as reached.
bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

void PlayIfNamed(Interpreter& in, const std::string& name) {
  if (!name.empty()) PlaySoundEffect(in, name, 0);
}

class SelectionRun {
 public:
  SelectionRun(Interpreter& in, const std::vector<std::string>& lines, int column, int row,
               const SelectionStyle& style)
      : in_(in), lines_(lines), column_(column), row_(row), style_(style) {}

  int Run();

 private:
  int Count() const { return static_cast<int>(lines_.size()); }
  const MenuTextLook* Menu() const { return style_.menuTextMode ? &style_.menuLook : nullptr; }
  int32_t NormalColour(int line) const {
    const size_t i = static_cast<size_t>(line);
    return i < style_.lineColours.size() ? style_.lineColours[i] : style_.colourOff;
  }
  void ShowWindow();
  void DrawAllLines();
  void DrawLine(int line, int32_t colour);
  void MenuBlock();
  int HitLine(int x, int y) const;
  Point LineCorner(int line) const;
  void ArrowKeys();
  void Hover(int x, int y);
  void Unhighlight();
  bool RightClickOrEsc(int& result);
  // In menu text mode the animations are not advanced from here, so they stand still behind the
  // menu.
  void Tick() {
    if (!style_.menuTextMode) AnimationTick(in_);
  }

  Interpreter& in_;
  const std::vector<std::string>& lines_;
  int column_, row_;
  const SelectionStyle& style_;
  std::vector<int> firstRows_;  // row of each line's start, then the row after the last
  // Width of the widest line in cells, the right edge of the hit area in the text window.
  int widestCells_ = 0;
  // Length of the longest line in bytes, from which MenuBlock works out the block's width.
  int longestBytes_ = 0;
  int menuLeft_ = 0, menuTop_ = 0, menuRight_ = 0;
  // -1 while no line is lit.
  int highlighted_ = -1;
  uint32_t repeatAt_ = 0;
  // Set when the lookback closes: the Down or Up that closed it must not
  // also move the highlight, so the arrows wait until both are up.
  bool arrowsHeldOver_ = false;
};

void SelectionRun::ShowWindow() {
  TextWindowLayer& layer = in_.graphics.screen.textWindow;
  if (style_.menuTextMode) {
    // Off while the backdrop is made, so that the text window counts as hidden for that step, then
    // on again.
    layer.windowShown = 0;
    DrawMenuBackdrop(in_, style_.menuLook);
    layer.windowShown = 1;
    for (const SelectionStyle::FixedLine& line : style_.fixedLines) {
      TextPen pen;
      pen.absolute = true;
      pen.x = line.x;
      pen.y = line.y;
      DrawTextString(in_, line.text, pen, style_.colourOff, Menu());
    }
    return;
  }
  // A window already on the screen is only refreshed at once; one that was not there opens with
  // the script's window effect.
  const bool drawn = layer.windowDrawn != 0;
  layer.windowShown = 1;
  ComposeScreen(in_);
  const EffectState& e = in_.graphics.effects;
  if (drawn) RunEffect(in_, kEffectInstant, 0, "");
  else RunEffect(in_, e.windowEffectBase, e.windowEffectDuration, std::string(e.windowEffectMask));
}

void SelectionRun::MenuBlock() {
  const MenuTextLook& look = style_.menuLook;
  // A full-width character is two bytes and takes one pitchX, so half the width is pitchX * bytes
  // / 4. Pitch 26 and 12 bytes give 78; on a 640-pixel screen the block runs from 242 to 398.
  const int halfWidth = static_cast<int>(int64_t{look.pitchX} * longestBytes_ / 4);
  const int centreX = in_.shell.screenWidth / 2;
  menuLeft_ = style_.menuLeft >= 0 ? style_.menuLeft : centreX - halfWidth;
  menuRight_ = style_.menuLeft >= 0 ? style_.menuLeft + 2 * halfWidth : centreX + halfWidth;
  // Five lines of pitch 30 on a 480-pixel screen start at 240 - 2 * 30 = 180.
  menuTop_ = style_.menuTop >= 0 ? style_.menuTop : in_.shell.screenHeight / 2 - (Count() / 2) * look.pitchY;
}

Point SelectionRun::LineCorner(int line) const {
  if (style_.menuTextMode) return {menuLeft_, menuTop_ + line * style_.menuLook.pitchY};
  const TextWindow& w = in_.text.window;
  return {Coordinate(w.textX, column_, w.pitchX), RowTop(w, firstRows_[line])};
}

void SelectionRun::DrawLine(int line, int32_t colour) {
  TextPen pen;
  if (style_.menuTextMode) {
    const Point corner = LineCorner(line);
    pen.absolute = true;
    pen.x = corner.x;
    pen.y = corner.y;
  } else {
    pen = PenAt(in_, column_, firstRows_[line]);
  }
  DrawTextString(in_, lines_[line], pen, colour, Menu());
}

void SelectionRun::DrawAllLines() {
  for (const std::string& line : lines_)
    longestBytes_ = std::max(longestBytes_, static_cast<int>(line.size()));
  // Needs the longest line measured above, and has to come before the first DrawLine, which takes
  // its position from the block.
  if (style_.menuTextMode) MenuBlock();
  TextPen pen = PenAt(in_, column_, row_);
  for (int i = 0; i < Count(); ++i) {
    // Stored before the line is drawn, because DrawLine looks its row up here. Starting at row 2
    // with a second line that wraps once, three lines give 2, 3, 5 and finally 6.
    firstRows_.push_back(pen.row);
    if (style_.menuTextMode) {
      DrawLine(i, NormalColour(i));
      continue;
    }
    // Back to the starting column, on the row where the previous line left the pen.
    pen = PenAt(in_, column_, pen.row);
    widestCells_ = std::max(widestCells_, DrawTextString(in_, lines_[i], pen, NormalColour(i)));
  }
  // The extra entry is the bottom of the last line, so HitLine can read i + 1 for each line.
  firstRows_.push_back(pen.row);
}

int SelectionRun::HitLine(int x, int y) const {
  if (style_.menuTextMode) {
    const int pitch = style_.menuLook.pitchY;
    if (x < menuLeft_ || x >= menuRight_ || pitch <= 0 || y < menuTop_) return -1;
    // Top 180, pitch 30 and y 245 give 65 / 30 = 2, the third line.
    const int line = (y - menuTop_) / pitch;
    return line < Count() ? line : -1;
  }
  const TextWindow& w = in_.text.window;
  const int64_t left = w.textX + int64_t{column_} * w.pitchX;
  const int64_t right = w.textX + int64_t{column_ + widestCells_} * w.pitchX;
  // The left edge itself is outside and the right edge inside. The width is that of the widest
  // line, so shorter lines are also hit to the right of their text.
  if (x <= left || x > right) return -1;
  for (int i = 0; i < Count(); ++i) {
    const int64_t top = RowTop(w, firstRows_[i]);
    // The next line's first row closes this one, so a wrapped line is hit on all its rows.
    const int64_t bottom = RowTop(w, firstRows_[i + 1]);
    if (y >= top && y < bottom) return i;
  }
  return -1;
}

void SelectionRun::Unhighlight() {
  if (highlighted_ >= 0) DrawLine(highlighted_, NormalColour(highlighted_));
  highlighted_ = -1;
}

void SelectionRun::Hover(int x, int y) {
  const int hit = HitLine(x, y);
  if (hit < 0) {
    Unhighlight();
    return;
  }
  // Without this the change sound would play on each mouse move within the same line.
  if (hit == highlighted_) return;
  PlayIfNamed(in_, style_.changeSound);
  Unhighlight();
  // Set after Unhighlight, which resets it to -1.
  highlighted_ = hit;
  DrawLine(hit, style_.colourOn);
}

// A held arrow moves the pointer onto the previous or next line; the move
// that follows highlights it. Looked at on every pass, so the repeat keeps
// its pace whether or not other messages arrive.
void SelectionRun::ArrowKeys() {
  Platform& p = in_.platform;
  if (Count() == 0 || !p.IsForeground()) return;
  // With both keys down, Up wins.
  const bool up = p.IsKeyDown(VK_UP), down = !up && p.IsKeyDown(VK_DOWN);
  if (!up && !down) arrowsHeldOver_ = false;
  if ((!up && !down) || arrowsHeldOver_) return;
  const uint32_t now = p.Now();
  if (!Reached(now, repeatAt_)) return;
  repeatAt_ = now + kArrowRepeatMs;
  int target = up ? highlighted_ - 1 : highlighted_ + 1;
  if (target < 0) target = Count() - 1;
  if (target >= Count()) target = 0;
  const Point corner = LineCorner(target);
  // One pixel in from the edge in the text window, because HitLine does not count the left edge
  // there; in menu text mode it does.
  p.SetPointer(style_.menuTextMode ? corner.x : corner.x + 1, corner.y);
}

// Returns true when the selection ends with `result`.
bool SelectionRun::RightClickOrEsc(int& result) {
  // Esc is waited out first, so that the key still being down is not taken as a cancel by the menu
  // that opens next.
  PumpWhileEscapeHeld(in_);
  ClearRightClick(in_);
  if (style_.menuTextMode) {
    PlayIfNamed(in_, style_.cancelSound);
    Unhighlight();
    result = -1;
    return true;
  }
  // Only the drawing changes, so that the menu opens over a screen without a lit line;
  // highlighted_ is kept for lighting it again.
  if (highlighted_ >= 0) DrawLine(highlighted_, NormalColour(highlighted_));
  // Tells a right-click routine that it was started from a selection and not from a click wait.
  in_.text.click.lastWaitKind = kLastWaitSelection;
  OpenSystemMenu(in_, -1);
  if (in_.text.waitInterrupted || in_.shell.restartRequested || in_.text.loadDone) {
    result = -1;
    return true;
  }
  // The selection goes on: the line that Enter would choose is lit again.
  if (highlighted_ >= 0) DrawLine(highlighted_, style_.colourOn);
  return false;
}

int SelectionRun::Run() {
  ShellState& shell = in_.shell;
  PlayIfNamed(in_, style_.openSound);
  // Cleared at the start, so that finding it set after the system menu means that menu interrupted
  // this selection.
  in_.text.waitInterrupted = 0;
  in_.text.skipMode = 0;
  ShowWindow();
  DrawAllLines();

  Platform& p = in_.platform;
  BeginInputWait(in_);
  if (!in_.text.selection.noInitialHover) {
    const Point at = p.GetPointer();
    // A mouse move made up for the pointer's present position, so that a line already under it is
    // lit through the usual Hover path.
    p.PostMessage({WM_MOUSEMOVE, 0, MakeLParam(at.x, at.y)});
  }
  for (;;) {
    // 0 is also a valid line, so callers have to test the request flags before they use the
    // result.
    if (shell.resetRequested || shell.quitRequested) return 0;
    ArrowKeys();
    if (!PumpOneMessage(in_)) {
      // Only the player ends a selection.
      EndRunIfNoInputCanCome(in_);
      Tick();
      continue;
    }
    if (shell.lastMessage == WM_MOUSEMOVE) Hover(shell.lastMouseX, shell.lastMouseY);
    if (TakeLeftClick(in_)) {
      // A click with nothing lit is ignored, and a refused line stays lit while the loop goes on.
      if (highlighted_ >= 0) {
        if (!style_.mayChoose || style_.mayChoose(highlighted_)) break;
        PlayIfNamed(in_, style_.refuseSound);
      }
    }
    if (shell.lastMessage == WM_MOUSEWHEEL && shell.lastMouseX > 0) {
      in_.text.click.lastWaitKind = kLastWaitSelection;
      ShowLookback(in_);
      arrowsHeldOver_ = true;
    }
    const bool esc = p.IsForeground() && p.IsKeyDown(VK_ESCAPE);
    if (RightClickPending(in_) || esc) {
      int result = -1;
      if (RightClickOrEsc(result)) return result;
    }
    Tick();
  }
  const int chosen = highlighted_;
  PlayIfNamed(in_, style_.chooseSound);
  // Drawn back in its normal colour, so the highlight does not stay on the screen after the
  // choice.
  DrawLine(chosen, NormalColour(chosen));
  return chosen;
}

}  // namespace

// Leaves menuTextMode off and cancelSound empty: in the text window a right click opens the system
// menu and does not cancel.
SelectionStyle ScriptSelectionStyle(const Interpreter& in) {
  const SelectionSettings& s = in.text.selection;
  SelectionStyle style;
  style.colourOn = s.selectColourOn;
  style.colourOff = s.selectColourOff;
  style.openSound = s.selectVoice[0];
  style.changeSound = s.selectVoice[1];
  style.chooseSound = s.selectVoice[2];
  return style;
}

int RunSelection(Interpreter& in, const std::vector<std::string>& lines, int column, int row,
                 const SelectionStyle& style) {
  return SelectionRun(in, lines, column, row, style).Run();
}

}  // namespace qandor
