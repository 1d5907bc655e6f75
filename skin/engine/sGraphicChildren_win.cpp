/*
 * Paints a windowed container's window-less children through one off-screen picture the size of
 * the container. A nested call finds Engine.PaintingGraphicChildren set and returns at once.
 * Qualifies keeps visible, sized children that meet DC's clip region. Every such child's rectangle
 * is pre-filled with its own colour or the container's background. Each child then paints into the
 * picture through WM_PAINT with its origin moved and its clip set to its bounds. A last pass
 * copies each painted child to DC at Offset. Between the passes, children are looked up again in
 * case painting removed one.
 */
#include "skin/engine/sGraphicChildren.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "skin/base/kxColors.h"
#include "skin/base/kxEngineState.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/pixels/sDeviceFills.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/Handles.h"

namespace kx {

namespace {

bool Designing(const tk::TControl* c) { return c->ComponentState().Contains(tk::csDesigning); }

// Maps a child's rectangle to DC's coordinates. Left 10 with Offset.X 4 gives left 14 and right 14
// + Width.
RECT OnTarget(const tk::TControl* c, tk::TPoint Offset) {
  return RECT{c->Left() + Offset.X, c->Top() + Offset.Y, c->Left() + Offset.X + c->Width(),
              c->Top() + Offset.Y + c->Height()};
}

bool Qualifies(HDC DC, const tk::TControl* c, tk::TPoint Offset) {
  const bool designing = Designing(c);
  if (!c->Visible() && !designing) return false;
  // Windowed children are left out, as are children with zero width or height and children being
  // destroyed.
  if (dynamic_cast<const tk::TWinControl*>(c) || c->Width() < 1 || c->Height() < 1 || c->IsDestroying()) return false;
  if (designing && c->ControlStyle().Contains(tk::csNoDesignVisible)) return false;
  const RECT r = OnTarget(c, Offset);
  // A child lying wholly outside DC's clip region is skipped.
  return ::RectVisible(DC, &r) != 0;
}

// What the child's rectangle shows before the child paints: an opaque
// child's own colour, else what the container shows there.
void PreFill(HDC Picture, tk::TControl* c, const TCacheInfo& Back) {
  // BoundsRect is in container coordinates, which are also the picture's coordinates.
  const tk::TRect r = c->BoundsRect();
  // With a ready background, the child's area is copied from the background bitmap shifted by
  // Back.X and Back.Y.
  if (c->ControlStyle().Contains(tk::csOpaque)) FillDeviceRect(Picture, r, ReportedColor(c));
  else if (!Back.Ready) FillDeviceRect(Picture, r, Back.FillColor);
  else
    ::BitBlt(Picture, r.Left, r.Top, r.Width(), r.Height(), Back.Bmp->Canvas()->Handle(), r.Left + Back.X,
             r.Top + Back.Y, SRCCOPY);
}

// Edges that touch the box still count as inside.
bool Inside(const RECT& r, const RECT& box) {
  return r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
}

}  // namespace

void PaintGraphicChildren(HDC DC, tk::TWinControl* Container, tk::TPoint Offset) {
  // The flag stays set through the running scope below, so any painting that re-enters this call
  // returns here.
  if (Engine.PaintingGraphicChildren || !DC || !Container) return;
  const TkxFlagScope running(Engine.PaintingGraphicChildren);
  if ((!Container->Visible() && !Designing(Container)) || Container->ControlCount() == 0) return;
  RECT box{};
  const int clip = ::GetClipBox(DC, &box);
  // With an empty or failed clip box, nothing is painted. The container is marked half visible
  // instead.
  if (clip == NULLREGION || clip == ERROR || box.right <= box.left || box.bottom <= box.top) {
    SendControlCommand(Container, KX_SETHALFVISIBLE);
    return;
  }
  std::vector<tk::TControl*> children;
  for (int i = 0; i < Container->ControlCount(); ++i)
    if (tk::TControl* c = Container->Controls(i); Qualifies(DC, c, Offset)) children.push_back(c);
  if (children.empty()) return;

  TBackgroundQuery query;
  QueryControlBackground(query, Container, false);
  const TCacheInfo back = ToCacheInfo(query);
  const tk::TWindowDC screen(nullptr);
  const tk::TOwnedDC picture(::CreateCompatibleDC(screen));
  const tk::TBitmapHandle bitmap(
      ::CreateCompatibleBitmap(screen, std::max(Container->Width(), 1), std::max(Container->Height(), 1)));
  // If the memory DC or bitmap cannot be created, nothing is painted.
  if (!picture || !bitmap) return;
  const tk::TSelectObject selected(picture, bitmap);
  // All backgrounds are laid before any child paints. Otherwise a later child's pre-fill could
  // wipe out an overlapping earlier child's painting.
  for (tk::TControl* c : children) PreFill(picture, c, back);

  auto* form = dynamic_cast<tk::TCustomForm*>(Container);
  // In an MDI parent form, aligned children get KX_REPAINTNOW before they paint into the picture.
  const bool mdiParent = form && form->FormStyle() == tk::fsMDIForm;
  // The container's csPaintCopy state is handed to each child for the length of its paint through
  // TPaintCopyScope.
  const bool copy = Container->ControlState().Contains(tk::csPaintCopy);
  // A child's painting may remove a sibling: each is looked up again.
  auto present = [&](tk::TControl* c) { return Container->IndexOfControl(c) >= 0; };
  for (tk::TControl* c : children) {
    if (!present(c)) continue;
    if (mdiParent && c->Align() != tk::alNone) SendControlCommand(c, KX_REPAINTNOW);
    // The picture's DC state is saved for each child, so one child's viewport offset and clip do
    // not carry over to the next.
    const tk::TDCState state(picture);
    // A child clipped by DC is painted over part of its background only:
    // it must rebuild when it is shown whole again.
    if (!Inside(OnTarget(c, Offset), box)) SendControlCommand(c, KX_SETHALFVISIBLE);
    ::OffsetViewportOrgEx(picture, c->Left(), c->Top(), nullptr);
    ::IntersectClipRect(picture, 0, 0, c->Width(), c->Height());
    const tk::TPaintCopyScope mark(c, copy);
    // The picture's handle goes in WParam, so the child paints into the picture rather than into
    // its own DC.
    c->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(picture.Get()), 0);
  }
  // Each child reaches DC in a single BitBlt, and only after every child has painted.
  for (tk::TControl* c : children) {
    // Nothing was painted where the key colour still shows.
    if (!present(c) || ::GetPixel(picture, c->Left(), c->Top()) == static_cast<COLORREF>(kxKeyColor)) continue;
    ::BitBlt(DC, c->Left() + Offset.X, c->Top() + Offset.Y, c->Width(), c->Height(), picture, c->Left(), c->Top(),
             SRCCOPY);
  }
}

}  // namespace kx
