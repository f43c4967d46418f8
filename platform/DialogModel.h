// The modal dialogs of the host shell as plain data. The engine fills a
// DialogState, the platform shows it over the game and reports what the
// player does (PollDialog); the engine's dialog code decides what each
// action means, so a window and a headless run share one state machine.
#pragma once

#include <string>
#include <vector>

namespace qandor {

enum class DialogKind { Input, CdFolder, Volume, TextSpeed };

struct DialogSlider {
  std::string labelUtf8;
  int low = 0, high = 100;
  int value = 0;
  bool enabled = true;
  bool vertical = false;  // vertical sliders have `low` at the top
};

// A control's place in the dialog's client area, in pixels.
struct DialogBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where the input dialog's controls go, in pixels. `windowWidth` and
// `windowHeight` are the whole window, frame and title included, when the
// game set them; 0 means the client size plus the backend's own frame.
struct InputDialogLayout {
  int windowWidth = 0, windowHeight = 0;
  int clientWidth = 0, clientHeight = 0;
  DialogBox prompt, field, button;
};

struct DialogState {
  DialogKind kind = DialogKind::Input;
  std::string titleUtf8;
  // Input dialog: prompt, the field's text, its limit in Shift-JIS bytes
  // (0 = none) and whether only digits and a leading '-' are typed.
  std::string promptUtf8;
  std::string textUtf8;
  int maxLength = 0;
  bool numbersOnly = false;
  InputDialogLayout inputLayout;
  // Choice list (the CD folder dialog): entries and the selected index.
  std::vector<std::string> choicesUtf8;
  int selected = 0;
  // Sliders (volume: voice, effects, BGM; text speed: one), and the words
  // at the two ends of a horizontal slider.
  std::vector<DialogSlider> sliders;
  std::string lowEndUtf8, highEndUtf8;
};

enum class DialogAction {
  None,        // nothing happened yet
  Changed,     // the player moved a slider or changed the choice
  Ok,          // the OK button (or Enter)
  Cancel,      // Esc or the close box
  Unanswered,  // no player: the backend has no answer to give (headless,
               // replay used up); the dialog takes its default
};

}  // namespace qandor
