// The text window's page operations: cell positions, line ends, page clears,
// the page record for `gettext`, showing the window and the return of the
// text state to the title screen's.
#pragma once

#include <string_view>

#include "glyphs/GlyphCache.h"
#include "platform/Platform.h"
#include "text/LookbackRecord.h"  // the page record every page operation feeds

namespace qandor {

struct Interpreter;
struct TextWindow;

// Pixel position of the cell at (column, row): horizontal text runs across
// and its lines down; vertical text runs down and its lines from right to
// left. With `rubyOn` the lines leave room for ruby above (horizontal) or to
// the right (vertical).
Point TextPosition(const TextWindow& window);
// The same without the ruby room (`getcursorpos`).
Point TextPositionWithoutRuby(const TextWindow& window);
// origin + cells x pitch, kept within +-2^30 (far outside any window).
int Coordinate(int64_t origin, int64_t cells, int64_t pitch);

// Ends the line: a line feed in the page record, column 0, the next row; an
// error when the rows are used up.
void NewLine(Interpreter& in);
// Starts a new page: position 0, 0, empty glyph layers, the default face;
// a drawn window is composed again and shown.
void ClearTextWindow(Interpreter& in);

// The window rectangle cut to the screen; right < left when nothing is left.
Rect ClippedWindowRect(const Interpreter& in);
// Composes the screen with the window and brings it in with the window
// effect over `clipped` (widened by 2 to the right and downwards).
void BringWindowIn(Interpreter& in, const Rect& clipped);
// Removes a drawn window with the window effect, even when
// `erasetextwindow` is 0 (`textoff`, `setwindow`).
void TakeWindowAway(Interpreter& in);

// The cell look of the current settings (vertical text uses the '@' face).
CellStyle CurrentCellStyle(const Interpreter& in);
// Draws one cell into the displayed picture (and, with `intoLayers`, the
// glyph layers) and shows it at once.
void DrawCell(Interpreter& in, const CellStyle& style, uint8_t first, uint8_t second, Rgb colour, int x,
              int y, bool intoLayers = true);
// Draws ruby text with the base text's first cell at (x, y) and shows it.
void DrawRubyText(Interpreter& in, const CellStyle& style, std::string_view ruby, int x, int y);

// The text steps of the return to the title screen: every field of the
// window, the cursors, modes, page record and glyph layers to its start.
void ResetText(Interpreter& in);

}  // namespace qandor
