/*
 * Paints GDI fills, frames and tiles straight onto a device context. FillRects is the shared fill
 * path: it saves the DC's state, makes one solid brush and fills each non-empty rectangle with it.
 * FillDeviceRect, FillDeviceFrame and DrawBevelFrame only build rectangle arrays for it, while
 * tiling and single drawing copy from the picture's own canvas DC.
 */
#include "skin/pixels/sDeviceFills.h"

#include <windows.h>

#include <algorithm>

#include "toolkit/Graphics.h"
#include "toolkit/Handles.h"

namespace kx {

using tk::TColor;
using tk::TRect;

namespace {

// Fills the non-empty ones of rects with one brush of colour.
template <size_t N>
void FillRects(HDC dc, const TRect (&rects)[N], TColor colour) {
  if (!dc) return;
  const tk::TDCState state(dc);
  const tk::TBrushHandle brush(::CreateSolidBrush(static_cast<COLORREF>(tk::ColorToRGB(colour))));
  // A brush that cannot be created leaves the DC unpainted.
  if (!brush) return;
  for (const TRect& r : rects) {
    if (r.IsEmpty()) continue;
    const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    ::FillRect(dc, &rc, brush);
  }
}

// Copies w x h from the top-left corner of src to (x, y) of dc.
void Blit(HDC dc, int x, int y, int w, int h, HDC src) { ::BitBlt(dc, x, y, w, h, src, 0, 0, SRCCOPY); }

}  // namespace

void FillDeviceRect(HDC dc, TRect r, TColor colour) {
  const TRect rects[1] = {r};
  FillRects(dc, rects, colour);
}

void FillDeviceFrame(HDC dc, TRect r, int left, int top, int right, int bottom, TColor colour) {
  // Example: r {0,0,10,10} with left 1, top 2, right 3, bottom 4 gives top {0,0,10,2}, left
  // {0,2,1,10}, bottom {1,6,10,10}, right {7,2,10,6}.
  const TRect rects[4] = {
      {r.Left, r.Top, r.Right, r.Top + top},
      {r.Left, r.Top + top, r.Left + left, r.Bottom},
      {r.Left + left, r.Bottom - bottom, r.Right, r.Bottom},
      {r.Right - right, r.Top + top, r.Right, r.Bottom - bottom},
  };
  FillRects(dc, rects, colour);
}

void DrawBevelFrame(HDC dc, TRect r, TColor light, int count, TColor dark) {
  for (int i = 0; i < count && !r.IsEmpty(); ++i) {
    // The top line stops one pixel short of the right edge and the left line stops above the
    // bottom row, so the dark strips own both of those corner pixels.
    const TRect lit[2] = {{r.Left, r.Top, r.Right - 1, r.Top + 1}, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}};
    const TRect shade[2] = {{r.Right - 1, r.Top, r.Right, r.Bottom}, {r.Left, r.Bottom - 1, r.Right - 1, r.Bottom}};
    FillRects(dc, lit, light);
    FillRects(dc, shade, dark);
    // Each pass shrinks r by one pixel per side, and the loop stops once r is empty: count 5 on a
    // 4 x 4 rectangle draws only 2 frames.
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

void TileBitmap(tk::TCanvas* canvas, TRect r, tk::TBitmap* pic) {
  if (!canvas || !pic || pic->Empty() || r.IsEmpty()) return;
  HDC dc = canvas->Handle();
  HDC src = pic->Canvas()->Handle();
  if (!dc || !src) return;
  const int pw = pic->Width(), ph = pic->Height();
  // The last tile in a row or column is cut to r: width 25 with pw 10 blits widths 10, 10 and 5.
  for (int y = r.Top; y < r.Bottom; y += ph)
    for (int x = r.Left; x < r.Right; x += pw)
      Blit(dc, x, y, std::min(pw, r.Right - x), std::min(ph, r.Bottom - y), src);
}

void DrawPictureOnce(tk::TCanvas* canvas, TRect r, tk::TBitmap* pic) {
  if (!canvas || !pic || pic->Empty() || r.IsEmpty()) return;
  HDC dc = canvas->Handle();
  HDC src = pic->Canvas()->Handle();
  if (!dc || !src) return;
  // The saved state undoes the clip below when it goes out of scope.
  const tk::TDCState state(dc);
  ::IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  Blit(dc, r.Left, r.Top, pic->Width(), pic->Height(), src);
}

}  // namespace kx
