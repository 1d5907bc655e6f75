/*
 * Skins two window adapters: a transparent panel and a size grip. The panel paints, on erase, the
 * skin cache that its own KX_BUILDCACHE command builds. The grip draws the skin's grip image into
 * the bottom-right corner, over the parent's background. Both use the skin only while skin data
 * exists and the manager is active; otherwise messages go to the common handler. The grip also
 * answers every hit test as the bottom-right corner, so dragging it anywhere sizes the dialog.
 */
#include "skin/controls/kxSizerWnd.h"

#include <windows.h>

#include <algorithm>

#include "skin/controls/kxPanelWnd.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCacheToDevice.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sSkinManager.h"
#include "skin/itempaint/sSkinItemPaint.h"
#include "toolkit/Handles.h"

namespace kx {

// --- Transparent container ----------------------------------------------------------------

void TkxTransPanelWnd::BuildFrameCache() { PaintWindowLookCache(*this); }

void TkxTransPanelWnd::KX_WMPaint() {
  RECT r{};
  ::GetWindowRect(CtrlHandle, &r);
  // Screen coordinates; only the size is derived from them, e.g. {100, 50, 300, 150} gives 200 x
  // 100.
  WndRect = tk::TRect{r.left, r.top, r.right, r.bottom};
  WndSize = tk::TSize{r.right - r.left, r.bottom - r.top};
  const tk::TPaintDC paint(CtrlHandle);
  const tk::TWindowDC dc(CtrlHandle, true);
  // Marks the background changed so the build command below remakes the cache instead of reusing
  // it.
  SkinData->BGChanged = true;
  // The command goes to this window's own handler, which must fill the cache before it is copied.
  SendCommand(CtrlHandle, KX_BUILDCACHE, reinterpret_cast<intptr_t>(SkinManager));
  CopyCacheToDevice(*SkinData, tk::TRect{0, 0, WndSize.cx, WndSize.cy}, dc.Get(), tk::TPoint{0, 0}, false, 0,
                    CtrlHandle);
}

void TkxTransPanelWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  if (SkinData && manager && manager->Active()) {
    switch (m.Msg) {
      case WM_ERASEBKGND:
        KX_WMPaint();
        // 1 tells Windows the background is erased, so nothing paints over the copied cache.
        m.Result = 1;
        return;
      case WM_NCPAINT: m.Result = 0; return;
      default: break;
    }
  }
  TkxMainWnd::kxWndProc(m);
}

// --- Size grip ----------------------------------------------------------------------------

void TkxSizerWnd::KX_WMPaint() {
  UpdateWindowGeometry(this);
  const tk::TPaintDC paint(CtrlHandle);
  const tk::TWindowDC dc(CtrlHandle);
  const int w = WndSize.cx, h = WndSize.cy;
  TsSkinManager* m = SkinManager;
  // The paint DC is already taken at this point, so an early return still validates the update
  // region.
  if (!m || w <= 0 || h <= 0) return;
  const int grip = m->Content().GetMaskIndex(L"GLOBALINFO", L"GRIPIMAGE");
  // A skin without a grip image leaves the window unpainted.
  if (!m->IsValidImgIndex(grip)) return;
  const TsMaskData& mask = m->ma()[size_t(grip)];
  tk::TBitmap bmp(w, h, tk::TPixelFormat::pf24bit);
  tk::detail::FlushPixelStore();
  TBackgroundQuery q;
  q.PaintNow = 1;
  q.DC = bmp.Canvas()->Handle();
  q.R = tk::TRect{0, 0, w, h};
  q.X = WndPos.X;
  q.Y = WndPos.Y;
  // The parent's background at the grip's position goes into the bitmap first, so see-through
  // parts of the image show it.
  QueryWindowBackground(q, ParentWnd, true);
  // Frame size: e.g. a 48 x 32 mask with 3 images and MaskType 1 gives 16 x 16; the max keeps a
  // zero image count from dividing by zero.
  const int fw = mask.R.Width() / std::max<int>(mask.ImageCount, 1);
  const int fh = mask.R.Height() / (mask.MaskType + 1);
  // Bottom-right placement: w 20 and fw 16 put the image at x 4; a window smaller than a frame
  // clamps to 0.
  DrawMaskImage(&bmp, tk::TPoint{std::max(w - fw, 0), std::max(h - fh, 0)}, 0, MakeCacheInfo(&bmp), mask, mimOpaque);
  tk::detail::FlushPixelStore();
  ::BitBlt(dc.Get(), 0, 0, w, h, bmp.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkxSizerWnd::kxWndProc(tk::TMessage& m) {
  TsSkinManager* manager = SkinManager;
  if (!SkinData || !manager || !manager->Active()) return TkxMainWnd::kxWndProc(m);
  switch (m.Msg) {
    case WM_PAINT:
      KX_WMPaint();
      m.Result = 0;
      return;
    case WM_ERASEBKGND:
    case WM_NCPAINT: m.Result = 0; return;
    default: break;
  }
  // The common handling may free this object, so a token is taken before it and checked after.
  const std::weak_ptr<bool> token = FAlive;
  TkxMainWnd::kxWndProc(m);
  if (m.Msg != WM_NCHITTEST || !Alive(token)) return;
  // Wherever the grip is taken, it sizes the dialog from its corner.
  m.Result = HTBOTTOMRIGHT;
  // Only an enabled grip passes null to the default manager's TrackActiveWindow.
  if (::IsWindowEnabled(CtrlHandle))
    if (TsSkinManager* d = DefaultManager(); d && d->ActiveWindow()) d->TrackActiveWindow(nullptr);
}

}  // namespace kx
