/*
 * Turns SDL events into Windows-style messages for the engine's queue. TranslateSdlEvent picks a
 * helper by event type, and the helper appends its messages to the caller's list, or nothing if
 * the event has no meaning for the game. No state is kept here: the view, screen size, modifiers
 * and pointer come in with EventContext. Two key tables serve opposite directions, from an SDL
 * keycode to a virtual key and from a virtual key to the physical keys that stand for it.
 */
#include "platform/sdl/SdlEvents.h"

#include <algorithm>

namespace qandor {

namespace {

constexpr int VK_BACK = 0x08;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;

// Key message lParam: repeat count 1, bit 30 the previous key state, bit 31
// the transition state (set for key-up), bit 29 Alt.
int32_t KeyLParam(bool up, bool repeat, bool alt) {
  // A first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001, before the Alt
  // bit.
  uint32_t lp = 1;
  if (repeat || up) lp |= 1u << 30;
  if (up) lp |= 1u << 31;
  if (alt) lp |= static_cast<uint32_t>(KEY_ALT_DOWN);
  return static_cast<int32_t>(lp);
}

// Buttons other than left and right are left out, so a drag with the middle button counts as no
// button held.
uint32_t ButtonFlags(uint32_t sdlState) {
  uint32_t flags = 0;
  if (sdlState & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (sdlState & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  return flags;
}

// The character a key types that produces no SDL text event (as the desktop
// key translation does for Enter, Esc, Backspace and Tab); 0 for none.
uint32_t ControlCharacter(SDL_Keycode key, uint16_t modifiers) {
  if (modifiers & KMOD_ALT) return 0;
  switch (key) {
    case SDLK_RETURN:
    // Ctrl+Enter types a line feed and plain Enter a carriage return, as on Windows.
    case SDLK_KP_ENTER: return (modifiers & KMOD_CTRL) ? 0x0A : 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    default: return 0;
  }
}

void TranslateKey(const SDL_KeyboardEvent& key, std::vector<Message>& out) {
  int vk = VirtualKeyFromKeycode(key.keysym.sym);
  // Keys without a virtual key are dropped here, before any message is made.
  if (vk == 0) return;
  bool up = key.type == SDL_KEYUP;
  // The press of Alt itself counts as Alt held, whatever the modifiers say; on its release the bit
  // follows the modifiers. The next line still makes both of them system key messages.
  bool alt = (key.keysym.mod & KMOD_ALT) != 0 || (vk == VK_MENU && !up);
  uint32_t id = alt || vk == VK_MENU ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
  out.push_back({id, static_cast<uint32_t>(vk), KeyLParam(up, key.repeat != 0, alt)});
  if (!up) {
    // The character follows its key-down in the list, and held keys repeat it. Printable keys get
    // theirs from TranslateText instead, so no character comes twice.
    if (uint32_t c = ControlCharacter(key.keysym.sym, key.keysym.mod)) {
      out.push_back({WM_CHAR, c, KeyLParam(false, key.repeat != 0, false)});
    }
  }
}

void TranslateText(const SDL_TextInputEvent& text, const EventContext& context, std::vector<Message>& out) {
  // Typing with Ctrl or Alt held gives control codes or menu keys on the
  // desktop, never the letter: 'n' with Ctrl must not start skip mode.
  if (context.modifiers & (KMOD_CTRL | KMOD_ALT)) return;
  // Only printable ASCII passes. Bytes of longer UTF-8 characters are 0x80 or more, so text such
  // as "aあ" gives just the 'a'. The unsigned cast keeps those bytes from turning negative.
  for (const char* p = text.text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7F) out.push_back({WM_CHAR, c, 1});
  }
}

void TranslateMotion(const SDL_MouseMotionEvent& motion, const EventContext& context,
                     std::vector<Message>& out) {
  uint32_t buttons = ButtonFlags(motion.state);
  Point p;
  if (auto inside = WindowToGameInside(motion.x, motion.y, context.view, context.screenW, context.screenH)) {
    p = *inside;
  } else if (buttons != 0) {
    // A drag that leaves the screen keeps reporting, held at the edge.
    p = ClampToScreen(WindowToGame(motion.x, motion.y, context.view, context.screenW, context.screenH),
                      context.screenW, context.screenH);
  } else {
    return;  // over the letterbox: not on the game's client area
  }
  out.push_back({WM_MOUSEMOVE, buttons, MakeLParam(p.x, p.y)});
}

void TranslateButton(const SDL_MouseButtonEvent& button, const EventContext& context,
                     std::vector<Message>& out) {
  bool down = button.type == SDL_MOUSEBUTTONDOWN;
  // Left unset for other buttons, which return before it is used.
  uint32_t id;
  if (button.button == SDL_BUTTON_LEFT) {
    id = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  } else if (button.button == SDL_BUTTON_RIGHT) {
    id = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  } else {
    return;
  }
  // A click on the letterbox counts as a click at the nearest screen edge, so
  // the bars around a scaled screen still advance the story.
  Point p = ClampToScreen(WindowToGame(button.x, button.y, context.view, context.screenW, context.screenH),
                          context.screenW, context.screenH);
  // The flag names only the button of this event, not others held with it, and a release sends 0.
  uint32_t flag = button.button == SDL_BUTTON_LEFT ? MK_LBUTTON : MK_RBUTTON;
  out.push_back({id, down ? flag : 0, MakeLParam(p.x, p.y)});
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel, const EventContext& context,
                    std::vector<Message>& out) {
  int notches = wheel.y;
  // SDL negates the values of a flipped wheel, so this brings back the common direction.
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  // A purely horizontal scroll ends here. Larger counts are then held to 16 signed bits: 300
  // notches would be 36000 and become 32767.
  if (notches == 0) return;
  // Away from the player is a positive delta, 120 a notch.
  int delta = std::max(-32768, std::min(32767, notches * 120));
  // The pointer is passed on without conversion, so the context must give it in the game's
  // coordinates, unlike the window positions in motion and button events.
  out.push_back({WM_MOUSEWHEEL, MakeWheelWParam(delta), MakeLParam(context.pointer.x, context.pointer.y)});
}

void TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<Message>& out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, 0, 0}); break;
    case SDL_WINDOWEVENT_EXPOSED: out.push_back({WM_PAINT, 0, 0}); break;
    case SDL_WINDOWEVENT_RESTORED: out.push_back({WM_SIZE, SIZE_RESTORED, 0}); break;
    case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
    // Moves, focus changes and other window events make no message.
    default: break;
  }
}

}  // namespace

int VirtualKeyFromKeycode(SDL_Keycode key) {
  // SDL's letter keycodes are lower-case ASCII and virtual keys are upper-case, so SDLK_c (0x63)
  // becomes 'C' (0x43).
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    // 0 means no virtual key; TranslateKey then makes no message.
    default: return 0;
  }
}

// Returns more than one scancode where left and right or main and keypad keys share a virtual key,
// so a caller has to look at each. The list is empty for an unknown key. Scancodes name positions
// on the keyboard, while VirtualKeyFromKeycode follows the layout: on a French keyboard the
// scancode for 'A' is the key that types Q.
std::vector<SDL_Scancode> ScancodesOfVirtualKey(int virtualKey) {
  switch (virtualKey) {
    case VK_CONTROL: return {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL};
    case VK_MENU: return {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT};
    case VK_SHIFT: return {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
    case VK_RETURN: return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case VK_ESCAPE: return {SDL_SCANCODE_ESCAPE};
    case VK_SPACE: return {SDL_SCANCODE_SPACE};
    case VK_LEFT: return {SDL_SCANCODE_LEFT};
    case VK_UP: return {SDL_SCANCODE_UP};
    case VK_RIGHT: return {SDL_SCANCODE_RIGHT};
    case VK_DOWN: return {SDL_SCANCODE_DOWN};
    case VK_PRIOR: return {SDL_SCANCODE_PAGEUP};
    case VK_NEXT: return {SDL_SCANCODE_PAGEDOWN};
    case VK_BACK: return {SDL_SCANCODE_BACKSPACE};
    case VK_TAB: return {SDL_SCANCODE_TAB};
    case VK_HOME: return {SDL_SCANCODE_HOME};
    case VK_END: return {SDL_SCANCODE_END};
    case VK_INSERT: return {SDL_SCANCODE_INSERT};
    case VK_DELETE: return {SDL_SCANCODE_DELETE};
    default: break;
  }
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'))};
  }
  // Scancodes run from 1 to 9 with 0 after them, so 0 cannot share this offset: '3' is
  // SDL_SCANCODE_1 + 2.
  if (virtualKey >= '1' && virtualKey <= '9') {
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'))};
  }
  if (virtualKey == '0') return {SDL_SCANCODE_0};
  // Stops at F12, since the scancodes of F13 and up do not follow on from it.
  if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12) {
    return {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (virtualKey - VK_F1))};
  }
  return {};
}

// Appends to out without clearing it, so a caller can gather several events in order.
void TranslateSdlEvent(const SDL_Event& event, const EventContext& context, std::vector<Message>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key, out); break;
    case SDL_TEXTINPUT: TranslateText(event.text, context, out); break;
    case SDL_MOUSEMOTION: TranslateMotion(event.motion, context, out); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button, context, out); break;
    case SDL_MOUSEWHEEL: TranslateWheel(event.wheel, context, out); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window, out); break;
    default: break;
  }
}

}  // namespace qandor
