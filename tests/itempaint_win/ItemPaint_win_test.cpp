// The item-painting entry points that take a device context or a control's
// skin data: each must give exactly the pixels of the pure routine, leave the
// device as it found it, and leak no GDI objects.
#include <windows.h>

#include <gtest/gtest.h>

#include "skin/base/sMessages.h"
#include "skin/controls/sPanel.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/pixels/sAlphaGraph.h"
#include "tests/paint/PaintTest.h"
#include "tests/support/GdiObjects_win.h"
#include "toolkit/Forms.h"

namespace kx {
namespace {

using painttest::Color;
using tk::TPoint;
using tk::TRect;

// A panel that answers skin queries itself. Messages with command 0 go to TsPanel's own handling.
// A background query is answered from the skin data into the TBackgroundQuery that LParam points
// to, and a state query returns CtrlSkinState; other commands are dropped.
class TAnsweringPanel : public TsPanel {
 public:
  explicit TAnsweringPanel(tk::TComponent* AOwner) : TsPanel(AOwner) {}
  void Dispatch(tk::TMessage& m) override {
    switch (CommandOf(m)) {
      case 0: TsPanel::Dispatch(m); return;
      case KX_QUERYBACKGROUND: SkinData()->AnswerBackgroundQuery(*reinterpret_cast<TBackgroundQuery*>(m.LParam)); break;
      case KX_QUERYSKINSTATE: m.Result = SkinData()->CtrlSkinState; break;
      default: break;
    }
  }
};

// A fixture that builds a skin manager with a 64 x 64 noise master picture and four sections,
// gives FRAMED a three-state border mask, and makes a form to host panels.
class ItemPaintWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager = tk::Create<TsSkinManager>(nullptr);
    // The calls below that take a nil manager use the default one, so the new manager must be it.
    ASSERT_EQ(DefaultManager(), Manager);
    Manager->Content().MasterBitmap = painttest::Noise(64, 64, painttest::pf24, 7);
    Flat = Add(L"PANEL", 0, 0xC0C0C0);
    Framed = Add(L"FRAMED", 30, 0x3080C0);
    Clear = Add(L"CLEAR", 100, 0xFFFFFF);
    Painted = Add(L"PAINTED", 0, 0x204060);
    // A 3-state border of 8 x 8 frames with 3-pixel margins for FRAMED.
    TsMaskData m;
    // Three 8 x 8 frames side by side make the 24 x 8 rectangle.
    m.R = TRect{0, 0, 24, 8};
    m.ImageCount = 3;
    m.MaskType = 0;
    m.DrawMode = 0;
    m.Manager = &Manager->Content();
    m.ClassName = L"FRAMED";
    m.PropertyName = L"BORDERS";
    m.WL = m.WT = m.WR = m.WB = 3;
    Manager->ma().push_back(std::move(m));
    // The mask was pushed last, so its index is size - 1.
    Manager->gd()[Framed].BorderIndex = static_cast<int>(Manager->ma().size()) - 1;
    Form = tk::Create<tk::TForm>(tk::Application);
    Form->SetBounds(10, 10, 400, 300);
  }
  // The form, which owns the panels, is freed before the manager.
  void TearDown() override {
    tk::FreeAndNil(Form);
    tk::FreeAndNil(Manager);
  }
  // Appends a section with one colour for normal and hot and no border, and returns its index.
  int Add(const wchar_t* name, int transparency, tk::TColor color) {
    TsGeneralData s;
    s.ClassName = name;
    s.Transparency = transparency;
    s.Color = s.HotColor = color;
    s.BorderIndex = -1;
    Manager->gd().push_back(s);
    return static_cast<int>(Manager->gd().size()) - 1;
  }
  // Creates a form-owned panel under parent, setting its section between BeginReading and
  // EndReading and calling Loaded once its handle exists.
  TAnsweringPanel* Panel(tk::TWinControl* parent, const wchar_t* section, int x, int y, int w, int h) {
    auto* p = tk::Create<TAnsweringPanel>(Form);
    p->BeginReading();
    p->SetParent(parent);
    p->SetBounds(x, y, w, h);
    p->SetSkinSection(section);
    p->HandleNeeded();
    p->EndReading();
    p->Loaded();
    return p;
  }
  const TkxSkinContent* Skin() { return &Manager->Content(); }

  TsSkinManager* Manager = nullptr;
  tk::TForm* Form = nullptr;
  int Flat = -1, Framed = -1, Clear = -1, Painted = -1;
};

// Pixels of a at (ax + x, ay + y) against b at (x, y) over b's size.
::testing::AssertionResult SameArea(tk::TBitmap& a, int ax, int ay, tk::TBitmap& b) {
  // Pending pixel writes are flushed so that device drawing is seen by Color.
  tk::detail::FlushPixelStore();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (Color(a, ax + x, ay + y) != Color(b, x, y))
        return ::testing::AssertionFailure() << "differs at " << x << "," << y;
  return ::testing::AssertionSuccess();
}

TEST_F(ItemPaintWinTest, ADevicePaintEqualsThePurePaintAndTouchesOnlyItsRectangle) {
  auto target = painttest::Noise(80, 60, painttest::pf24, 3);
  auto before = painttest::Copy(*target);
  HDC dc = target->Canvas()->Handle();
  // No parent picture, a zero offset and a plain fill colour.
  const TCacheInfo ci{nullptr, 0, 0, 0x10E010, false};
  const TRect r{5, 6, 45, 36};
  const TPoint offset{5, 6};

  for (int state = 0; state < 2; ++state) {
    // The device paint writes at r in the target; the pure paint writes the same section at the
    // origin of its own bitmap with the same offset, and the two must match pixel for pixel.
    PaintSectionToDevice(Framed, L"FRAMED", ci, Manager, dc, offset, r, state, true);
    auto pure = NewBitmap24(r.Width(), r.Height());
    PaintSectionLook(Framed, L"FRAMED", ci, -1, -1, Skin(), pure.get(), offset, TRect{0, 0, r.Width(), r.Height()},
                     state, true);
    EXPECT_TRUE(SameArea(*target, r.Left, r.Top, *pure)) << "state " << state;
  }
  tk::detail::FlushPixelStore();
  // Every pixel outside r must still equal the copy taken before painting.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      if (!r.Contains(TPoint{x, y})) { ASSERT_EQ(Color(*target, x, y), Color(*before, x, y)) << x << "," << y; }
    }

  // A nil manager is the default one; an empty or off-origin rectangle paints nothing.
  auto copy = painttest::Copy(*target);
  PaintSectionToDevice(Flat, L"PANEL", ci, nullptr, dc, offset, TRect{-1, 0, 10, 10}, 0, true);
  PaintSectionToDevice(Flat, L"PANEL", ci, nullptr, dc, offset, TRect{10, 10, 10, 20}, 0, true);
  // A null device must paint nothing either.
  PaintSectionToDevice(Flat, L"PANEL", ci, nullptr, nullptr, offset, r, 0, true);
  tk::detail::FlushPixelStore();
  EXPECT_TRUE(painttest::SameBytes(*target, *copy));
  // A rectangle at the origin does paint, and (3, 3) shows Flat's colour.
  PaintSectionToDevice(Flat, L"PANEL", ci, nullptr, dc, offset, TRect{0, 0, 4, 4}, 0, true);
  tk::detail::FlushPixelStore();
  EXPECT_EQ(Color(*target, 3, 3), 0xC0C0C0u);
}

TEST_F(ItemPaintWinTest, DevicePaintsRestoreTheDeviceAndLeakNoGdiObjects) {
  auto target = painttest::Noise(80, 60, painttest::pf24, 3);
  HDC dc = target->Canvas()->Handle();
  const TCacheInfo ci{nullptr, 0, 0, 0x10E010, false};
  auto bmp = NewBitmap24(30, 20), tiny = NewBitmap24(2, 2);
  // Once first so lazily made engine objects are not counted.
  PaintSectionToDevice(Framed, L"FRAMED", ci, Manager, dc, TPoint{}, TRect{2, 2, 40, 30}, 1, true);
  PaintSectionByName(bmp.get(), L"FRAMED", L"", dc, 0, TRect{4, 4, 34, 24}, Manager, 0);
  PaintSectionToDevice(Flat, L"PANEL", ci, Manager, dc, TPoint{}, TRect{0, 0, 2, 2}, 0, true);
  PaintSectionByName(tiny.get(), L"CLEAR", L"", dc, 0, TRect{0, 0, 2, 2}, Manager, 0);

  // The objects selected into the device and into bmp's canvas are recorded, so each call must put
  // them back.
  const HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP), brush = ::GetCurrentObject(dc, OBJ_BRUSH),
                pen = ::GetCurrentObject(dc, OBJ_PEN), font = ::GetCurrentObject(dc, OBJ_FONT);
  const HGDIOBJ ownBitmap = ::GetCurrentObject(bmp->Canvas()->Handle(), OBJ_BITMAP);
  const std::size_t objects = tk::test::GdiObjects();
  // Fifty rounds vary the offset, the start column, the state and the last flag. Flat's colour
  // changes each round, so each call sees a new colour.
  for (int i = 0; i < 50; ++i) {
    PaintSectionToDevice(Framed, L"FRAMED", ci, Manager, dc, TPoint{i, 0}, TRect{2, 2, 40, 30}, i % 3, i % 2 == 0);
    PaintSectionByName(bmp.get(), L"FRAMED", L"", dc, 0, TRect{i % 40, 4, 34, 24}, Manager, i % 3);
    Manager->gd()[Flat].Color = 0x010101u * static_cast<unsigned>(i + 1);
    PaintSectionToDevice(Flat, L"PANEL", ci, Manager, dc, TPoint{}, TRect{0, 0, 2, 2}, 0, true);
    PaintSectionByName(tiny.get(), L"CLEAR", L"", dc, 0, TRect{0, 0, 2, 2}, Manager, 0);
  }
  // The GDI object count after the loop must equal the count before it.
  EXPECT_EQ(tk::test::GdiObjects(), objects);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), bitmap);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), font);
  EXPECT_EQ(::GetCurrentObject(bmp->Canvas()->Handle(), OBJ_BITMAP), ownBitmap);
  // PaintSectionByName must also leave the bitmap's size as it was.
  EXPECT_EQ(bmp->Width(), 30);
  EXPECT_EQ(bmp->Height(), 20);
}

TEST_F(ItemPaintWinTest, PaintingByNameTakesTheParentFromTheDeviceOrTheFillColour) {
  auto screen = painttest::Noise(80, 60, painttest::pf24, 11);
  HDC dc = screen->Canvas()->Handle();
  const TRect r{7, 9, 37, 29};

  // A fully see-through section shows what the device holds at r.
  auto bmp = NewBitmap24(30, 20);
  // The return value is the index of the section painted, Clear here.
  EXPECT_EQ(PaintSectionByName(bmp.get(), L"CLEAR", L"", dc, 0, r, Manager, 0), Clear);
  // The fully see-through section leaves bmp equal to the device's pixels at r.
  EXPECT_TRUE(SameArea(*screen, r.Left, r.Top, *bmp));

  // Half see-through over the device equals the pure routine over a copy.
  Manager->gd()[Framed].Transparency = 50;
  // pure is filled below with a copy of the device at r, so the pure overload, given true for a
  // bitmap that already holds the parent, starts from the same background.
  auto pure = NewBitmap24(30, 20);
  ::BitBlt(pure->Canvas()->Handle(), 0, 0, 30, 20, dc, r.Left, r.Top, SRCCOPY);
  EXPECT_EQ(PaintSectionByName(pure.get(), L"FRAMED", L"", true, 0, Skin(), 1), Framed);
  EXPECT_EQ(PaintSectionByName(bmp.get(), L"FRAMED", L"", dc, 0, r, Manager, 1), Framed);
  EXPECT_TRUE(SameArea(*bmp, 0, 0, *pure));

  // Without a device the parent is the fill colour; an unknown name falls back.
  auto pureFill = NewBitmap24(30, 20);
  // The pure overload with false takes 0x0000FF as the parent colour.
  EXPECT_EQ(PaintSectionByName(pureFill.get(), L"FRAMED", L"", false, 0x0000FF, Skin(), 0), Framed);
  // With a null device and manager, the unknown name falls back to the second name, FRAMED,
  // painted over the fill colour.
  EXPECT_EQ(PaintSectionByName(bmp.get(), L"NOSUCH", L"FRAMED", nullptr, 0x0000FF, r, nullptr, 0), Framed);
  EXPECT_TRUE(SameArea(*bmp, 0, 0, *pureFill));

  // An unknown name with no fallback gives -1, and so does a null bitmap.
  EXPECT_EQ(PaintSectionByName(bmp.get(), L"NOSUCH", L"", dc, 0, r, Manager, 0), -1);
  EXPECT_EQ(PaintSectionByName(nullptr, L"PANEL", L"", dc, 0, r, Manager, 0), -1);
}

TEST_F(ItemPaintWinTest, AControlsSkinDataPaintsAsItsIndexesAndColourSay) {
  TAnsweringPanel* p = Panel(Form, L"FRAMED", 0, 0, 60, 40);
  TsCommonData& d = *p->SkinData();
  // The skin data's section index, name, both texture indexes and the manager's content must reach
  // the TkxControlSkin; with no custom colour set, CustomColor is kxKeyColor.
  TkxControlSkin s = ControlSkinOf(d);
  EXPECT_EQ(s.SkinIndex, Framed);
  EXPECT_EQ(s.SkinSection, L"FRAMED");
  EXPECT_EQ(s.HotTexture, d.HotTexture);
  EXPECT_EQ(s.Texture, d.Texture);
  EXPECT_EQ(s.Skin, Skin());
  EXPECT_EQ(s.CustomColor, kxKeyColor);

  // Once the custom-colour flag is on, the control's colour is passed as RGB.
  d.SetCustomColor(true);
  p->SetColor(tk::clRed);
  EXPECT_EQ(ControlSkinOf(d).CustomColor, tk::ColorToRGB(tk::clRed));

  const TCacheInfo ci{nullptr, 0, 0, 0x10E010, false};
  for (int state = 0; state < 2; ++state) {
    auto got = NewBitmap24(60, 40), want = NewBitmap24(60, 40);
    // The overloads taking TsCommonData must give the same pixels as those taking the
    // TkxControlSkin made from it, for the whole look and for a background rectangle inside it.
    PaintControlLook(d, ci, true, true, got.get(), TPoint{3, 4}, TRect{0, 0, 60, 40}, state);
    PaintControlLook(ControlSkinOf(d), ci, true, true, want.get(), TPoint{3, 4}, TRect{0, 0, 60, 40}, state);
    EXPECT_TRUE(SameArea(*got, 0, 0, *want)) << "look, state " << state;
    PaintControlBackground(d, ci, state, got.get(), TPoint{3, 4}, TRect{5, 5, 50, 30});
    PaintControlBackground(ControlSkinOf(d), ci, state, want.get(), TPoint{3, 4}, TRect{5, 5, 50, 30});
    EXPECT_TRUE(SameArea(*got, 0, 0, *want)) << "background, state " << state;
  }
}

TEST_F(ItemPaintWinTest, OverANestedParentTheLookShowsTheOutermostPictureAtTheSummedOffset) {
  Manager->gd()[Painted].GradientPercent = 60;  // not flat: the base answers with its picture
  TAnsweringPanel* base = Panel(Form, L"PAINTED", 0, 0, 300, 200);
  base->SkinData()->InitCacheBmp();
  tk::TBitmap* cache = base->SkinData()->FCacheBmp.get();
  // From here the cache exists; the loop below writes x * 7 into the low bits and y from bit 12
  // up, so a shifted read gives another colour.
  ASSERT_NE(cache, nullptr);
  // Give the picture texture so a wrong offset shows.
  for (int y = 0; y < cache->Height(); ++y)
    for (int x = 0; x < cache->Width(); ++x) painttest::Put(*cache, x, y, static_cast<tk::TColor>((x * 7) | (y << 12)));
  // Three fully see-through panels nest at (10, 20), (3, 4) and (5, 6) inside the base.
  TAnsweringPanel* outer = Panel(base, L"CLEAR", 10, 20, 150, 120);
  TAnsweringPanel* inner = Panel(outer, L"CLEAR", 3, 4, 60, 50);
  TAnsweringPanel* child = Panel(inner, L"CLEAR", 5, 6, 20, 10);

  auto got = NewBitmap24(20, 10);
  PaintControlLookOverParent(*child->SkinData(), inner, true, true, got.get(), TPoint{5, 6}, TRect{0, 0, 20, 10}, 0);
  auto want = NewBitmap24(20, 10);
  // The expected paint uses the cache directly at (13, 24), outer's 10 + 3 and 20 + 4; the child's
  // own (5, 6) comes in through the point.
  PaintControlLook(*child->SkinData(), TCacheInfo{cache, 13, 24, kxKeyColor, true}, true, true, want.get(),
                   TPoint{5, 6}, TRect{0, 0, 20, 10}, 0);
  EXPECT_TRUE(SameArea(*got, 0, 0, *want));
  // Since CLEAR is fully see-through, the child's pixels equal the cache at (13 + 5, 24 + 6).
  EXPECT_TRUE(SameArea(*cache, 18, 30, *got)) << "the child sits at (18, 30) of the outermost picture";

  // A flat parent answers its colour; no parent leaves the colour unknown.
  Manager->gd()[Clear].Transparency = 50;
  TAnsweringPanel* flat = Panel(Form, L"PANEL", 0, 0, 50, 50);
  TAnsweringPanel* over = Panel(flat, L"CLEAR", 1, 1, 20, 10);
  PaintControlLookOverParent(*over->SkinData(), flat, true, true, got.get(), TPoint{1, 1}, TRect{0, 0, 20, 10}, 0);
  // PANEL's colour 0xC0C0C0 as a plain parent colour, with no picture.
  PaintControlLook(*over->SkinData(), TCacheInfo{nullptr, 0, 0, 0xC0C0C0, false}, true, true, want.get(), TPoint{1, 1},
                   TRect{0, 0, 20, 10}, 0);
  EXPECT_TRUE(SameArea(*got, 0, 0, *want));
  PaintControlLookOverParent(*over->SkinData(), nullptr, true, true, got.get(), TPoint{1, 1}, TRect{0, 0, 20, 10}, 0);
  // The expected paint passes kxKeyColor and no picture.
  PaintControlLook(*over->SkinData(), TCacheInfo{nullptr, 0, 0, kxKeyColor, false}, true, true, want.get(),
                   TPoint{1, 1}, TRect{0, 0, 20, 10}, 0);
  EXPECT_TRUE(SameArea(*got, 0, 0, *want));
}

}  // namespace
}  // namespace kx
