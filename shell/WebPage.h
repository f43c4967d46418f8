// `ie`: a web page of the game folder in the desktop's browser.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Opens the page `name` (Shift-JIS, a file of the game folder, as written)
// with `xdg-open` and waits until the player comes back to the game window
// and clicks (or presses Space or Enter). Returns at once when the opener
// cannot be started, and headless (with a line on standard error).
void ShowHtmlPage(Interpreter& in, const std::string& name);

}  // namespace qandor
