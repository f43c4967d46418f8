/*
 * Carries out menu commands by changing the settings in the Interpreter, moving the check marks to
 * match, and opening dialogs or posting further messages. RunMenuCommand is the one way in: it
 * runs the id through the switch and then publishes the menu. The handlers mark only the tree in
 * ShellState, so they rely on that last step to show the change.
 */
#include "shell/MenuCommands.h"

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "input/ClickWait.h"
#include "platform/Encoding.h"
#include "shell/InputDialog.h"
#include "shell/MenuBar.h"
#include "shell/ModalDialog.h"
#include "shell/SettingsDialogs.h"
#include "sound/CdAudio.h"

namespace qandor {
namespace {

void Post(Interpreter& in, uint32_t id, uint32_t wParam = 0, int32_t lParam = 0) {
  in.platform.PostMessage({id, wParam, lParam});
}

void EnterFullScreen(Interpreter& in) {
  ShellState& shell = in.shell;
  // Done before the early return, so that the command also corrects the marks of a newly built
  // menu when full screen is already on.
  CheckMenuRadio(shell, kMenuFullScreen, {kMenuFullScreen, kMenuWindow});
  if (shell.fullScreen) return;
  if (!in.platform.SetFullScreen(true)) return;
  shell.fullScreen = 1;
  shell.menuHidden = 1;
  Post(in, WM_MOUSEMOVE, 0, MakeLParam(0, 1));
}

void EnterWindowMode(Interpreter& in) {
  ShellState& shell = in.shell;
  if (!shell.deleteMenu && shell.menuHidden) shell.menuHidden = 0;
  CheckMenuRadio(shell, kMenuWindow, {kMenuFullScreen, kMenuWindow});
  if (!shell.fullScreen) return;
  shell.fullScreen = 0;
  bool changed = false;
  // Each refusal is followed by a short sleep. After ten refusals the command ends without posting
  // the mouse move.
  for (int attempt = 0; attempt < 10 && !changed; ++attempt) {
    changed = in.platform.SetFullScreen(false);
    if (!changed) in.platform.Sleep(5);
  }
  if (!changed) return;
  Post(in, WM_MOUSEMOVE, 0, MakeLParam(0, 1));
}

// The input dialog in number mode, with the layout of the last input command.
int32_t AskNumber(Interpreter& in) {
  // The default text stays empty, so Esc does not close this dialog; confirming an empty field
  // gives 0.
  InputQuestion question;
  question.maxLength = kNumberInput;
  return NumberOfAnswer(AskPlayer(in, question));
}

// With the debug marker present the version item sets a variable: the first
// answer names a numeric variable, the second is its new value.
void Version(Interpreter& in) {
  if (in.shell.debugMode) {
    const int32_t number = AskNumber(in);
    const int32_t value = AskNumber(in);
    // Checked only after both questions, so a number out of range still asks for a value and then
    // drops it.
    if (number < 0 || number >= kVariableCount) return;
    in.vars.numbers[number] = value;
    return;
  }
  ShowMessageBoxPaused(in, in.shell.versionLines[0] + "\n" + in.shell.versionLines[1], "バージョン情報",
                       MessageBoxKind::Ok, MessageBoxIcon::Information);
}

void Reset(Interpreter& in) {
  MessageBoxAnswer answer = ShowMessageBoxPaused(in, "リセットしますか？", "リセット確認",
                                                 MessageBoxKind::YesNo, MessageBoxIcon::Question);
  if (answer == MessageBoxAnswer::Yes) in.shell.resetRequested = 1;
}

void ChooseFont(Interpreter& in, int id, const std::string& face) {
  ShellState& shell = in.shell;
  in.text.defaultFontFace = face;
  // Unmarking comes first: when the chosen item is already the checked one, the opposite order
  // would leave it without a mark.
  SetMenuCheck(shell, shell.checkedFontItem, false);
  SetMenuCheck(shell, id, true);
  shell.checkedFontItem = id;
}

void Radio(Interpreter& in, int chosen, std::initializer_list<int> group) {
  CheckMenuRadio(in.shell, chosen, group);
}

// The items of the installed faces have their list index as id.
bool IsFontItem(const ShellState& shell, int id) {
  // With three faces recorded, ids 0 to 2 pass and 3 fails; an empty name fails as well.
  return id >= 0 && static_cast<size_t>(id) < shell.fontNames.size() &&
         !shell.fontNames[static_cast<size_t>(id)].empty();
}

void RunStandardCommand(Interpreter& in, int id) {
  switch (id) {
    case kMenuEnd: Post(in, WM_CLOSE); break;
    case kMenuFullScreen: EnterFullScreen(in); break;
    case kMenuWindow: EnterWindowMode(in); break;
    case kMenuDefaultFont: ChooseFont(in, kMenuDefaultFont, in.text.configuredFontFace); break;
    case kMenuVersion: Version(in); break;
    case kMenuSkip: StartSkipFromMenu(in); break;
    case kMenuClickPage:
      // While automatic clicking is on, the choice is ignored and the marks stay as they are.
      if (in.text.autoClickOn) break;
      Radio(in, kMenuClickPage, {kMenuClickPage, kMenuClickDefault});
      in.text.pageAtATime = 1;
      break;
    case kMenuClickDefault:
      Radio(in, kMenuClickDefault, {kMenuClickPage, kMenuClickDefault});
      in.text.pageAtATime = 0;
      break;
    case kMenuTextSlow:
    case kMenuTextMiddle:
    case kMenuTextFast:
      Radio(in, id, {kMenuTextSlow, kMenuTextMiddle, kMenuTextFast});
      // Stores 0, 1 or 2; PostCurrentSettings adds the same base id to get the command back.
      in.text.menuTextSpeedChoice = id - kMenuTextSlow;
      break;
    case kMenuWaveOn:
    case kMenuWaveOff:
      Radio(in, id, {kMenuWaveOn, kMenuWaveOff});
      in.sound.soundOn = id == kMenuWaveOn;
      break;
    case kMenuAuto: in.text.autoMode = 1; break;
    case kMenuCdDrive: RunCdFolderDialog(in); break;
    case kMenuCdOn:
    case kMenuCdOff:
      Radio(in, id, {kMenuCdOn, kMenuCdOff});
      SetCdEnabled(in, id == kMenuCdOn);
      break;
    case kMenuVolumeDialog: RunVolumeDialog(in); break;
    case kMenuKidokuOn:
    case kMenuKidokuOff:
      Radio(in, id, {kMenuKidokuOn, kMenuKidokuOff});
      in.text.kidokuMode = id == kMenuKidokuOn;
      break;
    case kMenuTextSpeedDialog: RunTextSpeedDialog(in); break;
    case kMenuReset: Reset(in); break;
    case kMenuToggleFullScreen:
      // Posts the opposite mode's command instead of switching here, so the state and marks change
      // in one place.
      Post(in, WM_COMMAND, static_cast<uint32_t>(in.shell.fullScreen ? kMenuWindow : kMenuFullScreen));
      break;
    default:
      if (IsFontItem(in.shell, id)) ChooseFont(in, id, in.shell.fontNames[static_cast<size_t>(id)]);
      break;
  }
}

}  // namespace

void RunMenuCommand(Interpreter& in, int id) {
  RunStandardCommand(in, id);
  // For commands that open a dialog this runs only after the dialog has closed.
  PublishMenu(in);
}

}  // namespace qandor
