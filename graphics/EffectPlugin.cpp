/*
 * Runs a transition drawn by a plug-in's "Effect" function, which gets the pixels of both screen
 * surfaces, a rectangle and a duration. Whatever it drew, the composed rectangle is then copied to
 * displaySurface and presented, so the end picture doesn't depend on the plug-in.
 */
#include "graphics/EffectPlugin.h"

#include <algorithm>
#include <cstdint>

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/EffectFrames.h"
#include "graphics/Effects.h"
#include "modules/PluginModules.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

// The entry of an effect plug-in. There are no device contexts on this
// platform: the three context arguments are null, and the plug-in draws its
// frames into the display pixels (same layout as every screen surface).
using EffectEntry = int (*)(void* windowContext, void* displayContext, void* composeContext,
                            uint8_t* displayBits, uint8_t* composeBits, int32_t* rect, const char* parameter,
                            int32_t duration);

}  // namespace

void RunEffectPlugin(Interpreter& in, const std::string& text, int duration, const Rect& rect) {
  // Only the first slash splits: "a.dll/3/5" gives the name "a.dll" and the parameter "3/5".
  // Without a slash the whole text is the name.
  const size_t slash = text.find('/');
  const std::string dll = text.substr(0, slash);
  const std::string parameter = slash == std::string::npos ? "" : text.substr(slash + 1);
  void* module = dll.empty() ? nullptr : LoadPluginModule(in.archive, dll);
  auto entry = reinterpret_cast<EffectEntry>(module ? FindPluginFunction(module, "Effect") : nullptr);
  if (!entry) ReportError(in, "エラー", "エフェクトに指定したDLLが不正です");

  GraphicsState& g = in.graphics;
  const int w = in.shell.screenWidth, h = in.shell.screenHeight;
  Rect r{std::clamp(rect.left, 0, w - 1), std::clamp(rect.top, 0, h - 1), std::clamp(rect.right, 0, w - 1),
         std::clamp(rect.bottom, 0, h - 1)};
  // The plug-in gets a copy of the corners, so writing to them can't change the rectangle copied
  // and presented below.
  int32_t corners[4] = {r.left, r.top, r.right, r.bottom};
  if (g.effects.effectSpeed == 1) duration /= 2;
  // Applied after the halving: 1600 ms at speed 1 becomes 800, then 100 while skipping.
  if (SkipStateHolds(in) && !g.effects.effectCut) duration /= 8;
  if (g.displaySurface.dib.bits() && g.composeSurface.dib.bits())
    entry(nullptr, nullptr, nullptr, g.displaySurface.dib.bits(), g.composeSurface.dib.bits(), corners,
          parameter.c_str(), duration);
  if (r.left <= r.right && r.top <= r.bottom && g.displaySurface.dib.bits()) {
    CopyRect(g.displaySurface, g.composeSurface, r);
    PresentDisplay(in, r);
  }
  ClearDirtyRect(in);
  if (g.effects.effectBlank > 0) in.platform.Sleep(static_cast<uint32_t>(g.effects.effectBlank));
}

}  // namespace qandor
