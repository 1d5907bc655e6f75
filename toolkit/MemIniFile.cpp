/*
 * Holds an INI document in memory: SetText parses text into sections of keys kept in file order,
 * the Read* and Write* calls look them up and change them, and Content turns them back into text
 * for streams and files. Section and key names match while ignoring ASCII letter case, through one
 * hash and equality shared by the section map FIndex and each section's own key map. FIndex maps a
 * name to the first section with it, so it is rebuilt whenever FSections is reloaded or loses a
 * section. A section's key map exists only once the section passes kScanLimit keys, and it is
 * dropped when a key is erased. Comments and blank lines are not kept, so saving drops them.
 */
#include "toolkit/MemIniFile.h"

#include "toolkit/Encoding.h"
#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

namespace tk {

namespace {

// Lowers only the ASCII letters A to Z; every other character is left as is, so two names
// differing in a non-ASCII letter's case stay different.
inline wchar_t Fold(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// Hashes each folded wchar_t as one whole value, so "Key" and "KEY" get the same hash, which the
// maps need because TEqual calls them equal.
uint32_t FoldedHash(const wchar_t* p, size_t n) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<uint32_t>(Fold(p[i]));
    h *= 16777619u;
  }
  return h;
}

// Names of different length never match; otherwise each pair of characters is compared after
// folding.
bool FoldedEqual(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Sections with this many keys or fewer are scanned; larger ones get a map.
constexpr size_t kScanLimit = 16;

}  // namespace

size_t TMemIniFile::THash::operator()(const String& s) const { return FoldedHash(s.data(), s.size()); }
bool TMemIniFile::TEqual::operator()(const String& a, const String& b) const { return FoldedEqual(a, b); }

// Keys holds the section's lines in file order, duplicates included; Hash caches each key's folded
// hash so the linear scan can reject most names without a full comparison.
struct TMemIniFile::TSection {
  struct TKey {
    String Name;
    String Value;
    uint32_t Hash;
    bool HasValue;
  };
  String Name;
  std::vector<TKey> Keys;
  // Built on the first look-up of a large section; first occurrence of a key.
  mutable std::unordered_map<String, size_t, THash, TEqual> Index;
  mutable bool Indexed = false;

  // Returns the first key matching Ident, or -1. The map path agrees with the scan on duplicates
  // because emplace skips a name already present, keeping its first position.
  int FindKey(const String& Ident) const {
    if (Keys.size() > kScanLimit) {
      if (!Indexed) {
        Index.clear();
        Index.reserve(Keys.size());
        for (size_t i = 0; i < Keys.size(); ++i) Index.emplace(Keys[i].Name, i);
        Indexed = true;
      }
      auto it = Index.find(Ident);
      return it == Index.end() ? -1 : static_cast<int>(it->second);
    }
    uint32_t h = FoldedHash(Ident.data(), Ident.size());
    for (size_t i = 0; i < Keys.size(); ++i)
      if (Keys[i].Hash == h && FoldedEqual(Keys[i].Name, Ident)) return static_cast<int>(i);
    return -1;
  }

  // Appending keeps existing positions valid; if the map is built, a repeated name keeps its
  // earlier entry.
  void AddKey(String name, String value, bool hasValue) {
    uint32_t h = FoldedHash(name.data(), name.size());
    Keys.push_back(TKey{std::move(name), std::move(value), h, hasValue});
    if (Indexed) Index.emplace(Keys.back().Name, Keys.size() - 1);
  }

  // Needed after a key is erased: every later key shifts down one, and stale entries would point
  // one past the right key.
  void DropIndex() {
    Index.clear();
    Indexed = false;
  }
};

TMemIniFile::TMemIniFile() = default;

// A missing file leaves the document empty; the name is kept for UpdateFile either way.
TMemIniFile::TMemIniFile(const String& FileName) : FFileName(FileName) {
  if (FileExists(FileName)) SetText(LoadTextFile(FileName));
}

TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&&) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&&) noexcept = default;

void TMemIniFile::Clear() {
  FIndex.clear();
  FSections.clear();
}

// A later section with the same name stays in FSections and is listed and written, but cannot be
// reached by name while the first exists.
void TMemIniFile::RebuildIndex() {
  FIndex.clear();
  FIndex.reserve(FSections.size());
  for (auto& s : FSections) FIndex.emplace(s->Name, s.get());  // emplace keeps the first
}

void TMemIniFile::SetText(const String& Text) {
  Clear();
  TSection* current = nullptr;
  const wchar_t* p = Text.data();
  size_t n = Text.size(), i = 0;
  while (i < n) {
    size_t start = i;
    while (i < n && p[i] != L'\r' && p[i] != L'\n') ++i;
    size_t end = i;
    // CR LF is consumed as one break, so "a\r\n\nb" yields lines "a", "" and "b".
    if (i < n) {
      if (p[i] == L'\r' && i + 1 < n && p[i + 1] == L'\n') ++i;
      ++i;
    }
    while (start < end && p[start] <= L' ') ++start;
    while (end > start && p[end - 1] <= L' ') --end;
    if (start == end || p[start] == L';') continue;
    // "[ Main ]" opens section "Main"; "[]" opens one with an empty name.
    if (p[start] == L'[' && p[end - 1] == L']' && end - start >= 2) {
      auto s = std::make_unique<TSection>();
      s->Name = Trim(String(p + start + 1, end - start - 2));
      current = s.get();
      FSections.push_back(std::move(s));
      continue;
    }
    // Key lines before the first header belong to no section and are dropped.
    if (!current) continue;
    const wchar_t* eq = nullptr;
    for (size_t k = start; k < end; ++k)
      if (p[k] == L'=') {
        eq = p + k;
        break;
      }
    // The line splits at its first '=', so "a=b=c" gives key "a" and value "b=c"; a line without
    // '=' becomes a key with no value.
    if (eq) current->AddKey(Trim(String(p + start, eq)), Trim(String(eq + 1, p + end)), true);
    else current->AddKey(String(p + start, end - start), String(), false);
  }
  RebuildIndex();
}

void TMemIniFile::SetStrings(const TStrings& Lines) { SetText(Lines.Text()); }

// A position at or past the end gives an empty document rather than a negative size.
void TMemIniFile::LoadFromStream(TStream* Stream) {
  int64_t n = Stream->Size() - Stream->Position();
  std::vector<uint8_t> bytes(static_cast<size_t>(n > 0 ? n : 0));
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  SetText(DecodeText(bytes));
}

TMemIniFile::TSection* TMemIniFile::Find(const String& Section) const {
  auto it = FIndex.find(Section);
  return it == FIndex.end() ? nullptr : it->second;
}

TMemIniFile::TSection& TMemIniFile::FindOrAdd(const String& Section) {
  if (TSection* s = Find(Section)) return *s;
  auto s = std::make_unique<TSection>();
  s->Name = Section;
  TSection* raw = s.get();
  FSections.push_back(std::move(s));
  FIndex.emplace(raw->Name, raw);
  return *raw;
}

// Also null for a key written without '=', so the Read* calls return Default for it while
// ValueExists reports it present.
const String* TMemIniFile::FindValue(const String& Section, const String& Ident) const {
  TSection* s = Find(Section);
  if (!s) return nullptr;
  int k = s->FindKey(Ident);
  if (k < 0 || !s->Keys[static_cast<size_t>(k)].HasValue) return nullptr;
  return &s->Keys[static_cast<size_t>(k)].Value;
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  const String* v = FindValue(Section, Ident);
  return v ? *v : Default;
}

int TMemIniFile::ReadInteger(const String& Section, const String& Ident, int Default) const {
  const String* v = FindValue(Section, Ident);
  return v ? ReadIntegerValue(*v, Default) : Default;
}

bool TMemIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
  const String* v = FindValue(Section, Ident);
  // Only TRUE in any ASCII case gives true; a present "1" gives false, not Default.
  return v ? SameTextAscii(*v, L"TRUE") : Default;
}

double TMemIniFile::ReadFloat(const String& Section, const String& Ident, double Default) const {
  const String* v = FindValue(Section, Ident);
  double d;
  return v && TryStrToFloatDot(*v, d) ? d : Default;
}

// Updates only the first matching key, in place, keeping its position and spelling; a key that had
// no '=' gains a value.
void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TSection& s = FindOrAdd(Section);
  int k = s.FindKey(Ident);
  if (k < 0) {
    s.AddKey(Ident, Value, true);
    return;
  }
  auto& key = s.Keys[static_cast<size_t>(k)];
  key.Value = Value;
  key.HasValue = true;
}

void TMemIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TMemIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? L"TRUE" : L"FALSE");
}

void TMemIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  WriteString(Section, Ident, FloatToStrDot(Value));
}

bool TMemIniFile::SectionExists(const String& Section) const { return Find(Section) != nullptr; }

bool TMemIniFile::ValueExists(const String& Section, const String& Ident) const {
  TSection* s = Find(Section);
  return s && s->FindKey(Ident) >= 0;
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  for (auto& s : FSections) Strings->Add(s->Name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (TSection* s = Find(Section))
    for (auto& k : s->Keys) Strings->Add(k.Name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (TSection* s = Find(Section))
    for (auto& k : s->Keys) Strings->Add(k.HasValue ? k.Name + L"=" + k.Value : k.Name);
  Strings->EndUpdate();
}

void TMemIniFile::ForEachKey(const String& Section,
                             const std::function<void(const String& Ident, const String* Value)>& Visit) const {
  if (TSection* s = Find(Section))
    for (auto& k : s->Keys) Visit(k.Name, k.HasValue ? &k.Value : nullptr);
}

// Removes the section Find returns; after the rebuild, a later section with the same name becomes
// the one found.
void TMemIniFile::EraseSection(const String& Section) {
  TSection* s = Find(Section);
  if (!s) return;
  for (auto it = FSections.begin(); it != FSections.end(); ++it)
    if (it->get() == s) {
      FSections.erase(it);
      break;
    }
  RebuildIndex();
}

// Removes only the first matching key; a duplicate after it is found next.
void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  TSection* s = Find(Section);
  if (!s) return;
  int k = s->FindKey(Ident);
  if (k < 0) return;
  s->Keys.erase(s->Keys.begin() + k);
  s->DropIndex();
}

// Each section is followed by a blank line, and every line ends with CR LF.
String TMemIniFile::Content() const {
  String out;
  for (auto& s : FSections) {
    out += L"[" + s->Name + L"]\r\n";
    for (auto& k : s->Keys) {
      out += k.Name;
      if (k.HasValue) out += L"=" + k.Value;
      out += L"\r\n";
    }
    out += L"\r\n";
  }
  return out;
}

void TMemIniFile::GetStrings(TStrings* Strings) const { Strings->SetText(Content()); }

void TMemIniFile::SaveToStream(TStream* Stream) const {
  std::vector<uint8_t> bytes = EncodeAnsiOrUtf8(Content());
  Stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TMemIniFile::UpdateFile() const { SaveFileReplacing(FFileName, EncodeAnsiOrUtf8(Content())); }

}  // namespace tk
