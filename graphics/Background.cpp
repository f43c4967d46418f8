/*
 * Builds the background picture from a tag, as a plain fill or a loaded image.
 * SetBackgroundFromTag sizes the surface, records the tag and hands a loaded picture to
 * CentreBackground, which uses the shared scratch image as a go-between, overwriting what it held.
 */
#include "graphics/Background.h"

#include <algorithm>

#include "core/Interpreter.h"
#include "graphics/ImageTag.h"

namespace qandor {
namespace {

int ScreenW(const Interpreter& in) { return in.shell.screenWidth; }
int ScreenH(const Interpreter& in) { return in.shell.screenHeight; }

}  // namespace

// Centres the loaded cell on a black screen-sized picture.
void CentreBackground(Interpreter& in) {
  GraphicsState& g = in.graphics;
  ImageObject& bg = g.backgroundImage;
  const int cellWidth = bg.CellWidth();
  if (cellWidth == ScreenW(in) && bg.dib.height == ScreenH(in)) return;
  ImageObject& scratch = g.scratchImage;
  scratch.FillImage(0, 0, scratch.dib.width, scratch.dib.height, 0);
  // A strip 300 wide with 3 cells starts cell 1 at column 100; cell numbers out of range are
  // clamped to the nearest end.
  const int column =
      bg.cellCount > 0 ? bg.dib.width / bg.cellCount * std::clamp(bg.cell, 0, bg.cellCount - 1) : 0;
  // A cell larger than the screen gets a negative position: 800 on a 640 screen starts at -80, so
  // both sides lose the same amount.
  scratch.BlitInto(ScreenW(in) / 2 - cellWidth / 2, ScreenH(in) / 2 - bg.dib.height / 2, cellWidth,
                   bg.dib.height, bg, column, 0);
  // The background is both source and result, so it may be reset only once its cell is in the
  // scratch image.
  bg.ResetImage();
  bg.CreateSurface(ScreenW(in), ScreenH(in));
  bg.BlitInto(0, 0, ScreenW(in), ScreenH(in), scratch, 0, 0);
}

void SetBackgroundFromTag(Interpreter& in, const std::string& tag) {
  GraphicsState& g = in.graphics;
  ScreenModel& model = g.screen;
  const bool area = model.bgAreaX != -1;
  g.backgroundImage.CreateSurface(area ? model.bgAreaWidth : ScreenW(in),
                                  area ? model.bgAreaHeight : ScreenH(in));
  model.backgroundTag = tag;
  uint32_t fill = 0;
  // Six hex digits are checked before std::stoul, so it cannot throw; "#ff8000" gives 0xFF8000. A
  // malformed colour such as "#12345" is treated as an image tag.
  if (tag == "white") fill = 0xFFFFFF;
  else if (tag.size() == 7 && tag[0] == '#' &&
           tag.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
    fill = static_cast<uint32_t>(std::stoul(tag.substr(1), nullptr, 16));
  else if (tag != "black" && !tag.empty()) {
    LoadImageTag(in, g.backgroundImage, tag);
    // Set after loading, so it overrides any mode the tag brought along.
    g.backgroundImage.transMode = kTransCopy;
    if (g.backgroundImage.HoldsPicture()) CentreBackground(in);
    return;
  }
  g.backgroundImage.FillImage(0, 0, ScreenW(in), ScreenH(in), fill);
}

}  // namespace qandor
