/*
 * Answers a right click or a direct action code with a menu, or with the routine, lookback or
 * window hiding that rightClickMode selects. OpenSystemMenu makes that choice, marks a menu as
 * open and copies the screen before anything darkens it; RightClickMenu and RunAction then do the
 * work, using RunSelection in menu text mode for each list and question. Outcomes that concern the
 * waiting code are not returned but left in flags such as loadDone, restartRequested and
 * waitInterrupted, which the wait tests once the menu is closed.
 */
#include "input/SystemMenu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Interpreter.h"
#include "core/MenuIds.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "game/SaveLoad.h"
#include "graphics/Animation.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "input/LookbackViewer.h"
#include "input/Selection.h"
#include "persist/SaveSlots.h"
#include "script/Labels.h"
#include "sound/Sound.h"
#include "text/LookbackRecord.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

constexpr int kMaxSlotLines = 20;
// The trailing full-width space brings both answers to three characters, so they are equally long.
constexpr char kYes[] = "はい　";
constexpr char kNo[] = "いいえ";

void PlayVoice(Interpreter& in, int voice) {
  const std::string& name = in.persist.systemMenu.menuVoices[static_cast<size_t>(voice)];
  if (!name.empty()) PlaySoundEffect(in, name, 0);
}

// Marks a menu as open for as long as it lives.
class OpenMenuMark {
 public:
  explicit OpenMenuMark(Interpreter& in) : in_(in) { in_.persist.systemMenu.inSystemMenu = 1; }
  // Runs on each return path of OpenSystemMenu, so the flag that blocks a second menu cannot stay
  // set.
  ~OpenMenuMark() {
    in_.persist.systemMenu.inSystemMenu = 0;
    in_.graphics.screen.menuShown = 0;
  }
  // Not copyable: the end of a copy would clear the flag while the menu is still open.
  OpenMenuMark(const OpenMenuMark&) = delete;
  OpenMenuMark& operator=(const OpenMenuMark&) = delete;

 private:
  Interpreter& in_;
};

void ShowWholeScreen(Interpreter& in) {
  ComposeScreen(in);
  RunEffect(in, kEffectInstant, 0, "");
}

// The game screen as it was when the menu opened, to put back afterwards.
class ScreenCopy {
 public:
  explicit ScreenCopy(Interpreter& in) : in_(in) {
    const ImageObject& display = in.graphics.displaySurface;
    // Without a surface the copy stays empty, and Restore then shows the freshly composed screen
    // alone.
    if (copy_.CreateSurface(display.dib.width, display.dib.height))
      copy_.BlitInto(0, 0, display.dib.width, display.dib.height, display, 0, 0);
  }
  void Restore() {
    // Cleared before the compose, so that the screen is built without the menu.
    in_.graphics.screen.menuShown = 0;
    ComposeScreen(in_);  // the picture behind the menu was darkened
    ImageObject& display = in_.graphics.displaySurface;
    // Puts back the exact pixels from before the menu, on top of the composed screen.
    if (copy_.HoldsPicture()) display.BlitInto(0, 0, copy_.dib.width, copy_.dib.height, copy_, 0, 0);
    PresentDisplay(in_, Rect{0, 0, in_.shell.screenWidth - 1, in_.shell.screenHeight - 1});
  }

 private:
  Interpreter& in_;
  ImageObject copy_;
};

// menuColours holds the highlighted colour at 0 and the normal one at 1; SlotMenu takes 2 for
// slots without data.
SelectionStyle MenuStyle(const Interpreter& in) {
  const SystemMenuState& m = in.persist.systemMenu;
  SelectionStyle style;
  style.menuTextMode = true;
  style.menuLook = MenuTextLook{m.menuFontWidth, m.menuFontHeight, m.menuPitchX,      m.menuPitchY,
                                m.menuBold,      m.menuShadow,     m.menuWindowColour};
  style.colourOn = m.menuColours[0];
  style.colourOff = m.menuColours[1];
  style.openSound = m.menuVoices[kVoiceOpen];
  style.cancelSound = m.menuVoices[kVoiceCancel];
  style.changeSound = m.menuVoices[kVoiceChange];
  style.chooseSound = m.menuVoices[kVoiceChoose];
  return style;
}

// A menu over the darkened game screen: the chosen line, or -1.
int RunMenu(Interpreter& in, const std::vector<std::string>& lines, const SelectionStyle& style) {
  in.text.menuBackdropDrawn = 0;
  // Stays set when the selection returns; ScreenCopy::Restore or the end of OpenMenuMark clears
  // it.
  in.graphics.screen.menuShown = 1;
  return RunSelection(in, lines, 0, 0, style);
}

// Only digits and spaces change, other bytes pass through. A padded " 7" becomes a full-width
// space and a full-width 7, so one- and two-digit numbers line up.
std::string FullWidthDigits(std::string_view ascii) {
  static const char* const kDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::string out;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') out += kDigits[c - '0'];
    else if (c == ' ') out += "　";
    else out += c;
  }
  return out;
}

// The slot's date as the slot menus show it, or twelve dashes.
std::string SlotDate(Interpreter& in, int slot) {
  SlotTime t;
  if (!SaveSlotTime(in, slot, t)) return "－－－－－－－－－－－－";
  char text[64];
  // Four groups of two digits and one character make twelve full-width characters, as long as the
  // dashes for a slot without a date.
  std::snprintf(text, sizeof text, "%2d月%2d日%2d時%02d分", t.month, t.day, t.hour, t.minute);
  return FullWidthDigits(text);
}

struct SlotChoice {
  int slot = -1;     // 0-based; -1 when cancelled
  std::string name;  // for the confirmation
};

// The save or load menu: one line per slot with its date.
SlotChoice SlotMenu(Interpreter& in, bool saving) {
  const PersistState& p = in.persist;
  const SystemMenuState& m = p.systemMenu;
  // A count of 25 shows 20 lines, and a negative one shows none.
  const int count = std::clamp(p.saveSlotCount, 0, kMaxSlotLines);
  const std::string& title = saving ? p.saveMenuTitle : p.loadMenuTitle;
  const int w = in.shell.screenWidth, h = in.shell.screenHeight;
  // Centred by bytes, two to a full-width character: a title of 12 bytes at pitch 26 on a
  // 640-pixel screen starts at 320 - 78 = 242. It never starts left of 1.
  const int x = std::max<int64_t>(1, w / 2 - int64_t{static_cast<int64_t>(title.size())} * m.menuPitchX / 4);
  // Leaves one row above the slots for the title: 9 slots at pitch 30 on a 480-pixel screen give
  // 240 - 5 * 30 = 90.
  const int y = std::max<int64_t>(1, h / 2 - int64_t{count / 2 + 1} * m.menuPitchY);

  std::vector<std::string> names, lines;
  std::vector<bool> hasData;
  SelectionStyle style = MenuStyle(in);
  for (int i = 0; i < count; ++i) {
    // With ten or more slots, numbers 1 to 9 get a full-width space in front, so they line up with
    // the two-digit ones.
    std::string name =
        p.slotLabel + (count > 9 && i < 9 ? "　" : "") + FullWidthDigits(std::to_string(i + 1));
    // Slots are numbered from 1 in the save functions, while the menu lines count from 0.
    const bool data = SaveSlotExists(in, i + 1);
    lines.push_back(name + "　" + SlotDate(in, i + 1));
    names.push_back(std::move(name));
    hasData.push_back(data);
    style.lineColours.push_back(data ? m.menuColours[1] : m.menuColours[2]);
  }
  style.menuLeft = x;
  // The slots begin one row below the title; the sum is made in 64 bits and capped to fit an int.
  style.menuTop = static_cast<int>(std::min<int64_t>(int64_t{y} + m.menuPitchY, INT32_MAX));
  style.fixedLines.push_back({title, x, y});
  if (!saving) {
    // Holds a reference to the local hasData, which is fine because the style is used only until
    // RunMenu returns. When saving, empty slots may be chosen, so no test is set.
    style.mayChoose = [&hasData](int line) { return hasData[static_cast<size_t>(line)]; };
    style.refuseSound = m.menuVoices[kVoiceRefuse];
  }
  const int chosen = RunMenu(in, lines, style);
  // RunSelection returns 0 on a reset even when there are no lines, so the upper bound is needed
  // before names is read.
  if (chosen < 0 || chosen >= count) return {};
  return {chosen, names[static_cast<size_t>(chosen)]};
}

// The question with "はい　" and "いいえ": 1, 0, or -1 when cancelled.
int Confirm(Interpreter& in, const std::string& message) {
  const SystemMenuState& m = in.persist.systemMenu;
  SelectionStyle style = MenuStyle(in);
  style.chooseSound.clear();  // yes and no have their own sounds
  const int w = in.shell.screenWidth, h = in.shell.screenHeight;
  const int x =
      std::max<int64_t>(1, w / 2 - int64_t{static_cast<int64_t>(message.size())} * m.menuPitchX / 4);
  const int y = std::max<int64_t>(1, h / 2 - int64_t{2} * m.menuPitchY);
  style.fixedLines.push_back({message, x, y});
  const int chosen = RunMenu(in, {kYes, kNo}, style);
  if (chosen < 0) return -1;
  PlayVoice(in, chosen == 0 ? kVoiceYes : kVoiceNo);
  return chosen == 0 ? 1 : 0;
}

// The right-click routine of `rgosub`. A routine started from a click wait
// shows that wait again at its `return`.
void CallRightClickRoutine(Interpreter& in) {
  ScriptState& script = in.script;
  // The position has to be pushed before the jump changes it, so that `return` comes back to the
  // interrupted wait.
  PushReturnPosition(in, script.position, "rgosub処理のせいでスタックが溢れました。");
  const int waitKind = in.text.click.lastWaitKind;
  // Kinds 0 and 1 are the click waits '@' and '\\'; for a selection no wait is recorded to be
  // shown again.
  if (waitKind == 0 || waitKind == 1) {
    script.textSubroutineActive = 1;
    script.textSubroutineWaitKind = waitKind;
  }
  // Ends the wait that opened the menu, so that the script can go on at the routine's label.
  in.text.waitInterrupted = 1;
  JumpToLabel(in, in.persist.systemMenu.rgosubLabel);
}

bool SpaceOrEscHeld(Interpreter& in) {
  Platform& p = in.platform;
  return p.IsForeground() && (p.IsKeyDown(VK_SPACE) || p.IsKeyDown(VK_ESCAPE));
}

// Hides the text window until a click, Space or Esc.
void EraseWindowUntilClick(Interpreter& in) {
  ShellState& shell = in.shell;
  TextWindowLayer& layer = in.graphics.screen.textWindow;
  // Kept and put back at the end, so a window that was hidden before stays hidden.
  const int shown = layer.windowShown;
  layer.windowShown = 0;
  ShowWholeScreen(in);
  // Unlike most waits this one keeps the queued characters; Space and Esc
  // end it as keys held.
  BeginInputWait(in, {.characters = false});
  while (!LeftClickPending(in) && !RightClickPending(in) && !SpaceOrEscHeld(in)) {
    if (shell.resetRequested || shell.quitRequested) break;
    PumpOneMessage(in);
    // Animations go on while the player looks at the picture without the window.
    AnimationTick(in);
  }
  while (SpaceOrEscHeld(in) && !shell.quitRequested) PumpOneMessage(in);
  // The click that ended the wait, and those made while the key was held,
  // are dropped in the same way, so that the next wait does not see them.
  BeginInputWait(in, {.characters = false});
  layer.windowShown = shown;
  ShowWholeScreen(in);
}

void RequestReturnToTitle(Interpreter& in) {
  StopAllSound(in);
  in.shell.restartRequested = 1;
}

enum class After { Done, MenuAgain };

// Runs a menu action; the screen copy is put back unless the action
// changed the screen itself.
After RunAction(Interpreter& in, int action, bool fromMenu, ScreenCopy& screen) {
  switch (action) {
    case kActionLookback:
      // Put back first, so that the pages appear over the game screen and not over the darkened
      // menu.
      screen.Restore();
      if (!ShowLookback(in)) screen.Restore();
      return After::Done;
    case kActionWindowErase:
      screen.Restore();
      EraseWindowUntilClick(in);
      return After::Done;
    case kActionLoad:
    case kActionLoadDialog:
      // Anything but a yes to the question returns to the slot menu; only cancelling that menu, or
      // carrying out the action, leaves the loop.
      for (;;) {
        const SlotChoice choice = SlotMenu(in, false);
        if (choice.slot < 0) break;
        if (Confirm(in, choice.name + "をロードします。よろしいですか？") != 1) continue;
        if (LoadFromSlot(in, choice.slot + 1)) {
          // The copy is not put back here: it shows the game from before the load.
          in.text.loadDone = 1;
          return After::Done;
        }
        // A failed load ends the loop without another try and returns to the game screen.
        break;
      }
      screen.Restore();
      return After::Done;
    case kActionSave:
    case kActionSaveDialog:
      for (;;) {
        const SlotChoice choice = SlotMenu(in, true);
        if (choice.slot < 0) break;
        if (Confirm(in, choice.name + "にセーブします。よろしいですか？") != 1) continue;
        SaveToSlot(in, choice.slot + 1);
        break;
      }
      screen.Restore();
      return After::Done;
    case kActionReset:
      if (Confirm(in, "終了します。よろしいですか？") == 1) {
        RequestReturnToTitle(in);
        return After::Done;
      }
      // A refusal leads back to the menu it came from; when the action was called directly there
      // is none, so the game screen returns.
      if (fromMenu) return After::MenuAgain;
      screen.Restore();
      return After::Done;
    case kActionSkip:
      // Posted, not carried out here, so that the command is handled when the queue is next
      // pumped.
      in.platform.PostMessage({WM_COMMAND, static_cast<uint32_t>(kMenuSkip), 0});
      screen.Restore();
      return After::Done;
    case kActionResetDialog:
      screen.Restore();
      if (ShowMessageBoxPaused(in, "タイトルに戻ります。よろしいですか？", "タイトルに戻る",
                               MessageBoxKind::YesNo, MessageBoxIcon::Question) == MessageBoxAnswer::Yes)
        RequestReturnToTitle(in);
      return After::Done;
    // Any other code closes the menu and clears the text window.
    default:
      screen.Restore();
      ClearTextWindow(in);
      return After::Done;
  }
}

void RightClickMenu(Interpreter& in, ScreenCopy& screen) {
  const std::vector<MenuItem>& items = in.persist.systemMenu.items;
  // A menu without items has nothing to offer.
  if (items.empty()) return;
  std::vector<std::string> lines;
  for (const MenuItem& item : items) lines.push_back(item.label);
  for (;;) {
    const int chosen = RunMenu(in, lines, MenuStyle(in));
    // The request flags matter because a reset makes RunSelection return 0, which would otherwise
    // run the first item.
    if (chosen < 0 || chosen >= static_cast<int>(items.size()) || in.shell.resetRequested ||
        in.shell.quitRequested) {
      screen.Restore();
      return;
    }
    if (RunAction(in, items[static_cast<size_t>(chosen)].action, true, screen) == After::Done) return;
  }
}

}  // namespace

void OpenSystemMenu(Interpreter& in, int code) {
  SystemMenuState& menu = in.persist.systemMenu;
  if (menu.inSystemMenu) return;
  // These settings block only the right click; a direct action code still goes through.
  if (code == kOpenRightClickMenu && (menu.rightClickMode == kRightClickOff || !in.persist.rightClickEnabled))
    return;
  // Must stay below the checks above: made earlier, its end would clear the flag of a menu that is
  // already open.
  OpenMenuMark mark(in);
  switch (menu.rightClickMode) {
    case kRightClickRoutine:
      if (code == kOpenRightClickMenu) CallRightClickRoutine(in);
      return;
    case kRightClickLookback: ShowLookback(in); return;
    case kRightClickMenu: break;
    default:
      if (code == kOpenRightClickMenu) {
        // In the remaining modes a right click only hides the window, and does nothing when none
        // is drawn.
        if (in.graphics.screen.textWindow.windowDrawn) EraseWindowUntilClick(in);
        return;
      }
      break;
  }
  // Taken before RunMenu darkens the screen; a later copy would put the darkened picture back.
  ScreenCopy screen(in);
  if (code == kOpenRightClickMenu) RightClickMenu(in, screen);
  else RunAction(in, code, false, screen);
}

}  // namespace qandor
