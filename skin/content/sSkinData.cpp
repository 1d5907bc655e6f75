// Every operation of TkxSkinContent: the section and mask queries, the
// constant indexes and Clear.
#include "skin/content/sSkinData.h"

#include "toolkit/SysUtils.h"

namespace kx {

namespace {

const String kGlobalInfo = L"GLOBALINFO";

// A zero divisor gives 0 instead of a division fault, so a mask with ImageCount 0 measures 0 wide
// in MaskSize rather than stopping the query.
int DivOrZero(int a, int b) { return b == 0 ? 0 : a / b; }

}  // namespace

// --- Sections ----------------------------------------------------------------

int TkxSkinContent::GetSkinIndex(const String& SectionName) const {
  // With no sections nothing is indexed; the cache is left as it was and every name reads as
  // absent.
  if (gd.empty()) return -1;
  // The index is rebuilt when gd changed size or its storage moved. An edit that keeps both, such
  // as renaming a section in place, is not seen by this check.
  if (FSkinIndexCount != gd.size() || FSkinIndexData != gd.data()) {
    FSkinIndex.clear();
    // emplace keeps the first entry for a repeated name, so sections [A, B, A] map A to 0 and the
    // later A is never found by name.
    for (size_t i = 0; i < gd.size(); ++i) FSkinIndex.emplace(gd[i].ClassName, static_cast<int>(i));
    FSkinIndexCount = gd.size();
    FSkinIndexData = gd.data();
  }
  auto it = FSkinIndex.find(SectionName);
  return it == FSkinIndex.end() ? -1 : it->second;
}

// Names in gd order, duplicates included.
std::vector<String> TkxSkinContent::GetSkinSections() const {
  std::vector<String> out;
  out.reserve(gd.size());
  for (const TsGeneralData& g : gd) out.push_back(g.ClassName);
  return out;
}

// Needs ma and gd loaded. Each lookup passes the section's own index, so a section without its own
// BORDERSMASK or corner image takes its PARENTCLASS ancestor's.
void TkxSkinContent::InitMaskIndexes() {
  const int global = GetSkinIndex(kGlobalInfo);
  for (size_t i = 0; i < gd.size(); ++i) {
    // GLOBALINFO is skipped and keeps whatever mask indexes its record already holds.
    if (static_cast<int>(i) == global) continue;
    TsGeneralData& g = gd[i];
    const int si = static_cast<int>(i);
    g.BorderIndex = GetMaskIndex(si, g.ClassName, L"BORDERSMASK");
    g.ImgTL = GetMaskIndex(si, g.ClassName, L"IMGTOPLEFT");
    g.ImgTR = GetMaskIndex(si, g.ClassName, L"IMGTOPRIGHT");
    g.ImgBL = GetMaskIndex(si, g.ClassName, L"IMGBTMLEFT");
    g.ImgBR = GetMaskIndex(si, g.ClassName, L"IMGBTMRIGHT");
  }
}

void TkxSkinContent::InitConstantIndexes() {
  TConstantSkinData& c = ConstData;
  // Reset first, so fields not set below hold their defaults rather than the previous skin's
  // values.
  c = TConstantSkinData{};
  // Results are narrowed to int16_t, and -1 stays -1.
  auto idx = [this](const wchar_t* s) { return static_cast<int16_t>(GetSkinIndex(s)); };
  auto mask = [this](int si, const wchar_t* s, const wchar_t* key) {
    return static_cast<int16_t>(GetMaskIndex(si, s, key));
  };
  c.IndexGLobalInfo = idx(L"GLOBALINFO");
  const int gi = c.IndexGLobalInfo;
  // Without a GLOBALINFO section gi is -1, and SearchWithParents returns -1 for every GLOBALINFO
  // mask below.
  c.ExBorder = mask(gi, L"GLOBALINFO", L"EXBORDER");

  const wchar_t* tabs[4] = {L"TABTOP", L"TABBOTTOM", L"TABLEFT", L"TABRIGHT"};
  int16_t* tabIndex[4] = {&c.IndexTabTop, &c.IndexTabBottom, &c.IndexTabLeft, &c.IndexTabRight};
  int16_t* tabMask[4] = {&c.MaskTabTop, &c.MaskTabBottom, &c.MaskTabLeft, &c.MaskTabRight};
  // Each tab's mask search starts from the index stored just before it, so the index must be set
  // first.
  for (int i = 0; i < 4; ++i) {
    *tabIndex[i] = idx(tabs[i]);
    *tabMask[i] = mask(*tabIndex[i], tabs[i], L"BORDERSMASK");
  }

  const wchar_t* btns[4] = {L"SCROLLBTNTOP", L"SCROLLBTNBOTTOM", L"SCROLLBTNLEFT", L"SCROLLBTNRIGHT"};
  int16_t* btnIndex[4] = {&c.IndexScrollTop, &c.IndexScrollBottom, &c.IndexScrollLeft, &c.IndexScrollRight};
  int16_t* btnMask[4] = {&c.MaskScrollTop, &c.MaskScrollBottom, &c.MaskScrollLeft, &c.MaskScrollRight};
  int16_t* btnBG[4] = {&c.IndexBGScrollTop, &c.IndexBGScrollBottom, &c.IndexBGScrollLeft, &c.IndexBGScrollRight};
  int16_t* btnHot[4] = {&c.IndexBGHotScrollTop, &c.IndexBGHotScrollBottom, &c.IndexBGHotScrollLeft,
                        &c.IndexBGHotScrollRight};
  int16_t* btnArrow[4] = {&c.MaskArrowTop, &c.MaskArrowBottom, &c.MaskArrowLeft, &c.MaskArrowRight};
  for (int i = 0; i < 4; ++i) {
    // si is the index just stored; all four masks of a button search from it, and a missing
    // section gives -1 for all four.
    const int si = *btnIndex[i] = idx(btns[i]);
    *btnMask[i] = mask(si, btns[i], L"BORDERSMASK");
    *btnBG[i] = mask(si, btns[i], L"PATTERN");
    *btnHot[i] = mask(si, btns[i], L"HOTPATTERN");
    *btnArrow[i] = mask(si, btns[i], L"GLYPHMASK");
  }

  c.IndexSliderVert = idx(L"SCROLLSLIDERV");
  c.IndexSliderHorz = idx(L"SCROLLSLIDERH");
  c.MaskSliderVert = mask(c.IndexSliderVert, L"SCROLLSLIDERV", L"BORDERSMASK");
  c.MaskSliderHorz = mask(c.IndexSliderHorz, L"SCROLLSLIDERH", L"BORDERSMASK");
  c.MaskSliderGlyphVert = mask(c.IndexSliderVert, L"SCROLLSLIDERV", L"GLYPHMASK");
  c.MaskSliderGlyphHorz = mask(c.IndexSliderHorz, L"SCROLLSLIDERH", L"GLYPHMASK");
  c.ScrollSliderBGHorz = mask(c.IndexSliderHorz, L"SCROLLSLIDERH", L"PATTERN");
  c.ScrollSliderBGHotHorz = mask(c.IndexSliderHorz, L"SCROLLSLIDERH", L"HOTPATTERN");
  c.ScrollSliderBGVert = mask(c.IndexSliderVert, L"SCROLLSLIDERV", L"PATTERN");
  c.ScrollSliderBGHotVert = mask(c.IndexSliderVert, L"SCROLLSLIDERV", L"HOTPATTERN");

  const wchar_t* bars[4] = {L"SCROLLBAR1H", L"SCROLLBAR1V", L"SCROLLBAR2H", L"SCROLLBAR2V"};
  int16_t* barIndex[4] = {&c.IndexScrollBar1H, &c.IndexScrollBar1V, &c.IndexScrollBar2H, &c.IndexScrollBar2V};
  int16_t* barMask[4] = {&c.MaskScrollBar1H, &c.MaskScrollBar1V, &c.MaskScrollBar2H, &c.MaskScrollBar2V};
  int16_t* barBG[4] = {&c.BGScrollBar1H, &c.BGScrollBar1V, &c.BGScrollBar2H, &c.BGScrollBar2V};
  int16_t* barHot[4] = {&c.BGHotScrollBar1H, &c.BGHotScrollBar1V, &c.BGHotScrollBar2H, &c.BGHotScrollBar2V};
  for (int i = 0; i < 4; ++i) {
    const int si = *barIndex[i] = idx(bars[i]);
    *barMask[i] = mask(si, bars[i], L"BORDERSMASK");
    *barBG[i] = mask(si, bars[i], L"PATTERN");
    *barHot[i] = mask(si, bars[i], L"HOTPATTERN");
  }

  c.CheckBoxChecked = mask(gi, L"GLOBALINFO", L"BOXCHECKED");
  c.CheckBoxUnChecked = mask(gi, L"GLOBALINFO", L"BOXUNCHECKED");
  c.CheckBoxGrayed = mask(gi, L"GLOBALINFO", L"BOXGRAYED");
  c.RadioButtonChecked = mask(gi, L"GLOBALINFO", L"RADIOCHECKED");
  c.RadioButtonUnChecked = mask(gi, L"GLOBALINFO", L"RADIOUNCHECKED");
  c.RadioButtonGrayed = mask(gi, L"GLOBALINFO", L"RADIOGRAYED");
  c.SmallCheckBoxChecked = mask(gi, L"GLOBALINFO", L"SMALLCHECKED");
  c.SmallCheckBoxUnChecked = mask(gi, L"GLOBALINFO", L"SMALLUNCHECKED");
  c.SmallCheckBoxGrayed = mask(gi, L"GLOBALINFO", L"SMALLGRAYED");

  // These call the lookups directly. The border and the combo glyph use the name-only
  // GetMaskIndex, which does not follow PARENTCLASS. The two backgrounds use GetTextureIndex,
  // which accepts only texture masks.
  c.ComboBtnIndex = GetSkinIndex(L"COMBOBTN");
  c.ComboBtnBorder = GetMaskIndex(L"COMBOBTN", L"BORDERSMASK");
  c.ComboBtnBG = GetTextureIndex(c.ComboBtnIndex, L"COMBOBTN", L"PATTERN");
  c.ComboBtnBGHot = GetTextureIndex(c.ComboBtnIndex, L"COMBOBTN", L"HOTPATTERN");
  c.ComboGlyph = GetMaskIndex(L"COMBOBOX", L"GLYPHMASK");

  // Runs last, so a single InitConstantIndexes call also sets every section's mask indexes.
  InitMaskIndexes();
}

void TkxSkinContent::Clear() {
  gd.clear();
  // size_t(-1) forces both name indexes to rebuild on the next query, even when a new skin's
  // arrays match the old sizes.
  FSkinIndexCount = size_t(-1);
  ma.clear();
  FMaskIndexCount = size_t(-1);
  pa.clear();
  MasterBitmap.reset();
  SkinData = TsSkinData{};
  SkinIsPacked = false;
  // With gd and ma empty, every index looked up here comes out -1.
  InitConstantIndexes();
}

// --- Masks and patterns ------------------------------------------------------

template <class Match>
int TkxSkinContent::SearchWithParents(int SkinIndex, const String& SectionName, const String& PropertyName,
                                      Match match) const {
  // Tries match on the section, then on each PARENTCLASS ancestor in turn; the first index found
  // wins. For example, if BUTTON names GLOBAL as parent and match(BUTTON, key) fails, SkinIndex
  // becomes GetSkinIndex(GLOBAL) and match(GLOBAL, key) is tried next.
  String section = SectionName;
  // The depth limit ends PARENTCLASS cycles (A names B, B names A).
  for (int depth = 0; depth < kxMaxInheritDepth; ++depth) {
    // A parent name with no section of its own gives -1 here, which ends the walk after the
    // child's own lookup.
    if (SkinIndex < 0 || section.empty()) return -1;
    int found = match(section, PropertyName);
    if (found >= 0) return found;
    // An index past gd may still match by name above, but it has no PARENTCLASS to follow.
    if (SkinIndex >= static_cast<int>(gd.size())) return -1;
    const String parent = gd[SkinIndex].ParentClass;
    // A section naming itself stops here; longer cycles are stopped by the depth limit.
    if (parent.empty() || parent == section) return -1;
    SkinIndex = GetSkinIndex(parent);
    section = parent;
  }
  return -1;
}

int TkxSkinContent::GetMaskIndex(int SkinIndex, const String& SectionName, const String& PropertyName) const {
  return SearchWithParents(SkinIndex, SectionName, PropertyName,
                           [this](const String& s, const String& p) { return GetMaskIndex(s, p); });
}

int TkxSkinContent::GetMaskIndex(const String& SectionName, const String& PropertyName) const {
  if (SectionName.empty()) return -1;
  // Indexed by section name: loads look masks up thousands of times.
  if (FMaskIndexCount != ma.size()) {
    FMaskIndex.clear();
    // emplace keeps the first mask of each section and key pair, the same result a forward linear
    // search would give.
    for (size_t i = 0; i < ma.size(); ++i) FMaskIndex[ma[i].ClassName].emplace(ma[i].PropertyName, static_cast<int>(i));
    FMaskIndexCount = ma.size();
  }
  auto it = FMaskIndex.find(SectionName);
  if (it == FMaskIndex.end()) return -1;
  auto key = it->second.find(PropertyName);
  return key == it->second.end() ? -1 : key->second;
}

int TkxSkinContent::GetTextureIndex(int SkinIndex, const String& SectionName, const String& PropertyName) const {
  // A linear scan that accepts only texture masks: a border mask named PATTERN is passed over, and
  // the search moves on to the parent.
  return SearchWithParents(SkinIndex, SectionName, PropertyName, [this](const String& s, const String& p) {
    for (size_t i = 0; i < ma.size(); ++i)
      if (ma[i].ImgType == itisaTexture && ma[i].ClassName == s && ma[i].PropertyName == p) return static_cast<int>(i);
    return -1;
  });
}

int TkxSkinContent::GetPatternIndex(int SkinIndex, const String& SectionName,
                                    const String& PropertyName) const noexcept {
  // Any exception from the walk or the string compares gives -1, as noexcept requires.
  try {
    return SearchWithParents(SkinIndex, SectionName, PropertyName, [this](const String& s, const String& p) {
      for (size_t i = 0; i < pa.size(); ++i)
        if (pa[i].ClassName == s && pa[i].PropertyName == p) return static_cast<int>(i);
      return -1;
    });
  } catch (...) { return -1; }
}

tk::TSize TkxSkinContent::MaskSize(int MaskIndex) const {
  // A mask with its own bitmap is read as 3 columns by 2 rows. One cut from the master uses
  // ImageCount columns and MaskType+1 rows: R 90x40 with ImageCount 3 and MaskType 1 gives 30x20.
  if (!IsValidImgIndex(MaskIndex)) return {};
  const TsMaskData& m = ma[MaskIndex];
  if (m.Bmp) return {m.Bmp->Width() / 3, m.Bmp->Height() / 2};
  return {DivOrZero(m.R.Width(), m.ImageCount), DivOrZero(m.R.Height(), m.MaskType + 1)};
}

int TkxSkinContent::MaskWidthLeft(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[MaskIndex];
  // An explicit side width comes first, then BorderWidth, then the width of one state; R width 90
  // with 3 states gives 30.
  if (m.WL > 0) return m.WL;
  if (m.BorderWidth > 0) return m.BorderWidth;
  // A zero state count reads as one state.
  return m.R.Width() / (m.ImageCount == 0 ? 1 : m.ImageCount);
}

int TkxSkinContent::MaskWidthRight(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[MaskIndex];
  if (m.WR > 0) return m.WR;
  if (m.BorderWidth > 0) return m.BorderWidth;
  // Same fallbacks as MaskWidthLeft, but here ImageCount 0 gives 0 instead of the full width.
  return DivOrZero(m.R.Width(), m.ImageCount);
}

int TkxSkinContent::MaskWidthTop(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[MaskIndex];
  if (m.WT > 0) return m.WT;
  if (m.BorderWidth > 0) return m.BorderWidth;
  // Falls back to the height of one layer: height 40 with MaskType 1 gives 20, and MaskType -1
  // gives 0.
  return DivOrZero(m.R.Height(), m.MaskType + 1);
}

int TkxSkinContent::MaskWidthBottom(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[MaskIndex];
  if (m.WB > 0) return m.WB;
  if (m.BorderWidth > 0) return m.BorderWidth;
  return DivOrZero(m.R.Height(), m.MaskType + 1);
}

}  // namespace kx
