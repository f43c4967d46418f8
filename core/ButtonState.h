// The button table and the settings of the button waits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ImageObject.h"

namespace qandor {

// One button. The kind is told by the source fields: buttonSrcX < 0 is a
// text button of custom line -1 - buttonSrcX; buttonSrcY <= -1000 an
// extended button of sprite -1000 - buttonSrcY; buttonSrcY < 0 a sprite
// button of sprite -1 - buttonSrcY; otherwise a picture button whose "on"
// picture is the btndef rectangle at (buttonSrcX, buttonSrcY).
struct Button {
  int32_t buttonId = 0;
  int32_t buttonX = 0, buttonY = 0;
  int32_t buttonW = 0, buttonH = 0;
  int32_t buttonX2 = -1, buttonY2 = -1;  // inclusive corners of the hit test
  int32_t buttonSrcX = 0, buttonSrcY = 0;
  std::string buttonSpec;  // sprite script of an extended button
};

inline constexpr size_t kMaxButtons = 256;
// `delbtn` moves a button here, out of reach.
inline constexpr int32_t kButtonOutOfReach = 999;

enum class ButtonKind { Picture, Text, Sprite, Extended };
ButtonKind KindOf(const Button& button);
// The sprite of a sprite or extended button, the custom line of a text button.
int SpriteOf(const Button& button);
int CustomLineOf(const Button& button);

struct ButtonState {
  std::vector<Button> buttons;  // at most kMaxButtons, in the order they were added
  ImageObject btndefImage;
  std::string exbtnDefault;  // `exbtn_d`
  int32_t maskThreshold = -1;
  int32_t areaLine = 0;  // `btnarea`: 0 none
  int32_t timeLimit = -1;
  int waitForVoice = 0;  // `btntime2`
  int getCursor = 0, getEnter = 0, getTab = 0, getFunction = 0, getPage = 0, getPageUp = 0;
  int spaceClicks = 0;  // `spclclk`
  int buttonDown = 0;   // `btndown`
  int escOutCursor = 0;
  int32_t escOutX = 0, escOutY = 0;
  int transButtons = 0;      // `transbtn`, kept by btndef
  int noWindowErase = 0;     // `btnnowindowerase`
  uint32_t lastElapsed = 0;  // `getbtntimer`
};

// Empties the table and resets every setting `btndef` resets.
void ResetButtons(ButtonState& state);

}  // namespace qandor
