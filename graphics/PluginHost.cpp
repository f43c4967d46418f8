/*
 * Lets plug-ins call back into the interpreter that is running them. CallPlugin opens a
 * PluginCall, which points `running` at that interpreter; the plug-in then reaches the functions
 * below through kHostFunctions, and Finish puts the previous pointer back. Exceptions raised by
 * the work behind these callbacks are parked in `pending` and thrown again by Finish, so they do
 * not unwind through the plug-in's own frames. Pixel blocks handed out are recorded in
 * `dibBlocks`, which decides what may be freed.
 */
#include "graphics/PluginHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "graphics/Composition.h"
#include "graphics/ImageTag.h"
#include "modules/PluginModules.h"

namespace qandor {
namespace {

// The host functions get no context argument: they act on the interpreter
// whose plug-in is running on this thread, and do nothing outside such a call.
thread_local Interpreter* running = nullptr;

// The largest picture QnPaintWindow accepts, in either direction.
constexpr int kMaxPaintSide = 16384;

// Once an exception is parked, callbacks that test this do no further work until the plug-in
// returns. The size queries and HostFreeDib skip the test, so they still answer and free after an
// error.
bool Stopped(Interpreter* in) { return !in || in->graphics.plugins.pending; }

// Keeps what a host function threw for the end of the plug-in call.
void KeepPending(Interpreter& in) {
  // Call this only from a catch block, where current_exception is not null. The first exception is
  // kept and later ones are dropped.
  if (!in.graphics.plugins.pending) in.graphics.plugins.pending = std::current_exception();
}

Sprite* SpriteOrNull(Interpreter& in, int sprite) {
  if (sprite < 0 || sprite >= kSpriteCount) return nullptr;
  return &in.graphics.screen.sprites[sprite];
}

void HostGetWindowSize(int* width, int* height) {
  Interpreter* in = running;
  if (width) *width = in ? in->shell.screenWidth : 0;
  if (height) *height = in ? in->shell.screenHeight : 0;
}

int HostDoEvents() {
  Interpreter* in = running;
  if (Stopped(in)) return 1;
  try {
    // The plug-in gets 1 in three cases: the pump returned true, the pump threw, or the call was
    // already stopped.
    return QnDoEvents(*in) ? 1 : 0;
  } catch (...) {
    KeepPending(*in);
    return 1;
  }
}

// A number outside the table gives zeros instead of an error, and null output pointers are
// skipped.
int HostGetSpriteData(int sprite, int* cellWidth, int* height, int* cellCount) {
  Interpreter* in = running;
  Sprite* s = in ? SpriteOrNull(*in, sprite) : nullptr;
  const ImageObject* image = s ? &s->spriteImage : nullptr;
  const int count = image ? image->cellCount : 0;
  if (cellWidth) *cellWidth = image ? image->CellWidth() : 0;
  if (height) *height = image ? image->dib.height : 0;
  if (cellCount) *cellCount = count;
  return count;
}

void HostAllocDib(PluginDibInfo* info, const char* tag) {
  if (!info) return;
  *info = PluginDibInfo{0, 0, 0, nullptr};
  Interpreter* in = running;
  if (Stopped(in) || !tag) return;
  try {
    ImageObject picture;
    LoadImageTag(*in, picture, tag);
    info->width = picture.dib.width;
    info->height = picture.dib.height;
    info->paletteSize = picture.dib.paletteSize;
    if (!picture.HoldsPicture() || !picture.dib.bits()) return;
    // Widened before multiplying so that the byte count is not computed in int. The copy keeps the
    // row padding, since it is taken by stride and not by width.
    const size_t bytes = static_cast<size_t>(picture.dib.stride) * static_cast<size_t>(picture.dib.height);
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (!block) return;
    std::memcpy(block, picture.dib.bits(), bytes);
    in->graphics.plugins.dibBlocks.insert(block);
    info->pixels = block;
  } catch (...) {
    KeepPending(*in);
  }
}

void HostFreeDib(PluginDibInfo* info) {
  Interpreter* in = running;
  if (!info || !in || !info->pixels) return;
  // Only a block still recorded here reaches free. A second call with a copy of the same info
  // finds nothing to erase and returns.
  if (in->graphics.plugins.dibBlocks.erase(info->pixels) == 0) return;
  std::free(info->pixels);
  info->pixels = nullptr;
}

void HostRenderSprite(int sprite, int cell, int x, int y, int alpha) {
  Interpreter* in = running;
  if (Stopped(in)) return;
  Sprite* s = SpriteOrNull(*in, sprite);
  if (!s || !in->graphics.composeSurface.dib.bits()) return;
  ImageObject& image = s->spriteImage;
  image.cell = cell;
  image.alpha = alpha;
  // The right and bottom edges are summed in 64 bits and then clamped: x = 2147483600 with a cell
  // width of 100 gives 2147483700, which becomes 2147483647 instead of wrapping negative.
  const auto edge = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  };
  const Rect clip{x, y, edge(static_cast<long long>(x) + image.CellWidth()),
                  edge(static_cast<long long>(y) + image.dib.height)};
  BlendImage(image, in->graphics.composeSurface, clip, x, y);
}

void HostPaintWindow(QnWindow window, const unsigned char* pixels, int width, int height, int x, int y) {
  Interpreter* in = running;
  if (Stopped(in) || !pixels) return;
  // The handle is just the address of this interpreter's token, the same one RunProgramPlugin
  // passes to the plug-in; any other value is ignored.
  if (window != reinterpret_cast<QnWindow>(&in->graphics.plugins.windowToken)) return;
  if (width <= 0 || height <= 0 || width > kMaxPaintSide || height > kMaxPaintSide) return;
  // Rows are 24-bit and padded to four bytes: width 5 needs 15 bytes and gets a stride of 16. The
  // plug-in must supply stride * height bytes.
  const int stride = (width * 3 + 3) & ~3;
  in->platform.DrawToWindow(PixelView{pixels, width, height, stride}, x, y);
}

const QnHostFunctions kHostFunctions = {
    sizeof(QnHostFunctions), QN_HOST_VERSION, HostGetWindowSize, HostDoEvents,
    HostGetSpriteData,       HostAllocDib,    HostFreeDib,       HostRenderSprite,
    HostPaintWindow,
};

}  // namespace

const QnHostFunctions& HostFunctions() { return kHostFunctions; }

PluginCall::PluginCall(Interpreter& in) : in_(in), previous_(running) { running = &in; }

// Covers the path where the call throws before Finish; after Finish it merely stores the same
// pointer again.
PluginCall::~PluginCall() { running = previous_; }

void PluginCall::Finish() {
  running = previous_;
  // Emptied before the rethrow, so the next plug-in call does not start out stopped.
  std::exception_ptr pending = std::exchange(in_.graphics.plugins.pending, nullptr);
  if (pending) std::rethrow_exception(pending);
}

// The plug-in writes through a bare pointer, so the last byte is forced to zero to end the text
// there at the latest. The buffer must not be empty.
void TerminateRetString(Interpreter& in) { in.graphics.plugins.retString.back() = '\0'; }

void SplitPluginString(const std::string& text, std::string& path, std::string& parameter) {
  // Only the first slash splits: "a.dll/b/c" gives "a.dll" and "b/c".
  const size_t slash = text.find('/');
  path = text.substr(0, slash);
  parameter = slash == std::string::npos ? "" : text.substr(slash + 1);
}

void* LoadHostedPlugin(Interpreter& in, const std::string& dllPath) {
  if (dllPath.empty()) return nullptr;
  void* module = LoadPluginModule(in.archive, dllPath);
  if (!module) return nullptr;
  auto introduce =
      reinterpret_cast<QnSetHostFunctionsEntry>(FindPluginFunction(module, "QnSetHostFunctions"));
  // Goes through CallPlugin because the entry may already use the table it receives.
  if (introduce) CallPlugin(in, [&] { introduce(&kHostFunctions); });
  return module;
}

}  // namespace qandor
