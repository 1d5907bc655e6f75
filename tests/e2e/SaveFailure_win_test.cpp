// A page that can't be replaced: the error is shown and nothing is lost.
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/Harness_win.h"
#include "tests/support/Pump_win.h"

using namespace e2e;

namespace {

// Brings the box to the foreground, presses and releases Enter, and if the box is still showing
// after 3 s posts IDOK to it directly; a destroyed or hidden box both count as closed.
void CloseBox(TabuloApp& app, const ModalBox& box) {
  SetForegroundWindow(box.Wnd);
  // The foreground wait is capped at 1 s and its result is ignored, so a refused switch still
  // leads on to the key press and the IDOK fallback.
  WaitFor([&] { return GetForegroundWindow() == box.Wnd; }, 1000);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = VK_RETURN;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  if (!WaitFor([&] { return !IsWindow(box.Wnd) || !IsWindowVisible(box.Wnd); }, 3000))
    PostMessageW(box.Wnd, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.Wnd) || !IsWindowVisible(box.Wnd); })) << "the message stayed";
  (void)app;
}

::testing::AssertionResult IsCreateError(const ModalBox& box, const std::wstring& path) {
  // For a path such as C:\t\A.txt the text must start with `Cannot create file "C:\t\A.txt". ` and
  // the system's reason must follow.
  std::wstring head = L"Cannot create file \"" + path + L"\". ";
  if (box.Wnd == nullptr) return ::testing::AssertionFailure() << "no message box";
  if (box.Text.compare(0, head.size(), head) != 0)
    return ::testing::AssertionFailure() << "message is \"" << Utf8(box.Text) << "\"";
  // A text exactly as long as the head has nothing after it, so the reason is absent.
  if (box.Text.size() == head.size()) return ::testing::AssertionFailure() << "the system's reason is missing";
  // The literal is two backslashes in a row, which a path joined with an extra separator would
  // show.
  if (box.Text.find(L"\\\\") != std::wstring::npos)
    return ::testing::AssertionFailure() << "doubled separator in \"" << Utf8(box.Text) << "\"";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(SaveFailure, AReadOnlyPageShowsCannotCreateFileAndTheSwitchDoesNotHappen) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "kept on disk");
  app.WriteFile(L"B.txt", "page b");
  app.SetReadOnly(L"A.txt", true);
  app.Start();
  // Waits for page A to load first, so the typed text lands after the file's contents.
  ASSERT_TRUE(WaitFor([&] { return app.EditorText() == L"kept on disk"; }));
  app.ClickEditor();
  app.TypeAndWait(L" and more", L"kept on disk and more");
  app.ClickPage(L'B');
  ModalBox box = app.WaitModalBox();
  EXPECT_TRUE(IsCreateError(box, app.PathOf(L"A.txt")));
  if (box.Wnd) CloseBox(app, box);
  // Nothing lost: the old file, the text in the editor, the current page.
  EXPECT_EQ(app.ReadFile(L"A.txt"), "kept on disk");
  EXPECT_EQ(app.EditorText(), L"kept on disk and more");
  // The folder holds only these three names, so the failed save left no extra file behind.
  EXPECT_EQ(app.Files(), (std::vector<std::wstring>{L"A.txt", L"B.txt", L"Tabulo.exe"}));

  // Once the file may be written again, closing saves to page "A".
  app.SetReadOnly(L"A.txt", false);
  // With the read-only flag cleared, closing saves the edited text to A.
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "kept on disk and more");
  EXPECT_EQ(app.ReadFile(L"B.txt"), "page b");
}

TEST(SaveFailure, AFailingSaveOnCloseKeepsTheWindowOpenAndWritesNoSettings) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "old");
  app.SetReadOnly(L"A.txt", true);
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L" new", L"old new");
  app.PostClose();
  ModalBox box = app.WaitModalBox();
  EXPECT_TRUE(IsCreateError(box, app.PathOf(L"A.txt")));
  if (box.Wnd) CloseBox(app, box);
  // A round trip shows the form still answers messages after the box has gone.
  EXPECT_TRUE(tk::test::RoundTrip(app.Form()));
  EXPECT_TRUE(app.Running());
  EXPECT_FALSE(app.Exists(L"Tabulo.ini"));
  EXPECT_EQ(app.ReadFile(L"A.txt"), "old");
  EXPECT_EQ(app.EditorText(), L"old new");
  app.SetReadOnly(L"A.txt", false);
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "old new");
  EXPECT_TRUE(app.Exists(L"Tabulo.ini"));
}

TEST(SaveFailure, AnUnreadablePageShowsCannotOpenFileAfterThePageChanged) {
  TabuloApp app;
  app.WriteFile(L"C.txt", "locked");
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L"on a", L"on a");
  // Another program holds C.txt open for writing.
  HANDLE lock =
      CreateFileW(app.PathOf(L"C.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The handle stays open until the box is closed, so the page switch meets the locked file.
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  app.ClickPage(L'C');
  ModalBox box = app.WaitModalBox();
  std::wstring head = L"Cannot open file \"";
  EXPECT_EQ(box.Text.compare(0, head.size(), head), 0) << Utf8(box.Text);
  EXPECT_NE(box.Text.find(L"C.txt\". "), std::wstring::npos) << Utf8(box.Text);
  if (box.Wnd) CloseBox(app, box);
  CloseHandle(lock);
  // A's typed text reached disk before C's open failed, so the page had already changed.
  EXPECT_EQ(app.ReadFile(L"A.txt"), "on a");
  ASSERT_TRUE(app.CloseAndWait());
  // The failed open left C's contents as they were.
  EXPECT_EQ(app.ReadFile(L"C.txt"), "locked");
}

TEST(SaveFailure, APageThatCannotBeSavedKeepsTheSessionFromEnding) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "old");
  app.SetReadOnly(L"A.txt", true);
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L" new", L"old new");
  // The query waits for the message box, so it is asked from another thread.
  DWORD_PTR answer = 99;
  // The handler shows a modal box before answering, so the call blocks; answer starts at 99 so a
  // reply of FALSE can be told from no reply at all.
  std::thread query([&] {
    SendMessageTimeoutW(app.Form(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 30000, &answer);
  });
  ModalBox box = app.WaitModalBox();
  EXPECT_TRUE(IsCreateError(box, app.PathOf(L"A.txt")));
  if (box.Wnd) CloseBox(app, box);
  query.join();
  // FALSE is the form's refusal to let the session end.
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(FALSE));
  EXPECT_EQ(app.ReadFile(L"A.txt"), "old");
  app.SetReadOnly(L"A.txt", false);
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "old new");
}

TEST(SaveFailure, AnAutosaveThatFailsSaysSoOnceAndKeepsTheText) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "old");
  app.SetReadOnly(L"A.txt", true);
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L" one", L"old one");
  // No page click or close is made here: the box comes from the pause after typing.
  ModalBox box = app.WaitModalBox();  // at the first pause
  EXPECT_TRUE(IsCreateError(box, app.PathOf(L"A.txt")));
  if (box.Wnd) CloseBox(app, box);
  // Later pauses try again, silently while the failure lasts.
  app.ClickEditor();
  app.TypeAndWait(L" two", L"old one two");
  // Waits 4 s in which no second box may appear while the file stays read-only.
  box = app.WaitModalBox(4000);
  EXPECT_EQ(box.Wnd, nullptr) << Utf8(box.Text);
  if (box.Wnd) CloseBox(app, box);
  EXPECT_EQ(app.EditorText(), L"old one two");
  EXPECT_EQ(app.ReadFile(L"A.txt"), "old");
  // Once the file may be written, the next pause saves it.
  app.SetReadOnly(L"A.txt", false);
  app.TypeAndWait(L" three", L"old one two three");
  // Polls until a later pause writes the whole text.
  EXPECT_TRUE(WaitFor([&] { return app.ReadFile(L"A.txt") == "old one two three"; }));
  ASSERT_TRUE(app.CloseAndWait());
}
