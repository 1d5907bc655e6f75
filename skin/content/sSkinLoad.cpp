// TkxSkinLoad: the order of a skin load, the skin-wide record, the merge of
// common sections and the colour adjustment at its end.
#include "skin/content/sSkinLoad.h"

#include <algorithm>
#include <cstring>

#include "skin/content/kxFileLookup.h"
#include "skin/content/kxNotifier.h"
#include "skin/content/kxSkinError.h"
#include "skin/content/sSectionSchema.h"
#include "skin/pixels/sAlphaGraph.h"
#include "toolkit/MemIniFile.h"
#include "toolkit/SysUtils.h"

namespace kx {

namespace {

const String kGlobalInfo = L"GLOBALINFO";

// Counts runs of characters between separators, so empty pieces do not count: "1;;2;" with ';'
// gives 2.
size_t CountWords(const String& s, wchar_t sep) {
  size_t n = 0;
  bool in = false;
  for (wchar_t c : s) {
    if (c == sep) in = false;
    else if (!in) in = true, ++n;
  }
  return n;
}

// Remembers the answers of a colour operation: skins have few colours, and
// the HSV arithmetic per pixel is what a hue change costs.
template <class Op>
class TColorMemo {
 public:
  explicit TColorMemo(Op op) : FOp(op) {}
  tk::TColor operator()(tk::TColor c) {
    // The product's top 12 bits pick one of the 4096 slots. A slot holds only the last colour that
    // landed in it, so two colours sharing a slot cost a second call of the operation, never a
    // wrong answer.
    uint32_t h = (static_cast<uint32_t>(c) * 2654435761u) >> 20;  // 12 bits
    // A separate mark, not a reserved key: every 32-bit value is some colour
    // (-1 among them, read from "SHADOW1COLOR=-1").
    if (!FUsed[h] || FKeys[h] != c) FUsed[h] = true, FKeys[h] = c, FValues[h] = FOp(c);
    return FValues[h];
  }

 private:
  Op FOp;
  // Until a slot is marked used, its key and value are never read.
  bool FUsed[4096] = {};
  tk::TColor FKeys[4096];
  tk::TColor FValues[4096];
};

// Bytes are in B, G, R order; a pixel with three equal bytes is grey.
bool IsGrey(const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; }
// A pure magenta pixel is left unchanged by every pass.
bool IsMagenta(const uint8_t* p) { return p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF; }

// Walks every scan line in steps of 4 or 3 bytes and writes each colour back through op; the alpha
// byte of a 32-bit picture is untouched. Op is taken by reference so one memo keeps its answers
// across the master bitmap, the own bitmaps and the section colours.
template <class Op>
void AdjustPixels(tk::TBitmap& bmp, bool skipGrey, Op& op) {
  // Any format other than 32-bit is stepped as 3 bytes, which is why ownBitmaps makes such bitmaps
  // 24-bit first.
  const int bpp = bmp.PixelFormat() == tk::TPixelFormat::pf32bit ? 4 : 3;
  for (int y = 0; y < bmp.Height(); ++y) {
    uint8_t* p = bmp.ScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x, p += bpp) {
      if (IsMagenta(p) || (skipGrey && IsGrey(p))) continue;
      tk::TColor c = op(tk::RGBColor(p[2], p[1], p[0]));
      p[0] = tk::GetBValue(c), p[1] = tk::GetGValue(c), p[2] = tk::GetRValue(c);
    }
  }
}

// A rectangle of the master bitmap kept aside while the rest is recoloured.
struct TSavedRect {
  tk::TRect R;
  std::vector<uint8_t> Pixels;
};

// Clips r to the bitmap and copies it row by row at 3 bytes per pixel. When nothing is left after
// clipping, Pixels stays empty and RestoreRect writes nothing.
TSavedRect SaveRect(tk::TBitmap& bmp, const tk::TRect& r) {
  TSavedRect s;
  if (!tk::IntersectRect(s.R, r, tk::Rect(0, 0, bmp.Width(), bmp.Height()))) return s;
  const size_t row = static_cast<size_t>(s.R.Width()) * 3;
  for (int y = s.R.Top; y < s.R.Bottom; ++y) {
    const uint8_t* p = bmp.ScanLine(y) + s.R.Left * 3;
    s.Pixels.insert(s.Pixels.end(), p, p + row);
  }
  return s;
}

void RestoreRect(tk::TBitmap& bmp, const TSavedRect& s) {
  const size_t row = static_cast<size_t>(s.R.Width()) * 3;
  const uint8_t* src = s.Pixels.data();
  for (int y = s.R.Top; y < s.R.Bottom && !s.Pixels.empty(); ++y, src += row)
    std::memcpy(bmp.ScanLine(y) + s.R.Left * 3, src, row);
}

// Hue first, then saturation, each only when not 0, over the pictures, the
// section colours and the skin-wide colours.
void AdjustColors(TkxSkinContent& C, int HueOffset, int Saturation) {
  // Applies op to each section's colours and the skin-wide ones; a font colour of -1 stays -1.
  auto sections = [&C](auto& op) {
    for (TsGeneralData& g : C.gd) {
      g.Color = op(g.Color);
      g.HotColor = op(g.HotColor);
      g.GlowColor = op(g.GlowColor);
      g.HotGlowColor = op(g.HotGlowColor);
      for (int i = 0; i < 5; ++i) {
        if (g.FontColor[i] != -1) g.FontColor[i] = op(g.FontColor[i]);
        if (g.HotFontColor[i] != -1) g.HotFontColor[i] = op(g.HotFontColor[i]);
      }
      // Only the bands GradientData describes are changed, five words per band, and never more
      // than the array holds: 12 words give 2 bands.
      size_t bands = std::min(CountWords(g.GradientData, L';') / 5, g.GradientArray.size());
      for (size_t i = 0; i < bands; ++i) {
        g.GradientArray[i].Color1 = op(g.GradientArray[i].Color1);
        g.GradientArray[i].Color2 = op(g.GradientArray[i].Color2);
      }
      for (TsGradPie& b : g.HotGradientArray) {
        b.Color1 = op(b.Color1);
        b.Color2 = op(b.Color2);
      }
    }
    // The skin-wide colours are changed once per pass, after every section.
    C.SkinData.Shadow1Color = op(C.SkinData.Shadow1Color);
    C.SkinData.BorderColor = op(C.SkinData.BorderColor);
  };
  // Own bitmaps: 32-bit ones keep alpha and skip grey; others are made 24-bit.
  auto ownBitmaps = [&C](auto& op, const std::vector<bool>& skip, bool skipGrey24) {
    // Entries without an own picture are rectangles of MasterBitmap and are recoloured through it.
    for (size_t i = 0; i < C.ma.size(); ++i) {
      tk::TBitmap* b = C.ma[i].Bmp.get();
      if (!b || b->Empty() || skip[i]) continue;
      if (b->PixelFormat() == tk::TPixelFormat::pf32bit) {
        AdjustPixels(*b, true, op);
      } else {
        // The conversion makes the 3-byte step of AdjustPixels match the pixels.
        b->SetPixelFormat(tk::TPixelFormat::pf24bit);
        AdjustPixels(*b, skipGrey24, op);
      }
    }
  };

  if (HueOffset != 0) {
    // One memo serves the whole hue pass, so a colour met many times costs one RotateHue.
    TColorMemo hue([HueOffset](tk::TColor c) { return RotateHue(HueOffset, c); });
    std::vector<bool> skip(C.ma.size(), false);
    std::vector<TSavedRect> saved;
    // BIKEEPHUE 1 keeps the hue of the close, max, min, norm and help icons; any other non-zero
    // value keeps only the close icons. Icons with their own picture are skipped. Icons inside
    // MasterBitmap have their rectangle saved here and written back after the master is
    // recoloured. Only glow masks with their own picture are skipped.
    if (C.SkinData.BIKeepHUE != 0) {
      std::vector<String> names = {L"BICONCLOSE", L"SICONCLOSE"};
      if (C.SkinData.BIKeepHUE == 1)
        for (const wchar_t* n :
             {L"BICONMAX", L"BICONMIN", L"BICONNORM", L"BICONHELP", L"SICONMAX", L"SICONMIN", L"SICONNORM"})
          names.push_back(n);
      for (const String& n : names) {
        int m = C.GetMaskIndex(kGlobalInfo, n);
        if (m >= 0) {
          if (C.ma[m].Bmp) skip[m] = true;
          else if (C.MasterBitmap) saved.push_back(SaveRect(*C.MasterBitmap, C.ma[m].R));
        }
        int glow = C.GetMaskIndex(kGlobalInfo, n + L"GLOW0");
        if (glow >= 0 && C.ma[glow].Bmp) skip[glow] = true;
      }
    }
    if (C.MasterBitmap && !C.MasterBitmap->Empty()) {
      AdjustPixels(*C.MasterBitmap, true, hue);
      // The restore must come after the recolour, or the kept icons would change too.
      for (const TSavedRect& s : saved) RestoreRect(*C.MasterBitmap, s);
    }
    // On 24-bit own bitmaps, the hue pass changes grey pixels as well; the saturation pass skips
    // them.
    ownBitmaps(hue, skip, false);
    sections(hue);
  }
  // Negated, and C++ % keeps the sign. Saturation 30 gives -30, Saturation 101 gives 0 (no
  // saturation pass), and Saturation -150 gives 49.
  const int amount = (-Saturation) % 101;
  if (Saturation != 0 && amount != 0) {
    TColorMemo sat([amount](tk::TColor c) { return ShiftSaturation(c, amount); });
    if (C.MasterBitmap && !C.MasterBitmap->Empty()) AdjustPixels(*C.MasterBitmap, true, sat);
    // Nothing is skipped here, so icons that kept their hue still get the saturation change.
    ownBitmaps(sat, std::vector<bool>(C.ma.size(), false), true);
    sections(sat);
  }
}

void CheckVersion(const TsSkinData& Data) {
  // A newer version only raises a notice; the load goes on.
  if (Data.Version > 6.99) Notify(kxNewerSkinMessage);
}

}  // namespace

// The common sections are split once per load; Problems is not owned.
TkxSkinLoad::TkxSkinLoad(TkxLoadSettings Settings, std::vector<TkxLoadProblem>* Problems)
    : FSettings(std::move(Settings)), FProblems(Problems), FCommon(SplitCommonSections(FSettings.CommonSections)) {}

std::unique_ptr<TkxSkinContent> TkxSkinLoad::FromOptions(const tk::TMemIniFile& Options,
                                                         const TkxSkinConvertor* Packed) {
  // Each call builds a new content, which is handed over by Finish.
  FContent = std::make_unique<TkxSkinContent>();
  TkxSkinContent& c = *FContent;
  c.SkinIsPacked = Packed != nullptr;
  c.SkinData.SkinPath = FSettings.SkinPath;
  // Every pass reads the options' keys; they are listed once.
  const TkxOptionKeys keys = ReadAllKeys(Options);
  // DecodedPixels starts at 0, and the one limit covers masks and patterns together.
  TkxPictureLoad pictures{Packed, FSettings.SkinPath, FSettings.MaxPicturePixels, 0, FProblems};
  try {
    // Order matters: MergeCommonSections in Finish searches gd for parents, and AdjustColors needs
    // the pictures, sections and skin-wide record all read.
    LoadAllMasks(c, pictures, Options, keys, FCommon);
    LoadAllPatterns(c, pictures, keys, FCommon);
    ReadSkinWide(Options);
    c.gd = ReadSections(keys);
    return Finish();
  } catch (const tk::EConvertError& e) {
    // The toolkit's conversion error quotes the skin's value as it is.
    throw tk::EConvertError(EscapeSkinText(e.Message()));
  }
}

std::unique_ptr<TkxSkinContent> TkxSkinLoad::FromPacked(tk::TStream* Data) {
  TkxSkinConvertor conv;
  // Data is lent to conv and returned whether Unpack succeeds or raises. conv lives until
  // FromOptions returns, so the pictures are read from it during the load.
  conv.LendPackedData(Data);
  try {
    conv.Unpack();
  } catch (...) {
    conv.ReturnPackedData();
    throw;
  }
  conv.ReturnPackedData();
  if (!conv.Options) throw EkxSkinError(L"The packed skin holds no Options.dat");
  auto options = ReadOptions(conv.Options.get());
  return FromOptions(*options, &conv);
}

std::unique_ptr<TkxSkinContent> TkxSkinLoad::FromFolder() {
  // An empty result means no file of that name, in any case, was found.
  String file = FindFileNoCase(FSettings.SkinPath + L"Options.dat");
  if (file.empty()) throw EkxSkinError(L"There is no Options.dat in " + FSettings.SkinPath);
  auto options = ReadOptionsFile(file);
  return FromOptions(*options, nullptr);
}

std::unique_ptr<TkxSkinContent> TkxSkinLoad::FromStored(const TsStoredSkin& Skin) {
  if (Skin.IsPacked()) {
    // Cleared so the content's SkinPath is empty; the pictures come only from the packed data.
    FSettings.SkinPath.clear();
    return FromPacked(Skin.PackedData.get());
  }
  FContent = std::make_unique<TkxSkinContent>();
  TkxSkinContent& c = *FContent;
  LoadAllMasks(c, Skin);
  LoadAllPatterns(c, Skin);
  ReadSkinWide(Skin);
  // Sections keep the order of the stored items.
  for (const TsSkinGeneral& s : Skin.GeneralData) c.gd.push_back(SectionFromItem(s));
  return Finish();
}

void TkxSkinLoad::ReadSkinWide(const tk::TMemIniFile& Options) {
  TsSkinData& d = FContent->SkinData;
  const tk::TMemIniFile& o = Options;
  // i16 falls back to the default as ReadInteger does. strict parses with StrToInt, so a value
  // that is not a number raises EConvertError, which FromOptions re-raises escaped. Both narrow to
  // 16 bits.
  auto i16 = [&](const wchar_t* key, int def) { return static_cast<int16_t>(o.ReadInteger(kGlobalInfo, key, def)); };
  auto strict = [&](const wchar_t* key, const wchar_t* def) {
    return static_cast<int16_t>(tk::StrToInt(o.ReadString(kGlobalInfo, key, def)));
  };
  d.Version = o.ReadFloat(kGlobalInfo, L"VERSION", 0);
  d.Author = o.ReadString(kGlobalInfo, L"AUTHOR", String());
  d.Description = o.ReadString(kGlobalInfo, L"DESCRIPTION", String());
  d.ExBorderWidth = i16(L"BORDERWIDTH", 4);
  d.ExTitleHeight = i16(L"TITLEHEIGHT", 30);
  d.ExMaxHeight = i16(L"MAXHEIGHT", 0);
  // A missing or 0 MAXHEIGHT takes the title height: TITLEHEIGHT=24 alone gives 24.
  if (d.ExMaxHeight == 0) d.ExMaxHeight = d.ExTitleHeight;
  d.ExContentOffs = i16(L"FORMOFFSET", 8);
  d.ExCenterOffs = i16(L"CENTEROFFSET", 0);
  d.ExDrawMode = i16(L"BORDERMODE", 0);
  d.Shadow1Color = o.ReadInteger(kGlobalInfo, L"SHADOW1COLOR", 0);
  d.Shadow1Offset = strict(L"SHADOW1OFFSET", L"0");
  d.Shadow1Blur = strict(L"SHADOW1BLUR", L"-1");
  d.Shadow1Transparency = strict(L"SHADOW1TRANSPARENCY", L"0");
  d.BISpacing = i16(L"BISPACE", 0);
  d.BIVAlign = i16(L"BIVALIGN", 0);
  d.BIRightMargin = i16(L"BIRIGHT", 0);
  d.BILeftMargin = i16(L"BILEFT", 0);
  d.BITopMargin = i16(L"BITOP", 0);
  d.BorderColor = o.ReadInteger(kGlobalInfo, L"BORDERCOLOR", 0);
  d.BIKeepHUE = i16(L"BIKEEPHUE", 0);
  d.BICloseGlow = strict(L"BICONCLOSEGLOW", L"0");
  d.BICloseGlowMargin = strict(L"BICONCLOSEGLOWMARGIN", L"0");
  d.BIMaxGlow = strict(L"BICONMAXGLOW", L"0");
  d.BIMaxGlowMargin = strict(L"BICONMAXGLOWMARGIN", L"0");
  d.BIMinGlow = strict(L"BICONMINGLOW", L"0");
  d.BIMinGlowMargin = strict(L"BICONMINGLOWMARGIN", L"0");
  CheckVersion(d);
}

void TkxSkinLoad::ReadSkinWide(const TsStoredSkin& Skin) {
  TsSkinData& d = FContent->SkinData;
  // Only these fields come from a stored skin; the rest keep their defaults.
  d.Version = Skin.Version;
  d.Author = Skin.Author;
  d.Description = Skin.Description;
  d.Shadow1Color = Skin.Shadow1Color;
  d.Shadow1Offset = static_cast<int16_t>(Skin.Shadow1Offset);
  d.Shadow1Blur = static_cast<int16_t>(Skin.Shadow1Blur);
  d.Shadow1Transparency = static_cast<int16_t>(Skin.Shadow1Transparency);
  d.BorderColor = Skin.BorderColor;
  CheckVersion(d);
}

std::unique_ptr<TkxSkinContent> TkxSkinLoad::Finish() {
  // The merge comes first so that common sections are recoloured too. The constant indexes come
  // after every section exists. FContent is empty after the move.
  MergeCommonSections();
  AdjustColors(*FContent, FSettings.HueOffset, FSettings.Saturation);
  // The section mask indexes come with the constant ones.
  FContent->InitConstantIndexes();
  return std::move(FContent);
}

void TkxSkinLoad::MergeCommonSections() {
  std::vector<TsGeneralData>& gd = FContent->gd;
  for (const TkxCommonSection& cs : FCommon) {
    // A section the skin already has stays as the skin wrote it.
    if (FContent->GetSkinIndex(cs.Name) >= 0) continue;
    // The base is the first section whose name, upper-cased, is the parent's.
    const TkxCommonSection::TKey* p = cs.Find(L"PARENTCLASS");
    // Without PARENTCLASS the parent name is "-1", which matches only a section whose name is
    // "-1".
    const String parent = p ? tk::UpperCaseAscii(p->Value) : String(L"-1");
    const TsGeneralData* base = nullptr;
    // Sections appended earlier in this loop are searched too, so a common section can take an
    // earlier common section as its base.
    for (const TsGeneralData& e : gd)
      if (tk::UpperCaseAscii(e.ClassName) == parent) {
        base = &e;
        break;
      }
    // A default-built section is the base when no parent is found.
    static const TsGeneralData kNoBase{};
    gd.push_back(SectionFromCommon(cs, base ? *base : kNoBase));
  }
}

}  // namespace kx
