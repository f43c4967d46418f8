#include "graphics/StringImage.h"

#include <algorithm>

#include "graphics/ImageObject.h"
#include "graphics/ImageTag.h"
#include "shell/Interpreter.h"

namespace qandor {
namespace {

// The text window's font until the text window settings are read here.
constexpr int kDefaultFontPitch = 26;
constexpr int kDefaultFontHeight = 26;

}  // namespace

StringImageSize StringImageCellSize(const StringImageRequest& request, int fontPitch,
                                    int fontHeight) {
  int64_t length = static_cast<int64_t>(request.text.size());
  StringImageSize size;
  if (request.sized) {
    int64_t pitch = int64_t{request.charWidth} + request.charSpacing;
    int64_t width = length * pitch / 2;
    if (pitch < request.charWidth) width += request.charWidth - pitch;
    size.width = static_cast<int>(std::clamp<int64_t>(width, 0, kMaxPictureSide));
    size.height = std::clamp(request.charHeight, 0, kMaxPictureSide);
  } else {
    size.width = static_cast<int>(std::clamp<int64_t>(length * fontPitch / 2, 0, kMaxPictureSide));
    size.height = std::clamp(fontHeight, 0, kMaxPictureSide);
  }
  return size;
}

void RenderStringImage(Interpreter& in, ImageObject& image, const StringImageRequest& request) {
  StringImageSize cell = StringImageCellSize(request, kDefaultFontPitch, kDefaultFontHeight);
  int cells = static_cast<int>(request.colours.size());
  image.dib.CreateDib(2 * cell.width * cells, cell.height, 24);
  // Until glyphs are drawn here, every mask is white: the text is invisible.
  for (int k = 0; k < cells; ++k) {
    int maskLeft = 2 * cell.width * k + cell.width;
    std::string keptTag = image.tag;
    image.FillImage(maskLeft, 0, maskLeft + cell.width, cell.height, 0xFFFFFF);
    image.tag = keptTag;
  }
  image.transMode = kTransAlpha;
  image.cellCount = cells > 0 ? cells : 1;
  image.cell = 0;
  image.cellDelay = kNoAutomaticCellChange;
  image.loopMode = kLoopNone;
  image.frameTime = in.platform.Now();
}

}  // namespace qandor
