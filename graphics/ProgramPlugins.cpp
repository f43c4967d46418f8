/*
 * Runs a plug-in's main entry while normal painting is flagged as suspended, then redraws the
 * game's picture if the plug-in asks for it. Loading and the call itself go through PluginHost, so
 * errors from host callbacks surface here once the plug-in has returned.
 */
#include "graphics/ProgramPlugins.h"

#include "core/Interpreter.h"
#include "graphics/PluginHost.h"
#include "modules/PluginModules.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

// The window shows the game's picture again.
void Repaint(Interpreter& in) {
  PixelView view = DisplayView(in.graphics);
  // The rectangle names its last column and row, so a 640-pixel width gives 0 to 639.
  if (view.bits) in.platform.Present(view, Rect{0, 0, in.shell.screenWidth - 1, in.shell.screenHeight - 1});
}

// Clears the flag however the plug-in call ends.
struct PaintSuspension {
  explicit PaintSuspension(PluginHostState& plugins) : plugins(plugins) { plugins.paintSuspended = 1; }
  ~PaintSuspension() { plugins.paintSuspended = 0; }
  PluginHostState& plugins;
};

}  // namespace

void RunProgramPlugin(Interpreter& in, const std::string& text) {
  std::string path, parameter;
  SplitPluginString(text, path, parameter);
  void* module = LoadHostedPlugin(in, path);
  auto entry = reinterpret_cast<QnPlugInMainEntry>(FindPluginFunction(module, "QnPlugInMain"));
  if (!entry) ReportError(in, "エラー", "exec_dllへのDLL指定が不正です");

  PluginHostState& plugins = in.graphics.plugins;
  int result = 0;
  {
    // The inner block ends the suspension before Repaint runs, and also when CallPlugin throws.
    PaintSuspension suspension(plugins);
    result = CallPlugin(in, [&] {
      const int r = entry(reinterpret_cast<QnInstance>(&plugins.instanceToken),
                          reinterpret_cast<QnWindow>(&plugins.windowToken), parameter.c_str(),
                          &plugins.retNumber, plugins.retString.data());
      // Done inside the call, so the text is terminated even if CallPlugin then rethrows a parked
      // exception.
      TerminateRetString(in);
      return r;
    });
  }
  // Any result other than 1 skips this redraw.
  if (result == 1) Repaint(in);
}

}  // namespace qandor
