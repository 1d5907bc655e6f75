#include "skin/dialogs/kxDialogAdoption.h"

#include "skin/engine/kxAdoption.h"

namespace kx {

namespace {

// Dialogs keep the system's look until the dialog adapter draws them: no
// window is taken, so there is nothing to release.
bool TakeOfferedWindow(HWND) { return false; }
void FreeDestroyedProviders(HWND) {}
void FreeAllProviders() {}

TkxAdoptionHandlers Handlers() {
  TkxAdoptionHandlers h;
  h.AdoptWindow = TakeOfferedWindow;
  h.WindowDestroyed = FreeDestroyedProviders;
  h.ReleaseAdoptedWindows = FreeAllProviders;
  return h;
}

}  // namespace

void RegisterDialogAdoption() { RegisterAdoptionHandlers(Handlers()); }

}  // namespace kx
