// SDL events turned into window messages: keys, Alt+Enter, characters, mouse, window events.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/SdlEvents.h"

namespace qandor {
namespace {

// Feeds hand-made SDL events to TranslateSdlEvent and checks the window messages that come out.
// The small builders fill in just the fields a case needs in a zeroed event, and Translate
// collects the messages, in order, in a fresh vector. Unless a test brings its own context, the
// window is 1280 x 960 for a 640 x 480 screen, so window positions are halved. Key events carry
// their own modifiers, while text and wheel events take theirs and the pointer from the context,
// which is why some tests change it first.
EventContext Scaled2x() {
  EventContext c;
  c.view = FitViewport(1280, 960, 640, 480);
  c.screenW = 640;
  c.screenH = 480;
  return c;
}

// The output starts empty on each call, so its size is the number of messages this one event made.
std::vector<Message> Translate(const SDL_Event& e, const EventContext& c = Scaled2x()) {
  std::vector<Message> out;
  TranslateSdlEvent(e, c, out);
  return out;
}

SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = 0, uint8_t repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event is zeroed and the last byte is left out of the copy, so the text stays terminated;
  // longer text is cut.
  std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
  return e;
}

// x and y are window pixels, as SDL reports them, not game coordinates.
SDL_Event Button(uint32_t type, uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// state is the mask of buttons held during the move, such as SDL_BUTTON_LMASK, and not a button
// number as in Button.
SDL_Event Motion(int x, int y, uint32_t state = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

TEST(VirtualKeys, EngineKeysHaveTheirCodes) {
  struct Case {
    SDL_Keycode sym;
    int vk;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_UP, VK_UP},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_RIGHT, VK_RIGHT},
      {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT},
      {SDLK_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_LALT, VK_MENU},
      {SDLK_RALT, VK_MENU},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_n, 'N'},
      {SDLK_7, '7'},
      {SDLK_CAPSLOCK, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromKeycode(c.sym), c.vk) << SDL_GetKeyName(c.sym);
    // 0 means that a key has no virtual key code, so there is no way back to a scancode to check.
    if (c.vk != 0) {
      EXPECT_FALSE(ScancodesOfVirtualKey(c.vk).empty()) << c.vk;
    }
  }
  // Left and right Ctrl share one code, so the way back must give both scancodes; with one alone,
  // holding the other Ctrl could not be found from the code.
  EXPECT_EQ(ScancodesOfVirtualKey(VK_CONTROL).size(), 2u);
}

TEST(KeyMessages, KeysBecomeKeyDownAndUp) {
  auto down = Translate(Key(SDL_KEYDOWN, SDLK_PAGEDOWN));
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].id, WM_KEYDOWN);
  EXPECT_EQ(down[0].wParam, static_cast<uint32_t>(VK_NEXT));
  EXPECT_EQ(down[0].lParam & KEY_ALT_DOWN, 0);
  auto up = Translate(Key(SDL_KEYUP, SDLK_PAGEDOWN));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].id, WM_KEYUP);
  // Caps Lock has code 0 in the table above, and such a key is dropped instead of being sent as a
  // key message with code 0.
  EXPECT_TRUE(Translate(Key(SDL_KEYDOWN, SDLK_CAPSLOCK)).empty());
}

TEST(KeyMessages, AltEnterIsTheAcceleratorAndTypesNothing) {
  // A single message means that no WM_CHAR follows: with Alt held, Enter does not also type 0x0D.
  auto msgs = Translate(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(IsAltEnter(msgs[0]));
  // Plain Enter is a key and the carriage return character, not the accelerator.
  auto plain = Translate(Key(SDL_KEYDOWN, SDLK_RETURN));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_FALSE(IsAltEnter(plain[0]));
  EXPECT_EQ(plain[1].id, WM_CHAR);
  EXPECT_EQ(plain[1].wParam, 0x0Du);
}

TEST(KeyMessages, AltItselfIsASystemKey) {
  auto down = Translate(Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].id, WM_SYSKEYDOWN);
  // The release comes without an Alt modifier, yet it is still a system key: the key itself
  // decides here, not the modifier state.
  auto up = Translate(Key(SDL_KEYUP, SDLK_LALT));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].id, WM_SYSKEYUP);
  EXPECT_EQ(up[0].wParam, static_cast<uint32_t>(VK_MENU));
}

// SDL sends no text event for Escape, so its character 0x1B has to come from the key press. The
// release adds no second character.
TEST(KeyMessages, EscapeAlsoTypesItsCharacter) {
  auto msgs = Translate(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[1].id, WM_CHAR);
  EXPECT_EQ(msgs[1].wParam, 0x1Bu);
  EXPECT_EQ(Translate(Key(SDL_KEYUP, SDLK_ESCAPE)).size(), 1u);
}

TEST(CharMessages, PrintableAsciiOnly) {
  struct Case {
    const char* text;
    std::vector<uint32_t> chars;
  };
  // The accepted range runs from space, 0x20, to '~', 0x7E; 0x7F lies just past it. The three
  // bytes of the Japanese character must not come out as three characters.
  const Case cases[] = {
      {"n", {'n'}},         {" ", {0x20}}, {"ab~", {'a', 'b', '~'}},
      {"\xE3\x81\x82", {}},  // a Japanese character: no ASCII code
      {"\x7F", {}},
  };
  for (const Case& c : cases) {
    auto msgs = Translate(Text(c.text));
    // This must stop the test on a mismatch, because the loop below indexes the expected
    // characters by the number of messages.
    ASSERT_EQ(msgs.size(), c.chars.size()) << c.text;
    for (size_t i = 0; i < msgs.size(); ++i) {
      EXPECT_EQ(msgs[i].id, WM_CHAR);
      EXPECT_EQ(msgs[i].wParam, c.chars[i]);
    }
  }
}

TEST(CharMessages, CtrlOrAltHeldTypesNoLetter) {
  EventContext c = Scaled2x();
  // A text event has no modifier field, so the held keys are known only from the context.
  c.modifiers = KMOD_LCTRL;
  EXPECT_TRUE(Translate(Text("n"), c).empty());
  c.modifiers = KMOD_RALT;
  EXPECT_TRUE(Translate(Text("n"), c).empty());
}

TEST(MouseMessages, PositionsAreGameCoordinates) {
  // At scale 2, odd window pixels round down: 201 / 2 gives 100 and 401 / 2 gives 200. In the same
  // way the window's last pixel, 1279, 959, becomes the screen's last, 639, 479.
  auto up = Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 201, 401));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].id, WM_LBUTTONUP);
  EXPECT_EQ(LParamX(up[0].lParam), 100);
  EXPECT_EQ(LParamY(up[0].lParam), 200);
  auto right = Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 0));
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0].id, WM_RBUTTONDOWN);
  EXPECT_TRUE(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 10, 10)).empty());
  auto move = Translate(Motion(1279, 959));
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].id, WM_MOUSEMOVE);
  EXPECT_EQ(LParamX(move[0].lParam), 639);
  EXPECT_EQ(LParamY(move[0].lParam), 479);
}

TEST(MouseMessages, LetterboxMovesAreDroppedAndClicksClamped) {
  EventContext c;
  c.view = FitViewport(1920, 1080, 640, 480);  // bars 240 wide
  // The height limits the scale to 1080 / 480 = 2.25, so the picture is 1440 wide and covers x =
  // 240 to 1679. x = 100 is in the left bar, and a move there with no button held gives no
  // message.
  auto move = Translate(Motion(100, 500), c);
  EXPECT_TRUE(move.empty());
  // With a button held, the same move is kept and clamped to column 0, so a drag that leaves the
  // picture still reaches the game.
  auto drag = Translate(Motion(100, 500, SDL_BUTTON_LMASK), c);
  ASSERT_EQ(drag.size(), 1u);
  EXPECT_EQ(LParamX(drag[0].lParam), 0);
  EXPECT_EQ(drag[0].wParam, MK_LBUTTON);
  // x = 1900 is in the right bar and clamps to 639. y = 1079 is inside the picture: 1079 / 2.25 =
  // 479.6, rounded down to 479.
  auto click = Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1900, 1079), c);
  ASSERT_EQ(click.size(), 1u);
  EXPECT_EQ(LParamX(click[0].lParam), 639);
  EXPECT_EQ(LParamY(click[0].lParam), 479);
}

TEST(MouseMessages, WheelIs120ANotch) {
  struct Case {
    int y;
    uint32_t direction;
    int delta;
  };
  const Case cases[] = {
      {1, SDL_MOUSEWHEEL_NORMAL, 120},
      {-2, SDL_MOUSEWHEEL_NORMAL, -240},
      {1, SDL_MOUSEWHEEL_FLIPPED, -120},
  };
  EventContext c = Scaled2x();
  // A wheel event's x and y are scroll amounts, so the position comes from the context. It is in
  // game coordinates already: 12 comes out as 12, not halved.
  c.pointer = {12, 34};
  for (const Case& k : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = k.y;
    // A flipped wheel reports the opposite sign, so one notch up gives -120 instead of 120.
    e.wheel.direction = k.direction;
    auto msgs = Translate(e, c);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, WM_MOUSEWHEEL);
    EXPECT_EQ(WheelDelta(msgs[0].wParam), k.delta);
    EXPECT_EQ(LParamX(msgs[0].lParam), 12);
  }
  // Only horizontal movement is set; y stays 0, and no message with a zero delta is made.
  SDL_Event sideways{};
  sideways.type = SDL_MOUSEWHEEL;
  sideways.wheel.x = 1;
  EXPECT_TRUE(Translate(sideways).empty());
}

TEST(WindowMessages, CloseExposeAndRestore) {
  struct Case {
    uint8_t event;
    uint32_t id;
    uint32_t wParam;
  };
  // RESTORED is translated here without regard to what came before. SdlPlatform is the one that
  // drops it when the window was not minimised.
  const Case cases[] = {
      {SDL_WINDOWEVENT_CLOSE, WM_CLOSE, 0},
      {SDL_WINDOWEVENT_EXPOSED, WM_PAINT, 0},
      {SDL_WINDOWEVENT_RESTORED, WM_SIZE, SIZE_RESTORED},
      {SDL_WINDOWEVENT_MINIMIZED, WM_SIZE, SIZE_MINIMIZED},
  };
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = c.event;
    auto msgs = Translate(e);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, c.id);
    EXPECT_EQ(msgs[0].wParam, c.wParam);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;  // the window's own close event already asks
  EXPECT_TRUE(Translate(quit).empty());
}

}  // namespace
}  // namespace qandor
