// The window's own user interface, drawn with Dear ImGui: the menu bar and
// the modal dialogs. It draws through the window's software renderer into
// the window surface; the window backend decides when a frame is needed and
// which part of the window to show again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/DialogModel.h"
#include "platform/MenuModel.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace qandor {

class ImGuiSdlRenderer;

class SdlUi {
 public:
  SdlUi();
  ~SdlUi();
  SdlUi(const SdlUi&) = delete;
  SdlUi& operator=(const SdlUi&) = delete;

  // Makes the ImGui context with a Japanese face (IPAGothic through
  // fontconfig; ImGui's own face when there is none). False on failure.
  bool Open(SDL_Window* window, SDL_Renderer* renderer);

  // The bar's height in window pixels, and whether there is a bar at all.
  int BarHeight() const { return barHeight_; }
  bool HasMenu() const { return !menu_.empty(); }
  // True when the entries differ from the bar's.
  bool SetMenu(const MenuBarEntries& entries);

  void ProcessEvent(const SDL_Event& event);
  // One ImGui frame: the bar (when `barShown`) and the open dialog. The ids
  // of the menu items chosen in it are appended to `chosen`.
  void Frame(bool barShown, std::vector<int>& chosen);
  // Draws the last frame again (after the game was drawn under it).
  void Render();
  // A menu is pulled down or a dialog is open: the UI lies over the game.
  // A menu or dialog went away in the last frame, which still drew it: one
  // more frame wipes it.
  bool Overlay() const { return overlay_ || closing_ || dialog_.has_value(); }
  bool Closing() const { return closing_; }

  void OpenDialog(const DialogState& dialog);
  void CloseDialog() {
    dialog_.reset();
    action_.reset();
    closing_ = true;
  }
  bool DialogOpen() const { return dialog_.has_value(); }
  // The window's close box while a dialog is open: the dialog's own close
  // box when it has one (the input dialog has none).
  void CloseBox();
  // The player's last action on the dialog, with what the dialog holds.
  std::optional<DialogAction> TakeAction(DialogState& dialog);
  // Shows changes made outside the UI (a replay moving a slider).
  void ShowDialogState(const DialogState& dialog);

  // Clicks through the menus at the path of texts ("画面/フルスクリーン") with
  // a pointer of its own, over the next frames, as a player would; false
  // when a click is still under way.
  bool StartClick(const std::string& pathUtf8);
  bool Clicking() const { return !clickPath_.empty(); }

 private:
  void DrawMenuItems(const std::vector<MenuEntry>& items, const std::string& prefix, bool inBar,
                     std::vector<int>& chosen);
  void DriveClick();
  void DrawDialog();
  void DrawInput(DialogState& d);
  void DrawCdFolder(DialogState& d);
  void DrawVolume(DialogState& d);
  void DrawTextSpeed(DialogState& d);

  ImGuiContext* context_ = nullptr;
  ImGuiSdlRenderer* renderer_ = nullptr;
  bool backendReady_ = false;
  int barHeight_ = 0;
  bool overlay_ = false;
  bool closing_ = false;
  MenuBarEntries menu_;
  std::optional<DialogState> dialog_;
  std::optional<DialogAction> action_;
  bool focusField_ = false;
  // Where each menu entry was drawn in the last frame (centre), by path.
  std::vector<std::pair<std::string, std::pair<float, float>>> entryCentres_;
  std::vector<std::string> clickPath_;  // prefixes still to click, in order
  int clickPhase_ = 0;
  int clickWaitFrames_ = 0;
};

}  // namespace qandor
