// Message timers, Synchronize from worker threads, waiting for a thread
// while it synchronizes, pausing a worker, simple events.
#include "toolkit/Forms.h"
#include "toolkit/Threads.h"
#include "toolkit/Timers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "tests/support/Pump_win.h"

using namespace tk;

namespace {
// Waits until a timer of the same 10 ms interval ticked Count times: by then
// a stopped timer would have ticked too, had it still been running.
bool WitnessTicks(int Count) {
  // The witness runs at the same 10 ms interval as the timers under test, and it is freed whether
  // or not it reached Count.
  auto* witness = Create<TTimer>(nullptr);
  int ticks = 0;
  witness->OnTimer = [&](TObject*) { ++ticks; };
  witness->SetInterval(10);
  const bool ticked = tk::test::PumpUntil([&] { return ticks >= Count; });
  witness->Free();
  return ticked;
}
}  // namespace

TEST(Timers, AnEnabledTimerTicksOnTheUiThreadAndStopsWhenDisabled) {
  auto* t = Create<TTimer>(nullptr);
  int ticks = 0;
  DWORD thread = 0;
  t->OnTimer = [&](TObject* s) {
    ++ticks;
    // Recorded on each tick and compared below with the test's own thread.
    thread = ::GetCurrentThreadId();
    EXPECT_EQ(s, t);
  };
  t->SetInterval(10);
  EXPECT_TRUE(tk::test::PumpUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(thread, ::GetCurrentThreadId());
  t->SetEnabled(false);
  // Snapshot taken right after disabling: any later tick of t would raise ticks above it while the
  // witness counts three of its own.
  const int stopped = ticks;
  EXPECT_TRUE(WitnessTicks(3));
  EXPECT_EQ(ticks, stopped);
  t->Free();
}

TEST(Timers, TheUtilityWindowHasTheToolkitsClassName) {
  // The dialog skinning tells utility windows apart by this class name.
  HWND found = ::FindWindowExW(nullptr, nullptr, L"TPUtilWindow", nullptr);
  auto* t = Create<TTimer>(nullptr);
  // Looked up after the timer exists, so a match belongs to a window present while the timer
  // lives.
  found = ::FindWindowExW(nullptr, nullptr, L"TPUtilWindow", nullptr);
  EXPECT_NE(found, nullptr);
  t->Free();
}

TEST(Timers, AnOwnedTimerGoesWithItsOwner) {
  auto* owner = Create<TComponent>(nullptr);
  auto* t = Create<TTimer>(owner);
  int ticks = 0;
  t->OnTimer = [&](TObject*) { ++ticks; };
  t->SetInterval(10);
  // No messages are pumped between arming and freeing the owner, so the timer is gone before any
  // tick of it could be delivered.
  owner->Free();
  EXPECT_TRUE(WitnessTicks(3));
  EXPECT_EQ(ticks, 0);
}

namespace {
class TWorker : public TThread {
 public:
  // Wraps a body that receives the thread itself, so it can call Synchronize and read Terminated;
  // Start begins the thread and Execute runs the body.
  explicit TWorker(std::function<void(TWorker*)> body) : TThread(true), FBody(std::move(body)) {}
  using TThread::CheckSuspended;

 protected:
  void Execute() override { FBody(this); }

 private:
  std::function<void(TWorker*)> FBody;
};
}  // namespace

TEST(Threads, SynchronizeRunsOnTheUiThreadAndBlocksTheWorkerUntilDone) {
  DWORD ranOn = 0;
  std::atomic<bool> returned{false};
  bool ranBeforeReturn = false;
  TWorker w([&](TWorker* self) {
    self->Synchronize([&] {
      ranOn = ::GetCurrentThreadId();
      // True only if the worker had not yet set returned, which shows it stayed blocked while the
      // call ran.
      ranBeforeReturn = !returned;
    });
    returned = true;
  });
  w.Start();
  // The test thread pumps messages until the worker reports it returned, then joins it.
  EXPECT_TRUE(tk::test::PumpUntil([&] { return returned.load(); }));
  w.WaitFor();
  EXPECT_EQ(ranOn, ::GetCurrentThreadId());
  EXPECT_TRUE(ranBeforeReturn);
}

TEST(Threads, WaitForKeepsServingSynchronizeCalls) {
  // Without that, waiting for a worker blocked in Synchronize never ends.
  int served = 0;
  TWorker w([&](TWorker* self) {
    for (int i = 0; i < 5; ++i) self->Synchronize([&] { ++served; });
  });
  w.Start();
  // Nothing is pumped before WaitFor, so all five calls are served while waiting.
  w.WaitFor();
  EXPECT_EQ(served, 5);
  EXPECT_TRUE(w.Finished());
}

TEST(Threads, AnExceptionInASynchronizedCallReachesTheWorker) {
  std::wstring caught;
  TWorker w([&](TWorker* self) {
    try {
      // Thrown on the UI thread, the exception comes back out of Synchronize in the worker, where
      // the catch stores its message.
      self->Synchronize([] { throw Exception(L"in the UI thread"); });
    } catch (const Exception& e) { caught = e.Message(); }
  });
  w.Start();
  w.WaitFor();
  EXPECT_EQ(caught, L"in the UI thread");
}

TEST(Threads, ASuspendedWorkerPausesAtItsNextSynchronizeAndResumes) {
  std::atomic<int> steps{0};
  TWorker w([&](TWorker* self) {
    while (!self->Terminated()) {
      self->Synchronize([&] { ++steps; });
      ::Sleep(2);
    }
  });
  w.Start();
  EXPECT_TRUE(tk::test::PumpUntil([&] { return steps >= 3; }));
  // From here the worker is expected to stop at its next Synchronize call.
  w.Suspend();
  // A paused worker shows only by taking no steps, so here time must pass.
  tk::test::PumpFor(50);
  const int paused = steps;
  tk::test::PumpFor(100);
  // At most one step is tolerated after the snapshot.
  EXPECT_LE(steps - paused, 1);
  w.Resume();
  EXPECT_TRUE(tk::test::PumpUntil([&] { return steps >= paused + 3; }));
  w.Terminate();
  w.WaitFor();
}

TEST(Threads, FreeingARunningThreadTerminatesAndWaitsForIt) {
  std::atomic<bool> started{false}, ended{false};
  {
    TWorker w([&](TWorker* self) {
      started = true;
      while (!self->Terminated()) ::Sleep(1);
      ended = true;
    });
    w.Start();
    while (!started) ::Sleep(1);
  }
  // Leaving the block destroyed w while its loop still ran; ended being true shows the destructor
  // made it terminate and waited for it.
  EXPECT_TRUE(ended);
}

TEST(Threads, OnTerminateRunsOnTheUiThread) {
  DWORD on = 0;
  TWorker w([](TWorker*) {});
  // OnTerminate is set before Start, and the thread id it records is compared with the test thread
  // after WaitFor.
  w.OnTerminate = [&](TObject*) { on = ::GetCurrentThreadId(); };
  w.Start();
  w.WaitFor();
  EXPECT_EQ(on, ::GetCurrentThreadId());
}

TEST(SimpleEvents, WaitTimesOutUntilSetAndStaysSetUntilReset) {
  TSimpleEvent e;
  EXPECT_EQ(e.WaitFor(10), wrTimeout);
  e.SetEvent();
  // Two zero-timeout waits both succeed, so a wait does not reset the event; only ResetEvent does.
  EXPECT_EQ(e.WaitFor(0), wrSignaled);
  EXPECT_EQ(e.WaitFor(0), wrSignaled);
  e.ResetEvent();
  EXPECT_EQ(e.WaitFor(0), wrTimeout);
}

TEST(Application, TheFirstCreatedFormIsTheMainFormAlreadyWhileItIsBuilt) {
  struct TMain : TForm {
    // Records in the constructor whether Application already names this form as MainForm.
    explicit TMain(TComponent* o) : TForm(o) { WasMainInConstructor = Application->MainForm() == this; }
    bool WasMainInConstructor = false;
  };
  ASSERT_EQ(Application->MainForm(), nullptr);
  auto* main = Application->CreateForm<TMain>();
  auto* second = Application->CreateForm<TMain>();
  EXPECT_EQ(Application->MainForm(), main);
  EXPECT_TRUE(main->WasMainInConstructor);
  EXPECT_FALSE(second->WasMainInConstructor);
  EXPECT_EQ(main->Owner(), Application);
  bool listed = false;
  // The second form appears among Screen's forms even though it is not the main form.
  for (int i = 0; i < Screen->FormCount(); ++i) listed = listed || Screen->Forms(i) == second;
  EXPECT_TRUE(listed);
  second->Free();
  main->Free();
  // Freeing the main form clears MainForm again.
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Application, MainWindowHooksSeeMessagesFirstAndCanBeRemoved) {
  int seen = 0;
  TWindowHook hook([&](TMessage& m, bool& handled) {
    if (m.Msg == CM_ACTIVATE) {
      ++seen;
      handled = true;
    }
  });
  Application->HookMainWindow(hook);
  // The second HookMainWindow must not add a second entry, so seen rises by one per message.
  Application->HookMainWindow(hook);  // once only
  SendOwnMessage(Application->Handle(), CM_ACTIVATE);
  EXPECT_EQ(seen, 1);
  Application->UnhookMainWindow(hook);
  // After UnhookMainWindow the message no longer reaches the hook.
  SendOwnMessage(Application->Handle(), CM_ACTIVATE);
  EXPECT_EQ(seen, 1);
}
