// PNG pictures of every stored layout look the same once decoded: interlaced
// or not, in 16 bits or in 8 (or fewer). The pictures are written here with
// libpng's own writer, which can store every layout.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "skin/content/kxPngReader.h"
#include "tests/skindata/TestBytes.h"

using namespace kxtest;

namespace {

// Not multiples of 8, so that every interlace pass ends part way.
constexpr int kW = 13, kH = 11;

struct Layout {
  const char* name;
  int colorType;
  int depth;
  bool trns;
};

// A picture as the file stores it and as it should look.
struct Picture {
  Layout layout;
  std::vector<uint16_t> stored;  // samples at the file's depth, pixel after pixel
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  png_color_16 key{};         // the transparent colour of gray and RGB pictures
  std::vector<uint8_t> look;  // B, G, R, A per pixel
};

int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// Patterns that repeat, so a transparent key matches several pixels.
uint8_t Sample(int x, int y, int c) { return uint8_t(((x % 6) * 45 + (y % 4) * 17 + c * 70) % 256); }
uint8_t Opacity(int x, int y) { return uint8_t((x + y) % 5 * 60 + x % 2 * 15); }

// A 16-bit sample that rounds to s in 8 bits but is no plain multiple of 257,
// so the low byte matters.
uint16_t Widen(uint8_t s) { return uint16_t(std::clamp(s * 257 + (s * 37) % 201 - 100, 0, 65535)); }

Picture Make(const Layout& l) {
  Picture p;
  p.layout = l;
  const bool palette = l.colorType == PNG_COLOR_TYPE_PALETTE;
  const int levels = palette ? std::min(1 << l.depth, 13) : std::min(1 << l.depth, 256);
  const int channels = Channels(l.colorType);
  const bool alphaChannel = (l.colorType & PNG_COLOR_MASK_ALPHA) != 0;
  auto store = [&](uint8_t s) -> uint16_t {
    return l.depth == 16 ? Widen(s) : l.depth == 8 ? s : s / (255 / (levels - 1));
  };
  auto sample = [&](int x, int y, int c) -> uint8_t {
    if (l.depth < 8) return uint8_t((x + 2 * y + c) % levels * (255 / (levels - 1)));
    return alphaChannel && c == channels - 1 ? Opacity(x, y) : Sample(x, y, c);
  };
  for (int i = 0; palette && i < levels; ++i) {
    p.palette.push_back({png_byte(i * 37 % 256), png_byte(i * 91 % 256), png_byte(255 - i * 19)});
    p.paletteAlpha.push_back(png_byte(i * 23 % 256));
  }
  p.key.gray = p.key.red = store(sample(0, 0, 0));
  p.key.green = store(sample(0, 0, 1));
  p.key.blue = store(sample(0, 0, 2));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t rgba[4] = {0, 0, 0, 255};
      if (palette) {
        const int i = (x + 2 * y) % levels;
        p.stored.push_back(uint16_t(i));
        rgba[0] = p.palette[i].red, rgba[1] = p.palette[i].green, rgba[2] = p.palette[i].blue;
        if (l.trns) rgba[3] = p.paletteAlpha[i];
      } else {
        uint8_t s[4] = {};
        for (int c = 0; c < channels; ++c) p.stored.push_back(store(s[c] = sample(x, y, c)));
        const uint16_t* px = &p.stored[p.stored.size() - channels];
        const bool color = (l.colorType & PNG_COLOR_MASK_COLOR) != 0;
        for (int c = 0; c < 3; ++c) rgba[c] = s[color ? c : 0];
        if (alphaChannel) rgba[3] = s[channels - 1];
        const bool keyed =
            color ? px[0] == p.key.red && px[1] == p.key.green && px[2] == p.key.blue : px[0] == p.key.gray;
        if (l.trns && keyed) rgba[3] = 0;
      }
      p.look.insert(p.look.end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
    }
  return p;
}

// Row bytes as the file stores them: big-endian 16-bit samples, smaller ones
// packed from the top bit.
Bytes PackedRows(const Picture& p) {
  const int perRow = kW * Channels(p.layout.colorType), depth = p.layout.depth;
  const size_t rowBytes = (size_t(perRow) * depth + 7) / 8;
  Bytes out(rowBytes * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int i = 0; i < perRow; ++i) {
      uint8_t* row = &out[y * rowBytes];
      const uint16_t v = p.stored[size_t(y) * perRow + i];
      if (depth == 16) row[2 * i] = uint8_t(v >> 8), row[2 * i + 1] = uint8_t(v);
      else row[i * depth / 8] |= uint8_t(v << (8 - depth - i * depth % 8));
    }
  return out;
}

enum class Tag { None, Gamma, Srgb };
struct Extras {
  bool interlaced = false;
  Tag tag = Tag::None;
  png_fixed_point gamma = 0;
};

void Append(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Everything with a destructor lives in the caller: libpng leaves by longjmp.
bool Write(const Picture& p, const Extras& e, png_bytepp rows, Bytes& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Append, nullptr);
  const Layout& l = p.layout;
  png_set_IHDR(png, info, kW, kH, l.depth, l.colorType, e.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), int(p.palette.size()));
  if (l.trns && !p.palette.empty()) png_set_tRNS(png, info, p.paletteAlpha.data(), int(p.paletteAlpha.size()), nullptr);
  else if (l.trns) png_set_tRNS(png, info, nullptr, 1, &p.key);
  if (e.tag == Tag::Gamma) png_set_gAMA_fixed(png, info, e.gamma);
  if (e.tag == Tag::Srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Bytes Encode(const Picture& p, const Extras& e = {}) {
  Bytes rows = PackedRows(p);
  std::vector<png_bytep> starts;
  for (int y = 0; y < kH; ++y) starts.push_back(rows.data() + y * rows.size() / kH);
  Bytes out;
  if (!Write(p, e, starts.data(), out)) ADD_FAILURE() << "libpng could not write " << p.layout.name;
  return out;
}

// The largest difference of any channel, alpha included for 32-bit pictures.
int MaxDifference(const tk::TBitmap& b, const std::vector<uint8_t>& look) {
  const int bpp = b.PixelFormat() == tk::TPixelFormat::pf32bit ? 4 : 3;
  int worst = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < bpp; ++c)
        worst = std::max(worst, std::abs(b.ScanLine(y)[x * bpp + c] - look[(size_t(y) * kW + x) * 4 + c]));
  return worst;
}

constexpr int G = PNG_COLOR_TYPE_GRAY, GA = PNG_COLOR_TYPE_GRAY_ALPHA, RGB = PNG_COLOR_TYPE_RGB,
              RGBA = PNG_COLOR_TYPE_RGB_ALPHA, PAL = PNG_COLOR_TYPE_PALETTE;

const Layout kLayouts[] = {
    {"gray 1", G, 1, false},
    {"gray 2", G, 2, false},
    {"gray 4", G, 4, false},
    {"gray 8", G, 8, false},
    {"gray 16", G, 16, false},
    {"gray 2 + key", G, 2, true},
    {"gray 8 + key", G, 8, true},
    {"gray 16 + key", G, 16, true},
    {"gray+alpha 8", GA, 8, false},
    {"gray+alpha 16", GA, 16, false},
    {"RGB 8", RGB, 8, false},
    {"RGB 16", RGB, 16, false},
    {"RGB 8 + key", RGB, 8, true},
    {"RGB 16 + key", RGB, 16, true},
    {"RGBA 8", RGBA, 8, false},
    {"RGBA 16", RGBA, 16, false},
    {"palette 1", PAL, 1, false},
    {"palette 2", PAL, 2, false},
    {"palette 4", PAL, 4, false},
    {"palette 8", PAL, 8, false},
    {"palette 1 + alpha", PAL, 1, true},
    {"palette 4 + alpha", PAL, 4, true},
    {"palette 8 + alpha", PAL, 8, true},
};

}  // namespace

TEST(PngReaderLayouts, EveryLayoutLooksLikeItsEightBitPictureInterlacedOrNot) {
  for (const Layout& l : kLayouts) {
    const Picture p = Make(l);
    const bool alpha = (l.colorType & PNG_COLOR_MASK_ALPHA) != 0 || l.trns;
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(l.name) + (interlaced ? ", interlaced" : ""));
      const Bytes png = Encode(p, {interlaced});
      auto b = kx::ReadPng(png.data(), png.size());
      ASSERT_EQ(b->PixelFormat(), alpha ? tk::TPixelFormat::pf32bit : tk::TPixelFormat::pf24bit);
      ASSERT_EQ(b->Width(), kW);
      ASSERT_EQ(b->Height(), kH);
      EXPECT_LE(MaxDifference(*b, p.look), 1);
    }
  }
}

// A picture that states its gamma is converted to the screen's sRGB as libpng
// always did; that conversion does not depend on the interlacing either.
TEST(PngReaderLayouts, StatedGammaIsConvertedAsBefore) {
  struct Case {
    const char* name;
    int depth;
    Tag tag;
    png_fixed_point gamma;
  };
  const Case cases[] = {{"linear, 8 bits", 8, Tag::Gamma, 100000},
                        {"linear, 16 bits", 16, Tag::Gamma, 100000},
                        {"gamma 0.5, 16 bits", 16, Tag::Gamma, 50000},
                        {"1/2.2, 16 bits", 16, Tag::Gamma, 45455},
                        {"sRGB, 8 bits", 8, Tag::Srgb, 0},
                        {"sRGB, 16 bits", 16, Tag::Srgb, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = Make({c.name, RGBA, c.depth, false});
    const Bytes plain = Encode(p, {false, c.tag, c.gamma});
    // libpng's simplified reader gets plain pictures right: it is the reference.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, plain.data(), plain.size())) << img.message;
    img.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> want(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, want.data(), 0, nullptr)) << img.message;
    for (bool interlaced : {false, true}) {
      const Bytes png = Encode(p, {interlaced, c.tag, c.gamma});
      auto b = kx::ReadPng(png.data(), png.size());
      EXPECT_EQ(MaxDifference(*b, want), 0) << (interlaced ? "interlaced" : "plain");
    }
  }
}
