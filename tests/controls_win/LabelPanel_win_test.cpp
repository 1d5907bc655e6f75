// Labels that size themselves to their text (measured through DoDrawText),
// the engine's labels under a skin (colours, disabled mix, section behind
// the text, link colours) and the pixels of the unskinned panel: bevels,
// border ring, face, caption.
#include <gtest/gtest.h>

#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/engine/sSkinManager.h"
#include "tests/controls_win/Support_win.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/StdCtrls.h"

namespace tk {
namespace {

using test::TTestForm;

// What DrawText says the text needs in Font.
TSize Measure(TFont* Font, const String& Text, unsigned Flags = 0, int Width = 0) {
  // The screen's device context is used for measuring; selecting the font's handle makes DrawText
  // measure with that font, and the previous object is put back before the DC is released.
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, Font->Handle());
  // Left and top start at 0, so the right and bottom that DT_CALCRECT writes back are the text's
  // width and height; Width only bounds the lines when Flags holds DT_WORDBREAK, and DT_EXPANDTABS
  // is always added.
  RECT r{0, 0, Width, 0};
  ::DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_EXPANDTABS | Flags);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return TSize{r.right, r.bottom};
}

TColor PixelAt(TBitmap& b, int x, int y) {
  // A 24-bit scan line holds 3 bytes per pixel in blue, green, red order, so p[2] is red; for x =
  // 50 the pixel starts at byte 150.
  const uint8_t* p = b.ScanLine(y) + x * 3;
  return RGBColor(p[2], p[1], p[0]);
}

// Each test gets a fresh form, which owns the controls created on it and is their parent.
class LabelTest : public ::testing::Test {
 protected:
  TTestForm Form;
};

TEST_F(LabelTest, AutoSizeFollowsCaptionAndFont) {
  TLabel* l = Create<TLabel>(Form.Get());
  l->SetParent(Form.Get());
  l->SetLeft(10);
  l->SetCaption(L"Hello, World");
  TSize want = Measure(l->Font(), L"Hello, World");
  EXPECT_EQ(l->Width(), want.cx);
  EXPECT_EQ(l->Height(), want.cy);

  // Only the font height changes here: the label is still on its default AutoSize, so it must take
  // the new measure while Left stays at 10.
  l->Font()->SetHeight(-24);
  TSize bigger = Measure(l->Font(), L"Hello, World");
  // Checks that the font really grew, so the equalities below cannot pass with the old size.
  EXPECT_GT(bigger.cx, want.cx);
  EXPECT_EQ(l->Width(), bigger.cx);
  EXPECT_EQ(l->Height(), bigger.cy);
  EXPECT_EQ(l->Left(), 10);
}

TEST_F(LabelTest, ARightAlignedLabelKeepsItsRightEdge) {
  TLabel* l = Create<TLabel>(Form.Get());
  l->SetParent(Form.Get());
  l->SetAlignment(taRightJustify);
  l->SetCaption(L"ab");
  // Places the short label so its right edge is at 200; the longer caption must then grow the
  // label to the left.
  l->SetLeft(200 - l->Width());
  int right = l->Left() + l->Width();
  l->SetCaption(L"a much longer text");
  EXPECT_EQ(l->Left() + l->Width(), right);
  EXPECT_GT(l->Width(), Measure(l->Font(), L"ab").cx);
}

TEST_F(LabelTest, AnEmptyCaptionStillMeasuresOneLineAndAccelCharsFollowTheRule) {
  TLabel* l = Create<TLabel>(Form.Get());
  l->SetParent(Form.Get());
  l->SetCaption(L"x");
  // Going from "x" to an empty caption makes the emptying a real change, which must still leave
  // the height of one line, measured here with a space.
  l->SetCaption(L"");
  EXPECT_EQ(l->Height(), Measure(l->Font(), L" ").cy);
  l->SetCaption(L"&File");
  EXPECT_EQ(l->Width(), Measure(l->Font(), L"&File").cx);  // the "&" takes no room
  l->SetShowAccelChar(false);
  // With DT_NOPREFIX the "&" is drawn as text, so the width now includes it.
  EXPECT_EQ(l->Width(), Measure(l->Font(), L"&File", DT_NOPREFIX).cx);
}

TEST_F(LabelTest, WordWrapKeepsTheWidthAndGrowsTheHeight) {
  TLabel* l = Create<TLabel>(Form.Get());
  l->SetParent(Form.Get());
  // AutoSize is off while the width and wrapping are set, so turning it back on afterwards must
  // keep the 60-pixel width and only recompute the height.
  l->SetAutoSize(false);
  l->SetWidth(60);
  l->SetWordWrap(true);
  l->SetCaption(L"one two three four five six");
  l->SetAutoSize(true);
  TSize want = Measure(l->Font(), L"one two three four five six", DT_WORDBREAK, 60);
  EXPECT_EQ(l->Height(), want.cy);
  // More than two lines of text, so the words really wrapped.
  EXPECT_GT(l->Height(), Measure(l->Font(), L"one").cy * 2);
  EXPECT_LE(l->Width(), 60);
}

// Measures with its own text: AutoSize must go through DoDrawText.
class TTaggedLabel : public TLabel {
 public:
  using TLabel::TLabel;
  // Counts only the measuring passes, those whose flags hold DT_CALCRECT.
  int CalcCalls = 0;

 protected:
  // The brackets make the measured width differ from the caption's, so the width check below only
  // holds if AutoSize measured this text.
  String GetLabelText() override { return L"[" + Caption() + L"]"; }
  void DoDrawText(TRect& R, unsigned Flags) override {
    if (Flags & DT_CALCRECT) ++CalcCalls;
    TLabel::DoDrawText(R, Flags);
  }
};

TEST_F(LabelTest, AutoSizeMeasuresThroughTheOverridableDrawText) {
  auto* l = Create<TTaggedLabel>(Form.Get());
  l->SetParent(Form.Get());
  l->SetCaption(L"x");
  EXPECT_GT(l->CalcCalls, 0);
  EXPECT_EQ(l->Width(), Measure(l->Font(), L"[x]").cx);
}

// The label covers x 10 to 90 and y 10 to 40 of the panel, so pixel 50, 25 lies inside it and
// shows either the label's green or, once transparent, the panel's blue.
TEST_F(LabelTest, AnOpaqueLabelPaintsItsColourTransparentOneLeavesTheParent) {
  TPanel* p = Create<TPanel>(Form.Get());
  p->SetParent(Form.Get());
  p->SetBounds(0, 0, 120, 60);
  p->SetBevelOuter(bvNone);
  p->SetCaption(L"");
  p->SetColor(RGBColor(0, 0, 200));
  TLabel* l = Create<TLabel>(Form.Get());
  l->SetParent(p);
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 80, 30);
  l->SetCaption(L"");
  l->SetColor(RGBColor(0, 200, 0));
  TBitmap shot(120, 60, TPixelFormat::pf24bit);
  p->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(PixelAt(shot, 50, 25), RGBColor(0, 200, 0));
  l->SetTransparent(true);
  p->PaintTo(shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(PixelAt(shot, 50, 25), RGBColor(0, 0, 200));
}

// --- The engine's labels under a skin of hand-made sections ---------------------------

kx::TsGeneralData Section(const wchar_t* Name, TColor Font, TColor Color) {
  kx::TsGeneralData s;
  s.ClassName = Name;
  s.FontColor[0] = Font;
  s.Color = Color;
  // -1 refers to no entry of the mask list, so the section contributes only its colours.
  s.BorderIndex = -1;
  return s;
}

class SkinnedLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager = Create<kx::TsSkinManager>(nullptr);
    // Creating the manager must make it the default one, which the labels below consult.
    ASSERT_EQ(kx::DefaultManager(), Manager);
    auto& gd = Manager->gd();
    gd.push_back(Section(L"ZERO", RGBColor(0, 160, 0), RGBColor(90, 90, 90)));  // index 0
    // Index 1; its FontColor[4] and FontColor[2], set below, are the colours the web label test
    // expects for an idle and a hovered link.
    gd.push_back(Section(L"GLOBALINFO", RGBColor(20, 30, 140), Grey));
    gd.push_back(Section(L"FILL", RGBColor(160, 0, 0), RGBColor(250, 240, 10)));
    gd[1].FontColor[2] = RGBColor(200, 100, 0);
    gd[1].FontColor[4] = RGBColor(0, 100, 200);
    // The skin is marked active directly, after its sections are pushed.
    Manager->SkinData().Active = true;
    Panel = Create<TPanel>(Form.Get());
    Panel->SetParent(Form.Get());
    Panel->SetBounds(0, 0, 160, 40);
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption(L"");
    Panel->SetColor(Grey);
  }
  void TearDown() override { FreeAndNil(Manager); }
  template <class T = kx::TsLabel>
  T* Label(TColor FontColor) {
    auto* l = Create<T>(Form.Get());
    l->SetParent(Panel);
    // These bounds match the area Count scans: x 4 to 123, y 4 to 33.
    l->SetAutoSize(false);
    l->SetBounds(4, 4, 120, 30);
    // A 20-pixel "WWW" gives well over the 10 text pixels ExpectLook asks for.
    l->Font()->SetHeight(-20);
    l->Font()->SetColor(FontColor);
    l->SetCaption(L"WWW");
    return l;
  }
  int Count(TColor c) {
    // Every call paints the panel anew, so each count reflects the labels' present state.
    Panel->PaintTo(Shot.Canvas()->Handle(), 0, 0);
    int n = 0;
    for (int y = 4; y < 34; ++y)
      for (int x = 4; x < 124; ++x) n += PixelAt(Shot, x, y) == c;
    return n;
  }
  // Text pixels of the label and a background pixel right of the text.
  void ExpectLook(TColor Text, TColor Back) {
    EXPECT_GT(Count(Text), 10) << std::hex << "text 0x" << Text;
    // Pixel 118, 30 lies inside the label's bounds but right of its three letters, so it shows
    // what is painted behind the text.
    EXPECT_EQ(PixelAt(Shot, 118, 30), Back);
  }

  const TColor Grey = RGBColor(200, 200, 200);
  test::TTestForm Form;
  kx::TsSkinManager* Manager = nullptr;
  TPanel* Panel = nullptr;
  TBitmap Shot{160, 40, TPixelFormat::pf24bit};
};

TEST_F(SkinnedLabelTest, ADisabledLabelMixesItsTextIntoTheParentColour) {
  kx::TsLabel* l = Label(clBlack);
  l->SetUseSkinColor(false);
  l->SetEnabled(false);
  // 40 % of black over 60 % of the grey.
  EXPECT_GT(Count(RGBColor(120, 120, 120)), 10);
  // No pure black may be left: the disabled text is drawn only in the mixed colour.
  EXPECT_EQ(Count(clBlack), 0);
}

TEST_F(SkinnedLabelTest, TheFontColourFollowsTheSkinTheSectionAndUseSkinColor) {
  const struct {
    bool UseSkin;
    const wchar_t* Section;
    TColor Text, Back;
  } rows[] = {
      {false, L"", clRed, Grey},                    // its own colour
      {true, L"", RGBColor(20, 30, 140), Grey},     // the global font colour
      {false, L"ZERO", RGBColor(0, 160, 0), Grey},  // index 0: no background
      {false, L"FILL", RGBColor(160, 0, 0), RGBColor(250, 240, 10)},
  };
  for (const auto& r : rows) {
    // The pointer difference is the row's index, 0 to 3.
    SCOPED_TRACE(testing::Message() << "row " << &r - rows);
    kx::TsLabel* l = Label(clRed);
    l->SetUseSkinColor(r.UseSkin);
    l->SetSkinSection(r.Section);
    ExpectLook(r.Text, r.Back);
    // Each row's label is freed, so the next row's counts see only its own text.
    l->Free();
  }
}

TEST_F(SkinnedLabelTest, AWebLabelTakesTheLinkColoursOfTheSkinOrBlueAndRed) {
  for (const bool info : {false, true}) {
    SCOPED_TRACE(info ? "with the global-info section" : "without it");
    // -1 leaves no global-info section, so the link falls back to blue when idle and red when
    // hovered.
    Manager->ConstData().IndexGLobalInfo = info ? 1 : -1;
    auto* l = Label<kx::TsWebLabel>(clRed);
    ExpectLook(info ? RGBColor(0, 100, 200) : clBlue, Grey);
    // Hover is entered and left through messages sent straight to the label, with no real pointer.
    l->Perform(CM_MOUSEENTER);
    ExpectLook(info ? RGBColor(200, 100, 0) : clRed, Grey);
    l->Perform(CM_MOUSELEAVE);
    ExpectLook(info ? RGBColor(0, 100, 200) : clBlue, Grey);
    l->Free();
  }
}

TEST_F(SkinnedLabelTest, SwitchingTheSkinOffGivesSkinColouredLabelsTheWindowTextColour) {
  kx::TsLabel* skinned = Label(clRed);
  kx::TsLabel* own = Label(clRed);
  own->SetUseSkinColor(false);
  // Top 50 is below the 40-pixel panel, so the second label does not overlap the first.
  own->SetTop(50);
  // The count is discarded; the call only paints the panel, after which the skinned label's font
  // must carry the global font colour.
  Count(0);
  EXPECT_EQ(skinned->Font()->Color(), RGBColor(20, 30, 140));
  Manager->RemoveSkin();
  // Only the label using skin colours is reset; the one with its own colour keeps red.
  EXPECT_EQ(skinned->Font()->Color(), clWindowText);
  EXPECT_EQ(own->Font()->Color(), clRed);
  skinned->Free();
  own->Free();

  // A link shows the skin's colour while there is one, its own after.
  Manager->gd().push_back(Section(L"GLOBALINFO", 0, Grey));
  // The idle link colour goes into FontColor[4], the same slot the web label test reads.
  Manager->gd()[0].FontColor[4] = RGBColor(0, 100, 200);
  Manager->ConstData().IndexGLobalInfo = 0;
  Manager->SkinData().Active = true;
  auto* link = Label<kx::TsWebLabel>(clBlack);
  TFont font;
  font.Assign(link->Font());
  font.SetColor(RGBColor(0, 120, 0));
  // The label's own colour is given as a whole font, copied from its present one with only the
  // colour changed to green.
  link->SetFont(&font);
  EXPECT_GT(Count(RGBColor(0, 100, 200)), 10);
  Manager->RemoveSkin();
  // With the skin gone the link must show its own green, not the skin's colour.
  EXPECT_GT(Count(RGBColor(0, 120, 0)), 10);
}

TEST_F(SkinnedLabelTest, AHoveredLinkLetsGoWhenItsMoveIsHandledAfterThePointerLeftTheWindow) {
  auto* l = Label<kx::TsWebLabel>(clRed);
  // The panel needs a window handle before a WM_MOUSEMOVE can be sent to it.
  Panel->HandleNeeded();
  // The pointer is already far away when the move over the link is handled,
  // as under load.
  ::SetCursorPos(8, 8);
  // Pending messages are drained before the move, whose client point 10, 10 falls inside the label
  // at 4, 4 while the cursor sits elsewhere.
  test::PumpPending();
  ::SendMessageW(Panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  test::PumpPending();
  // The label must not stay hovered once it sees the pointer is no longer over it.
  EXPECT_FALSE(l->MouseAbove());
}

TEST_F(SkinnedLabelTest, AWebLabelShowsTheSkinnedPanelBehindTheLinkNotItsOwnColour) {
  auto* skinned = Create<kx::TsPanel>(Form.Get());
  skinned->SetParent(Form.Get());
  skinned->SetSkinSection(L"FILL");
  skinned->SetBounds(0, 0, 160, 40);
  skinned->SetCaption(L"");
  auto* l = Label<kx::TsWebLabel>(clRed);
  l->SetParent(skinned);
  // The label's own green must not show: the pixel right of the text must carry the FILL section's
  // yellow.
  l->SetColor(RGBColor(0, 200, 0));
  skinned->PaintTo(Shot.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(PixelAt(Shot, 118, 30), RGBColor(250, 240, 10));
}

// A panel paints a plain mix of its colour and its parent's only when it keeps
// no picture of its own: one that took its indexes as fully see-through over
// a flat parent, whose section then asks for half.
TEST_F(SkinnedLabelTest, APanelMixesTheRealColourOfAParentThatAnswersWithASystemColour) {
  Manager->gd().push_back(Section(L"CLEAR", clBlack, clBlack));
  Manager->gd().back().Transparency = 100;
  auto* parent = Create<kx::TsPanel>(Form.Get());
  parent->SetParent(Form.Get());
  parent->SetSkinSection(L"FILL");
  parent->SkinData()->SetCustomColor(true);
  parent->SetColor(clBtnFace);
  parent->SetBounds(0, 0, 160, 40);
  auto* clear = Create<kx::TsPanel>(Form.Get());
  clear->SetParent(parent);
  clear->SetSkinSection(L"CLEAR");
  clear->SetCaption(L"");
  clear->SetBounds(10, 5, 60, 30);
  // The section is fully see-through when the panel is created and asks for half only at the time
  // of painting.
  Manager->gd().back().Transparency = 50;
  clear->PaintTo(Shot.Canvas()->Handle(), 0, 0);
  // ColorToRGB turns the system colour clBtnFace into its real red, green and blue values.
  const TColor shown = PixelAt(Shot, 30, 15), face = ColorToRGB(clBtnFace);
  // Half of black and half of the real face colour, in every channel.
  const auto channel = [](TColor c, int Shift) { return static_cast<int>((c >> Shift) & 0xFF); };
  // Black adds nothing, so each channel must be half the face's; for a channel of 240 the expected
  // value is 120, within 1 for rounding.
  for (const int shift : {0, 8, 16}) EXPECT_NEAR(channel(shown, shift), channel(face, shift) / 2.0, 1) << shift;
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Panel = Create<TPanel>(Form.Get());
    Panel->SetParent(Form.Get());
    // The panel is 60 by 40, the size of Shot, so painting at 0, 0 maps panel pixels one to one.
    Panel->SetBounds(10, 10, 60, 40);
    Panel->SetCaption(L"");
    Panel->SetColor(Face);
  }
  void Shoot() { Panel->PaintTo(Shot.Canvas()->Handle(), 0, 0); }
  TTestForm Form;
  TPanel* Panel = nullptr;
  TBitmap Shot{60, 40, TPixelFormat::pf24bit};
  const TColor Face = RGBColor(40, 90, 160);
};

TEST_F(PanelTest, ARaisedBevelIsLightTopLeftAndDarkBottomRight) {
  Panel->SetBevelWidth(2);
  Shoot();
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  EXPECT_EQ(PixelAt(Shot, 0, 0), light);
  // With a bevel 2 pixels wide, the second column is still light.
  EXPECT_EQ(PixelAt(Shot, 1, 20), light);
  EXPECT_EQ(PixelAt(Shot, 30, 1), light);
  EXPECT_EQ(PixelAt(Shot, 59, 39), dark);
  EXPECT_EQ(PixelAt(Shot, 58, 20), dark);
  EXPECT_EQ(PixelAt(Shot, 30, 38), dark);
  // The far corners of a ring belong to the dark side.
  EXPECT_EQ(PixelAt(Shot, 59, 0), dark);
  EXPECT_EQ(PixelAt(Shot, 0, 39), dark);
  // Pixel 2, 2 is the first one inside the two-pixel bevel.
  EXPECT_EQ(PixelAt(Shot, 2, 2), Face);
  EXPECT_EQ(PixelAt(Shot, 30, 20), Face);
}

TEST_F(PanelTest, LoweredOuterRaisedInnerAndTheBorderRingBetween) {
  Panel->SetBevelOuter(bvLowered);
  Panel->SetBevelInner(bvRaised);
  Panel->SetBorderWidth(3);
  Shoot();
  TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  EXPECT_EQ(PixelAt(Shot, 0, 0), dark);  // outer, lowered
  EXPECT_EQ(PixelAt(Shot, 59, 39), light);
  // The outer bevel keeps its 1-pixel default, so the border ring takes offsets 1 to 3 and the
  // inner bevel starts at 4, giving 55, 35 as 59 - 4 and 39 - 4.
  EXPECT_EQ(PixelAt(Shot, 2, 2), Face);  // border ring
  EXPECT_EQ(PixelAt(Shot, 3, 20), Face);
  EXPECT_EQ(PixelAt(Shot, 4, 4), light);  // inner, raised
  EXPECT_EQ(PixelAt(Shot, 55, 35), dark);
  EXPECT_EQ(PixelAt(Shot, 30, 20), Face);
  // Inset 5 = outer bevel 1 + border 3 + inner bevel 1.
  EXPECT_EQ(Panel->BevelInset(), 5);
}

TEST_F(PanelTest, TheCaptionIsDrawnOnlyWhenShown) {
  Panel->SetBevelOuter(bvNone);
  Panel->Font()->SetColor(clWhite);
  Panel->Font()->SetHeight(-20);
  Panel->SetCaption(L"WWW");
  // With no bevel every pixel that differs from the face belongs to the caption.
  auto textPixels = [&] {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        if (PixelAt(Shot, x, y) != Face) ++n;
    return n;
  };
  Shoot();
  EXPECT_GT(textPixels(), 20);
  Panel->SetShowCaption(false);
  Shoot();
  EXPECT_EQ(textPixels(), 0);
}

TEST_F(PanelTest, AlignedChildrenStayInsideBevelsAndBorder) {
  Panel->SetBounds(10, 10, 100, 50);
  Panel->SetBevelWidth(2);
  Panel->SetBorderWidth(3);
  TPanel* child = Create<TPanel>(Form.Get());
  child->SetParent(Panel);
  child->SetAlign(alClient);
  // Inset 2 + 3 = 5 on each side of the 100 by 50 panel gives 5, 5 to 95, 45.
  EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 95, 45));
}

}  // namespace
}  // namespace tk
