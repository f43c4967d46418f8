// The one kind of object that holds a picture: the background, standing
// pictures, sprites, the screen surfaces, cursors, buttons and work areas.
// Beside its pixels it carries how it is drawn onto another picture: a
// transparency mode, a constant opacity and a cell animation (several equally
// wide frames side by side).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/DibSurface.h"

namespace qandor {

// Transparency modes (`transMode`).
inline constexpr int kTransLeftUp = 0;   // the colour of the top-left pixel is transparent
inline constexpr int kTransAlpha = 1;    // each cell carries its mask in its right half
inline constexpr int kTransKey = 2;      // key colour (24-bit) or key index (8-bit)
inline constexpr int kTransCopy = 3;     // opaque
inline constexpr int kTransRightUp = 4;  // the colour of the top-right pixel is transparent

// Loop modes (`loopMode`): what the animation does at the last cell.
inline constexpr int kLoopWrap = 0;
inline constexpr int kLoopStop = 1;
inline constexpr int kLoopBounce = 2;
inline constexpr int kLoopNone = 3;  // cells change only by command

class ImageObject;
// Pixel and palette bytes of a picture.
uint64_t PictureBytes(const ImageObject& image);

class ImageObject {
 public:
  ImageObject() = default;
  ImageObject(const ImageObject&) = delete;
  ImageObject& operator=(const ImageObject&) = delete;
  ImageObject(ImageObject&&) = default;
  ImageObject& operator=(ImageObject&&) = default;

  // True when a picture is loaded.
  bool HoldsPicture() const { return dib.HoldsPicture(); }

  // Releases the picture and creates a black one of the given size.
  // False (and no picture) when the size is negative or too large.
  bool CreateSurface(int width, int height, int bitsPerPixel = 24);
  // Releases the picture and the tag; other settings stay.
  void FreeSurface();
  // FreeSurface, then every setting back to its default, except the key
  // colour and key index.
  void ResetImage();
  // Fills the rectangle (right and bottom exclusive) with a 0xRRGGBB colour,
  // clipped to the picture, and empties `tag`: the picture no longer matches
  // any tag. On an 8-bit picture the nearest palette entry is used.
  void FillImage(int left, int top, int right, int bottom, uint32_t rgb);
  // Copies a width x height rectangle of `source` at (sourceX, sourceY) to
  // (x, y) of this picture, both clipped (a plain SRCCOPY). Same depths copy
  // bytes; an 8-bit source into a 24-bit target goes through its palette.
  // `source` may be this object.
  void BlitInto(int x, int y, int width, int height, const ImageObject& source, int sourceX, int sourceY);
  // Visible width of one cell: width / cellCount, halved in alpha mode.
  int CellWidth() const;

  // BMP decoding into this object (the old picture is released first).

  std::string tag;  // image tag last loaded; empty = none, or drawn on since
  uint32_t frameTime = 0;
  int32_t cellStep = 1;
  int32_t keyRed = 0;
  int32_t keyGreen = 0;
  int32_t keyBlue = 0;
  int32_t keyIndex = 0;
  DibSurface dib;
  int32_t transMode = kTransCopy;
  int32_t alpha = -1;  // constant opacity 0..255; -1 = opaque, no arithmetic
  int32_t cell = 0;
  int32_t cellCount = 1;
  int32_t cellDelay = 0;  // ms between cells; -1 = per-cell list `cellDelays`
  std::vector<int32_t> cellDelays;
  int32_t loopMode = kLoopWrap;
};

}  // namespace qandor
