// Picture commands: background, standing pictures, colour filters, bars,
// numbers and screen shaking.
#include <algorithm>
#include <climits>
#include <cstring>

#include "commands/CommandArguments.h"
#include "commands/CommandFamilies.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "graphics/Background.h"
#include "graphics/Composition.h"
#include "graphics/EffectFrames.h"
#include "graphics/Effects.h"
#include "graphics/ImageTag.h"
#include "script/ErrorReport.h"
#include "script/Expressions.h"
#include "script/Random.h"
#include "script/Readers.h"

namespace qandor {
namespace {

// Runs the script commands that change the picture on screen. Each handler reads its arguments in
// script order, since every read moves the script position, then changes the screen model in
// `in.graphics` and marks the areas that must be drawn again. `bg`, `ld`, `cl` and `tal` end by
// reading an effect that brings the change to the window; filters, bars and numbers only change
// the model and wait for a later refresh. Blits and shakes draw to the window directly, and the
// shakes finish by presenting displaySurface again.
int ScreenW(const Interpreter& in) { return in.shell.screenWidth; }

// Saturates instead of wrapping: coordinates come from scripts and may be huge, so sums are made
// in 64 bits and then cut to the int32_t range, 3000000000 becoming 2147483647.
int32_t Clamped(long long v) { return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// Marks x, y, x + width, y + height of a bar or number, whatever the sizes.
void MarkSlot(Interpreter& in, int x, int y, long long width, long long height) {
  // The long long sizes widen both sums before the addition, so a far-off x plus a large width
  // cannot overflow on the way into Clamped.
  AddDirtyRect(in, x, y, Clamped(x + width), Clamped(y + height));
}
int ScreenH(const Interpreter& in) { return in.shell.screenHeight; }

// ---- background --------------------------------------------------------------

void Bg(Interpreter& in, int) {
  // Comes before any change to the model, so the text window goes away over the old picture and
  // not over the new one.
  EraseTextWindowWithEffect(in);
  GraphicsState& g = in.graphics;
  ScreenModel& model = g.screen;
  // An x of -1 means that no background area is set and the picture takes the whole screen;
  // `bgalia` sets the four values.
  const bool area = model.bgAreaX != -1;
  const int width = area ? model.bgAreaWidth : ScreenW(in);
  const int height = area ? model.bgAreaHeight : ScreenH(in);
  if (SkipBlanks(in) == '#') {
    const int32_t colour = ReadColourArgument(in);
    g.backgroundImage.CreateSurface(width, height);
    g.backgroundImage.FillImage(0, 0, ScreenW(in), ScreenH(in), static_cast<uint32_t>(colour));
    // The tag keeps a colour in the form a script writes it: 0x00FF80 is stored as "#00ff80", with
    // leading zeros kept.
    model.backgroundTag = Format("#%06x", colour);
  } else if (std::string word = TakeBareWord(in, {"black", "white"}); !word.empty()) {
    g.backgroundImage.CreateSurface(width, height);
    g.backgroundImage.FillImage(0, 0, ScreenW(in), ScreenH(in), word == "white" ? 0xFFFFFF : 0);
    model.backgroundTag = word;
  } else {
    std::string tag;
    ReadStringArgument(in, tag);
    g.backgroundImage.CreateSurface(width, height);
    LoadImageTag(in, g.backgroundImage, tag);
    // Set after the load so that it overrides whatever transparency mode the load left: a
    // background is copied whole.
    g.backgroundImage.transMode = kTransCopy;
    if (g.backgroundImage.HoldsPicture()) CentreBackground(in);
    model.backgroundTag = tag;
  }
  // A new background removes all standing pictures. Tag and surface go together, so the model
  // never names a picture that is no longer held.
  for (StandingPicture& picture : model.standing) {
    picture.tag.clear();
    picture.image.FreeSurface();
  }
  AddDirtyRect(in, 0, 0, ScreenW(in), ScreenH(in));
  ExpectComma(in);
  // The effect is the last argument and is run as it is read, so the new background, the cleared
  // pictures and the dirty area have to be in place by now.
  ReadEffectAndRefresh(in);
}

// ---- standing pictures -------------------------------------------------------

int PositionIndex(const std::string& letter) {
  // Indexes 0 to 2 address the standing pictures directly; 3 stands for all of them and has a
  // meaning only in `cl`. Callers must test the range before they index, because an unknown letter
  // gives -1.
  if (letter == "l") return 0;
  if (letter == "c") return 1;
  if (letter == "r") return 2;
  if (letter == "a") return 3;
  return -1;
}

std::string ReadPositionLetter(Interpreter& in) {
  std::string letter;
  ReadName(in, letter);
  return letter;
}

// Shared first step of `ld`, `cl` and `tal`: keepForStanding lets the text window stay up while
// standing pictures change.
void EraseUnlessKeptForStanding(Interpreter& in) {
  if (!in.graphics.screen.textWindow.keepForStanding) EraseTextWindowWithEffect(in);
}

// Uses the picture's present image and position. Call it before a change to cover the old area and
// again afterwards to cover the new one.
void MarkStanding(Interpreter& in, const StandingPicture& picture) {
  MarkImageRect(in, picture.image, picture.x, picture.y);
}

// The line on which standing pictures rest their feet; an underline of -1 stands for the bottom
// edge of the screen.
int BaseLine(const Interpreter& in) {
  const int line = in.graphics.screen.underline;
  return line == -1 ? ScreenH(in) : line;
}

void Ld(Interpreter& in, int) {
  EraseUnlessKeptForStanding(in);
  const int index = PositionIndex(ReadPositionLetter(in));
  ExpectComma(in);
  std::string tag;
  ReadTagArgument(in, tag);
  // With "a" or an unknown letter no picture changes, but the tag and the effect are still read,
  // so the script position ends behind the statement either way.
  if (index >= 0 && index < 3) {
    StandingPicture& picture = in.graphics.screen.standing[index];
    // The old picture's area must be marked while its image and position are still there; a
    // smaller successor would otherwise leave its edges on screen.
    MarkStanding(in, picture);
    picture.tag = tag;
    LoadImageTag(in, picture.image, tag);
    // humanPos is the centre of the picture: with 320 and a cell 200 wide, x becomes 220.
    // CellWidth is used, not the width of the whole surface. The subtraction is made in 64 bits
    // because `humanpos` accepts any number.
    picture.x = Clamped(static_cast<long long>(in.graphics.humanPos[index]) - picture.image.CellWidth() / 2);
    picture.y = Clamped(static_cast<long long>(BaseLine(in)) - picture.image.dib.height);
    MarkStanding(in, picture);
  }
  ExpectComma(in);
  ReadEffectAndRefresh(in);
}

void Cl(Interpreter& in, int) {
  EraseUnlessKeptForStanding(in);
  const int index = PositionIndex(ReadPositionLetter(in));
  for (int i = 0; i < 3; ++i) {
    // Index 3 lets every round through, 0 to 2 only their own, and -1 none, so an unknown letter
    // clears nothing.
    if (index != i && index != 3) continue;
    StandingPicture& picture = in.graphics.screen.standing[i];
    // Has to come before FreeSurface, since the marked area is taken from the image.
    MarkStanding(in, picture);
    picture.image.FreeSurface();
    picture.tag.clear();
  }
  ExpectComma(in);
  ReadEffectAndRefresh(in);
}

void Tal(Interpreter& in, int) {
  EraseUnlessKeptForStanding(in);
  const int index = PositionIndex(ReadPositionLetter(in));
  ExpectComma(in);
  // Values outside the range are cut silently: 300 becomes 255 and -5 becomes 0. The comma before
  // the effect is consumed here too, so none is expected below.
  const int alpha = std::clamp(NumberThenComma(in), 0, 255);
  if (index >= 0 && index < 3) {
    StandingPicture& picture = in.graphics.screen.standing[index];
    // Position and size stay the same, so marking once is enough. "a" is not accepted here as it
    // is in `cl`; it changes no picture.
    picture.image.alpha = alpha;
    MarkStanding(in, picture);
  }
  ReadEffectAndRefresh(in);
}

// Composes the screen from the model and shows it at once; unlike the picture commands it reads no
// effect from the script.
void Repaint(Interpreter& in, int) {
  ComposeScreen(in);
  RunEffect(in, kEffectInstant, 0, "");
}

void Humanz(Interpreter& in, int) {
  const int value = EvaluateExpression(in);
  in.graphics.screen.humanz = value;
  if (value < 0 || value > 255) ReportError(in, "エラー", "humanz指定が範囲外です。");
}

// Sets the centres for left, middle and right that `ld` uses. Pictures already standing are not
// moved by this command; the next `ld` of a position picks up its new centre.
void Humanpos(Interpreter& in, int) {
  in.graphics.humanPos[0] = NumberThenComma(in);
  in.graphics.humanPos[1] = NumberThenComma(in);
  in.graphics.humanPos[2] = EvaluateExpression(in);
}

// Only stores the area; the next `bg` sizes its surface by it. Since `bg` tests x alone, an x of
// -1 turns the area off whatever the other three values are.
void Bgalia(Interpreter& in, int) {
  ScreenModel& model = in.graphics.screen;
  model.bgAreaX = NumberThenComma(in);
  model.bgAreaY = NumberThenComma(in);
  model.bgAreaWidth = NumberThenComma(in);
  model.bgAreaHeight = EvaluateExpression(in);
}

void NoEraseMan(Interpreter& in, int) { in.graphics.screen.keepStandingOnHide = 1; }

// ---- colour filters ----------------------------------------------------------

void Monocro(Interpreter& in, int) {
  ScreenModel& model = in.graphics.screen;
  if (SkipBlanks(in) == '#') {
    const int32_t colour = ReadColourArgument(in);
    model.monocroOn = 1;
    // Splits 0xRRGGBB into its parts: #804020 gives red 128, green 64 and blue 32.
    model.monocroRed = (colour >> 16) & 0xFF;
    model.monocroGreen = (colour >> 8) & 0xFF;
    model.monocroBlue = colour & 0xFF;
  } else if (!TakeBareWord(in, {"off"}).empty()) {
    // Only the switch is cleared; the colour parts keep their last values.
    model.monocroOn = 0;
  } else {
    ReportError(in, "構文エラー",
                "monocro命令の次は#rrggbbで色指定、もしくは、offでモノクロ指定を解除、です。");
  }
  // A filter touches every pixel, so no smaller area would do. Nothing is composed here; the
  // change shows with the next refresh.
  MarkWholeScreen(in);
}

void Nega(Interpreter& in, int) {
  in.graphics.screen.negaMode = EvaluateExpression(in);
  MarkWholeScreen(in);
}

// ---- bars and numbers --------------------------------------------------------

int SlotNumber(Interpreter& in, int slots) {
  // Shared by `bar` and `prnum`, which use the result directly as an array index; valid numbers
  // run from 0 to slots - 1. The comma behind the number is consumed as well.
  const int n = NumberThenComma(in);
  if (n < 0 || n >= slots) ReportError(in, "エラー", Format("番号%dは0～%dの範囲外です。", n, slots - 1));
  return n;
}

void Bar(Interpreter& in, int) {
  const int n = SlotNumber(in, kBarSlots);
  // Filled completely before the slot is touched, because the slot's old values are still needed
  // to mark the area the old bar covered.
  BarSlot bar;
  bar.value = NumberThenComma(in);
  bar.x = NumberThenComma(in);
  bar.y = NumberThenComma(in);
  bar.width = NumberThenComma(in);
  bar.height = NumberThenComma(in);
  bar.maximum = NumberThenComma(in);
  bar.colour = ReadColourArgument(in);
  BarSlot& slot = in.graphics.screen.bars[n];
  // An x of -1 marks an empty slot, which has no old area to redraw. Old and new areas are marked
  // separately, as they may lie far apart.
  if (slot.x != -1) MarkSlot(in, slot.x, slot.y, slot.width, slot.height);
  slot = bar;
  MarkSlot(in, bar.x, bar.y, bar.width, bar.height);
}

void BarClear(Interpreter& in, int) {
  // Only x changes; -1 is the sign of an empty slot that `bar` tests before it marks an old area.
  for (BarSlot& bar : in.graphics.screen.bars) bar.x = -1;
}

void Prnum(Interpreter& in, int) {
  const int n = SlotNumber(in, kNumberSlots);
  NumberSlot number;
  number.value = NumberThenComma(in);
  number.x = NumberThenComma(in);
  number.y = NumberThenComma(in);
  number.charWidth = NumberThenComma(in);
  number.charHeight = NumberThenComma(in);
  number.colour = ReadColourArgument(in);
  NumberSlot& slot = in.graphics.screen.numbers[n];
  // The marked area is three character cells wide whatever the value is: a charWidth of 24 marks
  // 72 pixels. 3LL keeps the product in 64 bits until MarkSlot clamps it.
  if (slot.x != -1) MarkSlot(in, slot.x, slot.y, 3LL * slot.charWidth, slot.charHeight);
  slot = number;
  MarkSlot(in, number.x, number.y, 3LL * number.charWidth, number.charHeight);
}

void PrnumClear(Interpreter& in, int) {
  for (NumberSlot& number : in.graphics.screen.numbers) number.x = -1;
}

// What the window shows (after `blt`, or the frame an effect left there)
// becomes displaySurface.
void Ofscpy(Interpreter& in, int) {
  const PixelView window = in.platform.WindowContents();
  DibSurface& display = in.graphics.displaySurface.dib;
  // The rows are copied byte for byte, so both sides must agree in size and displaySurface must
  // have 24 bits per pixel; otherwise it stays as it was.
  if (!window.bits || !display.bits() || display.BitCount() != 24 || window.width != display.width ||
      window.height != display.height)
    return;
  const size_t bytes = static_cast<size_t>(display.width) * 3;
  for (int y = 0; y < display.height; ++y) {
    // The two sides number their rows in opposite order: with a height of 480, Row(0) is filled
    // from window row 479. Only the pixel bytes are copied, not the padding up to the stride.
    std::memcpy(display.Row(y), window.bits + static_cast<size_t>(window.height - 1 - y) * window.stride,
                bytes);
  }
}

// Stretches a rectangle of the btndef picture straight into the window
// (nearest pixel); the screen model and displaySurface stay as they are, so
// the next refresh covers it.
void Blt(Interpreter& in, int) {
  // Each declarator is finished before the next one starts, so the arguments are read in script
  // order; put into one call's argument list, their order would not be fixed.
  const int32_t x = EvaluateExpression(in), y = CommaExpression(in);
  const int32_t w = CommaExpression(in), h = CommaExpression(in);
  const int32_t sx = CommaExpression(in), sy = CommaExpression(in);
  // Without the last two arguments the source size equals the target size and the picture is
  // copied unscaled.
  int32_t sw = w, sh = h;
  if (TakeComma(in)) {
    sw = EvaluateExpression(in);
    sh = CommaExpression(in);
  }
  const ImageObject& source = in.graphics.buttons.btndefImage;
  // Besides skipping empty work, this keeps w and h from being zero where the loops divide by
  // them.
  if (!source.HoldsPicture() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  // Only the part inside the screen is made.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  // Right and bottom are inclusive, hence the - 1 here and the + 1 when the output is sized. The
  // sum is made in 64 bits because x + w may exceed int32_t.
  const int64_t right = std::min<int64_t>(int64_t{x} + w - 1, in.shell.screenWidth - 1);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h - 1, in.shell.screenHeight - 1);
  if (left > right || top > bottom) return;
  ImageObject colours;  // the source as 24-bit pixels
  if (!colours.CreateSurface(source.dib.width, source.dib.height)) return;
  colours.BlitInto(0, 0, source.dib.width, source.dib.height, source, 0, 0);
  ImageObject out;
  if (!out.CreateSurface(static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1))) return;
  for (int64_t ty = top; ty <= bottom; ++ty) {
    // Counted from y, not from the clipped top, so cutting off a part does not shift the rest. The
    // same holds for columns: x = -10, w = 100, sw = 50 makes screen column 0 show source column
    // sx + 5.
    const int64_t fromY = sy + (ty - y) * sh / h;
    // The source rectangle may reach beyond the picture; such rows and columns are skipped instead
    // of read.
    if (fromY < 0 || fromY >= colours.dib.height) continue;
    const uint8_t* from = colours.dib.Row(static_cast<int>(fromY));
    uint8_t* to = out.dib.Row(static_cast<int>(ty - top));
    for (int64_t tx = left; tx <= right; ++tx) {
      const int64_t fromX = sx + (tx - x) * sw / w;
      if (fromX < 0 || fromX >= colours.dib.width) continue;
      std::memcpy(to + (tx - left) * 3, from + fromX * 3, 3);
    }
  }
  in.platform.DrawToWindow(PixelView{out.dib.bits(), out.dib.width, out.dib.height, out.dib.stride},
                           static_cast<int>(left), static_cast<int>(top));
}

// ---- shaking -----------------------------------------------------------------

// Shows displaySurface shifted by dx, dy with the uncovered strips black.
void ShowShifted(Interpreter& in, int dx, int dy) {
  GraphicsState& g = in.graphics;
  ImageObject& frame = g.effects.windowFrame;
  if (frame.dib.width != g.displaySurface.dib.width || frame.dib.height != g.displaySurface.dib.height)
    frame.CreateSurface(g.displaySurface.dib.width, g.displaySurface.dib.height);
  // The frame is reused from call to call, so without this the strips would show the previous
  // shift.
  frame.FillImage(0, 0, frame.dib.width, frame.dib.height, 0);
  // A shift beyond the picture shows only black.
  dx = std::clamp(dx, -frame.dib.width, frame.dib.width);
  dy = std::clamp(dy, -frame.dib.height, frame.dib.height);
  frame.BlitInto(dx, dy, frame.dib.width, frame.dib.height, g.displaySurface, 0, 0);
  if (frame.dib.bits()) in.platform.Present(frame.dib.View(), Rect{0, 0, ScreenW(in) - 1, ScreenH(in) - 1});
}

// Handles one message and sleeps for what is left of the frame: with 100 ms planned and 30 used,
// 70 remain. The unsigned difference stays right when the clock wraps, and a frameMs of 0 or less
// never sleeps.
void WaitFrame(Interpreter& in, uint32_t start, int frameMs) {
  PumpOneMessage(in);
  const uint32_t elapsed = in.platform.Now() - start;
  if (frameMs > 0 && elapsed < static_cast<uint32_t>(frameMs))
    in.platform.Sleep(static_cast<uint32_t>(frameMs) - elapsed);
}

void Quake(Interpreter& in, int) {
  const int amplitude = NumberThenComma(in);
  const int duration = EvaluateExpression(in);
  // One step per full 100 ms: a duration of 250 gives two steps, one below 100 gives none. A quit
  // request ends the shaking early.
  for (int step = 0; step < duration / 100 && !in.shell.quitRequested; ++step) {
    const uint32_t start = in.platform.Now();
    // A non-negative random number gives a factor from -3 to 3, so amplitude 5 shifts by up to 15
    // pixels either way, in steps of 5.
    const int dx = Clamped((NextRandom(in.script) % 7 - 3) * static_cast<long long>(amplitude));
    const int dy = Clamped((NextRandom(in.script) % 7 - 3) * static_cast<long long>(amplitude));
    ShowShifted(in, dx, dy);
    WaitFrame(in, start, 100);
  }
  // The last shift would otherwise stay in the window; this shows the unshifted picture again,
  // also after a quit or when no step ran.
  PresentDisplay(in, Rect{0, 0, ScreenW(in) - 1, ScreenH(in) - 1});
}

void Swing(Interpreter& in, bool horizontal) {
  const int amplitude = NumberThenComma(in);
  const int duration = EvaluateExpression(in);
  // The lower bound prevents a division by zero below, the upper one keeps 16 * amplitude within
  // int. Outside the range nothing swings, but both arguments have been read.
  if (amplitude > 0 && amplitude < 100000) {
    // Each radius shows 16 frames, four in each of the loops below, and there are `amplitude`
    // radii. Amplitude 5 with duration 1000 makes 80 frames of 12 ms.
    const int frameMs = duration / (16 * amplitude);
    auto show = [&](int offset) {
      const uint32_t start = in.platform.Now();
      ShowShifted(in, horizontal ? offset : 0, horizontal ? 0 : offset);
      WaitFrame(in, start, frameMs);
    };
    for (int r = amplitude; r >= 1 && !in.shell.quitRequested; --r) {
      // For r = 5 the offsets run 0, 20, 40, 60, then 80 down to 20, then 0 to -60, then -80 up to
      // -20. Each turning point is shown once, and the next, smaller radius starts at 0 again.
      const int step = 4 * r, reach = 16 * r;
      for (int o = 0; o < reach; o += step) show(o);
      for (int o = reach; o > 0; o -= step) show(o);
      for (int o = 0; o > -reach; o -= step) show(o);
      for (int o = -reach; o < 0; o += step) show(o);
    }
  }
  PresentDisplay(in, Rect{0, 0, ScreenW(in) - 1, ScreenH(in) - 1});
}

// Zoom into the centre and flash to white; the screen ends white.
void FlushOut(Interpreter& in, int) {
  const int duration = EvaluateExpression(in);
  GraphicsState& g = in.graphics;
  const int w = ScreenW(in), h = ScreenH(in);
  ImageObject& scratch = g.scratchImage;
  const Rect whole{0, 0, w - 1, h - 1};
  if (scratch.dib.bits() && g.displaySurface.dib.bits() && g.composeSurface.dib.bits()) {
    for (int k = 4; k <= 31 && !in.shell.quitRequested; ++k) {
      const uint32_t start = in.platform.Now();
      // The visible part shrinks as k grows: of 640 columns, k = 4 takes the middle 480 and k = 31
      // the middle 61. The lower bound of 1 keeps tiny screens from giving an empty part.
      const int partWidth = std::max(1, 3 * w / k), partHeight = std::max(1, 3 * h / k);
      const int left = (w - partWidth) / 2, top = (h - partHeight) / 2;
      const int raise = 8 * k;
      for (int y = 0; y < h; ++y) {
        const uint8_t* from = g.displaySurface.dib.Row(top + y * partHeight / h);
        uint8_t* to = scratch.dib.Row(y);
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = from + 3 * (left + x * partWidth / w);
          // The brightness added grows from 32 to 248. The sum is capped at 255, since a wrapped
          // byte would turn bright pixels dark.
          for (int c = 0; c < 3; ++c) to[3 * x + c] = static_cast<uint8_t>(std::min(255, p[c] + raise));
        }
      }
      // scratchImage is shared, so its mode and alpha are put back after the blend. composeSurface
      // is not cleared between frames; each blend builds on the one before.
      const int32_t savedMode = scratch.transMode, savedAlpha = scratch.alpha;
      scratch.transMode = kTransCopy;
      scratch.alpha = 64;
      BlendImage(scratch, g.composeSurface, whole, 0, 0);
      scratch.transMode = savedMode;
      scratch.alpha = savedAlpha;
      in.platform.Present(g.composeSurface.dib.View(), whole);
      WaitFrame(in, start, duration / 27);
    }
  }
  // The background is whitened too, so all three surfaces agree with the white screen. This also
  // happens when the zoom was skipped or cut short.
  for (ImageObject* image : {&g.displaySurface, &g.composeSurface, &g.backgroundImage})
    image->FillImage(0, 0, image->dib.width, image->dib.height, 0xFFFFFF);
  PresentDisplay(in, whole);
}

void QuakeX(Interpreter& in, int) { Swing(in, true); }
void QuakeY(Interpreter& in, int) { Swing(in, false); }

}  // namespace

void RegisterPictureCommands(CommandTable& table) {
  RegisterCommand(table, "bg", Bg);
  RegisterCommand(table, "ld", Ld);
  RegisterCommand(table, "cl", Cl);
  RegisterCommand(table, "tal", Tal);
  RegisterCommand(table, "repaint", Repaint);
  RegisterCommand(table, "humanz", Humanz);
  RegisterCommand(table, "humanpos", Humanpos);
  RegisterCommand(table, "bgalia", Bgalia);
  RegisterCommand(table, "noteraseman", NoEraseMan);
  RegisterCommand(table, "monocro", Monocro);
  RegisterCommand(table, "nega", Nega);
  RegisterCommand(table, "bar", Bar);
  RegisterCommand(table, "barclear", BarClear);
  RegisterCommand(table, "prnum", Prnum);
  RegisterCommand(table, "prnumclear", PrnumClear);
  RegisterCommand(table, "ofscpy", Ofscpy);
  RegisterCommand(table, "blt", Blt);
  RegisterCommand(table, "quake", Quake);
  RegisterCommand(table, "quakex", QuakeX);
  RegisterCommand(table, "quakey", QuakeY);
  RegisterCommand(table, "flushout", FlushOut);
  // Shares the handler of `flushout`: it takes the same single duration and also leaves the screen
  // white.
  RegisterCommand(table, "yugami", FlushOut);
}

}  // namespace qandor
