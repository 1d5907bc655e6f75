/*
 * Encodes a bitmap three ways, each starting from PackedRows, which turns any source format into
 * tightly packed top-down B, G, R or B, G, R, A rows. WriteBmp builds the 54-byte headers itself
 * and writes the rows bottom-up with 4-byte padding. WritePng hands the rows to libpng's
 * simplified memory writer. WriteJpeg drives libjpeg through Compress, whose setjmp frame turns a
 * library error into false and then an exception.
 */
#include "skin/content/kxImageWrite.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "toolkit/SysUtils.h"

namespace kx {

namespace {

// Low byte first, as BMP headers need.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}

// Rows as B, G, R (and A) bytes, top row first.
std::vector<uint8_t> PackedRows(const tk::TBitmap& b, int bpp) {
  std::vector<uint8_t> out(static_cast<size_t>(b.Width()) * bpp * b.Height());
  // Source bytes per pixel: 4 for 32-bit, 1 for 8-bit grey, 3 otherwise. A grey byte is copied
  // into all three colour bytes.
  const int src = b.PixelFormat() == tk::TPixelFormat::pf32bit  ? 4
                  : b.PixelFormat() == tk::TPixelFormat::pf8bit ? 1
                                                                : 3;
  uint8_t* o = out.data();
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += src, o += bpp) {
      if (src == 1) o[0] = o[1] = o[2] = p[0];
      else o[0] = p[0], o[1] = p[1], o[2] = p[2];
      // With four output bytes, alpha comes from a 32-bit source or is set to opaque 255.
      if (bpp == 4) o[3] = src == 4 ? p[3] : 0xFF;
    }
  }
  return out;
}

struct TJpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// Replaces libjpeg's default exit with a jump back to the setjmp in Compress.
void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1); }

// POD-only frame around setjmp; the buffers live in the caller.
bool Compress(const uint8_t* rows, int w, int h, int quality, unsigned char** out, unsigned long* size) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  // JCS_EXT_BGR lets libjpeg read the B, G, R rows of PackedRows directly.
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rows) + static_cast<size_t>(cinfo.next_scanline) * w * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::vector<uint8_t> WriteBmp(const tk::TBitmap& Bmp) {
  const int bpp = Bmp.PixelFormat() == tk::TPixelFormat::pf32bit ? 4 : 3;
  const int w = Bmp.Width(), h = Bmp.Height();
  // Rows round up to 4 bytes: width 3 at 3 bytes per pixel is 9 bytes, stride 12.
  const uint32_t stride = (static_cast<uint32_t>(w) * bpp + 3) & ~3u;
  const uint32_t bits = stride * static_cast<uint32_t>(h);
  std::vector<uint8_t> o;
  o.reserve(54 + bits);
  o.push_back('B'), o.push_back('M');
  Put32(o, 54 + bits), Put32(o, 0), Put32(o, 54);
  // A positive height marks the rows as bottom-up, which matches the loop below.
  Put32(o, 40), Put32(o, static_cast<uint32_t>(w)), Put32(o, static_cast<uint32_t>(h));
  Put16(o, 1), Put16(o, static_cast<uint32_t>(bpp * 8));
  Put32(o, 0), Put32(o, bits), Put32(o, 2835), Put32(o, 2835), Put32(o, 0), Put32(o, 0);
  std::vector<uint8_t> rows = PackedRows(Bmp, bpp);
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* r = rows.data() + static_cast<size_t>(y) * w * bpp;
    o.insert(o.end(), r, r + static_cast<size_t>(w) * bpp);
    o.insert(o.end(), stride - static_cast<uint32_t>(w) * bpp, 0);
  }
  return o;
}

std::vector<uint8_t> WritePng(const tk::TBitmap& Bmp) {
  const bool alpha = Bmp.PixelFormat() == tk::TPixelFormat::pf32bit;
  std::vector<uint8_t> rows = PackedRows(Bmp, alpha ? 4 : 3);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(Bmp.Width());
  img.height = static_cast<png_uint_32>(Bmp.Height());
  img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  // The first call, with no buffer, only reports the size needed. The second call writes, and the
  // vector is then trimmed to the size actually used.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, rows.data(), 0, nullptr))
    throw tk::EInvalidGraphic(tk::FromUtf8(img.message));
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rows.data(), 0, nullptr))
    throw tk::EInvalidGraphic(tk::FromUtf8(img.message));
  out.resize(size);
  return out;
}

std::vector<uint8_t> WriteJpeg(const tk::TBitmap& Bmp, int Quality) {
  std::vector<uint8_t> rows = PackedRows(Bmp, 3);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  bool ok = Compress(rows.data(), Bmp.Width(), Bmp.Height(), Quality, &buf, &size);
  std::vector<uint8_t> out;
  if (ok) out.assign(buf, buf + size);
  // The buffer libjpeg allocated is released on both success and failure, before any throw.
  std::free(buf);
  if (!ok) throw tk::EInvalidGraphic(L"The picture can't be written as JPEG");
  return out;
}

}  // namespace kx
