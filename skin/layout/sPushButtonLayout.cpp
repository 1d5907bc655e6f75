/*
 * Places a push button's image and caption from one measures record. The image goes to the edge
 * its alignment names, and the caption is centred in the space the image leaves. A pressed button
 * shifts both one pixel right and down.
 */
#include "skin/layout/sPushButtonLayout.h"

#include <algorithm>

namespace kx {

int PushButtonTextLimit(int W, bool HasCaption) { return HasCaption ? W - 2 : 0; }

tk::TRect PushButtonImageRect(const TkxPushButtonMeasures& M) {
  if (!M.HasImage) return tk::TRect{};
  // Both axes start centred, and each alignment overrides only the axis it names, so iaTop keeps
  // the horizontal centre.
  int l = (M.W - M.IW) / 2, t = (M.H - M.IH) / 2;
  switch (M.Alignment) {
    case iaLeft: l = M.MarginLeft + 3; break;
    case iaRight: l = M.W - M.MarginRight - 3 - M.IW; break;
    case iaTop: t = M.MarginTop + 3; break;
    case iaBottom: t = M.H - M.MarginBottom - 3 - M.IH; break;
    case iaCenter: break;
  }
  const int d = M.Pressed ? 1 : 0;
  return tk::TRect{l + d, t + d, l + M.IW + d, t + M.IH + d};
}

tk::TRect PushButtonCaptionRect(const TkxPushButtonMeasures& M) {
  int l = (M.W - M.TW) / 2, t = (M.H - M.TH) / 2;
  int r = M.W - l, b = M.H - t;
  if (M.HasImage) {
    switch (M.Alignment) {
      case iaLeft: {
        const int a = M.MarginLeft + M.IW + 3;
        // The caption is centred right of the image: W=100, MarginLeft=4, IW=16, TW=40 gives a=23
        // and l=23+(100-23-40)/2=41, r=81.
        l = a + (M.W - a - M.TW) / 2;
        r = l + M.TW;
        break;
      }
      case iaRight:
        l = (M.W - M.MarginRight - M.IW - M.TW - 3) / 2;
        r = l + M.TW;
        break;
      case iaTop: {
        const int a = M.MarginTop + M.IH + 3;
        t = a + (M.H - a - M.TH) / 2;
        b = t + M.TH;
        break;
      }
      case iaBottom:
        t = (M.H - M.MarginBottom - M.IH - M.TH - 3) / 2;
        b = t + M.TH;
        break;
      case iaCenter: break;
    }
  }
  const int d = M.Pressed ? 1 : 0;
  return tk::TRect{l - 1 + d, t + d, r + 2 + d, b + d};
}

// With ImageCount 0 or 1 every state maps to frame 0.
int MaskFrameFor(int State, int ImageCount) { return std::clamp(State, 0, std::max(ImageCount - 1, 0)); }

}  // namespace kx
