// Screen composition and effect frames at 640 x 480 and 800 x 600: a
// background, three alpha standing pictures and 20 sprites of mixed modes
// composed over the whole screen; one crossfade frame; one mask-wipe frame.
// Each is also run as a plain memcpy of the same screen bytes, so the
// figures can be read as a ratio to it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "app/WiredInterpreter.h"
#include "core/Interpreter.h"
#include "graphics/Composition.h"
#include "graphics/EffectFrames.h"
#include "platform/HeadlessPlatform.h"

namespace qandor {
namespace {

// With `alphaMask` the left half is noise for the picture and the right half its mask; otherwise
// the whole image is noise. The caller's generator supplies the noise, so a fixed seed gives the
// same pixels each run.
void Fill(ImageObject& image, int width, int height, std::mt19937& rng, bool alphaMask) {
  image.CreateSurface(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.dib.Row(y);
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + 3 * x;
      if (alphaMask && x >= width / 2) {
        // A mask: opaque in the middle, transparent outside, soft edges.
        const int cx = x - width / 2 - width / 4, cy = y - height / 2;
        // An ellipse around the mask's centre: along the axes it is opaque within about 40 pixels
        // sideways and 80 up or down. At cx 48, cy 0 this gives d = 576 and a mask value of 88.
        const int d = cx * cx / 4 + cy * cy / 16;
        const int m = d < 400 ? 0 : d > 900 ? 255 : (d - 400) / 2;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(std::min(m, 255));
      } else {
        p[0] = static_cast<uint8_t>(rng()), p[1] = static_cast<uint8_t>(rng()),
        p[2] = static_cast<uint8_t>(rng());
      }
    }
  }
}

// `platform` must stay declared before `in`, which is constructed from it and destroyed before it.
struct Scene {
  HeadlessPlatform platform;
  WiredInterpreter in{platform};
  explicit Scene(int width, int height) {
    std::mt19937 rng(1);
    in.shell.screenWidth = width;
    in.shell.screenHeight = height;
    CreateScreenSurfaces(in.graphics, width, height);
    GraphicsState& g = in.graphics;
    Fill(g.backgroundImage, width, height, rng, false);
    Fill(g.displaySurface, width, height, rng, false);
    ScreenModel& m = g.screen;
    for (int i = 0; i < 3; ++i) {
      StandingPicture& p = m.standing[i];
      p.tag = "standing";
      // Doubling the rounded third keeps the width even, so both halves match: at 640 the image is
      // 426 wide, 213 for the picture and 213 for the mask.
      Fill(p.image, 2 * (width / 3), height * 9 / 10, rng, true);
      p.image.transMode = kTransAlpha;
      p.x = i * width / 3;
      p.y = height / 10;
    }
    const int modes[4] = {kTransCopy, kTransLeftUp, kTransAlpha, kTransKey};
    for (int i = 0; i < 20; ++i) {
      // Every twelfth slot, 0 to 228, so the sprites are spread over the table instead of packed
      // at its start.
      Sprite& s = m.sprites[i * 12];
      s.spriteTag = "sprite";
      const int mode = modes[i % 4];
      Fill(s.spriteImage, mode == kTransAlpha ? 128 : 64, 64, rng, mode == kTransAlpha);
      s.spriteImage.transMode = mode;
      // Modes repeat every 4 sprites and this value every 3, so the pairings repeat only after 12.
      s.spriteImage.alpha = i % 3 == 0 ? 160 : -1;
      // The remainder keeps the 64-pixel sprite inside the screen: at width 640, sprite 6 lands at
      // 582 % 576 = 6.
      s.spriteX = (i * 97) % (width - 64);
      s.spriteY = (i * 53) % (height - 64);
      s.spriteVisible = 1;
    }
    // Composed once here because the crossfade and wipe benchmarks use composeSurface without
    // composing it themselves.
    ComposeScreen(in);
  }
};

void BM_ComposeWholeScreen(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ComposeScreen(scene.in);
    benchmark::DoNotOptimize(scene.in.graphics.composeSurface.dib.bits());
  }
  state.SetBytesProcessed(state.iterations() * scene.in.graphics.composeSurface.dib.imageSize);
}

void BM_CrossfadeFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  GraphicsState& g = scene.in.graphics;
  const Rect whole{0, 0, g.displaySurface.dib.width - 1, g.displaySurface.dib.height - 1};
  int level = 1;
  for (auto _ : state) {
    CrossfadeFrame(g.scratchImage, g.displaySurface, g.composeSurface, whole, level, level & 1);
    // Runs 1 to 254 and back to 1, leaving out 0 and 255. As 254 is even and 1 is odd, the `level
    // & 1` argument alternates across the wrap too.
    level = level % 254 + 1;
    benchmark::DoNotOptimize(g.scratchImage.dib.bits());
  }
  state.SetBytesProcessed(state.iterations() * g.composeSurface.dib.imageSize);
}

void BM_MaskWipeFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  GraphicsState& g = scene.in.graphics;
  const Rect whole{0, 0, g.displaySurface.dib.width - 1, g.displaySurface.dib.height - 1};
  std::mt19937 rng(2);
  ImageObject mask;
  Fill(mask, 64, 64, rng, false);
  const TiledMask tiled = TileMask(mask, whole);
  for (auto _ : state) {
    // Each frame gets its own copy of the tiled mask, made with the clock stopped so that copying
    // is not counted.
    state.PauseTiming();
    TiledMask frame = tiled;
    state.ResumeTiming();
    MaskWipeFrame(g.displaySurface, g.composeSurface, frame, 128);  // about half the pixels
    benchmark::DoNotOptimize(g.displaySurface.dib.bits());
  }
  state.SetBytesProcessed(state.iterations() * g.composeSurface.dib.imageSize);
}

void BM_MemcpyScreen(benchmark::State& state) {
  // Rows of 3-byte pixels rounded up to a multiple of 4: 640 gives 1920 unchanged, while 641 would
  // give 1924.
  const size_t stride = (static_cast<size_t>(state.range(0)) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> from(stride * state.range(1), 1), to(stride * state.range(1));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(state.iterations() * from.size());
}

// Has no leading arrow because it continues the `->` after BENCHMARK. The two arguments reach the
// benchmarks as range(0), the width, and range(1), the height.
#define SCREEN_SIZES Args({640, 480})->Args({800, 600})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_MemcpyScreen)->SCREEN_SIZES;
BENCHMARK(BM_ComposeWholeScreen)->SCREEN_SIZES;
BENCHMARK(BM_CrossfadeFrame)->SCREEN_SIZES;
BENCHMARK(BM_MaskWipeFrame)->SCREEN_SIZES;

}  // namespace
}  // namespace qandor
