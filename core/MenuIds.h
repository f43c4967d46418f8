// The ids of the standard menu's commands (WM_COMMAND 40001..40030): the
// window procedure runs them, and envdata and the system menu post them.
#pragma once

namespace qandor {

inline constexpr int kMenuEnd = 40001;
inline constexpr int kMenuFullScreen = 40002;
inline constexpr int kMenuWindow = 40003;
inline constexpr int kMenuDefaultFont = 40004;
inline constexpr int kMenuVersion = 40005;
inline constexpr int kMenuSkip = 40006;
inline constexpr int kMenuClickPage = 40007;
inline constexpr int kMenuClickDefault = 40008;
inline constexpr int kMenuTextSlow = 40014;
inline constexpr int kMenuTextMiddle = 40015;
inline constexpr int kMenuTextFast = 40016;
inline constexpr int kMenuWaveOn = 40017;
inline constexpr int kMenuWaveOff = 40018;
inline constexpr int kMenuAuto = 40019;
inline constexpr int kMenuCdDrive = 40020;
inline constexpr int kMenuCdOn = 40021;
inline constexpr int kMenuCdOff = 40022;
inline constexpr int kMenuVolumeDialog = 40024;
inline constexpr int kMenuKidokuOn = 40025;
inline constexpr int kMenuKidokuOff = 40026;
inline constexpr int kMenuReset = 40028;
inline constexpr int kMenuToggleFullScreen = 40029;  // Alt+Enter
inline constexpr int kMenuTextSpeedDialog = 40030;

}  // namespace qandor
