/*
 * Implements the generic string-list operations of TStrings on top of the Get, Put, Insert,
 * Delete, Count and object calls a subclass provides, and TStringList, which stores each line with
 * an object pointer in a vector. Comparisons go through CompareStrings, which folds only ASCII
 * letters when the list is not case sensitive. A sorted TStringList keeps its lines ordered by
 * that comparison, places new lines with a binary search and refuses Put and Insert. Each change
 * to the stored items runs Changed, which raises OnChange at once or, between BeginUpdate and
 * EndUpdate, once when the outermost EndUpdate runs.
 */
#include "toolkit/StringList.h"

#include <algorithm>

#include "toolkit/Streams.h"

namespace tk {

namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// When one string is a prefix of the other the shorter sorts first, so "ab" < "AbC" and "abc"
// equals "ABC".
int CompareFolded(const String& a, const String& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

// --- TStrings -------------------------------------------------------------------

TObject* TStrings::GetObject(int) const { return nullptr; }
// The base class stores no objects: GetObject gives null and PutObject drops the pointer.
void TStrings::PutObject(int, TObject*) {}

void TStrings::IndexError(int Index) const {
  throw EStringListError(Fmt(L"List index out of bounds (%s)", {IntToStr(Index)}));
}

int TStrings::CompareStrings(const String& a, const String& b) const {
  // Reduces compare's result to -1, 0 or 1, the same range CompareFolded returns.
  if (CaseSensitive()) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  return CompareFolded(a, b);
}

int TStrings::Add(const String& S) {
  int i = Count();
  Insert(i, S);
  return i;
}

// The object goes to the index Add returned; on a sorted TStringList with dupIgnore that is the
// existing equal line, whose object is replaced.
int TStrings::AddObject(const String& S, TObject* Object) {
  int i = Add(S);
  PutObject(i, Object);
  return i;
}

void TStrings::AddStrings(const TStrings& Other) {
  BeginUpdate();
  for (int i = 0; i < Other.Count(); ++i) AddObject(Other.Get(i), Other.GetObject(i));
  EndUpdate();
}

void TStrings::InsertObject(int Index, const String& S, TObject* Object) {
  Insert(Index, S);
  PutObject(Index, Object);
}

// Every line, the last included, ends with CR LF; lengths are summed first so the buffer grows
// once.
String TStrings::Text() const {
  String out;
  size_t len = 0;
  int n = Count();
  for (int i = 0; i < n; ++i) len += Get(i).size() + 2;
  out.reserve(len);
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    out += L"\r\n";
  }
  return out;
}

// CR, LF and CR LF each end a line; a final line without a break is still added, but a trailing
// break adds no empty line, so "a\r\nb\n\nc\n" gives "a", "b", "", "c" and Text() output reads
// back unchanged.
void TStrings::SetText(const String& Text) {
  BeginUpdate();
  Clear();
  size_t start = 0, i = 0, n = Text.size();
  while (i < n) {
    wchar_t c = Text[i];
    if (c == L'\r' || c == L'\n') {
      Add(Text.substr(start, i - start));
      if (c == L'\r' && i + 1 < n && Text[i + 1] == L'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < n) Add(Text.substr(start));
  EndUpdate();
}

int TStrings::IndexOf(const String& S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* Object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == Object) return i;
  return -1;
}

// Splits at the first '='; a line without '=' gives an empty name, and ValueFromIndex an empty
// value.
String TStrings::Names(int Index) const {
  String s = Get(Index);
  size_t eq = s.find(L'=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

String TStrings::ValueFromIndex(int Index) const {
  String s = Get(Index);
  size_t eq = s.find(L'=');
  return eq == String::npos ? String() : s.substr(eq + 1);
}

// Only lines containing '=' can match; the name part is compared under the list's case rule.
int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0; i < Count(); ++i) {
    String s = Get(i);
    size_t eq = s.find(L'=');
    if (eq != String::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

// An empty Value deletes the line, so Values cannot tell a removed name from an empty value;
// otherwise the whole line is rewritten with the given Name's spelling.
void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) Add(Name + L"=" + Value);
  else Put(i, Name + L"=" + Value);
}

// Reads from the current position to the end; a negative remainder gives an empty list.
void TStrings::LoadFromStream(TStream* Stream) {
  int64_t n = Stream->Size() - Stream->Position();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(n, 0)));
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  SetText(DecodeText(bytes));
}

void TStrings::LoadFromFile(const String& FileName) { SetText(LoadTextFile(FileName)); }

void TStrings::SaveToStream(TStream* Stream, TTextEncoding Encoding) const {
  String text = Text();
  std::string bytes;
  switch (Encoding) {
    // ANSI output has no byte order mark; UTF-8 starts with EF BB BF.
    case TTextEncoding::teAnsi: bytes = WideToAnsi(text); break;
    case TTextEncoding::teUtf8: bytes = "\xEF\xBB\xBF" + ToUtf8(text); break;
    case TTextEncoding::teUtf16LE:
    case TTextEncoding::teUtf16BE: {
      bool be = Encoding == TTextEncoding::teUtf16BE;
      // Writes the low 16 bits of u in the chosen byte order, starting with the FEFF mark.
      auto put = [&](uint32_t u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u);
        bytes += be ? hi : lo;
        bytes += be ? lo : hi;
      };
      put(0xFEFF);
      for (wchar_t c : text) {
        uint32_t u = static_cast<uint32_t>(c);
        // U+1F600 becomes 0xF600 after subtracting, then D800 + 0x3D = D83D and DC00 + 0x200 =
        // DE00.
        if (u >= 0x10000) {  // natively wchar_t holds whole code points
          u -= 0x10000;
          put(0xD800 + (u >> 10));
          put(0xDC00 + (u & 0x3FF));
        } else {
          put(u);
        }
      }
      break;
    }
    case TTextEncoding::teUtf32LE:
    case TTextEncoding::teUtf32BE: {
      const bool be = Encoding == TTextEncoding::teUtf32BE;
      auto put = [&](uint32_t u) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(u >> (be ? 24 - 8 * i : 8 * i));
      };
      put(0xFEFF);
      for (size_t i = 0; i < text.size(); ++i) {
        uint32_t u = static_cast<uint32_t>(text[i]);
        // Where wchar_t has 16 bits, a character beyond U+FFFF is a surrogate pair.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
          u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
        // An unpaired surrogate is written as it stands; D83D followed by DE00 becomes 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        put(u);
      }
      break;
    }
  }
  Stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TStrings::SaveToFile(const String& FileName, TTextEncoding Encoding) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f, Encoding);
}

// Strings and objects are copied inside one update bracket; sources that are not string lists go
// to TPersistent.
void TStrings::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TStrings*>(Source)) {
    if (s == this) return;
    BeginUpdate();
    Clear();
    AddStrings(*s);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

// Compares strings exactly, whatever CaseSensitive says; objects are not compared.
bool TStrings::Equals(const TStrings& Other) const {
  if (Count() != Other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Other.Get(i)) return false;
  return true;
}

// --- TStringList ----------------------------------------------------------------

TStringList::TStringList(const TStringList& Other)
    : TStrings(),
      FItems(Other.FItems),
      FSorted(Other.FSorted),
      FCaseSensitive(Other.FCaseSensitive),
      FDuplicates(Other.FDuplicates) {}

// Copies items and settings but not OnChange or update state, then raises this list's own change.
TStringList& TStringList::operator=(const TStringList& Other) {
  if (this != &Other) {
    FItems = Other.FItems;
    FSorted = Other.FSorted;
    FCaseSensitive = Other.FCaseSensitive;
    FDuplicates = Other.FDuplicates;
    Changed();
  }
  return *this;
}

String TStringList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[static_cast<size_t>(Index)].S;
}

// A sorted list refuses replacement since the new string could break the order; PutObject is still
// allowed.
void TStringList::Put(int Index, const String& S) {
  if (FSorted) throw EStringListError(L"Operation not allowed on sorted list");
  if (Index < 0 || Index >= Count()) IndexError(Index);
  FItems[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[static_cast<size_t>(Index)].Object;
}

void TStringList::PutObject(int Index, TObject* Object) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  FItems[static_cast<size_t>(Index)].Object = Object;
  Changed();
}

// Unsorted lists append without checking duplicates. Sorted: Find gives the first equal line,
// dupIgnore returns its index without inserting, dupError throws, and otherwise the loop moves
// past every equal line, so adding "B" to a, b, b, c without case sensitivity inserts at 3.
int TStringList::Add(const String& S) {
  if (!FSorted) {
    InsertItem(Count(), S, nullptr);
    return Count() - 1;
  }
  int i;
  if (Find(S, i)) {
    if (FDuplicates == dupIgnore) return i;
    if (FDuplicates == dupError) throw EStringListError(L"String list does not allow duplicates");
    // Equal lines keep the order they were added in.
    while (i < Count() && CompareStrings(FItems[static_cast<size_t>(i)].S, S) == 0) ++i;
  }
  InsertItem(i, S, nullptr);
  return i;
}

void TStringList::Insert(int Index, const String& S) {
  if (FSorted) throw EStringListError(L"Operation not allowed on sorted list");
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, nullptr);
}

// Checks no bounds; callers validate Index first.
void TStringList::InsertItem(int Index, const String& S, TObject* Object) {
  FItems.insert(FItems.begin() + Index, TItem{S, Object});
  Changed();
}

void TStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no change.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TStringList::BeginUpdate() { ++FUpdateCount; }

// Nested brackets count; only the outermost EndUpdate raises OnChange, once, and only if something
// changed meanwhile; an unmatched EndUpdate is ignored.
void TStringList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    if (OnChange) OnChange(this);
  }
}

void TStringList::Changed() {
  if (FUpdateCount > 0) FChangedWhileUpdating = true;
  else if (OnChange) OnChange(this);
}

void TStringList::SetCaseSensitive(bool v) {
  if (v == FCaseSensitive) return;
  FCaseSensitive = v;
  // Order depends on the comparison, so a sorted list is re-sorted under the new rule.
  if (FSorted) Sort();
}

void TStringList::SetSorted(bool v) {
  if (v == FSorted) return;
  // Sorting happens before the flag is set; turning Sorted off leaves the order as it is.
  if (v) Sort();
  FSorted = v;
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int i;
  return Find(S, i) ? i : -1;
}

// Lower-bound binary search, valid only on a list ordered by CompareStrings. Index receives the
// first equal line or the insertion point: searching "d" in a, c, e ends with lo = 2 and false.
bool TStringList::Find(const String& S, int& Index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareStrings(FItems[static_cast<size_t>(mid)].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;  // keep going left: the first of equal lines
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  // Stable, so equal lines keep their relative order; a change is raised even when nothing moved.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

void TStringList::CustomSort(const TCompare& Compare) {
  // Ignored on sorted lists, whose order is fixed, and when there is nothing to reorder.
  if (FSorted || Count() < 2) return;
  // Sorts an index permutation so the comparison sees the list as it stands.
  std::vector<int> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(*this, a, b) < 0; });
  std::vector<TItem> sorted;
  sorted.reserve(FItems.size());
  // Strings and their objects move together.
  for (int i : order) sorted.push_back(FItems[static_cast<size_t>(i)]);
  FItems = std::move(sorted);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) IndexError(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed();
}

}  // namespace tk
