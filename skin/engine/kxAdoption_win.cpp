/*
 * Forwards each hook call to the process-wide handler table, doing nothing or answering false
 * while an entry is empty; register and unregister walk that table entry by entry.
 */
#include "skin/engine/kxAdoption.h"

#include "skin/engine/kxFormRegistry.h"

namespace kx {

namespace {

// Starts with every entry null, so hooks firing before any registration do nothing.
TkxAdoptionHandlers gHandlers;

// Applies Op to each entry of the table paired with the same entry of Other.
template <class Op>
void ForEachEntry(TkxAdoptionHandlers& Table, const TkxAdoptionHandlers& Other, Op op) {
  // Each entry must appear here; one left out is neither registered nor unregistered.
  op(Table.AdoptMenuWindow, Other.AdoptMenuWindow);
  op(Table.AdoptWindow, Other.AdoptWindow);
  op(Table.WindowDestroyed, Other.WindowDestroyed);
  op(Table.ReleaseMenuWindows, Other.ReleaseMenuWindows);
  op(Table.ReleaseAdoptedWindows, Other.ReleaseAdoptedWindows);
  op(Table.ResetMenuBorderWidth, Other.ResetMenuBorderWidth);
  op(Table.PaintMenuItemBorder, Other.PaintMenuItemBorder);
  op(Table.PaintMenuBorder, Other.PaintMenuBorder);
}

}  // namespace

void RegisterAdoptionHandlers(const TkxAdoptionHandlers& Handlers) {
  ForEachEntry(gHandlers, Handlers, [](auto& entry, auto given) {
    if (given) entry = given;
  });
}

void UnregisterAdoptionHandlers(const TkxAdoptionHandlers& Handlers) {
  ForEachEntry(gHandlers, Handlers, [](auto& entry, auto given) {
    // Comparing with the current entry keeps a later registrant's replacement from being cleared
    // by an earlier one's unregistration.
    if (given && entry == given) entry = nullptr;
  });
}

void AdoptMenuWindow(HWND Wnd, TsSkinManager* Manager) {
  if (gHandlers.AdoptMenuWindow) gHandlers.AdoptMenuWindow(Wnd, Manager);
}

// An empty entry answers false: the window is not taken.
bool AdoptWindow(HWND Wnd) { return gHandlers.AdoptWindow && gHandlers.AdoptWindow(Wnd); }

void WindowDestroyed(HWND Wnd) {
  if (gHandlers.WindowDestroyed) gHandlers.WindowDestroyed(Wnd);
}

void ReleaseMenuWindows() {
  if (gHandlers.ReleaseMenuWindows) gHandlers.ReleaseMenuWindows();
}

void ReleaseAdoptedWindows() {
  if (gHandlers.ReleaseAdoptedWindows) gHandlers.ReleaseAdoptedWindows();
  // Runs even without a registered handler, so the subclassed-window list is emptied whenever the
  // hook goes.
  ClearSubclassedWindows();
}

void ResetMenuBorderWidth() {
  if (gHandlers.ResetMenuBorderWidth) gHandlers.ResetMenuBorderWidth();
}

void PaintMenuItemBorder(intptr_t Item) {
  if (gHandlers.PaintMenuItemBorder) gHandlers.PaintMenuItemBorder(Item);
}

void PaintMenuBorder(HWND Wnd) {
  if (gHandlers.PaintMenuBorder) gHandlers.PaintMenuBorder(Wnd);
}

}  // namespace kx
