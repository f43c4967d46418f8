#include "shell/WebPage.h"

#include <cstdio>

#include "core/GraphicsState.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "platform/Encoding.h"
#include "platform/Paths.h"

namespace qandor {
namespace {

// The page as an absolute file-system path (so it can never be taken for an
// option of the opener). Like the desktop's address "file:<folder>\<name>",
// it is not checked for existence.
std::string PagePath(const Interpreter& in, const std::string& name) {
  std::string path = ResolvePath(name);
  if (!path.empty() && path[0] == '/') return path;
  return in.shell.gameFolder + "/" + path;
}

// The page counts as shown until the player clicks in the game window.
void WaitForReturn(Interpreter& in) {
  ShellState& shell = in.shell;
  // A click made before the page opened does not end the wait. Only the left
  // click ends it, and a right click noted before it stays noted.
  BeginInputWait(in, {.rightClick = false});
  while (!TakeLeftClick(in) && !shell.quitRequested && !shell.resetRequested) PumpOneMessage(in);
}

}  // namespace

void ShowHtmlPage(Interpreter& in, const std::string& name) {
  const std::string path = PagePath(in, name);
  if (!in.platform.HasWindow()) {
    std::fprintf(stderr, "qandor: ie %s: no browser without a window; the game goes on\n",
                 SjisToUtf8(name).c_str());
    return;
  }
  if (!in.platform.LaunchProgram({"xdg-open", path}, {})) {
    std::fprintf(stderr, "qandor: ie %s: xdg-open cannot be started; the game goes on\n",
                 SjisToUtf8(name).c_str());
    return;
  }
  in.sound.pageOpen = 1;
  in.graphics.plugins.paintSuspended = 1;
  struct Restore {
    Interpreter& in;
    ~Restore() {
      in.sound.pageOpen = 0;
      in.graphics.plugins.paintSuspended = 0;
      PixelView view = DisplayView(in.graphics);
      if (view.bits) in.platform.Present(view, Rect{0, 0, view.width - 1, view.height - 1});
    }
  } restore{in};
  WaitForReturn(in);
}

}  // namespace qandor
