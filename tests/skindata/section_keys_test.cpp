/*
 * Checks the table of section keys that kx::ForEachSectionKey walks. Each entry links a Name to a
 * Field of TsGeneralData and an Item of TsSkinGeneral, and FontColor entries add a Word index. The
 * tests check that no two entries share a member and that every value survives SaveToIni and each
 * of the three loads. They also check that a section with no keys loads the record's defaults.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>

#include "skin/content/sSectionSchema.h"
#include "skin/content/sSkinLoad.h"
#include "tests/skindata/TestSkin.h"
#include "toolkit/MemIniFile.h"
#include "toolkit/SysUtils.h"

using namespace kxtest;
using kx::TkxKeyKind;
using kx::TsGeneralData;
using kx::TsSkinGeneral;

namespace {

// decltype of the callback's parameter is a const reference, so cv and ref are stripped before
// Kind is read.
template <class Key>
constexpr TkxKeyKind KindOf = std::remove_cvref_t<Key>::Kind;

// Whether record r holds, in every key of the table, the value of stored item
// s (colours plain, so the options load's RGB conversion keeps them).
void ExpectEveryKey(const TsGeneralData& r, const TsSkinGeneral& s, const char* load) {
  kx::ForEachSectionKey([&](const auto& k, size_t) {
    const std::string key = tk::ToUtf8(k.Name) + " (" + load + ")";
    constexpr TkxKeyKind kind = KindOf<decltype(k)>;
    if constexpr (kind == TkxKeyKind::FontColor) {
      // The item is a space-separated word list. The loop reads Word + 1 words and keeps the last:
      // Word 2 of "10 17 24 31 38" gives 24.
      std::wistringstream words(s.*k.Item);
      int word = 0;
      for (int i = 0; i <= k.Word; ++i) words >> word;
      EXPECT_EQ((r.*k.Field)[size_t(k.Word)], word) << key;
    } else if constexpr (kind == TkxKeyKind::Number) {
      // Both sides are cast to int, so the values compare even when the field and the item have
      // different types.
      EXPECT_EQ(int(r.*k.Field), int(s.*k.Item)) << key;
    } else {
      EXPECT_EQ(r.*k.Field, s.*k.Item) << key;
    }
  });
}

}  // namespace

TEST(SectionKeys, NoTwoKeysShareAMember) {
  const TsGeneralData g;
  const TsSkinGeneral s;
  auto offset = [](const auto& record, const auto& member) {
    // The member's byte offset within its record, which identifies the member whatever its type.
    return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record);
  };
  std::set<std::ptrdiff_t> fields, items;
  kx::ForEachSectionKey([&](const auto& k, size_t) {
    std::ptrdiff_t word = 0;
    // All five words of a font colour share one member, so the word index is added to make each
    // word's offset distinct.
    if constexpr (KindOf<decltype(k)> == TkxKeyKind::FontColor) word = k.Word;
    EXPECT_TRUE(fields.insert(offset(g, g.*k.Field) + word).second) << tk::ToUtf8(k.Name);
    EXPECT_TRUE(items.insert(offset(s, s.*k.Item) + word).second) << tk::ToUtf8(k.Name);
  });
}

TEST(SectionKeys, EveryKeyComesBackFromSaveToIniThroughEveryLoad) {
  // A value of its own in every key, none of them a default (and all below
  // 256, the range of the glow sizes).
  TsSkinGeneral item;
  item.SectionName = L"ITEM";
  std::array<std::array<int, 5>, 2> fonts{};
  kx::ForEachSectionKey([&](const auto& k, size_t at) {
    // Each key gets its own value: index 0 gives 10, index 3 gives 31.
    const int own = 10 + 7 * int(at);
    constexpr TkxKeyKind kind = KindOf<decltype(k)>;
    if constexpr (kind == TkxKeyKind::Parent) item.*k.Item = L"BASE";  // a section no load finds: nothing inherited
    else if constexpr (kind == TkxKeyKind::Number) item.*k.Item = own;
    else if constexpr (kind == TkxKeyKind::Flag) item.*k.Item = true;
    else if constexpr (kind == TkxKeyKind::Text) item.*k.Item = tk::IntToStr(own) + L";2;50;0;0";
    else fonts[k.Item == &TsSkinGeneral::FontColor ? 0 : 1][size_t(k.Word)] = own;
  });
  for (size_t f = 0; f < 2; ++f) {
    tk::String text;
    // Joins the five words with single spaces, with no leading space, as in "10 17 24 31 38".
    for (int v : fonts[f]) text += (text.empty() ? L"" : L" ") + tk::IntToStr(v);
    (f == 0 ? item.FontColor : item.HotFontColor) = text;
  }
  kx::TsStoredSkin skin;
  skin.GeneralData = {item};

  tk::TMemIniFile ini;
  kx::SaveToIni(skin, ini);
  // The options load reads back the ini that SaveToIni just wrote.
  auto fromOptions = kx::TkxSkinLoad().FromOptions(ini, nullptr);
  ExpectEveryKey(fromOptions->gd.at(0), item, "options");
  EXPECT_FALSE(fromOptions->gd[0].GradientArray.empty());
  EXPECT_FALSE(fromOptions->gd[0].HotGradientArray.empty());

  ExpectEveryKey(kx::TkxSkinLoad().FromStored(skin)->gd.at(0), item, "stored item");

  kx::TkxLoadSettings common;
  // A skin of only [GLOBALINFO] leaves ITEM to come entirely from these common-section lines, each
  // copied as KEY=value from the saved ini.
  common.CommonSections.push_back(L"[ITEM]");
  for (const wchar_t* key : kx::kxSectionKeyNames)
    common.CommonSections.push_back(tk::String(key) + L"=" + ini.ReadString(L"ITEM", key, L""));
  auto merged = TestSkin{"[GLOBALINFO]\n", {}}.Load(common);
  // ITEM is looked up by name, because the common section need not be the first record.
  ExpectEveryKey(merged->gd.at(size_t(merged->GetSkinIndex(L"ITEM"))), item, "common section");
}

TEST(SectionKeys, ASectionWithoutKeysHoldsTheRecordsDefaults) {
  auto c = TestSkin{"[EMPTY]\n", {}}.Load();
  const TsGeneralData& read = c->gd.at(0);
  const TsGeneralData defaults;
  kx::ForEachSectionKey(
      [&](const auto& k, size_t) { EXPECT_EQ(read.*k.Field, defaults.*k.Field) << tk::ToUtf8(k.Name); });
}
