// The lookback's state: the page being read, the pages already read, and the
// viewer's colour, sound and buttons.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>

#include "core/ImageObject.h"
#include "glyphs/GlyphBuffers.h"

namespace qandor {

// The page record keeps its first kPageBufferSize bytes; cells beyond are
// drawn but not recorded.
inline constexpr size_t kPageBufferSize = 5000;
// However large `maxkaisoupage` is, the history never holds more pages than
// this (at most 50 MB of text).
inline constexpr size_t kMaxHistoryPages = 10000;

// The lookback button pictures in `lookbackbutton` order.
inline constexpr int kOlderHighlighted = 0;
inline constexpr int kOlderNormal = 1;
inline constexpr int kNewerHighlighted = 2;
inline constexpr int kNewerNormal = 3;

struct LookbackHistory {
  // Stored pages, oldest first; pageCount() of them.
  std::deque<std::string> pages;
  int pageStored = 1;      // the page buffer is already in the history (or empty)
  std::string pageBuffer;  // the current page: two bytes per drawn cell, '\n' per line end
  int lookbackRecording = 1;
  int maxkaisoupage = 16;
  Rgb lookbackColour{255, 255, 64};
  std::string lookbackVoice;  // played when the viewer turns a page; empty = none
  std::array<ImageObject, 4> buttons;
  int lookbackSprites = 0;  // `lookbacksp`: sprites serve as the buttons
  int olderSprite = 0;
  int newerSprite = 0;

  int pageCount() const { return static_cast<int>(pages.size()); }
  int pageLength() const { return static_cast<int>(pageBuffer.size()); }
};

}  // namespace qandor
