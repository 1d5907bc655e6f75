// The engine's command message and the toolkit's notifications as another
// program sees them: ordinary window messages that anyone on the desktop may
// send or post to Tabulo's windows. An address they carry is never followed,
// and none of Tabulo's own addresses is handed out.
#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/Harness_win.h"
#include "tests/support/Pump_win.h"

using namespace e2e;

namespace {

constexpr UINT kCommand = 0xA100;
constexpr UINT kNotifyFirst = 0xB000, kNotifyLast = 0xB043;
constexpr WPARAM Sub(WPARAM n) { return n << 16; }

// The answer to a sub-command sent with LParam 0 (0 when none came).
DWORD_PTR Ask(HWND w, WPARAM sub) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(w, kCommand, Sub(sub), 0, SMTO_ABORTIFHUNG, 5000, &r);
  return r;
}

BOOL CALLBACK Collect(HWND w, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
  return TRUE;
}

// Every window of the process, hidden ones included: top-level and children.
std::vector<HWND> WindowsOf(DWORD pid) {
  std::vector<HWND> all, tops;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  for (HWND w : all) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) tops.push_back(w);
  }
  std::vector<HWND> result = tops;
  for (HWND w : tops) EnumChildWindows(w, Collect, reinterpret_cast<LPARAM>(&result));
  return result;
}

// A page inside Tabulo filled with a pattern; whatever writes through an
// address given from outside changes it.
class ForeignPage {
 public:
  explicit ForeignPage(DWORD pid)
      : FProcess(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)),
        FPattern(4096, static_cast<char>(0x5A)) {
    if (!FProcess) return;
    FAddress = VirtualAllocEx(FProcess, nullptr, FPattern.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (FAddress) WriteProcessMemory(FProcess, FAddress, FPattern.data(), FPattern.size(), nullptr);
  }
  ~ForeignPage() {
    if (FProcess) CloseHandle(FProcess);
  }
  LPARAM Address() const { return reinterpret_cast<LPARAM>(FAddress); }
  bool Unchanged() const {
    std::vector<char> now(FPattern.size());
    SIZE_T read = 0;
    return ReadProcessMemory(FProcess, FAddress, now.data(), now.size(), &read) && read == now.size() &&
           now == FPattern;
  }

 private:
  HANDLE FProcess;
  std::vector<char> FPattern;
  void* FAddress = nullptr;
};

// Waits until Tabulo has handled everything posted to it so far: a caret
// move posted last has arrived.
bool Drained(HWND editor) {
  static int mark = 0;
  mark = mark == 1 ? 2 : 1;
  PostMessageW(editor, EM_SETSEL, mark, mark);
  return WaitFor([&] {
    DWORD_PTR sel = 0;
    SendMessageTimeoutW(editor, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &sel);
    return LOWORD(sel) == mark;
  }, 20000);
}

void SendAndPost(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(w, msg, wp, lp, SMTO_ABORTIFHUNG, 2000, &r);
  PostMessageW(w, msg, wp, lp);
}

}  // namespace

TEST(ForeignCommands, AddressesSentByAnotherProgramAreNotWrittenThrough) {
  TabuloApp app;
  app.Start();
  // The button column fills the form's left edge.
  HWND column = ChildWindowFromPointEx(app.Form(), POINT{5, 5}, CWP_SKIPINVISIBLE);
  ASSERT_TRUE(column && column != app.Form());
  ASSERT_EQ(Ask(column, 7), 1u);
  const DWORD_PTR formAnswer = Ask(app.Form(), 7);
  for (HWND w : {column, app.Form()}) {
    for (WPARAM sub : {26, 34}) {
      DWORD_PTR r = 0;
      SendMessageTimeoutW(w, kCommand, Sub(sub), 0x10, SMTO_ABORTIFHUNG, 5000, &r);
      EXPECT_EQ(r, 0u) << sub;
      PostMessageW(w, kCommand, Sub(sub), 0x10);
    }
  }
  EXPECT_TRUE(tk::test::RoundTrip(app.Form()));
  ASSERT_TRUE(app.Running());
  EXPECT_EQ(Ask(column, 7), 1u);
  EXPECT_EQ(Ask(app.Form(), 7), formAnswer);
  ASSERT_TRUE(app.CloseAndWait());
}

TEST(ForeignCommands, MessagesFromAnotherProgramFollowNoAddressAndLearnNone) {
  TabuloApp app;
  app.Start();
  const HWND editor = app.Editor();
  ASSERT_TRUE(editor);
  SendMessageTimeoutW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"xyz"), SMTO_ABORTIFHUNG, 5000, nullptr);
  const HWND column = app.ButtonColumn();
  ASSERT_EQ(Ask(column, 7), 1u);
  const DWORD_PTR formAnswer = Ask(app.Form(), 7);

  ForeignPage page(app.Pid());
  ASSERT_TRUE(page.Address());
  const std::vector<HWND> windows = WindowsOf(app.Pid());
  ASSERT_GT(windows.size(), 3u);
  for (HWND w : windows) {
    // Addresses are asked for by the three address queries.
    for (WPARAM sub : {4, 27, 60}) EXPECT_EQ(Ask(w, sub), 0u) << "window " << w << " sub-command " << sub;
    for (LPARAM bogus : {page.Address(), LPARAM(0x41414141), LPARAM(0x10)}) {
      for (WPARAM sub = 0; sub < 64; ++sub) SendAndPost(w, kCommand, Sub(sub), bogus);
      for (UINT msg = kNotifyFirst; msg <= kNotifyLast; ++msg) {
        SendAndPost(w, msg, 0, bogus);
        SendAndPost(w, msg, static_cast<WPARAM>(bogus), bogus);
      }
    }
    ASSERT_TRUE(app.Running()) << "window " << w;
    ASSERT_TRUE(Drained(editor)) << "window " << w;
  }
  EXPECT_TRUE(page.Unchanged());
  EXPECT_TRUE(tk::test::RoundTrip(app.Form()));
  ASSERT_TRUE(app.Running());
  EXPECT_EQ(Ask(column, 7), 1u);
  EXPECT_EQ(Ask(app.Form(), 7), formAnswer);
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ExitCode(), 0u);
  EXPECT_NE(app.ReadSetting(L"Left"), L"<none>");
}
