/*
 * Runs the kxskin command line. RunKxSkin picks a command by its first argument and passes the
 * remaining arguments to it. It turns TToolError, toolkit exceptions and standard exceptions into
 * one line on Err and an exit code. unpack and pack convert between a packed .kxz and a folder
 * with its order file. check loads a skin the way the program does and adds its own findings to
 * the loader's problems. render and sheet paint through kxSkinRender and write PNGs; everything
 * printed passes through U8.
 */
#include "tools/kxskin/kxSkinTool.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include "skin/content/kxFileLookup.h"
#include "skin/content/kxImageWrite.h"
#include "skin/content/kxSkinError.h"
#include "skin/content/kxSkinPack.h"
#include "skin/content/sSkinLoad.h"
#include "toolkit/MemIniFile.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"
#include "tools/kxskin/kxSkinRender.h"

namespace kxtool {

namespace fs = std::filesystem;
using tk::String;

namespace {

// Printed for --help, -h and help.
const char* const kUsage =
    "Usage: kxskin COMMAND ARGUMENTS\n"
    "\n"
    "  unpack SKIN.kxz DIR   write every entry of a packed skin into DIR, and the\n"
    "                        entry order into DIR/kxskin.order\n"
    "  pack DIR SKIN.kxz     pack a skin folder: the entries in the order of\n"
    "                        DIR/kxskin.order when it exists (files it does not\n"
    "                        list follow in name order), else Options.dat first\n"
    "                        and the pictures in name order; zlib default level\n"
    "  check [--strict] SKIN load a packed skin or a skin folder as the program\n"
    "                        does and print a summary with every problem found;\n"
    "                        --strict makes problems an error (exit code 3)\n"
    "  render SKIN SECTION WIDTHxHEIGHT STATE OUT.png [--parent COLOR|--parent-section NAME]\n"
    "                        paint one section's full look (background, border,\n"
    "                        corner images) for a state (0 normal, 1 hot,\n"
    "                        2 pressed) over a colour (0x00BBGGRR, decimal or\n"
    "                        $/0x hex) or another section's look, into a PNG\n"
    "  sheet SKIN OUT.png    every section in states 0, 1 and 2 at a few sizes\n"
    "                        on a checkerboard, labelled, into a PNG\n"
    "  --help                this text\n"
    "\n"
    "Exit code 0 on success; otherwise one line on standard error.\n";

// A failure of a command: its text is the one line on standard error.
struct TToolError {
  String Text;
  // This is the exit code for the failure: only check --strict sets 3, every Fail call leaves the
  // default 1.
  int Code = 1;
};

// Command errors leave through this throw and are caught in RunKxSkin.
[[noreturn]] void Fail(const String& Text) { throw TToolError{Text}; }

// Everything the tool prints: names and values from a skin may hold control
// characters, which are shown as escapes.
std::string U8(const String& s) { return tk::ToUtf8(kx::EscapeSkinText(s)); }

// On Windows the wide String goes straight into fs::path; elsewhere it becomes UTF-8 bytes, and S
// reverses the same step.
fs::path P(const String& s) {
#ifdef _WIN32
  return fs::path(s);
#else
  return fs::path(tk::ToUtf8(s));
#endif
}

String S(const fs::path& p) {
#ifdef _WIN32
  return p.wstring();
#else
  return tk::FromUtf8(p.string());
#endif
}

// Joining through fs::path uses the platform's separator and adds none when dir already ends in
// one.
String Join(const String& dir, const String& name) { return S(P(dir) / P(name)); }

// An entry name that can safely become a file of the folder.
bool SafeEntryName(const String& name, String& why) {
  // Each comma expression sets why and returns false in a single statement.
  if (name.empty() || name == L"." || name == L"..") return why = L"is empty or a directory name", false;
  for (wchar_t c : name)
    if (c < 0x20 || c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
        c == L'>' || c == L'|')
      return why = L"contains a character a file name can't have", false;
  // Only the part before the first dot counts, so "nul.txt" and "COM1.bmp" are refused like the
  // bare names.
  String base = tk::UpperCaseAscii(name.substr(0, name.find(L'.')));
  static const std::set<String> reserved = {L"CON", L"PRN", L"AUX", L"NUL"};
  // Only COM1..COM9 and LPT1..LPT9 match: four characters, with a digit other than 0.
  bool device =
      reserved.count(base) || (base.size() == 4 && (base.rfind(L"COM", 0) == 0 || base.rfind(L"LPT", 0) == 0) &&
                               base[3] >= L'1' && base[3] <= L'9');
  if (device) return why = L"is a device name on Windows", false;
  // This keeps any entry from colliding with the order file, which Unpack writes after the
  // entries.
  if (tk::SameTextAscii(name, kOrderFileName)) return why = L"is the name of the order file", false;
  return true;
}

// Reads a whole file through the skin loader's file reading into a byte vector.
std::vector<uint8_t> ReadFile(const String& path) {
  tk::TMemoryStream m;
  kx::LoadSkinFile(path, m);
  return m.Bytes();
}

// WritePicture catches toolkit exceptions raised here so it can name the path in its message.
void WriteFile(const String& path, const void* data, size_t size) {
  tk::TMemoryStream m(data, size);
  m.SaveToFile(path);
}

// --- unpack -------------------------------------------------------------------

int Unpack(const std::vector<String>& a, std::ostream& out) {
  if (a.size() != 2) Fail(L"unpack needs SKIN.kxz and DIR");
  const String skin = a[0], dir = a[1];
  if (!tk::FileExists(skin)) Fail(L"there is no file " + skin);
  tk::TMemoryStream data;
  kx::LoadSkinFile(skin, data, kx::kxMaxSkinSize);
  std::vector<kx::TkxPackedEntry> entries = kx::ReadPackedEntries(&data);
  std::set<String> seen;
  // Every name is checked before anything is written, so a bad entry fails the command with no
  // file created.
  for (const kx::TkxPackedEntry& e : entries) {
    String why;
    if (!SafeEntryName(e.Name, why)) Fail(L"entry \"" + e.Name + L"\" " + why);
    // Windows folders ignore case: two such entries would overwrite each other.
    if (!seen.insert(tk::UpperCaseAscii(e.Name)).second) Fail(L"entry \"" + e.Name + L"\" is stored twice");
  }
  std::error_code ec;
  // The error code is ignored and is_directory decides, so an already existing folder passes.
  fs::create_directories(P(dir), ec);
  if (!fs::is_directory(P(dir))) Fail(L"can't create the folder " + dir);
  std::string order;
  for (const kx::TkxPackedEntry& e : entries) {
    // Files are written under e.Name, but the order file records e.RawName as a byte string, which
    // Pack later looks up among the ANSI names of the folder's files.
    WriteFile(Join(dir, e.Name), e.Data->Memory(), size_t(e.Data->Size()));
    order += e.RawName + "\n";
  }
  WriteFile(Join(dir, kOrderFileName), order.data(), order.size());
  out << "unpacked " << entries.size() << " entries into " << U8(dir) << "\n";
  return 0;
}

// --- pack -------------------------------------------------------------------

int Pack(const std::vector<String>& a, std::ostream& out) {
  if (a.size() != 2) Fail(L"pack needs DIR and SKIN.kxz");
  const String dir = a[0], skin = a[1];
  if (!fs::is_directory(P(dir))) Fail(L"there is no folder " + dir);
  // name as in the folder -> ANSI bytes of the name
  std::map<std::string, String> files;  // sorted by the ANSI bytes: "name order"
  // Maps upper-cased names to ANSI bytes; it is used only to find Options.dat whatever its case.
  std::map<String, std::string> byUpper;
  std::error_code ec;
  // A listing error ends the loop and fails right after it. Entries that are not regular files,
  // and the order file itself, are skipped.
  for (fs::directory_iterator it(P(dir), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    String name = S(it->path().filename());
    if (tk::SameTextAscii(name, kOrderFileName)) continue;
    bool lossless = true;
    // A name must convert to ANSI bytes without loss, because the packed entry is written under
    // those bytes. The length limit also applies to the bytes.
    std::string raw = tk::WideToAnsi(name, &lossless);
    if (!lossless) Fail(L"the file name \"" + name + L"\" has characters the ANSI code page lacks");
    if (raw.size() > size_t(kx::kxMaxEntryNameLength)) Fail(L"the file name \"" + name + L"\" is too long");
    files[raw] = name;
    byUpper[tk::UpperCaseAscii(name)] = raw;
  }
  if (ec) Fail(L"can't list the folder " + dir);
  std::vector<std::string> order;
  std::set<std::string> placed;
  const String orderFile = Join(dir, kOrderFileName);
  if (tk::FileExists(orderFile)) {
    std::vector<uint8_t> text = ReadFile(orderFile);
    std::string line;
    // Each order-file line has a trailing CR dropped and blank lines skipped, and must name a file
    // in the folder. A repeated line is placed only once.
    auto take = [&](std::string l) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.empty()) return;
      if (!files.count(l)) Fail(L"\"" + tk::AnsiToWide(l) + L"\" is listed in " + kOrderFileName + L" but missing");
      if (placed.insert(l).second) order.push_back(l);
    };
    for (uint8_t c : text) {
      if (c == '\n') take(line), line.clear();
      else line += char(c);
    }
    // The last line is taken even without a line break after it.
    take(line);
  }
  // Without an order the options file comes first.
  auto opt = byUpper.find(L"OPTIONS.DAT");
  if (opt == byUpper.end()) Fail(L"the folder has no Options.dat");
  // Options.dat goes first when there is no order list or the list left it out; when it is listed,
  // its place in the list is kept.
  if (order.empty() || !placed.count(opt->second)) {
    if (order.empty()) order.push_back(opt->second);
    else order.insert(order.begin(), opt->second);
    placed.insert(opt->second);
  }
  // Files the order list does not name follow in the byte order of their ANSI names.
  for (const auto& f : files)
    if (!placed.count(f.first)) order.push_back(f.first);

  std::vector<std::vector<uint8_t>> contents;
  std::vector<kx::TkxPackInput> in;
  // Files are read in their final order; in then pairs each raw name with a pointer into contents,
  // which must stay alive until WritePackedSkin has run.
  for (const std::string& raw : order) contents.push_back(ReadFile(Join(dir, files[raw])));
  for (size_t i = 0; i < order.size(); ++i) in.push_back({order[i], contents[i].data(), contents[i].size()});
  std::vector<uint8_t> packed = kx::WritePackedSkin(in);
  WriteFile(skin, packed.data(), packed.size());
  out << "packed " << order.size() << " entries into " << U8(skin) << " (" << packed.size() << " bytes)\n";
  return 0;
}

// --- check ------------------------------------------------------------------

// Keys the engine reads as pictures; a value in one of them that made no mask
// or pattern is a mistake even when it matches no notation at all.
bool IsPictureKey(const String& Key) {
  static const std::set<String> names = {
      L"PATTERN",        L"HOTPATTERN", L"GRIPIMAGE",    L"TITLEBUTTON",    L"TITLEBAR",    L"EXBORDER",
      L"BICLOSEALONE",   L"BICONCLOSE", L"BICONMAX",     L"BICONMIN",       L"BICONNORM",   L"BICONHELP",
      L"SICONCLOSE",     L"SICONMAX",   L"SICONMIN",     L"SICONNORM",      L"SICONHELP",   L"BOXCHECKED",
      L"BOXUNCHECKED",   L"BOXGRAYED",  L"RADIOCHECKED", L"RADIOUNCHECKED", L"RADIOGRAYED", L"SMALLCHECKED",
      L"SMALLUNCHECKED", L"SMALLGRAYED"};
  // Matching uses the upper-cased key: the listed names, any key starting with IMG, and any ending
  // in MASK or GLOW0, so "ImgLeft" and "CheckGlow0" both count.
  const String k = tk::UpperCaseAscii(Key);
  auto endsWith = [&k](const wchar_t* tail) {
    const size_t n = std::wcslen(tail);
    return k.size() >= n && k.compare(k.size() - n, n, tail) == 0;
  };
  return names.count(k) || k.rfind(L"IMG", 0) == 0 || endsWith(L"MASK") || endsWith(L"GLOW0");
}

String RectText(const tk::TRect& r) {
  return L"(" + tk::IntToStr(r.Left) + L", " + tk::IntToStr(r.Top) + L", " + tk::IntToStr(r.Right) + L", " +
         tk::IntToStr(r.Bottom) + L")";
}

// A skin loaded as the program loads it, with its options file.
struct TLoadedSkin {
  std::unique_ptr<tk::TMemIniFile> ini;
  std::unique_ptr<kx::TkxSkinContent> content;
};

// problemsOut may be null; the loader then reports into a local vector that is dropped on return.
TLoadedSkin LoadSkin(const String& skin, std::vector<kx::TkxLoadProblem>* problemsOut) {
  std::vector<kx::TkxLoadProblem> none;
  std::vector<kx::TkxLoadProblem>& problems = problemsOut ? *problemsOut : none;
  std::unique_ptr<tk::TMemIniFile> ini;
  std::unique_ptr<kx::TkxSkinContent> content;
  kx::TkxLoadSettings settings;
  kx::TkxSkinConvertor conv;
  try {
    if (fs::is_directory(P(skin))) {
      String path = skin;
      // A folder path gets a trailing delimiter, so "skins/Blue" becomes "skins/Blue/" on POSIX
      // before it becomes SkinPath.
      if (path.back() != L'/' && path.back() != L'\\') path += tk::PathDelim;
      settings.SkinPath = path;
      // As the program finds it: Windows ignores the case of file names.
      String options = kx::FindFileNoCase(Join(skin, L"Options.dat"));
      if (options.empty()) Fail(L"the folder has no Options.dat");
      ini = kx::ReadOptionsFile(options);
      content = kx::TkxSkinLoad(settings, &problems).FromOptions(*ini, nullptr);
    } else {
      if (!tk::FileExists(skin)) Fail(L"there is no file or folder " + skin);
      auto data = std::make_unique<tk::TMemoryStream>();
      kx::LoadSkinFile(skin, *data, kx::kxMaxSkinSize);
      conv.SetOwnedPackedData(std::move(data));
      conv.Unpack();
      // A packed skin without an options entry raises EkxSkinError, which the catch below turns
      // into a tool failure like any other load error.
      if (!conv.Options) throw kx::EkxSkinError(L"The packed skin holds no Options.dat");
      ini = kx::ReadOptions(conv.Options.get());
      content = kx::TkxSkinLoad(settings, &problems).FromOptions(*ini, &conv);
    }
  } catch (const tk::Exception& e) { Fail(e.Message()); }
  return TLoadedSkin{std::move(ini), std::move(content)};
}

int Check(std::vector<String> a, std::ostream& out) {
  bool strict = false;
  // --strict is recognised only as the first argument.
  if (!a.empty() && a[0] == L"--strict") strict = true, a.erase(a.begin());
  if (a.size() != 1) Fail(L"check needs one SKIN (a .kxz file or a skin folder)");
  const String skin = a[0];
  std::vector<kx::TkxLoadProblem> problems;
  TLoadedSkin loaded = LoadSkin(skin, &problems);
  const std::unique_ptr<tk::TMemIniFile>& ini = loaded.ini;
  const std::unique_ptr<kx::TkxSkinContent>& content = loaded.content;
  auto problem = [&](const String& sec, const String& key, const String& text) {
    problems.push_back({sec, key, text});
  };
  // Picture values that made nothing and for which the load said nothing.
  std::set<std::pair<String, String>> made, reported;
  // made collects the places that became masks and patterns; reported collects where the loader
  // already complained, so no place is flagged twice.
  for (const kx::TsMaskData& m : content->ma) made.insert({m.ClassName, m.PropertyName});
  for (const kx::TsPatternData& pt : content->pa) made.insert({pt.ClassName, pt.PropertyName});
  for (const kx::TkxLoadProblem& pr : problems) reported.insert({pr.Section, pr.Key});
  // Names the program compares exactly: sections and keys belong in capitals.
  for (const String& name : kx::SectionNames(*ini)) {
    if (tk::UpperCaseAscii(name) != name) problem(name, L"", L"section name is not in upper case");
    for (const auto& k : kx::SectionKeys(*ini, name)) {
      if (tk::UpperCaseAscii(k.Name) != k.Name) problem(name, k.Name, L"key name is not in upper case");
      // A key is flagged only when it is a picture key with a value, the loader said nothing about
      // it, and no mask or pattern came from it under either its own or its upper-cased names.
      if (k.Value.empty() || !IsPictureKey(k.Name) || reported.count({name, k.Name}) || made.count({name, k.Name}) ||
          made.count({tk::UpperCaseAscii(name), tk::UpperCaseAscii(k.Name)}))
        continue;
      problem(name, k.Name, L"\"" + k.Value + L"\" matches no picture notation");
    }
  }
  const tk::TBitmap* master = content->MasterBitmap.get();
  // Without a master bitmap the rectangle is empty, so every mask checked below counts as outside.
  const tk::TRect masterRect = master ? tk::Rect(0, 0, master->Width(), master->Height()) : tk::TRect{};
  for (const kx::TsMaskData& m : content->ma) {
    // Masks holding their own bitmap are skipped; only the rest are checked against the master.
    if (m.Bmp) continue;
    const tk::TRect& r = m.R;
    // Empty or inverted rectangles fail too, since Left < Right and Top < Bottom are required.
    bool inside = r.Left >= 0 && r.Top >= 0 && r.Right <= masterRect.Right && r.Bottom <= masterRect.Bottom &&
                  r.Left < r.Right && r.Top < r.Bottom;
    if (!inside)
      problem(m.ClassName, m.PropertyName,
              L"rectangle " + RectText(r) + L" lies outside the master bitmap (" + tk::IntToStr(masterRect.Right) +
                  L" x " + tk::IntToStr(masterRect.Bottom) + L")");
  }
  for (const kx::TsGeneralData& g : content->gd) {
    if (g.ParentClass.empty()) continue;
    // A parent name that is no section is reported, and that section's chain is not walked.
    if (content->GetSkinIndex(g.ParentClass) < 0) {
      problem(g.ClassName, L"PARENTCLASS", L"inherits from \"" + g.ParentClass + L"\", which is no section");
      continue;
    }
    String at = g.ClassName;
    std::set<String> visited = {at};
    // Walks up from the section for at most kxMaxInheritDepth steps. A parent naming itself ends
    // the walk quietly, and reaching a name already visited reports a circle. For A <- B <- A, A's
    // walk adds B, then meets A again and reports a circle through "A". B's walk reports one
    // through "B".
    for (int depth = 0; depth < kx::kxMaxInheritDepth; ++depth) {
      int i = content->GetSkinIndex(at);
      if (i < 0) break;
      const String& parent = content->gd[i].ParentClass;
      if (parent.empty() || parent == at) break;
      if (!visited.insert(parent).second) {
        problem(g.ClassName, L"PARENTCLASS", L"the PARENTCLASS chain runs in a circle through \"" + parent + L"\"");
        break;
      }
      at = parent;
    }
  }

  const kx::TsSkinData& d = content->SkinData;
  // The program shows its version notice for such a skin at every start.
  if (d.Version > 6.99) problem(L"GLOBALINFO", L"VERSION", L"the skin is newer than the engine (6.99)");
  out << "Skin: " << U8(skin) << "\n";
  out << "Version: " << U8(tk::FloatToStrDot(d.Version)) << "\n";
  out << "Author: " << U8(d.Author) << "\n";
  out << "Description: " << U8(d.Description) << "\n";
  // Prints 0 x 0 when the skin has no master bitmap.
  out << "Master bitmap: " << masterRect.Right << " x " << masterRect.Bottom << "\n";
  out << "Sections: " << content->gd.size() << "\n";
  out << "Masks: " << content->ma.size() << "\n";
  out << "Patterns: " << content->pa.size() << "\n";
  for (const kx::TsGeneralData& g : content->gd) {
    out << "  " << U8(g.ClassName);
    if (!g.ParentClass.empty()) out << " <- " << U8(g.ParentClass);
    out << "\n";
  }
  // The count covers both the loader's problems and those added above.
  out << "Problems: " << problems.size() << "\n";
  for (const kx::TkxLoadProblem& p : problems) {
    out << "  [" << U8(p.Section) << "]";
    if (!p.Key.empty()) out << " " << U8(p.Key);
    out << ": " << U8(p.Text) << "\n";
  }
  // With --strict the full summary is still printed before the error line and exit code 3.
  if (strict && !problems.empty())
    throw TToolError{tk::IntToStr(int64_t(problems.size())) + (problems.size() == 1 ? L" problem" : L" problems") +
                         L" found in " + skin,
                     3};
  return 0;
}

// --- render and sheet -------------------------------------------------------

void WritePicture(const tk::TBitmap& bmp, const String& path) {
  const std::vector<uint8_t> png = kx::WritePng(bmp);
  try {
    WriteFile(path, png.data(), png.size());
  } catch (const tk::Exception& e) { Fail(L"can't write " + path + L": " + e.Message()); }
}

// A colour as the options file writes one (decimal 0x00BBGGRR), or in hex
// after "$" or "0x".
tk::TColor ParseColor(const String& text) {
  int v = 0;
  String t = text;
  // "0x" is rewritten to "$" before TryStrToInt, so "0xFF" is read as "$FF", that is 255.
  if (t.rfind(L"0x", 0) == 0 || t.rfind(L"0X", 0) == 0) t = L"$" + t.substr(2);
  // Values above 0xFFFFFF are refused, so the top byte of the returned colour is always zero.
  if (!tk::TryStrToInt(t, v) || v < 0 || v > 0xFFFFFF) Fail(L"\"" + text + L"\" is no colour (0 to $FFFFFF)");
  return v;
}

int Render(const std::vector<String>& a, std::ostream& out) {
  if (a.size() != 5 && a.size() != 7)
    Fail(L"render needs SKIN SECTION WIDTHxHEIGHT STATE OUT.png [--parent COLOR|--parent-section NAME]");
  const String& section = a[1];
  // The first x or X splits the size, so "300x40" gives w 300 and h 40.
  const size_t x = a[2].find_first_of(L"xX");
  int w = 0, h = 0, state = 0;
  if (x == String::npos || !tk::TryStrToInt(a[2].substr(0, x), w) || !tk::TryStrToInt(a[2].substr(x + 1), h) ||
      w <= 0 || h <= 0 || w > 8192 || h > 8192)
    Fail(L"\"" + a[2] + L"\" is no size (WIDTHxHEIGHT, 1 to 8192 each)");
  // Only negative states are refused; any higher number is passed on to painting.
  if (!tk::TryStrToInt(a[3], state) || state < 0) Fail(L"\"" + a[3] + L"\" is no state (0 normal, 1 hot, 2 pressed)");
  TRenderParent parent;
  if (a.size() == 7) {
    // Options are read only as the pair in positions 5 and 6, after OUT.png.
    if (a[5] == L"--parent") parent.Kind = TRenderParent::rpColor, parent.Color = ParseColor(a[6]);
    else if (a[5] == L"--parent-section") parent.Kind = TRenderParent::rpSection, parent.Section = a[6];
    else Fail(L"unknown option " + a[5]);
  }
  // All arguments are checked before the skin is loaded, so wrong usage fails without reading any
  // file.
  const TLoadedSkin skin = LoadSkin(a[0], nullptr);
  if (skin.content->GetSkinIndex(section) < 0) Fail(L"the skin has no section " + section);
  // A missing parent section is reported by its name here.
  if (parent.Kind == TRenderParent::rpSection && skin.content->GetSkinIndex(parent.Section) < 0)
    Fail(L"the skin has no section " + parent.Section);
  auto bmp = RenderSection(*skin.content, section, w, h, state, parent);
  WritePicture(*bmp, a[4]);
  out << "rendered " << U8(section) << " " << w << " x " << h << " in state " << state << " into " << U8(a[4]) << "\n";
  return 0;
}

int Sheet(const std::vector<String>& a, std::ostream& out) {
  if (a.size() != 2) Fail(L"sheet needs SKIN and OUT.png");
  const TLoadedSkin skin = LoadSkin(a[0], nullptr);
  auto bmp = RenderSheet(*skin.content);
  WritePicture(*bmp, a[1]);
  out << "drew " << skin.content->gd.size() << " sections into " << U8(a[1]) << " (" << bmp->Width() << " x "
      << bmp->Height() << ")\n";
  return 0;
}

}  // namespace

int RunKxSkin(const std::vector<String>& Args, std::ostream& Out, std::ostream& Err) {
  if (Args.empty()) {
    Err << "kxskin: no command given (kxskin --help lists them)\n";
    return 2;
  }
  const String cmd = Args[0];
  // Help is answered before the command table, on Out, with exit code 0.
  if (cmd == L"--help" || cmd == L"-h" || cmd == L"help") {
    Out << kUsage;
    return 0;
  }
  // Each command gets the arguments after its name. A missing or unknown command returns 2; a
  // failure inside a command returns 1 or its TToolError's code.
  static const std::map<String, std::function<int(const std::vector<String>&, std::ostream&)>> commands = {
      {L"unpack", Unpack}, {L"pack", Pack}, {L"check", Check}, {L"render", Render}, {L"sheet", Sheet}};
  auto it = commands.find(cmd);
  if (it == commands.end()) {
    Err << "kxskin: unknown command \"" << U8(cmd) << "\" (kxskin --help lists them)\n";
    return 2;
  }
  try {
    return it->second(std::vector<String>(Args.begin() + 1, Args.end()), Out);
  } catch (const TToolError& e) {
    Err << "kxskin: " << U8(e.Text) << "\n";
    return e.Code;
  } catch (const tk::Exception& e) { Err << "kxskin: " << U8(e.Message()) << "\n"; } catch (const std::exception& e) {
    Err << "kxskin: " << U8(tk::FromUtf8(e.what())) << "\n";
  }
  return 1;
}

}  // namespace kxtool
