// Game controller buttons turned into mouse and key messages.
#include <gtest/gtest.h>

#include "platform/ControllerMapping.h"

namespace qandor {
namespace {

// Checks that a controller button becomes the mouse or key message a player would otherwise cause.
// Each button is translated once as pressed and once as released at the same point, and both
// results are compared with a table row. Mouse buttons must carry the point, keys their key code
// in both wParam and heldKey, and the shoulders a wheel step in place of a down and up pair.
TEST(ControllerMapping, ButtonsStandForTheMouseAndKeys) {
  struct Case {
    ControllerButton button;
    uint32_t downMessage, upMessage;  // 0: none
    int key;
  };
  const Case cases[] = {
      {ControllerButton::A, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
      {ControllerButton::B, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},
      {ControllerButton::Start, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},
      {ControllerButton::LeftShoulder, WM_MOUSEWHEEL, 0, 0},
      {ControllerButton::RightShoulder, WM_MOUSEWHEEL, 0, 0},
      {ControllerButton::Back, WM_KEYDOWN, WM_KEYUP, VK_CONTROL},
      {ControllerButton::Up, WM_KEYDOWN, WM_KEYUP, VK_UP},
      {ControllerButton::Down, WM_KEYDOWN, WM_KEYUP, VK_DOWN},
      {ControllerButton::Left, WM_KEYDOWN, WM_KEYUP, VK_LEFT},
      {ControllerButton::Right, WM_KEYDOWN, WM_KEYUP, VK_RIGHT},
  };
  const Point at{120, 80};
  for (const Case& c : cases) {
    ControllerInput down = TranslateControllerButton(c.button, true, at);
    ControllerInput up = TranslateControllerButton(c.button, false, at);
    const int index = static_cast<int>(c.button);
    // The checks below read messages[0], so an empty result has to end the test here.
    ASSERT_EQ(down.messages.size(), 1u) << index;
    EXPECT_EQ(down.messages[0].id, c.downMessage) << index;
    // A wheel step has no release, so letting go of a shoulder must produce no message.
    EXPECT_EQ(up.messages.size(), c.upMessage ? 1u : 0u) << index;
    if (c.upMessage) {
      EXPECT_EQ(up.messages[0].id, c.upMessage) << index;
    }
    // Mouse and wheel rows expect 0 here, meaning that no key is held.
    EXPECT_EQ(down.heldKey, c.key) << index;
    if (c.key) {
      EXPECT_EQ(down.messages[0].wParam, static_cast<uint32_t>(c.key));
    }
    if (c.downMessage == WM_LBUTTONDOWN || c.downMessage == WM_RBUTTONDOWN) {
      EXPECT_EQ(LParamX(down.messages[0].lParam), 120);
      EXPECT_EQ(LParamY(up.messages[0].lParam), 80);
    }
  }
  // The left shoulder goes back in the text (wheel forward), the right on.
  EXPECT_EQ(
      WheelDelta(TranslateControllerButton(ControllerButton::LeftShoulder, true, at).messages[0].wParam),
      120);
  EXPECT_EQ(
      WheelDelta(TranslateControllerButton(ControllerButton::RightShoulder, true, at).messages[0].wParam),
      -120);
}

}  // namespace
}  // namespace qandor
