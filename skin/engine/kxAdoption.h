// Where the skin manager's window hooks hand over windows the program did not
// create as skinned components: popup-menu windows, standard dialogs and
// other top-level windows, and the menu border requests sent to the
// application window. The menu engine and the dialog skinning sit above the
// engine, so they register their handlers here at start-up; an entry left
// empty does what an unskinned program does (nothing is adopted, nothing is
// painted). The table is process-wide and outlives every manager. UI thread
// only; Windows build.
#pragma once

#include <cstdint>

#include "toolkit/WinTypes.h"

namespace kx {

class TsSkinManager;

struct TkxAdoptionHandlers {
  // A popup-menu window (class #32768) is being created while skinned popups
  // are on and composition is off; Manager is the default manager.
  void (*AdoptMenuWindow)(HWND Wnd, TsSkinManager* Manager) = nullptr;
  // A top-level window without a parent (a dialog, a form without provider)
  // was created or activated; answers whether it was taken.
  bool (*AdoptWindow)(HWND Wnd) = nullptr;
  // A window is being destroyed: adapters of destroyed windows go.
  void (*WindowDestroyed)(HWND Wnd) = nullptr;
  // The hook goes: every popup-menu adapter, then every adopted window.
  void (*ReleaseMenuWindows)() = nullptr;
  void (*ReleaseAdoptedWindows)() = nullptr;
  // The menu border width is unknown again (a new skin is coming).
  void (*ResetMenuBorderWidth)() = nullptr;
  // Paints the skinned border of the menu window that shows Item (a menu
  // item of the toolkit), or of the menu window Wnd.
  void (*PaintMenuItemBorder)(intptr_t Item) = nullptr;
  void (*PaintMenuBorder)(HWND Wnd) = nullptr;
};

// Sets every non-empty entry of Handlers; other entries stay as they are, so
// the menu engine and the dialog skinning register apart.
void RegisterAdoptionHandlers(const TkxAdoptionHandlers& Handlers);
// Empties every entry that still holds the function Handlers gives for it.
void UnregisterAdoptionHandlers(const TkxAdoptionHandlers& Handlers);

// What the manager's hooks call: the registered handler, if any.
void AdoptMenuWindow(HWND Wnd, TsSkinManager* Manager);
bool AdoptWindow(HWND Wnd);
void WindowDestroyed(HWND Wnd);
void ReleaseMenuWindows();
// Also forgets every subclassed top-level window.
void ReleaseAdoptedWindows();
void ResetMenuBorderWidth();
void PaintMenuItemBorder(intptr_t Item);
void PaintMenuBorder(HWND Wnd);

}  // namespace kx
