// Game controller buttons as the player's mouse and keys: A is a left
// click, B and Start a right click (Start opens the system menu), the d-pad
// the arrow keys, the shoulders the wheel (left = forward, into the
// lookback; right = back), Back is Ctrl (skip while held).
#pragma once

#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace qandor {

enum class ControllerButton { A, B, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };

struct ControllerInput {
  std::vector<Message> messages;  // for the queue, in order
  int heldKey = 0;                // virtual key whose state follows the button; 0 = none
};

// What pressing (`down`) or releasing a button stands for, with the pointer
// at `pointer` (game coordinates).
ControllerInput TranslateControllerButton(ControllerButton button, bool down, Point pointer);

// Replay names: a b back start lshoulder rshoulder up down left right.
bool ControllerButtonByName(std::string_view name, int& button);

}  // namespace qandor
