// Windows half of work-area coordinates: the monitor of a rectangle.
#include "toolkit/WorkArea.h"

#include <windows.h>

namespace tk {

bool MonitorRects(const TRect& R, TRect& Monitor, TRect& WorkArea) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  // MONITOR_DEFAULTTONEAREST yields a monitor even for a rectangle that is off every screen, so
  // false comes only from GetMonitorInfoW failing.
  if (!::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return false;
  Monitor = TRect{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
  WorkArea = TRect{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  return true;
}

// Each of these wrappers falls back to R unchanged when no monitor information is available, so
// callers always get a rectangle back.
TRect WorkAreaToScreen(const TRect& R) {
  TRect monitor, work;
  return MonitorRects(R, monitor, work) ? WorkAreaToScreen(R, monitor, work) : R;
}

TRect ScreenToWorkArea(const TRect& R) {
  TRect monitor, work;
  return MonitorRects(R, monitor, work) ? ScreenToWorkArea(R, monitor, work) : R;
}

TRect BringIntoWorkArea(const TRect& R) {
  TRect monitor, work;
  // Only the work area is used here; the monitor rectangle is fetched and then ignored.
  return MonitorRects(R, monitor, work) ? BringIntoWorkArea(R, work) : R;
}

}  // namespace tk
