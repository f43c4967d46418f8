#include "input/ClickWait.h"

#include <algorithm>
#include <string>

#include "archive/ResourceLookup.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "game/TitleReset.h"
#include "graphics/Animation.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/ImageTag.h"
#include "input/LookbackViewer.h"
#include "input/SystemMenu.h"
#include "input/Wait.h"
#include "persist/GlobalState.h"
#include "platform/Paths.h"
#include "sound/Sound.h"
#include "text/LookbackRecord.h"

namespace qandor {
namespace {

constexpr uint32_t kGlobalFilesAfterMs = 1000;

bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// The cursor on screen and the picture under it.
class ShownCursor {
 public:
  explicit ShownCursor(Interpreter& in) : in_(in) {}

  void Begin(uint32_t now) {
    ClickState& click = in_.text.click;
    if (click.cursorKind == 0) return;
    ImageObject& image = Image();
    if (!image.HoldsPicture()) return;
    width_ = image.CellWidth() + 1;
    height_ = image.dib.height + 1;
    if (!click.backingStore.CreateSurface(width_, height_)) return;
    click.backingStore.BlitInto(0, 0, width_, height_, in_.graphics.displaySurface, click.cursorX,
                                click.cursorY);
    image.cell = 0;
    image.cellStep = 1;
    image.frameTime = now;
    saved_ = true;
  }

  // When Animate has a cell to show next: `limit` when that is earlier or
  // the cursor does not move.
  uint32_t NextChange(uint32_t now, uint32_t limit) const {
    if (!saved_) return limit;
    const ImageObject& image = in_.text.click.cursors[in_.text.click.cursorKind - 1].cursorImage;
    if (image.cellCount <= 1) return limit;
    const uint32_t change = image.frameTime + static_cast<uint32_t>(std::max(CellDelay(image), 0)) + 1;
    if (static_cast<int32_t>(change - now) <= 0) return now;
    return static_cast<int32_t>(change - limit) < 0 ? change : limit;
  }

  // Shows the next cell when its time has come.
  void Animate(uint32_t now) {
    if (!saved_) return;
    ImageObject& image = Image();
    if (image.cellCount <= 1) return;
    const int32_t delay = CellDelay(image);
    if (static_cast<int32_t>(now - image.frameTime) <= delay) return;
    image.cell += image.cellStep;
    if (image.cell < 0 || image.cell >= image.cellCount) {
      if (image.loopMode == kLoopWrap) {
        image.cell = 0;
      } else if (image.loopMode == kLoopBounce) {
        image.cellStep = -image.cellStep;
        image.cell += 2 * image.cellStep;
      } else {
        // Stop (and a picture without its own animation) stay on the last cell.
        image.cell = image.cellCount - 1;
        image.frameTime = now;
        return;
      }
      image.cell = std::clamp(image.cell, 0, image.cellCount - 1);
    }
    Restore();
    BlendImage(image, in_.graphics.displaySurface, in_.text.click.cursorX, in_.text.click.cursorY);
    Present();
    image.frameTime = now;
  }

  // Puts back what lay under the cursor.
  void End() {
    if (saved_) {
      Restore();
      Present();
      saved_ = false;
    }
    in_.text.click.cursorKind = 0;
  }

 private:
  static int32_t CellDelay(const ImageObject& image) {
    const size_t cell = static_cast<size_t>(image.cell);
    if (image.cellDelay != -1) return image.cellDelay;
    return cell < image.cellDelays.size() ? image.cellDelays[cell] : 0;
  }
  ImageObject& Image() { return in_.text.click.cursors[in_.text.click.cursorKind - 1].cursorImage; }
  void Restore() {
    const ClickState& click = in_.text.click;
    in_.graphics.displaySurface.BlitInto(click.cursorX, click.cursorY, width_, height_, click.backingStore, 0,
                                         0);
  }
  void Present() {
    const ClickState& click = in_.text.click;
    PresentDisplay(
        in_, Rect{click.cursorX, click.cursorY, click.cursorX + width_ - 1, click.cursorY + height_ - 1});
  }

  Interpreter& in_;
  bool saved_ = false;
  int width_ = 0, height_ = 0;
};

// The longest the click wait sleeps with nothing due: the window timer
// ticks at least this often anyway.
constexpr uint32_t kIdleWakeUpMs = 100;

bool AutoModeEnds(Interpreter& in, uint32_t start, uint32_t now) {
  if (!AutoModeVoiceFinished(in)) return false;
  const int time = in.text.click.autoModeTime;
  const int64_t delay = time >= 0 ? time : -int64_t{time} * in.text.window.lineCellCount;
  return Reached(now, start + static_cast<uint32_t>(delay));
}

// Until when the click wait may sleep: the next cursor cell, animation cell,
// automatic click or the writing of the global files, whichever is first;
// input wakes it at once. Auto mode watches the voice, and a key held from
// before the wait (Ctrl, Esc) sends no message: those look again each
// millisecond.
uint32_t WakeUp(Interpreter& in, const ShownCursor& cursor, uint32_t start, uint32_t now, bool firstSecond) {
  if (in.text.autoMode || in.text.skipMode || IsSkipKeyHeld(in) || in.platform.IsKeyDown(VK_ESCAPE))
    return now + 1;
  auto earlier = [](uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0 ? a : b; };
  uint32_t wake = now + kIdleWakeUpMs;
  if (firstSecond) wake = earlier(wake, start + kGlobalFilesAfterMs + 1);
  if (in.text.autoClickOn) wake = earlier(wake, start + static_cast<uint32_t>(in.text.click.autoClickTime));
  wake = cursor.NextChange(now, wake);
  return NextAnimationDue(in, now, wake);
}

}  // namespace

void WaitForClick(Interpreter& in) {
  ShellState& shell = in.shell;
  TextState& text = in.text;
  text.waitInterrupted = 0;
  PumpOneMessage(in);
  BeginInputWait(in);

  const uint32_t start = in.platform.Now();
  ShownCursor cursor(in);
  cursor.Begin(start);
  bool firstSecond = true;
  for (;;) {
    if (shell.resetRequested || shell.quitRequested) return;
    const uint32_t now = in.platform.Now();
    if (firstSecond && static_cast<uint32_t>(now - start) > kGlobalFilesAfterMs) {
      WriteGlobalStateFiles(in);
      firstSecond = false;
    }
    if (text.autoMode && AutoModeEnds(in, start, now)) break;
    if (text.autoClickOn && Reached(now, start + static_cast<uint32_t>(text.click.autoClickTime))) break;
    const bool handled = PumpOneMessageUntil(in, WakeUp(in, cursor, start, now, firstSecond));
    if (!text.autoClickOn) {
      if (TakeLeftClick(in) || IsSkipKeyHeld(in)) break;
      if (text.skipMode) break;
      const bool esc = in.platform.IsForeground() && in.platform.IsKeyDown(VK_ESCAPE);
      if (RightClickPending(in) || esc) {
        PumpWhileEscapeHeld(in);
        ClearRightClick(in);
        const bool routine = in.persist.systemMenu.rightClickMode == kRightClickRoutine;
        // The routine's own screen must not get the cursor back later.
        if (routine) cursor.End();
        OpenSystemMenu(in, kOpenRightClickMenu);
        if (routine) return;
        if (shell.restartRequested || text.loadDone) {
          // The screen was rebuilt: there is no cursor to take away.
          text.click.cursorKind = 0;
          return;
        }
      }
      if (!text.autoMode) EndRunIfNoInputCanCome(in);
    }
    // Only the wheel message just handled counts: the viewer is not opened
    // again and again while no further message comes.
    if (handled && shell.lastMessage == WM_MOUSEWHEEL && shell.lastMouseX > 0) ShowLookback(in);
    AnimationTick(in);
    cursor.Animate(in.platform.Now());
  }
  // Ended by input: the click voice of the wait's kind.
  const std::string& voice = text.click.clickVoice[text.click.cursorKind == 2 ? 1 : 0];
  if (!voice.empty() && !text.skipMode) PlaySoundEffect(in, voice, 0);
  cursor.End();
}

void WaitForClickAlone(Interpreter& in) {
  in.text.click.cursorKind = 0;
  // Right clicks are ignored during this wait.
  int& mode = in.persist.systemMenu.rightClickMode;
  const int savedMode = mode;
  mode = kRightClickOff;
  WaitForClick(in);
  mode = savedMode;
  if (in.shell.restartRequested) ResetToStart(in);
  in.text.loadDone = 0;
}

void StartSkipFromMenu(Interpreter& in) {
  const std::vector<uint8_t>& marks = in.persist.readMarks;
  if (!in.text.kidokuMode || marks.empty()) {
    in.text.skipMode = 1;
    return;
  }
  const uint32_t p = static_cast<uint32_t>(in.script.position);
  const size_t byte = p / 8;
  if (byte < marks.size() && (marks[byte] & (1u << (p % 8)))) in.text.skipMode = 1;
}

}  // namespace qandor
