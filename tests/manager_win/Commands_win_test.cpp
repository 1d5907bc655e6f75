// Delivery and broadcast of the engine command message.
#include <gtest/gtest.h>

#include "skin/engine/kxCommands.h"
#include "skin/engine/kxFormRegistry.h"
#include "tests/manager_win/Support_win.h"

namespace {

using namespace mgrtest;
using kx::KX_QUERYHANDLED;
using kx::KX_SKINREFRESH;

// A window that does not know the command answers 0, and a null window answers 0 as well. The
// registered message id must equal RegisterWindowMessageW of the same name and must not be zero.
TEST(Commands, APlainWindowAnswersZeroAndTheNameIsRegistered) {
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(kx::SendCommand(edit, KX_QUERYHANDLED), 0);
  EXPECT_FALSE(kx::IsCommandHandled(edit));
  EXPECT_EQ(kx::SendCommand(nullptr, KX_QUERYHANDLED), 0);
  DestroyWindow(edit);
  kx::RegisterCommandMessage();
  EXPECT_EQ(kx::RegisteredCommandMessage(), RegisterWindowMessageW(L"SM_KESTRIXCMD"));
  EXPECT_NE(kx::RegisteredCommandMessage(), 0u);
}

// A windowed control without a handle answers 0 and receives nothing, even though it would handle
// the command. A graphic control is called directly, so it answers 1 and gets lParam 5. Once
// handles exist, the windowed control is reached as well.
TEST(Commands, AControlCommandToAWindowlessControlIsPerformedAndNeverCreatesAWindow) {
  TOwned<TRecForm> form(tk::Create<TRecForm>(nullptr));
  auto* win = tk::Create<TRecWindow>(form.get());
  win->SetParent(form.get());
  win->Log.Handles = true;
  auto* graphic = tk::Create<TRecGraphic>(form.get());
  graphic->SetParent(form.get());
  ASSERT_FALSE(win->HandleAllocated());

  EXPECT_EQ(kx::SendControlCommand(win, KX_QUERYHANDLED), 0);
  EXPECT_EQ(kx::SendControlCommand(win, KX_SKINREFRESH, 5), 0);
  EXPECT_FALSE(win->HandleAllocated()) << "no window is made just to be asked";
  EXPECT_TRUE(win->Log.Commands.empty());

  graphic->Log.Handles = true;
  EXPECT_EQ(kx::SendControlCommand(graphic, KX_QUERYHANDLED), 1);
  kx::SendControlCommand(graphic, KX_SKINREFRESH, 5);
  ASSERT_EQ(graphic->Log.Commands.size(), 1u);
  EXPECT_EQ(graphic->Log.LParams[0], 5);

  form->HandleNeeded();
  win->HandleNeeded();
  EXPECT_EQ(kx::SendControlCommand(win, KX_QUERYHANDLED), 1);
  kx::SendControlCommand(win, KX_SKINREFRESH, 7);
  EXPECT_EQ(win->Log.Count(KX_SKINREFRESH), 1);
}

// form: [g1, handled window h (child gh), plain window p (child gp), g2]
struct Tree {
  TOwned<TRecForm> form{tk::Create<TRecForm>(nullptr)};
  TRecGraphic *g1, *gh, *gp, *g2;
  TRecWindow *h, *p;
  Tree() {
    auto add = [&](auto* c, tk::TWinControl* parent) {
      c->SetParent(parent);
      c->SetBounds(0, 0, 20, 20);
      return c;
    };
    g1 = add(tk::Create<TRecGraphic>(form.get()), form.get());
    h = add(tk::Create<TRecWindow>(form.get()), form.get());
    // Only h answers the query as handled. p stays a plain window.
    h->Log.Handles = true;
    gh = add(tk::Create<TRecGraphic>(form.get()), h);
    p = add(tk::Create<TRecWindow>(form.get()), form.get());
    gp = add(tk::Create<TRecGraphic>(form.get()), p);
    g2 = add(tk::Create<TRecGraphic>(form.get()), form.get());
  }
};

// Graphic children get the command. The handled window h gets it, but its child gh does not,
// because h is left to pass it on. The plain window p is skipped, while its child gp is reached.
TEST(Commands, ABroadcastSendsToSkinnedWindowsAndDescendsIntoPlainOnes) {
  Tree t;
  t.form->HandleNeeded();
  ASSERT_TRUE(t.h->HandleAllocated());
  tk::TMessage m = kx::MakeCommand(KX_SKINREFRESH, 3);
  kx::BroadcastToChildren(t.form.get(), m);
  EXPECT_EQ(t.g1->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(t.h->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(t.gh->Log.Count(KX_SKINREFRESH), 0) << "a skinned window passes commands on itself";
  EXPECT_EQ(t.p->Log.Count(KX_SKINREFRESH), 0) << "a plain window is not sent the command";
  EXPECT_EQ(t.gp->Log.Count(KX_SKINREFRESH), 1) << "but its children are";
  EXPECT_EQ(t.g2->Log.Count(KX_SKINREFRESH), 1);

  // Any window message can be broadcast, not only the engine's.
  tk::TMessage other = tk::MakeMessage(WM_USER + 77);
  // Only the delivery itself is exercised here. Nothing is checked about the result.
  kx::BroadcastToChildren(t.form.get(), other);
}

// Without any handles, both windowed children receive the command directly. p is then not
// descended into, so gp gets nothing. No handle is created along the way.
TEST(Commands, WindowedChildrenWithoutAWindowArePerformedAndNoWindowIsMade) {
  Tree t;
  tk::TMessage m = kx::MakeCommand(KX_SKINREFRESH);
  kx::BroadcastToChildren(t.form.get(), m);
  EXPECT_FALSE(t.form->HandleAllocated());
  EXPECT_EQ(t.h->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(t.p->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(t.gp->Log.Count(KX_SKINREFRESH), 0);
  EXPECT_FALSE(t.p->HandleAllocated());
}

// Marking p as destroying ends the walk there. Children before p are reached, while gp and g2 are
// not.
TEST(Commands, ABroadcastStopsAtAChildBeingDestroyed) {
  Tree t;
  t.form->HandleNeeded();
  t.p->Destroying();
  tk::TMessage m = kx::MakeCommand(KX_SKINREFRESH);
  kx::BroadcastToChildren(t.form.get(), m);
  EXPECT_EQ(t.g1->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(t.h->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(t.gp->Log.Count(KX_SKINREFRESH), 0);
  EXPECT_EQ(t.g2->Log.Count(KX_SKINREFRESH), 0) << "children after it get nothing";
}

// Collects each window that receives WM_USER + 5.
std::vector<HWND> gSeen;
LRESULT CALLBACK SeenProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 5) gSeen.push_back(w);
  return DefWindowProcW(w, msg, wp, lp);
}

// Only direct children of the given window get the message. The grandchild is passed over.
TEST(Commands, ChildWindowsOfAPlainWindowGetTheMessageButNotGrandchildren) {
  HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  HWND grand = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 20, 20, child, nullptr, nullptr, nullptr);
  gSeen.clear();
  SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SeenProc));
  SetWindowLongPtrW(grand, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SeenProc));
  tk::TMessage m = tk::MakeMessage(WM_USER + 5);
  kx::BroadcastToChildWindows(top, m);
  EXPECT_EQ(gSeen, std::vector<HWND>{child});
  DestroyWindow(top);
}

// Registers a form with the skinned-form registry for as long as this object lives.
struct TRegistered : kx::IkxSkinnedForm {
  tk::TCustomForm* Form;
  explicit TRegistered(tk::TCustomForm* f) : Form(f) { kx::RegisterSkinnedForm(this); }
  ~TRegistered() { kx::UnregisterSkinnedForm(this); }
  tk::TCustomForm* SkinnedForm() const override { return Form; }
  kx::TsSkinManager* FormSkinManager() const override { return nullptr; }
  void SetSkinChanging(bool) override {}
};

int gShownGot, gHiddenGot;
HWND gShown;
LRESULT CALLBACK CountProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // The command id is read from the high word of wParam. Windows other than gShown count as
  // hidden.
  if (msg == kx::SM_KESTRIXCMD && HIWORD(wp) == KX_SKINREFRESH) ++(w == gShown ? gShownGot : gHiddenGot);
  return DefWindowProcW(w, msg, wp, lp);
}

// Forms owned by the application and registered forms are each reached once, including the form
// that is both. An unowned form is reached only because it is registered. The skinned form passes
// the command to its child. A form still being read gets nothing. An application-owned form that
// answers as handled but is not registered gets nothing either.
TEST(Commands, EveryFormIsReachedOnceWhetherOwnedByTheApplicationOrRegistered) {
  TOwned<TRecForm> plain(tk::Create<TRecForm>(tk::Application));
  TOwned<TRecForm> plainRegistered(tk::Create<TRecForm>(tk::Application));
  TOwned<TRecForm> skinned(tk::Create<TRecForm>(tk::Application));
  TOwned<TRecForm> unowned(tk::Create<TRecForm>(nullptr));
  TOwned<TRecForm> loading(tk::Create<TRecForm>(tk::Application));
  TOwned<TRecForm> skinnedUnregistered(tk::Create<TRecForm>(tk::Application));
  for (TRecForm* f :
       {plain.get(), plainRegistered.get(), skinned.get(), unowned.get(), loading.get(), skinnedUnregistered.get()})
    f->HandleNeeded();
  skinned->Log.Handles = true;
  skinnedUnregistered->Log.Handles = true;
  loading->BeginReading();
  TRegistered r1(plainRegistered.get()), r2(skinned.get()), r3(unowned.get());
  auto* child = tk::Create<TRecGraphic>(skinned.get());
  child->SetParent(skinned.get());

  HWND shown =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  gShownGot = gHiddenGot = 0;
  gShown = shown;
  for (HWND w : {shown, hidden}) {
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountProc));
    // Subclassed raw windows join the broadcast, but only the visible one receives the command.
    kx::AddSubclassedWindow(w);
  }

  tk::TMessage m = kx::MakeCommand(KX_SKINREFRESH);
  kx::BroadcastToForms(m);
  EXPECT_EQ(plain->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(plainRegistered->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(skinned->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(child->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(unowned->Log.Count(KX_SKINREFRESH), 1);
  EXPECT_EQ(loading->Log.Count(KX_SKINREFRESH), 0);
  EXPECT_EQ(skinnedUnregistered->Log.Count(KX_SKINREFRESH), 0);
  EXPECT_EQ(gShownGot, 1);
  EXPECT_EQ(gHiddenGot, 0);

  loading->EndReading();
  loading->Loaded();
  // The windows leave the subclassed list before they are destroyed, so the list keeps no dead
  // handle.
  kx::RemoveSubclassedWindow(shown);
  kx::RemoveSubclassedWindow(hidden);
  DestroyWindow(shown);
  DestroyWindow(hidden);
}

}  // namespace
