// The engine's buttons under a skin of hand-made sections: the push button's
// window region (cut from the border's see-through corner pixels once, not
// again on a repaint, and again after a resize), the look it shows when a
// fade is cut short or has no steps, and the speed button's drop-down arrow
// and menu.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "skin/controls/sButton.h"
#include "skin/controls/sSpeedButton.h"
#include "skin/engine/sSkinManager.h"
#include "tests/controls_win/Support_win.h"
#include "toolkit/Menus.h"

namespace tk {
namespace {

using test::PumpPending;

bool InRegion(HWND Wnd, int X, int Y) {
  HRGN r = ::CreateRectRgn(0, 0, 0, 0);
  const bool in = ::GetWindowRgn(Wnd, r) != ERROR && ::PtInRegion(r, X, Y);
  ::DeleteObject(r);
  return in;
}

// A 9 x 9 border of one frame, 3 pixels each side, whose outermost corner
// pixels are see-through.
kx::TsMaskData CornerMask(kx::TsSkinManager* Manager) {
  auto mask = std::make_unique<TBitmap>(9, 9, TPixelFormat::pf24bit);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool corner = (x == 0 || x == 8) && (y == 0 || y == 8);
      uint8_t* p = mask->ScanLine(y) + x * 3;
      p[0] = corner ? 255 : 90, p[1] = corner ? 0 : 90, p[2] = corner ? 255 : 90;
    }
  kx::TsMaskData m;
  m.Bmp = std::move(mask);
  m.R = TRect{0, 0, 9, 9};
  m.ImageCount = 1;
  m.WL = m.WT = m.WR = m.WB = 3;
  m.Manager = &Manager->Content();
  return m;
}

class SkinnedButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager = Create<kx::TsSkinManager>(nullptr);
    Manager->ma().push_back(CornerMask(Manager));
    kx::TsGeneralData s;
    s.ClassName = L"BUTTON";
    s.Color = RGBColor(230, 230, 230);
    s.HotColor = RGBColor(40, 40, 40);
    s.BorderIndex = 0;
    Manager->gd().push_back(s);
    s.ClassName = L"SPEEDBUTTON";
    s.BorderIndex = -1;
    Manager->gd().push_back(s);
    Manager->SkinData().Active = true;
    Button = Create<kx::TsButton>(Form.Get());
    Button->SetSkinSection(L"BUTTON");
    Button->SetParent(Form.Get());
    Button->SetBounds(20, 20, 75, 25);
    Button->SetCaption(L"OK");
    Form->HandleNeeded();
    ::UpdateWindow(Button->Handle());
    PumpPending();
  }
  void TearDown() override { FreeAndNil(Manager); }

  kx::TsGeneralData& ButtonSection() { return Manager->gd()[0]; }
  // A point of the face clear of the border and the caption.
  COLORREF Shown() {
    HDC dc = ::GetDC(Button->Handle());
    const COLORREF c = ::GetPixel(dc, 6, 12);
    ::ReleaseDC(Button->Handle(), dc);
    return c;
  }
  // The same point of the look built anew for the button's present state.
  COLORREF Whole() {
    Button->PrepareCache();
    return ::GetPixel(Button->SkinData()->FCacheBmp->Canvas()->Handle(), 6, 12);
  }

  kx::TsSkinManager* Manager = nullptr;
  test::TTestForm Form;
  kx::TsButton* Button = nullptr;
};

TEST_F(SkinnedButtonTest, TheRegionIsCutOnceRepaintsKeepItAndAResizeCutsItAgain) {
  HWND w = Button->Handle();
  EXPECT_EQ(::GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  ASSERT_EQ(Button->RegionsApplied(), 1);
  EXPECT_FALSE(InRegion(w, 0, 0));
  EXPECT_TRUE(InRegion(w, 1, 0));
  EXPECT_FALSE(InRegion(w, 74, 24));
  for (int i = 0; i < 3; ++i) {
    ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
  }
  EXPECT_EQ(Button->RegionsApplied(), 1);
  Button->SetBounds(20, 20, 90, 30);
  ::UpdateWindow(w);
  PumpPending();
  EXPECT_EQ(Button->RegionsApplied(), 2);
  EXPECT_FALSE(InRegion(w, 89, 29));
  EXPECT_TRUE(InRegion(w, 88, 29));
}

TEST_F(SkinnedButtonTest, AFadeCutShortByDisablingLeavesTheWholeLookDisabledAndEnabledAgain) {
  ButtonSection().FadingEnabled = true;
  ButtonSection().FadingIterations = 100;
  Button->Perform(CM_MOUSEENTER);
  test::PumpFor(50);  // some frames of the second it takes
  ASSERT_TRUE(Button->Fading());
  Button->SetEnabled(false);
  test::PumpPending();
  EXPECT_FALSE(Button->Fading());
  EXPECT_EQ(Shown(), Whole()) << "disabled";
  Button->SetEnabled(true);
  test::PumpPending();
  EXPECT_EQ(Shown(), Whole()) << "enabled again";
}

TEST_F(SkinnedButtonTest, AFadeOfNoStepsShowsTheNewLook) {
  ButtonSection().FadingEnabled = true;
  ButtonSection().FadingIterations = 0;
  const COLORREF before = Shown();
  Button->Perform(CM_MOUSEENTER);
  ASSERT_TRUE(test::PumpUntil([&] { return !Button->Fading(); }));
  test::PumpPending();
  EXPECT_NE(Shown(), before);
  EXPECT_EQ(Shown(), Whole());
}

// Freed memory is filled with a pattern and kept until the test ends: a
// touch of a freed button then faults at once instead of reading stale bytes.
class TPoisonedSpeedButton : public kx::TsSpeedButton {
 public:
  using kx::TsSpeedButton::TsSpeedButton;
  static void operator delete(void* P, size_t Size) {
    std::memset(P, 0xDD, Size);
    Graves.push_back(P);
  }
  inline static std::vector<void*> Graves;
};

class SpeedButtonDropDownTest : public SkinnedButtonTest {
 protected:
  void TearDown() override {
    for (void* p : TPoisonedSpeedButton::Graves) ::operator delete(p);
    TPoisonedSpeedButton::Graves.clear();
    SkinnedButtonTest::TearDown();
  }
  kx::TsSpeedButton* DropDownButton(int Left, TPopupMenu* Menu) {
    auto* b = Create<TPoisonedSpeedButton>(Form.Get());
    b->SetParent(Form.Get());
    b->SetBounds(Left, 60, 60, 30);
    b->SetButtonStyle(kx::tbsDropDown);
    b->SetDropdownMenu(Menu);
    return b;
  }
  // Presses the button for real, and Escape once its menu shows.
  static bool DropDownAndClose(kx::TsSpeedButton* B, const std::function<bool()>& Closed) {
    const POINT at = test::ScreenPoint(B, 10, 15);
    test::THelper h([at] {
      test::MoveMouse(at);
      test::MouseButton(false, true);
      const bool shown = test::WaitForMenuWindow() != nullptr;
      if (shown) test::KeyTap(VK_ESCAPE);
      test::MouseButton(false, false);
    });
    const bool closed = test::PumpUntil(Closed);
    h.Join();
    test::PumpPending();
    return closed;
  }
};

TEST_F(SpeedButtonDropDownTest, AButtonFreedWhileItsMenuClosesIsNotTouchedAndTheNextMenuOpens) {
  TPopupMenu* menu = Create<TPopupMenu>(Form.Get());
  auto* item = Create<TMenuItem>(menu);
  item->SetCaption(L"Item");
  menu->Items()->Add(item);
  kx::TsSpeedButton* doomed = DropDownButton(20, menu);
  kx::TsSpeedButton* other = DropDownButton(100, menu);
  int closes = 0;
  menu->OnClose = [&](TObject*) {
    ++closes;
    FreeAndNil(doomed);
  };
  ASSERT_TRUE(DropDownAndClose(doomed, [&] { return closes == 1; }));
  EXPECT_EQ(doomed, nullptr);
  EXPECT_TRUE(DropDownAndClose(other, [&] { return closes == 2; })) << "a drop-down is still taken for open";
}

TEST_F(SpeedButtonDropDownTest, AnArrowMaskWithoutLayersIsLeftOutInsteadOfDividingByZero) {
  kx::TsMaskData arrow = CornerMask(Manager);
  arrow.MaskType = -1;
  Manager->ma().push_back(std::move(arrow));
  Manager->ConstData().MaskArrowBottom = static_cast<int16_t>(Manager->ma().size() - 1);
  kx::TsSpeedButton* b = DropDownButton(20, nullptr);
  b->PrepareCache();
  // The arrow area keeps the face it was given.
  EXPECT_EQ(::GetPixel(b->SkinData()->FCacheBmp->Canvas()->Handle(), b->Width() - 8, 15), RGB(230, 230, 230));
}

}  // namespace
}  // namespace tk
