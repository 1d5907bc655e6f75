#include "skin/content/kxPngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "skin/content/kxPictureLimits.h"
#include "toolkit/SysUtils.h"

namespace kx {

namespace {

[[noreturn]] void Fail(const tk::String& reason) { throw tk::EInvalidGraphic(L"PNG image is not valid: " + reason); }

// The bytes still to read and the way back out of libpng. libpng leaves by
// longjmp, so the functions that set the jump hold nothing with a destructor.
struct TPngInput {
  const uint8_t* next;
  size_t left;
  jmp_buf jump;
  char error[128];
};

void OnError(png_structp png, png_const_charp message) {
  auto* in = static_cast<TPngInput*>(png_get_error_ptr(png));
  std::snprintf(in->error, sizeof in->error, "%s", message);
  std::longjmp(in->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t count) {
  auto* in = static_cast<TPngInput*>(png_get_io_ptr(png));
  if (count > in->left) png_error(png, "read beyond end of data");
  std::memcpy(out, in->next, count);
  in->next += count;
  in->left -= count;
}

// Frees libpng's reading state on every way out, exceptions included.
struct TPngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~TPngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Only the chunks that change pixels are read; the rest (text, time, custom
// chunks) is skipped unparsed.
void SkipUnusedChunks(png_structp png) {
  static const png_byte used[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                  'i', 'C', 'C', 'P', 0, 's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, used, int(sizeof used / 5));
}

// Reads up to the picture data. POD-only frame: see TPngInput.
bool ReadHeader(png_structp png, png_infop info, TPngInput& in) {
  if (setjmp(in.jump)) return false;
  png_set_benign_errors(png, 1);
  SkipUnusedChunks(png);
  png_read_info(png, info);
  return true;
}

// 8-bit B, G, R (and straight A) rows from any stored layout. A picture
// without a gamma chunk is taken as sRGB whatever its depth: libpng's own
// default for 16-bit samples is linear light, which shows them far brighter
// than the same picture saved in 8 bits. A stated gamma is converted to sRGB.
void SetTransforms(png_structp png, png_infop info) {
  png_set_expand(png);
  if ((png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
}

// Decodes into rows of rowBytes bytes each. POD-only frame: see TPngInput.
bool ReadRows(png_structp png, png_infop info, TPngInput& in, png_bytepp rows, size_t rowBytes) {
  if (setjmp(in.jump)) return false;
  SetTransforms(png, info);
  png_read_update_info(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_rowbytes(png, info) != rowBytes)
    png_error(png, "unexpected decoded row layout");
  png_read_image(png, rows);
  return true;
}

}  // namespace

bool LooksLikePng(const uint8_t* data, size_t size) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

std::unique_ptr<tk::TBitmap> ReadPng(const uint8_t* data, size_t size) {
  if (!data || !LooksLikePng(data, size)) Fail(L"the signature is missing");
  TPngInput in{data, size, {}, "out of memory"};
  TPngReadState st;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, OnError, OnWarning);
  if (st.png) st.info = png_create_info_struct(st.png);
  if (!st.info) Fail(L"out of memory");
  png_set_read_fn(st.png, &in, OnRead);
  if (!ReadHeader(st.png, st.info, in)) Fail(tk::FromUtf8(in.error));
  const png_uint_32 w = png_get_image_width(st.png, st.info), h = png_get_image_height(st.png, st.info);
  tk::String bad = CheckPictureSize(w, h);
  if (!bad.empty()) Fail(bad);
  const bool alpha = (png_get_color_type(st.png, st.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                     png_get_valid(st.png, st.info, PNG_INFO_tRNS) != 0;
  auto bmp =
      std::make_unique<tk::TBitmap>(int(w), int(h), alpha ? tk::TPixelFormat::pf32bit : tk::TPixelFormat::pf24bit);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = bmp->ScanLine(int(y));
  if (!ReadRows(st.png, st.info, in, rows.data(), size_t(w) * (alpha ? 4 : 3))) Fail(tk::FromUtf8(in.error));
  return bmp;
}

}  // namespace kx
