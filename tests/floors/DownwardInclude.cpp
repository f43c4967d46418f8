// Built as a ground-floor file: the floors below it are there to include.
#include "core/Interpreter.h"
#include "glyphs/GlyphCache.h"
#include "platform/Platform.h"
