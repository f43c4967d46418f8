// Transition effects: bringing the composed picture to the screen.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace qandor {

struct Interpreter;

// Built-in base effects; 99 calls an effect plug-in.
inline constexpr int kEffectNone = 0;
inline constexpr int kEffectInstant = 1;
inline constexpr int kEffectCrossfade = 10;
inline constexpr int kEffectMaskWipe = 15;
inline constexpr int kEffectMosaicOut = 16;
inline constexpr int kEffectMosaicIn = 17;
inline constexpr int kEffectSoftMask = 18;
inline constexpr int kEffectHold = 90;
inline constexpr int kEffectPlugin = 99;

// Shows `rect` of composeSurface (the whole screen when null) with base
// effect `effect` lasting `duration` ms; `text` names the mask picture
// (15, 18) or the plug-in and its parameter (99). Afterwards displaySurface
// holds the picture and the window shows it (effects 16 and 90 excepted).
void RunEffect(Interpreter& in, int effect, int duration, const std::string& text,
               const Rect* rect = nullptr);
// Reads the effect argument of a picture command and shows what changed.
void ReadEffectAndRefresh(Interpreter& in);
// Removes the text window before a picture change, when it was drawn and
// `erasetextwindow` allows it.
void EraseTextWindowWithEffect(Interpreter& in);

// Skip mode, or the skip key held while the window has the focus.
bool SkipStateHolds(Interpreter& in);
// Copies `rect` (inclusive) of displaySurface to the window.
void PresentDisplay(Interpreter& in, const Rect& rect);

}  // namespace qandor
