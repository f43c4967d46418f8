// State of the text presentation: the text window, click waits, auto and skip
// modes. The text-window work extends this struct.
#pragma once

#include <functional>
#include <string>

#include "text/GlyphBuffers.h"
#include "text/GlyphCache.h"

namespace qandor {

struct TextState {
  int cursorX = 0;  // text-cursor cell position in the window
  int cursorY = 0;
  int skipMode = 0;
  int autoMode = 0;
  int autoClickOn = 0;
  int kidokuMode = 1;
  int pageAtATime = 0;
  int menuTextSpeedChoice = 1;
  std::string defaultFontFace;
  std::string configuredFontFace;
  std::string fontFace;

  // Rasterised character cells by face, size and code, with the FreeType
  // faces behind them; also used for numbers and string images.
  GlyphCache glyphCache;
  // The screen-sized glyph coverage and colour layers the composition draws
  // the text from again.
  GlyphLayers glyphLayers;

  // Receives every text segment handed to the text output (Shift-JIS).
  std::function<void(const std::string&)> transcript;
};

}  // namespace qandor
