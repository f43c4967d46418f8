#include "shell/MenuCommands.h"

#include <charconv>
#include <optional>

#include "platform/Encoding.h"
#include "shell/Interpreter.h"
#include "shell/WindowProc.h"
#include "text/ClickWait.h"

namespace qandor {
namespace {

void Post(Interpreter& in, uint32_t id, uint32_t wParam = 0, int32_t lParam = 0) {
  in.platform.PostMessage({id, wParam, lParam});
}

void EnterFullScreen(Interpreter& in) {
  ShellState& shell = in.shell;
  if (shell.fullScreen) return;
  if (!in.platform.SetFullScreen(true)) return;
  shell.fullScreen = 1;
  shell.menuHidden = 1;
  Post(in, WM_MOUSEMOVE, 0, MakeLParam(0, 1));
}

void EnterWindowMode(Interpreter& in) {
  ShellState& shell = in.shell;
  if (!shell.deleteMenu && shell.menuHidden) shell.menuHidden = 0;
  if (!shell.fullScreen) return;
  shell.fullScreen = 0;
  bool changed = false;
  for (int attempt = 0; attempt < 10 && !changed; ++attempt) {
    changed = in.platform.SetFullScreen(false);
    if (!changed) in.platform.Sleep(5);
  }
  if (!changed) return;
  Post(in, WM_MOUSEMOVE, 0, MakeLParam(0, 1));
}

std::optional<int32_t> AskNumber(Interpreter& in) {
  InputDialogRequest request;
  request.numbersOnly = true;
  std::optional<std::string> answer = in.platform.AskInput(request);
  if (!answer) return std::nullopt;
  int32_t value = 0;
  const char* begin = answer->data();
  auto [end, ec] = std::from_chars(begin, begin + answer->size(), value);
  if (ec != std::errc() || end == begin) return 0;
  return value;
}

// With the debug marker present the version item sets a variable: the first
// answer names a numeric variable, the second is its new value.
void Version(Interpreter& in) {
  if (in.shell.debugMode) {
    std::optional<int32_t> number = AskNumber(in);
    if (!number) return;
    std::optional<int32_t> value = AskNumber(in);
    if (!value || *number < 0 || *number >= kVariableCount) return;
    in.vars.numbers[*number] = *value;
    return;
  }
  ShowMessageBoxPaused(in, in.shell.versionLines[0] + "\n" + in.shell.versionLines[1],
                       "バージョン情報", MessageBoxKind::Ok, MessageBoxIcon::Information);
}

void Reset(Interpreter& in) {
  MessageBoxAnswer answer = ShowMessageBoxPaused(in, "リセットしますか？", "リセット確認",
                                                 MessageBoxKind::YesNo, MessageBoxIcon::Question);
  if (answer == MessageBoxAnswer::Yes) in.shell.resetRequested = 1;
}

}  // namespace

void RunMenuCommand(Interpreter& in, int id) {
  switch (id) {
    case kMenuEnd: Post(in, WM_CLOSE); break;
    case kMenuFullScreen: EnterFullScreen(in); break;
    case kMenuWindow: EnterWindowMode(in); break;
    case kMenuDefaultFont:
      in.text.defaultFontFace = in.text.configuredFontFace;
      in.shell.checkedFontItem = kMenuDefaultFont;
      break;
    case kMenuVersion: Version(in); break;
    case kMenuSkip: StartSkipFromMenu(in); break;
    case kMenuClickPage:
      if (!in.text.autoClickOn) in.text.pageAtATime = 1;
      break;
    case kMenuClickDefault: in.text.pageAtATime = 0; break;
    case kMenuTextSlow:
    case kMenuTextMiddle:
    case kMenuTextFast: in.text.menuTextSpeedChoice = id - kMenuTextSlow; break;
    case kMenuWaveOn: in.sound.soundOn = 1; break;
    case kMenuWaveOff: in.sound.soundOn = 0; break;
    case kMenuAuto: in.text.autoMode = 1; break;
    // Playing the current track again (CD on) and stopping the device (CD
    // off) belong here when CD audio exists.
    case kMenuCdOn: in.sound.cdEnabled = 1; break;
    case kMenuCdOff: in.sound.cdEnabled = 0; break;
    case kMenuKidokuOn: in.text.kidokuMode = 1; break;
    case kMenuKidokuOff: in.text.kidokuMode = 0; break;
    case kMenuReset: Reset(in); break;
    case kMenuToggleFullScreen:
      Post(in, WM_COMMAND, static_cast<uint32_t>(in.shell.fullScreen ? kMenuWindow : kMenuFullScreen));
      break;
    default:
      // The settings dialogs, the CD items and the font list come with the
      // menu bar and the sound subsystem.
      break;
  }
}

}  // namespace qandor
