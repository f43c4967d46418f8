// Effect plug-ins (effect 99): a shared object with the entry "Effect".
#pragma once

#include <string>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;

// `text` is the plug-in's file name, optionally followed by a slash and a
// parameter text. Runs the plug-in on `rect`, then shows the composed
// rectangle, empties the dirty rectangle and waits `effectBlank`.
void RunEffectPlugin(Interpreter& in, const std::string& text, int duration, const Rect& rect);

}  // namespace qandor
