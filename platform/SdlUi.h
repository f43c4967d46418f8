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
  bool Overlay() const { return overlay_ || dialog_.has_value(); }

  void OpenDialog(const DialogState& dialog);
  void CloseDialog() { dialog_.reset(); action_.reset(); }
  bool DialogOpen() const { return dialog_.has_value(); }
  // The window's close box while a dialog is open: the dialog's own close
  // box when it has one (the input dialog has none).
  void CloseBox();
  // The player's last action on the dialog, with what the dialog holds.
  std::optional<DialogAction> TakeAction(DialogState& dialog);
  // Shows changes made outside the UI (a replay moving a slider).
  void ShowDialogState(const DialogState& dialog);

 private:
  void DrawMenuItems(const std::vector<MenuEntry>& items, std::vector<int>& chosen);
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
  MenuBarEntries menu_;
  std::optional<DialogState> dialog_;
  std::optional<DialogAction> action_;
  bool focusField_ = false;
};

}  // namespace qandor
