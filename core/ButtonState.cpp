/*
 * Tells a button's kind and its sprite or custom line from its two source fields, and resets the
 * button state.
 */
#include "core/ButtonState.h"

namespace qandor {

ButtonKind KindOf(const Button& button) {
  if (button.buttonSrcX < 0) return ButtonKind::Text;
  // Has to precede the plain negative test, which would also catch these values.
  if (button.buttonSrcY <= -1000) return ButtonKind::Extended;
  if (button.buttonSrcY < 0) return ButtonKind::Sprite;
  return ButtonKind::Picture;
}

int SpriteOf(const Button& button) {
  // Both -1003 and -4 give sprite 3.
  return button.buttonSrcY <= -1000 ? -1000 - button.buttonSrcY : -1 - button.buttonSrcY;
}

int CustomLineOf(const Button& button) { return -1 - button.buttonSrcX; }

void ResetButtons(ButtonState& state) {
  const int trans = state.transButtons;
  const int noErase = state.noWindowErase;
  const uint32_t elapsed = state.lastElapsed;
  state = ButtonState{};
  state.transButtons = trans;
  state.noWindowErase = noErase;
  state.lastElapsed = elapsed;
}

}  // namespace qandor
