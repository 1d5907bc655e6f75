/*
 * Gives the toolkit panel its skinned look on Windows, painted in one of two ways. With a cache,
 * PrepareCache builds a bitmap of the parent's look plus the caption, and PaintCached copies it to
 * the DC. Without one, PaintSolid fills the panel with the section colour, mixed with the parent's
 * colour by the section's Transparency. WndProc passes engine commands to EngineCommand first and
 * splits the rest between SkinnedMessage and PlainMessage by Ready and Skinned; most branches end
 * in Common. BGChanged and HalfVisible in the common data mark the picture stale. After a paint on
 * screen, a KX_PARENTUPDATED command goes to the children, and ParentUpdated passes it further
 * down the tree.
 */
#include "skin/controls/sPanel.h"

#include <windows.h>

#include "skin/base/kxEngineState.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCacheToDevice.h"
#include "skin/engine/sCommonHandler.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sGraphicChildren.h"
#include "skin/engine/sSkinFrame.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "skin/layout/FrameGeometry.h"
#include "skin/pixels/sDeviceFills.h"
#include "toolkit/Forms.h"
#include "toolkit/Handles.h"

namespace kx {

// The common handling, with the panel's own cache building behind
// KX_BUILDCACHE.
class TsPanel::THandler : public TkxCommonHandler {
 public:
  // The handler binds to the panel's common data, so the constructor creates FCommonData before it
  // creates the handler.
  explicit THandler(TsPanel& Panel) : TkxCommonHandler(*Panel.FCommonData), FPanel(Panel) {}
  // The handler's cache rebuild calls back into the panel, so the cache gets the panel's caption
  // and OnPaint drawing over the parent-based look.
  void PrepareCache() override { FPanel.PrepareCache(); }
  // Exposes the handler's IsOwnManager check; EngineCommand uses it to act on skin load, removal
  // and refresh itself while still passing every one to the children.
  bool Own(intptr_t Sender) const { return IsOwnManager(Sender); }

 private:
  // Not owned: the panel owns the handler through FHandler.
  TsPanel& FPanel;
};

namespace {

// T percent of the parent's colour over the rest of the own one, per channel.
tk::TColor MixPercent(tk::TColor Own, tk::TColor Parent, int T) {
  auto mix = [T](uint8_t o, uint8_t p) {
    // Per channel, for example own 200, parent 100 and T 30 give 0.3 * 100 + 0.7 * 200 = 170.
    return static_cast<uint8_t>(tk::Round(T / 100.0 * p + (1 - T / 100.0) * o));
  };
  // With the getter names in parentheses, a function-like GetRValue macro from the system header
  // cannot expand here, because the name is not followed by an opening parenthesis.
  return tk::RGBColor(mix((tk::GetRValue)(Own), (tk::GetRValue)(Parent)), mix((tk::GetGValue)(Own), (tk::GetGValue)(Parent)),
                      mix((tk::GetBValue)(Own), (tk::GetBValue)(Parent)));
}

// A canvas on a device context for the length of a scope, drawing with
// Font and a clear brush; the DC gets its own objects back at the end.
class TScopedCanvas {
 public:
  TScopedCanvas(HDC DC, tk::TFont* Font) {
    FCanvas.SetHandle(DC);
    FCanvas.Font()->Assign(Font);
    // With a clear brush, text goes onto the DC without filling a box behind it.
    FCanvas.Brush()->SetStyle(tk::bsClear);
  }
  ~TScopedCanvas() { FCanvas.SetHandle(nullptr); }
  // Copying is disabled because two copies would both detach the same DC.
  TScopedCanvas(const TScopedCanvas&) = delete;
  TScopedCanvas& operator=(const TScopedCanvas&) = delete;
  tk::TCanvas* Get() { return &FCanvas; }

 private:
  tk::TCanvas FCanvas;
};

// A control that is not a TWinControl has no window and is drawn by its parent. PaintSolid cuts
// these controls out of its fill, and PaintGraphicChildren draws them.
bool IsGraphic(tk::TControl* c) { return !dynamic_cast<tk::TWinControl*>(c); }

}  // namespace

TsPanel::TsPanel(tk::TComponent* AOwner)
    : tk::TPanel(AOwner), FCommonData(std::make_unique<TsCommonData>(this, true)) {
  // Tags the common data with the panel's control class before the handler is made.
  FCommonData->COC = cocPanel;
  FHandler = std::make_unique<THandler>(*this);
}

TsPanel::~TsPanel() {
  // Messages that reach the panel while its window goes find no skin state.
  FHandler.reset();
  // The handler goes before the common data it refers to.
  FCommonData.reset();
}

void TsPanel::AfterConstruction() {
  tk::TPanel::AfterConstruction();
  // The common data resolves its skin state both after construction and after loading, when
  // streamed properties such as the section are in place.
  FCommonData->Loaded();
}

void TsPanel::Loaded() {
  tk::TPanel::Loaded();
  FCommonData->Loaded();
}

// Skinned handling needs a window, a parent and a finished load; until all hold, WndProc takes the
// plain path.
bool TsPanel::Ready() {
  return HandleAllocated() && !ControlState().Contains(tk::csCreating) && !IsLoading() &&
         !ComponentState().Contains(tk::csReading) && !IsDestroying() && Parent();
}

// A panel with a custom colour fills directly unless an animation runs, since the cache holds the
// parent-based look.
bool TsPanel::PaintsThroughCache() const {
  return (FCommonData->UsesCache() && !FCommonData->CustomColor()) || AnimationFlag();
}

// Re-reads whether the panel must still wait (IsUpdating), stores it and returns the stored flag.
// The painting paths skip their work while it is set, and ParentUpdated clears it later.
bool TsPanel::RefreshUpdating() {
  FCommonData->SetUpdating(FCommonData->IsUpdating());
  return FCommonData->UpdatingFlag();
}

// The client rect inset by BevelInset on every side; for example, 100x40 with inset 2 gives
// (2,2)-(98,38).
tk::TRect TsPanel::CaptionArea() {
  tk::TRect r = ClientRect();
  const int inset = BevelInset();
  r.Inflate(-inset, -inset);
  return r;
}

// --- Painting -----------------------------------------------------------------------------

void TsPanel::Paint() {
  tk::TPanel::Paint();
  if (Showing() && OnPaint) OnPaint(this, Canvas());
}

void TsPanel::PaintWindow(HDC DC) {
  // The toolkit paint is skipped only for a paint copy of a skinned panel. OurPaint follows in
  // every case and returns at once when the panel is unskinned.
  if (!ControlState().Contains(tk::csPaintCopy) || !Skinned()) tk::TPanel::PaintWindow(DC);
  OurPaint(DC, true);
}

void TsPanel::OurPaint(HDC DC, bool SendUpdated) {
  // Also returns during destruction, once FCommonData has been released.
  if (!Showing() || !FCommonData || !Skinned()) return;
  // A null DC falls back to the control canvas's handle.
  if (!DC) DC = Canvas()->Handle();
  if (PaintsThroughCache()) PaintCached(DC);
  else PaintSolid(DC);
  // A copy paint into another DC leaves the children alone, because nothing on screen was redrawn.
  if (SendUpdated && !ControlState().Contains(tk::csPaintCopy)) {
    tk::TMessage m = MakeCommand(KX_PARENTUPDATED);
    BroadcastToChildren(this, m);
  }
}

void TsPanel::PaintCached(HDC DC) {
  TsCommonData& d = *FCommonData;
  // While the panel is updating, the stale checks are skipped and whatever the cache holds is
  // shown.
  if (!RefreshUpdating()) {
    // Read before HalfVisible is recomputed, so the rebuild answers to staleness left by the
    // previous paint.
    const bool stale = d.HalfVisible || d.BGChanged;
    if (d.RepaintIfMoved()) {
      RECT clip{};
      ::GetClipBox(DC, &clip);
      // A clip box smaller than the panel means part of it is covered or off-screen. For example,
      // a clip of 80x40 on a 100x40 panel sets HalfVisible, so the next paint rebuilds the cache.
      d.HalfVisible = clip.right - clip.left != Width() || clip.bottom - clip.top != Height();
    } else {
      d.HalfVisible = false;
    }
    // UrgentPainting shows the old cache rather than spend time on a rebuild.
    if (stale && !d.UrgentPainting) PrepareCache();
  }
  // The cache is copied at full size to the DC origin, and the window-less children are drawn over
  // it.
  CopyCacheToDevice(d, tk::TRect{0, 0, Width(), Height()}, DC, tk::TPoint{0, 0});
  PaintGraphicChildren(DC, this, tk::TPoint{0, 0});
}

void TsPanel::PaintSolid(HDC DC) {
  TsCommonData& d = *FCommonData;
  const TsGeneralData* s = d.Section();
  // A solid paint does not wait on the parent, so the updating flag is cleared first.
  d.SetUpdating(false);
  const int frame = SkinFrameWidth(d);
  const int w = Width(), h = Height();
  const tk::TRect whole{0, 0, w, h};
  {
    const tk::TDCState state(DC);
    // Visible window-less children are cut out of the clip so the fill does not cover them; they
    // are painted after this scope ends.
    for (int i = 0; i < ControlCount(); ++i)
      if (tk::TControl* c = Controls(i); c->Visible() && IsGraphic(c))
        ::ExcludeClipRect(DC, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());

    // A custom colour answers the query itself; otherwise the parent says what it shows behind the
    // panel. With neither, q keeps its default-constructed values.
    TBackgroundQuery q;
    if (d.CustomColor()) {
      q.Kind = kxBGColor;
      q.Color = tk::ColorToRGB(Color());
    } else if (Parent()) {
      QueryControlBackground(q, Parent(), false);
    }
    if (s->Transparency == 100 && q.Kind == kxBGBitmap && q.Bmp) {
      // The parent's picture under the panel shows through, inside the frame.
      HDC src = q.Bmp->Canvas()->Handle();
      // q.X and q.Y are the parent bitmap's offset, so the panel's position is added. For example,
      // q.X 0, Left 10 and frame 2 copy from source x 12 to destination x 2.
      const int x = q.X + Left(), y = q.Y + Top();
      if (frame > 0) {
        tk::TRect inner;
        PaintSkinFrame(DC, whole, frame, inner, 0, d);
        ::BitBlt(DC, frame, frame, w - 2 * frame, h - 2 * frame, src, x + frame, y + frame, SRCCOPY);
      } else {
        ::BitBlt(DC, 0, 0, w, h, src, x, y, SRCCOPY);
      }
    } else {
      const tk::TColor own = d.CustomColor() ? tk::ColorToRGB(Color()) : tk::ColorToRGB(s->Color);
      // A parent may answer with a system colour: mixed by its bytes it would
      // not be the colour shown.
      const tk::TColor parent = q.Kind == kxBGColor ? tk::ColorToRGB(q.Color) : ReportedColor(Parent());
      const int t = s->Transparency;
      // Transparency at or below 0 gives the own colour, at or above 100 the parent's, and
      // anything between is mixed. For example, 50 with a white own colour and a black parent
      // gives (128,128,128).
      const tk::TColor colour = t <= 0 ? own : t >= 100 ? parent : MixPercent(own, parent, t);
      if (frame > 0) {
        tk::TRect inner;
        // The frame is painted first and reports its inner rect, which the colour then fills.
        PaintSkinFrame(DC, whole, frame, inner, 0, d);
        FillDeviceRect(DC, inner, colour);
      } else {
        FillDeviceRect(DC, whole, colour);
      }
    }
    // Caption and OnPaint are drawn while the clip still leaves out the window-less children.
    PaintCaption(DC);
    // The solid paint used the current background, so the stale mark is cleared.
    d.BGChanged = false;
  }
  PaintGraphicChildren(DC, this, tk::TPoint{0, 0});
}

void TsPanel::PaintCaption(HDC DC) {
  // The temporary canvas carries the panel's font onto the DC; OnPaint draws on this canvas, not
  // on the control's own.
  TScopedCanvas canvas(DC, Font());
  WriteText(CaptionArea(), canvas.Get(), nullptr);
  if (OnPaint) OnPaint(this, canvas.Get());
}

void TsPanel::PrepareCache() {
  TsCommonData& d = *FCommonData;
  // With no cache and no animation there is nothing to build, and PaintSolid draws instead.
  if (!d.UsesCache() && !AnimationFlag()) return;
  d.InitCacheBmp();
  tk::TBitmap* cache = d.FCacheBmp.get();
  // Paints the parent's look under the panel, at its position (Left, Top), into the full-size
  // cache.
  PaintControlLookOverParent(d, Parent(), true, true, cache, tk::TPoint{Left(), Top()},
                             tk::TRect{0, 0, Width(), Height()}, 0);
  tk::TCanvas* c = cache->Canvas();
  c->Brush()->SetStyle(tk::bsClear);
  WriteText(CaptionArea(), c, nullptr);
  if (OnPaint) OnPaint(this, c);
  // Records the finished build in the common data with state 0.
  d.CacheBuilt(0);
}

void TsPanel::WriteText(tk::TRect R, tk::TCanvas* Canvas, HDC DC) {
  // Callers pass a canvas or a DC; with neither, nothing is drawn. A DC gets a temporary canvas
  // that is released on return.
  if (!ShowCaption()) return;
  std::unique_ptr<TScopedCanvas> temporary;
  if (!Canvas) {
    if (!DC) return;
    temporary = std::make_unique<TScopedCanvas>(DC, Font());
    Canvas = temporary->Get();
  }
  const tk::String text = Caption();
  // An empty caption draws nothing, though a temporary canvas may already have been made.
  if (text.empty()) return;
  const uint32_t flags = TextFormatFor(this, Alignment()) | DT_WORDBREAK;
  Canvas->Font()->Assign(Font());
  tk::TRect measured = R;
  // The wrapped text's height is measured into a copy with DT_CALCRECT, so R stays the bounds in
  // which PanelCaptionRect then places text of that height.
  Canvas->TextDraw(text, measured, flags | DT_CALCRECT);
  R = PanelCaptionRect(R, 0, BorderWidth(), measured.Height());
  WriteSkinText(Canvas, text, Enabled(), false, *FCommonData, flags, R);
}

// --- Messages -----------------------------------------------------------------------------

void TsPanel::WndProc(tk::TMessage& Message) {
  // Once the destructor has released the common data, messages skip all skin handling.
  if (!FCommonData) return Inherited(Message);
  // Commands that EngineCommand handles stop here; everything else, including commands it
  // declines, goes on to the skinned or plain path.
  if (!(Message.Msg == SM_KESTRIXCMD && EngineCommand(Message))) {
    if (Ready() && Skinned()) SkinnedMessage(Message);
    else PlainMessage(Message);
  }
  // The enter and leave events fire after the message is handled, whichever path took it.
  if (Message.Msg == tk::CM_MOUSEENTER) OnMouseEnter(this);
  else if (Message.Msg == tk::CM_MOUSELEAVE) OnMouseLeave(this);
}

void TsPanel::Common(tk::TMessage& m) {
  // The shared handler sees the message first, and the toolkit handles it only when the handler
  // declines.
  if (!FHandler->HandleSkinMessage(m)) Inherited(m);
}

bool TsPanel::EngineCommand(tk::TMessage& m) {
  // Skin load and removal clear csOpaque from the control style; refresh leaves the style as it
  // is.
  auto opaque = [this](bool On) {
    tk::TControlStyle style = ControlStyle();
    style.Set(tk::csOpaque, On);
    SetControlStyle(style);
  };
  switch (CommandOf(m)) {
    // Children hear a new skin before the panel reacts to it, while removal and refresh act on the
    // panel first and pass the command on afterwards.
    case KX_SKINLOADED:
      opaque(false);
      BroadcastToChildren(this, m);
      if (FHandler->Own(m.LParam)) FHandler->HandleSkinMessage(m);
      return true;
    case KX_SKINREMOVED:
      opaque(false);
      if (FHandler->Own(m.LParam)) {
        FHandler->HandleSkinMessage(m);
        Invalidate();
      }
      BroadcastToChildren(this, m);
      return true;
    case KX_SKINREFRESH:
      if (FHandler->Own(m.LParam)) {
        FHandler->HandleSkinMessage(m);
        // The redraw needs a window and is skipped while the panel loads.
        if (HandleAllocated() && !IsLoading()) {
          ::InvalidateRect(Handle(), nullptr, TRUE);
          ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
        }
      }
      BroadcastToChildren(this, m);
      return true;
    case KX_QUERYHANDLED: m.Result = 1; return true;
    case KX_QUERYBACKGROUND: {
      TsSkinManager* mgr = FCommonData->EffectiveManager();
      // Without a manager, a section or a valid border image, the query is declined and goes on to
      // the skinned or plain path.
      if (!mgr || !FCommonData->Section() || !mgr->IsValidImgIndex(FCommonData->BorderIndex)) return false;
      QueryBackground(m);
      return true;
    }
    case KX_QUERYAPPLICATION: m.Result = AddressAnswer(m, tk::Application); return true;
    default: return false;
  }
}

void TsPanel::QueryBackground(tk::TMessage& m) {
  // The answer is written through the pointer: only a send from this
  // process may name one.
  if (!m.LParam || !IsTrustedPointerCommand(m)) return;
  TsCommonData& d = *FCommonData;
  auto& q = *reinterpret_cast<TBackgroundQuery*>(m.LParam);
  // A stale or half-visible cache is rebuilt before answering, unless the panel is updating or
  // fully transparent.
  if ((d.BGChanged || d.HalfVisible) && !d.IsUpdating() && d.Section()->Transparency != 100) PrepareCache();
  d.AnswerBackgroundQuery(q);
  // With a window border the children's origin is the client area's.
  if (ClientWidth() != Width() && q.Kind == kxBGBitmap && !q.PaintNow) {
    // For example, an inset of 2 moves a child's offset into the panel bitmap by 2 in both
    // directions.
    q.X += BevelInset();
    q.Y += BevelInset();
  }
}

void TsPanel::SkinnedMessage(tk::TMessage& m) {
  TsCommonData& d = *FCommonData;
  if (m.Msg == SM_KESTRIXCMD) {
    switch (CommandOf(m)) {
      case KX_PARENTUPDATED: return ParentUpdated(m);
      case KX_QUERYUPDATING: m.Result = d.IsUpdating() ? 1 : 0; return;
      // Other engine commands go to the handler's command dispatch.
      default: FHandler->HandleSkinCommand(m); return;
    }
  }
  switch (m.Msg) {
    case WM_SIZE: d.BGChanged = true; return Common(m);
    case WM_SETFOCUS:
    // Focus changes go straight to the toolkit, without the shared handler.
    case WM_KILLFOCUS: return Inherited(m);
    case WM_PAINT: return WMPaint(m);
    case WM_ERASEBKGND: return WMEraseBkgnd(m);
    case WM_WINDOWPOSCHANGING:
      // Moving an opaque section does not change its picture, but any transparency shows the new
      // background under it.
      if (d.Section()->Transparency != 0) d.BGChanged = true;
      return Common(m);
    case WM_PRINT: return WMPrint(m);
    case tk::CM_VISIBLECHANGED:
      d.BGChanged = true;
      // Shown or hidden, the panel stops waiting and its background is stale.
      d.SetUpdating(false);
      return Inherited(m);
    case tk::CM_COLORCHANGED:
      if (d.CustomColor()) d.BGChanged = true;
      return Common(m);
    case tk::CM_TEXTCHANGED:
      // Not passed on: the common data invalidates the panel instead, and only when it has a
      // parent.
      if (Parent()) d.Invalidate();
      return;
    default: break;
  }
  Common(m);
  // A new font restyles a shown caption, so after the handler the cache is marked stale and the
  // panel repaints at once.
  if (m.Msg == WM_SETFONT && !Caption().empty()) {
    d.BGChanged = true;
    Repaint();
  } else if (m.Msg == tk::CM_ENABLEDCHANGED) {
    d.Invalidate();
  }
}

void TsPanel::PlainMessage(tk::TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      // A panel painted by its handler paints its background there too.
      if (!OnPaint) Inherited(m);
      return;
    // The skin state stays in step while unskinned too, as every control's does.
    default: return Common(m);
  }
}

void TsPanel::ParentUpdated(tk::TMessage& m) {
  TsCommonData& d = *FCommonData;
  // Only a panel that was waiting on its parent redraws, and RefreshUpdating checks first whether
  // it must still wait. Children get the command either way, so it reaches the whole tree.
  if (d.UpdatingFlag()) {
    d.SetUpdating(false);
    if (!RefreshUpdating())
      ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  }
  BroadcastToChildren(this, m);
}

void TsPanel::WMPaint(tk::TMessage& m) {
  // A hidden panel outside design mode leaves the paint to Common.
  if (!Visible() && !ComponentState().Contains(tk::csDesigning)) return Common(m);
  HDC given = reinterpret_cast<HDC>(m.WParam);
  // Cleared before the paint DC is taken, so an erase that arrives while it is taken can set the
  // flag for the test below.
  FErasedInPaint = false;
  std::unique_ptr<tk::TPaintDC> paint;
  // Without a given DC the paint DC is held until return, even when the cache branch draws through
  // a window DC.
  if (!given) paint = std::make_unique<tk::TPaintDC>(Handle());
  const bool updating = RefreshUpdating();
  if (PaintsThroughCache() && !updating) {
    // The whole client area, not the update region: a clip box smaller
    // than the panel would mark it half visible and rebuild the cache.
    std::unique_ptr<tk::TWindowDC> own;
    HDC dc = given;
    if (!dc) {
      own = std::make_unique<tk::TWindowDC>(Handle());
      dc = own->Get();
    }
    const tk::TDCState state(dc);
    auto* canvas = static_cast<tk::TControlCanvas*>(Canvas());
    tk::TControlState cs = ControlState();
    // csCustomPaint stays set only while the cached paint runs, and is cleared on a normal or an
    // exceptional exit.
    cs.Include(tk::csCustomPaint);
    SetControlState(cs);
    const auto endCustomPaint = [this] {
      tk::TControlState now = ControlState();
      now.Exclude(tk::csCustomPaint);
      SetControlState(now);
    };
    try {
      // Binds the control canvas to dc for the length of OurPaint.
      const tk::TCanvasDCScope bound(*canvas, dc);
      canvas->UpdateTextFlags();
      OurPaint(dc, true);
    } catch (...) {
      endCustomPaint();
      throw;
    }
    endCustomPaint();
  } else if (!updating && (given || !ParentBackground() || !FErasedInPaint)) {
    // The erase paints a panel that shows its parent's background; a paint
    // without an erase (or onto a given DC) must not leave it blank.
    OurPaint(given ? given : paint->Get(), true);
  }
  m.Result = 0;
}

void TsPanel::WMEraseBkgnd(tk::TMessage& m) {
  TsCommonData& d = *FCommonData;
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  // WParam equal to LParam marks the background request handled further down; any other erase is a
  // normal one.
  if (m.WParam != static_cast<uintptr_t>(m.LParam)) {
    // A normal erase paints the panel only when it paints solid, because a cached panel paints in
    // WM_PAINT. Result 1 reports the background as done either way.
    if (!RefreshUpdating() && !PaintsThroughCache()) {
      OurPaint(dc, true);
      FErasedInPaint = true;
    }
    m.Result = 1;
    return;
  }
  if (!dc) return Common(m);
  // The toolkit asks for the panel's background in a child's DC.
  if (d.BGChanged) PrepareCache();
  // Tested again after the rebuild: while BGChanged stays set, the DC is left unpainted.
  if (!d.BGChanged) {
    if (PaintsThroughCache())
      ::BitBlt(dc, 0, 0, Width(), Height(), d.FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    else
      FillDeviceRect(dc, tk::TRect{0, 0, Width(), Height()},
                     static_cast<tk::TColor>(SendCommand(Handle(), KX_QUERYCOLOR)));
  }
  m.Result = 1;
}

void TsPanel::WMPrint(tk::TMessage& m) {
  TsCommonData& d = *FCommonData;
  // For printing, the panel stops waiting, rebuilds the cache and paints without notifying its
  // children.
  d.SetUpdating(false);
  PrepareCache();
  UpdateCorners(d, 0, 15);
  OurPaint(reinterpret_cast<HDC>(m.WParam), false);
}

}  // namespace kx
