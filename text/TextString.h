// Drawing a string of cells with the glyph method outside the typed story
// text: the lines of selections, text buttons and the menus. Each cell is
// drawn on a clean picture, so drawing a line again in another colour
// replaces its old glyphs.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;
struct TextWindow;

// The cell look of the menus (`menusetwindow`): they are drawn anywhere on
// the screen over the darkened game picture, not in the text window.
struct MenuTextLook {
  int fontWidth = 26, fontHeight = 26;
  int pitchX = 26, pitchY = 28;
  int bold = 0, shadow = 0;
  int32_t windowColour = 0x999999;  // multiplied over the whole screen behind the items
};

// Where the next cell goes. `absolute`: x, y are pixels and only x advances
// (no line breaks); otherwise column and row are text-window cells and the
// line breaks by the text window's rules.
struct TextPen {
  bool absolute = false;
  int x = 0, y = 0;
  int column = 0, row = 0;
};

// The top of text-window row `row` (with room for ruby when it is on).
int RowTop(const TextWindow& window, int row);
// A pen at text-window cell (column, row), or, for a negative column or row,
// at the pixel (-column, -row).
TextPen PenAt(const Interpreter& in, int column, int row);

// Draws `text` (Shift-JIS; blanks are skipped) in `colour` (0xRRGGBB) with
// the text window's look, or with `menu`'s when it is given. Text-window
// cells are clipped to the window, menu cells to the screen: a cell that does
// not fit is skipped (the pen moves on). A cell pen ends on the next row's
// first column when it left its line; returns the cells drawn (at most the
// window's column count). Outside menu text the glyphs also go into the
// glyph layers, so a recomposition of the area shows them again.
int DrawTextString(Interpreter& in, std::string_view text, TextPen& pen, int32_t colour,
                   const MenuTextLook* menu = nullptr);

// Composes the screen without the text window, multiplies it by the menu
// window colour and shows it: the backdrop behind menu items. Marks it drawn
// (`menuBackdropDrawn`); menu text drawn before it exists draws it first.
void DrawMenuBackdrop(Interpreter& in, const MenuTextLook& menu);

}  // namespace qandor
