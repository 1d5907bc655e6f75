/*
 * Skins a standard edit window that has been subclassed through TkxScrollWnd. The border is
 * painted into SkinData's cache bitmap, and only its four edge strips are copied onto the window,
 * so the edit keeps painting its own client area. Every message goes through kxWndProc. Paint,
 * erase, print and skin commands get their own handlers, and AfterMessage reacts to size, enable,
 * focus, hover and key changes by setting BGChanged and asking for a non-client repaint. Calls
 * that can reach owner code hold a weak FAlive token and stop if the adapter is gone when the call
 * returns.
 */
#include "skin/controls/kxEditWnd.h"

#include <windows.h>

#include <optional>

#include "skin/base/kxEngineState.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCacheToDevice.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/pixels/sAlphaGraph.h"
#include "toolkit/Controls.h"
#include "toolkit/Handles.h"

namespace kx {

namespace {

// Bit that WMPrint sets in CtrlSkinState for the length of one print and clears again at its end.
constexpr uint16_t kxStatePrinting = 0x200;

// True when nothing of the DC can be drawn. The paint handlers then skip work, unless the DC is
// the engine's PaintTarget.
bool ClipEmpty(HDC dc) {
  RECT r{};
  return ::GetClipBox(dc, &r) == NULLREGION;
}

// The border mask shows focus and hover only when it has more than one state.
bool BorderHasStates(const TkxEditWnd& a) {
  TsSkinManager* m = a.SkinManager;
  if (!m || !m->Active() || !a.SkinData) return false;
  const int i = a.SkinData->BorderIndex;
  // A negative or out-of-range index counts as a single-state border, so focus and hover changes
  // cause no repaint.
  return i >= 0 && size_t(i) < m->ma().size() && m->ma()[size_t(i)].ImageCount > 1;
}

}  // namespace

TkxEditWnd::TkxEditWnd(HWND Handle, bool Repaint, const tk::String& SkinSection, TsSkinManager* Manager,
                       TsCommonData* Data)
    : TkxScrollWnd(Handle, Repaint, SkinSection.empty() ? tk::String(L"EDIT") : SkinSection, Manager, Data) {
  // The base constructor could only run the base's (empty) SaveStdParams.
  SaveStdParams();
  // Cleared so that the first erase, paint or non-client paint calls SetSkinParams.
  ParamsChanged = false;
}

// Clearing the shared flag makes every token held by a handler still on the stack report the
// adapter as dead.
TkxEditWnd::~TkxEditWnd() {
  *FAlive = false;
  // Once Destroyed is set the window has already been let go, so the scroll bars are not detached
  // a second time.
  if (Destroyed) return;
  TkxScrollWnd* self = this;
  DetachScrollBars(CtrlHandle, false, true, self);
}

// --- Colours ------------------------------------------------------------------------------

void TkxEditWnd::SaveStdParams() {
  // Records the colours in effect before skinning, taken from the owner control or from system
  // colours, so RestoreStdParams can put them back.
  if (tk::TControl* c = SkinData ? SkinData->FOwnerControl : nullptr) {
    StdColor = c->Color();
    StdFontColor = c->Font()->Color();
  } else {
    StdColor = tk::TColor(::GetSysColor(COLOR_WINDOW));
    StdFontColor = tk::TColor(::GetSysColor(COLOR_WINDOWTEXT));
  }
  FocusColor = StdColor;  // the toolkit's controls publish no focus colour
}

void TkxEditWnd::RestoreStdParams() {
  // SWP_FRAMECHANGED makes the system recalculate and repaint the non-client border of a visible
  // window once the skin is off.
  if (::IsWindowVisible(CtrlHandle))
    ::SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
  tk::TControl* c = SkinData ? SkinData->FOwnerControl : nullptr;
  if (!c || c->IsDestroying()) return;
  // SetColor can run owner code that frees this adapter, so the token is checked before FAlive is
  // touched again.
  const std::weak_ptr<bool> token = FAlive;
  if (c->Color() != StdColor) c->SetColor(StdColor);
  if (!token.lock() || !*FAlive) return;
  if (c->Font()->Color() != StdFontColor) c->Font()->SetColor(StdFontColor);
}

void TkxEditWnd::SetSkinParams() {
  // SetColor and SetFont can send messages that lead back here, so a nested call returns at once.
  if (FInSkinParams) return;
  TsCommonData* data = SkinData;
  if (!data) return;
  const bool ownData = OwnSkinData;
  const std::weak_ptr<bool> token = FAlive;
  FInSkinParams = true;
  // While updating is set, CM_FONTCHANGED and the paint handlers do not redraw. The previous value
  // is restored afterwards, not simply cleared.
  const bool wasUpdating = data->UpdatingFlag();
  data->SetUpdating(true);
  // On an early stop only what outlives the adapter is put right.
  auto stopped = [&] {
    if (!ownData) data->SetUpdating(wasUpdating);
  };
  // Set before any owner call, so paints triggered during the update do not call this method
  // again.
  ParamsChanged = true;
  if (tk::TControl* c = data->FOwnerControl) {
    if (!data->CustomColor()) {
      const tk::TColor col = data->ControlColor(data->IsActive(), CtrlHandle);
      if (c->Color() != col) c->SetColor(col);
      if (!Alive(token)) return stopped();
    }
    if (!data->CustomFont()) {
      // The first hot font colour of the skin section becomes the owner's font colour, unless the
      // font is custom.
      if (const TsGeneralData* s = data->Section(); s && s->HotFontColor[0] != c->Font()->Color()) {
        c->Font()->SetColor(s->HotFontColor[0]);
        if (!Alive(token)) return stopped();
      }
    }
  } else {
    // Without an owner control only the adapter's own Color is set: the section colour, or the
    // system window colour in dialog mode.
    const TsGeneralData* s = data->Section();
    Color = !DlgMode && s ? s->Color : tk::TColor(::GetSysColor(COLOR_WINDOW));
    FrameColor = 0;
  }
  // Makes the next non-client paint rebuild the frame cache with the new colours.
  data->BGChanged = true;
  data->SetUpdating(wasUpdating);
  FInSkinParams = false;
}

// --- Frame ----------------------------------------------------------------------------------

void TkxEditWnd::PaintFrameCache(bool Plain) {
  // Returns early when the cache is current, so a repeated WM_NCPAINT only copies the existing
  // bitmap.
  TsCommonData* d = SkinData;
  if (!d || !d->BGChanged) return;
  UpdateWindowGeometry(this);
  const TCacheInfo ci = GetWindowParentCache(CtrlHandle);
  // The cache is created lazily as 24-bit and resized to the window every time, so a WM_SIZE needs
  // no extra step.
  if (!d->FCacheBmp) d->FCacheBmp = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf24bit);
  tk::TBitmap* bmp = d->FCacheBmp.get();
  if (bmp->PixelFormat() != tk::TPixelFormat::pf24bit) bmp->SetPixelFormat(tk::TPixelFormat::pf24bit);
  if (bmp->Width() != WndSize.cx) bmp->SetWidth(WndSize.cx);
  if (bmp->Height() != WndSize.cy) bmp->SetHeight(WndSize.cy);
  const tk::TRect all{0, 0, WndSize.cx, WndSize.cy};
  // Plain mode, used in dialog mode, fills with the window colour and draws a one-pixel frame in
  // FrameColor.
  if (Plain) {
    tk::detail::FlushPixelStore();
    HDC dc = bmp->Canvas()->Handle();
    tk::TBrushHandle fill(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW)));
    RECT r{0, 0, WndSize.cx, WndSize.cy};
    ::FillRect(dc, &r, fill.Get());
    tk::TBrushHandle frame(::CreateSolidBrush(COLORREF(FrameColor)));
    ::FrameRect(dc, &r, frame.Get());
  } else {
    if (!ParentWnd) return;  // stays stale until the window has a parent
    // State 1 selects the focused, hovered or active image of the border mask, and 0 the normal
    // one.
    const int state = (d->FFocused || d->FMouseAbove || d->IsActive()) ? 1 : 0;
    PaintControlLook(*d, ci, true, false, bmp, WndPos, all, state);
  }
  // A disabled owner gets its frame blended with the control colour.
  if (tk::TControl* c = d->FOwnerControl; c && !c->Enabled()) {
    const TCacheInfo pc = d->GetParentCache();
    MakeDisabledLook(
        bmp, dkBlended, [d] { return d->ControlColor(); }, tk::TPoint{c->Left(), c->Top()}, pc);
  }
  // Cleared only here. The early return for a missing parent leaves BGChanged set, so the next
  // paint tries again.
  d->BGChanged = false;
}

void TkxEditWnd::RefreshCorners() {
  // Skipped in dialog mode and for windows without an owner control.
  if (DlgMode || !SkinData || !SkinData->FOwnerControl) return;
  UpdateCorners(*SkinData, (SkinData->FFocused || SkinData->FMouseAbove) ? 1 : 0);
}

void TkxEditWnd::BuildFrameCache() {
  UpdateWindowGeometry(this);
  PaintFrameCache(DlgMode);
  RefreshCorners();
}

void TkxEditWnd::CopyFrame(HDC DC) {
  // Copies four strips of width e from the cache. With a 100x30 window and e = 2 these are rows
  // 0–1, rows 28–29, and columns 0–1 and 98–99 over rows 2–27. The inner client area is left
  // alone.
  const int e = cxLeftEdge;
  tk::TBitmap* bmp = SkinData ? SkinData->FCacheBmp.get() : nullptr;
  if (e <= 0 || !bmp) return;
  tk::detail::FlushPixelStore();
  HDC src = bmp->Canvas()->Handle();
  const int w = WndSize.cx, h = WndSize.cy;
  ::BitBlt(DC, 0, 0, w, e, src, 0, 0, SRCCOPY);
  ::BitBlt(DC, 0, h - e, w, e, src, 0, h - e, SRCCOPY);
  ::BitBlt(DC, 0, e, e, h - 2 * e, src, 0, e, SRCCOPY);
  ::BitBlt(DC, w - e, e, e, h - 2 * e, src, w - e, e, SRCCOPY);
}

// --- Messages ---------------------------------------------------------------------------------

void TkxEditWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  // While unskinned, every message passes to the base class untouched.
  if (!SkinData || !manager || !manager->Active()) return TkxScrollWnd::kxWndProc(m);
  switch (m.Msg) {
    case WM_NCPAINT: return WMNCPaint(m);
    case WM_PAINT: return WMPaint(m);
    case WM_ERASEBKGND: return WMEraseBkgnd(m);
    case WM_PRINT: return WMPrint(m);
    case SM_KESTRIXCMD: return EditCommand(m);
    case tk::CM_FONTCHANGED:
      // Skipped while SetSkinParams is changing the font, since that method marks the cache stale
      // itself.
      if (!SkinData->IsUpdating()) ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
      break;
    case WM_SETCURSOR: {
      // Over the bars the arrow, not the edit's text cursor.
      if (LOWORD(m.LParam) == HTVSCROLL || LOWORD(m.LParam) == HTHSCROLL) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        m.Result = 1;
        return;
      }
      break;
    }
    case 0x2100: return;  // swallowed, as the system bar's notifications
    default: break;
  }
  // The base handling may free the adapter, so AfterMessage runs only if it is still alive.
  const std::weak_ptr<bool> token = FAlive;
  TkxScrollWnd::kxWndProc(m);
  if (Alive(token)) AfterMessage(m);
}

void TkxEditWnd::AfterMessage(const tk::TMessage& m) {
  // Read once before the switch and used by the size and enable cases.
  const bool visible = ::IsWindowVisible(CtrlHandle) != 0;
  switch (m.Msg) {
    case WM_SIZE:
      SkinData->BGChanged = true;
      if (!DontRepaint) RefreshBars(this, false);
      if (visible) ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      break;
    case WM_ENABLE:
    case tk::CM_ENABLEDCHANGED:
      SkinData->BGChanged = true;
      if (visible) ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Without a multi-state border, FFocused is left unchanged and nothing is repainted.
      if (BorderHasStates(*this)) {
        SkinData->BGChanged = true;
        SkinData->FFocused = m.Msg == WM_SETFOCUS;
        ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      }
      break;
    case tk::CM_MOUSEENTER:
    case tk::CM_MOUSELEAVE:
      if (BorderHasStates(*this)) {
        SkinData->FMouseAbove = m.Msg == tk::CM_MOUSEENTER;
        SkinData->BGChanged = true;
        ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      }
      break;
    case WM_KEYUP:
    case 0xBD00:  // the toolkit's reflected key-down and key-up
    case 0xBD01:
      if (!DontRepaint) RefreshBars(this, true);
      break;
    default: break;
  }
}

void TkxEditWnd::EditCommand(tk::TMessage& m) {
  // A command names its skin manager in LParam, and a refresh is acted on only for this adapter's
  // own manager.
  const bool own = reinterpret_cast<TsSkinManager*>(m.LParam) == SkinManager;
  switch (m.WParamHi()) {
    case KX_SKINREFRESH:
      if (!own) break;
      {
        const std::weak_ptr<bool> token = FAlive;
        // The common handling runs first: it updates indexes, sets BGChanged and repaints the
        // client. The border and the skin colours follow only if the adapter survived.
        TkxMainWnd::kxWndProc(m);
        if (!Alive(token)) return;
        if (::IsWindowVisible(CtrlHandle)) ::SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
        if (Alive(token)) SetSkinParams();
      }
      return;
    case KX_QUERYHANDLED: m.Result = 1; return;
    case KX_QUERYSKININDEX:
      if (int* index = TrustedPointer<int>(m)) *index = SkinData->SkinIndex;
      m.Result = 1;
      return;
    // Handled entirely here. Returning keeps the command from reaching the common handler, which
    // would build the cache a second time.
    case KX_BUILDCACHE: BuildFrameCache(); return;
    default: break;
  }
  // Straight to the common handling, which touches nothing of the adapter
  // once the owner has the command: the owner may free the adapter (the
  // skin removed, the window recreated) while handling it.
  TkxMainWnd::kxWndProc(m);
}

void TkxEditWnd::WMNCPaint(tk::TMessage& m) {
  m.Result = 0;
  // Result 0 is kept even when nothing is painted: hidden, a style change in progress, or an
  // animation running.
  if (!::IsWindowVisible(CtrlHandle) || bPreventStyleChange || AnimationFlag()) return;
  tk::TWindowDC dc(CtrlHandle, true);
  if (ClipEmpty(dc.Get()) && dc.Get() != Engine.PaintTarget) return;
  UpdateWindowGeometry(this);
  // Geometry is still refreshed while updating, so it is current when painting resumes.
  if (SkinData->IsUpdating()) return;
  if (SkinData->BGChanged) {
    if (!ParamsChanged) {
      const std::weak_ptr<bool> token = FAlive;
      SetSkinParams();
      if (!Alive(token)) return;
    }
    PaintFrameCache(DlgMode);
  }
  const tk::TDCState state(dc);
  CopyFrame(dc.Get());
  // Bars are drawn last, over the copied border strips.
  if (!DontRepaint) PaintBars(this, CtrlHandle, dc.Get());
}

void TkxEditWnd::WMPaint(tk::TMessage& m) {
  if (!::IsWindowVisible(CtrlHandle)) return TkxScrollWnd::kxWndProc(m);
  const HDC given = reinterpret_cast<HDC>(m.WParam);
  if (given && ClipEmpty(given) && given != Engine.PaintTarget) {
    m.Result = 0;
    return;
  }
  // BeginPaint and EndPaint validate the update region even though nothing is drawn, so the system
  // does not keep resending WM_PAINT.
  if (SkinData->IsUpdating() || (AnimationFlag() && !Engine.PaintTarget)) {
    PAINTSTRUCT ps;
    ::BeginPaint(CtrlHandle, &ps);
    ::EndPaint(CtrlHandle, &ps);
    m.Result = 0;
    return;
  }
  // Bars are painted before the edit's text, but not while the thumb is being dragged.
  if (!DontRepaint && !fThumbTracking) PaintBars(this, CtrlHandle, nullptr);
  if (!ParamsChanged) {
    const std::weak_ptr<bool> token = FAlive;
    SetSkinParams();
    if (!Alive(token)) return;
  }
  TkxScrollWnd::kxWndProc(m);
}

void TkxEditWnd::WMEraseBkgnd(tk::TMessage& m) {
  if (!::IsWindowVisible(CtrlHandle)) return TkxScrollWnd::kxWndProc(m);
  const HDC dc = reinterpret_cast<HDC>(m.WParam);
  // Result 1 tells the system the background is done, even though nothing was painted.
  if ((dc && ClipEmpty(dc) && dc != Engine.PaintTarget) || SkinData->IsUpdating()) {
    m.Result = 1;
    return;
  }
  if (!ParamsChanged) {
    const std::weak_ptr<bool> token = FAlive;
    SetSkinParams();
    if (!Alive(token)) return;
  }
  // During an animation only the engine's target DC is erased.
  if (AnimationFlag() && dc != Engine.PaintTarget) {
    m.Result = 1;
    return;
  }
  TkxScrollWnd::kxWndProc(m);
}

void TkxEditWnd::WMPrint(tk::TMessage& m) {
  const HDC dc = reinterpret_cast<HDC>(m.WParam);
  // Without a DC the message goes to the previous procedure unchanged.
  if (!dc) return CallPrevWndProc(m);
  SkinData->CtrlSkinState |= kxStatePrinting;
  UpdateWindowGeometry(this);
  // Updating is cleared and BGChanged set, so the print always builds a fresh frame.
  SkinData->SetUpdating(false);
  SkinData->BGChanged = true;
  if (!ParamsChanged) {
    const std::weak_ptr<bool> token = FAlive;
    SetSkinParams();
    if (!Alive(token)) return;
  }
  PaintFrameCache(DlgMode);
  RefreshCorners();
  CopyFrame(dc);
  PaintBars(this, CtrlHandle, dc);
  {
    const tk::TDCState state(dc);
    const int e = cxLeftEdge;
    // Client size inside the border, less any visible bars. For a 200x50 window with e = 2 and a
    // visible 17-pixel vertical bar: w = 179, h = 46.
    int w = WndSize.cx - 2 * e, h = WndSize.cy - 2 * e;
    if (sBarVert && sBarVert->fScrollVisible) w -= BarMetric(*sBarVert, 1, false);
    if (sBarHorz && sBarHorz->fScrollVisible) h -= BarMetric(*sBarHorz, 1, false);
    // From the DC's own origin: the caller may print the window anywhere in it.
    ::OffsetViewportOrgEx(dc, e, e, nullptr);
    ::IntersectClipRect(dc, 0, 0, w, h);
    ::SendMessageW(CtrlHandle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::SendMessageW(CtrlHandle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_OWNED);
  }
  // Removes the printing bit that was set at the start.
  SkinData->CtrlSkinState &= uint16_t(~kxStatePrinting);
  m.Result = 0;
}

}  // namespace kx
