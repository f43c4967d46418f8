// Translation of SDL events into the engine's window messages. Pure: the
// caller passes the geometry and input state the translation needs, so it is
// tested without a display.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/WindowMapping.h"

namespace qandor {

struct EventContext {
  Viewport view;
  int screenW = 640;
  int screenH = 480;
  uint16_t modifiers = 0;  // SDL_Keymod at the time of the event
  Point pointer;           // last pointer position in game coordinates
};

// The virtual-key code of an SDL key, or 0 for keys the engine has no code for.
int VirtualKeyFromKeycode(SDL_Keycode key);
// The SDL scancodes that make up a virtual key (both Ctrl keys for VK_CONTROL,
// ...); empty for codes without a key.
std::vector<SDL_Scancode> ScancodesOfVirtualKey(int virtualKey);

// Appends the messages that the event stands for (none for events the engine
// does not see, several for a key that also types a character).
void TranslateSdlEvent(const SDL_Event& event, const EventContext& context, std::vector<Message>& out);

}  // namespace qandor
