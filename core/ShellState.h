// State of the host shell: the application record, the input flags the window
// procedure sets for the wait loops, and the program-wide settings of start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MenuModel.h"

namespace qandor {

struct ShellState {
  // Application record.
  std::string commandLine;
  std::string captionText;  // Shift-JIS, set by `caption`
  int fullScreen = 0;

  // Written by the window procedure for the wait loops.
  uint32_t lastMessage = 0;
  int32_t lastMouseX = 0;
  int32_t lastMouseY = 0;
  int32_t clickX = 0;
  int32_t clickY = 0;
  int leftClicked = 0;
  int rightClicked = 0;

  int menuHidden = 0;
  int deleteMenu = 0;
  int checkedFontItem = 40004;

  // The menu bar (Shift-JIS texts) and whether the window shows it.
  MenuBarEntries menu;
  bool menuAttached = false;
  int menuCustomised = 0;  // `resetmenu` ran in this initialisation cycle
  // Face names (Shift-JIS) by the id of their font item; fontCount counts
  // the faces of the last listing.
  std::vector<std::string> fontNames;
  int fontCount = 0;
  int dialogOpen = 0;  // a modal dialog of the shell is open
  int quitRequested = 0;
  int resetRequested = 0;
  int restartRequested = 0;  // system menu's return to the title
  int defineResetFlag = 0;

  // Start-up settings.
  int screenWidth = 640;
  int screenHeight = 480;
  int debugMode = 0;
  int cdfadeoff = 0;
  std::string gameFolder;  // absolute path of the game folder (the current directory)
  std::string workFolder;  // private temporary folder, with a trailing '/'

  int useWheel = 0;
  int useEscSpc = 0;

  // `mousecursor`: the cursor file (Shift-JIS name) forced while the pointer
  // is inside the screen; empty = the standard arrow.
  std::string customCursorFile;
  // The two lines of the version box (`versionstr`), Shift-JIS.
  std::string versionLines[2] = {"Qandor Version 2.24", "Qandor for Linux"};
};

}  // namespace qandor
