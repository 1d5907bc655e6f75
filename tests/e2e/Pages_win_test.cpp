// Pages: choosing a letter saves the page being left if it was edited and shows
// the chosen one; notes are saved as they are typed, and a page only looked at,
// or changed by another program, is never written over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "tests/e2e/Harness_win.h"
#include "tests/e2e/SkinFrame_win.h"
#include "tests/support/Pump_win.h"

using namespace e2e;

namespace {

// Waits until a page file holds exactly the given bytes.
::testing::AssertionResult FileBecomes(const TabuloApp& app, const std::wstring& name, const Bytes& want,
                                       int timeoutMs = 5000) {
  if (WaitFor([&] { return app.ReadFile(name) == want; }, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "file holds \"" << app.ReadFile(name) << "\", expected \"" << want << "\"";
}

::testing::AssertionResult EditorBecomes(const TabuloApp& app, const std::wstring& want, int timeoutMs = 5000) {
  if (WaitFor([&] { return app.EditorText() == want; }, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "editor shows \"" << Utf8(app.EditorText()) << "\", expected \"" << Utf8(want)
                                       << "\"";
}

// Gives another program's version of a page a new size and write time.
void ChangeElsewhere(const TabuloApp& app, const std::wstring& name, const Bytes& text) {
  app.WriteFile(name, text);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t t = (uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime) + 10'000'000;  // one second on
  const FILETIME later{DWORD(t), DWORD(t >> 32)};
  HANDLE h = CreateFileW(app.PathOf(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  SetFileTime(h, nullptr, nullptr, &later);
  CloseHandle(h);
}

void Answer(const ModalBox& box, int button) { PostMessageW(box.Wnd, WM_COMMAND, button, 0); }

}  // namespace

TEST(FirstStart, ShowsAnEmptyPageAAtTheDesignedPlaceAndWritesAllSettingsOnClose) {
  TabuloApp app;
  app.Start();
  ASSERT_NE(app.Form(), nullptr);
  EXPECT_EQ(app.EditorText(), L"");
  // Placed at the work area's corner (as WindowPlacement checks).
  RECT wr;
  GetWindowRect(app.Form(), &wr);
  // The designed client area is 742 x 514; where the frame is thinner than
  // the one the minimum outer size of 758 x 550 was made for, the minimum
  // wins.
  RECT cr;
  GetClientRect(app.Form(), &cr);
  int frameW = (wr.right - wr.left) - cr.right, frameH = (wr.bottom - wr.top) - cr.bottom;
  EXPECT_EQ(cr.right, std::max(742, 758 - frameW));
  EXPECT_EQ(cr.bottom, std::max(514, 550 - frameH));
  EXPECT_FALSE(IsZoomed(app.Form()));
  // The editor has the rest of the client area beside the button column.
  RECT er = app.ClientRectOf(app.Editor());
  EXPECT_EQ(er.right - er.left, cr.right - 178);
  EXPECT_EQ(er.bottom - er.top, cr.bottom);
  EXPECT_FALSE(IsWindowVisible(app.AboutPanel()));

  // Typing on page "A" and closing saves it and the placement.
  app.ClickEditor();
  app.TypeAndWait(L"first note", L"first note");
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ExitCode(), 0u);
  EXPECT_EQ(app.ReadFile(L"A.txt"), "first note");
  std::vector<std::wstring> keys = app.SettingKeys();
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"Left", L"Top", L"Width", L"Height", L"Maximized"}));
  const RECT wa = WorkArea();
  EXPECT_EQ(app.ReadSetting(L"Left"), std::to_wstring(wr.left - wa.left));
  EXPECT_EQ(app.ReadSetting(L"Top"), std::to_wstring(wr.top - wa.top));
  EXPECT_EQ(app.ReadSetting(L"Width"), std::to_wstring(wr.right - wr.left));
  EXPECT_EQ(app.ReadSetting(L"Height"), std::to_wstring(wr.bottom - wr.top));
  EXPECT_EQ(app.ReadSetting(L"Maximized"), L"0");
  // Only the program, its page and its settings: no temporary files left.
  EXPECT_EQ(app.Files(), (std::vector<std::wstring>{L"A.txt", L"Tabulo.exe", L"Tabulo.ini"}));
}

TEST(FirstStart, PagesOnlyLookedAtGetNoFile) {
  TabuloApp app;
  app.Start();
  app.ClickPage(L'B');
  app.ClickPage(L'C');
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.Files(), (std::vector<std::wstring>{L"Tabulo.exe", L"Tabulo.ini"}));
}

TEST(PageSwitch, TextTypedOnKComesBackAfterLeavingAndReenteringK) {
  TabuloApp app;
  app.Start();
  app.ClickPage(L'K');
  app.ClickEditor();
  app.TypeAndWait(L"kilo\nline two", L"kilo\r\nline two");
  app.ClickPage(L'L');
  EXPECT_TRUE(FileBecomes(app, L"K.txt", "kilo\r\nline two"));
  EXPECT_TRUE(EditorBecomes(app, L""));
  app.ClickPage(L'K');
  EXPECT_TRUE(EditorBecomes(app, L"kilo\r\nline two"));
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"K.txt"), "kilo\r\nline two");
  EXPECT_FALSE(app.Exists(L"L.txt"));
}

TEST(PageSwitch, TheDigitsPageReadsAndWritesNineTxt) {
  TabuloApp app;
  app.WriteFile(L"9.txt", "phone 0123");
  app.Start();
  app.ClickPage(L'9');
  ASSERT_TRUE(EditorBecomes(app, L"phone 0123"));
  app.ClickEditor();
  app.TypeAndWait(L" 456", L"phone 0123 456");
  app.ClickPage(L'Z');
  EXPECT_TRUE(FileBecomes(app, L"9.txt", "phone 0123 456"));
  app.ClickPage(L'9');
  EXPECT_TRUE(EditorBecomes(app, L"phone 0123 456"));
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_FALSE(app.Exists(L"0-9.txt"));
  EXPECT_EQ(app.ReadFile(L"9.txt"), "phone 0123 456");
}

TEST(PageSwitch, APageWithoutAFileShowsAnEmptyEditorAndKeepsTheOtherPageApart) {
  TabuloApp app;
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L"only on A", L"only on A");
  app.ClickPage(L'B');
  ASSERT_TRUE(FileBecomes(app, L"A.txt", "only on A"));
  EXPECT_TRUE(EditorBecomes(app, L""));
  app.ClickPage(L'C');
  ASSERT_TRUE(app.CloseAndWait());
  // "B" was shown empty and left so: the note is not on two pages.
  EXPECT_EQ(app.ReadFile(L"A.txt"), "only on A");
  EXPECT_FALSE(app.Exists(L"B.txt"));
  EXPECT_FALSE(app.Exists(L"C.txt"));
}

TEST(PageSwitch, EveryLetterButtonChoosesItsOwnPage) {
  TabuloApp app;
  const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ9";
  for (wchar_t l : letters) app.WriteFile(std::wstring(1, l) + L".txt", "page " + std::string(1, static_cast<char>(l)));
  app.Start();
  ASSERT_TRUE(EditorBecomes(app, L"page A"));
  // Walk the grid in an order that never clicks the current (disabled) page.
  for (wchar_t l : std::wstring(L"BCDEFGHIJKLMNOPQRSTUVWXYZ9A")) {
    app.ClickPage(l);
    EXPECT_TRUE(EditorBecomes(app, std::wstring(L"page ") + l)) << "button " << static_cast<char>(l);
  }
  ASSERT_TRUE(app.CloseAndWait());
  for (wchar_t l : letters)
    EXPECT_EQ(app.ReadFile(std::wstring(1, l) + L".txt"), "page " + std::string(1, static_cast<char>(l)));
}

TEST(PageSwitch, TheCurrentPageButtonIgnoresClicks) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "alpha");
  app.Start();
  ASSERT_TRUE(EditorBecomes(app, L"alpha"));
  app.ClickEditor();
  app.TypeAndWait(L"!", L"alpha!");
  // "A" is disabled: clicking it neither saves nor reloads.
  app.ClickPage(L'A');
  EXPECT_TRUE(tk::test::RoundTrip(app.Form()));
  EXPECT_EQ(app.ReadFile(L"A.txt"), "alpha");
  EXPECT_EQ(app.EditorText(), L"alpha!");
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "alpha!");
}

TEST(PageSwitch, AVeryLargePageLoadsWholeAndTakesMoreTyping) {
  TabuloApp app;
  // Far beyond the edit control's default limit of 32 K characters.
  Bytes big;
  std::wstring wide;
  for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) {
    std::string line = "line " + std::to_string(i) + " of a long page\r\n";
    big += line;
  }
  app.WriteFile(L"B.txt", big);
  app.Start();
  app.ClickPage(L'B');
  ASSERT_TRUE(WaitFor([&] { return app.EditorText().size() == big.size(); }, 30000))
      << "editor holds " << app.EditorText().size() << " characters of " << big.size();
  app.ClickEditor();
  app.Type(L"end");
  ASSERT_TRUE(WaitFor([&] { return app.EditorText().size() == big.size() + 3; }, 10000));
  app.ClickPage(L'C');
  EXPECT_TRUE(FileBecomes(app, L"B.txt", big + "end", 20000));
  ASSERT_TRUE(app.CloseAndWait(20000));
}

TEST(PagePixels, TypedTextAppearsInTheEditorOnScreen) {
  TabuloApp app;
  app.Start();
  ASSERT_NE(app.Editor(), nullptr);
  RECT er = app.ClientRectOf(app.Editor());
  RECT firstLines{er.left + 2, er.top + 2, er.right - 30, er.top + 60};
  // The pointer leaves the button column first: a button it rested on
  // fades back to its normal look.
  app.ClickEditor();
  RECT column{0, 0, 170, 500};
  Capture before = app.CaptureClient();
  auto lastChange = std::chrono::steady_clock::now();
  WaitFor(
      [&] {
    Capture now = app.CaptureClient();
    if (now.Differences(before, column) != 0) lastChange = std::chrono::steady_clock::now();
    before = now;
    return std::chrono::steady_clock::now() - lastChange > std::chrono::milliseconds(400);
      },
      2000);
  app.TypeAndWait(L"WWWWWWWWWWWWWWWW", L"WWWWWWWWWWWWWWWW");
  Capture after = app.CaptureClient();
  WaitFor(
      [&] {
    after = app.CaptureClient();
    return after.Differences(before, firstLines) > 100;
      },
      3000);
  int changed = after.Differences(before, firstLines);
  EXPECT_GT(changed, 100) << "before: " << SaveFailureShot(before, "before")
                          << ", after: " << SaveFailureShot(after, "after");
  // The button column does not change when the editor gets text.
  EXPECT_LT(after.Differences(before, column), 50) << SaveFailureShot(after, "column");
  ASSERT_TRUE(app.CloseAndWait());
}

TEST(SessionEnd, LogOffSavesTheTypedTextAndTheSettingsWithoutAClose) {
  TabuloApp app;
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L"before log-off", L"before log-off");
  DWORD_PTR answer = 0;
  ASSERT_TRUE(
      SendMessageTimeoutW(app.Form(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  EXPECT_EQ(app.ReadFile(L"A.txt"), "before log-off");
  RECT r;
  GetWindowRect(app.Form(), &r);
  EXPECT_EQ(app.ReadSetting(L"Width"), std::to_wstring(r.right - r.left));
  // What is typed after the query reaches the disk with the session's end.
  app.TypeAndWait(L"!", L"before log-off!");
  ASSERT_TRUE(
      SendMessageTimeoutW(app.Form(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &answer));
  EXPECT_EQ(app.ReadFile(L"A.txt"), "before log-off!");
  app.Kill();  // the system ends the program after the session
}

TEST(Autosave, TextTypedBeforeAPauseSurvivesAKilledProcess) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "old");
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L" typed", L"old typed");
  EXPECT_TRUE(FileBecomes(app, L"A.txt", "old typed"));
  app.Kill();
  EXPECT_EQ(app.ReadFile(L"A.txt"), "old typed");
}

TEST(Autosave, AKillRightAfterABurstLeavesTheTextOfAnEarlierPauseWhole) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "old");
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(L" first", L"old first");
  ASSERT_TRUE(FileBecomes(app, L"A.txt", "old first"));
  app.TypeAndWait(L" second burst", L"old first second burst");
  app.Kill();
  const Bytes kept = app.ReadFile(L"A.txt");
  EXPECT_TRUE(kept == "old first" || kept == "old first second burst") << kept;
}

TEST(Autosave, PagesOnlyVisitedStayByteForByte) {
  const Bytes lf = "one\ntwo\n", utf8 = "caf\xC3\xA9 \xE2\x82\xAC\n", marked = "\xFF\xFE" + Utf16Le(L"marked\r\n");
  Bytes big;
  while (big.size() < 1024 * 1024) big += "a line of a large page with Unix ends\n";
  const std::vector<std::pair<std::wstring, Bytes>> files = {
      {L"B.txt", lf},     {L"C.txt", utf8},          {L"D.txt", marked},
      {L"E.txt", Utf16Le(L"no mark\r\n")}, {L"F.txt", big},
  };
  TabuloApp app;
  for (auto& [name, bytes] : files) app.WriteFile(name, bytes);
  app.Start();
  std::wstring shown = app.EditorText();
  for (wchar_t page : std::wstring(L"BCDEFA")) {
    app.ClickPage(page);
    EXPECT_TRUE(WaitFor(
        [&] {
      const std::wstring now = app.EditorText();
      return now != shown && (shown = now, true);
        },
        20000))
        << char(page);
  }
  app.ClickPage(L'F');  // the window closes with the large page shown
  ASSERT_TRUE(WaitFor([&] { return app.EditorText().size() > big.size(); }, 20000));
  ASSERT_TRUE(app.CloseAndWait(20000));
  for (auto& [name, bytes] : files) EXPECT_TRUE(app.ReadFile(name) == bytes) << "rewritten: " << Utf8(name);
  EXPECT_FALSE(app.Exists(L"A.txt"));
}

TEST(Autosave, AnotherProgramsChangeToAShownPageIsNotWrittenOver) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "mine");
  app.WriteFile(L"B.txt", "mine too");
  app.Start();
  ChangeElsewhere(app, L"A.txt", "theirs");
  app.ClickPage(L'B');
  ASSERT_TRUE(WaitFor([&] { return app.EditorText() == L"mine too"; }));
  ChangeElsewhere(app, L"B.txt", "theirs too");
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "theirs");
  EXPECT_EQ(app.ReadFile(L"B.txt"), "theirs too");
}

TEST(Autosave, AnEditOverAnotherProgramsChangeAsksFirst) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "mine");
  app.Start();
  ChangeElsewhere(app, L"A.txt", "theirs");
  app.ClickEditor();
  app.TypeAndWait(L" edited", L"mine edited");
  // Pauses pass without a save: only the user may choose to write over it.
  app.ClickPage(L'B');
  ModalBox box = app.WaitModalBox();
  ASSERT_NE(box.Wnd, nullptr);
  EXPECT_NE(box.Text.find(app.PathOf(L"A.txt")), std::wstring::npos) << Utf8(box.Text);
  EXPECT_EQ(app.ReadFile(L"A.txt"), "theirs");
  Answer(box, IDCANCEL);  // stays on the page with the edit
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.Wnd); }));
  EXPECT_TRUE(tk::test::RoundTrip(app.Form()));
  EXPECT_EQ(app.EditorText(), L"mine edited");

  app.ClickPage(L'B');
  box = app.WaitModalBox();
  Answer(box, IDYES);
  EXPECT_TRUE(FileBecomes(app, L"A.txt", "mine edited"));
  ASSERT_TRUE(WaitFor([&] { return app.EditorText().empty(); }));

  // "No" keeps the other program's file and drops the edit.
  app.ClickPage(L'A');
  ASSERT_TRUE(WaitFor([&] { return app.EditorText() == L"mine edited"; }));
  ChangeElsewhere(app, L"A.txt", "theirs again");
  app.ClickEditor();
  app.TypeAndWait(L"!", L"mine edited!");
  app.PostClose();
  box = app.WaitModalBox();
  Answer(box, IDNO);
  ASSERT_TRUE(app.WaitExit(10000));
  EXPECT_EQ(app.ReadFile(L"A.txt"), "theirs again");
}
