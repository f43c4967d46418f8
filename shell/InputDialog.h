// The input dialog of `inputstr`, `input` and `inputnum`: the acceptance
// rules of its "決定" button and the dialog loop over the platform's dialog.
#pragma once

#include <string>
#include <string_view>

#include "platform/DialogModel.h"

namespace qandor {

struct Interpreter;
struct InputLayoutNumbers;

// Number mode: the maximum length is this value.
inline constexpr int kNumberInput = -1;

// Why the dialog refuses `answer` (Shift-JIS), as the message the player is
// shown; empty when it is accepted. Number mode takes decimal digits with an
// optional leading '-' (and the empty answer); text mode takes a non-empty
// answer of at most `maxLength` bytes, with `fullWidth` only double-byte
// characters.
std::string InputRefusal(std::string_view answer, int maxLength, bool fullWidth);

struct InputQuestion {
  std::string prompt;       // Shift-JIS
  std::string defaultText;  // Shift-JIS; empty: the dialog cannot be cancelled
  int maxLength = kNumberInput;
  bool fullWidth = false;
};

// Opens the dialog until an answer is accepted (each refusal is shown in a
// message box and the dialog opens again with the refused text); cancelling
// gives the default text when there is one. Returns the Shift-JIS answer.
std::string AskPlayer(Interpreter& in, const InputQuestion& question);

// Pixels per inch of the screen the dialog's points are converted with.
inline constexpr int kDialogPixelsPerInch = 96;

// The dialog's controls in pixels. Without layout numbers, the dialog's own
// layout (227 x 53 dialog units of a 9-point face). With them, the window
// becomes the given size, the field keeps its top-left and takes the given
// size, and the button takes the field's top and height and ends 20 points
// inside the window's right edge.
InputDialogLayout LayOutInputDialog(const InputLayoutNumbers& numbers, int pixelsPerInch);

// The value of an accepted number answer: decimal, clamped to 32 bits; an
// empty answer or a lone '-' gives 0.
int32_t NumberOfAnswer(std::string_view answer);

}  // namespace qandor
