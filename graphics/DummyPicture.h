// `createdummy`: a placeholder picture for a file the game does not have
// yet, so a game can be tried before all its pictures are drawn.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Writes a 640 x 480, 24-bit BMP file named `sjisName` (replacing one of
// that name): white, with the name itself in black at (0, 180) in a bold
// "ＭＳ ゴシック" of 100 pixels (half-width characters 50 wide). A file
// that cannot be written tells the player and returns false; the game goes
// on.
bool WriteDummyPicture(Interpreter& in, const std::string& sjisName);

}  // namespace qandor
