// The selection routine: lines of text the player picks one of, by mouse or
// keyboard. The `select` family uses it in the text window; the system menu
// uses it in menu text mode (lines centred on the darkened screen).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text/TextString.h"

namespace qandor {

struct Interpreter;

// How a selection looks and sounds.
struct SelectionStyle {
  // false: the lines start at the given text-window column, one after the
  // other from the given row (a long line wraps and takes several rows).
  // true (menu text mode): the lines are drawn with `menuLook` at pixel
  // positions, one `menuLook.pitchY` apart, the block centred on the screen,
  // over the screen darkened by `menuLook.windowColour`.
  bool menuTextMode = false;
  MenuTextLook menuLook;
  // Menu text mode: the block's left edge and first line's top in pixels;
  // -1 centres it.
  int menuLeft = -1, menuTop = -1;
  // Menu text mode: lines that are shown but cannot be chosen (a menu's
  // title, a question), in colourOff at their pixel positions.
  struct FixedLine {
    std::string text;
    int x = 0, y = 0;
  };
  std::vector<FixedLine> fixedLines;

  int32_t colourOn = 0xFFFFFF;   // the highlighted line
  int32_t colourOff = 0xAAAAAA;  // the other lines
  // Normal colour per line (for example a save slot without data); lines
  // beyond the vector, or all when it is empty, take colourOff.
  std::vector<int32_t> lineColours;

  // Sound files (Shift-JIS, empty = silent) played through PlaySoundEffect:
  // when the selection opens, when the highlighted line changes, when a line
  // is chosen, and (menu text mode) when it is cancelled.
  std::string openSound, changeSound, chooseSound, cancelSound;

  // When set, a line for which it returns false cannot be chosen: clicking it
  // plays `refuseSound` and the selection goes on.
  std::function<bool(int line)> mayChoose;
  std::string refuseSound;
};

// The look of the script's selections: `selectcolor` and `selectvoice`, in
// the text window.
SelectionStyle ScriptSelectionStyle(const Interpreter& in);

// Shows `lines` (Shift-JIS) and waits until one is chosen. The line under the
// pointer is drawn in the highlight colour (at once when the selection opens,
// unless `mode_runeta`); Up and Down move the pointer from line to line, at
// most every 125 ms while held; a left click, Enter or Space chooses the
// highlighted line; the wheel forward opens the lookback. A right click or
// Esc cancels in menu text mode; otherwise it opens the system menu and the
// selection goes on afterwards, unless the menu interrupted the wait
// (right-click routine, load, return to the title).
//
// Returns the chosen line (0 .. lines.size() - 1); -1 when cancelled (menu
// text mode) or interrupted by the system menu; 0 when a reset was requested
// (`resetRequested`) or the program is ending. Skip mode is switched off;
// auto mode stays on but does not choose. The text window's position is not
// changed: callers clear the window afterwards.
int RunSelection(Interpreter& in, const std::vector<std::string>& lines, int column, int row,
                 const SelectionStyle& style);

// The kind of the last wait remembered for `return` after a right-click
// routine (ClickState::lastWaitKind): 0 '@', 1 '\', this for a selection.
inline constexpr int kLastWaitSelection = 2;

}  // namespace qandor
