/*
 * Runs a loop that lets the player point at and click the text links on the page. The display is
 * copied once at the start; a hover change puts the old link's box back from that copy, then
 * underlines the new link on the display. Each round handles one message, follows mouse moves, and
 * turns a left click into the hovered link's number and a right click into -1.
 */
#include "input/TextLinkWait.h"

#include "core/Interpreter.h"
#include "events/MessagePump.h"
#include "events/PlayerInput.h"
#include "graphics/Animation.h"
#include "graphics/Effects.h"

namespace qandor {
namespace {

uint32_t Packed(Rgb c) {
  return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

class LinkWait {
 public:
  explicit LinkWait(Interpreter& in) : in_(in) {}
  int32_t Run();

 private:
  int LinkAt(int x, int y) const;
  Rect BoxOf(int link) const;
  void Hover(int x, int y);

  Interpreter& in_;
  // The display before any underline was drawn; Hover erases from it, so Run must fill it before
  // the first Hover.
  ImageObject copy_;
  int hovered_ = -1;
};

Rect LinkWait::BoxOf(int link) const {
  const TextLink& l = in_.text.window.links[static_cast<size_t>(link)];
  // Edges are inclusive: linkLeft 100 and linkRight 180 give 100 to 179, which Hover blits as 80
  // columns.
  return Rect{l.linkLeft, l.linkTop, l.linkRight - 1, l.linkTop + in_.text.window.pitchY - 1};
}

int LinkWait::LinkAt(int x, int y) const {
  const std::vector<TextLink>& links = in_.text.window.links;
  // Searched from the back, so the later link wins where boxes overlap.
  for (int i = static_cast<int>(links.size()) - 1; i >= 0; --i) {
    const Rect r = BoxOf(i);
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
  }
  return -1;
}

void LinkWait::Hover(int x, int y) {
  const int now = LinkAt(x, y);
  if (now == hovered_) return;
  GraphicsState& g = in_.graphics;
  if (hovered_ >= 0) {
    const Rect r = BoxOf(hovered_);
    g.displaySurface.BlitInto(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, copy_, r.left,
                              r.top);
    PresentDisplay(in_, r);
  }
  hovered_ = now;
  if (now < 0) return;
  const Rect r = BoxOf(now);
  const int lineHeight = in_.text.window.pitchY;
  // A one-pixel underline at the foot of the line.
  g.displaySurface.FillImage(r.left, r.top + lineHeight - 2, r.right, r.top + lineHeight - 1,
                             Packed(in_.text.window.linkColour));
  PresentDisplay(in_, Rect{r.left, r.top + lineHeight - 2, r.right - 1, r.top + lineHeight - 2});
}

int32_t LinkWait::Run() {
  ShellState& shell = in_.shell;
  Platform& p = in_.platform;
  in_.text.skipMode = 0;
  BeginInputWait(in_);
  const DibSurface& display = in_.graphics.displaySurface.dib;
  if (copy_.CreateSurface(display.width, display.height)) {
    copy_.BlitInto(0, 0, display.width, display.height, in_.graphics.displaySurface, 0, 0);
  }
  if (!in_.text.selection.noInitialHover) {
    const Point at = p.GetPointer();
    // Makes a link under a resting pointer light up without a real mouse move.
    p.PostMessage({WM_MOUSEMOVE, 0, MakeLParam(at.x, at.y)});
  }
  for (;;) {
    if (shell.resetRequested || shell.quitRequested) return 0;
    if (PumpOneMessage(in_) && shell.lastMessage == WM_MOUSEMOVE) Hover(shell.lastMouseX, shell.lastMouseY);
    if (TakeLeftClick(in_)) {
      return hovered_ >= 0 ? in_.text.window.links[static_cast<size_t>(hovered_)].linkNumber : 0;
    }
    if (TakeRightClick(in_)) return -1;
    AnimationTick(in_);
  }
}

}  // namespace

int32_t RunTextLinkWait(Interpreter& in) { return LinkWait(in).Run(); }

}  // namespace qandor
