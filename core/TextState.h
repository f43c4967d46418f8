// State of the text presentation: the text window, click waits, auto and skip
// modes. The window's rectangle, look, `textmode`, `erasetextwindow`, shadow
// and shown/drawn marks live in the composition's TextWindowLayer
// (core/ScreenModel.h), which the text code keeps up to date.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ImageObject.h"
#include "core/LookbackHistory.h"
#include "glyphs/GlyphBuffers.h"
#include "glyphs/GlyphCache.h"

namespace qandor {

// One entry of the text link table (`<n` ... `>`).
struct TextLink {
  int linkNumber = 0;
  int linkLeft = 0;
  int linkTop = 0;
  int linkRight = 0;
};
// Links of one page beyond this are dropped.
inline constexpr size_t kMaxTextLinks = 256;

// The one text window: its grid, font, speed and the text position.
struct TextWindow {
  int textX = 8, textY = 16;
  int columns = 23, rows = 16;
  int fontWidth = 26, fontHeight = 26;
  int pitchX = 26, pitchY = 28;
  int textSpeed = 20;  // ms per character; -1 = the menu's speed choice
  int bold = 1;
  std::string windowImageFile;
  int column = 0, row = 0;
  int vertical = 0;
  int verticalPending = 0;
  int rubyOn = 0;
  Rgb textColour{255, 255, 255};
  Rgb linkColour{255, 255, 64};
  std::array<int32_t, 256> colourTable{};
  std::array<int, 3> menuTextSpeeds{40, 10, 0};
  int textSpeedMin = 0, textSpeedMax = 100;
  std::string clickStr;  // double-byte characters followed by a click wait
  int clickStrLines = 0;
  std::string textgosubLabel;
  int lineEndsAfterWait = 0;
  int lineCellCount = 0;
  TextLink pendingLink;  // the link being read, stored at its '>'
  std::vector<TextLink> links;
};

// A click cursor: index 0 is shown at '@', index 1 at '\'.
struct ClickCursor {
  ImageObject cursorImage;
  std::string cursorFile;
  int cursorOffsetX = 0, cursorOffsetY = 0;
  int cursorRelative = 1;
};

struct ClickState {
  std::array<ClickCursor, 2> cursors;
  int cursorKind = 0;  // 0 none, 1 the '@' cursor, 2 the '\' cursor
  int cursorX = 0, cursorY = 0;
  ImageObject backingStore;  // what lies under the cursor while it is shown
  int autoModeAllowed = 0;
  int autoModeTime = 1000;
  int autoClickTime = 0;
  std::array<std::string, 2> clickVoice;
  int lastWaitKind = 0;  // 0 '@', 1 '\' (read by `return` after a right-click subroutine)
};

// The script's selections (`select`, `selnum`, `csel`) and their look.
struct SelectionSettings {
  int32_t selectColourOn = 0xFFFFFF;
  int32_t selectColourOff = 0xAAAAAA;
  std::array<std::string, 3> selectVoice;  // opening, changing line, choosing
  int noInitialHover = 0;                  // `mode_runeta`
  // `csel`: the lines its routine shows and the labels of `cselgoto`.
  std::vector<std::string> customLines;
  std::vector<std::string> customLabels;
  int cselCount = 0;
};
// The four layout numbers of the last input command, in points (1/72 inch);
// `given` is 0 when that command had none (the dialog's own layout is used).
// The debug setter of the version item reuses them as they are.
struct InputLayoutNumbers {
  int given = 0;
  int dialogWidth = 0, dialogHeight = 0;
  int fieldWidth = 0, fieldHeight = 0;
};

// Table sizes of the selection lines.
inline constexpr size_t kMaxSelectionLines = 50;
inline constexpr size_t kMaxCustomLines = 20;

struct TextState {
  TextWindow window;
  ClickState click;
  LookbackHistory lookback;
  SelectionSettings selection;
  // Menu text: the darkened screen behind the items is drawn (cleared by a
  // menu when it opens).
  int menuBackdropDrawn = 0;
  InputLayoutNumbers inputLayout;

  int skipMode = 0;
  int autoMode = 0;
  int autoClickOn = 0;
  int kidokuMode = 1;
  int pageAtATime = 0;
  int menuTextSpeedChoice = 1;
  int menuHasTextSpeed = 0;  // the customised menu holds a text-speed item
  std::string defaultFontFace = "ＭＳ ゴシック";
  std::string configuredFontFace = "ＭＳ ゴシック";
  std::string fontFace = "ＭＳ ゴシック";

  // Request flags that cut a wait short (set by the system menu).
  int loadDone = 0;
  int waitInterrupted = 0;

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
