// Sprite commands: load, move, show, hide, animate and remove sprites, the
// sprite font and sprite scripts.
#include <algorithm>
#include <climits>

#include "commands/CommandArguments.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/ImageTag.h"
#include "graphics/Sprites.h"
#include "input/Wait.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"

namespace qandor {
namespace {

// An empty tag is what marks a sprite as undefined. Commands that need a loaded sprite come
// through here; `vsp`, `cell` and `csp` use SpriteAt directly and tolerate an undefined one.
Sprite& DefinedSprite(Interpreter& in, int number) {
  Sprite& sprite = SpriteAt(in, number);
  if (sprite.spriteTag.empty())
    ReportError(in, "エラー", Format("定義されていないスプライト%dを使おうとしました。", number));
  return sprite;
}

void LoadSprite(Interpreter& in, bool shown) {
  EraseTextWindowWithEffect(in);
  const int number = NumberThenComma(in);
  std::string tag;
  ReadTagArgument(in, tag);
  int x = 0, y = 0;
  // A tag starting with '*' takes no coordinates: the sprite keeps its position, and the next
  // comma introduces the alpha. Thus `lsp 3,"*1",128` sets alpha 128, while an ordinary tag needs
  // x and y before it.
  const bool layer = !tag.empty() && tag[0] == '*';
  Sprite& sprite = SpriteAt(in, number);
  if (layer) {
    x = sprite.spriteX, y = sprite.spriteY;
  } else {
    ExpectComma(in);
    x = NumberThenComma(in);
    y = EvaluateExpression(in);
  }
  // The old area must be marked while position and image still describe it. Once they are
  // overwritten, the place the earlier picture occupied could no longer be worked out and would
  // not be redrawn.
  if (!sprite.spriteTag.empty() && sprite.spriteVisible) MarkSprite(in, sprite);
  sprite.spriteX = x;
  sprite.spriteY = y;
  sprite.spriteTag = tag;
  LoadImageTag(in, sprite.spriteImage, tag);
  if (shown) MarkSprite(in, sprite);
  sprite.spriteVisible = shown ? 1 : 0;
  // Read after the image has been loaded, so an explicit alpha replaces whatever the load left
  // there. Without the argument that value stands.
  if (TakeComma(in)) sprite.spriteImage.alpha = EvaluateExpression(in);
}

void Lsp(Interpreter& in, int) { LoadSprite(in, true); }
void Lsph(Interpreter& in, int) { LoadSprite(in, false); }

// Marks the area before the surface is freed, since the image is still needed to describe it. The
// visible flag is not reset; the empty tag alone makes the sprite undefined.
void ClearSprite(Interpreter& in, Sprite& sprite) {
  if (sprite.spriteVisible) MarkSprite(in, sprite);
  sprite.spriteTag.clear();
  sprite.spriteImage.FreeSurface();
}

void Csp(Interpreter& in, int) {
  EraseTextWindowWithEffect(in);
  const int number = EvaluateExpression(in);
  // -1 removes every defined sprite and also moves each to -1000,-1000. Removing a single sprite
  // keeps its coordinates, which a later `lsp` with a '*' tag would pick up again.
  if (number == -1) {
    for (Sprite& sprite : in.graphics.screen.sprites) {
      if (sprite.spriteTag.empty()) continue;
      ClearSprite(in, sprite);
      sprite.spriteX = -1000;
      sprite.spriteY = -1000;
    }
    return;
  }
  Sprite& sprite = SpriteAt(in, number);
  if (!sprite.spriteTag.empty()) ClearSprite(in, sprite);
}

void MoveSprite(Interpreter& in, bool relative) {
  EraseTextWindowWithEffect(in);
  const int number = NumberThenComma(in);
  const int x = NumberThenComma(in);
  const int y = EvaluateExpression(in);
  Sprite& sprite = DefinedSprite(in, number);
  // A visible sprite is marked twice, before and after the move, so that both the area it leaves
  // and the one it enters are redrawn.
  if (sprite.spriteVisible) MarkSprite(in, sprite);
  sprite.spriteX = relative ? SaturatedSum(sprite.spriteX, x) : x;
  sprite.spriteY = relative ? SaturatedSum(sprite.spriteY, y) : y;
  if (sprite.spriteVisible) MarkSprite(in, sprite);
  if (TakeComma(in)) {
    const long long given = EvaluateExpression(in);
    ImageObject& image = sprite.spriteImage;
    // For `msp` the alpha is a change, and a stored -1 counts as fully opaque 255: -55 gives 200.
    // For `amsp` the base is 0, so the argument is the new value and 300 ends up as 255. The
    // 64-bit sum cannot overflow before it is clamped.
    const long long base = relative ? (image.alpha == -1 ? 255 : image.alpha) : 0;
    image.alpha = static_cast<int32_t>(std::clamp<long long>(base + given, 0, 255));
  }
}

void Msp(Interpreter& in, int) { MoveSprite(in, true); }
void Amsp(Interpreter& in, int) { MoveSprite(in, false); }

void Vsp(Interpreter& in, int) {
  EraseTextWindowWithEffect(in);
  const int number = NumberThenComma(in);
  // Any non-zero number becomes 1, so it can be compared with the stored flag. An unchanged state
  // or an undefined sprite returns without a redraw.
  const int flag = EvaluateExpression(in) != 0 ? 1 : 0;
  Sprite& sprite = SpriteAt(in, number);
  if (sprite.spriteTag.empty() || sprite.spriteVisible == flag) return;
  sprite.spriteVisible = flag;
  MarkSprite(in, sprite);
}

void Cell(Interpreter& in, int) {
  const int number = NumberThenComma(in);
  const int cell = EvaluateExpression(in);
  Sprite& sprite = SpriteAt(in, number);
  sprite.spriteImage.cell = cell;
  // Restarts the timing of the animation, so the chosen cell is held from now and not from when
  // the previous cell appeared.
  sprite.spriteImage.frameTime = in.platform.Now();
  if (sprite.spriteVisible && !sprite.spriteTag.empty()) MarkSprite(in, sprite);
}

// Sets one flag over the whole set and leaves each sprite's own visibility alone, so `allspresume`
// brings back just those that were shown.
void AllSpHide(Interpreter& in, int) {
  in.graphics.screen.allSpritesHidden = 1;
  MarkWholeScreen(in);
}

void AllSpResume(Interpreter& in, int) {
  in.graphics.screen.allSpritesHidden = 0;
  MarkWholeScreen(in);
}

// The delay the animation holds the current cell for.
int CurrentDelay(const ImageObject& image) {
  // A cellDelay of -1 means that each cell has its own delay: with delays 100 and 200, cell 1
  // gives 200. A cell outside the list falls through and returns -1, which SpWait treats as stuck.
  if (image.cellDelay == -1 && image.cell >= 0 && image.cell < static_cast<int>(image.cellDelays.size()))
    return image.cellDelays[image.cell];
  return image.cellDelay;
}

// Holds the current cell for one delay, then lets the animation go on at once.
void HoldCell(Interpreter& in, ImageObject& image) {
  const int delay = CurrentDelay(image);
  const int saved = image.cellDelay;
  // The real delay is taken first, then replaced by a very long one, so that the animation does
  // not step on during the wait. Restoring the saved value keeps a -1 for per-cell delays intact,
  // and a frameTime of 0 makes the next step due immediately.
  image.cellDelay = 99999;
  WaitMs(in, delay, false);
  image.cellDelay = saved;
  image.frameTime = 0;
}

void SpWait(Interpreter& in, int) {
  const int number = EvaluateExpression(in);
  Sprite& sprite = SpriteAt(in, number);
  ImageObject& image = sprite.spriteImage;
  // Only shown sprites are animated: waiting on a hidden one would never end.
  if (sprite.spriteTag.empty() || !image.HoldsPicture() || !sprite.spriteVisible) return;
  if (image.cellCount < 2 || image.loopMode == kLoopNone) return;
  const int last = image.cellCount - 1;
  // A negative delay never passes: the animation is stuck on that cell, and
  // waiting for it would never end.
  auto stuck = [&] { return CurrentDelay(image) < 0; };
  // Looping animations must first leave cell 0. A bounce ends when it is back at 0, so without
  // this step it would count as finished before it had moved.
  if (image.loopMode != kLoopStop) {
    while (image.cell == 0 && !in.shell.quitRequested) {
      if (stuck()) return;
      WaitMs(in, 1, false);
    }
  }
  // Polls in 1 ms waits, during which the animation advances. With four cells, stop and wrap modes
  // end on cell 3, while bounce ends on its return to cell 0. A quit request breaks the wait.
  while (!in.shell.quitRequested) {
    if (stuck()) return;
    WaitMs(in, 1, false);
    if (image.loopMode == kLoopStop && image.cell >= last) {
      WaitMs(in, CurrentDelay(image), false);
      return;
    }
    if (image.loopMode == kLoopWrap && image.cell >= last) return HoldCell(in, image);
    if (image.loopMode == kLoopBounce && image.cell == 0) return HoldCell(in, image);
  }
}

void SpStr(Interpreter& in, int) {
  std::string script;
  ReadStringArgument(in, script);
  RunSpriteScript(in, script);
}

void SpFont(Interpreter& in, int) {
  // Filled as a local and installed as a whole at the end, so the current font is not changed
  // until the last argument has been read. The pitch is size plus spacing: width 24 and spacing 2
  // give 26.
  SpriteFont font;
  ReadStringArgument(in, font.face);
  ExpectComma(in);
  font.charWidth = NumberThenComma(in);
  font.charHeight = NumberThenComma(in);
  font.pitchX = SaturatedSum(font.charWidth, NumberThenComma(in));
  font.pitchY = SaturatedSum(font.charHeight, NumberThenComma(in));
  font.bold = NumberThenComma(in);
  font.shadow = EvaluateExpression(in);
  in.graphics.screen.spriteFont = font;
}

}  // namespace

void RegisterSpriteCommands(CommandTable& table) {
  RegisterCommand(table, "lsp", Lsp);
  RegisterCommand(table, "lsph", Lsph);
  RegisterCommand(table, "csp", Csp);
  RegisterCommand(table, "msp", Msp);
  RegisterCommand(table, "amsp", Amsp);
  RegisterCommand(table, "vsp", Vsp);
  RegisterCommand(table, "cell", Cell);
  RegisterCommand(table, "allsphide", AllSpHide);
  RegisterCommand(table, "allspresume", AllSpResume);
  RegisterCommand(table, "spwait", SpWait);
  RegisterCommand(table, "spstr", SpStr);
  RegisterCommand(table, "spfont", SpFont);
}

}  // namespace qandor
