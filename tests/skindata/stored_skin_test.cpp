/*
 * Checks how a stored skin record becomes loaded skin content through TkxSkinLoad::FromStored, how
 * SaveToIni writes its general sections, and how ExtractInternalSkin and ExtractByIndex write
 * packed skin bytes to disk. The ItemSkin helper builds one record that the first and third tests
 * share, so changing a field there changes what both tests expect. Packed records are built from
 * the bytes of the TestSkin helper. Extraction failures are checked through the messages a
 * RecordingNotifier collects.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "skin/content/sSkinLoad.h"
#include "tests/skindata/TestSkin.h"
#include "toolkit/MemIniFile.h"
#include "toolkit/StringList.h"
#include "toolkit/SysUtils.h"

using namespace kxtest;
using kx::TkxSkinContent;
using kx::TsStoredSkin;

namespace {

// Builds a stored skin with one field per case under test: a PANEL section with a five-word and a
// two-word font colour list, and a CHILD section whose parent is PANEL. It adds a border image
// without a bitmap and an image carrying its own 32-bit bitmap. It ends with two patterns named
// BACK, and only the first of them has a picture.
TsStoredSkin ItemSkin() {
  TsStoredSkin s;
  s.Name = L"Items";
  s.Version = 6.5;
  s.Author = L"A";
  s.BorderColor = 0x112233;
  s.MasterBitmap = MasterPicture();
  kx::TsSkinGeneral panel;
  panel.SectionName = L"PANEL";
  panel.Color = 0xFF00000F;
  panel.FontColor = L"1 2 3 4 5";
  panel.HotFontColor = L"1 2";
  panel.GradientData = L"1;2;3;0;0";
  s.GeneralData.push_back(panel);
  kx::TsSkinGeneral child;
  child.SectionName = L"CHILD";
  child.ParentClass = L"PANEL";
  s.GeneralData.push_back(child);
  kx::TsSkinImage border;
  // The section and property names are in lower case here but are looked up later as PANEL and
  // BORDERSMASK, so the first test relies on that lookup ignoring case.
  border.SectionName = L"panel";
  border.PropertyName = L"bordersmask";
  border.Left = 0, border.Top = 0, border.Right = 30, border.Bottom = 9;
  s.Images.push_back(border);
  kx::TsSkinImage own;
  own.Name = L"OWN";
  own.SectionName = L"GLOBALINFO";
  own.PropertyName = L"EXBORDER";
  own.Image = std::make_shared<tk::TBitmap>(12, 6, tk::TPixelFormat::pf32bit);
  own.ImgType = 3;
  s.Images.push_back(own);
  kx::TsSkinPattern pat;
  pat.Name = L"BACK";
  pat.SectionName = L"FORM";
  pat.PropertyName = L"PATTERN";
  pat.Image = std::make_shared<kx::TkxJpegImage>(std::make_unique<tk::TBitmap>(400, 300, tk::TPixelFormat::pf24bit));
  s.Patterns.push_back(pat);
  kx::TsSkinPattern shared = pat;
  // The copy keeps the name BACK but drops its picture, so loading must hand it the 400-pixel-wide
  // picture of the first BACK pattern.
  shared.Image.reset();
  shared.PropertyName = L"HOTPATTERN";
  s.Patterns.push_back(shared);
  return s;
}

}  // namespace

TEST(StoredSkins, ItemsFillTheRecordsMasksAndPatterns) {
  auto c = kx::TkxSkinLoad().FromStored(ItemSkin());
  ASSERT_EQ(c->gd.size(), 2u);
  const kx::TsGeneralData& panel = c->gd[0];
  EXPECT_EQ(panel.Color, tk::clBtnFace) << "stored colours are taken as stored";
  EXPECT_EQ(panel.FontColor, (kx::TsFontColors{1, 2, 3, 4, 5}));
  // The two-word HotFontColor is not five words, so the loader falls back to kxDefaultFontColors
  // instead of reading a partial list.
  EXPECT_EQ(panel.HotFontColor, kx::kxDefaultFontColors) << "not five words: the defaults";
  EXPECT_EQ(panel.GradientArray.size(), 1u);
  EXPECT_EQ(c->SkinData.BorderColor, 0x112233);
  const kx::TsMaskData& b = c->ma[size_t(c->GetMaskIndex(L"PANEL", L"BORDERSMASK"))];
  EXPECT_EQ(b.Bmp, nullptr);
  EXPECT_EQ(b.WL, 10) << "the border rule";
  // CHILD names no border image of its own, and its border index must equal PANEL's, which shows
  // that values are inherited through ParentClass.
  EXPECT_EQ(c->gd[1].BorderIndex, c->GetMaskIndex(L"PANEL", L"BORDERSMASK")) << "inherited by CHILD";
  // An image with section GLOBALINFO exists, yet ExBorder stays -1 because GeneralData has no
  // GLOBALINFO section.
  EXPECT_EQ(c->ConstData.ExBorder, -1) << "without a GLOBALINFO section";
  int ownIndex = c->GetMaskIndex(L"GLOBALINFO", L"EXBORDER");
  ASSERT_GE(ownIndex, 0);
  const kx::TsMaskData& own = c->ma[size_t(ownIndex)];
  ASSERT_TRUE(own.Bmp);
  // The image was stored as 32-bit, so the loader is expected to turn its own bitmap into 24-bit
  // and to keep the whole 12 by 6 area.
  EXPECT_EQ(own.Bmp->PixelFormat(), tk::TPixelFormat::pf24bit);
  EXPECT_EQ(own.R, tk::Rect(0, 0, 12, 6));
  EXPECT_EQ(own.ImgType, kx::itisaGlow);
  ASSERT_EQ(c->pa.size(), 2u);
  ASSERT_TRUE(c->pa[1].Img) << "an item without an image shares the one of its name";
  EXPECT_EQ(c->pa[1].Img->Width(), 400);
  EXPECT_EQ(c->MasterBitmap->Width(), 64);
}

TEST(StoredSkins, PackedInternalSkinsLoadFromTheirData) {
  TestSkin t;
  t.options = "[GLOBALINFO]\nAUTHOR=Packed\n";
  Bytes b = t.Packed();
  TsStoredSkin s;
  s.PackedData = std::make_shared<tk::TMemoryStream>(b.data(), b.size());
  auto c = kx::TkxSkinLoad().FromStored(s);
  EXPECT_TRUE(c->SkinIsPacked);
  EXPECT_EQ(c->SkinData.Author, L"Packed");
  // After loading, the record's stream still reports the full packed byte count.
  EXPECT_EQ(s.PackedData->Size(), int64_t(b.size())) << "the internal skin keeps its bytes";
}

TEST(StoredSkins, SaveToIniWritesEveryKeyInOrder) {
  tk::TMemIniFile ini;
  kx::SaveToIni(ItemSkin(), ini);
  tk::TStringList keys;
  ini.ReadSection(L"PANEL", &keys);
  // PANEL gets 32 keys although only a few fields were set, so every field is written, defaults
  // included, from PARENTCLASS first to GSIZE last.
  ASSERT_EQ(keys.Count(), 32);
  EXPECT_EQ(keys[0], L"PARENTCLASS");
  EXPECT_EQ(keys[1], L"COLOR");
  EXPECT_EQ(keys[6], L"FONTCOLOR");
  EXPECT_EQ(keys[31], L"GSIZE");
  EXPECT_EQ(ini.ReadString(L"PANEL", L"TCBOTTOM", L""), L"5");
  EXPECT_EQ(ini.ReadString(L"PANEL", L"FADINGENABLED", L""), L"FALSE");
  // COLOR is written as the signed 32-bit decimal form of the colour.
  EXPECT_EQ(ini.ReadString(L"PANEL", L"COLOR", L""), std::to_wstring(int32_t(tk::clBtnFace)));
  EXPECT_EQ(ini.ReadString(L"CHILD", L"PARENTCLASS", L""), L"PANEL");
}

TEST(ExtractInternalSkin, WritesThePackedBytesUnderTheSkinsName) {
  auto dir = std::filesystem::temp_directory_path() / "kx_extract";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Bytes bytes = {'K', 'X', 'z', 'f', 0, 0, 0, 0};
  std::vector<TsStoredSkin> skins(2);
  skins[0].Name = L"Other";
  skins[1].Name = L"Pearlmist (internal)";
  skins[1].PackedData = std::make_shared<tk::TMemoryStream>(bytes.data(), bytes.size());
  RecordingNotifier n;
  // The file name is the skin's Name followed by " extracted.kxz", placed in the given directory,
  // and a successful extraction must leave the notifier silent.
  kx::ExtractInternalSkin(skins, L"Pearlmist (internal)", tk::FromUtf8(dir.string()));
  auto file = dir / "Pearlmist (internal) extracted.kxz";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), bytes.size());
  EXPECT_TRUE(n.texts.empty());

  // Names are matched with case, so the lower-case spelling reports that the skin does not exist.
  // The next call names an absent directory, and each failure adds exactly one message.
  kx::ExtractInternalSkin(skins, L"pearlmist (internal)", tk::FromUtf8(dir.string()));
  kx::ExtractInternalSkin(skins, L"Pearlmist (internal)", tk::FromUtf8((dir / "missing").string()));
  EXPECT_EQ(n.texts, (std::vector<tk::String>{L"Skin does not exists.", L"Directory does not exists."}));

  auto made = dir / "made" / "deeper";
  // ExtractByIndex accepts a trailing separator and creates the missing folders along the path.
  kx::ExtractByIndex(skins, 1, tk::FromUtf8(made.string()) + L"/");
  EXPECT_TRUE(std::filesystem::exists(made / "Pearlmist (internal) extracted.kxz")) << "the folder is created";
  kx::ExtractByIndex(skins, 0, tk::FromUtf8(dir.string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "Other extracted.kxz")) << "no packed data, nothing written";
  std::filesystem::remove_all(dir);
}
