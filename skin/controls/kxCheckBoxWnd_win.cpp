/*
 * Paints system check boxes and radio buttons from a skin section, "CHECKBOX" unless its creator
 * names another. Enable, check, pressed-state and text changes are handled by the window with
 * redraw off and followed by one repaint; paint and print messages rebuild the cache (section
 * look, caption beside the mark, mark, disabled fade) and copy it to the DC. The mark's mask is
 * chosen from the manager's constant indexes by check state and button type, and its size and
 * place come from that mask; without a valid mask a 16 by 16 square is assumed. Focus changes, the
 * space key and mouse-in or mouse-out commands also repaint.
 */
#include "skin/controls/kxCheckBoxWnd.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "skin/base/sMessages.h"
#include "skin/controls/kxStdWndPaint.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "skin/itempaint/sSkinItemPaint.h"
#include "toolkit/Handles.h"
#include "toolkit/Messages.h"

namespace kx {

namespace {

bool IsRadio(uint32_t Style) {
  const uint32_t t = Style & BS_TYPEMASK;
  return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

}  // namespace

TkxCheckBoxWnd::TkxCheckBoxWnd(HWND Handle, bool Repaint, const tk::String& SkinSection, TsSkinManager* Manager,
                               TsCommonData* Data)
    : TkxMainWnd(Handle, Repaint, SkinSection.empty() ? tk::String(L"CHECKBOX") : SkinSection, Manager, Data) {}

// Indeterminate wins over checked: 2 grayed, 1 checked, else 0.
int TkxCheckBoxWnd::State() {
  const LRESULT s = ::SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
  if (s & BST_INDETERMINATE) return 2;
  return (s & BST_CHECKED) ? 1 : 0;
}

// Pressed gives 2, a focus cue or being the default manager's active window gives 1, else 0.
int TkxCheckBoxWnd::CtlState() {
  const LRESULT s = ::SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
  if (s & BST_PUSHED) return 2;
  if (s & BST_FOCUS) return 1;
  TsSkinManager* d = DefaultManager();
  return d && d->ActiveWindow() == CtrlHandle ? 1 : 0;
}

// -1 when the manager is missing or inactive; a grayed state takes CheckBoxGrayed whatever the
// button type.
int TkxCheckBoxWnd::GlyphMaskIndex(int State, uint32_t Style) {
  if (!SkinManager || !SkinManager->Active()) return -1;
  const TConstantSkinData& c = SkinManager->ConstData();
  if (State == 2) return c.CheckBoxGrayed;
  if (IsRadio(Style)) return State == 1 ? c.RadioButtonChecked : c.RadioButtonUnChecked;
  return State == 1 ? c.CheckBoxChecked : c.CheckBoxUnChecked;
}

// A mask with its own bitmap is split into 3 columns; else the rectangle's width per image, e.g.
// 48 wide with ImageCount 3 gives 16.
int TkxCheckBoxWnd::SkinGlyphWidth(int i) {
  const TsMaskData& m = SkinManager->ma()[size_t(i)];
  if (m.Bmp) return m.Bmp->Width() / 3;
  return m.R.Width() / std::max<int>(m.ImageCount, 1);
}

// A mask bitmap is split into 2 rows; else the rectangle's height into MaskType + 1 rows.
int TkxCheckBoxWnd::SkinGlyphHeight(int i) {
  const TsMaskData& m = SkinManager->ma()[size_t(i)];
  if (m.Bmp) return m.Bmp->Height() / 2;
  return m.R.Height() / (m.MaskType + 1);
}

tk::TRect TkxCheckBoxWnd::SkinCheckRect(int i, uint32_t Style) {
  if (i < 0 || !SkinManager || !SkinManager->IsValidImgIndex(i)) return {};
  const int gw = SkinGlyphWidth(i), gh = SkinGlyphHeight(i);
  // Centred vertically: a 20-pixel window with a 13-pixel mark gives top 3.
  const int top = (WndSize.cy - gh) / 2;
  // BS_LEFTTEXT puts the mark at the right edge.
  if (Style & BS_LEFTTEXT) return tk::TRect{WndSize.cx - gw, top, WndSize.cx, top + gh};
  return tk::TRect{0, top, gw, top + gh};
}

tk::TRect TkxCheckBoxWnd::CheckRect(uint32_t Style) {
  const int i = GlyphMaskIndex(1, Style);
  if (SkinManager && SkinManager->IsValidImgIndex(i)) return SkinCheckRect(i, Style);
  return tk::TRect{0, 0, 16, 16};
}

void TkxCheckBoxWnd::DrawCheckText(uint32_t Style) {
  if (Caption.empty()) return;
  tk::TCanvas* c = SkinData->FCacheBmp->Canvas();
  if (tk::TControl* owner = SkinData->FOwnerControl) c->Font()->Assign(owner->Font());
  const int W = WndSize.cx, H = WndSize.cy;
  // Room for the text: a 100-pixel window with a 13-pixel mark leaves 85, and the text starts at
  // 17 when it is not on the left.
  const int limit = W - CheckRect(Style).Width() - 2;
  const bool multi = (Style & BS_MULTILINE) != 0;
  tk::TRect m{0, 0, limit, 0};
  DrawTextUnicode(c->Handle(), Caption, m, DT_CALCRECT | (multi ? DT_WORDBREAK : DT_SINGLELINE));
  const int tw = m.Width(), th = m.Height();
  // A text taller than the window gets no margin rather than a negative one.
  const int e = std::max((H - th) / 2, 0);
  tk::TRect r;
  if (Style & BS_LEFTTEXT) {
    r = tk::TRect{2, e, tw + 2, H - e};
  } else {
    const int left = W - limit + 2;
    r = tk::TRect{left, e, left + tw, H - e};
    // Text right of the mark is raised one pixel, and a multiline one moved one pixel left.
    r.Offset(multi ? -1 : 0, -1);
  }
  WriteSkinText(c, Caption, true, SkinData->IsActive(), *SkinData, multi ? (DT_CENTER | DT_WORDBREAK) : DT_SINGLELINE,
                r);
  if (::SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_FOCUS)
    DrawDottedFocus(c, tk::TRect{r.Left - 1, r.Top, r.Right + 1, r.Bottom});
}

void TkxCheckBoxWnd::DrawSkinGlyph(int i, uint32_t Style) {
  tk::TBitmap* cache = SkinData->FCacheBmp.get();
  // Nothing is drawn without a usable cache or a valid mask index.
  if (!cache || cache->Width() < 1 || i < 0 || !SkinManager->IsValidImgIndex(i)) return;
  const tk::TRect r = SkinCheckRect(i, Style);
  DrawMaskImage(cache, tk::TPoint{r.Left, r.Top}, CtlState(), MakeCacheInfo(cache), SkinManager->ma()[size_t(i)], 0);
}

void TkxCheckBoxWnd::PrepareCache(uint32_t Style) {
  TsCommonData& d = *SkinData;
  if (!d.IndexesCurrent()) d.UpdateIndexes();
  tk::TBitmap* cache = SizedCache(d, WndSize);
  if (cache->Empty()) return;
  // The window's font is taken before the caption is measured and drawn.
  TakeWindowFont(cache->Canvas(), CtrlHandle);
  const TCacheInfo ci = GetWindowParentCache(CtrlHandle);
  // The look is drawn hot (1) only while the data is active.
  PaintControlLook(d, ci, true, true, cache, WndPos, tk::TRect{0, 0, WndSize.cx, WndSize.cy}, d.IsActive() ? 1 : 0);
  DrawCheckText(Style);
  DrawSkinGlyph(GlyphMaskIndex(State(), Style), Style);
  if (!::IsWindowEnabled(CtrlHandle)) FadeDisabled(cache, ci, WndPos, d.ControlColor(false, CtrlHandle));
  d.BGChanged = false;
}

void TkxCheckBoxWnd::KX_WMPaint(HDC Given) {
  UpdateWindowGeometry(this);
  // A paint validates the window whether it draws now or not; printing
  // into a given DC leaves what the screen still needs.
  std::optional<tk::TPaintDC> paint;
  if (!Given) paint.emplace(CtrlHandle);
  if (!SkinData->IsUpdating()) {
    const auto style = static_cast<uint32_t>(::GetWindowLongPtrW(CtrlHandle, GWL_STYLE));
    UpdateWindowGeometry(this);
    // The parent is told about the paint before this window draws.
    if (ParentWnd) SendCommand(ParentWnd, KX_PARENTPAINT);
    // A hidden window still draws when a DC is given, as for printing.
    if (::IsWindowVisible(CtrlHandle) || Given) {
      std::optional<tk::TWindowDC> own;
      HDC dc = Given;
      if (!dc) dc = own.emplace(CtrlHandle).Get();
      PrepareCache(style);
      CopyWholeCache(*SkinData, dc, WndSize);
    }
  }
}

void TkxCheckBoxWnd::RepaintNow() { ::SendMessageW(CtrlHandle, WM_PAINT, 0, 0); }

void TkxCheckBoxWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  if (!SkinData || !manager || !manager->Active()) return TkxMainWnd::kxWndProc(m);
  const std::weak_ptr<bool> token = FAlive;
  switch (m.Msg) {
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case tk::CM_TEXTCHANGED:
      // A hidden window is forwarded below without the quiet repaint.
      if (!::IsWindowVisible(CtrlHandle)) break;
      ::SendMessageW(CtrlHandle, WM_SETREDRAW, 0, 0);
      TkxMainWnd::kxWndProc(m);
      if (!Alive(token)) return;
      ::SendMessageW(CtrlHandle, WM_SETREDRAW, 1, 0);
      RepaintNow();
      return;
    case WM_PAINT: return KX_WMPaint(reinterpret_cast<HDC>(m.WParam));
    case WM_PRINT: return KX_WMPaint(reinterpret_cast<HDC>(m.WParam));
    case WM_ERASEBKGND:
    case WM_NCPAINT: m.Result = 1; return;
    case SM_KESTRIXCMD:
      // Mouse in and out clear the updating state and repaint before the command is forwarded.
      if (m.WParamHi() == KX_MOUSEIN || m.WParamHi() == KX_MOUSEOUT) {
        SkinData->SetUpdating(false);
        RepaintNow();
      }
      break;
    default: break;
  }
  TkxMainWnd::kxWndProc(m);
  if (!Alive(token)) return;
  switch (m.Msg) {
    case WM_SETFOCUS:
    // Repaints after the base has handled the message, so the focus cue or pressed state it reads
    // is current.
    case WM_KILLFOCUS: RepaintNow(); break;
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE) RepaintNow();
      break;
    case WM_NCHITTEST:
      if (::IsWindowEnabled(CtrlHandle)) {
        TsSkinManager* d = DefaultManager();
        // An enabled window under the mouse becomes the manager's tracked active window.
        if (d && d->ActiveWindow() != CtrlHandle) d->TrackActiveWindow(CtrlHandle);
      }
      break;
    default: break;
  }
}

}  // namespace kx
