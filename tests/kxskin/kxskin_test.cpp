/*
 * Drives the kxskin command line in process through RunKxSkin for help, pack, unpack and check.
 * Each test works in a temporary folder named after it, removed before and after the test.
 * GoodFolder writes a small skin folder, which pack turns into a .kxz and check reads either
 * packed or as a folder. The tests assert exit codes and exact output text. Packed files are read
 * back with ReadPackedEntries or built directly with WritePackedSkin.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "skin/content/kxImageWrite.h"
#include "skin/content/kxSkinPack.h"
#include "tools/kxskin/kxSkinTool.h"
#include "toolkit/SysUtils.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun Kx(std::vector<std::string> args) {
  std::vector<tk::String> a;
  for (const auto& s : args) a.push_back(tk::FromUtf8(s));
  std::ostringstream out, err;
  int code = kxtool::RunKxSkin(a, out, err);
  return {code, out.str(), err.str()};
}

Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const fs::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void WriteText(const fs::path& p, const std::string& s) { WriteAll(p, Bytes(s.begin(), s.end())); }

// A 40 x 20 24-bit bitmap in BMP bytes, the same on every call, so packed and unpacked files can
// be compared byte for byte.
Bytes Master() {
  tk::TBitmap b(40, 20, tk::TPixelFormat::pf24bit);
  // Row y is filled with byte y * 10 across its 120 bytes, 3 for each of the 40 pixels.
  for (int y = 0; y < 20; ++y) std::fill_n(b.ScanLine(y), 120, uint8_t(y * 10));
  return kx::WriteBmp(b);
}

class KxSkinTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the folder name keeps tests from sharing a folder.
    root = fs::temp_directory_path() /
           ("kxskin_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removing first clears whatever an earlier run left behind.
    fs::remove_all(root);
    fs::create_directories(root / "src");
  }
  void TearDown() override { fs::remove_all(root); }
  std::string P(const fs::path& p) { return p.string(); }

  // A small but complete skin folder.
  void GoodFolder(const fs::path& dir) {
    fs::create_directories(dir);
    // Three sections; for this folder, check reports two masks and SPEEDBUTTON inheriting from
    // PANEL.
    WriteText(dir / "Options.dat",
              "[GLOBALINFO]\nVERSION=6.65\nAUTHOR=Tester\nMASTERBITMAP=MASTER.BMP\n"
              "[PANEL]\nBORDERSMASK=^0000^0000^0030^0009^0000^0000^0000^0000^1^0^0^0\n"
              "[SPEEDBUTTON]\nPARENTCLASS=PANEL\nGLOW0=!GLOW.PNG!1!0!3\n");
    WriteAll(dir / "Master.bmp", Master());
    tk::TBitmap g(6, 6, tk::TPixelFormat::pf32bit);
    WriteAll(dir / "Glow.png", kx::WritePng(g));
    // Zebra.bmp sorts after Glow.png and Master.bmp, which the order test relies on.
    WriteAll(dir / "Zebra.bmp", Master());
  }
  fs::path root;
};

}  // namespace

TEST_F(KxSkinTool, HelpAndUsageErrors) {
  ToolRun h = Kx({"--help"});
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.out.find("unpack SKIN.kxz DIR"), std::string::npos);
  ToolRun none = Kx({});
  EXPECT_NE(none.code, 0);
  // With no arguments the error is a single line.
  EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1);
  ToolRun bad = Kx({"frobnicate"});
  EXPECT_NE(bad.code, 0);
  EXPECT_EQ(bad.err, "kxskin: unknown command \"frobnicate\" (kxskin --help lists them)\n");
  // pack with only one path is refused.
  EXPECT_NE(Kx({"pack", "only-one"}).code, 0);
}

TEST_F(KxSkinTool, PackPutsOptionsFirstThenPicturesInNameOrder) {
  GoodFolder(root / "src");
  ASSERT_EQ(Kx({"pack", P(root / "src"), P(root / "a.kxz")}).code, 0);
  tk::TMemoryStream data;
  data.LoadFromFile(tk::FromUtf8(P(root / "a.kxz")));
  auto entries = kx::ReadPackedEntries(&data);
  // Options.dat comes first, then the three pictures in name order.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, L"Options.dat");
  EXPECT_EQ(entries[1].Name, L"Glow.png");
  EXPECT_EQ(entries[2].Name, L"Master.bmp");
  EXPECT_EQ(entries[3].Name, L"Zebra.bmp");
  // An entry holds the file's bytes unchanged.
  EXPECT_EQ(entries[2].Data->Bytes(), Master());
}

TEST_F(KxSkinTool, UnpackThenPackRoundTripsByteForByte) {
  GoodFolder(root / "src");
  // The entry order of the file is kept, even with the options entry last.
  WriteText(root / "src" / "kxskin.order", "Zebra.bmp\r\nMaster.bmp\nGlow.png\nOptions.dat\n");
  ASSERT_EQ(Kx({"pack", P(root / "src"), P(root / "a.kxz")}).code, 0);
  ToolRun u = Kx({"unpack", P(root / "a.kxz"), P(root / "out")});
  ASSERT_EQ(u.code, 0) << u.err;
  EXPECT_EQ(ReadAll(root / "out" / "Master.bmp"), Master());
  ASSERT_EQ(Kx({"pack", P(root / "out"), P(root / "b.kxz")}).code, 0);
  // Packing the unpacked folder must give the same bytes as the first pack.
  EXPECT_EQ(ReadAll(root / "a.kxz"), ReadAll(root / "b.kxz"));

  // A file made elsewhere, options in the middle.
  std::string o = "[GLOBALINFO]\n";
  Bytes m = Master();
  // Options in the middle under a mixed-case name, and an entry holding only the first 10 bytes of
  // the bitmap.
  Bytes other = kx::WritePackedSkin({{"b.bmp", m.data(), m.size()},
                                     {"options.DAT", reinterpret_cast<const uint8_t*>(o.data()), o.size()},
                                     {"A.bmp", m.data(), 10}});
  WriteAll(root / "c.kxz", other);
  ASSERT_EQ(Kx({"unpack", P(root / "c.kxz"), P(root / "c")}).code, 0);
  ASSERT_EQ(Kx({"pack", P(root / "c"), P(root / "d.kxz")}).code, 0);
  // Unpack keeps enough for pack to rebuild this file exactly.
  EXPECT_EQ(ReadAll(root / "d.kxz"), other);
}

TEST_F(KxSkinTool, UnpackRefusesEntriesThatWouldLeaveTheFolderOrCollide) {
  std::string o = "[X]\n";
  // Packs Options.dat plus one or two entries with the given names, all holding the same text, and
  // runs unpack into x.
  auto packed = [&](const std::string& name, const std::string& second) {
    std::vector<kx::TkxPackInput> in = {{"Options.dat", reinterpret_cast<const uint8_t*>(o.data()), o.size()},
                                        {name, reinterpret_cast<const uint8_t*>(o.data()), o.size()}};
    if (!second.empty()) in.push_back({second, reinterpret_cast<const uint8_t*>(o.data()), o.size()});
    WriteAll(root / "x.kxz", kx::WritePackedSkin(in));
    return Kx({"unpack", P(root / "x.kxz"), P(root / "x")});
  };
  // Parent steps with either slash, a drive prefix, a bare parent step, an empty name, a reserved
  // device name and the tool's own order file must each give exit code 1 and an error naming the
  // entry.
  for (const char* name : {"../evil.bmp", "..\\evil.bmp", "c:evil.bmp", "..", "", "NUL.bmp", "kxskin.order"}) {
    ToolRun r = packed(name, "");
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_NE(r.err.find("entry"), std::string::npos) << r.err;
  }
  // Names that differ only in case are refused as one entry stored twice.
  ToolRun dup = packed("a.bmp", "A.BMP");
  EXPECT_EQ(dup.code, 1);
  EXPECT_NE(dup.err.find("stored twice"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "evil.bmp"));
  EXPECT_FALSE(fs::exists(root / "x")) << "nothing is written before every name is checked";
}

TEST_F(KxSkinTool, PackNeedsAnOptionsFileAndAConsistentOrder) {
  fs::create_directories(root / "empty");
  WriteAll(root / "empty" / "a.bmp", Master());
  ToolRun r = Kx({"pack", P(root / "empty"), P(root / "e.kxz")});
  // A folder without Options.dat is refused with exactly this line.
  EXPECT_EQ(r.err, "kxskin: the folder has no Options.dat\n");
  GoodFolder(root / "src");
  // An order file naming a picture the folder lacks makes pack return 1 and name that picture.
  WriteText(root / "src" / "kxskin.order", "Options.dat\nGone.bmp\n");
  r = Kx({"pack", P(root / "src"), P(root / "e.kxz")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Gone.bmp"), std::string::npos);
}

TEST_F(KxSkinTool, CheckSummarisesAGoodSkin) {
  GoodFolder(root / "src");
  ASSERT_EQ(Kx({"pack", P(root / "src"), P(root / "a.kxz")}).code, 0);
  // The packed file and the folder it came from must give the same summary.
  for (const fs::path& skin : {root / "a.kxz", root / "src"}) {
    ToolRun r = Kx({"check", "--strict", P(skin)});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Version: 6.65\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Author: Tester\n"), std::string::npos);
    EXPECT_NE(r.out.find("Sections: 3\n"), std::string::npos);
    EXPECT_NE(r.out.find("Masks: 2\n"), std::string::npos);
    EXPECT_NE(r.out.find("Patterns: 0\n"), std::string::npos);
    EXPECT_NE(r.out.find("  SPEEDBUTTON <- PANEL\n"), std::string::npos);
    EXPECT_NE(r.out.find("Problems: 0\n"), std::string::npos);
  }
}

TEST_F(KxSkinTool, CheckListsEveryKindOfProblem) {
  fs::path dir = root / "src";
  // Each line plants problems: a lower-case section and key, a mask rectangle past the 40-wide
  // master, an unknown parent, a missing picture, a picture key in no notation, a cycle from A to
  // B and back, and a version above the engine's.
  WriteText(dir / "Options.dat",
            "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\nVERSION=7.1\n"
            "[panel]\nbordersmask=^0030^0000^0050^0009^0000^0000^0000^0000^1^0^0^0\n"
            "[EDIT]\nPARENTCLASS=NOTHERE\nGLOW0=!MISSING.PNG!1!0!3\nICON=icon.png\nGLYPHMASK=frame\n"
            "COLOR=frame\nPATTERN=~0000~0000~0004~0004~10\n"
            "[A]\nPARENTCLASS=B\n[B]\nPARENTCLASS=A\n");
  WriteAll(dir / "Master.bmp", Master());
  ToolRun r = Kx({"check", P(dir)});
  // Problems alone leave the exit code at 0; --strict turns them into code 3 and one summary line
  // on standard error.
  EXPECT_EQ(r.code, 0);
  auto has = [&](const char* s) { return r.out.find(s) != std::string::npos; };
  EXPECT_TRUE(has("[panel]: section name is not in upper case")) << r.out;
  EXPECT_TRUE(has("[panel] bordersmask: key name is not in upper case"));
  // The message may name the section in either case.
  EXPECT_TRUE(has("[PANEL] BORDERSMASK: rectangle (30, 0, 50, 9) lies outside the master bitmap (40 x 20)") ||
              has("[panel] bordersmask: rectangle (30, 0, 50, 9) lies outside the master bitmap (40 x 20)"));
  EXPECT_TRUE(has("[EDIT] PARENTCLASS: inherits from \"NOTHERE\", which is no section"));
  EXPECT_TRUE(has("[EDIT] GLOW0: picture \"MISSING.PNG\" is missing"));
  EXPECT_TRUE(has("[EDIT] ICON: \"icon.png\" names a picture in no notation"));
  EXPECT_TRUE(has("[A] PARENTCLASS: the PARENTCLASS chain runs in a circle"));
  EXPECT_TRUE(has("[EDIT] GLYPHMASK: \"frame\" matches no picture notation"));
  EXPECT_TRUE(has("[GLOBALINFO] VERSION: the skin is newer than the engine (6.99)"));
  EXPECT_FALSE(has("[EDIT] COLOR")) << "only keys read as pictures are held to a notation";
  EXPECT_FALSE(has("[EDIT] PATTERN"));
  EXPECT_FALSE(has("[EDIT] GLOW0: \"")) << "a missing picture is reported once";
  ToolRun strict = Kx({"check", "--strict", P(dir)});
  EXPECT_EQ(strict.code, 3);
  EXPECT_NE(strict.err.find(" problems found in "), std::string::npos) << strict.err;
  EXPECT_EQ(std::count(strict.err.begin(), strict.err.end(), '\n'), 1);
}

TEST_F(KxSkinTool, CheckFailsWithTheLoadsError) {
  // A file holding only a short text fails with the load's own message.
  WriteText(root / "bad.kxz", "KXZF and then some");
  ToolRun r = Kx({"check", P(root / "bad.kxz")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "kxskin: Loaded data is not packed Kestrix file\n");
  // A bad integer in Options.dat fails with the load's message, quoted exactly as the load gives
  // it.
  WriteText(root / "src" / "Options.dat", "[GLOBALINFO]\nSHADOW1BLUR=soft\n");
  r = Kx({"check", P(root / "src")});
  EXPECT_EQ(r.err, "kxskin: ''soft'' is not a valid integer value\n");
  // A path that does not exist also gives exit code 1.
  EXPECT_EQ(Kx({"check", P(root / "nothing")}).code, 1);
}

TEST_F(KxSkinTool, CheckShowsTheSkinsControlCharactersEscaped) {
  // The author, a section name and a parent name hold escape and bell characters.
  WriteText(root / "src" / "Options.dat",
            "[GLOBALINFO]\nAUTHOR=me\x1b]0;owned\x07 too\n[PANEL\x1b[31m]\nPARENTCLASS=NO\x1bNE\n");
  ToolRun r = Kx({"check", P(root / "src")});
  EXPECT_EQ(r.code, 0);
  // No raw escape byte may reach the output; each control character must appear as \x followed by
  // two hex digits.
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Author: me\\x1B]0;owned\\x07 too\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  PANEL\\x1B[31m <- NO\\x1BNE\n"), std::string::npos) << r.out;
}
