// The background picture from its saved tag.
#pragma once

#include <string>

namespace qandor {

struct Interpreter;

// Makes the background from a tag as `bg` leaves it in the screen model:
// "#rrggbb" fills with that colour, "black" and "white" fill, anything else
// is an image tag, centred like `bg` does. Marks nothing and runs no effect.
void SetBackgroundFromTag(Interpreter& in, const std::string& tag);
// Centres the loaded cell of the background picture on a black
// screen-sized picture.
void CentreBackground(Interpreter& in);

}  // namespace qandor
