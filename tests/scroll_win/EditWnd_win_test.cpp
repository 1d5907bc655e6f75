// The memo with the skin switched off and on again: the edit window is
// recreated without its adapter and gets one back, keeping what the user
// had in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/controls/kxEditWnd.h"
#include "skin/controls/sMemo.h"
#include "skin/engine/kxCommands.h"
#include "tests/manager_win/Support_win.h"
#include "tests/support/Pump_win.h"

namespace kx {
namespace {

using tk::test::PumpPending;

// n lines numbered from 0, each ended by CR LF; the text ends with a break, so the edit holds one
// empty line after the last.
std::wstring Lines(int n) {
  std::wstring s;
  for (int i = 0; i < n; ++i) s += L"line " + std::to_wstring(i) + L"\r\n";
  return s;
}

// A form that hands the manager's commands on to its controls, as a
// skinned form does.
class TRelayForm : public tk::TForm {
 public:
  explicit TRelayForm(tk::TComponent* AOwner) : tk::TForm(AOwner) {}
  // The manager's command is broadcast to the children first, then handled by the form as usual.
  void WndProc(tk::TMessage& m) override {
    if (m.Msg == SM_KESTRIXCMD) BroadcastToChildren(this, m);
    tk::TForm::WndProc(m);
  }
};

TEST(EditWnd, TheSkinOffAndOnKeepsTextSelectionAndFirstLineAndMovesTheAdapter) {
  TsSkinManager* manager = mgrtest::LoadedManager(L"", L"Pearlmist (internal)");
  {
    mgrtest::TOwned<TRelayForm> form(tk::Create<TRelayForm>(tk::Application));
    form->SetBounds(50, 50, 500, 400);
    auto* memo = tk::Create<TsMemo>(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(0, 0, 400, 300);
    memo->SetScrollBars(tk::ssVertical);
    memo->SetSkinSection(L"EDIT");
    memo->Loaded();
    form->Show();
    PumpPending();
    // Set after showing so that the handle exists for the selection and scroll messages.
    memo->SetText(Lines(300));
    memo->SetSelStart(40);
    memo->SetSelLength(25);
    ::SendMessageW(memo->Handle(), EM_LINESCROLL, 0, 120);
    PumpPending();
    // The adapter is reachable both from the memo and as a property on its window handle.
    ASSERT_NE(memo->ListSW(), nullptr);
    EXPECT_EQ(::GetPropW(memo->Handle(), kxAdapterProp), memo->ListSW());
    const int top = static_cast<int>(::SendMessageW(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
    // After scrolling 120 lines the first visible line must be well past 100, or the keep check
    // would prove little.
    ASSERT_GT(top, 100);

    // Text, selection and first visible line must all match their state before the switch.
    auto same = [&](const char* when) {
      EXPECT_EQ(memo->Text(), Lines(300)) << when;
      EXPECT_EQ(memo->SelStart(), 40) << when;
      EXPECT_EQ(memo->SelLength(), 25) << when;
      EXPECT_EQ(::SendMessageW(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), top) << when;
    };
    // Turning the skin off must drop the adapter from both places while the window's contents
    // stay.
    manager->SetActive(false);
    PumpPending();
    EXPECT_EQ(memo->ListSW(), nullptr);
    EXPECT_EQ(::GetPropW(memo->Handle(), kxAdapterProp), nullptr);
    same("skin off");
    manager->SetActive(true);
    PumpPending();
    ASSERT_NE(memo->ListSW(), nullptr);
    EXPECT_EQ(::GetPropW(memo->Handle(), kxAdapterProp), memo->ListSW());
    same("skin on");
  }
  // The manager is freed only after the form's scope has ended, so the form and memo go first.
  tk::FreeAndNil(manager);
}

// A memo whose window is made anew when its colour changes.
class TRecreatingMemo : public TsMemo {
 public:
  explicit TRecreatingMemo(tk::TComponent* AOwner) : TsMemo(AOwner) {}
  bool Armed = false;
  int Recreations = 0;
  void WndProc(tk::TMessage& m) override {
    TsMemo::WndProc(m);
    // Recreates at most once, only with a live handle and only when armed, so the colour messages
    // of the recreation itself cannot loop.
    if (m.Msg == tk::CM_COLORCHANGED && HandleAllocated() && Armed && Recreations == 0) {
      ++Recreations;
      RecreateWnd();
    }
  }
};

// A memo of Memo's class with a vertical bar at the form's corner, shown.
template <class Memo>
Memo* ShownMemo(TRelayForm* Form, int W, int H) {
  Form->SetBounds(50, 50, W + 100, H + 100);
  auto* memo = tk::Create<Memo>(Form);
  memo->SetParent(Form);
  memo->SetBounds(0, 0, W, H);
  memo->SetScrollBars(tk::ssVertical);
  memo->Loaded();
  Form->Show();
  return memo;
}

TEST(EditWnd, AColourChangeThatRecreatesTheWindowEndsTheSkinColoursAndANewAdapterTakesOver) {
  TsSkinManager* manager = mgrtest::LoadedManager(L"", L"Pearlmist (internal)");
  {
    mgrtest::TOwned<TRelayForm> form(tk::Create<TRelayForm>(tk::Application));
    auto* memo = ShownMemo<TRecreatingMemo>(form.get(), 400, 300);
    memo->SetText(L"kept");
    PumpPending();
    // The skin's colours are applied again over a colour of the memo's own.
    memo->SetColor(tk::TColor(0x123456));
    // Armed only now, so that setting the colour above does not recreate the window.
    memo->Armed = true;
    // A refresh command carrying the manager, sent straight to the handle so it is handled at
    // once, before the pump.
    const tk::TMessage refresh = MakeCommand(KX_SKINREFRESH, reinterpret_cast<intptr_t>(manager));
    ::SendMessageW(memo->Handle(), refresh.Msg, refresh.WParam, refresh.LParam);
    PumpPending();
    EXPECT_EQ(memo->Recreations, 1);
    ASSERT_NE(memo->ListSW(), nullptr);
    // The adapter on the new handle must be a live one, and the skin data must have left its
    // updating state.
    EXPECT_FALSE(memo->ListSW()->Destroyed);
    EXPECT_EQ(::GetPropW(memo->Handle(), kxAdapterProp), memo->ListSW());
    EXPECT_FALSE(memo->SkinData()->IsUpdating());
    EXPECT_EQ(memo->Text(), L"kept");
  }
  tk::FreeAndNil(manager);
}

// The window printed into a 32-bit picture whose drawing origin is already
// moved to Origin.
std::vector<uint32_t> Printed(HWND w, POINT Origin, SIZE Size) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = Size.cx;
  // A negative height gives a top-down section, so row y starts at y * width in the returned
  // vector.
  bi.bmiHeader.biHeight = -Size.cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::PatBlt(dc, 0, 0, Size.cx, Size.cy, BLACKNESS);
  ::SetViewportOrgEx(dc, Origin.x, Origin.y, nullptr);
  ::SendMessageW(w, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
  ::GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  // Read after GdiFlush so that batched drawing has reached the bits, and copied out before the
  // section is deleted.
  std::vector<uint32_t> out(p, p + Size.cx * Size.cy);
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  return out;
}

TEST(EditWnd, PrintingThroughAMovedOriginMovesTheWholePictureByIt) {
  TsSkinManager* manager = mgrtest::LoadedManager(L"", L"Pearlmist (internal)");
  {
    constexpr int kW = 200, kH = 150, kDx = 40, kDy = 30;
    mgrtest::TOwned<TRelayForm> form(tk::Create<TRelayForm>(tk::Application));
    auto* memo = ShownMemo<TsMemo>(form.get(), kW, kH);
    memo->SetText(Lines(40));
    PumpPending();
    ASSERT_NE(memo->ListSW(), nullptr);
    // Larger than the memo by the offset, so the moved print still fits whole.
    constexpr SIZE kSize{kW + kDx, kH + kDy};
    const std::vector<uint32_t> plain = Printed(memo->Handle(), POINT{0, 0}, kSize);
    const std::vector<uint32_t> moved = Printed(memo->Handle(), POINT{kDx, kDy}, kSize);
    int differing = 0, inked = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Pixel (x, y) of the plain print must sit at (x + 40, y + 30) of the moved one; the top
        // byte is ignored.
        const uint32_t a = plain[size_t(y * kSize.cx + x)], b = moved[size_t((y + kDy) * kSize.cx + x + kDx)];
        differing += (a & 0xFFFFFF) != (b & 0xFFFFFF);
        // Black pixels are counted, as an unprinted picture stays all black.
        inked += (a & 0xFFFFFF) == 0;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_LT(inked, kW * kH / 4);  // the picture was printed, not left black
  }
  tk::FreeAndNil(manager);
}

}  // namespace
}  // namespace kx
