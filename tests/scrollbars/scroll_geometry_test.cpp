// The skinned scroll bar's arithmetic: thumb size and place, the part under
// a point, and what a thumb drag sends. The bars are those of a 200-pixel
// edit window with the system's 17-pixel arrows.
#include <gtest/gtest.h>

#include "skin/layout/kxScrollGeometry.h"

namespace kx {
namespace {

// The track runs from y 17 to y 183, so a 10-pixel thumb can start anywhere from 17 to 173; kHorz
// starts at x 10, so its track runs from 27 to 193.
constexpr tk::TRect kVert{0, 0, 17, 200};  // track 166 between the arrows
constexpr tk::TRect kHorz{10, 0, 210, 17};

// Every bar gets 17-pixel arrows to match both rectangles, so cases differ only in range, page,
// position and direction, which is vertical unless told otherwise.
TkxBarValues Bar(int min, int max, unsigned page, int pos, bool vertical = true) {
  TkxBarValues b;
  b.Vertical = vertical;
  b.ArrowLength = 17;
  b.Min = min;
  b.Max = max;
  b.Page = page;
  b.Pos = pos;
  return b;
}

// The cases expect a negative size to count in multiples of the second argument (-2 with 17 gives
// 34), and any other size, 0 included, to be taken as pixels.
TEST(ScrollGeometry, SizesGivenAsUnitsOrPixels) {
  EXPECT_EQ(ScaledBarSize(-1, 17), 17);
  EXPECT_EQ(ScaledBarSize(-2, 17), 34);
  EXPECT_EQ(ScaledBarSize(12, 17), 12);
  EXPECT_EQ(ScaledBarSize(0, 17), 0);
}

// Worked for 300 lines with a page of 15: the last page starts at 286 (300 - 15 + 1), and a
// 10-pixel thumb has 156 pixels to travel, so position 143 gives 17 + 143 * 156 / 286 = 95 and 286
// gives 173; a page of 50 over 100 lines gives 83 of 166.
TEST(ScrollGeometry, ThumbLengthAndStart) {
  struct Case {
    const char* what;
    TkxBarValues bar;
    tk::TRect r;
    int length, start;
  } cases[] = {
      {"no page: an arrow's length", Bar(0, 100, 0, 0), kVert, 17, 17},
      {"300 lines at the top: the smallest thumb", Bar(0, 300, 15, 0), kVert, 10, 17},
      {"300 lines at the last page: against the lower arrow", Bar(0, 300, 15, 286), kVert, 10, 173},
      {"half way", Bar(0, 300, 15, 143), kVert, 10, 95},
      {"a position past the end stays on the track", Bar(0, 300, 15, 400), kVert, 10, 173},
      {"a long page: a long thumb", Bar(0, 99, 50, 0), kVert, 83, 17},
      {"a page covering the whole range (no divisor)", Bar(0, 9, 10, 5), kVert, 166, 17},
      {"a thumb longer than its track stays at the start", Bar(0, 300, 15, 150), tk::TRect{0, 0, 17, 40}, 10, 17},
      {"a negative range: no thumb", Bar(10, 5, 3, 0), kVert, 0, 17},
      {"a range past the limit: no thumb", Bar(-2147483647 - 1, 2147483647, 10, 0), kVert, 0, 17},
      {"horizontal: from the left edge", Bar(0, 300, 15, 286, false), kHorz, 10, 183},
      {"a minimum above 0 counts from it", Bar(100, 400, 15, 386), kVert, 10, 173},
  };
  for (const Case& c : cases) {
    const TkxThumb t = ThumbGeometry(c.bar, c.r);
    EXPECT_EQ(t.Length, c.length) << c.what;
    EXPECT_EQ(t.Start, c.start) << c.what;
  }
}

// Most cases use the half-way thumb from above, covering pixels 95 to 104; in the 20-pixel bar the
// point at 10 falls to the lower arrow, and a thumb filling the track leaves only the arrows as
// parts.
TEST(ScrollGeometry, PartUnderAPoint) {
  struct Case {
    const char* what;
    TkxBarValues bar;
    tk::TRect r;
    tk::TPoint p;
    int part;
  } cases[] = {
      {"upper arrow", Bar(0, 300, 15, 143), kVert, {8, 0}, sbpArrow1},
      {"lower arrow", Bar(0, 300, 15, 143), kVert, {8, 199}, sbpArrow2},
      {"track above the thumb", Bar(0, 300, 15, 143), kVert, {8, 17}, sbpTrackBefore},
      {"thumb", Bar(0, 300, 15, 143), kVert, {8, 95}, sbpThumb},
      {"thumb's last pixel", Bar(0, 300, 15, 143), kVert, {8, 104}, sbpThumb},
      {"track below the thumb", Bar(0, 300, 15, 143), kVert, {8, 105}, sbpTrackAfter},
      {"beside the bar", Bar(0, 300, 15, 143), kVert, {17, 100}, sbpNone},
      {"short bar: arrows share it", Bar(0, 300, 15, 0), tk::TRect{0, 0, 17, 20}, {8, 10}, sbpArrow2},
      {"thumb as long as the track: only arrows", Bar(0, 300, 400, 0), kVert, {8, 100}, sbpNone},
      {"thumb as long as the track, arrow", Bar(0, 300, 400, 0), kVert, {8, 5}, sbpArrow1},
      {"horizontal: left arrow", Bar(0, 300, 15, 0, false), kHorz, {10, 8}, sbpArrow1},
      {"horizontal: track right of the thumb", Bar(0, 300, 15, 0, false), kHorz, {100, 8}, sbpTrackAfter},
      {"horizontal: below the bar", Bar(0, 300, 15, 0, false), kHorz, {100, 17}, sbpNone},
      // Each part's first pixel belongs to it, its end to the next part.
      {"upper arrow's last pixel", Bar(0, 300, 15, 143), kVert, {8, 16}, sbpArrow1},
      {"track's last pixel above the thumb", Bar(0, 300, 15, 143), kVert, {8, 94}, sbpTrackBefore},
      {"track's last pixel above the lower arrow", Bar(0, 300, 15, 143), kVert, {8, 182}, sbpTrackAfter},
      {"lower arrow's first pixel", Bar(0, 300, 15, 143), kVert, {8, 183}, sbpArrow2},
      {"past the bar's end", Bar(0, 300, 15, 143), kVert, {8, 200}, sbpNone},
      {"thumb at the top, its first pixel", Bar(0, 300, 15, 0), kVert, {8, 17}, sbpThumb},
      {"thumb at the bottom, its last pixel", Bar(0, 300, 15, 286), kVert, {8, 182}, sbpThumb},
  };
  for (const Case& c : cases) EXPECT_EQ(BarPart(c.bar, c.r, c.p), c.part) << c.what;
}

// A 10-pixel thumb does not fit a 6-pixel track, and a page of 200 over the 101 positions of 0 to
// 100 gets no thumb, while a page of 1 over the single position 0 still fits.
TEST(ScrollGeometry, ThumbShownOnlyWhereTheTrackHoldsIt) {
  EXPECT_TRUE(ThumbFits(Bar(0, 300, 15, 0), 166));
  EXPECT_FALSE(ThumbFits(Bar(0, 300, 15, 0), 6));    // below the smallest thumb
  EXPECT_FALSE(ThumbFits(Bar(0, 100, 200, 0), 166));  // page beyond the range
  EXPECT_TRUE(ThumbFits(Bar(0, 0, 1, 0), 166));       // empty range: no divisor
}

// The cases read as point less grab offset (100 - 5 = 95), clamped between the track start 17 and
// the track end 183 less the thumb 10; when the track is shorter than the thumb, the start wins.
TEST(ScrollGeometry, DraggedThumbStaysOnTheTrack) {
  EXPECT_EQ(DraggedThumbStart(100, 5, 10, 17, 183), 95);
  EXPECT_EQ(DraggedThumbStart(0, 5, 10, 17, 183), 17);
  EXPECT_EQ(DraggedThumbStart(400, 5, 10, 17, 183), 173);
  EXPECT_EQ(DraggedThumbStart(100, 5, 10, 17, 20), 17);  // track shorter than the thumb
}

// Offsets run over the 156 pixels the thumb can travel: vertically the end maps to 287, one past
// the last page, so offset 78 gives 143.5, rounded to 144; horizontally the end stops at 286.
TEST(ScrollGeometry, DraggedThumbPosition) {
  struct Case {
    const char* what;
    TkxBarValues bar;
    int offset, track, thumb, pos;
  } cases[] = {
      {"top", Bar(0, 300, 15, 0), 0, 166, 10, 0},
      {"vertical end: one past the last page", Bar(0, 300, 15, 0), 156, 166, 10, 287},
      {"vertical middle, rounded", Bar(0, 300, 15, 0), 78, 166, 10, 144},
      {"horizontal end: the last page", Bar(0, 300, 15, 0, false), 156, 166, 10, 286},
      {"empty range: pixels", Bar(0, 0, 0, 0), 42, 166, 10, 42},
      {"thumb filling the track: the start", Bar(0, 300, 15, 0), 0, 10, 10, 0},
      {"counted from the minimum", Bar(10, 310, 15, 0, false), 0, 166, 10, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(DraggedPosition(c.bar, c.offset, c.track, c.thumb), c.pos) << c.what;
}

// Ranges, positions and pages at the ends of the integers: nothing wraps.
TEST(ScrollGeometry, ExtremeRangesKeepTheThumbAndThePositionInBounds) {
  // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
  // int.
  constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
  struct ThumbCase {
    const char* what;
    TkxBarValues bar;
    int length, start;
  } thumbs[] = {
      {"widest usable range, at its start", Bar(0, kMax - 1, 1, 0), 10, 17},
      {"widest usable range, at its end", Bar(0, kMax - 1, 1, kMax - 1), 10, 173},
      {"a position at the top of the integers, past the end", Bar(-1, kMax - 2, 1, kMax), 10, 173},
      {"a position at the bottom of the integers, before the start", Bar(1, kMax, 1, kMin), 10, 17},
      {"a range ending at the bottom of the integers", Bar(kMin, kMin + 300, 15, kMin + 286), 10, 173},
      {"the largest page over an empty range: the whole track", Bar(0, 0, 0xFFFFFFFFu, 0), 166, 17},
      {"the largest page over the widest range", Bar(0, kMax - 1, 0xFFFFFFFFu, 5), 166, 17},
  };
  // Positions of kMax past the end and kMin before the start are expected to land on the track's
  // ends 173 and 17, and a page of 0xFFFFFFFF is expected to fill the whole 166-pixel track.
  for (const ThumbCase& c : thumbs) {
    const TkxThumb t = ThumbGeometry(c.bar, kVert);
    EXPECT_EQ(t.Length, c.length) << c.what;
    EXPECT_EQ(t.Start, c.start) << c.what;
  }
  // A page of 0x7FFFFFFF over the two positions 0 and 1 exceeds the range, so no thumb fits.
  EXPECT_FALSE(ThumbFits(Bar(0, 1, 0x7FFFFFFFu, 0), 166));  // a page of every integer

  struct DragCase {
    const char* what;
    TkxBarValues bar;
    int offset, pos;
  } drags[] = {
      {"widest range, no page: vertical end stays a position", Bar(0, kMax - 1, 0, 0), 156, kMax},
      {"widest range, no page: vertical middle", Bar(0, kMax - 1, 0, 0), 78, 1073741824},
      {"range up to the top integer: vertical end", Bar(1, kMax, 1, 0), 156, kMax},
      {"range up to the top integer: horizontal end", Bar(1, kMax, 1, 0, false), 156, kMax},
      {"range from the bottom integer: top", Bar(kMin, -2, 1, 0, false), 0, kMin},
      {"range from the bottom integer: horizontal end", Bar(kMin, -2, 1, 0, false), 156, -2},
      {"an offset beyond the track counts as its end", Bar(0, 300, 15, 0, false), 400, 286},
  };
  // Each drag uses the 166-pixel track with a 10-pixel thumb; the vertical end of a range ending
  // at kMax would be kMax + 1 and is expected to stay kMax, and an offset of 400 counts as 156.
  for (const DragCase& c : drags) EXPECT_EQ(DraggedPosition(c.bar, c.offset, 166, 10), c.pos) << c.what;
}

}  // namespace
}  // namespace kx
