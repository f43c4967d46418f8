// The one interface between the engine and the operating system: clock,
// window-message queue, key state, pointer, presentation of the display
// surface, message boxes and the input dialog. The engine keeps the message
// model of the original desktop program (WM_* ids, wParam/lParam packing), so
// the window procedure and every wait loop are engine code over this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DialogModel.h"
#include "platform/MenuModel.h"
#include "platform/Process.h"

namespace qandor {

// Message ids, with the values the script-visible behaviour depends on.
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t MM_MCINOTIFY = 0x03B9;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_QUIT = 0x0012;
// What the player does in the debug window: its close box, and its step
// check box (wParam 1 checked, 0 not).
inline constexpr uint32_t kDebugWindowClosed = 0x8001;
inline constexpr uint32_t kDebugStepChecked = 0x8002;

inline constexpr uint32_t SIZE_RESTORED = 0;
inline constexpr uint32_t SIZE_MINIMIZED = 1;

// Key state bits in the low word of wParam of mouse messages.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;

// Key messages: lParam bit 29 is set while Alt is held (the context code).
// Alt+Enter arrives as WM_SYSKEYDOWN with VK_RETURN and this bit.
inline constexpr int32_t KEY_ALT_DOWN = 0x20000000;

// Virtual-key codes for key messages and IsKeyDown.
inline constexpr int VK_LBUTTON = 0x01;  // IsKeyDown only: the left mouse button is held
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;  // Page Up
inline constexpr int VK_NEXT = 0x22;   // Page Down
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_F1 = 0x70;  // F1 .. F12 are 0x70 .. 0x7B

// A window message. Mouse messages carry the client position packed into
// lParam (x in the low 16 bits, y in the high 16 bits, both signed); the wheel
// delta is the signed high word of wParam; WM_CHAR carries the character code
// in wParam; WM_COMMAND the menu id in the low word of wParam; WM_TIMER the
// timer id in wParam; key messages the virtual-key code in wParam (and
// KEY_ALT_DOWN in lParam while Alt is held).
struct Message {
  uint32_t id = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

inline int32_t MakeLParam(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int LParamX(int32_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int LParamY(int32_t lParam) {
  return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}
inline uint32_t MakeWheelWParam(int delta) {
  return static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
}
inline int WheelDelta(uint32_t wParam) { return static_cast<int16_t>(wParam >> 16); }

// The accelerator key of the full-screen switch (command 40029).
inline bool IsAltEnter(const Message& m) {
  return m.id == WM_SYSKEYDOWN && m.wParam == static_cast<uint32_t>(VK_RETURN) &&
         (m.lParam & KEY_ALT_DOWN) != 0;
}

// A read-only view of a 24-bit picture in the engine's pixel layout:
// blue-green-red bytes, rows bottom-up, each row padded to `stride` bytes.
struct PixelView {
  const uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Rectangle with inclusive corners, in screen (game) coordinates.
struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;
};

struct Point {
  int x = 0, y = 0;
};

enum class MessageBoxKind { Ok, YesNo };
enum class MessageBoxIcon { None, Information, Question, Warning, Error };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

struct Size {
  int width = 0, height = 0;
};

// The sound the engine mixes: interleaved 16-bit stereo frames at
// kAudioRate. Render is called by the backend's audio device (on its own
// thread in a window; on the engine thread, as virtual time advances,
// headless) and must fill all `frames`.
inline constexpr int kAudioRate = 44100;
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void Render(int16_t* out, size_t frames) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Clock: milliseconds of a monotonic clock (the engine's timeGetTime).
  virtual uint32_t Now() = 0;
  // Sleeps the given milliseconds. The headless backend only advances its
  // virtual clock. Sleep(0) yields the processor.
  virtual void Sleep(uint32_t ms) = 0;
  // Milliseconds since the system started (GetTickCount): the seed of the
  // random generator. The default is Now(), so headless runs and replays are
  // deterministic; a window run without a replay gives a different value at
  // every start.
  virtual uint32_t TickCount() { return Now(); }
  // The main loop calls this once before every statement. The default
  // yields (Sleep(0)); the window backend instead looks at its events and
  // gives the processor away once per short slice of running, and the
  // headless backend charges the statement its fixed virtual running time.
  virtual void StatementSlice() { Sleep(0); }
  // A wait's sleep: until the clock reaches `deadline` or something may have
  // arrived for the queue, whichever comes first. The default sleeps 1 ms;
  // the headless backend moves its clock straight to the next timer tick,
  // replay event or time limit before the deadline.
  virtual void SleepUntil(uint32_t deadline) {
    (void)deadline;
    Sleep(1);
  }
  // True when no input can arrive any more: nothing waits in the queue but
  // timer ticks, no replay event is left and no time limit will end the run.
  // A window always has a player, so only the headless backend says yes.
  virtual bool InputExhausted() { return false; }
  // True when a player sits at a real window with a real clock and sound
  // device: a video then follows its sound, and a web page opened in the
  // desktop's browser is waited for. The headless backend and test doubles
  // say no.
  virtual bool HasWindow() const { return false; }

  // Message queue. Backends turn their input events and timer ticks into
  // messages, in arrival order. Peek looks at the oldest message (of any kind,
  // or of the given id when `id` is not 0) and removes it when `remove` is set.
  virtual bool PeekMessage(Message& out, bool remove, uint32_t id = 0) = 0;
  // Removes every queued message of the given id.
  virtual void RemoveMessages(uint32_t id) = 0;
  // Appends a message to the queue (PostMessage to the main window).
  virtual void PostMessage(const Message& message) = 0;

  // Window timer: a WM_TIMER message with wParam = id every periodMs.
  virtual void SetTimer(uint32_t id, uint32_t periodMs) = 0;
  virtual void KillTimer(uint32_t id) = 0;

  // Key state by virtual-key code (GetAsyncKeyState) and whether the game
  // window has the input focus (the foreground-window test).
  virtual bool IsKeyDown(int virtualKey) = 0;
  virtual bool IsForeground() = 0;

  // Pointer in game-screen coordinates.
  virtual Point GetPointer() = 0;
  virtual void SetPointer(int x, int y) = 0;

  // Pointer image (`mousecursor`). SetCursorImage reads a .cur, .ico or .bmp
  // file (a file-system path); the image is shown while the pointer is
  // strictly inside the screen area (0 < x < width, 0 < y < height) and the
  // standard arrow elsewhere. Returns false when the file is not a readable
  // cursor (the pointer then keeps its image). ClearCursorImage goes back to
  // the standard arrow. Backends without a pointer ignore both.
  virtual bool SetCursorImage(const std::string& path) {
    (void)path;
    return true;
  }
  virtual void ClearCursorImage() {}

  // Display. SetScreenSize is called when the script picks its screen size;
  // Present copies the rectangle `dirty` of the picture to the window.
  virtual void SetScreenSize(int width, int height) = 0;
  virtual void Present(const PixelView& picture, const Rect& dirty) = 0;
  // Draws `picture` (24-bit, the engine's layout) straight into the window
  // with its top-left corner at (x, y), over what Present showed (`blt`).
  virtual void DrawToWindow(const PixelView& picture, int x, int y) {
    (void)picture;
    (void)x;
    (void)y;
  }
  // What the window shows now, screen sized: the presented pictures with
  // what DrawToWindow drew over them (`ofscpy`). Empty when the backend
  // keeps no copy.
  virtual PixelView WindowContents() { return {}; }
  virtual void SetTitle(const std::string& titleUtf8) = 0;
  // Returns false when the mode change failed (the mode stays as it was).
  virtual bool SetFullScreen(bool fullScreen) = 0;
  virtual void Minimize() = 0;
  // Shows the window (the first ShowWindow of the initialisation cycle).
  virtual void ShowWindow() = 0;

  // Modal message box, answered by the player. The window timer keeps
  // delivering WM_TIMER to the engine only through the queue, so the engine
  // decides what runs while the box is open.
  virtual MessageBoxAnswer ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                                          MessageBoxKind kind, MessageBoxIcon icon) = 0;
  // Tells the player of a problem the game goes on after (a state file that
  // could not be written): a message box with OK, answered by no replay.
  virtual void NotifyPlayer(const std::string& textUtf8, const std::string& captionUtf8) {
    ShowMessageBox(textUtf8, captionUtf8, MessageBoxKind::Ok, MessageBoxIcon::Warning);
  }
  // Modal dialogs (platform/DialogModel.h), one at a time. While a dialog
  // is open the engine keeps pumping messages (timers go on) and asks
  // PollDialog for the player's next action; the platform keeps the
  // player's input away from the game meanwhile. PollDialog updates
  // `dialog` with what the player set (text, choice, slider values).
  virtual void OpenDialog(const DialogState& dialog) { (void)dialog; }
  virtual DialogAction PollDialog(DialogState& dialog) {
    (void)dialog;
    return DialogAction::Unanswered;
  }
  virtual void CloseDialog() {}

  // Menu bar above the game's screen, outside its coordinates; an empty
  // list means no bar. Choosing an item posts WM_COMMAND with its id.
  // ShowMenuBar(false) hides the bar in full screen (it overlays the top
  // of the screen there); the game's picture never changes for it.
  virtual void SetMenuBar(const MenuBarEntries& entries) { (void)entries; }
  virtual void ShowMenuBar(bool shown) { (void)shown; }

  // The debug window (`createdebugwindow`): a second window beside the
  // game's that shows the trace (Shift-JIS, CR LF line ends) and the step
  // check box. Its close box closes it and posts kDebugWindowClosed; the
  // check box posts kDebugStepChecked. Backends without windows ignore all
  // three (the engine writes the trace to a stream instead).
  virtual void OpenDebugWindow() {}
  virtual void SetDebugWindowText(const std::string& sjisText) { (void)sjisText; }
  virtual void CloseDebugWindow() {}

  // The desktop's size in pixels (GetSystemMetrics SM_CXSCREEN/SM_CYSCREEN).
  virtual Size DesktopSize() { return {1920, 1080}; }

  // Audio device. StartAudio makes the backend pull `source` from now on
  // (the source must outlive StopAudio or the platform); false when there is
  // no device, and the game then runs silent. AudioLatencyFrames is the
  // device buffer: the longest time from a change of the source to its sound.
  virtual bool StartAudio(AudioSource& source) {
    (void)source;
    return false;
  }
  virtual void StopAudio() {}
  virtual int AudioLatencyFrames() const { return 0; }

  // Starts another program without a shell and without waiting for it
  // (`shell`, `winexec`; see platform/Process.h). Returns false when it could
  // not be started. Platforms for tests and fuzzing may refuse every start.
  virtual bool LaunchProgram(const std::vector<std::string>& argv,
                             const std::vector<std::string>& extraEnvironment) {
    return StartProgram(argv, extraEnvironment);
  }
};

}  // namespace qandor
