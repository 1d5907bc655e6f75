#include "skin/forms/kxMenuAdoption.h"

#include "skin/engine/kxAdoption.h"

namespace kx {

namespace {

// Popup menus keep the system's look until the menu engine draws them: no
// menu window gets an adapter and no border is painted.
void AttachMenuWindowAdapter(HWND, TsSkinManager*) {}
void FreeMenuWindowAdapters() {}
void ForgetMenuBorderWidth() {}
void PaintBorderOfMenuItem(intptr_t) {}
void PaintBorderOfMenuWindow(HWND) {}

TkxAdoptionHandlers Handlers() {
  TkxAdoptionHandlers h;
  h.AdoptMenuWindow = AttachMenuWindowAdapter;
  h.ReleaseMenuWindows = FreeMenuWindowAdapters;
  h.ResetMenuBorderWidth = ForgetMenuBorderWidth;
  h.PaintMenuItemBorder = PaintBorderOfMenuItem;
  h.PaintMenuBorder = PaintBorderOfMenuWindow;
  return h;
}

}  // namespace

void RegisterMenuAdoption() { RegisterAdoptionHandlers(Handlers()); }

}  // namespace kx
