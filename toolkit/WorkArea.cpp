/*
 * Converts rectangles between screen and work-area coordinates by shifting them by the work area's
 * offset from the monitor's origin. It also moves a rectangle lying wholly outside a work area
 * back into it.
 */
#include "toolkit/WorkArea.h"

#include <algorithm>

namespace tk {

TRect WorkAreaToScreen(TRect R, const TRect& Monitor, const TRect& WorkArea) {
  R.Offset(WorkArea.Left - Monitor.Left, WorkArea.Top - Monitor.Top);
  return R;
}

TRect ScreenToWorkArea(TRect R, const TRect& Monitor, const TRect& WorkArea) {
  R.Offset(Monitor.Left - WorkArea.Left, Monitor.Top - WorkArea.Top);
  return R;
}

namespace {

// One axis: [Lo, Lo + Size) placed within [A0, A1), as near as it gets.
int Into(int Lo, int Size, int A0, int A1) { return Lo < A0 ? A0 : Lo + Size > A1 ? A1 - Size : Lo; }

}  // namespace

TRect BringIntoWorkArea(const TRect& R, const TRect& WorkArea) {
  TRect meet;
  if (IntersectRect(meet, R, WorkArea) || WorkArea.IsEmpty()) return R;
  const int w = std::min(R.Width(), WorkArea.Width()), h = std::min(R.Height(), WorkArea.Height());
  // Example: with a work area from 0 to 800, a 300-wide window at Left 900 misses it. Into finds
  // 900 + 300 > 800 and places it at 500.
  const int x = Into(R.Left, w, WorkArea.Left, WorkArea.Right), y = Into(R.Top, h, WorkArea.Top, WorkArea.Bottom);
  return TRect{x, y, x + w, y + h};
}

}  // namespace tk
