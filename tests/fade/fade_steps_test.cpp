// The arithmetic of fades: the old look's weight per step, the steps a fade
// starts with, which events fade, and the frame blend.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "skin/engine/sFadeTimer.h"
#include "skin/pixels/BlendRow.h"

namespace kx {
namespace {

// Checks the pure fade arithmetic through tables of hand-worked cases: FadeFrameAlpha gives the
// old look's weight at a step, FadeStartIterations the step count a fade begins with, FadeAllowed
// whether an event may fade, and BuildFadeFrame blends a snapshot into the new look. Filled
// supplies bitmaps whose bytes all hold one value, so a single byte of a frame shows the whole
// blend. The weights of a 20-step fade pinned here fall from 243 at step 1 to 0 at step 20.
TEST(FadeSteps, TheOldLooksWeightFallsFrom255To0OverTheSteps) {
  struct {
    int Step, Iterations;
    int Weight;
  } cases[] = {
      {1, 20, 243}, {2, 20, 230},      {3, 20, 217},          {10, 20, 127}, {19, 20, 12}, {20, 20, 0},
      {21, 20, 0},  {0, 20, 255},      {-3, 20, 255},         {1, 10, 230},  {1, 1, 0},    {5, 0, 0},
      {1, -4, 0},   {1, INT_MAX, 255}, {INT_MAX, INT_MAX, 0},  // no overflow for a skin's huge step count
  };
  // A step at or below 0 keeps the full old look, 255; a step at or past the count, or a count of
  // 0 or less, gives 0. Step 1 of INT_MAX steps still yields 255, so the arithmetic must not
  // overflow for huge counts.
  for (const auto& c : cases)
    EXPECT_EQ(FadeFrameAlpha(c.Step, c.Iterations), c.Weight) << c.Step << " of " << c.Iterations;
}

TEST(FadeSteps, AFadeStartsWithTheSectionsStepsHalvedForPressesAndNoneWhenRedirectingADownFade) {
  struct {
    TFadeDirection Current;
    int FadingIterations;
    bool Half;
    int Iterations;
  } cases[] = {
      {fdNone, 20, false, 20}, {fdNone, 20, true, 10}, {fdUp, 20, false, 20}, {fdUp, 20, true, 10},
      {fdDown, 20, false, 0},  {fdDown, 20, true, 0},  {fdNone, 5, true, 2},  {fdNone, 0, false, 0},
  };
  // A fade redirected while fading down starts with 0 steps whatever the count; halving rounds
  // down, so 5 gives 2, and a count of 0 stays 0.
  for (const auto& c : cases)
    EXPECT_EQ(FadeStartIterations(c.Current, c.FadingIterations, c.Half), c.Iterations)
        << int(c.Current) << " " << c.FadingIterations << " " << c.Half;
}

TEST(FadeSteps, AControlsOwnEventsFadeWhateverTheManagerSaysAndGlobalDefFollowsTheManager) {
  // all holds every event, so the rows show that a control's own set decides alone: {aeMouseEnter}
  // fades enter against an empty manager set and refuses leave though the manager allows it. Only
  // kxDefaultAnimatEvents defers to the manager, and an empty control set never fades.
  const TacAnimEvents all{aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp};
  struct {
    TkxAnimatEvents Control;
    TacAnimEvents Manager;
    TacAnimEvent Event;
    bool Fades;
  } cases[] = {
      {{aeMouseEnter}, {}, aeMouseEnter, true},
      {{aeMouseEnter}, all, aeMouseLeave, false},
      {kxDefaultAnimatEvents, all, aeMouseUp, true},
      {kxDefaultAnimatEvents, {aeMouseDown}, aeMouseEnter, false},
      {{}, all, aeMouseDown, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FadeAllowed(c.Event, c.Control, c.Manager), c.Fades) << int(c.Event) << " " << c.Control.Bits();
}

// Sets each byte of every row's pixels, width times bytes per pixel, to Byte; any row padding is
// not written.
std::unique_ptr<tk::TBitmap> Filled(int W, int H, uint8_t Byte, tk::TPixelFormat F = tk::TPixelFormat::pf24bit) {
  auto b = std::make_unique<tk::TBitmap>(W, H, F);
  const tk::TPixelView v = b->View();
  for (int y = 0; y < v.height; ++y) std::memset(v.Row(y), Byte, static_cast<size_t>(v.width) * v.Bpp());
  return b;
}

TEST(FadeSteps, AFrameBlendsTheOldLookIntoTheNewAndAPairThatDoesNotFitShowsTheNew) {
  auto from = Filled(5, 3, 200), to = Filled(5, 3, 40);
  tk::TBitmap frame;
  for (int step : {1, 7, 20}) {
    BuildFadeFrame(frame, *from, *to, step, 20);
    ASSERT_EQ(frame.Width(), 5);
    // In a 5-pixel 24-bit row byte 14 is the last channel of the last pixel, and row 2 is the last
    // row, so the blend has to reach the far corner.
    EXPECT_EQ(frame.ScanLine(2)[14], BlendByte(200, 40, FadeFrameAlpha(step, 20))) << step;
  }
  EXPECT_EQ(from->ScanLine(0)[0], 200) << "the snapshot stays for the next frame";
  struct {
    std::unique_ptr<tk::TBitmap> From, To;
  } misfits[] = {
      {Filled(5, 3, 200), Filled(4, 3, 90)},
      {Filled(5, 3, 200), Filled(5, 3, 90, tk::TPixelFormat::pf32bit)},
      {Filled(1, 3, 200), Filled(1, 3, 90)},  // too small to blend
  };
  // Each misfit differs in width or pixel format, or is only one pixel wide; the frame then takes
  // the new bitmap's size, format and bytes, 90, with no blending.
  for (auto& m : misfits) {
    BuildFadeFrame(frame, *m.From, *m.To, 5, 20);
    EXPECT_EQ(frame.Width(), m.To->Width());
    EXPECT_EQ(frame.PixelFormat(), m.To->PixelFormat());
    EXPECT_EQ(frame.ScanLine(0)[0], 90);
  }
}

}  // namespace
}  // namespace kx
