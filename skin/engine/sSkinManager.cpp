// The pure half of the skin manager: directory rules, skin lists, shadow
// templates and colour queries (the component itself is sSkinManager_win.cpp).
#include <cstring>
#include <filesystem>
#include <system_error>

#include "skin/base/kxColors.h"
#include "skin/engine/sSkinManager.h"
#include "toolkit/SysUtils.h"

namespace kx {

namespace {

namespace fs = std::filesystem;

// Computes what the skin manager needs without touching any window: the absolute skin folder from
// a relative setting, the skin names found in a folder, the two shadow templates with their
// margins, and the skin's colour answers with system-colour fallbacks. The path helpers convert
// between String and std::filesystem paths, natively wide on Windows and through UTF-8 elsewhere.
// BuildShadows cuts each template out of a skin picture with CopyArea, which always yields 32-bit
// pixels, and then runs ClearTransparentWhite, which relies on that 4-byte stride. The colour
// queries find their section by name and fall back when the skin lacks it.
fs::path PathOf(const String& s) {
#ifdef _WIN32
  return fs::path(s);
#else
  return fs::path(tk::ToUtf8(s));
#endif
}

String NameOf(const fs::path& p) {
#ifdef _WIN32
  return p.filename().wstring();
#else
  return tk::FromUtf8(p.filename().string());
#endif
}

// rfind starting at position 0 can only match at index 0, so the rest of s is never scanned; an
// empty prefix matches every string.
bool StartsWith(const String& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

// A 32-bit copy of the area (x, y, w, h) of Src; 24-bit sources become opaque.
std::unique_ptr<tk::TBitmap> CopyArea(const tk::TBitmap& Src, int x, int y, int w, int h) {
  // Negative sizes give an empty bitmap; destination pixels whose source lies outside Src are
  // skipped and keep whatever the new bitmap starts with.
  auto out = std::make_unique<tk::TBitmap>(std::max(w, 0), std::max(h, 0), tk::TPixelFormat::pf32bit);
  const int bpp = tk::BytesPerPixel(Src.PixelFormat());
  // Formats below 3 bytes per pixel are not read at all: the caller gets the blank 32-bit bitmap
  // of the requested size.
  if (bpp < 3) return out;
  for (int row = 0; row < h; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= Src.Height()) continue;
    const uint8_t* s = Src.ScanLine(sy);
    uint8_t* d = out->ScanLine(row);
    for (int col = 0; col < w; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= Src.Width()) continue;
      const uint8_t* p = s + sx * bpp;
      d[col * 4 + 0] = p[0];
      d[col * 4 + 1] = p[1];
      d[col * 4 + 2] = p[2];
      // Byte order is kept; a 24-bit pixel gets alpha 255, e.g. source bytes (10, 20, 30) become
      // (10, 20, 30, 255).
      d[col * 4 + 3] = bpp == 4 ? p[3] : 255;
    }
  }
  return out;
}

// White pixels with alpha 0 are "nothing" in a shadow: zero them, so that
// blending them with straight alpha cannot lighten what lies below.
void ClearTransparentWhite(tk::TBitmap& b) {
  // Steps 4 bytes per pixel, which holds for every bitmap BuildShadows passes, since they come
  // from CopyArea or the empty 32-bit starters.
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += 4)
      if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 0) std::memset(p, 0, 4);
  }
}

// Null when the skin has no section of that name, so each caller picks its own fallback.
const TsGeneralData* Section(const TkxSkinContent& c, const wchar_t* name) {
  const int i = c.GetSkinIndex(name);
  return c.IsValidSkinIndex(i) ? &c.gd[i] : nullptr;
}

// -1, the key colour and white all count as "no colour of its own"; the highlight queries then use
// the system colour.
bool IsPlain(tk::TColor v) { return v == -1 || v == kxKeyColor || v == 0xFFFFFF; }

}  // namespace

// Resolves "..", ".\" or "./" and anything with neither a drive colon nor "\\" against ProgramDir;
// other paths pass through, and the result always ends with "\".
String FullSkinDirectory(const String& SkinDirectory, const String& ProgramDir) {
  String r = SkinDirectory;
  if (StartsWith(r, L"..")) {
    String dir = ProgramDir;
    if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
    const size_t cut = dir.find_last_of(L"\\/");
    // With no separator left in ProgramDir, dir becomes empty and the result stays relative.
    dir = cut == String::npos ? String() : dir.substr(0, cut + 1);
    // Example: "..\Skins" with ProgramDir "C:\App\Bin\" cuts after "C:\App\", drops the three
    // prefix characters and gives "C:\App\Skins", then "\" is appended.
    r = dir + (r.size() > 3 ? r.substr(3) : String());
  } else if (StartsWith(r, L".\\") || StartsWith(r, L"./")) {
    r = tk::IncludeTrailingPathDelimiter(ProgramDir) + r.substr(2);
  } else if (r.find(L':') == String::npos && r.find(L"\\\\") == String::npos) {
    // ProgramDir is used as given, relying on its trailing separator.
    r = ProgramDir + r;
  }
  // A single character is taken as a drive letter: "D" becomes "D:\"; a trailing "/" is turned
  // into "\".
  if (r.size() == 1) r += L":\\";
  else if (!r.empty() && r.back() == L'/') r.back() = L'\\';
  else if (r.empty() || r.back() != L'\\') r += L'\\';
  return r;
}

String PackedSkinName(const String& FileName) {
  if (tk::ExtractFileExt(FileName) != L".kxz") return String();
  // Cut at the first dot: "Blue.v2.kxz" gives "Blue".
  return FileName.substr(0, FileName.find(L'.'));
}

void AddExternalSkinNames(const String& Dir, TacSkinTypes SkinType, std::vector<String>& Names) {
  std::error_code ec;
  const fs::path dir = PathOf(Dir);
  if (!fs::is_directory(dir, ec)) return;
  // Any scan error ends the loop quietly, keeping the names appended so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const String name = NameOf(it->path());
    // Entries starting with "." are skipped, "." and ".." included.
    if (name.empty() || name[0] == L'.') continue;
    std::error_code e2;
    if (it->is_directory(e2)) {
      // A folder counts only when it holds a regular file "Options.dat"; a stPacked scan ignores
      // folders, and a stUnpacked scan ignores files.
      if (SkinType != stPacked && fs::is_regular_file(it->path() / "Options.dat", e2)) Names.push_back(name);
    } else if (SkinType != stUnpacked) {
      const String packed = PackedSkinName(name);
      if (!packed.empty()) Names.push_back(packed);
    }
  }
}

TkxShadows BuildShadows(const TkxSkinContent& Content, const tk::TBitmap* BuiltinActive,
                        const tk::TBitmap* BuiltinInactive, bool Composition) {
  TkxShadows s;
  // Empty 32-bit starters so both templates exist even when no source applies; Size then keeps its
  // default.
  s.Active = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf32bit);
  s.Inactive = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf32bit);
  const int ex = Content.ConstData.ExBorder;
  if (Content.IsValidImgIndex(ex)) {
    const TsMaskData& m = Content.ma[ex];
    const TsSkinData& d = Content.SkinData;
    // ExDrawMode nonzero: all four margins equal ExContentOffs; otherwise each is the mask border
    // minus the offset, e.g. WL 20 with offset 6 gives 14.
    if (d.ExDrawMode != 0) s.Size = tk::Rect(d.ExContentOffs, d.ExContentOffs, d.ExContentOffs, d.ExContentOffs);
    else
      s.Size = tk::Rect(m.WL - d.ExContentOffs, m.WT - d.ExContentOffs, m.WR - d.ExContentOffs, m.WB - d.ExContentOffs);
    const tk::TBitmap* pic = m.Bmp ? m.Bmp.get() : Content.MasterBitmap.get();
    if (pic) {
      const tk::TSize f = MaskFrameSize(m);
      const int fw = f.cx, fh = f.cy;
      // The first frame at R's top-left is the inactive template; with two or more images the next
      // frame to its right is the active one, else the active is a copy of the inactive.
      s.Inactive = CopyArea(*pic, m.R.Left, m.R.Top, fw, fh);
      s.Active =
          m.ImageCount > 1 ? CopyArea(*pic, m.R.Left + fw, m.R.Top, fw, fh) : CopyArea(*s.Inactive, 0, 0, fw, fh);
    }
  } else if (BuiltinActive && BuiltinInactive) {
    const int more = Composition ? 1 : 0;
    // Example: Composition true gives (12, 8, 12, 12), false gives (11, 7, 11, 11).
    s.Size = tk::Rect(11 + more, 7 + more, 11 + more, 11 + more);
    s.Active = CopyArea(*BuiltinActive, 0, 0, BuiltinActive->Width(), BuiltinActive->Height());
    s.Inactive = CopyArea(*BuiltinInactive, 0, 0, BuiltinInactive->Width(), BuiltinInactive->Height());
  }
  ClearTransparentWhite(*s.Active);
  ClearTransparentWhite(*s.Inactive);
  return s;
}

tk::TColor GlobalColorOf(const TkxSkinContent& c) {
  const TsGeneralData* g = Section(c, L"GLOBALINFO");
  return tk::ColorToRGB(g ? g->Color : tk::clBtnFace);
}

tk::TColor GlobalFontColorOf(const TkxSkinContent& c) {
  const TsGeneralData* g = Section(c, L"GLOBALINFO");
  // The fallback kxKeyColor is returned unconverted, unlike the skin's colour.
  return g ? tk::ColorToRGB(g->FontColor[0]) : kxKeyColor;
}

tk::TColor ActiveEditColorOf(const TkxSkinContent& c) {
  const TsGeneralData* g = Section(c, L"GLOBALINFO");
  return tk::ColorToRGB(g ? g->HotColor : tk::clWindow);
}

tk::TColor ActiveEditFontColorOf(const TkxSkinContent& c) {
  const TsGeneralData* g = Section(c, L"EDIT");
  return g ? tk::ColorToRGB(g->HotFontColor[0]) : kxKeyColor;
}

tk::TColor HighLightColorOf(const TkxSkinContent& c) {
  const TsGeneralData* g = Section(c, L"MENUITEM");
  // Example: a MENUITEM HotColor of white counts as plain, so clHighlight is used.
  return tk::ColorToRGB(g && !IsPlain(g->HotColor) ? g->HotColor : tk::clHighlight);
}

tk::TColor HighLightFontColorOf(const TkxSkinContent& c) {
  const TsGeneralData* g = Section(c, L"MENUITEM");
  // The skin's font colour is used only when it and the hot colour are both proper colours and the
  // font colour is not 0; otherwise the system highlight-text colour.
  const bool own = g && !IsPlain(g->HotFontColor[0]) && g->HotFontColor[0] != 0 && !IsPlain(g->HotColor);
  return tk::ColorToRGB(own ? g->HotFontColor[0] : tk::clHighlightText);
}

TkxThirdPartyList DefaultThirdParty() {
  TkxThirdPartyList l;
  // A single blank for every entry, then index 1 gets "TButton".
  l.fill(L" ");
  l[1] = L"TButton";
  return l;
}

const TsStoredSkin* TsStoredSkins::Find(const String& Name) const {
  // Linear scan with an exact, case-sensitive compare; with duplicate names the first wins.
  for (const TsStoredSkin& s : FItems)
    if (s.Name == Name) return &s;
  return nullptr;
}

}  // namespace kx
