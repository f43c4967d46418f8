/*
 * Translates controller presses and releases into window messages, and button names into button
 * numbers. The translation keeps no state: each result is built from the arguments alone, so the
 * caller has to report releases as well as presses, queue the messages and apply the held key
 * itself.
 */
#include "platform/ControllerMapping.h"

#include <utility>

namespace qandor {

ControllerInput TranslateControllerButton(ControllerButton button, bool down, Point pointer) {
  ControllerInput input;
  const int32_t at = MakeLParam(pointer.x, pointer.y);
  auto key = [&](int virtualKey) {
    // Set on release as well as on press, so that the caller knows which key to let go.
    input.heldKey = virtualKey;
    input.messages.push_back({down ? WM_KEYDOWN : WM_KEYUP, static_cast<uint32_t>(virtualKey), 0});
  };
  switch (button) {
    case ControllerButton::A:
      // The second value lists the mouse buttons down after the event, hence MK_LBUTTON on the
      // press and 0 on the release.
      input.messages.push_back(down ? Message{WM_LBUTTONDOWN, MK_LBUTTON, at} : Message{WM_LBUTTONUP, 0, at});
      break;
    case ControllerButton::B:
    case ControllerButton::Start:
      input.messages.push_back(down ? Message{WM_RBUTTONDOWN, MK_RBUTTON, at} : Message{WM_RBUTTONUP, 0, at});
      break;
    case ControllerButton::LeftShoulder:
    case ControllerButton::RightShoulder:
      // A wheel has no release: a press is one notch of 120, and letting go gives an empty result.
      if (down) {
        const int delta = button == ControllerButton::LeftShoulder ? 120 : -120;
        input.messages.push_back({WM_MOUSEWHEEL, MakeWheelWParam(delta), at});
      }
      break;
    case ControllerButton::Back: key(VK_CONTROL); break;
    case ControllerButton::Up: key(VK_UP); break;
    case ControllerButton::Down: key(VK_DOWN); break;
    case ControllerButton::Left: key(VK_LEFT); break;
    case ControllerButton::Right: key(VK_RIGHT); break;
  }
  return input;
}

bool ControllerButtonByName(std::string_view name, int& button) {
  static const std::pair<std::string_view, ControllerButton> kNames[] = {
      {"a", ControllerButton::A},
      {"b", ControllerButton::B},
      {"back", ControllerButton::Back},
      {"start", ControllerButton::Start},
      {"lshoulder", ControllerButton::LeftShoulder},
      {"rshoulder", ControllerButton::RightShoulder},
      {"up", ControllerButton::Up},
      {"down", ControllerButton::Down},
      {"left", ControllerButton::Left},
      {"right", ControllerButton::Right},
  };
  // The match is exact and case-sensitive; an unknown name leaves `button` as it was.
  for (const auto& [text, value] : kNames)
    if (text == name) {
      button = static_cast<int>(value);
      return true;
    }
  return false;
}

}  // namespace qandor
