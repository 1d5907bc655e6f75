/*
 * Tests the text encoding helpers. DecodeText and DetectEncoding choose a decoding from a byte
 * order mark or, without one, from the shape of UTF-16 text, and fall back to the ANSI code page
 * otherwise. NormalizeLineBreaks and EncodeAnsiOrUtf8 prepare text for saving, while
 * SaveFileReplacing and LoadTextFile move it to and from disk. The save tests check the file's
 * content and, through TempDir::Names, that no temporary file stays beside it. The failure tests
 * check the exact message prefix and that the target keeps its old text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TempDir.h"
#include "toolkit/Encoding.h"
#include "toolkit/SysUtils.h"

using namespace tk;
using tktest::Bytes;
using tktest::ReadBytes;
using tktest::TempDir;
using tktest::WriteBytes;

TEST(ByteOrderMarks, EachMarkSelectsItsDecodingAndIsSkipped) {
  TTextEncoding e;
  // The FF FE mark selects teUtf16LE, the two 16-bit little-endian units after it are decoded, and
  // the mark itself is not part of the result.
  EXPECT_EQ(DecodeText(Bytes(std::string("\xFF\xFE"
                                         "A\0\xE9\0",
                                         6)),
                       &e),
            L"A\u00e9");
  EXPECT_EQ(e, TTextEncoding::teUtf16LE);
  EXPECT_EQ(DecodeText(Bytes(std::string("\xFE\xFF\0A\x20\xAC", 6)), &e), L"A\u20ac");
  EXPECT_EQ(e, TTextEncoding::teUtf16BE);
  EXPECT_EQ(DecodeText(Bytes("\xEF\xBB\xBF"
                             "A\xC3\xA9"),
                       &e),
            L"A\u00e9");
  EXPECT_EQ(e, TTextEncoding::teUtf8);
  EXPECT_EQ(DecodeText(Bytes("plain"), &e), L"plain");
  EXPECT_EQ(e, TTextEncoding::teAnsi);
  // Empty input has no mark to read and reports teAnsi.
  EXPECT_EQ(DecodeText(Bytes(""), &e), L"");
  EXPECT_EQ(e, TTextEncoding::teAnsi);
}

TEST(ByteOrderMarks, Utf8WithoutAMarkIsReadAsAnsi) {
  TTextEncoding e;
  String s = DecodeText(Bytes("A\xC3\xA9"), &e);
  EXPECT_EQ(e, TTextEncoding::teAnsi);
  // Without a mark the UTF-8 pair is not combined: each of the three bytes becomes one character.
  EXPECT_EQ(s.size(), 3u);
  if (AnsiCodePage() == 1252) { EXPECT_EQ(s, L"A\u00c3\u00a9"); }
}

TEST(ByteOrderMarks, PartialMarksAndOddLengthsAreHandledSafely) {
  TTextEncoding e;
  EXPECT_EQ(DecodeText(Bytes("\xEF\xBB"), &e).size(), 2u);  // not a mark: two ANSI characters
  EXPECT_EQ(e, TTextEncoding::teAnsi);
  // After the two-byte mark three bytes remain: "A\0" makes one unit, and the lone "B" byte is too
  // short for a unit and is dropped.
  EXPECT_EQ(DecodeText(Bytes(std::string("\xFF\xFE"
                                         "A\0B",
                                         5))),
            L"A");  // last odd byte dropped
  // A mark with nothing after it decodes to an empty string.
  EXPECT_EQ(DecodeText(Bytes("\xFF\xFE")), L"");
  // FF FE is checked first, so FF FE FF is little-endian, not big-endian.
  EXPECT_EQ(DetectEncoding(reinterpret_cast<const uint8_t*>("\xFF\xFE\xFF"), 3), TTextEncoding::teUtf16LE);
}

TEST(ByteOrderMarks, Utf16SurrogatePairsSurviveDecoding) {
  // The units D83D and DE00 form one surrogate pair, checked through the four-byte UTF-8 sequence
  // of the single code point they make.
  String s = DecodeText(Bytes(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)));
  EXPECT_EQ(ToUtf8(s), "\xF0\x9F\x98\x80");
}

// The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 one, so the four-byte mark has
// to be recognised before the two-byte mark.
TEST(ByteOrderMarks, Utf32MarksAreNotTakenForUtf16Ones) {
  struct {
    const char* name;
    std::string bytes;
    TTextEncoding encoding;
    String text;
  } cases[] = {
      {"little", std::string("\xFF\xFE\0\0A\0\0\0\x00\xF6\x01\0", 12), TTextEncoding::teUtf32LE, L"A\U0001F600"},
      {"big", std::string("\0\0\xFE\xFF\0\0\0A\0\x01\xF6\x00", 12), TTextEncoding::teUtf32BE, L"A\U0001F600"},
      // Beyond Unicode and a lone surrogate: replaced; a short last unit: dropped.
      {"invalid", std::string("\xFF\xFE\0\0\0\0\x11\0\x00\xD8\0\0B\0", 14), TTextEncoding::teUtf32LE,
       L"\uFFFD\uFFFD"},
  };
  for (auto& c : cases) {
    TTextEncoding e;
    EXPECT_EQ(DecodeText(Bytes(c.bytes), &e), c.text) << c.name;
    EXPECT_EQ(e, c.encoding) << c.name;
  }
}

// In each case no mark is present, so only the shape of the units decides: even length and
// text-like units give UTF-16, while a zero unit, an unpaired surrogate, an odd byte count, a
// reversed mark or a single byte leaves the text ANSI.
TEST(ByteOrderMarks, UnmarkedUtf16IsRecognisedAndOtherTextStaysAnsi) {
  const std::string le("N\0o\0t\0e\0\r\0\n\0", 12), be("\0N\0o\0t\0e\0\r\0\n", 12);
  struct {
    const char* name;
    std::string bytes;
    TTextEncoding encoding;
  } cases[] = {
      {"little-endian", le, TTextEncoding::teUtf16LE},
      {"big-endian", be, TTextEncoding::teUtf16BE},
      {"CJK with a space", std::string("\xE5\x65\x2C\x67\x20\0\x87\x65", 8), TTextEncoding::teUtf16LE},
      {"surrogate pair", std::string("\x3D\xD8\x00\xDE \0", 6), TTextEncoding::teUtf16LE},
      {"ANSI text", "Bush hid the facts", TTextEncoding::teAnsi},
      {"odd length", le + "x", TTextEncoding::teAnsi},
      {"NUL character", std::string("A\0\0\0", 4), TTextEncoding::teAnsi},  // unmarked UTF-32
      {"lone surrogate", std::string("\xD8\xD8 \0", 4), TTextEncoding::teAnsi},  // in either order
      {"reversed mark", std::string("A\0\xFE\xFF", 4), TTextEncoding::teAnsi},
      {"one byte", "A", TTextEncoding::teAnsi},
  };
  for (auto& c : cases) {
    // Starting at 9 shows that DetectEncoding writes the mark length even when it finds no mark.
    size_t bom = 9;
    EXPECT_EQ(DetectEncoding(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &bom), c.encoding)
        << c.name;
    EXPECT_EQ(bom, 0u) << c.name;
  }
  // Detected UTF-16 without a mark decodes from the first byte, because there is nothing to skip.
  EXPECT_EQ(DecodeText(Bytes(le)), L"Note\r\n");
  EXPECT_EQ(DecodeText(Bytes(be)), L"Note\r\n");
}

TEST(LineBreaks, EveryLoneBreakBecomesCrLf) {
  struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"a\rb", L"a\r\nb"},
      {L"a\nb", L"a\r\nb"},
      {L"a\r\nb", L"a\r\nb"},
      {L"a\n\rb", L"a\r\n\r\nb"},
      {L"a\r\r\nb", L"a\r\n\r\nb"},
      {L"a\n", L"a\r\n"},
      {L"a\r", L"a\r\n"},
      {L"\n", L"\r\n"},
      {L"", L""},
      {L"x\r\n\ny\rz\r\n", L"x\r\n\r\ny\r\nz\r\n"},
  };
  // CR followed by LF is one break, and any other CR or LF alone becomes CR LF. So "a\n\rb" holds
  // two breaks (LF, then CR), and "a\r\r\nb" holds a lone CR followed by a pair.
  for (auto& c : cases) EXPECT_EQ(NormalizeLineBreaks(c.in), c.out) << ToUtf8(c.in);
}

TEST(PageTextEncoding, AnsiWithoutMarkWhenEveryCharacterFits) {
  bool utf8 = true;
  // When every character fits the ANSI code page, the bytes are plain ANSI with no mark and utf8
  // is set false. Empty text gives no bytes at all.
  EXPECT_EQ(EncodeAnsiOrUtf8(L"Hello\r\nWorld", &utf8), Bytes("Hello\r\nWorld"));
  EXPECT_FALSE(utf8);
  EXPECT_TRUE(EncodeAnsiOrUtf8(L"").empty());
}

TEST(PageTextEncoding, Utf8WithMarkWhenAnsiWouldLoseCharacters) {
  bool utf8 = false;
  String text = L"Note \u4e2d\u6587 \u00e9\r\n";
  auto bytes = EncodeAnsiOrUtf8(text, &utf8);
  EXPECT_TRUE(utf8);
  ASSERT_GE(bytes.size(), 3u);
  // The first three bytes are the UTF-8 mark, which DecodeText needs in order to read the bytes
  // back as UTF-8 and not as ANSI.
  EXPECT_EQ(bytes[0], 0xEF);
  EXPECT_EQ(bytes[1], 0xBB);
  EXPECT_EQ(bytes[2], 0xBF);
  EXPECT_EQ(DecodeText(bytes), text);  // the loader brings back every character
}

TEST(PageTextEncoding, RoundTripsThroughDecodeText) {
  // Whichever form EncodeAnsiOrUtf8 picks for a text, that text must come back unchanged through
  // DecodeText.
  for (String text : {String(L"abc"), String(L"\u20ac uro"), String(L"\U0001F600"), String(L"a\u00e9\r\nb")}) {
    EXPECT_EQ(DecodeText(EncodeAnsiOrUtf8(text)), text) << ToUtf8(text);
  }
}

TEST(ReplacingSave, CreatesANewFile) {
  TempDir d;
  SaveFileReplacing(d.File("A.txt"), Bytes("new"));
  EXPECT_EQ(ReadBytes(d.Path("A.txt")), "new");
  // d.Names lists the directory, so a single name shows that no temporary file was left.
  EXPECT_EQ(d.Names(), std::vector<std::string>{"A.txt"});  // no temporary file left
}

TEST(ReplacingSave, ReplacesAnExistingFileWhole) {
  TempDir d;
  WriteBytes(d.Path("A.txt"), "a much longer old text");
  SaveFileReplacing(d.File("A.txt"), Bytes("short"));
  EXPECT_EQ(ReadBytes(d.Path("A.txt")), "short");
  // Saving empty content leaves an empty file, not the old text.
  SaveFileReplacing(d.File("A.txt"), {});
  EXPECT_EQ(ReadBytes(d.Path("A.txt")), "");
  EXPECT_EQ(d.Names(), std::vector<std::string>{"A.txt"});
}

TEST(ReplacingSave, ReadOnlyTargetIsRefusedAndKeepsItsText) {
  TempDir d;
  auto p = d.Path("K.txt");
  WriteBytes(p, "old text");
  namespace fs = std::filesystem;
  // Removing every write bit makes the file read-only, so replacing it must fail.
  fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  try {
    SaveFileReplacing(p.wstring(), Bytes("new text"));
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    // The message is "Cannot create file" with the quoted target, followed by the system's reason
    // text.
    String prefix = L"Cannot create file \"" + p.wstring() + L"\". ";
    EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    EXPECT_GT(e.Message().size(), prefix.size()) << "the system's reason is missing";
  }
  // The failed save leaves the old content in place and no other file beside it.
  EXPECT_EQ(ReadBytes(p), "old text");
  EXPECT_EQ(d.Names(), std::vector<std::string>{"K.txt"});
}

TEST(ReplacingSave, MissingDirectoryFailsWithTheTargetPath) {
  TempDir d;
  String target = d.File("no such dir") + PathDelim + L"A.txt";
  try {
    SaveFileReplacing(target, Bytes("x"));
    FAIL() << "no error";
  } catch (const EFCreateError& e) { EXPECT_NE(e.Message().find(L"\"" + target + L"\""), String::npos); }
  EXPECT_TRUE(d.Names().empty());
}

TEST(ReplacingSave, ADirectoryInTheWayStaysAndNothingIsLeftBehind) {
  TempDir d;
  std::filesystem::create_directory(d.Path("A.txt"));
  std::filesystem::path inner = d.Path("A.txt") / "keep";
  WriteBytes(inner, "kept");
  // The directory in the way is neither removed nor replaced, and the file inside it survives.
  EXPECT_THROW(SaveFileReplacing(d.File("A.txt"), Bytes("x")), EFCreateError);
  EXPECT_EQ(ReadBytes(inner), "kept");
  EXPECT_EQ(d.Names(), std::vector<std::string>{"A.txt"});
}

TEST(TextFileLoading, ReadsTheWholeFileAndDecodesIt) {
  TempDir d;
  WriteBytes(d.Path("u.txt"),
             "\xEF\xBB\xBF"
             "caf\xC3\xA9\nline");
  TTextEncoding e;
  EXPECT_EQ(LoadTextFile(d.File("u.txt"), &e), L"caf\u00e9\nline");
  EXPECT_EQ(e, TTextEncoding::teUtf8);
}

// LoadTextFile reports a missing file with EFOpenError, whose message gives the quoted path and
// then the system's reason.
TEST(TextFileLoading, AMissingFileRaisesTheOpenError) {
  TempDir d;
  String p = d.File("none.txt");
  try {
    LoadTextFile(p);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    String prefix = L"Cannot open file \"" + p + L"\". ";
    EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    EXPECT_GT(e.Message().size(), prefix.size());
  }
}
