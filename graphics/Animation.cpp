/*
 * Steps the cells of sprites and standing pictures and redraws the screen area they touched.
 * AnimationTick advances what is due, then composes the marked rectangle and shows it with the
 * instant effect. NextAnimationDue predicts the next change without altering a picture, and
 * WaitAnimations uses it to decide when a tick is worth running. The prediction must follow the
 * same conditions as AdvanceCell, or a wait would oversleep a cell or wake for nothing. Times are
 * 32-bit and compared by difference, which survives a wrap of the clock.
 */
#include "graphics/Animation.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/LayerPlugins.h"
#include "graphics/Sprites.h"

namespace qandor {
namespace {

// Input waiting (other than the window timer) ends the visit at once.
bool InputPending(Interpreter& in) {
  Message message;
  if (!in.platform.PeekMessage(message, false)) return false;
  return message.id != WM_TIMER;
}

// Moves the picture to its next cell when its delay has passed; true when
// the picture changed.
bool AdvanceCell(ImageObject& image, uint32_t now) {
  if (image.cellCount <= 1) return false;
  uint32_t delay;
  // -1 selects a delay per cell; a cell number outside that list does not animate.
  if (image.cellDelay == -1) {
    if (image.cell < 0 || image.cell >= static_cast<int>(image.cellDelays.size())) return false;
    delay = static_cast<uint32_t>(image.cellDelays[image.cell]);
  } else {
    delay = static_cast<uint32_t>(image.cellDelay);
  }
  // The delay must be exceeded, not just reached: with frameTime 1000 and delay 100 the cell
  // changes at 1101.
  if (now - image.frameTime <= delay) return false;
  // In 64 bits: `cell` may hold any number a script gave.
  const long long next = static_cast<long long>(image.cell) + image.cellStep;
  if (next >= image.cellCount || next < 0) {
    switch (image.loopMode) {
      case kLoopWrap: image.cell = 0; break;
      // The last cell stays, and false avoids a redraw on every later tick.
      case kLoopStop: image.cell = image.cellCount - 1; return false;
      case kLoopBounce: {
        // Turns round without showing the end cell twice: at cell 2 of 3 with step 1, `next` is 3,
        // the step becomes -1 and `back` is 3 - 2 = 1. A step too large for the strip lands on
        // cell 0.
        image.cellStep = -image.cellStep;
        const long long back = next + 2LL * image.cellStep;
        image.cell = back < 0 || back >= image.cellCount ? 0 : static_cast<int32_t>(back);
        break;
      }
      default: return false;
    }
  } else {
    image.cell = static_cast<int32_t>(next);
  }
  // Counting restarts from now, so a late tick moves one cell on and does not catch up on missed
  // ones.
  image.frameTime = now;
  return true;
}

// Call only after WillAdvance returned true: it has checked that `cell` is a valid index into
// cellDelays.
uint32_t CellDelay(const ImageObject& image) {
  if (image.cellDelay != -1) return static_cast<uint32_t>(image.cellDelay);
  return static_cast<uint32_t>(image.cellDelays[static_cast<size_t>(image.cell)]);
}

// Whether AdvanceCell changes the picture once its delay has passed.
bool WillAdvance(const ImageObject& image) {
  if (image.cellCount <= 1) return false;
  if (image.cellDelay == -1 && (image.cell < 0 || image.cell >= static_cast<int>(image.cellDelays.size()))) {
    return false;
  }
  const long long next = static_cast<long long>(image.cell) + image.cellStep;
  if (next < image.cellCount && next >= 0) return true;
  // The other modes report no change at the end of the strip. Counting them would give a due time
  // in the past, again and again.
  return image.loopMode == kLoopWrap || image.loopMode == kLoopBounce;
}

// Moves `due` (as time ahead of `now`) to the picture's next cell change.
void EarlierCellChange(const ImageObject& image, uint32_t now, uint32_t& ahead) {
  if (!WillAdvance(image)) return;
  // The extra 1 matches the strict comparison in AdvanceCell.
  const uint32_t change = image.frameTime + CellDelay(image) + 1;
  // A change already overdue gives a negative difference, which becomes 0: due now.
  const int32_t until = static_cast<int32_t>(change - now);
  ahead = std::min(ahead, static_cast<uint32_t>(std::max(until, 0)));
}

// Visits the shown sprites, then the standing pictures; stops early when
// input is waiting. True when something was marked.
bool AdvanceAnimations(Interpreter& in, uint32_t now) {
  ScreenModel& model = in.graphics.screen;
  bool marked = false;
  for (Sprite& sprite : model.sprites) {
    if (sprite.spriteTag.empty() || !sprite.spriteVisible) continue;
    // Pictures not reached keep their old frameTime and stay due for a later tick; those already
    // marked are still drawn.
    if (InputPending(in)) return marked;
    if (IsLayerSprite(sprite)) {
      // The call stands before `||` so that the layer gets its turn even when something is already
      // marked.
      marked = LayerTimerTurn(in, sprite, now) || marked;
      continue;
    }
    if (AdvanceCell(sprite.spriteImage, now)) {
      MarkSprite(in, sprite);
      marked = true;
    }
  }
  for (StandingPicture& picture : model.standing) {
    if (picture.tag.empty()) continue;
    if (InputPending(in)) return marked;
    if (AdvanceCell(picture.image, now)) {
      MarkImageRect(in, picture.image, picture.x, picture.y);
      marked = true;
    }
  }
  return marked;
}

}  // namespace

uint32_t NextAnimationDue(Interpreter& in, uint32_t now, uint32_t limit) {
  // A limit already past gives 0, so the result is then `now`.
  const int32_t untilLimit = static_cast<int32_t>(limit - now);
  uint32_t ahead = static_cast<uint32_t>(std::max(untilLimit, 0));
  ScreenModel& model = in.graphics.screen;
  for (const Sprite& sprite : model.sprites) {
    if (sprite.spriteTag.empty() || !sprite.spriteVisible) continue;
    if (IsLayerSprite(sprite)) {
      EarlierLayerTurn(in, sprite, now, ahead);
      continue;
    }
    EarlierCellChange(sprite.spriteImage, now, ahead);
  }
  for (const StandingPicture& picture : model.standing) {
    if (!picture.tag.empty()) EarlierCellChange(picture.image, now, ahead);
  }
  return now + ahead;
}

WaitAnimations::WaitAnimations(Interpreter& in, uint32_t deadline)
    : in_(in), deadline_(deadline), due_(NextAnimationDue(in, in.platform.Now(), deadline)) {}

void WaitAnimations::Tick(bool messageHandled) {
  const uint32_t now = in_.platform.Now();
  const bool due = static_cast<int32_t>(now - due_) >= 0;
  // After a handled message other than a timer tick the stored due time may no longer fit the
  // pictures, so it is worked out again even when nothing was due.
  if (!due && !(messageHandled && in_.shell.lastMessage != WM_TIMER)) return;
  AnimationTick(in_);
  // The clock is read afresh because the tick itself takes time. If waiting input cut the tick
  // short, the cells left over make this due at once.
  due_ = NextAnimationDue(in_, in_.platform.Now(), deadline_);
}

void AnimationTick(Interpreter& in) {
  if (!AdvanceAnimations(in, in.platform.Now())) return;
  ComposeScreen(in, DirtyRectOf(in));
  Rect dirty = DirtyRectOf(in);
  RunEffect(in, kEffectInstant, 0, "", &dirty);
}

}  // namespace qandor
