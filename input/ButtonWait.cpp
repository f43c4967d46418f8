/*
 * Runs one button wait from the first drawing of the buttons to the number handed to the script.
 * RunButtonWait builds a ButtonWaitRun, whose Run prepares the screen and then loops: check the
 * deadlines, sleep until a message or the next due time, and turn mouse moves into hover changes
 * and keys, clicks and wheel turns into results. Picture highlights go to displaySurface alone, so
 * composeSurface can restore what lay there. Times are wrapping 32-bit milliseconds, compared by
 * signed difference.
 */
#include "input/ButtonWait.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Animation.h"
#include "graphics/ButtonHitTest.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/Sprites.h"
#include "input/ClickWait.h"
#include "input/LookbackViewer.h"
#include "input/Wait.h"
#include "persist/GlobalState.h"
#include "script/ErrorReport.h"
#include "text/LookbackRecord.h"
#include "text/TextString.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

constexpr uint32_t kArrowRepeatMs = 125;
constexpr uint32_t kKeyReleaseMs = 125;
constexpr uint32_t kGlobalFilesAfterMs = 1000;

// The longest the wait sleeps with nothing due: the window timer ticks at
// least this often anyway.
constexpr uint32_t kIdleWakeUpMs = 100;

// Right across the wrap of the clock while the times lie less than 2^31 ms apart: now 0xFFFFFFF0
// and deadline 0x10 differ by -32, so the deadline is not reached.
bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }
uint32_t Earlier(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0 ? a : b; }

void RefreshDirty(Interpreter& in) {
  Rect dirty = DirtyRectOf(in);
  // Edges are inclusive, so a rectangle is empty when right is less than left; nothing is composed
  // then.
  if (dirty.right < dirty.left || dirty.bottom < dirty.top) return;
  ComposeScreen(in, dirty);
  RunEffect(in, kEffectInstant, 0, "", &dirty);
}

// The key switches of the wait and the numbers they give, in the order they
// are looked at.
struct KeyResult {
  int virtualKey;
  int32_t result;
};

class ButtonWaitRun {
 public:
  ButtonWaitRun(Interpreter& in, ButtonWaitMode mode) : in_(in), mode_(mode), st_(in.graphics.buttons) {}
  int32_t Run();

 private:
  bool TextModes() const { return mode_ != ButtonWaitMode::Normal; }
  void Prepare();
  void ShowButtonsAtRest();
  void DrawTextButton(const Button& b, int32_t colour);
  void SetSpriteCell(const Button& b, int cell);
  void Highlight(int index);
  void Restore(int index, bool noneHovered);
  void Hover(int x, int y);
  void ArrowKeys();
  bool KeyEndsWait(int32_t& result);
  bool TextModeEnds(uint32_t now);
  bool TimeLimitPassed(uint32_t now);
  // True when neither a time limit nor the text mode can end the wait.
  bool OnlyInputEnds() const;
  uint32_t WakeUp(uint32_t now, bool globalsWritten);
  void WaitForKeyRelease(int virtualKey);

  Interpreter& in_;
  ButtonWaitMode mode_;
  ButtonState& st_;
  // Index into st_.buttons, not a button id; -1 while no button is hovered.
  int hovered_ = -1;
  uint32_t start_ = 0;
  // Earliest time at which a held arrow key moves the pointer again.
  uint32_t repeatAt_ = 0;
};

void ButtonWaitRun::Prepare() {
  Platform& p = in_.platform;
  TextState& text = in_.text;
  if (!st_.noWindowErase && !TextModes()) EraseTextWindowWithEffect(in_);
  if (TextModes()) {
    Message m;
    // A button release still in the queue turns off auto and skip mode, the right one in Text mode
    // only. This has to come before BeginInputWait, which drops those releases.
    if (p.PeekMessage(m, false, WM_LBUTTONUP) ||
        (mode_ == ButtonWaitMode::Text && p.PeekMessage(m, false, WM_RBUTTONUP))) {
      text.autoMode = 0;
      text.skipMode = 0;
    }
  } else {
    text.skipMode = 0;
  }
  // Both releases go (the right click is one of this wait's results), and a
  // click that the one message handled here brings is dropped too.
  BeginInputWait(in_, {.rightButtonUps = true, .pumpBeforeClearing = true});
  // The window layer is made again under the buttons, so restoring a
  // button from composeSurface keeps the window.
  if (TextModes()) ComposeScreen(in_, ClippedWindowRect(in_));
  ShowButtonsAtRest();
  if (!text.selection.noInitialHover) {
    const Point at = p.GetPointer();
    // The posted move sends the resting pointer through the same path as a real one, so a button
    // already under it is highlighted without the player moving.
    p.PostMessage({WM_MOUSEMOVE, 0, MakeLParam(at.x, at.y)});
  }
}

void ButtonWaitRun::SetSpriteCell(const Button& b, int cell) {
  Sprite& sprite = SpriteAt(in_, SpriteOf(b));
  sprite.spriteVisible = 1;
  // A sprite with a single cell has no highlighted cell: cell 1 is brought down to 0, and a
  // cellCount of 0 also gives 0.
  sprite.spriteImage.cell = std::min(cell, std::max(sprite.spriteImage.cellCount - 1, 0));
  MarkSprite(in_, sprite);
}

void ButtonWaitRun::DrawTextButton(const Button& b, int32_t colour) {
  const std::vector<std::string>& lines = in_.text.selection.customLines;
  const size_t line = static_cast<size_t>(CustomLineOf(b));
  // A negative line number turns into a huge size_t and is caught by this test too.
  if (line >= lines.size()) return;
  TextPen pen;
  pen.absolute = true;
  pen.x = b.buttonX;
  pen.y = b.buttonY;
  DrawTextString(in_, lines[line], pen, colour);
}

void ButtonWaitRun::ShowButtonsAtRest() {
  for (const Button& b : st_.buttons) {
    switch (KindOf(b)) {
      case ButtonKind::Sprite: SetSpriteCell(b, 0); break;
      case ButtonKind::Extended:
        if (st_.exbtnDefault.empty()) {
          ReportError(in_, "エラー", "exbtn命令を使ったときには必ずexbtn_d命令も必要です。");
        }
        RunSpriteScript(in_, st_.exbtnDefault);
        SetSpriteCell(b, 0);
        break;
      default: break;
    }
  }
  RefreshDirty(in_);
  // Text buttons are drawn after the refresh, which composes and presents the sprite changes made
  // above.
  for (const Button& b : st_.buttons)
    if (KindOf(b) == ButtonKind::Text) DrawTextButton(b, in_.text.selection.selectColourOff);
}

void ButtonWaitRun::Highlight(int index) {
  const Button& b = st_.buttons[static_cast<size_t>(index)];
  GraphicsState& g = in_.graphics;
  switch (KindOf(b)) {
    case ButtonKind::Picture:
      // Drawn on the display only; composeSurface keeps the area without the highlight for
      // Restore.
      g.displaySurface.BlitInto(b.buttonX, b.buttonY, b.buttonW, b.buttonH, st_.btndefImage, b.buttonSrcX,
                                b.buttonSrcY);
      PresentDisplay(in_, Rect{b.buttonX, b.buttonY, b.buttonX2, b.buttonY2});
      break;
    case ButtonKind::Text: DrawTextButton(b, in_.text.selection.selectColourOn); break;
    case ButtonKind::Sprite:
      SetSpriteCell(b, 1);
      RefreshDirty(in_);
      break;
    case ButtonKind::Extended:
      SetSpriteCell(b, 1);
      // The default script runs before the button's own, so that what the button's script sets has
      // the last word.
      RunSpriteScript(in_, st_.exbtnDefault);
      RunSpriteScript(in_, b.buttonSpec);
      RefreshDirty(in_);
      break;
  }
}

void ButtonWaitRun::Restore(int index, bool noneHovered) {
  const Button& b = st_.buttons[static_cast<size_t>(index)];
  GraphicsState& g = in_.graphics;
  switch (KindOf(b)) {
    case ButtonKind::Picture:
      g.displaySurface.BlitInto(b.buttonX, b.buttonY, b.buttonW, b.buttonH, g.composeSurface, b.buttonX,
                                b.buttonY);
      PresentDisplay(in_, Rect{b.buttonX, b.buttonY, b.buttonX2, b.buttonY2});
      break;
    case ButtonKind::Text: DrawTextButton(b, in_.text.selection.selectColourOff); break;
    case ButtonKind::Sprite:
      SetSpriteCell(b, 0);
      RefreshDirty(in_);
      break;
    case ButtonKind::Extended:
      SetSpriteCell(b, 0);
      // When another button takes over, this is left out; Highlight runs the default script itself
      // for an extended button.
      if (noneHovered) RunSpriteScript(in_, st_.exbtnDefault);
      RefreshDirty(in_);
      break;
  }
}

// Only a change of the hovered button draws anything.
void ButtonWaitRun::Hover(int x, int y) {
  const int now = HoveredButton(st_, in_.graphics.screen.sprites, x, y);
  if (now == hovered_) return;
  const int old = hovered_;
  hovered_ = now;
  // The old button is restored before the new one is highlighted; the other way round, overlapping
  // buttons would lose part of the new highlight.
  if (old >= 0) Restore(old, now < 0);
  if (now >= 0) Highlight(now);
}

// Up and Down move the pointer onto the previous or next button.
void ButtonWaitRun::ArrowKeys() {
  Platform& p = in_.platform;
  // With getCursor set the arrow keys are results of the wait, which KeyEndsWait handles.
  if (st_.getCursor || !p.IsForeground() || st_.buttons.empty()) return;
  const bool up = p.IsKeyDown(VK_UP), down = !up && p.IsKeyDown(VK_DOWN);
  if (!up && !down) return;
  const uint32_t now = p.Now();
  if (!Reached(now, repeatAt_)) return;
  repeatAt_ = now + kArrowRepeatMs;
  const int count = static_cast<int>(st_.buttons.size());
  auto reachable = [&](int i) {
    const Button& b = st_.buttons[static_cast<size_t>(i)];
    return b.buttonX > 0 && b.buttonY > 0 && b.buttonX != kButtonOutOfReach && b.buttonId > st_.maskThreshold;
  };
  // With nothing hovered, Down starts at -1 + 1 = 0, the first button, and Up is sent to the last
  // one by the next line.
  int target = up ? hovered_ - 1 : hovered_ + 1;
  if (up && hovered_ < 0) target = count - 1;
  const int step = up ? -1 : 1;
  // At most one full round, so the loop ends even when no button is reachable.
  for (int tried = 0; tried < count; ++tried, target += step) {
    // Wraps at both ends: with 3 buttons, -1 becomes 2 and 3 becomes 0.
    target = (target + count) % count;
    if (reachable(target)) {
      const Button& b = st_.buttons[static_cast<size_t>(target)];
      // Only the pointer moves here; hovered_ changes when Hover handles a mouse move.
      p.SetPointer(b.buttonX, b.buttonY);
      return;
    }
  }
}

void ButtonWaitRun::WaitForKeyRelease(int virtualKey) {
  Platform& p = in_.platform;
  // The wait for the release is bounded, so a key that stays down holds up the script for about
  // 125 ms at most. The characters it typed are then removed from the queue.
  const uint32_t until = p.Now() + kKeyReleaseMs;
  while (p.IsKeyDown(virtualKey) && !Reached(p.Now(), until)) p.Sleep(1);
  p.RemoveMessages(WM_CHAR);
}

bool ButtonWaitRun::KeyEndsWait(int32_t& result) {
  Platform& p = in_.platform;
  if (!p.IsForeground()) return false;
  if (in_.shell.useEscSpc && p.IsKeyDown(VK_ESCAPE)) {
    // Here Esc takes the pointer off the button to the set position and the wait goes on; a later
    // Esc with nothing hovered ends it.
    if (st_.escOutCursor && hovered_ >= 0) {
      WaitForKeyRelease(VK_ESCAPE);
      p.SetPointer(st_.escOutX, st_.escOutY);
      return false;
    }
    result = kButtonEscape;
    WaitForKeyRelease(VK_ESCAPE);
    return true;
  }
  // The list order is the priority: when several of these keys are down, the first one listed
  // gives the result.
  std::vector<KeyResult> keys;
  if (in_.shell.useEscSpc && !st_.spaceClicks) keys.push_back({VK_SPACE, kButtonSpace});
  if (st_.getPage || st_.getPageUp) keys.push_back({VK_PRIOR, kButtonPageUp});
  if (st_.getPage) keys.push_back({VK_NEXT, kButtonPageDown});
  if (st_.getEnter) keys.push_back({VK_RETURN, kButtonEnter});
  if (st_.getTab) keys.push_back({VK_TAB, kButtonTab});
  // Results count downwards from F1: F3 has f = 2 and gives -21 - 2 = -23.
  if (st_.getFunction)
    for (int f = 0; f < 12; ++f) keys.push_back({VK_F1 + f, kButtonF1 - f});
  if (st_.getCursor) {
    keys.push_back({VK_UP, kButtonUp});
    keys.push_back({VK_RIGHT, kButtonRight});
    keys.push_back({VK_DOWN, kButtonDown});
    keys.push_back({VK_LEFT, kButtonLeft});
  }
  for (const KeyResult& key : keys) {
    if (!p.IsKeyDown(key.virtualKey)) continue;
    result = key.result;
    WaitForKeyRelease(key.virtualKey);
    return true;
  }
  return false;
}

// Text mode: skip, auto mode and the automatic click end the wait with 0.
bool ButtonWaitRun::TextModeEnds(uint32_t now) {
  if (mode_ != ButtonWaitMode::Text) return false;
  TextState& text = in_.text;
  if (text.skipMode || IsSkipKeyHeld(in_)) return true;
  if (text.autoMode) {
    const int time = text.click.autoModeTime;
    // A negative time is a delay for each cell of lineCellCount: -50 with 20 cells waits 1000 ms.
    // Widening before the negation keeps the smallest int from overflowing.
    const int64_t delay = time >= 0 ? time : -int64_t{time} * text.window.lineCellCount;
    if (Reached(now, start_ + static_cast<uint32_t>(delay))) return true;
  }
  return text.autoClickOn && Reached(now, start_ + static_cast<uint32_t>(text.click.autoClickTime));
}

bool ButtonWaitRun::OnlyInputEnds() const {
  const TextState& text = in_.text;
  // Skip mode is not asked about, since Run calls TextModeEnds first and that has already ended
  // the wait for it.
  const bool textModeTimes = mode_ == ButtonWaitMode::Text && (text.autoMode || text.autoClickOn);
  return st_.timeLimit < 0 && !textModeTimes;
}

bool ButtonWaitRun::TimeLimitPassed(uint32_t now) {
  // No voice is played yet, so `btntime2` never has one to wait for.
  return st_.timeLimit >= 0 && static_cast<int64_t>(now - start_) > st_.timeLimit;
}

// Until when the wait may sleep: its time limit, an automatic click, the
// writing of the global files or the next animation cell; input wakes it at
// once. Auto and skip mode, and a key held from before (Ctrl, or an arrow
// key for its repeat) look again each millisecond.
uint32_t ButtonWaitRun::WakeUp(uint32_t now, bool globalsWritten) {
  const TextState& text = in_.text;
  if (mode_ == ButtonWaitMode::Text && (text.autoMode || text.skipMode || IsSkipKeyHeld(in_))) return now + 1;
  if (in_.platform.IsKeyDown(VK_UP) || in_.platform.IsKeyDown(VK_DOWN)) return now + 1;
  uint32_t wake = now + kIdleWakeUpMs;
  if (!globalsWritten) wake = Earlier(wake, start_ + kGlobalFilesAfterMs + 1);
  if (st_.timeLimit >= 0) wake = Earlier(wake, start_ + static_cast<uint32_t>(st_.timeLimit) + 1);
  // No 1 is added here, because Reached already holds at the deadline itself.
  if (mode_ == ButtonWaitMode::Text && text.autoClickOn)
    wake = Earlier(wake, start_ + static_cast<uint32_t>(text.click.autoClickTime));
  return NextAnimationDue(in_, now, wake);
}

int32_t ButtonWaitRun::Run() {
  ShellState& shell = in_.shell;
  Platform& p = in_.platform;
  // Taken before Prepare, so the time spent erasing the window and drawing the buttons counts
  // towards the limits and the elapsed time.
  start_ = p.Now();
  Prepare();
  bool globalsWritten = false;
  int32_t result = kButtonNone;
  for (;;) {
    // Looked at on every turn, since a message handled in the previous one may have asked for a
    // reset or for quitting.
    if (shell.resetRequested || shell.quitRequested) {
      result = kButtonNone;
      break;
    }
    const uint32_t now = p.Now();
    if (!globalsWritten && static_cast<uint32_t>(now - start_) > kGlobalFilesAfterMs) {
      WriteGlobalStateFiles(in_);
      globalsWritten = true;
    }
    if (TimeLimitPassed(now)) {
      WriteGlobalStateFiles(in_);
      result = shell.useWheel ? kButtonTimeOut : kButtonWheelUp;
      // Returns directly instead of breaking out, so that the elapsed time is the limit itself and
      // not the slightly later measured time.
      st_.lastElapsed = static_cast<uint32_t>(st_.timeLimit);
      return result;
    }
    ArrowKeys();
    if (!PumpOneMessageUntil(in_, WakeUp(now, globalsWritten))) {
      // `now` dates from before the sleep, so a deadline that passed during it is noticed on the
      // next turn. The result is still kButtonNone here.
      if (TextModeEnds(now)) break;
      if (OnlyInputEnds()) EndRunIfNoInputCanCome(in_);
      AnimationTick(in_);
      continue;
    }
    if (shell.lastMessage == WM_MOUSEMOVE) {
      const int y = shell.lastMouseY;
      // The sign picks the side: 400 ends the wait above y 400, -100 ends it below y 100, and 0
      // turns the test off. It comes before Hover, so leaving the area changes no highlight.
      if ((st_.areaLine > 0 && y < st_.areaLine) || (st_.areaLine < 0 && y > -st_.areaLine)) {
        result = kButtonLeftArea;
        break;
      }
      Hover(shell.lastMouseX, y);
    }
    if (KeyEndsWait(result)) break;
    // With buttonDown set, pressing the left button over a button is enough; beside the buttons a
    // full click is still needed.
    const bool held = st_.buttonDown && hovered_ >= 0 && p.IsKeyDown(VK_LBUTTON);
    // TakeLeftClick stands first so that it is called even when `held` is true; the other order
    // would skip it.
    if (TakeLeftClick(in_) || held) {
      result = hovered_ >= 0 ? st_.buttons[static_cast<size_t>(hovered_)].buttonId : kButtonNone;
      break;
    }
    if (TakeRightClick(in_)) {
      result = kButtonRightClick;
      break;
    }
    // For a wheel message lastMouseX carries the turn, not a position: above 0 is up, below 0 is
    // down.
    if (shell.lastMessage == WM_MOUSEWHEEL && shell.lastMouseX != 0) {
      if (shell.useWheel) {
        result = shell.lastMouseX > 0 ? kButtonWheelUp : kButtonWheelDown;
        break;
      }
      // Without useWheel, turning up opens the lookback viewer and the wait then continues;
      // turning down does nothing.
      if (shell.lastMouseX > 0) ShowLookback(in_);
    }
  }
  st_.lastElapsed = static_cast<uint32_t>(p.Now() - start_);
  return result;
}

}  // namespace

int32_t RunButtonWait(Interpreter& in, ButtonWaitMode mode) {
  const int32_t result = ButtonWaitRun(in, mode).Run();
  GraphicsState& g = in.graphics;
  if (result == kButtonLeftArea && !g.buttons.noWindowErase) {
    // Leaving the area can leave a highlight on the display, so the whole screen is copied back
    // from composeSurface. The rectangle presented has inclusive edges, hence the - 1.
    g.displaySurface.BlitInto(0, 0, in.shell.screenWidth, in.shell.screenHeight, g.composeSurface, 0, 0);
    PresentDisplay(in, Rect{0, 0, in.shell.screenWidth - 1, in.shell.screenHeight - 1});
  }
  bool textButtons = false;
  for (const Button& b : g.buttons.buttons) textButtons = textButtons || KindOf(b) == ButtonKind::Text;
  // One commit covers all text buttons of the finished wait; a Normal wait makes none, even with
  // text buttons in the table.
  if (mode != ButtonWaitMode::Normal && textButtons) CommitPage(in);
  return result;
}

}  // namespace qandor
