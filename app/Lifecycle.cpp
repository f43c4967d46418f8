/*
 * Drives the interpreter through start-up, its initialisation cycles and the shutdown. A cycle
 * resets the state, loads the script, runs the define pass and shows the window; normal passes
 * then repeat until defineResetFlag is set, which leads to a new cycle. The cycles have no
 * ordinary return: a quit request becomes a ProgramExit that unwinds to the caller. Shutdown is a
 * separate call that the caller makes afterwards.
 */
#include "app/Lifecycle.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "app/MainLoop.h"
#include "app/StartupSettings.h"
#include "app/WorkFolder.h"
#include "archive/PluginArchives.h"
#include "core/Interpreter.h"
#include "core/ProgramExit.h"
#include "events/MessagePump.h"
#include "game/TitleReset.h"
#include "graphics/Composition.h"
#include "graphics/ScreenReset.h"
#include "input/LookbackViewer.h"
#include "persist/Environment.h"
#include "persist/GlobalState.h"
#include "script/Labels.h"
#include "script/Random.h"
#include "script/ScriptLoader.h"
#include "script/Variables.h"
#include "shell/MenuBar.h"
#include "sound/CdAudio.h"
#include "sound/Sound.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

constexpr uint32_t kShowWindowPause = 500;
constexpr int kDefaultFontItem = 40004;

// The settings every initialisation cycle starts from: the script engine's
// tables empty, every `intlimit` off, and the defaults of the other
// subsystems that the define block may change.
void ResetCycleDefaults(Interpreter& in) {
  // The debug window's flags, its trace and output, and the stopwatch base have to outlive the
  // replacement of ScriptState below. They are set aside here and put back afterwards; another
  // field that is to survive a cycle needs the same treatment.
  int debugWindowOpen = in.script.debugWindowOpen;
  int debugStepChecked = in.script.debugStepChecked;
  std::string debugTrace = std::move(in.script.debugTrace);
  auto debugTraceOutput = std::move(in.script.debugTraceOutput);
  uint32_t stopwatchBase = in.script.stopwatchBase;  // `resettimer` outlives `definereset`
  in.script = ScriptState{};
  in.script.debugTrace = std::move(debugTrace);
  in.script.debugTraceOutput = std::move(debugTraceOutput);
  in.script.debugWindowOpen = debugWindowOpen;
  in.script.debugStepChecked = debugStepChecked;
  in.script.stopwatchBase = stopwatchBase;

  // Arrays, aliases, limits, `globalon` and the variables themselves.
  in.vars = VariableState{};

  // Reset field by field, not replaced whole, because the shell state also holds what lasts for
  // the run, such as debugMode and the game and work folders.
  ShellState& shell = in.shell;
  shell.defineResetFlag = 0;
  shell.resetRequested = 0;
  shell.restartRequested = 0;
  shell.checkedFontItem = kDefaultFontItem;
  shell.menuCustomised = 0;

  TextState& text = in.text;
  text.menuTextSpeedChoice = 1;
  text.kidokuMode = 1;
  text.skipMode = 0;
  text.autoMode = 0;
  text.autoClickOn = 0;
  text.configuredFontFace = "ＭＳ ゴシック";
  // The define block's text settings.
  text.window = TextWindow{};
  text.click.autoModeAllowed = 0;
  text.click.autoModeTime = 1000;
  text.click.autoClickTime = 0;
  text.click.clickVoice = {};
  text.selection = SelectionSettings{};
  // Filled only while empty, so a default face that is already set is kept in later cycles.
  if (text.defaultFontFace.empty()) text.defaultFontFace = text.configuredFontFace;

  PersistState& persist = in.persist;
  persist.saveOn = 1;
  persist.saveSlotCount = 9;
  // A fresh PersistState supplies the default texts, so they need not be repeated here.
  persist.saveMenuTitle = PersistState{}.saveMenuTitle;
  persist.loadMenuTitle = PersistState{}.loadMenuTitle;
  persist.slotLabel = PersistState{}.slotLabel;
  persist.savePoint = SavePoint{};
  persist.errorSave = 0;
  persist.noLoadError = 0;
  persist.labelLogOn = 0;
  persist.fileLogOn = 0;
  SystemMenuState& menu = persist.systemMenu;
  const SystemMenuState menuDefaults;
  menu.menuFontWidth = menuDefaults.menuFontWidth;
  menu.menuFontHeight = menuDefaults.menuFontHeight;
  menu.menuPitchX = menuDefaults.menuPitchX;
  menu.menuPitchY = menuDefaults.menuPitchY;
  menu.menuWindowColour = menuDefaults.menuWindowColour;
  menu.menuColours = menuDefaults.menuColours;
  text.lookback.lookbackColour = LookbackHistory{}.lookbackColour;

  // The plug-in lists of `spi` and `arc` and the `effect` table.
  GraphicsState& graphics = in.graphics;
  graphics.pictureLoad.susieRegistrations.clear();
  ClearArchiveRegistrations(in);
  graphics.effects.table = EffectState{}.table;
  graphics.effects.windowEffectBase = 1;
  graphics.effects.windowEffectDuration = 0;
  graphics.effects.windowEffectMask.clear();

  SoundState& sound = in.sound;
  sound.soundOn = 1;
  sound.cdEnabled = 1;
  sound.cdFadeOutMs = 1000;
}

// A size below 1 is raised to 1, and the glyph layers get the same size as the surfaces.
void AllocateScreenSurfaces(Interpreter& in) {
  int width = std::max(in.shell.screenWidth, 1);
  int height = std::max(in.shell.screenHeight, 1);
  CreateScreenSurfaces(in.graphics, width, height);
  in.text.glyphLayers.Resize(width, height);
}

// Turns the quit flag into an exception. RunMainLoop merely returns when a quit is requested, so
// both calls to it are followed by this check.
void ThrowIfQuitRequested(Interpreter& in) {
  if (in.shell.quitRequested) throw ProgramExit{0};
}

// One initialisation cycle up to the first normal pass.
void InitialiseCycle(Interpreter& in) {
  ResetCycleDefaults(in);
  // Has to come after the reset, which replaces the in.script that is seeded here.
  SeedRandom(in.script, in.platform.TickCount());
  StopAllSound(in);

  LoadScript(in);  // may change the screen size
  in.platform.SetScreenSize(in.shell.screenWidth, in.shell.screenHeight);
  // Read only after LoadScript, which may change it. The three positions lie at a quarter, a half
  // and three quarters of the width: 160, 320 and 480 for a width of 640.
  int width = in.shell.screenWidth;
  in.graphics.humanPos[0] = width / 4;
  in.graphics.humanPos[1] = width / 2;
  in.graphics.humanPos[2] = width * 3 / 4;
  AllocateScreenSurfaces(in);

  ClearVariables(in, 0, kFirstGlobalVariable);
  ReadGlobalVariables(in);

  // The define pass begins with a jump to the label "define", so the labels have to be collected
  // before it.
  CollectLabels(in);
  RunMainLoop(in, 1);
  ThrowIfQuitRequested(in);
  // From here on the define block has run, so the settings it made are in place before the logs
  // and the environment are read.
  ReadLogs(in);
  LoadDefaultLookbackButtons(in);
  ReadEnvironment(in);

  in.platform.ShowWindow();
  PresentWholeScreen(in);
  in.platform.Sleep(kShowWindowPause);
  in.platform.SetTimer(kWindowTimer, kWindowTimerPeriod);
}

}  // namespace

// The config file, the debug marker and the standard menu are dealt with once, ahead of the loop,
// so a define reset does not repeat them.
void RunInitialisationCycles(Interpreter& in) {
  ReadConfigFile(in);
  if (DebugMarkerPresent()) in.shell.debugMode = 1;
  InstallStandardMenu(in);
  for (;;) {
    InitialiseCycle(in);
    // While defineResetFlag is set, the main loop returns before its next statement. The flag is
    // cleared by ResetCycleDefaults at the start of the next cycle.
    do {
      ResetToStart(in);
      in.platform.Sleep(5);
      RunMainLoop(in, 0);
      ThrowIfQuitRequested(in);
    } while (!in.shell.defineResetFlag);
  }
}

void Shutdown(Interpreter& in) {
  in.platform.KillTimer(kWindowTimer);
  // Out of memory here (a huge gloval.sav to encode) must not leave the
  // sound playing, the display in full screen or the work folder behind.
  try {
    WriteGlobalStateFiles(in);
  } catch (const std::bad_alloc&) {
    std::fputs("qandor: out of memory while writing the state files\n", stderr);
  }
  ReleaseSound(in);
  if (in.shell.fullScreen) {
    in.platform.SetFullScreen(false);
    in.shell.fullScreen = 0;
  }
  RemoveWorkFolder(in.shell.workFolder);
}

}  // namespace qandor
