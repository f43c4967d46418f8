/*
 * Puts the graphics state back to its starting condition in one pass, blanking surfaces and
 * releasing pictures. It presents nothing itself.
 */
#include "graphics/ScreenReset.h"

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/Sprites.h"

namespace qandor {
namespace {

void FillBlack(ImageObject& image) { image.FillImage(0, 0, image.dib.width, image.dib.height, 0); }

}  // namespace

void ResetGraphics(Interpreter& in) {
  GraphicsState& g = in.graphics;
  ScreenModel& model = g.screen;
  model.allSpritesHidden = 0;
  g.effects.effectSpeed = 0;
  ClearDirtyRect(in);

  FillBlack(g.displaySurface);  // the caller shows it
  FillBlack(g.composeSurface);
  FillBlack(g.scratchImage);
  model.menuShown = 0;

  // The surface is created anew at the current screen size, and the tag is set to match.
  g.backgroundImage.CreateSurface(in.shell.screenWidth, in.shell.screenHeight);
  model.backgroundTag = "black";
  for (StandingPicture& picture : model.standing) {
    picture.tag.clear();
    picture.image.FreeSurface();
  }
  ClearSprites(in);
  // An x of -1 marks a bar or number slot as free.
  for (BarSlot& bar : model.bars) bar.x = -1;
  for (NumberSlot& number : model.numbers) number.x = -1;
  model.monocroOn = 0;
  model.negaMode = 0;
}

}  // namespace qandor
