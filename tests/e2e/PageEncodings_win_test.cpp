// Page files: byte-order marks and line ends on load, the code page on save.
#include <gtest/gtest.h>

#include "tests/e2e/Harness_win.h"

using namespace e2e;

// The name becomes the test's suffix through the lambda given to INSTANTIATE_TEST_SUITE_P; the
// bytes are written to D.txt before the program starts.
struct MarkedFile {
  const char* name;
  Bytes bytes;
};

// Text every Western ANSI code page holds; the tests check that assumption.
namespace {

// Each UTF-16 unit of s becomes one four-byte unit whose upper two bytes are zero. For example,
// 'é' (0xE9) gives E9 00 00 00 in little-endian order and 00 00 00 E9 in big-endian order.
Bytes Utf32(const std::wstring& s, bool bigEndian) {
  Bytes out;
  for (wchar_t c : s) {
    const char b[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), 0, 0};
    out += bigEndian ? std::string{b[3], b[2], b[1], b[0]} : std::string(b, 4);
  }
  return out;
}

// The line break is already CRLF, so the editor shows the decoded text unchanged and it can be
// compared whole.
const std::wstring kWestern = L"Gr\u00FC\u00DFe, caf\u00E9\r\nzweite Zeile";

}  // namespace

class MarkedPage : public ::testing::TestWithParam<MarkedFile> {};

TEST_P(MarkedPage, LoadsDecodedStaysAsItIsUntilEditedThenIsSavedInAnsi) {
  bool lossless = false;
  // This is the expected save: the sample with the typed "!" in the system code page. lossless
  // reports whether the conversion kept every letter.
  Bytes ansi = Ansi(kWestern + L"!", &lossless);
  if (!lossless) GTEST_SKIP() << "the ANSI code page of this system lacks the sample's letters";
  TabuloApp app;
  app.WriteFile(L"D.txt", GetParam().bytes);
  app.Start();
  app.ClickPage(L'D');
  EXPECT_TRUE(WaitFor([&] { return app.EditorText() == kWestern; }))
      << "editor shows \"" << Utf8(app.EditorText()) << "\"";
  // Leaving D without an edit must leave its marked bytes exactly as written.
  app.ClickPage(L'E');
  ASSERT_TRUE(WaitFor([&] { return app.EditorText().empty(); }));
  EXPECT_EQ(app.ReadFile(L"D.txt"), GetParam().bytes);
  app.ClickPage(L'D');
  app.ClickEditor();
  app.TypeAndWait(L"!", kWestern + L"!");
  app.ClickPage(L'E');
  // The save that follows the page switch is polled until the file holds the ANSI bytes without a
  // mark.
  EXPECT_TRUE(WaitFor([&] { return app.ReadFile(L"D.txt") == ansi; }))
      << "saved as \"" << app.ReadFile(L"D.txt") << "\"";
  ASSERT_TRUE(app.CloseAndWait());
}

// The UTF-32 marks are built with an explicit length, because their zero bytes would otherwise end
// the literal early.
INSTANTIATE_TEST_SUITE_P(ByteOrderMarks, MarkedPage,
                         ::testing::Values(MarkedFile{"Utf8", "\xEF\xBB\xBF" + Utf8(kWestern)},
                                           MarkedFile{"Utf16LittleEndian", "\xFF\xFE" + Utf16Le(kWestern)},
                                           MarkedFile{"Utf16BigEndian", "\xFE\xFF" + Utf16Be(kWestern)},
                                           MarkedFile{"Utf16WithoutAMark", Utf16Le(kWestern)},
                                           MarkedFile{"Utf16BigEndianWithoutAMark", Utf16Be(kWestern)},
                                           MarkedFile{"Utf32LittleEndian", Bytes("\xFF\xFE\0\0", 4) + Utf32(kWestern, false)},
                                           MarkedFile{"Utf32BigEndian", Bytes("\0\0\xFE\xFF", 4) + Utf32(kWestern, true)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageFile, Utf8WithoutAMarkIsReadAsAnsi) {
  bool lossless = false;
  std::wstring asAnsi(L"caf\u00C3\u00A9");  // what "café" in UTF-8 looks like in Windows-1252
  // Ansi is called only for its lossless flag; its bytes are not needed.
  Ansi(asAnsi, &lossless);
  if (!lossless || GetACP() != 1252) GTEST_SKIP() << "needs the Windows-1252 code page";
  TabuloApp app;
  app.WriteFile(L"A.txt", Utf8(L"caf\u00E9"));
  app.Start();
  EXPECT_TRUE(WaitFor([&] { return app.EditorText() == asAnsi; })) << Utf8(app.EditorText());
  ASSERT_TRUE(app.CloseAndWait());
}

TEST(PageFile, LineFeedsOnlyShowOneLinePerLineAndBecomeCrLfOnlyWhenEdited) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "one\ntwo\nthree\n");
  app.Start();
  // The file holds bare line feeds, yet the editor shows CRLF; the file itself is not rewritten
  // until an edit.
  ASSERT_TRUE(WaitFor([&] { return app.EditorText() == L"one\r\ntwo\r\nthree\r\n"; })) << Utf8(app.EditorText());
  DWORD_PTR lines = 0;
  SendMessageTimeoutW(app.Editor(), EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &lines);
  EXPECT_EQ(lines, 4u);  // three lines and the empty one after the last break
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "one\ntwo\nthree\n") << "rewritten without an edit";
  // An edit saves the page as the editor holds it.
  app.Start();
  app.ClickEditor();
  // "four" follows the last break, so it lands on the fourth line.
  app.TypeAndWait(L"four", L"one\r\ntwo\r\nthree\r\nfour");
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), "one\r\ntwo\r\nthree\r\nfour");
}

TEST(PageFile, LoneCarriageReturnsAndMixedBreaksBecomeCrLf) {
  TabuloApp app;
  // Trace: a lone CR gives one break; CR LF gives one; LF then CR gives two; CR CR gives two. This
  // yields the text awaited on the next line.
  app.WriteFile(L"A.txt", "a\rb\r\nc\n\rd\r\re");
  app.Start();
  ASSERT_TRUE(WaitFor([&] { return app.EditorText() == L"a\r\nb\r\nc\r\n\r\nd\r\n\r\ne"; })) << Utf8(app.EditorText());
  ASSERT_TRUE(app.CloseAndWait());
  // There was no edit, so the mixed breaks stay on disk as they were.
  EXPECT_EQ(app.ReadFile(L"A.txt"), "a\rb\r\nc\n\rd\r\re");
}

TEST(PageFile, AnEmptyFileAndAFileOfOnlyAMarkLoadAsEmptyPages) {
  TabuloApp app;
  app.WriteFile(L"A.txt", "not shown for long");
  app.WriteFile(L"B.txt", "");
  app.WriteFile(L"C.txt", "\xFF\xFE");
  app.Start();
  // Waiting for A's text first means the empty editor seen later comes from switching pages, not
  // from a page not yet loaded.
  ASSERT_TRUE(WaitFor([&] { return app.EditorText() == L"not shown for long"; }));
  app.ClickPage(L'B');
  EXPECT_TRUE(WaitFor([&] { return app.EditorText().empty(); }));
  app.ClickPage(L'C');
  EXPECT_TRUE(WaitFor([&] { return app.EditorText().empty(); }));
  ASSERT_TRUE(app.CloseAndWait());
  // A file holding only a byte-order mark is left byte for byte when it is only looked at.
  EXPECT_EQ(app.ReadFile(L"C.txt"), "\xFF\xFE");
}

TEST(PageFile, TextTheCodePageCannotHoldIsSavedAsUtf8WithAMark) {
  const std::wstring text = L"\u65E5\u672C \u0416 ok";  // CJK and Cyrillic
  // The expectation depends on the system: if its code page holds these letters, the save is plain
  // ANSI; otherwise it is UTF-8 with a mark.
  bool lossless = true;
  Bytes ansi = Ansi(text, &lossless);
  TabuloApp app;
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(text, text);
  app.ClickPage(L'B');
  Bytes want = lossless ? ansi : "\xEF\xBB\xBF" + Utf8(text);
  EXPECT_TRUE(WaitFor([&] { return app.ReadFile(L"A.txt") == want; }))
      << "saved as \"" << app.ReadFile(L"A.txt") << "\"";
  // It reads back as the same text.
  app.ClickPage(L'A');
  // Reading the saved file back must give the same text, whichever form was written.
  EXPECT_TRUE(WaitFor([&] { return app.EditorText() == text; })) << Utf8(app.EditorText());
  ASSERT_TRUE(app.CloseAndWait());
}

TEST(PageFile, TextTheCodePageHoldsIsStillSavedInAnsiWithoutAMark) {
  const std::wstring text = L"plain \u00E9t\u00E9 text";
  bool lossless = false;
  Bytes ansi = Ansi(text, &lossless);
  if (!lossless) GTEST_SKIP() << "the ANSI code page of this system lacks the sample's letters";
  TabuloApp app;
  app.Start();
  app.ClickEditor();
  app.TypeAndWait(text, text);
  ASSERT_TRUE(app.CloseAndWait());
  EXPECT_EQ(app.ReadFile(L"A.txt"), ansi);
}

TEST(PageFile, AUtf16PageWithoutAMarkShowsItsTextAndAnEditKeepsEveryCharacter) {
  const std::wstring text = L"Notes on A\r\n\u0416";
  TabuloApp app;
  // The file has no mark, so the program has to recognise UTF-16 from the bytes alone.
  app.WriteFile(L"A.txt", Utf16Le(text));
  app.Start();
  EXPECT_TRUE(WaitFor([&] { return app.EditorText() == text; })) << Utf8(app.EditorText());
  app.ClickEditor();
  app.TypeAndWait(L"!", text + L"!");
  app.ClickPage(L'B');
  bool lossless = false;
  const Bytes ansi = Ansi(text + L"!", &lossless);
  // The same rule as for CJK text applies here: the 'Ж' is saved in ANSI only where the code page
  // holds it, otherwise as UTF-8 with a mark.
  EXPECT_TRUE(WaitFor([&] { return app.ReadFile(L"A.txt") == (lossless ? ansi : "\xEF\xBB\xBF" + Utf8(text + L"!")); }))
      << "saved as \"" << app.ReadFile(L"A.txt") << "\"";
  ASSERT_TRUE(app.CloseAndWait());
}
