/*
 * Computes the fill bands and inner rectangle of a skin frame, and a panel caption's rectangle,
 * from plain integers; the two functions share no state.
 */
#include "skin/layout/FrameGeometry.h"

#include <algorithm>

namespace kx {

TkxFrameBands SkinFrameBands(const tk::TRect& R, int FrameWidth, int WL, int WT, int WR, int WB) {
  TkxFrameBands b;
  b.MaskInner = tk::TRect{R.Left + WL, R.Top + WT, R.Right - WR, R.Bottom - WB};
  const int w = R.Width(), h = R.Height();
  // FrameWidth is clamped by w - WR, so the band stops at the right margin: with w 100, frame 10,
  // WL 3 and WR 4 the band is 7, and with w 8 it is min(10, 4) - 3 = 1.
  b.Left = std::max(std::min(FrameWidth, w - WR) - WL, 0);
  b.Top = std::max(std::min(FrameWidth, h - WB) - WT, 0);
  b.Right = std::max(std::min(FrameWidth, w - WL) - WR, 0);
  b.Bottom = std::max(std::min(FrameWidth, h - WT) - WB, 0);
  b.Inner = tk::TRect{R.Left + FrameWidth, R.Top + FrameWidth, R.Right - FrameWidth, R.Bottom - FrameWidth};
  // A frame wider than half of R collapses Inner to zero size instead of reversing it.
  b.Inner.Right = std::max(b.Inner.Right, b.Inner.Left);
  b.Inner.Bottom = std::max(b.Inner.Bottom, b.Inner.Top);
  return b;
}

tk::TRect PanelCaptionRect(const tk::TRect& Client, int Inset, int BorderWidth, int TextHeight) {
  tk::TRect r{Client.Left + Inset, Client.Top + Inset, Client.Right - Inset, Client.Bottom - Inset};
  const int th = std::max(TextHeight, 0);
  r.Top = (r.Height() - th) / 2 + BorderWidth;
  r.Bottom = r.Top + th;
  return r;
}

}  // namespace kx
