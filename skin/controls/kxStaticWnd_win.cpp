/*
 * Skins static controls: text statics, icon or bitmap statics, and link controls. Each paints a
 * cache bitmap with the skin section's look, then its own content through PaintText, and copies
 * the cache to the DC. Drawing happens mostly at erase time; FErased lets WM_PAINT draw only when
 * no erase came first. Windows for which LeftAlone holds get the common handling unchanged.
 */
#include "skin/controls/kxStaticWnd.h"

#include <windows.h>

#include <cwctype>
#include <optional>

#include "skin/controls/kxStdWndPaint.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "toolkit/Handles.h"

namespace kx {

namespace {

LONG_PTR StyleOf(HWND Wnd) { return ::GetWindowLongPtrW(Wnd, GWL_STYLE); }
LONG_PTR ExStyleOf(HWND Wnd) { return ::GetWindowLongPtrW(Wnd, GWL_EXSTYLE); }

}  // namespace

// --- TkxStaticWnd -------------------------------------------------------------------------

bool TkxStaticWnd::LeftAlone() {
  // Tab-stop or static-edge statics keep their default look.
  return (StyleOf(CtrlHandle) & WS_TABSTOP) || (ExStyleOf(CtrlHandle) & WS_EX_STATICEDGE);
}

// Erasing and updating at once makes the repaint happen now, through WM_ERASEBKGND.
void TkxStaticWnd::Redraw() {
  ::RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void TkxStaticWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  if (!SkinData || !manager || !manager->Active() || LeftAlone()) return TkxMainWnd::kxWndProc(m);
  const std::weak_ptr<bool> token = FAlive;
  switch (m.Msg) {
    case WM_MOVE:
    case WM_ENABLE:
    case WM_SETTEXT:
      SkinData->BGChanged = true;
      // The common handling passes the text on and reads it back.
      if (m.Msg == WM_SETTEXT) TkxMainWnd::kxWndProc(m);
      else CallPrevWndProc(m);
      // The handling above may free this object.
      if (!Alive(token)) return;
      // Set again because the handling may already have painted, and painting clears the flag at
      // its end.
      SkinData->BGChanged = true;
      Redraw();
      return;
    case WM_PAINT: {
      // Everything is drawn at erase time; a part invalidated without
      // erasing is drawn here instead.
      FErased = false;
      // BeginPaint sends WM_ERASEBKGND when an erase is pending, which sets FErased and makes the
      // draw below unnecessary.
      tk::TPaintDC dc(CtrlHandle);
      if (!FErased && ::IsWindowVisible(CtrlHandle)) KX_WMPaint(dc.Get());
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      // A hidden static gets the common handling.
      if (!::IsWindowVisible(CtrlHandle)) break;
      FErased = true;
      KX_WMPaint(reinterpret_cast<HDC>(m.WParam));
      // 1 marks the background erased.
      m.Result = 1;
      return;
    case WM_NCPAINT: m.Result = 0; return;
    // Draws into the DC the print request carries; Result is left as it was.
    case WM_PRINT: KX_WMPaint(reinterpret_cast<HDC>(m.WParam)); return;
    default: break;
  }
  TkxMainWnd::kxWndProc(m);
}

void TkxStaticWnd::KX_WMPaint(HDC Given) {
  TsCommonData& d = *SkinData;
  // Skin indexes are refreshed first when they are out of date.
  if (!d.IndexesCurrent()) d.UpdateIndexes();
  UpdateWindowGeometry(this);
  std::optional<tk::TWindowDC> own;
  HDC dc = Given;
  // Without a given DC the window's own DC is taken; the optional releases it on return.
  if (!dc) dc = own.emplace(CtrlHandle).Get();
  if (!dc) return;
  tk::TDCState saved(dc);
  // Forces a full rebuild of the look on every paint.
  d.BGChanged = true;
  tk::TBitmap* cache = SizedCache(d, WndSize);
  // A zero-sized window leaves an empty cache, and nothing is painted.
  if (cache->Empty()) return;
  const TCacheInfo ci = GetWindowParentCache(CtrlHandle);
  // Focus or the mouse above give the hot look (1); otherwise normal (0).
  const int state = d.FFocused || d.FMouseAbove ? 1 : 0;
  PaintControlLook(d, ci, true, true, cache, WndPos, tk::TRect{0, 0, WndSize.cx, WndSize.cy}, state);
  PaintText();
  d.BGChanged = false;
  CopyWholeCache(d, dc, WndSize);
}

void TkxStaticWnd::PaintText() {
  tk::TCanvas* c = SkinData->FCacheBmp->Canvas();
  c->Brush()->SetStyle(tk::bsClear);
  TakeWindowFont(c, CtrlHandle);
  const LONG_PTR style = StyleOf(CtrlHandle);
  uint32_t format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP;
  // The static's own alignment, and the right-aligned extended style.
  const LONG_PTR type = style & SS_TYPEMASK;
  // Centre wins over right; WS_EX_RIGHT right-aligns only a static that is not centred.
  if (type == SS_CENTER) format |= DT_CENTER;
  else if (type == SS_RIGHT || (ExStyleOf(CtrlHandle) & WS_EX_RIGHT)) format |= DT_RIGHT;
  // With SS_NOPREFIX, ampersands are drawn as they are instead of underlining the next letter.
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // Disabled windows get the disabled text look.
  WriteSkinText(c, Caption, ::IsWindowEnabled(CtrlHandle) != 0, false, *SkinData, format,
                tk::TRect{0, 0, WndSize.cx, WndSize.cy});
}

// --- TkxIconWnd -------------------------------------------------------------------------------

TkxIconWnd::TkxIconWnd(HWND Handle, bool Repaint, const tk::String& SkinSection, TsSkinManager* Manager,
                       TsCommonData* Data)
    : TkxStaticWnd(Handle, Repaint, SkinSection, Manager, Data),
      IsBmp((::GetWindowLongPtrW(Handle, GWL_STYLE) & SS_ICON) != SS_ICON) {}

void TkxIconWnd::PaintText() {
  tk::TBitmap* cache = SkinData->FCacheBmp.get();
  HDC dc = cache->Canvas()->Handle();
  if (!IsBmp) {
    // The icon is drawn at its own size at the top-left corner.
    if (auto icon = reinterpret_cast<HICON>(::SendMessageW(CtrlHandle, STM_GETICON, 0, 0)))
      ::DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  auto source = reinterpret_cast<HBITMAP>(::SendMessageW(CtrlHandle, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!source) return;
  // The bitmap is copied only when the static's bitmap handle changes, and reused otherwise.
  if (!FBmp || source != FBmpSource) {
    FBmp = CopyOfBitmap(source);
    FBmpSource = source;
  }
  if (!FBmp) return;
  tk::detail::FlushPixelStore();
  ::BitBlt(dc, 0, 0, FBmp->Width(), FBmp->Height(), FBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// --- TkxLinkWnd -------------------------------------------------------------------------------

tk::String LinkTextOf(const tk::String& Markup) {
  tk::String out;
  out.reserve(Markup.size());
  size_t i = 0;
  while (i < Markup.size()) {
    if (Markup[i] == L'<') {
      size_t j = i + 1;
      if (j < Markup.size() && Markup[j] == L'/') ++j;
      // Only a/A followed by '>' or a space counts as an anchor tag, so "<abbr>" or "<b>" stay in
      // the text; "See <a href=x>help</a>." gives "See help.". An anchor with no closing '>' is
      // kept literally.
      const bool anchor = j < Markup.size() && std::towlower(Markup[j]) == L'a' && j + 1 < Markup.size() &&
                          (Markup[j + 1] == L'>' || std::iswspace(Markup[j + 1]));
      const size_t end = anchor ? Markup.find(L'>', j) : tk::String::npos;
      if (end != tk::String::npos) {
        i = end + 1;
        continue;
      }
    }
    out += Markup[i++];
  }
  return out;
}

// Links are left alone only for a static edge; a tab stop does not matter here.
bool TkxLinkWnd::LeftAlone() { return (::GetWindowLongPtrW(CtrlHandle, GWL_EXSTYLE) & WS_EX_STATICEDGE) != 0; }

void TkxLinkWnd::PaintText() {
  tk::TCanvas* c = SkinData->FCacheBmp->Canvas();
  c->Brush()->SetStyle(tk::bsClear);
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  // Links use the system message font, and the window's font when the metrics can't be read.
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
    tk::TFontHandle font(::CreateFontIndirectW(&ncm.lfMessageFont));
    c->Font()->SetHandle(font.Get());
  } else {
    TakeWindowFont(c, CtrlHandle);
  }
  tk::TFontStyles style = c->Font()->Style();
  style.Include(tk::fsUnderline);
  c->Font()->SetStyle(style);
  // The text rectangle is 4 pixels wider than the window.
  WriteSkinText(c, LinkTextOf(Caption), true, false, *SkinData, DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP,
                tk::TRect{0, 0, WndSize.cx + 4, WndSize.cy});
}

}  // namespace kx
