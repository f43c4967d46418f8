#include "graphics/Animation.h"

#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/Sprites.h"
#include "shell/Interpreter.h"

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
  if (image.cellDelay == -1) {
    if (image.cell < 0 || image.cell >= static_cast<int>(image.cellDelays.size())) return false;
    delay = static_cast<uint32_t>(image.cellDelays[image.cell]);
  } else {
    delay = static_cast<uint32_t>(image.cellDelay);
  }
  if (now - image.frameTime <= delay) return false;
  // In 64 bits: `cell` may hold any number a script gave.
  const long long next = static_cast<long long>(image.cell) + image.cellStep;
  if (next >= image.cellCount || next < 0) {
    switch (image.loopMode) {
      case kLoopWrap:
        image.cell = 0;
        break;
      case kLoopStop:
        image.cell = image.cellCount - 1;
        return false;
      case kLoopBounce: {
        image.cellStep = -image.cellStep;
        const long long back = next + 2LL * image.cellStep;
        image.cell = back < 0 || back >= image.cellCount ? 0 : static_cast<int32_t>(back);
        break;
      }
      default:
        return false;
    }
  } else {
    image.cell = static_cast<int32_t>(next);
  }
  image.frameTime = now;
  return true;
}

// Visits the shown sprites, then the standing pictures; stops early when
// input is waiting. True when something was marked.
bool AdvanceAnimations(Interpreter& in, uint32_t now) {
  ScreenModel& model = in.graphics.screen;
  bool marked = false;
  for (Sprite& sprite : model.sprites) {
    if (sprite.spriteTag.empty() || !sprite.spriteVisible || IsLayerSprite(sprite)) continue;
    if (InputPending(in)) return marked;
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

void AnimationTick(Interpreter& in) {
  if (!AdvanceAnimations(in, in.platform.Now())) return;
  ComposeScreen(in, DirtyRectOf(in));
  Rect dirty = DirtyRectOf(in);
  RunEffect(in, kEffectInstant, 0, "", &dirty);
}

}  // namespace qandor
