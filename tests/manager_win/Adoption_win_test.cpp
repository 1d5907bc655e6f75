// The skin manager's window hooks hand the windows the program did not make
// itself, and the menu border requests, to whatever the layers above
// registered; with nothing registered they pass everything on untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "skin/engine/kxAdoption.h"
#include "tests/manager_win/Support_win.h"
#include "toolkit/Messages.h"

namespace {

using namespace mgrtest;

// Records every handler call, so the tests can check which window or item reached which handler.
struct TSeen {
  std::vector<HWND> Adopted, Destroyed, MenuWindows, MenuBorders;
  std::vector<kx::TsSkinManager*> MenuManagers;
  std::vector<intptr_t> MenuItems;
  int BorderResets = 0, MenuReleases = 0, Releases = 0;
  bool Has(const std::vector<HWND>& List, HWND Wnd) const {
    return std::find(List.begin(), List.end(), Wnd) != List.end();
  }
};
// The handlers are lambdas without captures, so they reach the record only through this global.
TSeen gSeen;

// Fills only the menu half of the handler set and leaves the window handlers unset.
kx::TkxAdoptionHandlers MenuRecorders() {
  kx::TkxAdoptionHandlers h;
  h.AdoptMenuWindow = [](HWND w, kx::TsSkinManager* m) {
    gSeen.MenuWindows.push_back(w);
    gSeen.MenuManagers.push_back(m);
  };
  h.ReleaseMenuWindows = [] { ++gSeen.MenuReleases; };
  h.ResetMenuBorderWidth = [] { ++gSeen.BorderResets; };
  h.PaintMenuItemBorder = [](intptr_t item) { gSeen.MenuItems.push_back(item); };
  h.PaintMenuBorder = [](HWND w) { gSeen.MenuBorders.push_back(w); };
  return h;
}

kx::TkxAdoptionHandlers WindowRecorders() {
  kx::TkxAdoptionHandlers h;
  h.AdoptWindow = [](HWND w) {
    gSeen.Adopted.push_back(w);
    return true;
  };
  h.WindowDestroyed = [](HWND w) { gSeen.Destroyed.push_back(w); };
  h.ReleaseAdoptedWindows = [] { ++gSeen.Releases; };
  return h;
}

// The two halves register apart, as the menu engine and the dialogs do.
class TRegistered {
 public:
  // Both halves are registered in separate calls. The destructor unregisters them with freshly
  // built sets. The second test shows that such a fresh set stops the matching handlers.
  TRegistered() {
    gSeen = {};
    kx::RegisterAdoptionHandlers(MenuRecorders());
    kx::RegisterAdoptionHandlers(WindowRecorders());
  }
  ~TRegistered() {
    kx::UnregisterAdoptionHandlers(MenuRecorders());
    kx::UnregisterAdoptionHandlers(WindowRecorders());
  }
};

// A bordered popup, 5 by 5, with WS_EX_TOOLWINDOW unless told otherwise.
HWND MakeWindow(const wchar_t* Class, DWORD ExStyle = WS_EX_TOOLWINDOW) {
  return CreateWindowExW(ExStyle, Class, L"", WS_POPUP | WS_BORDER, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
}
// The system's predefined class atoms for dialog windows and menu windows.
const wchar_t* const kDialogClass = MAKEINTATOM(0x8002);
const wchar_t* const kMenuClass = MAKEINTATOM(0x8000);

// Creates the windows the hook offers, then destroys them; answers them in
// the order top-level, dialog, menu.
std::vector<HWND> OfferWindows() {
  // Creating each window lets the manager's hook offer it. Destroying them afterwards should reach
  // WindowDestroyed for all three.
  std::vector<HWND> made{MakeWindow(L"STATIC"), MakeWindow(kDialogClass), MakeWindow(kMenuClass)};
  for (HWND w : made) EXPECT_NE(w, nullptr);
  for (HWND w : made) DestroyWindow(w);
  return made;
}

// This runs for two rounds. That shows each new manager installs its hook again, and that
// destroying the manager calls each release handler once. Applying the skin resets the menu border
// width at least once. A menu window goes to AdoptMenuWindow together with its manager, never to
// AdoptWindow.
TEST(Adoption, EachManagersHookHandsWindowsAndMenuBordersToTheRegisteredHandlers) {
  TRegistered registered;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    gSeen = {};
    {
      TOwned<kx::TsSkinManager> m(LoadedManager(L"", L"Pearlmist (internal)"));
      m->ApplySkin(true);
      EXPECT_GE(gSeen.BorderResets, 1);
      const std::vector<HWND> made = OfferWindows();
      EXPECT_TRUE(gSeen.Has(gSeen.Adopted, made[0])) << "a top-level window without parent";
      EXPECT_TRUE(gSeen.Has(gSeen.Adopted, made[1])) << "a standard dialog";
      EXPECT_FALSE(gSeen.Has(gSeen.Adopted, made[2])) << "a menu window is no dialog";
      EXPECT_EQ(gSeen.MenuWindows, std::vector<HWND>{made[2]});
      EXPECT_EQ(gSeen.MenuManagers, std::vector<kx::TsSkinManager*>{m.get()});
      for (HWND w : made) EXPECT_TRUE(gSeen.Has(gSeen.Destroyed, w));
      // A child window is the parent's business, not the dialog skinning's.
      HWND parent = MakeWindow(L"STATIC");
      HWND child = CreateWindowExW(WS_EX_CLIENTEDGE, L"STATIC", L"", WS_CHILD, 0, 0, 2, 2, parent, nullptr, nullptr,
                                   nullptr);
      EXPECT_FALSE(gSeen.Has(gSeen.Adopted, child));
      DestroyWindow(parent);

      HWND app = tk::Application->Handle();
      // The lParam of SM_PAINTMENUBORDER carries the menu window. The lParam of
      // SM_PAINTMENUITEMBORDER goes to PaintMenuItemBorder unchanged.
      tk::SendOwnMessage(app, kx::SM_PAINTMENUBORDER, 0, reinterpret_cast<intptr_t>(made[2]));
      tk::SendOwnMessage(app, kx::SM_PAINTMENUITEMBORDER, 0, 0x1234);
      EXPECT_EQ(gSeen.MenuBorders, std::vector<HWND>{made[2]});
      EXPECT_EQ(gSeen.MenuItems, std::vector<intptr_t>{0x1234});
      // No release handler runs while the manager is still alive.
      EXPECT_EQ(gSeen.MenuReleases + gSeen.Releases, 0);
    }
    EXPECT_EQ(gSeen.MenuReleases, 1) << "the hook goes with its manager";
    EXPECT_EQ(gSeen.Releases, 1);
  }
}

// Unregistering the menu half stops menu adoption and border resets, while dialogs are still
// adopted.
TEST(Adoption, UnregisteredHandlersAreNoLongerCalledAndTheOthersStay) {
  {
    TRegistered registered;
    kx::UnregisterAdoptionHandlers(MenuRecorders());
    TOwned<kx::TsSkinManager> m(LoadedManager(L"", L"Pearlmist (internal)"));
    m->ApplySkin(true);
    const std::vector<HWND> made = OfferWindows();
    EXPECT_TRUE(gSeen.Has(gSeen.Adopted, made[1]));
    EXPECT_TRUE(gSeen.MenuWindows.empty());
    EXPECT_EQ(gSeen.BorderResets, 0);
  }
  gSeen = {};
  TOwned<kx::TsSkinManager> m(LoadedManager(L"", L"Pearlmist (internal)"));
  m->ApplySkin(true);
  OfferWindows();
  // With no handlers registered at all, SM_PAINTMENUBORDER is expected to answer 1 and nothing is
  // recorded.
  EXPECT_EQ(tk::SendOwnMessage(tk::Application->Handle(), kx::SM_PAINTMENUBORDER), 1);
  EXPECT_TRUE(gSeen.Adopted.empty() && gSeen.Destroyed.empty() && gSeen.MenuWindows.empty());
  EXPECT_TRUE(gSeen.MenuBorders.empty());
}

}  // namespace
