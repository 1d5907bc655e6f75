/*
 * Reads, writes and holds packed skin files. ReadPackedEntries walks the stream from its start,
 * checks each count, name length and declared size before allocating, then inflates each entry to
 * exactly that size; WritePackedSkin writes the same layout with little-endian 32-bit fields.
 * TkxSkinConvertor takes the packed bytes either lent or owned, Unpack turns the entries into
 * Options and Files, and Clear drops all three. LoadPackedSkinFile chains the steps: clear, load
 * the file under the skin-size limit, take ownership of the bytes, unpack, and optionally release
 * the bytes.
 */
#include "skin/content/kxSkinPack.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "skin/content/kxSkinError.h"
#include "toolkit/SysUtils.h"

namespace kx {

namespace {

const char kMagic[4] = {'K', 'X', 'z', 'f'};

[[noreturn]] void Damaged(const String& what) { throw EkxSkinError(L"Packed skin file is damaged: " + what); }

// Little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF gives -1.
int32_t ReadInt32(tk::TStream* s) {
  uint8_t b[4];
  s->ReadBuffer(b, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

// Inverse of ReadInt32: the low byte is written first.
void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

// The size comes from the open file and is checked before any byte is copied, so an oversized file
// costs no memory.
void LoadSkinFile(const String& FileName, tk::TMemoryStream& Dest, int64_t Limit) {
  tk::TFileStream f(FileName, tk::fmOpenRead | tk::fmShareDenyWrite);
  const int64_t size = f.Size();
  if (size > Limit)
    throw EkxSkinError(
        tk::Fmt(L"The skin file \"%s\" is too large (%s bytes)", {EscapeSkinText(FileName), tk::IntToStr(size)}));
  Dest.LoadFromStream(&f);
}

bool IsOptionsEntryName(const String& Name) { return tk::SameTextAscii(Name, L"Options.dat"); }

// Seeks to 0 first, so a stream that was read before is read again from its magic.
std::vector<TkxPackedEntry> ReadPackedEntries(tk::TStream* Source) {
  Source->SetPosition(0);
  char magic[4] = {};
  if (Source->Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0)
    throw EkxSkinError(L"Loaded data is not packed Kestrix file");
  const int32_t count = ReadInt32(Source);
  if (count < 0) Damaged(L"negative entry count " + tk::IntToStr(count));
  std::vector<TkxPackedEntry> entries;
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t nameLength = ReadInt32(Source);
    // A length of 0 is accepted and gives an empty name; the read is skipped for it.
    if (nameLength < 0 || nameLength > kxMaxEntryNameLength)
      Damaged(tk::Fmt(L"entry %s has a name length of %s", {tk::IntToStr(i + 1), tk::IntToStr(nameLength)}));
    TkxPackedEntry e;
    e.RawName.resize(static_cast<size_t>(nameLength));
    if (nameLength > 0) Source->ReadBuffer(e.RawName.data(), nameLength);
    e.Name = tk::AnsiToWide(e.RawName);
    const int32_t size = ReadInt32(Source);
    if (size < 0) Damaged(tk::Fmt(L"entry \"%s\" has a negative size", {EscapeSkinText(e.Name)}));
    if (size > kxMaxEntrySize)
      Damaged(tk::Fmt(L"entry \"%s\" declares %s bytes, more than an entry may hold",
                      {EscapeSkinText(e.Name), tk::IntToStr(size)}));
    // total is int64 and each size is at most 256 MB, so the sum cannot overflow; the skin limit
    // applies to the declared sizes, before anything is inflated.
    total += size;
    if (total > kxMaxSkinSize) Damaged(L"the entries declare more data than a skin may hold");
    e.Data = std::make_unique<tk::TMemoryStream>();
    // Room for the whole entry at once, but never more than the remaining
    // bytes could inflate to (deflate's best ratio is about 1032:1).
    const int64_t remaining = Source->Size() - Source->Position();
    // Example: a declared 100 MB with 20 bytes left reserves 20 * 1032 + 64 = 20704 bytes rather
    // than 100 MB.
    e.Data->SetSize(std::min<int64_t>(size, remaining * 1032 + 64));
    // Inflation writes from the start of the reserved stream; the rewind afterwards lets readers
    // start at byte 0.
    e.Data->SetPosition(0);
    tk::InflateExactly(Source, e.Data.get(), size);
    e.Data->SetPosition(0);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Sizes are written as int32, so an entry over kxMaxEntrySize is refused; that keeps its size
// representable and within what ReadPackedEntries accepts back.
std::vector<uint8_t> WritePackedSkin(const std::vector<TkxPackInput>& Entries) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  PutInt32(out, static_cast<int32_t>(Entries.size()));
  for (const TkxPackInput& e : Entries) {
    if (e.Size > static_cast<size_t>(kxMaxEntrySize))
      throw tk::EZlibError(L"Entry " + EscapeSkinText(tk::AnsiToWide(e.RawName)) + L" is too large to pack");
    PutInt32(out, static_cast<int32_t>(e.RawName.size()));
    out.insert(out.end(), e.RawName.begin(), e.RawName.end());
    PutInt32(out, static_cast<int32_t>(e.Size));
    // The buffer grows to zlib's worst case, compress2 writes the real length back into bound, and
    // the second resize trims the slack.
    uLongf bound = compressBound(static_cast<uLong>(e.Size));
    size_t at = out.size();
    out.resize(at + bound);
    // compress2 always gets a real address, even when an empty entry has no Data.
    static const Bytef empty = 0;
    int rc =
        compress2(out.data() + at, &bound, e.Size ? e.Data : &empty, static_cast<uLong>(e.Size), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) throw tk::EZlibError(tk::FromUtf8(zError(rc)));
    out.resize(at + bound);
  }
  return out;
}

// Any owned stream is freed first; the lent stream itself is never freed by Clear or the
// destructor.
void TkxSkinConvertor::LendPackedData(tk::TStream* Data) {
  ReleasePackedData();
  PackedData = Data;
}

// Only a lent stream is handed back; while the convertor owns the bytes this returns null and
// keeps them.
tk::TStream* TkxSkinConvertor::ReturnPackedData() {
  tk::TStream* d = FOwnedPacked ? nullptr : PackedData;
  if (!FOwnedPacked) PackedData = nullptr;
  return d;
}

// PackedData points into FOwnedPacked, so the two are set and released together.
void TkxSkinConvertor::SetOwnedPackedData(std::unique_ptr<tk::TStream> Data) {
  ReleasePackedData();
  FOwnedPacked = std::move(Data);
  PackedData = FOwnedPacked.get();
}

// PackedData is forgotten before the owned stream is freed, so it never points at a freed stream.
void TkxSkinConvertor::ReleasePackedData() {
  PackedData = nullptr;
  FOwnedPacked.reset();
}

// Entries are read into a local vector, so the old Files and Options are replaced only after the
// whole file has been read; on failure the convertor is cleared and the error passes on.
void TkxSkinConvertor::Unpack() {
  if (!PackedData) throw EkxSkinError(L"Loaded data is not packed Kestrix file");
  std::vector<TkxPackedEntry> entries;
  try {
    entries = ReadPackedEntries(PackedData);
  } catch (...) {
    Clear();
    throw;
  }
  while (!Files.empty()) Files.pop_back();
  Options.reset();
  for (TkxPackedEntry& e : entries) {
    if (IsOptionsEntryName(e.Name)) {
      Options = std::move(e.Data);  // a later options entry replaces an earlier one
    } else {
      TkxImageItem item;
      item.FileName = e.Name;
      // Only the extension decides: "a.bmp" and "A.BMP" are bitmaps, while "a.png" or a name
      // without an extension is not.
      item.IsBitmap = tk::UpperCaseAscii(tk::ExtractFileExt(e.Name)) == L".BMP";
      item.FileStream = std::move(e.Data);
      Files.push_back(std::move(item));
    }
  }
  ImageCount = static_cast<int>(Files.size());
}

void TkxSkinConvertor::Clear() {
  while (!Files.empty()) Files.pop_back();
  ImageCount = 0;
  Options.reset();
  ReleasePackedData();
}

tk::TMemoryStream* TkxSkinConvertor::FindImage(const String& Name) const {
  for (const TkxImageItem& item : Files) {
    if (tk::UpperCaseAscii(item.FileName) == Name) {
      item.FileStream->SetPosition(0);
      return item.FileStream.get();
    }
  }
  return nullptr;
}

// The existence check comes before Clear, so a missing file leaves Convertor untouched, while a
// failing load or unpack leaves it cleared.
bool LoadPackedSkinFile(const String& FileName, TkxSkinConvertor& Convertor, bool DropPacked) {
  if (!tk::FileExists(FileName)) return false;
  Convertor.Clear();
  auto data = std::make_unique<tk::TMemoryStream>();
  LoadSkinFile(FileName, *data, kxMaxSkinSize);
  Convertor.SetOwnedPackedData(std::move(data));
  Convertor.Unpack();
  // With DropPacked the bytes go as soon as Files and Options hold their inflated copies.
  if (DropPacked) Convertor.ReleasePackedData();
  return true;
}

// Errors from loading or unpacking propagate, and the unique_ptr then frees the half-built
// convertor.
std::unique_ptr<TkxSkinConvertor> LoadPackedSkinFile(const String& FileName, bool DropPacked) {
  if (!tk::FileExists(FileName)) return nullptr;
  auto c = std::make_unique<TkxSkinConvertor>();
  LoadPackedSkinFile(FileName, *c, DropPacked);
  return c;
}

}  // namespace kx
