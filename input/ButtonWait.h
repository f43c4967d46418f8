// The button waits: until the player clicks a button, presses a key the
// script asked for, turns the wheel, right-clicks, leaves the button area or
// the time limit passes.
#pragma once

#include <cstdint>

namespace qandor {

struct Interpreter;

enum class ButtonWaitMode {
  Normal,     // btnwait, btnwait2: the text window is taken away first
  Text,       // textbtnwait: the text window stays; skip, auto mode and auto click end it with 0
  Selection,  // selectbtnwait: the text window stays; skip and auto mode do not end it
};

// The numbers a wait returns besides button ids.
inline constexpr int32_t kButtonNone = 0;  // click beside every button; reset; skip in text mode
inline constexpr int32_t kButtonRightClick = -1;
inline constexpr int32_t kButtonWheelUp = -2;  // also the time limit without `usewheel`
inline constexpr int32_t kButtonWheelDown = -3;
inline constexpr int32_t kButtonLeftArea = -4;
inline constexpr int32_t kButtonTimeOut = -5;  // with `usewheel`
inline constexpr int32_t kButtonEscape = -10;
inline constexpr int32_t kButtonSpace = -11;
inline constexpr int32_t kButtonPageUp = -12;
inline constexpr int32_t kButtonPageDown = -13;
inline constexpr int32_t kButtonEnter = -19;
inline constexpr int32_t kButtonTab = -20;
inline constexpr int32_t kButtonF1 = -21;  // F1 .. F12: -21 .. -32
inline constexpr int32_t kButtonUp = -40, kButtonRight = -41, kButtonDown = -42, kButtonLeft = -43;

// Runs one button wait over the button table and returns its result. The
// elapsed time is kept for `getbtntimer`.
int32_t RunButtonWait(Interpreter& in, ButtonWaitMode mode);

}  // namespace qandor
