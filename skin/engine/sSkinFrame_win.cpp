/*
 * Paints a control's skin border into its cache bitmap and copies the frame to a device context.
 * PaintSkinFrame first takes the parent's background as cache info, shifted by the owner's
 * position. Without a valid border mask it only fills a plain frame on DC. With a mask it draws
 * the mask into the cache and fills the band between the mask and FrameWidth with the control's
 * colour. It then copies the four frame strips to DC. SkinFrameWidth gives the width that
 * solid-colour owners pass as FrameWidth.
 */
#include "skin/engine/sSkinFrame.h"

#include <windows.h>

#include <algorithm>

#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sSkinManager.h"
#include "skin/itempaint/sSkinItemPaint.h"
#include "skin/layout/FrameGeometry.h"
#include "skin/pixels/sDeviceFills.h"

namespace kx {

namespace {

// The four strips of r, Width wide, from Src to Dst at the same place.
void CopyFrameStrips(HDC Dst, HDC Src, const tk::TRect& r, int Width) {
  const int w = r.Width(), h = r.Height();
  // Strip sizes are clamped to r. A width of 5 on a rectangle 3 high copies horizontal strips 3
  // high. Corners are copied twice, with the same pixels.
  const int fw = std::min(Width, w), fh = std::min(Width, h);
  ::BitBlt(Dst, r.Left, r.Top, w, fh, Src, r.Left, r.Top, SRCCOPY);
  ::BitBlt(Dst, r.Left, r.Bottom - fh, w, fh, Src, r.Left, r.Bottom - fh, SRCCOPY);
  ::BitBlt(Dst, r.Left, r.Top, fw, h, Src, r.Left, r.Top, SRCCOPY);
  ::BitBlt(Dst, r.Right - fw, r.Top, fw, h, Src, r.Right - fw, r.Top, SRCCOPY);
}

}  // namespace

int SkinFrameWidth(const TsCommonData& SkinData) {
  TsSkinManager* m = SkinData.EffectiveManager();
  // A missing manager or an invalid border index gives 0.
  if (!m || !m->IsValidImgIndex(SkinData.BorderIndex)) return 0;
  const TsMaskData& mask = m->ma()[SkinData.BorderIndex];
  if (mask.DrawMode & bdmNoNormalBorder) return 0;
  // Margins WL 3, WT 2, WR 4 and WB 2 give 4.
  return std::max({mask.WL, mask.WT, mask.WR, mask.WB});
}

void PaintSkinFrame(HDC DC, const tk::TRect& R, int FrameWidth, tk::TRect& Inner, int State, TsCommonData& SkinData) {
  // Any non-zero State asks ControlColor for its true case.
  const tk::TColor colour = SkinData.ControlColor(State != 0);
  // Used as is when there is no owner or no parent. Otherwise it is replaced by the parent's
  // background query.
  TCacheInfo ci{nullptr, 0, 0, colour, false};
  if (tk::TControl* owner = SkinData.FOwnerControl; owner && owner->Parent()) {
    TBackgroundQuery q;
    QueryControlBackground(q, owner->Parent(), false);
    ci = ToCacheInfo(q);
    // Moves the background into the owner's coordinates. With owner Left 20, the owner's x 0 reads
    // the parent's background at x 20 + X.
    ci.X += owner->Left();
    ci.Y += owner->Top();
  }
  Inner = R;
  TsSkinManager* m = SkinData.EffectiveManager();
  // Without a mask, Inner stays R. A FrameWidth of 0 paints nothing.
  if (!m || !m->IsValidImgIndex(SkinData.BorderIndex)) {
    if (FrameWidth > 0) FillDeviceFrame(DC, R, FrameWidth, FrameWidth, FrameWidth, FrameWidth, colour);
    return;
  }
  const TsMaskData& mask = m->ma()[SkinData.BorderIndex];
  // Ensures the cache bitmap exists before it is dereferenced below.
  SkinData.InitCacheBmp();
  tk::TBitmap& cache = *SkinData.FCacheBmp;
  HDC cacheDC = cache.Canvas()->Handle();
  if (mask.MaskType == 1) {
    // The mask mixes with what is under it, so that must be there first.
    if (ci.Ready && ci.Bmp)
      ::BitBlt(cacheDC, R.Left, R.Top, R.Width(), R.Height(), ci.Bmp->Canvas()->Handle(), ci.X + R.Left,
               ci.Y + R.Top, SRCCOPY);
    else
      FillDeviceFrame(cacheDC, R, mask.WL, mask.WT, mask.WR, mask.WB, colour);
  }
  DrawBorderFromMask(&cache, R, false, true, State, mask, ci);
  const TkxFrameBands bands = SkinFrameBands(R, FrameWidth, mask.WL, mask.WT, mask.WR, mask.WB);
  // With no frame asked for, Inner is the area inside the mask's margins and nothing reaches DC.
  Inner = bands.MaskInner;
  if (FrameWidth <= 0) return;
  // The ring between the mask's inner edge and the frame is filled in the cache. Inner then
  // shrinks to what lies inside the frame.
  FillDeviceFrame(cacheDC, bands.MaskInner, bands.Left, bands.Top, bands.Right, bands.Bottom, colour);
  Inner = bands.Inner;
  // When DC is the cache's own DC, the frame is already in place.
  if (DC != cacheDC) CopyFrameStrips(DC, cacheDC, R, FrameWidth);
}

}  // namespace kx
