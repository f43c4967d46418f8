/*
 * Runs the plug-in functions attached to layers and turns sprites into the layer they show.
 * AttachLayer fills a LayerRecord in the interpreter's plug-in state, and the other functions read
 * it back, either directly by number or through LayerOfSprite when they start from a sprite. Calls
 * into a plug-in go through CallPlugin and are skipped, or reported as an error for messages, when
 * the entry is null. Timer and Message answer nonzero when their picture changed, which marks the
 * whole screen.
 */
#include "graphics/LayerPlugins.h"

#include <algorithm>
#include <climits>

#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/PluginHost.h"
#include "modules/PluginModules.h"
#include "script/ErrorReport.h"

namespace qandor {
namespace {

// The cast is unchecked, so Entry must match the signature the plug-in really exports under this
// name.
template <typename Entry>
Entry Find(void* module, const char* name) {
  return reinterpret_cast<Entry>(FindPluginFunction(module, name));
}

LayerRecord* LayerOf(Interpreter& in, const Sprite& sprite) {
  const int layer = LayerOfSprite(sprite);
  return layer < 0 ? nullptr : &in.graphics.plugins.layers[static_cast<size_t>(layer)];
}

}  // namespace

// Indexes with `layer` unchecked. lastTick is not touched here, so the first Timer turn is
// measured from the value already in the record.
void AttachLayer(Interpreter& in, int layer, uint32_t interval, const std::string& text) {
  LayerRecord& record = in.graphics.plugins.layers[static_cast<size_t>(layer)];
  record.interval = interval;
  std::string path;
  SplitPluginString(text, path, record.parameter);
  void* module = LoadHostedPlugin(in, path);
  record.initializeProc = Find<QnInitializeEntry>(module, "Initialize");
  record.finalizeProc = Find<QnFinalizeEntry>(module, "Finalize");
  record.drawProc = Find<QnDrawEntry>(module, "Draw");
  record.timerProc = Find<QnTimerEntry>(module, "Timer");
  record.messageProc = Find<QnMessageEntry>(module, "Message");
}

int LayerOfSprite(const Sprite& sprite) {
  const std::string& tag = sprite.spriteTag;
  // A bare "*" passes and ends up as layer 0, since no digits read as 0.
  if (tag.empty() || tag[0] != '*') return -1;
  // Leading decimal digits as atoi reads them (blanks and a sign before
  // them), none = 0; a negative number or one past the last layer names no
  // layer.
  size_t i = 1;
  while (i < tag.size() && (tag[i] == ' ' || (tag[i] >= '\t' && tag[i] <= '\r'))) ++i;
  if (i < tag.size() && (tag[i] == '+' || tag[i] == '-')) {
    if (tag[i] == '-' && i + 1 < tag.size() && tag[i + 1] >= '1' && tag[i + 1] <= '9') return -1;
    ++i;
  }
  long long layer = 0;
  for (; i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; ++i) {
    layer = layer * 10 + (tag[i] - '0');
    // Tested after each digit, so a long run of digits cannot overflow: "*32" gives 3, then 32,
    // and stops with -1.
    if (layer >= kLayerCount) return -1;
  }
  return static_cast<int>(layer);
}

void InitializeLayers(Interpreter& in) {
  for (LayerRecord& record : in.graphics.plugins.layers) {
    if (!record.initializeProc) continue;
    const QnInitializeEntry entry = record.initializeProc;
    CallPlugin(in, [&] { entry(record.parameter.c_str()); });
  }
}

void FinalizeLayers(Interpreter& in) {
  PluginHostState& plugins = in.graphics.plugins;
  if (plugins.finalized) return;
  // Set before the calls, so that an exit started from inside a Finalize returns at once instead
  // of running them all again.
  plugins.finalized = 1;
  for (LayerRecord& record : plugins.layers) {
    if (!record.finalizeProc) continue;
    // The program is ending already: what a host function threw during one
    // Finalize must not keep the others from theirs.
    try {
      CallPlugin(in, [&] { record.finalizeProc(); });
    } catch (...) {
    }
  }
}

void DrawLayerSprite(Interpreter& in, const Sprite& sprite, const Rect& clip) {
  LayerRecord* record = LayerOf(in, sprite);
  uint8_t* pixels = in.graphics.composeSurface.dib.bits();
  if (!record || !record->drawProc || !pixels) return;
  // Right and bottom exclusive, inside the screen, whatever the caller gave.
  const int w = in.shell.screenWidth, h = in.shell.screenHeight;
  int area[4] = {std::clamp(clip.left, 0, w), std::clamp(clip.top, 0, h), std::clamp(clip.right, 0, w),
                 std::clamp(clip.bottom, 0, h)};
  const QnDrawEntry entry = record->drawProc;
  CallPlugin(in, [&] { entry(pixels, area); });
}

bool LayerTimerTurn(Interpreter& in, const Sprite& sprite, uint32_t now) {
  LayerRecord* record = LayerOf(in, sprite);
  // The time since the last turn, so that the clock's wrap never makes
  // every tick a turn.
  if (!record || record->interval == 0 || now - record->lastTick <= record->interval) return false;
  // Counting restarts from `now`, not from the due time, so missed turns are not made up. This
  // happens even for a layer without a Timer.
  record->lastTick = now;
  if (!record->timerProc) return false;
  const QnTimerEntry entry = record->timerProc;
  if (CallPlugin(in, [&] { return entry(); }) == 0) return false;
  MarkWholeScreen(in);
  return true;
}

void EarlierLayerTurn(Interpreter& in, const Sprite& sprite, uint32_t now, uint32_t& ahead) {
  const LayerRecord* record = LayerOf(in, sprite);
  if (!record || record->interval == 0 || !record->timerProc) return;
  // The extra 1 matches the strict comparison in LayerTimerTurn; without it the wait could end one
  // tick too early.
  const uint32_t turn = record->lastTick + record->interval + 1;
  // The signed difference stays right across the clock's wrap and goes negative for an overdue
  // turn: a turn at 1051 gives 31 at 1020, and -9 at 1060, which becomes 0.
  const int32_t until = static_cast<int32_t>(turn - now);
  ahead = std::min(ahead, static_cast<uint32_t>(std::max(until, 0)));
}

void SendLayerMessage(Interpreter& in, int layer, const std::string& text) {
  // This check and the next rely on ReportError not returning, because the index and the entry are
  // used right after them.
  if (layer < 0 || layer >= kLayerCount) ReportError(in, "エラー", "レイヤ番号が不正です");
  const QnMessageEntry entry = in.graphics.plugins.layers[static_cast<size_t>(layer)].messageProc;
  if (!entry) ReportError(in, "エラー", "そのレイヤにはメッセージ関数がありません。");
  PluginHostState& plugins = in.graphics.plugins;
  const int changed = CallPlugin(in, [&] {
    const int result = entry(text.c_str(), &plugins.retNumber, plugins.retString.data());
    // Runs before the result is handed back, so retString is terminated by the time the script can
    // read it.
    TerminateRetString(in);
    return result;
  });
  if (changed) MarkWholeScreen(in);
}

}  // namespace qandor
