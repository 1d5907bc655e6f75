/*
 * Implements the two panel adapters, a panel-component lookup and a whole-window cache painter;
 * both adapters build their look in the skin state's cache bitmap and copy parts of it to the
 * screen. TkxPanelWnd reacts only while its owner control accepts child controls and the skin
 * manager is active. Its WM_PAINT invalidates with erase, and the erase handler shifts the DC by
 * the border and calls KX_WMPaint. KX_WMPaint rebuilds the cache when BGChanged or the previous
 * HalfVisible asks for it, then copies the inside and paints window-less children. TkxDlgPanelWnd
 * rebuilds its cache on every paint and keeps its panel's colour at the skin's global colour.
 * After each base call that can free the adapter, the FAlive token is checked before members are
 * touched.
 */
#include "skin/controls/kxPanelWnd.h"

#include <windows.h>

#include <algorithm>

#include "skin/engine/kxAdapterSections.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCacheToDevice.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sGraphicChildren.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "toolkit/Forms.h"
#include "toolkit/Handles.h"

namespace kx {

namespace {

// A non-empty given name wins; otherwise the section follows the owner panel's outer and inner
// bevels and whether it has a border. Without a TCustomPanel owner the given name is passed on
// unchanged.
tk::String PanelSection(const tk::String& Given, const TsCommonData* Data) {
  if (!Given.empty()) return Given;
  auto* p = Data ? dynamic_cast<tk::TCustomPanel*>(Data->FOwnerControl) : nullptr;
  if (!p) return Given;
  return PanelSectionFor(p->BevelOuter(), p->BevelInner(), p->BorderStyle() != tk::bsNone);
}

tk::String DlgPanelSection(const tk::String& Given, const tk::TWinControl* Panel) {
  if (!Given.empty()) return Given;
  // The class name is compared exactly, so any other class, a TPanel descendant included, gets
  // "GROUPBOX".
  return Panel && Panel->ClassName() == L"TPanel" ? L"CHECKBOX" : L"GROUPBOX";
}

// Assumes equal borders on both sides and uses widths only: a window 104 wide with a client 100
// wide gives 2.
int HalfBorder(HWND Wnd) {
  RECT w{}, c{};
  ::GetWindowRect(Wnd, &w);
  ::GetClientRect(Wnd, &c);
  return ((w.right - w.left) - (c.right - c.left)) / 2;
}

// The four strips E pixels wide along the edges of a W x H picture.
void CopyBorderStrips(HDC DC, tk::TBitmap* Bmp, int W, int H, int E) {
  // Nothing is drawn for a width of zero or less, or for a missing or empty picture.
  if (E <= 0 || !Bmp || Bmp->Empty()) return;
  tk::detail::FlushPixelStore();
  // Top and bottom strips span the full width; the side strips run only between them, so each
  // corner is copied once. For W=100, H=50, E=2: rows 0–1, rows 48–49, then columns 0–1 and 98–99
  // over rows 2–47.
  HDC src = Bmp->Canvas()->Handle();
  ::BitBlt(DC, 0, 0, W, E, src, 0, 0, SRCCOPY);
  ::BitBlt(DC, 0, H - E, W, E, src, 0, H - E, SRCCOPY);
  ::BitBlt(DC, 0, E, E, H - 2 * E, src, 0, E, SRCCOPY);
  ::BitBlt(DC, W - E, E, E, H - 2 * E, src, W - E, E, SRCCOPY);
}

// The DC given by a message, or the whole window's for the length of a scope.
class TTargetDC {
 public:
  // With no DC given, a window DC is owned for the object's lifetime; FOwn is set before the body
  // reads it.
  TTargetDC(HWND Wnd, HDC Given) : FOwn(Given ? nullptr : std::make_unique<tk::TWindowDC>(Wnd, true)) {
    FDC = Given ? Given : FOwn->Get();
  }
  HDC Get() const { return FDC; }

 private:
  std::unique_ptr<tk::TWindowDC> FOwn;
  HDC FDC;
};

bool Updating(TsCommonData& d) {
  // Refreshes the stored updating flag from IsUpdating before reading it; callers paint nothing
  // while it is set.
  d.SetUpdating(d.IsUpdating());
  return d.UpdatingFlag();
}

void SendRedraw(HWND Wnd, bool On) { ::SendMessageW(Wnd, WM_SETREDRAW, On ? TRUE : FALSE, 0); }

bool ChildCreatedOrDestroyed(const tk::TMessage& m) {
  // The low word of WM_PARENTNOTIFY's WParam names the child event.
  const uint16_t e = m.WParamLo();
  return e == WM_CREATE || e == WM_DESTROY;
}

void ControlAdded(HWND Wnd, tk::TControl* Owner) {
  if (tk::TCustomForm* form = Owner ? tk::GetParentForm(Owner) : nullptr) {
    SendControlCommand(form, KX_CONTROLADDED);
    return;
  }
  // Without an owner form, the notice goes to the root window, unless this window is its own root.
  if (HWND top = ::GetAncestor(Wnd, GA_ROOT); top && top != Wnd) SendCommand(top, KX_CONTROLADDED);
}

tk::TWinControl* FindIn(tk::TComponent* Owner, HWND Wnd) {
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    tk::TComponent* c = Owner->Components(i);
    // Only components with an allocated handle are compared; each component's own components are
    // searched before its next sibling.
    if (auto* w = dynamic_cast<tk::TWinControl*>(c); w && w->HandleAllocated() && w->Handle() == Wnd) return w;
    if (tk::TWinControl* found = FindIn(c, Wnd)) return found;
  }
  return nullptr;
}

}  // namespace

void PaintWindowLookCache(TkxMainWnd& a) {
  TsCommonData* d = a.SkinData;
  if (!d) return;
  UpdateWindowGeometry(&a);
  // The cache is created on first use and then kept as 24-bit and resized to the window.
  if (!d->FCacheBmp) d->FCacheBmp = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf24bit);
  tk::TBitmap* bmp = d->FCacheBmp.get();
  if (bmp->PixelFormat() != tk::TPixelFormat::pf24bit) bmp->SetPixelFormat(tk::TPixelFormat::pf24bit);
  if (bmp->Width() != a.WndSize.cx) bmp->SetWidth(a.WndSize.cx);
  if (bmp->Height() != a.WndSize.cy) bmp->SetHeight(a.WndSize.cy);
  const TCacheInfo ci = GetWindowParentCache(a.CtrlHandle);
  PaintControlLook(*d, ci, true, true, bmp, a.WndPos, tk::TRect{0, 0, a.WndSize.cx, a.WndSize.cy}, 0);
  d->BGChanged = false;
}

tk::TWinControl* FindWindowComponent(HWND Wnd) {
  return Wnd && tk::Application ? FindIn(tk::Application, Wnd) : nullptr;
}

// --- Panel ------------------------------------------------------------------------------

TkxPanelWnd::TkxPanelWnd(HWND Handle, bool Repaint, const tk::String& SkinSection, TsSkinManager* Manager,
                         TsCommonData* Data)
    : TkxMainWnd(Handle, Repaint, PanelSection(SkinSection, Data), Manager, Data) {}

tk::TWinControl* TkxPanelWnd::Container() const {
  auto* w = SkinData ? dynamic_cast<tk::TWinControl*>(SkinData->FOwnerControl) : nullptr;
  // Any other owner yields null: kxWndProc then falls back to the common handling, and the paint
  // methods do nothing.
  return w && w->ControlStyle().Contains(tk::csAcceptsControls) ? w : nullptr;
}

int TkxPanelWnd::BorderWidth() const { return HalfBorder(CtrlHandle); }

void TkxPanelWnd::PrepareCache() {
  tk::TWinControl* p = Container();
  if (!p) return;
  TsCommonData& d = *SkinData;
  d.InitCacheBmp();
  tk::TBitmap* cache = d.FCacheBmp.get();
  PaintControlLook(d, d.GetParentCache(), true, true, cache, tk::TPoint{p->Left(), p->Top()},
                   tk::TRect{0, 0, p->Width(), p->Height()}, 0);
  // The client rectangle inside the bevels, in the cache's (window) coordinates.
  tk::TRect r = p->ClientRect();
  const auto* panel = dynamic_cast<tk::TCustomPanel*>(p);
  // Panels inset the caption by their bevels, other controls by their border width.
  const int inset = panel ? panel->BevelInset() : p->BorderWidth();
  r.Inflate(-inset, -inset);
  const int a = BorderWidth();
  // ClientRect is in client coordinates but the cache covers the whole window. With client 100x40,
  // inset 3 and border 2, r becomes {5,5,99,39}.
  r.Offset(a, a);
  WriteText(r, cache->Canvas());
  d.BGChanged = false;
}

void TkxPanelWnd::WriteText(tk::TRect R, tk::TCanvas* Canvas) {
  if (Caption.empty() || !Canvas) return;
  tk::TControl* owner = SkinData->FOwnerControl;
  if (owner) Canvas->Font()->Assign(owner->Font());
  Canvas->Brush()->SetStyle(tk::bsClear);
  const int h = Canvas->TextHeight(L"W");
  // The box shrinks to one text line centred on the old box: top 5, bottom 39 and h 16 give top 14
  // and bottom 30.
  R.Top = (R.Top + R.Bottom - h) / 2;
  R.Bottom = R.Top + h;
  // A disabled owner gets disabled text; with no owner the caption counts as enabled.
  WriteSkinText(Canvas, Caption, owner ? owner->Enabled() : true, false, *SkinData, DT_CENTER | DT_VCENTER, R);
}

void TkxPanelWnd::KX_WMPaint(HDC Given) {
  tk::TWinControl* p = Container();
  if (!p || p->IsDestroying()) return;
  // No painting while the owner is being destroyed or its parent is still being created.
  if (tk::TWinControl* parent = p->Parent(); parent && parent->ControlState().Contains(tk::csCreating)) return;
  TsCommonData& d = *SkinData;
  const TTargetDC dc(CtrlHandle, Given);
  const tk::TDCState state(dc.Get());
  if (Updating(d)) return;
  // Decided before HalfVisible is updated below, so the paint after a partly clipped one rebuilds
  // the whole cache.
  const bool rebuild = d.HalfVisible || d.BGChanged;
  if (d.RepaintIfMoved()) {
    RECT clip{};
    ::GetClipBox(dc.Get(), &clip);
    // A clip box smaller than the panel marks the panel as half visible.
    d.HalfVisible = clip.right - clip.left != p->Width() || clip.bottom - clip.top != p->Height();
  } else {
    d.HalfVisible = false;
  }
  if (rebuild) PrepareCache();
  const int a = BorderWidth();
  // Only the inside of the border: width 100 and border 2 copy columns 2 to 97; the frame paint
  // supplies the strips.
  CopyCacheToDevice(d, tk::TRect{a, a, p->Width() - a, p->Height() - a}, dc.Get(), tk::TPoint{a, a});
  PaintGraphicChildren(dc.Get(), p, tk::TPoint{a, a});
  // Children are told the parent's picture is ready; each one's KX_PARENTUPDATED clears its
  // updating flag and redraws it.
  tk::TMessage done = MakeCommand(KX_PARENTUPDATED);
  BroadcastToChildren(p, done);
}

void TkxPanelWnd::KX_WMNCPaint(HDC Given) {
  tk::TWinControl* p = Container();
  if (!p) return;
  UpdateWindowGeometry(this);
  const TTargetDC dc(CtrlHandle, Given);
  // The cache may not have been built yet when the frame is painted first:
  // the border would be left unpainted.
  if (SkinData->BGChanged && !Updating(*SkinData)) PrepareCache();
  CopyBorderStrips(dc.Get(), SkinData->FCacheBmp.get(), WndSize.cx, WndSize.cy, BorderWidth());
}

void TkxPanelWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  // The visibility is read before dispatch because WMSetText decides by it.
  if (!Container() || !manager || !manager->Active()) return TkxMainWnd::kxWndProc(m);
  const bool visible = ::IsWindowVisible(CtrlHandle) != 0;
  switch (m.Msg) {
    case SM_KESTRIXCMD: return PanelCommand(m);
    case WM_SETTEXT: return WMSetText(m, visible);
    case WM_PAINT: return WMPaint(m);
    case WM_ERASEBKGND: return WMEraseBkgnd(m);
    case WM_UPDATEUISTATE: m.Result = 1; return;
    case WM_NCPAINT:
      KX_WMNCPaint(nullptr);
      // A result of 0 and no common handling: the system frame is never drawn.
      m.Result = 0;
      return;
    case WM_PARENTNOTIFY:
      if (!ChildCreatedOrDestroyed(m)) break;
      {
        const std::weak_ptr<bool> token = FAlive;
        TkxMainWnd::kxWndProc(m);
        // Only a creation is announced, and only if the common handling left the adapter alive.
        if (Alive(token) && m.WParamLo() == WM_CREATE) ControlAdded(CtrlHandle, SkinData->FOwnerControl);
      }
      return;
    case WM_PRINT: {
      const HDC dc = reinterpret_cast<HDC>(m.WParam);
      // Forces a rebuild so the printed picture is current, then paints the inside and the frame
      // into the same DC.
      SkinData->BGChanged = true;
      KX_WMPaint(dc);
      KX_WMNCPaint(dc);
      m.Result = 0;
      return;
    }
    default: break;
  }
  const std::weak_ptr<bool> token = FAlive;
  TkxMainWnd::kxWndProc(m);
  // After the common handling of a position change, the frame is repainted at once.
  if (m.Msg == WM_WINDOWPOSCHANGING && Alive(token)) ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
}

// The caption is drawn by the skin: the window's own drawing of it is held
// back. The window's handling may free the adapter.
void TkxPanelWnd::WMSetText(tk::TMessage& m, bool Visible) {
  // A hidden window's caption is only stored, with nothing repainted.
  if (!Visible) return TkxMainWnd::kxWndProc(m);
  const HWND h = CtrlHandle;
  // Redraw is off during the common handling so the window's own caption drawing never shows; the
  // skin's caption follows through a rebuilt cache.
  SendRedraw(h, false);
  const std::weak_ptr<bool> token = FAlive;
  TkxMainWnd::kxWndProc(m);
  SendRedraw(h, true);
  if (!Alive(token)) return;
  SkinData->BGChanged = true;
  ::SendMessageW(h, WM_PAINT, 0, 0);
}

void TkxPanelWnd::PanelCommand(tk::TMessage& m) {
  // Compares LParam with this adapter's manager; only commands from the own manager refresh
  // children or drop the skin.
  const bool own = reinterpret_cast<TsSkinManager*>(m.LParam) == SkinManager;
  switch (m.WParamHi()) {
    case KX_SKINREFRESH: {
      // The common handling passes a loaded skin on to the children itself.
      const std::weak_ptr<bool> token = FAlive;
      TkxMainWnd::kxWndProc(m);
      if (own && Alive(token))
        if (tk::TWinControl* p = Container()) BroadcastToChildren(p, m);
      return;
    }
    case KX_SKINREMOVED:
      if (own) {
        SkinData->SkinIndex = -1;
        // Without a skin the owner control no longer claims to be opaque; the common handling then
        // runs as well.
        if (tk::TWinControl* p = Container()) p->SetControlStyle(p->ControlStyle() - tk::csOpaque);
      }
      break;
    case KX_PARENTUPDATED:
      SkinData->SetUpdating(false);
      ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
      return;
    case KX_QUERYHANDLED: m.Result = 1; return;
    // Answered without building: the cache is built when the panel paints.
    case KX_BUILDCACHE: m.Result = 0; return;
    case KX_QUERYAPPLICATION: m.Result = AddressAnswer(m, tk::Application); return;
    default: break;
  }
  TkxMainWnd::kxWndProc(m);
}

void TkxPanelWnd::WMPaint(tk::TMessage& m) {
  // The erase that BeginPaint sends paints the whole panel.
  ::InvalidateRect(CtrlHandle, nullptr, TRUE);
  PAINTSTRUCT ps;
  ::BeginPaint(CtrlHandle, &ps);
  ::EndPaint(CtrlHandle, &ps);
  // The window's own painting never runs.
  m.Result = 0;
}

void TkxPanelWnd::WMEraseBkgnd(tk::TMessage& m) {
  const HDC dc = reinterpret_cast<HDC>(m.WParam);
  if (dc) {
    // The erase DC has the client origin; the cache is the whole window's.
    const tk::TDCState state(dc);
    const int a = BorderWidth();
    ::OffsetViewportOrgEx(dc, -a, -a, nullptr);
    KX_WMPaint(dc);
  }
  // Answered 1 even without a DC, so the system does not erase either.
  m.Result = 1;
}

// --- Dialog panel ---------------------------------------------------------------------------

TkxDlgPanelWnd::TkxDlgPanelWnd(HWND Handle, bool Repaint, const tk::String& SkinSection, TsSkinManager* Manager,
                               TsCommonData* Data)
    : TkxMainWnd(Handle, Repaint, DlgPanelSection(SkinSection, FindWindowComponent(Handle)), Manager, Data),
      Panel(FindWindowComponent(Handle)) {
  // At creation only an exact TPanel takes the global colour; SetSkinParams and later messages
  // apply it to any Panel.
  if (Panel && Panel->ClassName() == L"TPanel" && SkinManager) PanelColour(SkinManager->GetGlobalColor());
}

void TkxDlgPanelWnd::PanelColour(tk::TColor Colour) {
  // The colour is set only when it differs.
  if (Panel && Panel->Color() != Colour) Panel->SetColor(Colour);
}

void TkxDlgPanelWnd::SetSkinParams() {
  TkxMainWnd::SetSkinParams();
  if (SkinManager) PanelColour(SkinManager->GetGlobalColor());
}

void TkxDlgPanelWnd::PrepareCache() { PaintWindowLookCache(*this); }

void TkxDlgPanelWnd::KX_WMPaint(HDC Given) {
  if (!SkinData->Skinned()) return;
  const TTargetDC dc(CtrlHandle, Given);
  const tk::TDCState state(dc.Get());
  if (Updating(*SkinData)) return;
  // Unlike TkxPanelWnd, the whole cache is rebuilt on every paint.
  PrepareCache();
  const int x = HalfBorder(CtrlHandle);
  tk::detail::FlushPixelStore();
  ::BitBlt(dc.Get(), x, x, WndSize.cx - 2 * x, WndSize.cy - 2 * x, SkinData->FCacheBmp->Canvas()->Handle(), x, x,
           SRCCOPY);
}

void TkxDlgPanelWnd::KX_WMNCPaint(HDC Given) {
  const int a = HalfBorder(CtrlHandle);
  if (a < -5) return;
  SkinData->BGChanged = true;
  PrepareCache();
  const TTargetDC dc(CtrlHandle, Given);
  // Six pixels more than the border: the panel's own bevels lie there.
  CopyBorderStrips(dc.Get(), SkinData->FCacheBmp.get(), WndSize.cx, WndSize.cy, a + 6);
}

void TkxDlgPanelWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  if (!SkinData || !manager || !manager->Active()) return TkxMainWnd::kxWndProc(m);
  const tk::TColor global = manager->GetGlobalColor();
  switch (m.Msg) {
    case WM_SETTEXT:
      if (::IsWindowVisible(CtrlHandle)) SkinData->BGChanged = true;
      break;
    case WM_PAINT: {
      // Only the colour is synced and the update region validated; the skinned picture comes from
      // the erase and frame handlers.
      PanelColour(global);
      PAINTSTRUCT ps;
      ::BeginPaint(CtrlHandle, &ps);
      ::EndPaint(CtrlHandle, &ps);
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND: return WMEraseBkgnd(m);
    case WM_NCPAINT:
      KX_WMNCPaint(nullptr);
      m.Result = 1;
      return;
    case WM_UPDATEUISTATE: m.Result = 1; return;
    case WM_PARENTNOTIFY:
      if (!ChildCreatedOrDestroyed(m)) break;
      {
        const std::weak_ptr<bool> token = FAlive;
        TkxMainWnd::kxWndProc(m);
        if (!Alive(token)) return;
        // The colour is reapplied after a child is created or destroyed, before the creation is
        // announced.
        PanelColour(global);
        if (m.WParamLo() == WM_CREATE) ControlAdded(CtrlHandle, Panel);
      }
      return;
    case WM_PRINT: {
      const HDC dc = reinterpret_cast<HDC>(m.WParam);
      KX_WMPaint(dc);
      KX_WMNCPaint(dc);
      m.Result = 0;
      return;
    }
    // On a theme change the panel returns to the system button face colour, and the common
    // handling follows.
    case WM_THEMECHANGED: PanelColour(kxSysBtnFace); break;
    default: break;
  }
  TkxMainWnd::kxWndProc(m);
}

void TkxDlgPanelWnd::WMEraseBkgnd(tk::TMessage& m) {
  const HDC dc = reinterpret_cast<HDC>(m.WParam);
  m.Result = 1;
  if (!dc) return;
  const tk::TDCState state(dc);
  const int a = HalfBorder(CtrlHandle);
  {
    // The offset lives in its own DCState scope, which ends before the clip below is set in client
    // coordinates.
    const tk::TDCState inner(dc);
    ::OffsetViewportOrgEx(dc, -a, -a, nullptr);
    KX_WMPaint(dc);
  }
  // The panel draws its own face (in the skin's colour) inside the skin's edge.
  RECT c{};
  ::GetClientRect(CtrlHandle, &c);
  ::IntersectClipRect(dc, 6, 6, c.right - 6, c.bottom - 6);
  intptr_t lp = 0;
  // The previous window procedure paints the panel's face into the erase DC, clipped to 6 pixels
  // inside the client edges.
  CallPrevWndProc(CtrlHandle, WM_PAINT, reinterpret_cast<uintptr_t>(dc), lp);
}

}  // namespace kx
