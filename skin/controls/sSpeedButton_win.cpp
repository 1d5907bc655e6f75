// Our headers before <windows.h>: the colour helpers of Types.h share their
// names with the system's GetRValue/GetGValue/GetBValue macros.
#include "skin/controls/sSpeedButton.h"

#include <windows.h>

#include <algorithm>

#include "skin/base/kxEngineState.h"
#include "skin/base/sMessages.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "skin/itempaint/sSkinItemPaint.h"
#include "skin/pixels/sAlphaGraph.h"
#include "toolkit/Forms.h"
#include "toolkit/Handles.h"

namespace kx {

namespace {

// The width of the drop-down arrow area at the right edge. Switching to or from tbsDropDown grows
// or shrinks the button by it, and a press inside it opens the menu.
constexpr int kArrowWidth = 16;

// Shared by every speed button: a press switches hints off until its
// release, and only one drop-down menu is open at a time.
struct TSpeedButtonShared {
  // Set by the first press, so a second press cannot overwrite SavedShowHint before MouseUp
  // restores it.
  bool HintsSaved = false;
  bool SavedShowHint = true;
  // While Popup runs, a press on any button opens no further menu.
  bool DropDownOpen = false;
  // The button whose drop-down press is in progress; the destructor clears it so it never names a
  // freed button.
  TsSpeedButton* DropDownButton = nullptr;
} Shared;

}  // namespace

TsSpeedButton::TsSpeedButton(tk::TComponent* AOwner)
    : tk::TSpeedButton(AOwner),
      FCommonData(std::make_unique<TsCommonData>(this, true)),
      FHandler(std::make_unique<TkxCommonHandler>(*FCommonData)) {
  FCommonData->COC = cocSpeedButton;
}

TsSpeedButton::~TsSpeedButton() {
  // The running fade timer is freed before the button goes.
  StopFade(FFadeTimer);
  if (Shared.DropDownButton == this) Shared.DropDownButton = nullptr;
}

void TsSpeedButton::AfterConstruction() {
  tk::TSpeedButton::AfterConstruction();
  FCommonData->Loaded();
  // A skinned button becomes opaque, since its cache is copied over its whole rectangle.
  if (Skinned()) SetControlStyle(ControlStyle() + tk::csOpaque);
}

void TsSpeedButton::Loaded() {
  tk::TSpeedButton::Loaded();
  FCommonData->Loaded();
  if (Skinned()) SetControlStyle(ControlStyle() + tk::csOpaque);
}

// Unlike the panel, the button needs no window handle of its own, because it draws on the parent's
// DC.
bool TsSpeedButton::Ready() const {
  return Parent() && !ControlState().Contains(tk::csCreating) && !ComponentState().Contains(tk::csReading) &&
         !IsLoading() && !IsDestroying();
}

int TsSpeedButton::CurrentState() const {
  // Down and exclusive both count as pressed, so a held button in a group reports 2 wherever the
  // mouse is.
  if (State() == tk::bsDown || State() == tk::bsExclusive) return 2;
  return FCommonData->IsActive() ? 1 : 0;
}

// --- Properties --------------------------------------------------------------------------

void TsSpeedButton::LookChanged() {
  // A hidden button outside design mode gets neither the stale mark nor a repaint.
  if (!Visible() && !Designing()) return;
  FCommonData->BGChanged = true;
  GraphRepaint();
}

void TsSpeedButton::SetAlignment(tk::TAlignment v) {
  if (FAlignment == v) return;
  FAlignment = v;
  LookChanged();
}

void TsSpeedButton::SetTextAlignment(tk::TAlignment v) {
  if (FTextAlignment == v) return;
  FTextAlignment = v;
  // Text alignment repaints without marking the cache stale.
  Repaint();
}

void TsSpeedButton::SetBlend(int v) {
  // Clamped before the equality test, so 150 and 100 count as the same value.
  v = std::clamp(v, 0, 100);
  if (FBlend == v) return;
  FBlend = v;
  // While the button is updating, only the field changes.
  if (!FCommonData->IsUpdating()) LookChanged();
}

void TsSpeedButton::SetGrayed(bool v) {
  if (FGrayed == v) return;
  FGrayed = v;
  if (!FCommonData->IsUpdating()) LookChanged();
}

void TsSpeedButton::SetButtonStyle(TToolButtonStyle v) {
  if (FButtonStyle == v) return;
  // The width follows the style only outside loading; for example, 40 becomes 56 on switching to
  // tbsDropDown and 40 again on leaving it.
  if (!IsLoading()) {
    if (v == tbsDropDown) SetWidth(Width() + kArrowWidth);
    else if (FButtonStyle == tbsDropDown) SetWidth(Width() - kArrowWidth);
  }
  FButtonStyle = v;
  LookChanged();
}

void TsSpeedButton::SetDisabledKind(TsDisabledKinds v) {
  if (FDisabledKind == v) return;
  FDisabledKind = v;
  LookChanged();
}

void TsSpeedButton::SetDisabledGlyphKind(TsDisabledGlyphKinds v) {
  if (FDisabledGlyphKind == v) return;
  FDisabledGlyphKind = v;
  LookChanged();
}

void TsSpeedButton::SetDropdownMenu(tk::TPopupMenu* v) {
  if (FDropdownMenu == v) return;
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = v;
  // A free notification is registered on the new menu, so Notification clears FDropdownMenu when
  // that menu is freed.
  if (v) v->FreeNotification(this);
  LookChanged();
}

void TsSpeedButton::SetReflected(bool v) {
  if (FReflected == v) return;
  FReflected = v;
  // Unlike LookChanged, this marks the cache stale even when the button is hidden.
  FCommonData->BGChanged = true;
  GraphRepaint();
}

void TsSpeedButton::SetShowCaption(bool v) {
  if (FShowCaption == v) return;
  FShowCaption = v;
  UpdateCaption();
  LookChanged();
}

void TsSpeedButton::SetDrawOverBorder(bool v) {
  if (FDrawOverBorder == v) return;
  FDrawOverBorder = v;
  LookChanged();
}

void TsSpeedButton::SetTextOffset(int v) {
  if (FOffset == v) return;
  FOffset = v;
  LookChanged();
}

void TsSpeedButton::UpdateCaption() {
  tk::String c = Caption();
  // Keeps the last non-empty caption. For example, "Open" with ShowCaption off is set to empty
  // while FOldCaption still holds "Open", so switching the caption back on restores it.
  if (!c.empty()) FOldCaption = c;
  SetCaption(FShowCaption ? FOldCaption : tk::String());
}

void TsSpeedButton::GlyphChanged(tk::TObject* Sender) {
  // While the button is loading, creating or destroying, the toolkit handles the glyph change;
  // otherwise only the skin data is invalidated.
  if (IsLoading() || IsDestroying() || ControlState().Contains(tk::csCreating)) {
    tk::TSpeedButton::GlyphChanged(Sender);
    return;
  }
  FCommonData->Invalidate();
}

void TsSpeedButton::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  tk::TSpeedButton::Notification(AComponent, Operation);
  if (Operation == tk::opRemove && FDropdownMenu && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

void TsSpeedButton::Invalidate() {
  // A new layout moves glyph and caption, so the cache is marked stale.
  if (Layout() != FOldLayout) {
    FOldLayout = Layout();
    FCommonData->BGChanged = true;
  }
  tk::TSpeedButton::Invalidate();
}

// --- Layout ------------------------------------------------------------------------------

TkxButtonMeasures TsSpeedButton::Measures() {
  // Gathers every input the shared layout functions need; CaptionRect and ImgRect are both derived
  // from it.
  TkxButtonMeasures m;
  m.W = Width();
  m.H = Height();
  m.ArrowWidth = FButtonStyle == tbsDropDown ? kArrowWidth : 0;
  m.Margin = Margin();
  m.Spacing = Spacing();
  m.GW = GlyphWidth();
  m.GH = GlyphHeight();
  const tk::String caption = Caption();
  m.HasCaption = !caption.empty();
  m.ShowCaption = FShowCaption;
  m.Layout = Layout();
  m.Alignment = FAlignment;
  m.TextOffset = FOffset;
  m.Pressed = CurrentState() == 2;
  m.Reflected = FReflected;
  // Text is measured only when CaptionWidthLimit gives a non-zero wrap width and a cache bitmap
  // exists to measure on; otherwise TW and TH keep their defaults.
  if (const int limit = CaptionWidthLimit(m); limit != 0 && FCommonData->FCacheBmp) {
    tk::TCanvas* c = FCommonData->FCacheBmp->Canvas();
    c->Font()->Assign(Font());
    // With DT_CALCRECT the zero height grows to fit the wrapped lines; for example, limit 60 and
    // two lines give a rect 60 wide and two lines high.
    tk::TRect r{0, 0, limit, 0};
    // Through the canvas, so that its font is selected into the DC first.
    c->TextDraw(caption, r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    m.TW = r.Width();
    m.TH = r.Height();
  }
  return m;
}

tk::TRect TsSpeedButton::CaptionRect() { return kx::CaptionRect(Measures()); }
tk::TRect TsSpeedButton::ImgRect() { return kx::ImgRect(Measures()); }

// --- Painting ----------------------------------------------------------------------------

void TsSpeedButton::CopyToCanvas(tk::TBitmap* Source) {
  HDC dc = Canvas()->Handle();
  // Nothing is copied without a DC, or from a missing or empty bitmap.
  if (!dc || !Source || Source->Empty()) return;
  ::BitBlt(dc, 0, 0, Width(), Height(), Source->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsSpeedButton::Paint() {
  TsCommonData& d = *FCommonData;
  // A SkinIndex below 1 while the manager is active means the indexes are not resolved yet, so
  // they are looked up before painting.
  if (TsSkinManager* m = d.EffectiveManager(); m && m->SkinData().Active && d.SkinIndex < 1) d.UpdateIndexes();
  if (!Skinned()) {
    tk::TSpeedButton::Paint();
    return;
  }
  if (Width() < 1 || Height() < 1) return;
  // While a fade runs, its current frame is shown; the width test skips a frame made at an older
  // size.
  if (FFadeTimer && FFadeTimer->TmpBmp->Width() == Width()) {
    CopyToCanvas(FFadeTimer->TmpBmp.get());
    return;
  }
  // Any state other than normal, a change of Down, or a half-visible last paint forces a rebuild,
  // so a hot button rebuilds on every paint.
  d.BGChanged = CurrentState() > 0 || FStoredDown != Down() || d.BGChanged || d.HalfVisible;
  FStoredDown = Down();
  d.HalfVisible = d.RepaintIfMoved();
  if (d.BGChanged) {
    // Glyph count and spacing are compared with their values at the last rebuild, because their
    // changes set no stale mark of their own.
    FOldNumGlyphs = NumGlyphs();
    FOldSpacing = Spacing();
  } else if (FOldNumGlyphs != NumGlyphs()) {
    d.BGChanged = true;
    FOldNumGlyphs = NumGlyphs();
  } else if (FOldSpacing != Spacing()) {
    d.BGChanged = true;
    FOldSpacing = Spacing();
  }
  if (d.BGChanged && !d.UrgentPainting) PrepareCache();
  CopyToCanvas(d.FCacheBmp.get());
}

void TsSpeedButton::GraphRepaint() {
  // Drawing goes onto the parent's DC, so the button must be visible and ready, and its parent
  // must have a window.
  if (!Ready() || ControlState().Contains(tk::csCreating) || !Visible() || !Parent()->HandleAllocated()) return;
  if (!Skinned() || Designing()) {
    Repaint();
    return;
  }
  TsCommonData& d = *FCommonData;
  if (d.BGChanged) {
    PrepareCache();
    // Overlapping siblings are painted into the cache so the copy below does not hide them; a copy
    // paint skips this step.
    if (!ControlState().Contains(tk::csPaintCopy)) PaintOverlappingSiblings(d.FCacheBmp->Canvas());
  }
  CopyToCanvas(FFadeTimer ? FFadeTimer->TmpBmp.get() : d.FCacheBmp.get());
  // The DC came from the parent window: give it back now, the next paint
  // brings its own.
  static_cast<tk::TControlCanvas*>(Canvas())->FreeHandle();
}

void TsSpeedButton::PaintOverlappingSiblings(tk::TCanvas* C) {
  tk::TWinControl* p = Parent();
  if (!p || !C) return;
  const tk::TRect me = BoundsRect();
  auto inside = [&](int x, int y) { return x >= me.Left && x < me.Right && y >= me.Top && y < me.Bottom; };
  for (int i = 0; i < p->ControlCount(); ++i) {
    tk::TControl* c = p->Controls(i);
    if (c == this || !c->Visible()) continue;
    // A sibling counts when its top-left or bottom-right pixel lies inside this button. For
    // example, with this button at (10,10)-(50,30), a 20x20 sibling at (40,20) qualifies by its
    // top-left pixel.
    if (!inside(c->Left(), c->Top()) && !inside(c->Left() + c->Width() - 1, c->Top() + c->Height() - 1)) continue;
    HDC dc = C->Handle();
    tk::TDCState state(dc);
    C->Lock();
    {
      // The window origin is shifted by the sibling's offset and the clip limited to its size, so
      // it paints in place. For example, a sibling 30 pixels to the right draws at x 30 in the
      // cache.
      tk::TPaintCopyScope copy(c, true);
      ::SetWindowOrgEx(dc, -(c->Left() - Left()), -(c->Top() - Top()), nullptr);
      ::IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
      c->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(dc));
    }
    C->Unlock();
  }
}

void TsSpeedButton::PrepareCache() {
  TsCommonData& d = *FCommonData;
  d.InitCacheBmp();
  tk::TBitmap* cache = d.FCacheBmp.get();
  const int W = Width(), H = Height();
  // With a zero size or no parent, the cache bitmap exists but keeps its old contents.
  if (W < 1 || H < 1 || !Parent()) return;
  cache->Canvas()->Font()->Assign(Font());
  TBackgroundQuery q;
  QueryControlBackground(q, Parent(), false);
  const TCacheInfo ci = ToCacheInfo(q);
  // A parent bitmap of zero width ends the build before anything is drawn or recorded.
  if (q.Kind == kxBGBitmap && q.Bmp && q.Bmp->Width() == 0) return;
  TsSkinManager* manager = d.EffectiveManager();
  const tk::TPoint at{Left(), Top()};

  // Copies what the parent shows under the button, shifted by (dx,dy), or fills with the parent's
  // colour when no bitmap is ready.
  auto parentBackground = [&](int dx, int dy) {
    if (ci.Ready && ci.Bmp) {
      ::BitBlt(cache->Canvas()->Handle(), 0, 0, W, H, ci.Bmp->Canvas()->Handle(), ci.X + Left() + dx,
               ci.Y + Top() + dy, SRCCOPY);
    } else {
      FillBitmapRect(cache, tk::TRect{0, 0, W, H}, tk::ColorToRGB(ci.FillColor));
    }
  };

  const int state = CurrentState();
  if (FButtonStyle == tbsSeparator) {
    parentBackground(0, 0);
  } else if (FButtonStyle == tbsDivider) {
    parentBackground(0, 0);
    if (manager) {
      const int mi = manager->Content().GetMaskIndex(L"DIVIDER", L"BORDERSMASK");
      if (manager->IsValidImgIndex(mi)) {
        const TsMaskData& mask = manager->ma()[mi];
        // The mask is one frame wide, centred. For example, W 10 and a 12-wide mask with 3 images
        // give mw 4 and a rect from x 3 to 7.
        const int mw = mask.ImageCount > 0 ? mask.R.Width() / mask.ImageCount : 0;
        DrawBorderFromMask(cache, tk::TRect{(W - mw) / 2, 0, (W + mw) / 2, H}, true, false, 0, mask, ci);
      }
    }
  } else {
    const int AW = FButtonStyle == tbsDropDown ? kArrowWidth : 0;
    const tk::TRect area{0, 0, W - AW, H};
    // Drawing over the border paints face and border first and the content on top; otherwise the
    // border is drawn last, over caption and glyph.
    if (FDrawOverBorder) {
      PaintControlLook(d, ci, true, true, cache, at, area, state);
      DrawCaption();
      DrawGlyph();
    } else {
      PaintControlBackground(d, ci, state, cache, at, area);
      DrawCaption();
      DrawGlyph();
      if (manager && manager->IsValidImgIndex(d.BorderIndex))
        DrawBorderFromMask(cache, area, false, true, state, manager->ma()[d.BorderIndex], ci);
    }
    if (FButtonStyle == tbsDropDown) PaintArrowArea(ci, W, H, AW);
    if (!Enabled()) {
      const TCacheInfo behind = d.GetParentCache();
      // Applied after every piece has been drawn, over the parent's cache behind the button.
      MakeDisabledLook(cache, FDisabledKind, [this] { return FCommonData->OwnerColor(); }, at, behind);
    }
    // OnPaint draws last, on the finished cache, disabled look included.
    if (OnPaint) OnPaint(this, cache);
  }
  d.CacheBuilt(state);
}

void TsSpeedButton::PaintArrowArea(const TCacheInfo& ci, int W, int H, int AW) {
  TsCommonData& d = *FCommonData;
  tk::TBitmap* cache = d.FCacheBmp.get();
  // The arrow shows pressed while its menu is open even if the face is up, as happens when OnClick
  // is assigned and MouseDown leaves the state unchanged.
  const bool pressed = (FDropdownMenu && FDroppedDown) || Down() || State() == tk::bsDown || State() == tk::bsExclusive;
  const int s = pressed ? 2 : d.IsActive() ? 1 : 0;
  const tk::TRect area{W - AW, 0, W, H};
  const tk::TPoint at{Left() + W - AW, Top()};
  TsSkinManager* manager = d.EffectiveManager();
  if (FDrawOverBorder) {
    PaintControlLook(d, ci, true, true, cache, at, area, s);
  } else {
    PaintControlBackground(d, ci, s, cache, at, area);
    if (manager && manager->IsValidImgIndex(d.BorderIndex))
      DrawBorderFromMask(cache, area, false, true, s, manager->ma()[d.BorderIndex], ci);
  }
  if (!manager) return;
  const int mi = manager->ConstData().MaskArrowBottom;
  if (!manager->IsValidImgIndex(mi)) return;
  const TsMaskData& mask = manager->ma()[mi];
  const tk::TSize f = MaskFrameSize(mask);
  // Centred in the arrow area, one pixel to the right; for example, AW 16, W 56 and an 8-wide
  // frame give x 4 + 40 + 1 = 45.
  DrawMaskImage(cache, tk::TPoint{(AW - f.cx) / 2 + W - AW + 1, (H - f.cy) / 2}, s, MakeCacheInfo(cache), mask, 0);
}

void TsSpeedButton::DrawCaption() {
  if (!FShowCaption) return;
  tk::TCanvas* c = FCommonData->FCacheBmp->Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(tk::bsClear);
  const tk::TRect r = CaptionRect();
  uint32_t flags = TextFormatFor(this, FTextAlignment) | DT_WORDBREAK | DT_EXPANDTABS;
  flags = DrawTextBiDiModeFlags(flags) & ~static_cast<uint32_t>(DT_SINGLELINE);
  // Enabled here: a disabled button gets its look from the cache as a whole.
  WriteSkinText(c, Caption(), true, CurrentState() != 0, *FCommonData, flags, r);
}

void TsSpeedButton::DrawGlyph() {
  tk::TBitmap* glyph = Glyph();
  if (glyph->Empty()) return;
  const int kind = !Enabled() ? gkDisabled : (CurrentState() == 2 || Down()) ? gkDown : gkUp;
  // The blend applies only in the normal state, so hot and pressed glyphs show at full strength.
  const int blend = CurrentState() == 0 ? FBlend : 0;
  DrawGlyphStrip(glyph, FCommonData->FCacheBmp.get(), ImgRect(), Down() ? 1 : 0, blend, kind, FDisabledGlyphKind,
                 Enabled(), NumGlyphs());
}

// --- Fading ------------------------------------------------------------------------------

void TsSpeedButton::StateChanged(bool HalfSpeed, bool Animate) {
  TsCommonData& d = *FCommonData;
  const TsGeneralData* s = Skinned() ? d.Section() : nullptr;
  // A fade needs a cache that is not yet stale, since only a current picture can be faded from.
  // Otherwise any running fade stops and the new look shows at once.
  if (Animate && !Engine.SkinLoading && s && s->FadingEnabled && !d.BGChanged) {
    d.BGChanged = true;
    StartFading(HalfSpeed);
  } else {
    d.BGChanged = true;
    StopFade(FFadeTimer);
    GraphRepaint();
  }
  d.UpdateGlow(HalfSpeed);
}

void TsSpeedButton::StartFading(bool HalfSpeed) {
  if (Designing()) return;
  TsCommonData& d = *FCommonData;
  int level = 1;
  if (FFadeTimer) {
    // The reverse fade goes on from where the running one had got to.
    level = std::max(1, FFadeTimer->Iterations - FFadeTimer->FadeLevel);
    StopFade(FFadeTimer);
  }
  const TsGeneralData* s = d.Section();
  if (!s || !s->FadingEnabled || !d.FCacheBmp || !Parent() || !Parent()->HandleAllocated()) return;
  auto* t = tk::Create<TsAnimTimer>();
  t->SetOwnerData(&d);
  // Halving turns 10 into 5, and 1 into 0, which the next test catches.
  if (HalfSpeed) t->Iterations /= 2;
  if (t->Iterations < 1) {
    // No step to show (a halved single step): a fade would never reach its end.
    t->Free();
    GraphRepaint();
    return;
  }
  t->FadeLevel = std::min(level, t->Iterations);
  // The old picture, with overlapping siblings drawn in, becomes the fade's start, and the timer
  // is stored before PrepareCache builds the end picture.
  PaintOverlappingSiblings(d.FCacheBmp->Canvas());
  t->BmpFrom->Assign(d.FCacheBmp.get());
  FFadeTimer = t;
  // Built whole over what the parent shows now, so its corners are current
  // already; drawing them again would lay the parent's pixels over the face
  // where the border's corner pieces are see-through.
  PrepareCache();
  PaintOverlappingSiblings(d.FCacheBmp->Canvas());
  t->SetEnabled(true);
  t->DoFade();
}

void TsSpeedButton::StopFading() {
  if (!FFadeTimer) return;
  // A fade still at level 0 has shown no frame, so no repaint follows.
  const bool shown = FFadeTimer->FadeLevel != 0;
  StopFade(FFadeTimer);
  if (IsDestroying() || Designing()) return;
  if (shown) {
    FCommonData->BGChanged = true;
    Repaint();
  }
  // A mouse move that was queued before the pointer left (the system may
  // deliver it after the move into another window) lights the button with
  // no leave to follow: once the fade is over, a pointer elsewhere ends it.
  if (FCommonData->FMouseAbove && !PointerOver()) MouseLeaveHandler();
}

bool TsSpeedButton::PointerOver() {
  POINT p{};
  // If the cursor position cannot be read, the pointer counts as over the button, so no leave is
  // forced.
  if (!::GetCursorPos(&p)) return true;
  const tk::TPoint c = ScreenToClient(tk::TPoint{p.x, p.y});
  return c.X >= 0 && c.Y >= 0 && c.X < Width() && c.Y < Height();
}

// --- Mouse -------------------------------------------------------------------------------

void TsSpeedButton::MouseEnterHandler() {
  if (OnMouseEnter) OnMouseEnter(this);
  // OnMouseEnter fires on every enter, but the state change happens only on the first.
  if (FCommonData->FMouseAbove) return;
  FCommonData->FMouseAbove = true;
  StateChanged(false, FadeAllowed(aeMouseEnter, FAnimatEvents, FCommonData->SkinManager()));
}

void TsSpeedButton::MouseLeaveHandler() {
  if (!FCommonData->FMouseAbove) return;
  if (OnMouseLeave) OnMouseLeave(this);
  FCommonData->FMouseAbove = false;
  // Leaving releases a press still held down.
  if (State() == tk::bsDown) SetState(tk::bsUp);
  if (Visible()) StateChanged(false, FadeAllowed(aeMouseLeave, FAnimatEvents, FCommonData->SkinManager()));
}

void TsSpeedButton::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) {
  if (!Shared.HintsSaved && tk::Application) {
    Shared.HintsSaved = true;
    Shared.SavedShowHint = tk::Application->ShowHint();
    tk::Application->SetShowHint(false);
  }
  const bool dropDown = Button == tk::mbLeft && Enabled() && FButtonStyle == tbsDropDown && FDropdownMenu &&
                        (X >= Width() - kArrowWidth || !OnClick);
  if (!dropDown) {
    tk::TSpeedButton::MouseDown(Button, Shift, X, Y);
    return;
  }
  Shared.DropDownButton = this;
  StopFading();
  // The press is recorded and any fade stopped even when another menu is open; then nothing more
  // happens.
  if (Shared.DropDownOpen) return;
  Shared.DropDownOpen = true;
  FDroppedDown = true;
  FCommonData->BGChanged = true;
  if (!OnClick) SetState(tk::bsDown);
  GraphRepaint();
  // The menu's top-left corner sits one pixel below the button.
  const tk::TPoint p = ClientToScreen(tk::TPoint{0, Height() + 1});
  FDropdownMenu->SetPopupComponent(this);
  const std::weak_ptr<bool> alive = FAlive;
  FDropdownMenu->Popup(p.X, p.Y);
  // Popup returns once the menu closes, and the shared state is reset before the alive check,
  // since it belongs to no single button.
  Shared.DropDownOpen = false;
  Shared.DropDownButton = nullptr;
  // The menu's handlers, or what its loop dispatched, may have freed us.
  if (alive.expired()) return;
  FDroppedDown = false;
  POINT cur{};
  ::GetCursorPos(&cur);
  // p lies one pixel below the button, so the button spans p.Y - Height - 1 to p.Y - 1 on screen.
  // With the cursor outside that span, a leave ends the hot look.
  if (!(cur.x >= p.X && cur.x < p.X + Width() && cur.y >= p.Y - Height() - 1 && cur.y < p.Y - 1))
    Perform(tk::CM_MOUSELEAVE);
  if (!OnClick) SetState(tk::bsUp);
  FCommonData->BGChanged = true;
  if (!Skinned()) Repaint();
  else GraphRepaint();
}

void TsSpeedButton::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) {
  if (Shared.HintsSaved && tk::Application) {
    // Restores the hint setting saved at the press.
    Shared.HintsSaved = false;
    tk::Application->SetShowHint(Shared.SavedShowHint);
  }
  if (Button == tk::mbLeft && Enabled() && FButtonStyle == tbsDropDown) {
    FDroppedDown = false;
    Shared.DropDownButton = nullptr;
  }
  tk::TSpeedButton::MouseUp(Button, Shift, X, Y);
}

// --- Messages ----------------------------------------------------------------------------

void TsSpeedButton::WndProc(tk::TMessage& m) {
  TsCommonData& d = *FCommonData;
  if (m.Msg == SM_KESTRIXCMD) {
    switch (CommandOf(m)) {
      case KX_SKINLOADED:
        // A handled skin load ends here; otherwise the button becomes opaque once skinned.
        if (FHandler->HandleSkinMessage(m)) return;
        if (Skinned()) SetControlStyle(ControlStyle() + tk::csOpaque);
        return;
      case KX_SKINREMOVED:
        // During destruction the removal is skipped here and the message goes on through the rest
        // of WndProc.
        if (!IsDestroying()) {
          StopFade(FFadeTimer);
          FHandler->HandleSkinMessage(m);
          SetControlStyle(ControlStyle() - tk::csOpaque);
          if (Visible()) Repaint();
        }
        break;
      case KX_SKINREFRESH:
        FHandler->HandleSkinMessage(m);
        if (Visible()) Repaint();
        return;
      case KX_PARENTUPDATED:
        // Only a button waiting on its parent repaints here; otherwise the command goes on.
        if (d.UpdatingFlag()) {
          d.SetUpdating(false);
          GraphRepaint();
          return;
        }
        break;
      case KX_QUERYHANDLED: m.Result = 1; return;
      case KX_REPAINTNOW:
        d.SetUpdating(false);
        // A fade's frame is shown as it is; the cache under it is current.
        if (!FFadeTimer) d.BGChanged = true;
        GraphRepaint();
        return;
      case KX_QUERYAPPLICATION: m.Result = AddressAnswer(m, tk::Application); return;
      default: break;
    }
  }
  // Before the button is ready, or while it is unskinned, it only tracks the mouse flag and fires
  // its events, and the toolkit handles everything else.
  if (!Ready() || !Skinned()) {
    if (m.Msg == tk::CM_MOUSEENTER && Enabled() && !Designing()) {
      d.FMouseAbove = true;
      if (OnMouseEnter) OnMouseEnter(this);
    } else if (m.Msg == tk::CM_MOUSELEAVE && Enabled() && !Designing()) {
      d.FMouseAbove = false;
      if (OnMouseLeave) OnMouseLeave(this);
      if (State() == tk::bsDown) SetState(tk::bsUp);
    }
    tk::TSpeedButton::WndProc(m);
    return;
  }
  if (m.Msg == SM_KESTRIXCMD) {
    switch (CommandOf(m)) {
      case KX_QUERYUPDATING: m.Result = d.UpdatingFlag(); return;
      case KX_SECTIONCHANGED: GraphRepaint(); return;
      case KX_STOPFADE: StopFading(); return;
      default: break;
    }
  }
  switch (m.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      if (Visible()) d.BGChanged = true;
      break;
    // Erasing is swallowed, because the cache covers the whole button.
    case WM_ERASEBKGND: return;
    case WM_LBUTTONUP:
      // A release during a fade ends it and shows the freshly built look at once.
      if (!Designing() && FFadeTimer && FFadeTimer->TmpBmp->Width() == Width()) {
        StopFading();
        PrepareCache();
        GraphRepaint();
      }
      break;
    case tk::CM_TEXTCHANGED:
      // Not passed on: with the caption shown the cache rebuilds, and a hidden caption needs no
      // repaint.
      if (FShowCaption) {
        d.BGChanged = true;
        GraphRepaint();
      }
      return;
    case tk::CM_MOUSEENTER:
      if (Enabled() && !MouseInControl() && !Designing()) MouseEnterHandler();
      break;
    case tk::CM_MOUSELEAVE:
      if (Enabled()) MouseLeaveHandler();
      break;
    default: break;
  }
  // The shared handler sees the message first, and the toolkit sees it only when the handler
  // declines.
  if (FHandler->HandleSkinMessage(m)) return;
  // A click or a drop-down menu may free the button before this returns.
  const std::weak_ptr<bool> alive = FAlive;
  tk::TSpeedButton::WndProc(m);
  if (alive.expired()) return;
  switch (m.Msg) {
    case WM_MOVE:
      if (Designing() && !d.UpdatingFlag()) Repaint();
      break;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      if (Designing() && !d.UpdatingFlag()) GraphRepaint();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Press and release change the state at half speed.
      if (!Designing()) StateChanged(true, FadeAllowed(aeMouseDown, FAnimatEvents, d.SkinManager()));
      break;
    case WM_LBUTTONUP:
      if (Designing() || IsDestroying()) {
        m.Result = 1;
        return;
      }
      StateChanged(true, FadeAllowed(aeMouseUp, FAnimatEvents, d.SkinManager()));
      break;
    // A visibility change clears the mouse flag, so the next enter starts a new hot state.
    case tk::CM_VISIBLECHANGED: d.FMouseAbove = false; break;
    case tk::CM_ENABLEDCHANGED:
      if (Visible() || Designing()) {
        // A fade towards the old state must not outlive it: the new look shows at once.
        StopFade(FFadeTimer);
        d.BGChanged = true;
        if (!IsLoading()) GraphRepaint();
      }
      break;
    case tk::CM_BUTTONPRESSED:
      // A press in another button of the group can change this one, so the cache is rebuilt.
      d.BGChanged = true;
      GraphRepaint();
      break;
    default: break;
  }
}

}  // namespace kx
