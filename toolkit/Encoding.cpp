/*
 * Turns raw file bytes into wide text and back. A byte-order mark is matched first, and unmarked
 * bytes are tested as UTF-16 in both byte orders. The matching decoder then runs on what follows
 * the mark. DecodeText joins detection and decoding, LoadTextFile gives it the bytes ReadFileBytes
 * reads from disk, and EncodeAnsiOrUtf8 picks the form used for saving.
 */
#include "toolkit/Encoding.h"

#include <new>

#include "toolkit/Streams.h"
#include "toolkit/SysUtils.h"

namespace tk {

TTextEncoding DetectEncoding(const uint8_t* p, size_t n, size_t* BomLength) {
  TTextEncoding e = TTextEncoding::teAnsi;
  size_t len = 0;
  // A UTF-32 little-endian mark begins with the UTF-16 one, so it goes first.
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) e = TTextEncoding::teUtf32LE, len = 4;
  else if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) e = TTextEncoding::teUtf32BE, len = 4;
  else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) e = TTextEncoding::teUtf16LE, len = 2;
  else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) e = TTextEncoding::teUtf16BE, len = 2;
  else if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) e = TTextEncoding::teUtf8, len = 3;
  else e = Utf16ByteOrder(p, n);
  if (BomLength) *BomLength = len;
  return e;
}

namespace {

// Reads one 16-bit unit from two bytes, so p must have two readable bytes. Example: bytes 41 00
// give 0x0041 little-endian and 0x4100 big-endian.
uint32_t Unit16(const uint8_t* p, bool bigEndian) { return bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]); }

// How many characters below U+0100 the bytes hold as UTF-16 of that byte
// order; -1 when they can't be such text.
long Latin1Units(const uint8_t* p, size_t n, bool bigEndian) {
  long low = 0;
  // The test i + 1 < n leaves a last odd byte out, so it is neither counted nor failed.
  for (size_t i = 0; i + 1 < n; i += 2) {
    const uint32_t u = Unit16(p + i, bigEndian);
    // A NUL unit, a reversed mark or a low surrogate with no high one before it rules this byte
    // order out.
    if (u == 0 || u == 0xFFFE || (u >= 0xDC00 && u <= 0xDFFF)) return -1;
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate needs a whole unit after it: with n = 4 and i = 2, i + 3 is 5, which is
      // not below 4, so the result is -1.
      if (i + 3 >= n) return -1;
      const uint32_t d = Unit16(p + i + 2, bigEndian);
      if (d < 0xDC00 || d > 0xDFFF) return -1;
      i += 2;
    }
    // Only the first unit of a pair is tested, and a high surrogate is never below 0x100, so a
    // pair adds nothing to the count.
    if (u < 0x100) ++low;
  }
  return low;
}

}  // namespace

TTextEncoding Utf16ByteOrder(const uint8_t* p, size_t n) {
  // Odd or too-short input cannot be unmarked UTF-16.
  if (n < 2 || n % 2 != 0) return TTextEncoding::teAnsi;
  const long le = Latin1Units(p, n, false), be = Latin1Units(p, n, true);
  // A count of zero fails as well, because text with no character below U+0100 gives no evidence.
  // Example: bytes 41 00 give le = 1 and be = 0.
  if (le <= 0 && be <= 0) return TTextEncoding::teAnsi;
  // Ties go to little-endian.
  return le >= be ? TTextEncoding::teUtf16LE : TTextEncoding::teUtf16BE;
}

namespace {

String DecodeUtf16(const uint8_t* p, size_t n, bool bigEndian) {
  String out;
  out.reserve(n / 2);
  for (size_t i = 0; i + 1 < n; i += 2) {
    uint32_t u = Unit16(p + i, bigEndian);
    // With a two-byte wchar_t the units are copied as they are, so pairs stay pairs and lone
    // surrogates pass through.
    if constexpr (sizeof(wchar_t) > 2) {
      // Natively one wchar_t per code point: join surrogate pairs.
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
        uint32_t d = Unit16(p + i + 2, bigEndian);
        if (d >= 0xDC00 && d <= 0xDFFF) {
          // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          u = 0x10000 + ((u - 0xD800) << 10) + (d - 0xDC00);
          i += 2;
        }
      }
    }
    out += static_cast<wchar_t>(u);
  }
  return out;
}

String DecodeUtf32(const uint8_t* p, size_t n, bool bigEndian) {
  String out;
  out.reserve(n / 4);
  for (size_t i = 0; i + 3 < n; i += 4) {
    uint32_t c = bigEndian ? (uint32_t(p[i]) << 24 | p[i + 1] << 16 | p[i + 2] << 8 | p[i + 3])
                           : (uint32_t(p[i + 3]) << 24 | p[i + 2] << 16 | p[i + 1] << 8 | p[i]);
    // Values above U+10FFFF and surrogate values are not characters and become U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      // With a two-byte wchar_t a code point above U+FFFF is split into a pair, so 0x1F600 becomes
      // D83D then DE00.
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      c = 0xDC00 + ((c - 0x10000) & 0x3FF);
    }
    out += static_cast<wchar_t>(c);
  }
  return out;
}

}  // namespace

String DecodeText(const uint8_t* p, size_t n, TTextEncoding* Found) {
  size_t bom;
  TTextEncoding e = DetectEncoding(p, n, &bom);
  if (Found) *Found = e;
  // DetectEncoding reports a mark only when n is at least its length, so n cannot wrap below zero
  // here.
  p += bom;
  n -= bom;
  switch (e) {
    case TTextEncoding::teUtf16LE: return DecodeUtf16(p, n, false);
    case TTextEncoding::teUtf16BE: return DecodeUtf16(p, n, true);
    case TTextEncoding::teUtf32LE: return DecodeUtf32(p, n, false);
    case TTextEncoding::teUtf32BE: return DecodeUtf32(p, n, true);
    case TTextEncoding::teUtf8: return FromUtf8(std::string(reinterpret_cast<const char*>(p), n));
    case TTextEncoding::teAnsi: break;
  }
  // Unmarked bytes that fail the UTF-16 test go through the ANSI code page, even when they are
  // valid UTF-8.
  return AnsiToWide(std::string(reinterpret_cast<const char*>(p), n));
}

String NormalizeLineBreaks(const String& s) {
  String out;
  out.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    wchar_t c = s[i];
    if (c == L'\r') {
      out += L"\r\n";
      // The LF of a CR LF pair is consumed, so the pair is written once.
      if (i + 1 < s.size() && s[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      out += L"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<uint8_t> EncodeAnsiOrUtf8(const String& Text, bool* Utf8) {
  bool lossless = true;
  std::string a = WideToAnsi(Text, &lossless);
  if (Utf8) *Utf8 = !lossless;
  if (lossless) return std::vector<uint8_t>(a.begin(), a.end());
  std::string u = ToUtf8(Text);
  // Without this mark, DetectEncoding would read the saved bytes back as ANSI.
  std::vector<uint8_t> out{0xEF, 0xBB, 0xBF};
  out.insert(out.end(), u.begin(), u.end());
  return out;
}

std::vector<uint8_t> ReadFileBytes(const String& Path) {
  TFileStream f(Path, fmOpenRead | fmShareDenyWrite);
  int64_t size = f.Size();
  std::vector<uint8_t> out;
  try {
    // A size above half the vector's limit is turned into bad_alloc up front. Any failure to
    // allocate is then reported as an open error that names the path.
    if (static_cast<uint64_t>(size) > out.max_size() / 2) throw std::bad_alloc();
    out.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    throw EFOpenError(Fmt(L"Cannot open file \"%s\". %s", {Path, L"There is not enough memory for the file."}));
  }
  // An empty file skips ReadBuffer, because out.data() may be null.
  if (size) f.ReadBuffer(out.data(), size);
  return out;
}

String LoadTextFile(const String& Path, TTextEncoding* Found) { return DecodeText(ReadFileBytes(Path), Found); }

}  // namespace tk
