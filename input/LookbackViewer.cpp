/*
 * Lets the player page back through stored text in a modal loop that takes over input until the
 * viewer closes. ShowLookback builds one viewer per call; Run pumps single messages and passes
 * them to HandleMessage, where a false result ends the loop. Page changes go through Turn to
 * ShowPage, which composes the screen, then draws the text, then the buttons, each step building
 * on what the last left on the display. lookbackActive is set throughout and has to be cleared on
 * each way out, because it keeps the normal glyphs out of the composed window. The default button
 * pictures are loaded separately, by a function the viewer does not call.
 */
#include "input/LookbackViewer.h"

#include <algorithm>
#include <string>

#include "archive/ResourceLookup.h"
#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Composition.h"
#include "graphics/Effects.h"
#include "graphics/ImageTag.h"
#include "input/Wait.h"
#include "sound/Sound.h"
#include "text/TextWindow.h"

namespace qandor {
namespace {

constexpr uint32_t kKeyRepeatMs = 125;

// The signed difference keeps the comparison right when the 32-bit millisecond counter wraps: now
// 5 against deadline 0xFFFFFFFB gives 10, so the deadline has passed. It holds while the two times
// lie less than 2^31 ms apart.
bool Reached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

void PlayIfNamed(Interpreter& in, const std::string& name) {
  if (!name.empty()) PlaySoundEffect(in, name, 0);
}

// The rectangle a sprite occupies on screen, one pixel beyond its cell.
Rect SpriteRect(const Sprite& s) {
  return Rect{s.spriteX, s.spriteY, Coordinate(s.spriteX, 1, s.spriteImage.CellWidth() + 1),
              Coordinate(s.spriteY, 1, s.spriteImage.dib.height + 1)};
}

Rect Union(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The viewer over the stored pages. Page p counts from the newest: 1 is the
// page stored last, pageCount() the oldest still kept.
class LookbackViewer {
 public:
  explicit LookbackViewer(Interpreter& in)
      : in_(in), h_(in.text.lookback), layer_(in.graphics.screen.textWindow) {}

  int Run();

 private:
  // The values double as page steps: a click adds hovered_ to page_, so the older button must stay
  // +1 and the newer one -1.
  enum Hover { kNone = 0, kOlder = 1, kNewer = -1 };

  int Count() const { return h_.pageCount(); }
  // With three pages stored, page 1 offers only the older button, page 2 both, and page 3 only the
  // newer one.
  bool OlderShown() const { return page_ < Count(); }
  bool NewerShown() const { return page_ > 1; }

  void ShowPage(bool first);
  void DrawPageText(const std::string& text);
  void PlaceButtons();
  void DrawButtons();
  void ShowSpriteButtons();
  void HideSpriteButtons();
  int HoverAt(int x, int y) const;
  bool OverPicture(int index, int x, int y, bool top) const;
  bool OverSprite(int number, int x, int y) const;
  void SetHover(int hovered);

  // Each returns false when the viewer is to end.
  bool HandleMessage();
  bool Older();
  bool Newer();
  bool HeldKeys();
  void Turn();
  void CloseOnRightClickOrEsc();
  void End();

  Interpreter& in_;
  LookbackHistory& h_;
  TextWindowLayer& layer_;
  // Stays within 1 .. Count() while the viewer runs; ShowPage turns it into an index without
  // checking it.
  int page_ = 1;
  int hovered_ = kNone;
  // The last known pointer position, kept so that ShowPage can work out the hover again after a
  // page turn that came without a mouse move.
  Point pointer_;
  // False while no page key is down, so a fresh press acts at once instead of waiting for
  // repeatAt_.
  bool repeatArmed_ = false;
  uint32_t repeatAt_ = 0;
  // What lies under the picture buttons, to take them away again.
  ImageObject olderUnder_, newerUnder_;
  // Screen positions of the picture buttons, set by PlaceButtons; sprite buttons use the sprites'
  // own positions.
  Point olderAt_, newerAt_;
  int buttonW_ = 0, buttonH_ = 0;
};

int LookbackViewer::Run() {
  ShellState& shell = in_.shell;
  layer_.lookbackActive = 1;
  // Checked before anything is drawn, so a refusal leaves the screen as it was and only the flag
  // has to be taken back.
  if (Count() < 1) {
    PlayIfNamed(in_, in_.persist.systemMenu.menuVoices[kVoiceRefuse]);
    layer_.lookbackActive = 0;
    return 0;
  }
  pointer_ = in_.platform.GetPointer();
  ClearClicks(in_);  // the flags only: messages still queued go to the viewer's loop
  // The pointer has to be read before this, since ShowPage derives the first hover from it.
  ShowPage(true);
  for (;;) {
    // This way out bypasses End: no closing effect runs, but the saved backgrounds are freed and
    // the flag is cleared here as well.
    if (shell.resetRequested || shell.quitRequested) {
      olderUnder_.FreeSurface();
      newerUnder_.FreeSurface();
      layer_.lookbackActive = 0;
      return 0;
    }
    if (!PumpOneMessage(in_)) {
      // Gives up the time slice while the queue is empty. HandleMessage is not reached on such a
      // pass, so held keys are looked at only when some message arrives.
      in_.platform.Sleep(0);
      continue;
    }
    if (!HandleMessage()) break;
  }
  End();
  return 1;
}

bool LookbackViewer::HandleMessage() {
  ShellState& shell = in_.shell;
  if (shell.lastMessage == WM_MOUSEMOVE) {
    pointer_ = {shell.lastMouseX, shell.lastMouseY};
    SetHover(HoverAt(pointer_.x, pointer_.y));
  }
  if (shell.lastMessage == WM_MOUSEWHEEL) {
    // The window procedure leaves the wheel delta in lastMouseX.
    if (!(shell.lastMouseX > 0 ? Older() : Newer())) return false;
  }
  if (!HeldKeys()) return false;
  if (TakeLeftClick(in_)) {
    // A click beside both buttons closes the viewer.
    if (hovered_ == kNone) return false;
    // On page 2 of 5, the older button leads to page 3 and the newer one to page 1.
    page_ = std::clamp(page_ + hovered_, 1, Count());
    Turn();
  }
  // Esc is read as a key state, not taken from a message, so the focus has to be tested too;
  // otherwise Esc pressed in another program would close the viewer.
  const bool esc = in_.platform.IsForeground() && in_.platform.IsKeyDown(VK_ESCAPE);
  if (RightClickPending(in_) || esc) {
    CloseOnRightClickOrEsc();
    return false;
  }
  return true;
}

// On the oldest page the number stays put, but Turn still plays the sound and draws the page
// again; the viewer never ends in this direction.
bool LookbackViewer::Older() {
  if (page_ < Count()) ++page_;
  Turn();
  return true;
}

// Going newer than page 1 returns false, which closes the viewer: scrolling forward past the
// newest page leads back to the game.
bool LookbackViewer::Newer() {
  if (page_ < 2) return false;
  --page_;
  Turn();
  return true;
}

// Page Up or Up turns to the older page, Page Down or Down to the newer one,
// at most every kKeyRepeatMs while held.
bool LookbackViewer::HeldKeys() {
  Platform& p = in_.platform;
  const bool foreground = p.IsForeground();
  const bool older = foreground && (p.IsKeyDown(VK_PRIOR) || p.IsKeyDown(VK_UP));
  const bool newer = foreground && (p.IsKeyDown(VK_NEXT) || p.IsKeyDown(VK_DOWN));
  if (!older && !newer) {
    repeatArmed_ = false;
    return true;
  }
  const uint32_t now = p.Now();
  if (repeatArmed_ && !Reached(now, repeatAt_)) return true;
  repeatArmed_ = true;
  // A press at 1000 ms turns the page at once and sets 1125; a message at 1050 is ignored, and one
  // at 1130 turns again and sets 1255.
  repeatAt_ = now + kKeyRepeatMs;
  // With keys for both directions down, the older page wins.
  return older ? Older() : Newer();
}

void LookbackViewer::Turn() {
  PlayIfNamed(in_, h_.lookbackVoice);
  ShowPage(false);
}

void LookbackViewer::CloseOnRightClickOrEsc() {
  // Messages go on being handled (the close box works) until Esc is up.
  PumpWhileEscapeHeld(in_);
  // Cleared after the pumping, so that right clicks made while Esc was still down are dropped too
  // and do not reach the next wait.
  ClearRightClick(in_);
}

void LookbackViewer::ShowPage(bool first) {
  // Pages are stored oldest first: of five, page 1 is index 4 and page 5 is index 0. There must be
  // at least one page.
  const std::string& text = h_.pages[static_cast<size_t>(Count() - page_)];
  if (first) EraseTextWindowWithEffect(in_);
  layer_.windowShown = 1;
  ComposeScreen(in_);  // the window comes without its glyphs while the viewer runs
  const Rect clipped = ClippedWindowRect(in_);
  Rect r{clipped.left, clipped.top, clipped.right + 2, clipped.bottom + 2};
  // Only the opening uses the script's window effect; later page turns replace the window at once.
  if (first) {
    const EffectState& e = in_.graphics.effects;
    const std::string mask = e.windowEffectMask;
    RunEffect(in_, e.windowEffectBase, e.windowEffectDuration, mask, &r);
  } else {
    RunEffect(in_, kEffectInstant, 0, "", &r);
  }
  // The text comes after the compose and the effect, which bring up the window without any page
  // text.
  DrawPageText(text);
  // A button that is no longer shown is no longer under the pointer.
  hovered_ = HoverAt(pointer_.x, pointer_.y);
  if (h_.lookbackSprites) {
    ShowSpriteButtons();
  } else {
    // Has to follow the page text, because it copies the display as the background to put back
    // under the buttons. It runs again for each page, since that background changes with the text.
    PlaceButtons();
    DrawButtons();
  }
}

// Cells that fall outside the window are passed over.
void LookbackViewer::DrawPageText(const std::string& text) {
  const TextWindow& w = in_.text.window;
  const CellStyle style = CurrentCellStyle(in_);
  const bool vertical = w.vertical != 0;
  // Vertical text starts in the rightmost column: textX 8, 20 columns and a pitch of 26 give 8 +
  // 19 * 26 = 502. Each line break then moves one column to the left.
  const int firstX = vertical ? Coordinate(w.textX, int64_t{w.columns} - 1, w.pitchX) : w.textX;
  int x = firstX, y = w.textY;
  const int screenW = in_.shell.screenWidth, screenH = in_.shell.screenHeight;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      if (vertical) x = Coordinate(x, -1, w.pitchX), y = w.textY;
      else x = firstX, y = Coordinate(y, 1, w.pitchY);
      ++i;
      continue;
    }
    // Each cell takes two bytes; a lone last byte ends the drawing instead of being read as a pair
    // past the end.
    if (i + 1 >= text.size()) break;
    // Summed in 64 bits so that a position near the int limit cannot overflow.
    const int64_t right = int64_t{x} + w.fontWidth, bottom = int64_t{y} + w.fontHeight;
    const bool inside = x >= 0 && y >= 0 && right < screenW && bottom < screenH && x >= layer_.windowLeft &&
                        y >= layer_.windowTop && right < layer_.windowRight && bottom < layer_.windowBottom;
    if (inside) {
      DrawCell(in_, style, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1]),
               h_.lookbackColour, x, y, false);
    }
    // The position moves on for cells that were not drawn as well, so the visible ones keep their
    // places.
    if (vertical) y = Coordinate(y, 1, w.pitchY);
    else x = Coordinate(x, 1, w.pitchX);
    i += 2;
  }
}

// The picture buttons stand at the window's right edge, the older-page one
// at the top, the newer-page one at the bottom; the first picture gives
// the size of both places.
void LookbackViewer::PlaceButtons() {
  const ImageObject& first = h_.buttons[kOlderHighlighted];
  // Without a first picture the size is 0, and both this method and DrawButtons then leave the
  // display alone.
  buttonW_ = first.HoldsPicture() ? first.CellWidth() : 0;
  buttonH_ = first.HoldsPicture() ? first.dib.height : 0;
  // A window right edge of 600 and a picture 24 wide put both buttons at x 576.
  olderAt_ = {Coordinate(layer_.windowRight, 1, -buttonW_), layer_.windowTop};
  newerAt_ = {olderAt_.x, Coordinate(layer_.windowBottom, 1, -buttonH_)};
  if (buttonW_ <= 0 || buttonH_ <= 0) return;
  const ImageObject& display = in_.graphics.displaySurface;
  olderUnder_.CreateSurface(buttonW_, buttonH_);
  olderUnder_.BlitInto(0, 0, buttonW_, buttonH_, display, olderAt_.x, olderAt_.y);
  newerUnder_.CreateSurface(buttonW_, buttonH_);
  newerUnder_.BlitInto(0, 0, buttonW_, buttonH_, display, newerAt_.x, newerAt_.y);
}

void LookbackViewer::DrawButtons() {
  if (buttonW_ <= 0 || buttonH_ <= 0 || !olderUnder_.HoldsPicture()) return;
  ImageObject& display = in_.graphics.displaySurface;
  auto draw = [&](const Point& at, const ImageObject& under, bool shown, int highlighted, int normal,
                  bool hot) {
    // The saved background goes back first, because the picture is blended and the previous state
    // would show through. For a button that is no longer shown, this step alone removes it.
    display.BlitInto(at.x, at.y, buttonW_, buttonH_, under, 0, 0);
    ImageObject& picture = h_.buttons[hot ? highlighted : normal];
    if (shown && picture.HoldsPicture()) BlendImage(picture, display, at.x, at.y);
    // The rectangle's right and bottom are inclusive, hence the -1.
    PresentDisplay(in_, Rect{at.x, at.y, at.x + buttonW_ - 1, at.y + buttonH_ - 1});
  };
  draw(olderAt_, olderUnder_, OlderShown(), kOlderHighlighted, kOlderNormal, hovered_ == kOlder);
  draw(newerAt_, newerUnder_, NewerShown(), kNewerHighlighted, kNewerNormal, hovered_ == kNewer);
}

// Sprite buttons: cell 1 while hovered, cell 0 otherwise; hidden while
// there is no page on their side.
void LookbackViewer::ShowSpriteButtons() {
  auto& sprites = in_.graphics.screen.sprites;
  Sprite& older = sprites[static_cast<size_t>(h_.olderSprite)];
  Sprite& newer = sprites[static_cast<size_t>(h_.newerSprite)];
  // The area is taken before and after the change and joined, so one partial redraw covers both
  // sprites in their old and new state.
  Rect changed = Union(SpriteRect(older), SpriteRect(newer));
  older.spriteVisible = OlderShown();
  older.spriteImage.cell = hovered_ == kOlder ? 1 : 0;
  newer.spriteVisible = NewerShown();
  newer.spriteImage.cell = hovered_ == kNewer ? 1 : 0;
  changed = Union(changed, Union(SpriteRect(older), SpriteRect(newer)));
  ComposeScreen(in_, changed);
  RunEffect(in_, kEffectInstant, 0, "", &changed);
}

// Changes only the flags; the sprites leave the screen with the next compose, which End does right
// afterwards.
void LookbackViewer::HideSpriteButtons() {
  auto& sprites = in_.graphics.screen.sprites;
  sprites[static_cast<size_t>(h_.olderSprite)].spriteVisible = 0;
  sprites[static_cast<size_t>(h_.newerSprite)].spriteVisible = 0;
}

bool LookbackViewer::OverPicture(int index, int x, int y, bool top) const {
  const ImageObject& picture = h_.buttons[index];
  if (!picture.HoldsPicture()) return false;
  const int64_t w = picture.CellWidth(), hgt = picture.dib.height;
  const int64_t right = layer_.windowRight;
  // Both edges are excluded: right edge 600 and width 24 accept x 577 to 599.
  if (!(right - w < x && x < right)) return false;
  if (top) return layer_.windowTop < y && y < int64_t{layer_.windowTop} + hgt;
  return int64_t{layer_.windowBottom} - hgt < y && y < layer_.windowBottom;
}

// Does not look at whether the sprite is visible; HoverAt rules out hidden buttons first. Both
// edges count, so a sprite at 100 with width 32 accepts x 100 to 132.
bool LookbackViewer::OverSprite(int number, int x, int y) const {
  const Sprite& s = in_.graphics.screen.sprites[static_cast<size_t>(number)];
  if (!s.spriteImage.HoldsPicture()) return false;
  return s.spriteX <= x && x <= int64_t{s.spriteX} + s.spriteImage.CellWidth() && s.spriteY <= y &&
         y <= int64_t{s.spriteY} + s.spriteImage.dib.height;
}

// A button whose page does not exist cannot be hovered, which keeps a click there from stepping
// out of range. Where the two overlap, the older one wins.
int LookbackViewer::HoverAt(int x, int y) const {
  const bool sprites = h_.lookbackSprites != 0;
  if (OlderShown() && (sprites ? OverSprite(h_.olderSprite, x, y) : OverPicture(kOlderNormal, x, y, true)))
    return kOlder;
  if (NewerShown() && (sprites ? OverSprite(h_.newerSprite, x, y) : OverPicture(kNewerNormal, x, y, false)))
    return kNewer;
  return kNone;
}

void LookbackViewer::SetHover(int hovered) {
  // Mouse moves arrive constantly; the buttons are redrawn only when the hovered one changes.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  if (h_.lookbackSprites) ShowSpriteButtons();
  else DrawButtons();
}

void LookbackViewer::End() {
  olderUnder_.FreeSurface();
  newerUnder_.FreeSurface();
  // Cleared before the compose below, so that the window comes back with its normal glyphs.
  layer_.lookbackActive = 0;
  EraseTextWindowWithEffect(in_);
  layer_.windowShown = 1;
  // Done before the compose, so that the closing effect already shows the screen without the
  // buttons.
  if (h_.lookbackSprites) HideSpriteButtons();
  ComposeScreen(in_);
  const EffectState& e = in_.graphics.effects;
  const std::string mask = e.windowEffectMask;
  RunEffect(in_, e.windowEffectBase, e.windowEffectDuration, mask);
}

}  // namespace

int ShowLookback(Interpreter& in) {
  if (!in.graphics.displaySurface.dib.bits()) return 0;
  return LookbackViewer(in).Run();
}

void LoadDefaultLookbackButtons(Interpreter& in) {
  // Entry i is loaded into buttons[i], so the order must match the button index constants.
  static const char* const kFiles[4] = {"uoncur.bmp", "uoffcur.bmp", "doncur.bmp", "doffcur.bmp"};
  LookbackHistory& h = in.text.lookback;
  // A picture in the first slot means the set was given already; then none of the four is loaded.
  if (h.buttons[kOlderHighlighted].HoldsPicture()) return;
  PictureLoadSettings& load = in.graphics.pictureLoad;
  // The caller's setting is kept and put back after the loop, so that later picture loads behave
  // as before.
  const int optional = load.optionalLoad;
  load.optionalLoad = 1;
  for (int i = 0; i < 4; ++i) {
    // A game without these pictures shows no buttons.
    if (GameHasFile(in, kFiles[i])) LoadImageTag(in, h.buttons[i], kFiles[i]);
  }
  load.optionalLoad = optional;
}

}  // namespace qandor
