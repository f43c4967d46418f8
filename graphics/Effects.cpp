/*
 * Brings the composed picture to the screen through a chosen transition. Callers here compose the
 * dirty rectangle first and then call RunEffect, which settles effect number and duration, runs
 * one frame loop and normally finishes by copying composeSurface to displaySurface. Blinds,
 * curtains and scrolling draw in a separate window frame, the crossfade in the scratch image, the
 * masks and mosaics in displaySurface itself. Messages are pumped in every frame, and a quit
 * request ends the loops early, except in the mosaics.
 */
#include "graphics/Effects.h"

#include <algorithm>
#include <cstring>

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Composition.h"
#include "graphics/EffectFrames.h"
#include "graphics/EffectMask.h"
#include "graphics/EffectPlugin.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Readers.h"

namespace qandor {
namespace {

int ScreenW(const Interpreter& in) { return in.shell.screenWidth; }
int ScreenH(const Interpreter& in) { return in.shell.screenHeight; }
Rect WholeScreen(const Interpreter& in) { return Rect{0, 0, ScreenW(in) - 1, ScreenH(in) - 1}; }

// Needs a screen of at least 1 x 1. A rectangle wholly off screen becomes an edge strip, not an
// empty one: columns -50..-10 turn into 0..0.
Rect ClampToScreen(const Interpreter& in, Rect r) {
  r.left = std::clamp(r.left, 0, ScreenW(in) - 1);
  r.top = std::clamp(r.top, 0, ScreenH(in) - 1);
  r.right = std::clamp(r.right, 0, ScreenW(in) - 1);
  r.bottom = std::clamp(r.bottom, 0, ScreenH(in) - 1);
  return r;
}

// The player confirmed ending the program: the effect jumps to its end so
// that the program ends without delay.
bool Quitting(const Interpreter& in) { return in.shell.quitRequested != 0; }

bool Valid(const Rect& r) { return r.left <= r.right && r.top <= r.bottom; }

void PresentImage(Interpreter& in, const ImageObject& image, const Rect& rect) {
  if (image.dib.bits() && Valid(rect)) in.platform.Present(image.dib.View(), rect);
}

// Every frame ends the same way: Sleep(1) and one message (the pump), then
// the rest of the frame time.
void EndFrame(Interpreter& in, uint32_t frameStart, int frameMs) {
  PumpOneMessage(in);
  // Drawing and pumping count towards the frame: of 20 ms with 5 used, 15 are slept. The unsigned
  // difference stays right when the clock wraps.
  const uint32_t elapsed = in.platform.Now() - frameStart;
  if (frameMs > 0 && elapsed < static_cast<uint32_t>(frameMs))
    in.platform.Sleep(static_cast<uint32_t>(frameMs) - elapsed);
}

void SleepBlank(Interpreter& in) {
  if (in.graphics.effects.effectBlank > 0)
    in.platform.Sleep(static_cast<uint32_t>(in.graphics.effects.effectBlank));
}

// The window frame starts as what the window shows: displaySurface.
ImageObject& StartWindowFrame(Interpreter& in) {
  GraphicsState& g = in.graphics;
  ImageObject& frame = g.effects.windowFrame;
  if (frame.dib.width != g.displaySurface.dib.width || frame.dib.height != g.displaySurface.dib.height ||
      !frame.dib.bits())
    frame.CreateSurface(g.displaySurface.dib.width, g.displaySurface.dib.height);
  CopyRect(frame, g.displaySurface, WholeScreen(in));
  return frame;
}

void Blinds(Interpreter& in, int effect, int duration, const Rect& r) {
  GraphicsState& g = in.graphics;
  ImageObject& frame = StartWindowFrame(in);
  const bool columns = effect == 2 || effect == 3;
  const bool reverse = effect == 3 || effect == 5;
  for (int step = 0; step < 16 && !Quitting(in); ++step) {
    const uint32_t start = in.platform.Now();
    const int k = reverse ? 15 - step : step;
    if (columns) {
      for (int x = r.left + k; x <= r.right; x += 16) CopyColumn(frame, g.composeSurface, r, x);
    } else {
      for (int y = r.top + k; y <= r.bottom; y += 16) CopyRow(frame, g.composeSurface, r, y);
    }
    PresentImage(in, frame, r);
    EndFrame(in, start, duration / 16);
  }
}

// (size x duration / base) / frames, in 64 bits: long durations must not
// overflow into a negative frame time.
int ScaledFrameMs(int size, int duration, int base, int frames) {
  const long long ms = static_cast<long long>(size) * duration / base / frames;
  return static_cast<int>(std::clamp<long long>(ms, 0, INT32_MAX));
}

// Like the blinds with 24-line slats, but each slat starts one frame after its neighbour, so the
// change sweeps across. Positions count from the screen edge, and lines outside the rectangle are
// skipped.
void Curtains(Interpreter& in, int effect, int duration, const Rect& r) {
  GraphicsState& g = in.graphics;
  ImageObject& frame = StartWindowFrame(in);
  const bool columns = effect == 6 || effect == 7;
  const bool reverse = effect == 7 || effect == 9;
  // The sweep runs past the edge until the last slat is full. At width 640 last is 1169, so n goes
  // from 0 to 1152 in 49 frames; 1000 ms gives 640 x 1000 / 640 / 48 = 20 ms each.
  const int last = columns ? ScreenW(in) * 1170 / 640 - 1 : ScreenH(in) * 1010 / 480 - 1;
  const int frameMs =
      columns ? ScaledFrameMs(ScreenW(in), duration, 640, 48) : ScaledFrameMs(ScreenH(in), duration, 480, 42);
  const int first = reverse ? last : 0;
  for (int n = first; (reverse ? n >= 0 : n <= last) && !Quitting(in); n += reverse ? -24 : 24) {
    const uint32_t start = in.platform.Now();
    for (int j = 0; j < 24; ++j) {
      // For n = 48 the lines are 48, 25, 2 and then negative ones: the newest slat shows its first
      // line, the one before it its second.
      const int line = n - 23 * j;
      if (columns && line >= r.left && line <= r.right) CopyColumn(frame, g.composeSurface, r, line);
      if (!columns && line >= r.top && line <= r.bottom) CopyRow(frame, g.composeSurface, r, line);
    }
    PresentImage(in, frame, r);
    EndFrame(in, start, frameMs);
  }
}

void Crossfade(Interpreter& in, int duration, const Rect& r) {
  GraphicsState& g = in.graphics;
  ImageObject& scratch = g.scratchImage;
  CopyRect(scratch, g.displaySurface, r);  // the bytes not yet mixed show the old picture
  int level = 1, phase = 0;
  for (;;) {
    const uint32_t start = in.platform.Now();
    CrossfadeFrame(scratch, g.displaySurface, g.composeSurface, r, level, phase);
    // A frame mixes bytes of one parity only; without the flip the other half would keep the old
    // picture until the final copy.
    phase ^= 1;
    PresentImage(in, scratch, r);
    PumpOneMessage(in);
    if (level >= 255 || Quitting(in)) break;
    const uint32_t elapsed = in.platform.Now() - start;
    // The level follows real time: with duration 1000, a 20 ms frame advances 20 x 256 / 1000 = 5
    // levels. Duration 0 jumps to 255 after the first frame.
    int step =
        duration > 0 ? static_cast<int>(std::min<uint64_t>(255, uint64_t{elapsed} * 256 / duration)) : 255;
    if (step == 0) {
      const uint32_t wait = static_cast<uint32_t>(duration / 256);
      if (elapsed < wait) in.platform.Sleep(wait - elapsed);
      step = 1;
    }
    level = std::min(255, level + step);
  }
}

// Advances a threshold effect's level by the elapsed time over `unit` ms,
// waiting for one unit when the frame was faster.
int AdvanceLevel(Interpreter& in, uint32_t frameStart, int unitDivisor, int duration) {
  const uint32_t elapsed = in.platform.Now() - frameStart;
  // The floor of 1 avoids dividing by zero for durations shorter than the divisor. For 1000 ms
  // over 256 levels a unit is 3 ms, so a 20 ms frame advances 6.
  const int unit = std::max(1, duration / unitDivisor);
  int step = static_cast<int>(std::min<uint32_t>(1024, elapsed / static_cast<uint32_t>(unit)));
  if (step == 0) {
    const uint32_t wait = static_cast<uint32_t>(duration / unitDivisor);
    if (elapsed < wait) in.platform.Sleep(wait - elapsed);
    step = 1;
  }
  return step;
}

// Low mask values change first. Finished pixels carry 255, which no threshold here reaches, so
// none is copied twice; pixels with mask 255 from the start are left to RunEffect's final copy.
void MaskWipe(Interpreter& in, int duration, const std::string& maskName, const Rect& r) {
  GraphicsState& g = in.graphics;
  ImageObject mask;
  LoadEffectMask(in, maskName, mask);
  TiledMask tiled = TileMask(mask, r);
  for (int threshold = 1; threshold < 255 && !Quitting(in);) {
    const uint32_t start = in.platform.Now();
    MaskWipeFrame(g.displaySurface, g.composeSurface, tiled, threshold);
    PresentImage(in, g.displaySurface, r);
    PumpOneMessage(in);
    threshold += AdvanceLevel(in, start, 256, duration);
  }
}

// Each pixel fades over 255 levels, later the brighter its mask: mask 100 starts at level 101, is
// mixed 100 / 255 at level 200 and is done at 355. Mask 255 needs level 510, which the limit of
// 512 still allows.
void SoftMask(Interpreter& in, int duration, const std::string& maskName, const Rect& r) {
  GraphicsState& g = in.graphics;
  ImageObject mask;
  LoadEffectMask(in, maskName, mask);
  TiledMask tiled = TileMask(mask, r);
  // The mixes overwrite displaySurface, so the old picture needs its own copy; otherwise each
  // frame would blend in the one before.
  ImageObject old;
  old.CreateSurface(g.displaySurface.dib.width, g.displaySurface.dib.height);
  CopyRect(old, g.displaySurface, r);
  std::vector<uint8_t> done(tiled.values.size(), 0);
  for (int level = 1; level < 512 && !Quitting(in);) {
    const uint32_t start = in.platform.Now();
    SoftMaskFrame(g.displaySurface, g.composeSurface, old, tiled, done, level);
    PresentImage(in, g.displaySurface, r);
    PumpOneMessage(in);
    level += AdvanceLevel(in, start, 512, duration);
  }
}

// Pushes the old picture out while the composed one follows, over the whole screen whatever the
// rectangle. Effect 11 moves right, 12 left, 13 down, 14 up.
void Scroll(Interpreter& in, int effect, int duration) {
  GraphicsState& g = in.graphics;
  ImageObject& frame = StartWindowFrame(in);
  const int w = ScreenW(in), h = ScreenH(in);
  const Rect whole = WholeScreen(in);
  auto strip = [&](int fromX, int toX, int fromY, int toY, int columns, int rows) {
    for (int j = 0; j < rows; ++j)
      std::memcpy(frame.dib.Row(toY + j) + 3 * toX, g.composeSurface.dib.Row(fromY + j) + 3 * fromX,
                  static_cast<size_t>(3 * columns));
  };
  if (effect == 11 || effect == 12) {
    const int frameMs = ScaledFrameMs(w, duration, 640, 80);
    if (w < 8) return;
    for (int i = 0; i < w / 8 && !Quitting(in); ++i) {
      const uint32_t start = in.platform.Now();
      if (effect == 11) {
        ShiftPicture(frame, 8, 0);
        strip(w - 8 - 8 * i, 0, 0, 0, 8, h);
      } else {
        ShiftPicture(frame, -8, 0);
        strip(8 * i, w - 8, 0, 0, 8, h);
      }
      PresentImage(in, frame, whole);
      EndFrame(in, start, frameMs);
    }
    return;
  }
  const int frameMs = ScaledFrameMs(h, duration, 480, 80);
  if (h < 6) return;
  for (int i = 0; i < h / 6 && !Quitting(in); ++i) {
    const uint32_t start = in.platform.Now();
    if (effect == 13) {
      ShiftPicture(frame, 0, 6);
      strip(0, 0, h - 6 - 6 * i, 0, w, 6);
    } else {
      ShiftPicture(frame, 0, -6);
      strip(0, 0, 6 * i, h - 6, w, 6);
    }
    PresentImage(in, frame, whole);
    EndFrame(in, start, frameMs);
  }
}

const int kMosaicBlocks[6] = {5, 10, 20, 40, 80, 160};

void MosaicOut(Interpreter& in, int duration) {
  GraphicsState& g = in.graphics;
  // Every block size samples this copy, since the first frame already overwrites displaySurface.
  CopyRect(g.scratchImage, g.displaySurface, WholeScreen(in));
  for (int block : kMosaicBlocks) {
    const uint32_t start = in.platform.Now();
    MosaicFrame(g.displaySurface, g.scratchImage, block);
    PresentImage(in, g.displaySurface, WholeScreen(in));
    EndFrame(in, start, duration / 10);
  }
}

void MosaicIn(Interpreter& in, int duration) {
  GraphicsState& g = in.graphics;
  for (int i = 5; i >= 0; --i) {
    const uint32_t start = in.platform.Now();
    MosaicFrame(g.displaySurface, g.composeSurface, kMosaicBlocks[i]);
    PresentImage(in, g.displaySurface, WholeScreen(in));
    EndFrame(in, start, duration / 10);
  }
}

// Keeps showing displaySurface for ten frames, pumping one message per screen row in each;
// composeSurface is not read.
void Hold(Interpreter& in, int duration) {
  GraphicsState& g = in.graphics;
  for (int frame = 0; frame < 10 && !Quitting(in); ++frame) {
    const uint32_t start = in.platform.Now();
    for (int row = 0; row < ScreenH(in) && !Quitting(in); ++row) PumpOneMessage(in);
    PresentImage(in, g.displaySurface, WholeScreen(in));
    CopyRect(g.scratchImage, g.displaySurface, WholeScreen(in));
    const uint32_t elapsed = in.platform.Now() - start;
    const int frameMs = duration / 10;
    if (frameMs > 0 && elapsed < static_cast<uint32_t>(frameMs))
      in.platform.Sleep(static_cast<uint32_t>(frameMs) - elapsed);
  }
}

bool ValidBase(int e) { return (e >= 1 && e <= 18) || e == kEffectHold; }

}  // namespace

bool SkipStateHolds(Interpreter& in) { return in.text.skipMode || IsSkipKeyHeld(in); }

void PresentDisplay(Interpreter& in, const Rect& rect) {
  PresentImage(in, in.graphics.displaySurface, ClampToScreen(in, rect));
}

void RunEffect(Interpreter& in, int effect, int duration, const std::string& text, const Rect* rect) {
  GraphicsState& g = in.graphics;
  EffectState& settings = g.effects;
  if (effect == -1) ReportError(in, "エラー", "未定義のエフェクトを使いました");
  // Returns before the dirty rectangle is cleared, so the change stays pending for a later
  // refresh.
  if (effect == kEffectNone) return;
  const bool skipping = SkipStateHolds(in);
  // The duration goes in unchanged because RunEffectPlugin applies speed and skipping itself. At
  // speed 2, or when skipping with effectCut set, the effect turns instant below and no plug-in is
  // loaded.
  if (effect == kEffectPlugin && settings.effectSpeed != 2 && !(skipping && settings.effectCut)) {
    RunEffectPlugin(in, text, duration, rect ? *rect : WholeScreen(in));
    return;
  }

  Rect r = rect ? ClampToScreen(in, *rect) : WholeScreen(in);
  ClearDirtyRect(in);
  if (settings.effectSpeed == 1) duration /= 2;
  if (settings.effectSpeed == 2) effect = kEffectInstant;
  if (skipping) {
    if (settings.effectCut) effect = kEffectInstant;
    else duration /= 8;
  }
  if (effect == kEffectPlugin) effect = kEffectInstant;  // a plug-in effect made instant
  if (!ValidBase(effect))
    ReportError(in, "エラー", "不正なエフェクト番号です。EFFECT命令をチェックしてください。");
  if (!g.displaySurface.dib.bits() || !g.composeSurface.dib.bits()) return;
  // A negative duration cast to unsigned in the wait calculations would become a sleep of weeks.
  duration = std::max(duration, 0);

  if (Valid(r)) {
    switch (effect) {
      case 2:
      case 3:
      case 4:
      case 5: Blinds(in, effect, duration, r); break;
      case 6:
      case 7:
      case 8:
      case 9: Curtains(in, effect, duration, r); break;
      case kEffectCrossfade: Crossfade(in, duration, r); break;
      case 11:
      case 12:
      case 13:
      case 14: Scroll(in, effect, duration); break;
      case kEffectMaskWipe: MaskWipe(in, duration, text, r); break;
      case kEffectMosaicOut:
        MosaicOut(in, duration);
        SleepBlank(in);
        // The display doesn't show the composed picture here, so the whole screen is marked for
        // the next refresh.
        MarkWholeScreen(in);
        return;
      case kEffectMosaicIn:
        MosaicIn(in, duration);
        r = WholeScreen(in);
        break;
      case kEffectSoftMask: SoftMask(in, duration, text, r); break;
      case kEffectHold:
        Hold(in, duration);
        SleepBlank(in);
        MarkWholeScreen(in);
        return;
      default: break;
    }
  }
  // The end step: the window shows the composed picture.
  if (Valid(r)) {
    // Needed after every loop that gets here: some drew only in a separate image, and quitting may
    // have stopped them halfway.
    CopyRect(g.displaySurface, g.composeSurface, r);
    PresentImage(in, g.displaySurface, r);
  }
  if (effect != kEffectInstant) SleepBlank(in);
}

// A number alone picks a user-defined entry, 0 meaning no refresh; a number with a comma is a base
// effect with its own duration and optional mask. "10" runs table entry 10, "10,500" a 500 ms
// crossfade.
void ReadEffectAndRefresh(Interpreter& in) {
  const int32_t number = EvaluateExpression(in);
  if (CurrentByte(in) != ',') {
    if (number == 0) return;
    if (number < 0 || number > 255) ReportError(in, "エラー", "未定義のエフェクトを使いました");
    const UserEffect chosen = in.graphics.effects.table[number];
    ComposeScreen(in, DirtyRectOf(in));
    Rect dirty = DirtyRectOf(in);
    RunEffect(in, chosen.base, chosen.duration, chosen.mask, &dirty);
    return;
  }
  ExpectComma(in);
  const int32_t duration = EvaluateExpression(in);
  std::string text;
  if (CurrentByte(in) == ',') {
    ExpectComma(in);
    ReadStringArgument(in, text);
  }
  ComposeScreen(in, DirtyRectOf(in));
  Rect dirty = DirtyRectOf(in);
  RunEffect(in, number, duration, text, &dirty);
}

void EraseTextWindowWithEffect(Interpreter& in) {
  TextWindowLayer& w = in.graphics.screen.textWindow;
  if (!w.windowDrawn || !w.eraseMode) return;
  // The flags drop before composing, and the window's area joins the dirty rectangle so that the
  // refresh covers the place it occupied.
  w.windowShown = 0;
  w.windowDrawn = 0;
  AddDirtyRect(in, w.windowLeft, w.windowTop, w.windowRight, w.windowBottom);
  ComposeScreen(in, DirtyRectOf(in));
  Rect dirty = DirtyRectOf(in);
  const EffectState& e = in.graphics.effects;
  const std::string mask = e.windowEffectMask;
  RunEffect(in, e.windowEffectBase, e.windowEffectDuration, mask, &dirty);
}

}  // namespace qandor
