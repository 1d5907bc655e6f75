// The message path: every message enters through WindowProc, whether it
// comes from the window, from Perform or from SendMessage, including the
// messages sent while CreateWindowEx runs; the saved procedure passes on.
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/ObjectInstances.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/SysUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include "tests/support/Owned.h"
#include "tests/support/Pump_win.h"
#include "tests/toolkit_win/ExceptionSink.h"

using namespace tk;

namespace {

// What engine code does: save the control's WindowProc, install its own,
// call the saved one.
class TInterceptor : public TObject {
 public:
  // Saves whatever WindowProc currently is and installs Proc in its place, so Proc can pass each
  // message on to the saved one.
  explicit TInterceptor(TControl* c) : FControl(c) {
    FOld = c->WindowProc;
    c->WindowProc = TWndMethod(this, &TInterceptor::Proc);
  }
  ~TInterceptor() override {
    // Restores the saved procedure only while Proc is still the installed one, so it does not
    // overwrite a procedure installed after it.
    if (FControl->WindowProc == TWndMethod(this, &TInterceptor::Proc)) FControl->WindowProc = FOld;
  }
  std::vector<uint32_t> Seen;
  // Message number answered with 77 and not passed on; 0 by default.
  uint32_t Swallow = 0;
  bool Has(uint32_t m) const { return std::find(Seen.begin(), Seen.end(), m) != Seen.end(); }
  // Gives Seen.size() for a message never seen, so an order check against it compares with the
  // end.
  size_t IndexOf(uint32_t m) const { return std::find(Seen.begin(), Seen.end(), m) - Seen.begin(); }

 private:
  void Proc(TMessage& m) {
    Seen.push_back(m.Msg);
    if (m.Msg == Swallow) {
      m.Result = 77;
      return;
    }
    FOld(m);
  }
  TControl* FControl;
  TWndMethod FOld;
};

class TCountingForm : public TForm {
 public:
  using TForm::TForm;
  // The window class is registered under this name, as the class-name test below checks.
  TK_CLASS_NAME(TCountingForm)
  int Custom = 0;
  // Answers WM_APP + 5 itself with 5 and counts it; every other message goes on to TForm's
  // handling.
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_APP + 5) {
      ++Custom;
      m.Result = 5;
      return;
    }
    TForm::WndProc(m);
  }
};

}  // namespace

TEST(WindowProc, MessagesSentDuringWindowCreationPassThroughAReplacedWindowProc) {
  tk::test::TOwned<> form;
  TInterceptor spy(form.get());  // installed before the window exists
  ASSERT_FALSE(form->HandleAllocated());
  // The window is created after the spy is installed, so every creation message it logs went
  // through the replaced WindowProc.
  form->HandleNeeded();
  ASSERT_TRUE(form->HandleAllocated());
  EXPECT_TRUE(spy.Has(WM_GETMINMAXINFO));
  EXPECT_TRUE(spy.Has(WM_NCCREATE));
  EXPECT_TRUE(spy.Has(WM_NCCALCSIZE));
  EXPECT_TRUE(spy.Has(WM_CREATE));
  // The size query comes even before WM_NCCREATE and must not be lost.
  EXPECT_LT(spy.IndexOf(WM_GETMINMAXINFO), spy.IndexOf(WM_NCCREATE));
  EXPECT_LT(spy.IndexOf(WM_NCCREATE), spy.IndexOf(WM_CREATE));
}

TEST(WindowProc, PerformAndSendMessageBothEnterThroughWindowProc) {
  tk::test::TOwned<TCountingForm> form;
  TInterceptor spy(form.get());
  spy.Swallow = WM_APP + 9;
  // Perform calls WindowProc directly and SendMessageW goes through the window procedure; both
  // reach the spy and get its 77.
  EXPECT_EQ(form->Perform(WM_APP + 9), 77);
  EXPECT_EQ(::SendMessageW(form->Handle(), WM_APP + 9, 0, 0), 77);
  EXPECT_EQ(std::count(spy.Seen.begin(), spy.Seen.end(), WM_APP + 9), 2);
  // Passed on, the message reaches the control's own virtual WndProc.
  EXPECT_EQ(form->Perform(WM_APP + 5), 5);
  EXPECT_EQ(::SendMessageW(form->Handle(), WM_APP + 5, 0, 0), 5);
  // One count comes from Perform and one from SendMessageW.
  EXPECT_EQ(form->Custom, 2);
}

// Any program may send or post the toolkit's numbers to our windows, some
// with a control's address in them: from the window they are taken only when
// the toolkit itself sent or posted them.
TEST(WindowProc, ToolkitNumbersFromTheWindowAreTakenOnlyFromTheToolkit) {
  tk::test::TOwned<TCountingForm> form;
  auto* button = Create<TButton>(form.get());
  button->SetParent(form.get());
  TInterceptor spy(form.get());
  const HWND h = form->Handle();
  constexpr uint32_t kProbe = CM_BASE + 0x30;
  auto seen = [&] { return std::count(spy.Seen.begin(), spy.Seen.end(), kProbe); };

  ::SendMessageW(h, kProbe, 0, 0);
  ::PostMessageW(h, kProbe, 0, 0);
  ::PostMessageW(h, CM_RELEASE, 0, 0);
  ::SendMessageW(button->Handle(), CM_FOCUSCHANGED, 0, 0x10);
  ::PostMessageW(button->Handle(), CM_FOCUSCHANGED, 0, 0x41414141);
  // None of these raw sends or posts carries an own-message record, so each toolkit number is
  // dropped before WindowProc, and the form's window still exists afterwards.
  tk::test::PumpPending();
  EXPECT_EQ(seen(), 0);
  EXPECT_TRUE(::IsWindow(h));

  // Perform bypasses the window, while SendOwnMessage and PostOwnMessage record themselves, so all
  // three reach the spy.
  form->Perform(kProbe);
  SendOwnMessage(h, kProbe);
  PostOwnMessage(h, kProbe);
  tk::test::PumpPending();
  EXPECT_EQ(seen(), 3);
  ::PostMessageW(h, kProbe, 0, 0);  // the own post was taken once
  tk::test::PumpPending();
  EXPECT_EQ(seen(), 3);
}

TEST(WindowProc, RestoringTheSavedProcedureEndsTheInterception) {
  tk::test::TOwned<> form;
  form->HandleNeeded();
  {
    TInterceptor spy(form.get());
    spy.Swallow = WM_APP + 1;
    EXPECT_EQ(form->Perform(WM_APP + 1), 77);
  }
  // With the spy gone, WM_APP + 1 is no longer swallowed and gets the unswallowed answer, 0.
  EXPECT_EQ(form->Perform(WM_APP + 1), 0);
}

TEST(WindowProc, ChainedInterceptorsRunLastInstalledFirst) {
  tk::test::TOwned<> form;
  TInterceptor first(form.get());
  // Installed after first, so second's Proc sees messages first, and its saved procedure is
  // first's.
  TInterceptor second(form.get());
  second.Swallow = WM_APP + 2;
  EXPECT_EQ(form->Perform(WM_APP + 2), 77);
  EXPECT_TRUE(second.Has(WM_APP + 2));
  EXPECT_FALSE(first.Has(WM_APP + 2));
  // Not swallowed, WM_APP + 3 passes from second on to first.
  form->Perform(WM_APP + 3);
  EXPECT_TRUE(first.Has(WM_APP + 3));
}

TEST(WindowProc, WindowlessControlsGetPerformedMessagesThroughWindowProc) {
  tk::test::TOwned<> form;
  auto* g = Create<TGraphicControl>(form.get());
  g->SetParent(form.get());
  TInterceptor spy(g);
  // The graphic control has no window, so these messages can only come from the toolkit calling
  // its WindowProc.
  g->SetBounds(1, 2, 30, 40);
  // Moving a window-less control tells it as a window would be told.
  EXPECT_TRUE(spy.Has(WM_WINDOWPOSCHANGED));
  EXPECT_TRUE(spy.Has(WM_SIZE));
  g->SetVisible(false);
  EXPECT_TRUE(spy.Has(CM_VISIBLECHANGED));
  g->SetCaption(L"x");
  EXPECT_TRUE(spy.Has(CM_TEXTCHANGED));
}

TEST(WindowProc, WindowsAreRegisteredUnderTheClassNameOfTheControl) {
  tk::test::TOwned<TCountingForm> form;
  wchar_t name[64] = {};
  ::GetClassNameW(form->Handle(), name, 64);
  EXPECT_STREQ(name, L"TCountingForm");
  // FindControl maps the window handle back to the form object.
  EXPECT_EQ(TWinControl::FindControl(form->Handle()), form.get());
  wchar_t app[64] = {};
  ::GetClassNameW(Application->Handle(), app, 64);
  EXPECT_STREQ(app, L"TApplication");
}

TEST(WindowProc, TextOfAControlWithoutWindowSurvivesCreation) {
  tk::test::TOwned<> form;
  // The caption is set while no window exists; Handle() then creates a window that already carries
  // it.
  form->SetCaption(L"Tabulo");
  EXPECT_FALSE(form->HandleAllocated());
  wchar_t text[32] = {};
  ::GetWindowTextW(form->Handle(), text, 32);
  EXPECT_STREQ(text, L"Tabulo");
  form->SetCaption(L"Other");
  ::GetWindowTextW(form->Handle(), text, 32);
  EXPECT_STREQ(text, L"Other");
  EXPECT_EQ(form->Caption(), L"Other");
}

TEST(WindowProc, RecreatedWindowKeepsItsTextAndChildren) {
  tk::test::TOwned<> form;
  auto* child = Create<TCustomControl>(form.get());
  child->SetParent(form.get());
  form->SetCaption(L"Kept");
  HWND before = form->Handle();
  ASSERT_TRUE(child->HandleAllocated());
  form->RecreateWnd();
  ASSERT_TRUE(form->HandleAllocated());
  // The old window is gone and a new one was made, yet the caption and the child window come back
  // under the new handle.
  EXPECT_FALSE(::IsWindow(before));
  EXPECT_EQ(form->Caption(), L"Kept");
  ASSERT_TRUE(child->HandleAllocated());
  EXPECT_EQ(::GetParent(child->Handle()), form->Handle());
}

// --- Object instances for foreign windows ---------------------------------------

namespace {
class TSubclasser : public TObject {
 public:
  explicit TSubclasser(HWND w) : FWnd(w) {
    // The instance is a plain window procedure bound to this object's Proc; it replaces the
    // window's procedure, and the old value is kept for passing messages on.
    FInstance = MakeObjectInstance(TWndMethod(this, &TSubclasser::Proc));
    FOld = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FInstance)));
  }
  ~TSubclasser() override {
    // Only take it back while it is still ours.
    if (::GetWindowLongPtrW(FWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(FInstance))
      ::SetWindowLongPtrW(FWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOld));
    FreeObjectInstance(FInstance);
  }
  int Hits = 0;
  void* Instance() const { return FInstance; }

 private:
  void Proc(TMessage& m) {
    if (m.Msg == WM_APP + 7) {
      ++Hits;
      // Answers with the object's own address, so the test can tell which instance answered.
      m.Result = reinterpret_cast<intptr_t>(this);
      return;
    }
    // The exception leaves Proc through the instance, and the test expects it to be reported to
    // the exception sink.
    if (m.Msg == WM_APP + 8) throw Exception(L"from an instance");
    // Every other message goes to the window's old procedure.
    m.Result = ::CallWindowProcW(FOld, FWnd, m.Msg, m.WParam, m.LParam);
  }
  HWND FWnd;
  void* FInstance;
  WNDPROC FOld;
};
}  // namespace

TEST(ObjectInstance, EachInstanceLeadsToItsOwnObjectAndPassesOn) {
  HWND a = ::CreateWindowExW(0, L"STATIC", L"a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = ::CreateWindowExW(0, L"STATIC", L"b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a && b);
  {
    TSubclasser sa(a), sb(b);
    // Each object gets its own instance address.
    EXPECT_NE(sa.Instance(), sb.Instance());
    EXPECT_EQ(::SendMessageW(a, WM_APP + 7, 0, 0), reinterpret_cast<LRESULT>(&sa));
    EXPECT_EQ(::SendMessageW(b, WM_APP + 7, 0, 0), reinterpret_cast<LRESULT>(&sb));
    wchar_t text[8] = {};
    ::GetWindowTextW(a, text, 8);  // the original procedure still answers
    EXPECT_STREQ(text, L"a");
    tk::test::TExceptionSink sink;
    ::SendMessageW(a, WM_APP + 8, 0, 0);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0], L"from an instance");
  }
  // Once sa is destroyed the STATIC procedure is back and answers 0 to WM_APP + 7.
  EXPECT_EQ(::SendMessageW(a, WM_APP + 7, 0, 0), 0);
  ::DestroyWindow(a);
  ::DestroyWindow(b);
}

TEST(ObjectInstance, AllInstancesAnswerForTheirOwnMethodUntilThePoolRunsOutAndFreedOnesComeBack) {
  // Instance number i is bound to a method answering i * 10 + lParam; for example, the eighth
  // instance (i = 7) answers 73 to lParam 3.
  auto method = [](intptr_t id) { return TWndMethod([id](TMessage& m) { m.Result = id + m.LParam; }); };
  auto call = [](void* p, LPARAM lp) {
    return ::CallWindowProcW(reinterpret_cast<WNDPROC>(p), nullptr, WM_APP, 0, lp);
  };
  std::vector<void*> all;
  String error;
  // Makes instances until the pool refuses one with EOutOfResources, stopping at 100000 at most.
  for (int i = 0; i < 100000 && error.empty(); ++i) {
    try {
      all.push_back(MakeObjectInstance(method(i * 10)));
    } catch (const EOutOfResources& e) { error = e.Message(); }
  }
  EXPECT_EQ(error, L"Out of system resources");
  ASSERT_GE(all.size(), 1000u);
  std::vector<void*> sorted(all);
  std::sort(sorted.begin(), sorted.end());
  // Sorting the addresses and finding no equal neighbours shows every instance address is
  // distinct.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(call(all[i], 3), static_cast<LRESULT>(i * 10 + 3)) << i;

  // The procedures are the program's own code: not writable, nothing allocated.
  const HMODULE self = ::GetModuleHandleW(nullptr);
  for (void* p : {all.front(), all[all.size() / 2], all.back()}) {
    MEMORY_BASIC_INFORMATION mbi{};
    ASSERT_NE(::VirtualQuery(p, &mbi, sizeof(mbi)), 0u);
    // Each sampled procedure lies in the program's own image, with no writable protection bit set.
    EXPECT_EQ(mbi.AllocationBase, reinterpret_cast<void*>(self));
    EXPECT_EQ(mbi.Type, static_cast<DWORD>(MEM_IMAGE));
    EXPECT_EQ(mbi.Protect & (PAGE_READWRITE | PAGE_EXECUTE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_WRITECOPY), 0u);
  }

  // A freed instance answers by default until it is handed out again, once
  // (even when freed twice), now for the new method; the rest keep theirs.
  void* freed = all[7];
  FreeObjectInstance(freed);
  FreeObjectInstance(freed);
  // The freed instance, called with lParam 1, answers 0.
  EXPECT_EQ(call(freed, 1), 0);
  void* again = MakeObjectInstance(method(-100));
  // The next request hands out the freed slot again, once only, although it was freed twice.
  EXPECT_EQ(again, freed);
  // The new method gives -100 + 1 = -99.
  EXPECT_EQ(call(again, 1), -99);
  // all[8] keeps its method: 80 + 1 = 81.
  EXPECT_EQ(call(all[8], 1), 81);
  // Reusing the one freed slot left the pool full again.
  EXPECT_THROW(MakeObjectInstance(method(0)), EOutOfResources);
  for (void* p : all) FreeObjectInstance(p);
  // After every instance is freed, a new one can be made, and it answers 5 + 0.
  void* fresh = MakeObjectInstance(method(5));
  EXPECT_EQ(call(fresh, 0), 5);
  FreeObjectInstance(fresh);
}
