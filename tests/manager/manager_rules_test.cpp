// The skin manager's pure rules: where the skin directory is, which skins a
// directory holds, the shadow templates and the colour fall-backs; and the
// registry of skinned forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "skin/base/kxEngineState.h"
#include "skin/engine/kxFormRegistry.h"
#include "skin/engine/sSkinManager.h"
#include "tests/skindata/TestSkin.h"
#include "toolkit/SysUtils.h"

namespace {

using kx::FullSkinDirectory;
using tk::String;

const String kProgram = L"C:\\Apps\\Tabulo\\";

// FullSkinDirectory resolves a skin path against the program directory and always ends it with a
// backslash. "..\\Skins" climbs one level, so "C:\\Apps\\Tabulo\\" gives "C:\\Apps\\Skins\\". A
// relative "../Skins/" has its slashes turned into backslashes. An absolute "d:/Skins/" keeps its
// inner slash, and only the trailing separator becomes a backslash. An empty path returns the
// program directory unchanged.
TEST(SkinDirectory, RelativeParentAndNetworkPathsResolveAsTheProgramExpects) {
  EXPECT_EQ(FullSkinDirectory(L"Skins", kProgram), L"C:\\Apps\\Tabulo\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"..\\Skins", kProgram), L"C:\\Apps\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"../Skins/", kProgram), L"C:\\Apps\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L".\\Skins", kProgram), L"C:\\Apps\\Tabulo\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"./Skins", kProgram), L"C:\\Apps\\Tabulo\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"\\\\server\\share\\Skins", kProgram), L"\\\\server\\share\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"c:\\Skins", kProgram), L"c:\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"c:\\Skins\\", kProgram), L"c:\\Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"d:/Skins/", kProgram), L"d:/Skins\\");
  EXPECT_EQ(FullSkinDirectory(L"", kProgram), kProgram);
  // A single letter with no program directory is expected to be read as a drive root.
  EXPECT_EQ(FullSkinDirectory(L"D", L""), L"D:\\");
}

// The skin name is the text before the first dot, so "My.Skin.kxz" gives "My". The extension test
// is case-sensitive, so "Upper.KXZ" counts as no packed skin and gives an empty name.
TEST(SkinNames, PackedFilesAreNamedBeforeTheFirstDotAndOnlyExactKxzCounts) {
  EXPECT_EQ(kx::PackedSkinName(L"My.Skin.kxz"), L"My");
  EXPECT_EQ(kx::PackedSkinName(L"Plain.kxz"), L"Plain");
  EXPECT_EQ(kx::PackedSkinName(L"Upper.KXZ"), L"");
  EXPECT_EQ(kx::PackedSkinName(L"Other.zip"), L"");
}

// Each test gets its own temporary directory, named from the run's random seed and the test name,
// so that two tests never share a listing.
class SkinDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("kxmgr-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left from an earlier run under the same name is removed first, so that stale
    // entries cannot show up in the expected skin lists.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  void Touch(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    // The parent directories are made first, so that one call can place a file deep inside a skin
    // folder.
    std::ofstream(p) << "x";
  }
  // The directory is handed over with a trailing separator, which lets the test below append
  // "missing/" directly.
  String DirText() const { return tk::FromUtf8(Dir.string() + "/"); }
  std::filesystem::path Dir;
};

// A folder counts as an unpacked skin only if it holds Options.dat, so "Empty" is left out. Names
// starting with a dot are skipped, both files and folders. A file that is not .kxz is ignored.
TEST_F(SkinDirTest, FoldersNeedAnOptionsFileAndHiddenEntriesAreSkipped) {
  Touch(Dir / "Folder" / "Options.dat");
  Touch(Dir / "Empty" / "readme.txt");
  Touch(Dir / "My.Skin.kxz");
  Touch(Dir / ".Hidden.kxz");
  Touch(Dir / ".hiddenfolder" / "Options.dat");
  Touch(Dir / "notes.txt");
  auto names = [&](kx::TacSkinTypes t) {
    std::vector<String> n;
    kx::AddExternalSkinNames(DirText(), t, n);
    // The names are sorted before comparing, because the expected lists are given in a fixed
    // order.
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(kx::stAllSkins), (std::vector<String>{L"Folder", L"My"}));
  EXPECT_EQ(names(kx::stPacked), (std::vector<String>{L"My"}));
  EXPECT_EQ(names(kx::stUnpacked), (std::vector<String>{L"Folder"}));
  std::vector<String> none;
  // A directory that does not exist adds nothing and does not fail.
  kx::AddExternalSkinNames(DirText() + L"missing/", kx::stAllSkins, none);
  EXPECT_TRUE(none.empty());
}

// A skin content with an "EXBORDER" mask of its own picture: ImageCount
// frames across, MaskType + 1 rows; frame n is filled with 0x10 * (n + 1).
std::unique_ptr<kx::TkxSkinContent> WithExBorder(int imageCount, int drawMode) {
  auto c = std::make_unique<kx::TkxSkinContent>();
  kx::TsMaskData m;
  // Each frame is 6 by 5 pixels. The bitmap is two frames tall, which matches MaskType 1 giving
  // MaskType + 1 = 2 rows.
  const int fw = 6, fh = 5;
  m.Bmp = std::make_unique<tk::TBitmap>(fw * imageCount, fh * 2, tk::TPixelFormat::pf32bit);
  for (int y = 0; y < fh * 2; ++y) {
    uint8_t* p = m.Bmp->ScanLine(y);
    for (int x = 0; x < fw * imageCount; ++x, p += 4) {
      // x / fw is the frame index. Columns 0 to 5 get 0x10, and columns 6 to 11 get 0x20.
      const uint8_t v = uint8_t(0x10 * (x / fw + 1));
      p[0] = p[1] = p[2] = v;
      p[3] = 0x80;
    }
  }
  // One pixel of pure white with alpha 0: such pixels become all zero.
  uint8_t* w = m.Bmp->ScanLine(1) + 4;
  // This is the pixel at column 1 of row 1, because the row start is moved by 4 bytes, which is
  // one 32-bit pixel.
  w[0] = w[1] = w[2] = 255;
  w[3] = 0;
  m.R = tk::Rect(0, 0, fw * imageCount, fh * 2);
  m.ImageCount = int16_t(imageCount);
  m.MaskType = 1;
  // Each shadow margin is expected to be its mask margin minus ExContentOffs. 20 - 8 = 12, 30 - 8
  // = 22, 21 - 8 = 13 and 22 - 8 = 14, which gives Rect(12, 22, 13, 14).
  m.WL = 20, m.WT = 30, m.WR = 21, m.WB = 22;
  c->ma.push_back(std::move(m));
  c->ConstData.ExBorder = 0;
  c->SkinData.ExContentOffs = 8;
  c->SkinData.ExDrawMode = int16_t(drawMode);
  return c;
}

// Frame 0 becomes the inactive shadow (0x10) and frame 1 the active one (0x20). Each shadow is cut
// to one 6 by 5 frame.
TEST(Shadows, AnExBorderMaskGivesMarginsAndTheFramesOfItsPicture) {
  auto c = WithExBorder(2, 0);
  kx::TkxShadows s = kx::BuildShadows(*c, nullptr, nullptr, false);
  EXPECT_EQ(s.Size, tk::Rect(12, 22, 13, 14));
  ASSERT_EQ(s.Inactive->Width(), 6);
  ASSERT_EQ(s.Inactive->Height(), 5);
  EXPECT_EQ(s.Inactive->ScanLine(0)[0], 0x10);
  EXPECT_EQ(s.Active->ScanLine(0)[0], 0x20);
  // The white, alpha-0 pixel planted at (1, 1) must come out with all four bytes zero.
  const uint8_t* zeroed = s.Inactive->ScanLine(1) + 4;
  EXPECT_EQ(zeroed[0] | zeroed[1] | zeroed[2] | zeroed[3], 0);

  // With draw mode 3, every margin is the content offset of 8, whatever the mask's own margins
  // are.
  kx::TkxShadows one = kx::BuildShadows(*WithExBorder(1, 3), nullptr, nullptr, false);
  EXPECT_EQ(one.Size, tk::Rect(8, 8, 8, 8)) << "a draw mode uses the content offset on every side";
  EXPECT_EQ(one.Active->ScanLine(0)[0], 0x10) << "one state: the active shadow copies the inactive one";
}

// MaskType -1 and -2 give row counts of 0 and -1. The test expects shadows of zero area for both.
TEST(Shadows, AnExBorderWhoseCountsCannotDivideGivesEmptyShadows) {
  for (int layers : {-1, -2}) {
    auto c = WithExBorder(2, 0);
    c->ma[0].MaskType = int16_t(layers);
    kx::TkxShadows s = kx::BuildShadows(*c, nullptr, nullptr, false);
    EXPECT_EQ(s.Inactive->Width() * s.Inactive->Height(), 0);
    EXPECT_EQ(s.Active->Width() * s.Active->Height(), 0);
  }
}

// Without an EXBORDER mask, the given active and inactive pictures are used with fixed margins.
// Passing true adds one pixel on every side. A null active picture gives an empty size.
TEST(Shadows, WithoutExBorderTheBuiltInPicturesAndTheirMarginsAreTaken) {
  kx::TkxSkinContent none;
  tk::TBitmap a(32, 32, tk::TPixelFormat::pf32bit), i(31, 31, tk::TPixelFormat::pf32bit);
  // A marker value, so the test can check that the active shadow carries the given picture's
  // pixels.
  a.ScanLine(3)[0] = 7;
  kx::TkxShadows s = kx::BuildShadows(none, &a, &i, false);
  EXPECT_EQ(s.Size, tk::Rect(11, 7, 11, 11));
  EXPECT_EQ(s.Active->Width(), 32);
  EXPECT_EQ(s.Inactive->Width(), 31);
  EXPECT_EQ(s.Active->ScanLine(3)[0], 7);
  EXPECT_EQ(kx::BuildShadows(none, &a, &i, true).Size, tk::Rect(12, 8, 12, 12));
  EXPECT_EQ(kx::BuildShadows(none, nullptr, &i, false).Size, tk::TRect());
}

// With no sections, both font-colour queries return 0xFF00FF. The background and highlight queries
// return the named system colours converted to RGB.
TEST(ColorQueries, MissingSectionsGiveTheSystemColoursOrTheKeyColour) {
  kx::TkxSkinContent empty;
  EXPECT_EQ(kx::GlobalFontColorOf(empty), 0xFF00FF);
  EXPECT_EQ(kx::ActiveEditFontColorOf(empty), 0xFF00FF);
  EXPECT_EQ(kx::GlobalColorOf(empty), tk::ColorToRGB(tk::clBtnFace));
  EXPECT_EQ(kx::ActiveEditColorOf(empty), tk::ColorToRGB(tk::clWindow));
  EXPECT_EQ(kx::HighLightColorOf(empty), tk::ColorToRGB(tk::clHighlight));
  EXPECT_EQ(kx::HighLightFontColorOf(empty), tk::ColorToRGB(tk::clHighlightText));
}

// Each key gets a different value, so the test shows the source of each query. GLOBALINFO COLOR
// feeds GlobalColorOf, and GLOBALINFO HOTCOLOR feeds ActiveEditColorOf. MENUITEM HOTCOLOR and
// HOTFONTCOLOR feed the highlight pair. EDIT HOTFONTCOLOR feeds ActiveEditFontColorOf.
TEST(ColorQueries, MenuItemColoursCountOnlyWhenTheyAreRealColours) {
  kxtest::TestSkin skin;
  skin.options =
      "[GLOBALINFO]\nVERSION=6.50\nCOLOR=1193046\nHOTCOLOR=65793\nFONTCOLOR=255\n"
      "[MENUITEM]\nHOTCOLOR=131586\nHOTFONTCOLOR=197379\n"
      "[EDIT]\nHOTFONTCOLOR=263172\n";
  auto c = skin.Load();
  EXPECT_EQ(kx::GlobalColorOf(*c), 1193046);
  EXPECT_EQ(kx::ActiveEditColorOf(*c), 65793);
  EXPECT_EQ(kx::GlobalFontColorOf(*c), 255);
  EXPECT_EQ(kx::HighLightColorOf(*c), 131586);
  EXPECT_EQ(kx::HighLightFontColorOf(*c), 197379);
  EXPECT_EQ(kx::ActiveEditFontColorOf(*c), 263172);

  kxtest::TestSkin white;
  // 16777215 is white. With it, both highlight queries fall back to the system colours, even
  // though HOTFONTCOLOR has its own value.
  white.options = "[MENUITEM]\nHOTCOLOR=16777215\nHOTFONTCOLOR=197379\n";
  auto w = white.Load();
  EXPECT_EQ(kx::HighLightColorOf(*w), tk::ColorToRGB(tk::clHighlight));
  EXPECT_EQ(kx::HighLightFontColorOf(*w), tk::ColorToRGB(tk::clHighlightText))
      << "a white hot colour makes the own font colour unusable too";
}

// The registry only stores and compares these pointers, so the interface methods return empty
// values.
struct FakeForm : kx::IkxSkinnedForm {
  tk::TCustomForm* SkinnedForm() const override { return nullptr; }
  kx::TsSkinManager* FormSkinManager() const override { return nullptr; }
  void SetSkinChanging(bool) override {}
};

// Registering b a second time leaves four entries. Removing b from [a, b, c, d] moves d into its
// slot, giving [a, d, c]. Removing b again changes nothing. Removing c, the last entry, gives [a,
// d]. Removing a then moves d to the front, giving [d].
TEST(FormRegistry, RemovalMovesTheLastEntryIntoTheFreedPlace) {
  FakeForm a, b, c, d;
  for (FakeForm* f : {&a, &b, &c, &d}) kx::RegisterSkinnedForm(f);
  kx::RegisterSkinnedForm(&b);
  EXPECT_EQ(kx::SkinnedFormCount(), 4) << "registering twice keeps one entry";
  kx::UnregisterSkinnedForm(&b);
  EXPECT_EQ(kx::SkinnedForms(), (std::vector<kx::IkxSkinnedForm*>{&a, &d, &c}));
  kx::UnregisterSkinnedForm(&b);
  kx::UnregisterSkinnedForm(&c);
  kx::UnregisterSkinnedForm(&a);
  EXPECT_EQ(kx::SkinnedForms(), (std::vector<kx::IkxSkinnedForm*>{&d}));
  kx::UnregisterSkinnedForm(&d);
  EXPECT_EQ(kx::SkinnedFormCount(), 0);
}

// The scope sets the flag and puts back the value it found when it ends, also during exception
// unwinding. The nested scope therefore restores true, not false.
TEST(EngineState, AFlagScopeRestoresTheFlagAlsoWhenLeftByAnException) {
  ASSERT_FALSE(kx::Engine.SkinLoading);
  try {
    kx::TkxFlagScope loading(kx::Engine.SkinLoading);
    EXPECT_TRUE(kx::Engine.SkinLoading);
    { kx::TkxFlagScope nested(kx::Engine.SkinLoading); }
    EXPECT_TRUE(kx::Engine.SkinLoading) << "a nested scope leaves the outer one's value";
    throw tk::Exception(L"load failed");
  } catch (const tk::Exception&) {}
  EXPECT_FALSE(kx::Engine.SkinLoading);
}

}  // namespace
