// Loading a packed skin of the internal skin's shape (11 entries, about
// 100 KB packed) against the bare cost of inflating its entries and decoding
// its pictures with zlib, libpng and our BMP reader alone. The whole load
// (parse, notations, sections, constant indexes) should stay within 1.5 times
// the bare cost; BM_SkinLoad reports the ratio as the counter "vs_bare".
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "skin/content/kxBmpReader.h"
#include "skin/content/kxImageWrite.h"
#include "skin/content/kxPngReader.h"
#include "skin/content/kxSkinPack.h"
#include "skin/content/sSkinLoad.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Smooth shading with a little noise: compresses about as well as real skin art.
void Paint(tk::TBitmap& b, uint32_t seed) {
  // Bytes per pixel: 4 for pf32bit and 3 otherwise, so every format other than pf32bit is walked
  // as 24-bit rows.
  const int bpp = b.PixelFormat() == tk::TPixelFormat::pf32bit ? 4 : 3;
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += bpp) {
      // Linear congruential step, wrapping modulo 2^32 through unsigned arithmetic; the seed
      // advances once per pixel, so each picture depends only on its seed and its size.
      seed = seed * 1664525u + 1013904223u;
      // Noise is sparse: only when the top byte is below 40 (about 40 of 256 cases) does it add
      // seed >> 30, a value from 0 to 3; otherwise the shading stays smooth.
      int n = (seed >> 24) < 40 ? int(seed >> 30) : 0;
      // Tiles of 16 x 16 whose tile coordinates sum to a multiple of 7 become magenta key colour.
      // For example, the tile at x 0..15, y 0..15 has sum 0, and the tile at x 112..127, y 0..15
      // has sum 7, so both are keyed.
      bool key = ((x / 16) + (y / 16)) % 7 == 0;
      p[0] = key ? 0xFF : uint8_t(120 + x / 5 + n);
      p[1] = key ? 0x00 : uint8_t(140 + y / 4 + n);
      p[2] = key ? 0xFF : uint8_t(160 + (x + y) / 9);
      // Alpha is x * 16 truncated to a byte inside the top and left 16-pixel bands and 255
      // elsewhere, so PNG pictures carry partial transparency.
      if (bpp == 4) p[3] = uint8_t(x < 16 || y < 16 ? x * 16 : 255);
    }
  }
}

// Encodes the painted bitmap as PNG when png is set and as BMP otherwise.
Bytes Picture(int w, int h, tk::TPixelFormat f, bool png, uint32_t seed) {
  tk::TBitmap b(w, h, f);
  Paint(b, seed);
  return png ? kx::WritePng(b) : kx::WriteBmp(b);
}

// Builds the options text: a GLOBALINFO section, then one generated section per entry of names,
// then SPEEDBUTTON2 and GLOWS.
std::string OptionsText() {
  std::string o =
      "[GLOBALINFO]\nVERSION=6.65\nAUTHOR=Bench\nDESCRIPTION=Shaped like the internal skin\n"
      "MASTERBITMAP=MASTER.BMP\nBORDERWIDTH=26\nTITLEHEIGHT=51\nMAXHEIGHT=34\nFORMOFFSET=16\nCENTEROFFSET=5\n"
      "BORDERMODE=1\nCOLOR=15461355\nFONTCOLOR=3355443\nBIKEEPHUE=0\nSHADOW1BLUR=-1\n"
      "EXBORDER=!EXBOR.PNG!2!0!3!0043!0068!0044!0043\n"
      "BICONCLOSE=@0133@0000@0217@0015@3@0\nBICONMAX=@0049@0000@0133@0015@3@0\n"
      "BICONMIN=@0217@0000@0301@0015@3@0\nBICONNORM=@0301@0000@0385@0015@3@0\n"
      "BICONCLOSEGLOW0=!GLOWCLOSE.PNG!1!0!4\nBICONMAXGLOW0=!GLOWMAX.PNG!1!0!4\n"
      "BICONMINGLOW0=!GLOWMIN.PNG!1!0!4\nBICONNORMGLOW0=!GLOWNORM.PNG!1!0!4\n"
      "BOXCHECKED=@0000@0020@0039@0033@3@0\nBOXUNCHECKED=@0039@0020@0078@0033@3@0\n"
      "RADIOCHECKED=@0078@0020@0117@0033@3@0\nRADIOUNCHECKED=@0117@0020@0156@0033@3@0\n";
  // The array has 51 section names, and each gets the same keys with values that vary by its
  // position i.
  const char* names[] = {"FORM",
                         "FORMTITLE",
                         "PANEL",
                         "SPEEDBUTTON",
                         "EDIT",
                         "SCROLLBAR1V",
                         "SCROLLBAR2V",
                         "SCROLLBTNTOP",
                         "SCROLLBTNBOTTOM",
                         "SCROLLSLIDERV",
                         "SCROLLBAR1H",
                         "SCROLLBAR2H",
                         "SCROLLBTNLEFT",
                         "SCROLLBTNRIGHT",
                         "SCROLLSLIDERH",
                         "BUTTON",
                         "MAINMENU",
                         "MENUITEM",
                         "ICOLINE",
                         "DIVIDERV",
                         "DIALOG",
                         "CHECKBOX",
                         "GROUPBOX",
                         "COMBOBOX",
                         "COMBOBTN",
                         "COLHEADER",
                         "PAGECONTROL",
                         "TABTOP",
                         "TABBOTTOM",
                         "TABLEFT",
                         "TABRIGHT",
                         "UPDOWNBTN",
                         "BAR",
                         "TOOLBUTTON",
                         "DIVIDER",
                         "STATUSBAR",
                         "PANEL_LOW",
                         "SPEEDBUTTON_SMALL",
                         "TOOLBAR",
                         "CAPTION",
                         "MENULINE",
                         "EXTRALINE",
                         "MDIAREA",
                         "WEBBUTTON",
                         "BARTITLE",
                         "RADIOBUTTON",
                         "DRAGBAR",
                         "TABSHEET",
                         "SPLITTER",
                         "GAUGE",
                         "TRACKBAR"};
  // i numbers the sections and drives every varying value below.
  int i = 0;
  for (const char* n : names) {
    char buf[1200];
    // Only i = 4, 8, 12 and so on inherit from PANEL (EDIT is the first). For i = 1 the borders
    // mask becomes ^0037^0053^0127^0113 and the glyph mask becomes @0011@0300@0047@0312. GLOW is 1
    // when i is a multiple of 5, and GRADIENTPERCENT cycles through 0, 50 and 100. snprintf
    // truncates rather than overruns if a section ever exceeds 1200 bytes.
    std::snprintf(buf, sizeof buf,
                  "[%s]\n%sCOLOR=%d\nHOTCOLOR=%d\nFONTCOLOR=3355443\nHOTFONTCOLOR=0\nTCLEFT=-1\nTRANSPARENCY=0\n"
                  "GRADIENTPERCENT=%d\nGRADIENTDATA=16777215;15856113;97;0;0;15856113;15856113;0;0;0\n"
                  "HOTGRADIENTDATA=16777215;15000000;50;0;0\nIMAGEPERCENT=0\nSHOWFOCUS=TRUE\n"
                  "FADINGENABLED=TRUE\nFADINGITERATIONS=20\nGLOW=%d\nGLOWMARGIN=9\nGCOL=16777215\nGSIZE=0\n"
                  "BORDERSMASK=^%04d^%04d^%04d^%04d^0003^0003^0003^0003^3^1^4^0\n"
                  "GLYPHMASK=@%04d@%04d@%04d@%04d@3@0\nPATTERN=~0029~0034~0032~0040~10\n"
                  "IMGTOPLEFT=@0000@0000@0004@0004@1@0\n",
                  n, i > 3 && i % 4 == 0 ? "PARENTCLASS=PANEL\n" : "", 15461355 - i, 16777215 - i, i % 3 * 50,
                  i % 5 == 0, (i * 37) % 400, 40 + (i * 13) % 200, (i * 37) % 400 + 90, 40 + (i * 13) % 200 + 60,
                  (i * 11) % 400, 300, (i * 11) % 400 + 36, 312);
    o += buf;
    ++i;
  }
  // These sections name BUTTONHUGE.BMP, GLOWBTN.PNG, GLOWH.PNG and GLOWWHITE.PNG, which are
  // entries of the packed skin built below.
  o += "[SPEEDBUTTON2]\nPARENTCLASS=SPEEDBUTTON\nBORDERSMASK=!BUTTONHUGE.BMP!3!1!0\nGLOW0=!GLOWBTN.PNG!1!0!3\n"
       "[GLOWS]\nH=!GLOWH.PNG!1!0!3\nW=!GLOWWHITE.PNG!1!0!3\n";
  return o;
}

// Packs Options.dat first and then the 10 pictures, 11 entries in all.
struct TSkinFile {
  Bytes packed;
  TSkinFile() {
    std::string o = OptionsText();
    std::vector<std::pair<std::string, Bytes>> pics = {
        {"ButtonHuge.bmp", Picture(150, 100, tk::TPixelFormat::pf24bit, false, 1)},
        {"Master.bmp", Picture(560, 460, tk::TPixelFormat::pf24bit, false, 2)},
        {"Exbor.png", Picture(260, 220, tk::TPixelFormat::pf32bit, true, 3)},
        {"GlowBtn.png", Picture(80, 24, tk::TPixelFormat::pf32bit, true, 4)},
        {"GlowClose.png", Picture(46, 36, tk::TPixelFormat::pf32bit, true, 5)},
        {"GlowH.png", Picture(60, 30, tk::TPixelFormat::pf32bit, true, 6)},
        {"GlowMax.png", Picture(46, 36, tk::TPixelFormat::pf32bit, true, 7)},
        {"GlowMin.png", Picture(46, 36, tk::TPixelFormat::pf32bit, true, 8)},
        {"GlowNorm.png", Picture(46, 36, tk::TPixelFormat::pf32bit, true, 9)},
        {"GlowWhite.png", Picture(60, 30, tk::TPixelFormat::pf32bit, true, 10)}};
    // The inputs point into o and pics, which stay alive until WritePackedSkin has returned.
    std::vector<kx::TkxPackInput> in = {{"Options.dat", reinterpret_cast<const uint8_t*>(o.data()), o.size()}};
    for (const auto& p : pics) in.push_back({p.first, p.second.data(), p.second.size()});
    packed = kx::WritePackedSkin(in);
  }
};

// Function-local static: the skin is built once, on first use, so both benchmarks read the same
// bytes and the build cost stays outside every timed loop.
const TSkinFile& Skin() {
  static TSkinFile s;
  return s;
}

// The bare work: inflate every entry, decode every picture.
size_t BareDecode(const Bytes& packed) {
  // Reads the entries from a stream over the packed bytes; the inflated data of each entry is held
  // in its Data stream.
  tk::TMemoryStream data(packed.data(), packed.size());
  std::vector<kx::TkxPackedEntry> entries = kx::ReadPackedEntries(&data);
  size_t pixels = 0;
  for (const kx::TkxPackedEntry& e : entries) {
    const uint8_t* p = e.Data->Memory();
    size_t n = size_t(e.Data->Size());
    // BMP is tested before PNG. Options.dat matches neither, so it is only inflated. The summed
    // widths give DoNotOptimize a result that depends on every decode.
    if (kx::LooksLikeBmp(p, n)) pixels += size_t(kx::ReadBmp(p, n)->Width());
    else if (kx::LooksLikePng(p, n)) pixels += size_t(kx::ReadPng(p, n)->Width());
  }
  return pixels;
}

void BM_BareDecode(benchmark::State& state) {
  const Bytes& packed = Skin().packed;  // built before the timed loop
  for (auto _ : state) benchmark::DoNotOptimize(BareDecode(packed));
  // Reported so that runs over differently sized skins can be told apart.
  state.counters["packed_bytes"] = double(packed.size());
}

// The thread's CPU time: the ratio should not depend on what else the
// (shared) machine is running at the moment.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // Seconds and nanoseconds are combined into one double.
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_SkinLoad(benchmark::State& state) {
  const Bytes& packed = Skin().packed;
  double loadSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    // The clock is read inside the loop so that only the load and its teardown fall between t0 and
    // t1.
    double t0 = CpuSeconds();
    // A fresh stream each iteration, so that every load starts reading at the first byte.
    tk::TMemoryStream data(packed.data(), packed.size());
    auto content = kx::TkxSkinLoad().FromPacked(&data);
    benchmark::DoNotOptimize(content->gd.size());
    // Freeing the content is timed too, so the load cost includes teardown.
    content.reset();
    double t1 = CpuSeconds();
    // The bare cost, interleaved with the loads so that both see the same
    // caches and allocator state.
    state.PauseTiming();
    double t2 = CpuSeconds();
    benchmark::DoNotOptimize(BareDecode(packed));
    double t3 = CpuSeconds();
    state.ResumeTiming();
    loadSeconds += t1 - t0;
    bareSeconds += t3 - t2;
  }
  const double n = double(state.iterations());
  state.counters["load_ms"] = loadSeconds / n * 1e3;
  state.counters["bare_ms"] = bareSeconds / n * 1e3;
  // For example, 6 ms of loading against 4.5 ms of bare decoding gives 1.33, within the 1.5 limit.
  state.counters["vs_bare"] = loadSeconds / bareSeconds;
  state.counters["packed_bytes"] = double(packed.size());
}

}  // namespace

// The framework's time is process CPU time, while the counters above use thread CPU time.
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SkinLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
#ifndef NO_BENCH_MAIN
BENCHMARK_MAIN();
#endif
