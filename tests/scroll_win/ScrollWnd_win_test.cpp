// The skinned scroll bars on a multi-line edit window holding 300 lines:
// what the bar shows, what clicks, holds and drags on it do to the text,
// that the bar survives the edit's own redrawing of the system bar, and
// that detaching gives the system bar back without cutting a later
// subclasser out of the chain or leaking GDI objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>

#include "skin/controls/kxScrollWnd.h"
#include "tests/manager_win/Support_win.h"
#include "tests/support/GdiObjects_win.h"
#include "tests/support/Pump_win.h"

namespace kx {
namespace {

using tk::test::PumpFor;
using tk::test::PumpPending;

// The internal skin's track (SCROLLBAR1V/2V) and thumb (SCROLLSLIDERV); the
// system bar under Wine is 0xF5F5F5 with a white thumb.
constexpr COLORREF kTrack = 16381942;
constexpr COLORREF kThumb = 13814468;
// The thumb's colour while the mouse is over it.
constexpr COLORREF kHotThumb = 11839648;
// A private message that only OverProc answers, to show it is still in the window's chain.
constexpr UINT WM_PROBE = WM_APP + 11;
constexpr int kLines = 300;

// With an empty word, each line is just its number.
std::wstring Lines(int n, const wchar_t* word = L"line ") {
  std::wstring s;
  for (int i = 0; i < n; ++i) s += word + std::to_wstring(i) + L"\r\n";
  return s;
}

// Colours match within 2 per channel, so small drawing differences still count as equal.
bool Near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return std::abs(x - y) <= 2; };
  return d(tk::GetRValue(a), tk::GetRValue(b)) && d(tk::GetGValue(a), tk::GetGValue(b)) && d(tk::GetBValue(a), tk::GetBValue(b));
}

WNDPROC OverPrev = nullptr;
// A subclass installed over the adapter: it answers WM_PROBE with 42 and passes every other
// message to the procedure it replaced.
LRESULT CALLBACK OverProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PROBE) return 42;
  return ::CallWindowProcW(OverPrev, w, m, wp, lp);
}

// Each test gets a fresh popup host with a multi-line edit of 300 lines; the manager is loaded
// once for the suite, and A holds the adapter once attached.
class ScrollBars : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Manager = mgrtest::LoadedManager(L"", L"Pearlmist (internal)"); }
  static void TearDownTestSuite() { tk::FreeAndNil(Manager); }

  void SetUp() override {
    Host = ::CreateWindowExW(0, L"STATIC", L"scroll host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 340, nullptr, nullptr,
                             nullptr, nullptr);
    Edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 10, 10,
                             300, 260, Host, nullptr, nullptr, nullptr);
    ::SetWindowTextW(Edit, Lines(kLines).c_str());
    PumpPending();
  }
  void TearDown() override {
    // Only an adapter still attached is detached; tests that detach it themselves leave A null.
    if (A) DetachScrollBars(Edit, true, false, A);
    ::DestroyWindow(Host);
    PumpPending();
  }

  void Attach() {
    // Attached with the EDIT section and the shared manager; the pump lets the frame redraw before
    // pixels are read.
    A = AttachAdapter<TkxScrollWnd>(Edit, true, tk::String(L"EDIT"), Manager, nullptr);
    PumpPending();
  }

  int FirstLine() const { return static_cast<int>(::SendMessageW(Edit, EM_GETFIRSTVISIBLELINE, 0, 0)); }
  // The first line of the last page.
  int LastPageLine() const {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Edit, SB_VERT, &si);
    // First line of the last page, e.g. nMax 300 and a page of 16 give 285.
    return si.nMax - static_cast<int>(si.nPage) + 1;
  }
  tk::TRect Bar() const { return VertBarRect(*A); }  // screen
  // Five pixels above the bar's bottom, inside the down arrow.
  POINT DownArrow() const { return POINT{(Bar().Left + Bar().Right) / 2, Bar().Bottom - 5}; }
  // The thumb's screen position, computed by ThumbGeometry from the system's scroll info, with the
  // system's arrow length.
  TkxThumb Thumb() const {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Edit, SB_VERT, &si);
    TkxBarValues v;
    v.ArrowLength = ::GetSystemMetrics(SM_CXHSCROLL);
    v.Min = si.nMin;
    v.Max = si.nMax;
    v.Page = si.nPage;
    v.Pos = si.nPos;
    return ThumbGeometry(v, Bar());
  }
  // A screen point on the track away from the thumb.
  POINT OnTrack() const {
    const tk::TRect b = Bar();
    const TkxThumb t = Thumb();
    // With the thumb in the lower half of the bar the probe goes 22 pixels below the top;
    // otherwise 22 pixels above the bottom.
    const int y = t.Start - b.Top > b.Height() / 2 ? b.Top + 22 : b.Bottom - 22;
    return POINT{(b.Left + b.Right) / 2, y};
  }
  POINT OnThumb() const {
    const TkxThumb t = Thumb();
    return POINT{(Bar().Left + Bar().Right) / 2, t.Start + t.Length / 2};
  }
  // The bar counts as skinned only when both the track and the thumb show the skin's colours.
  bool Skinned() const { return Near(ScreenPixel(OnTrack()), kTrack) && Near(ScreenPixel(OnThumb()), kThumb); }
  // GetPixel on the window DC takes window coordinates, so the screen point is made relative to
  // the window's top-left corner.
  COLORREF ScreenPixel(POINT p) const {
    RECT w{};
    ::GetWindowRect(Edit, &w);
    HDC dc = ::GetWindowDC(Edit);
    const COLORREF c = ::GetPixel(dc, p.x - w.left, p.y - w.top);
    ::ReleaseDC(Edit, dc);
    return c;
  }

  // Presses at p the way the system would route a real press on the bar.
  void Press(POINT p) {
    ::SetCursorPos(p.x, p.y);
    // The hit code comes from the edit's own hit test and goes with the press, as the system would
    // send it; the position stays in screen coordinates, as non-client messages carry it.
    const LPARAM at = MAKELPARAM(p.x, p.y);
    const WPARAM hit = static_cast<WPARAM>(::SendMessageW(Edit, WM_NCHITTEST, 0, at));
    ::SendMessageW(Edit, WM_NCLBUTTONDOWN, hit, at);
  }
  // Mouse moves are sent in client coordinates with the left button held.
  void MoveTo(POINT p) {
    ::SetCursorPos(p.x, p.y);
    ::ScreenToClient(Edit, &p);
    ::SendMessageW(Edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  void Release() { ::SendMessageW(Edit, WM_LBUTTONUP, 0, 0); }

  static TsSkinManager* Manager;
  HWND Host = nullptr, Edit = nullptr;
  TkxScrollWnd* A = nullptr;
};
TsSkinManager* ScrollBars::Manager = nullptr;

TEST_F(ScrollBars, TheAttachedBarIsDrawnFromTheSkinInTheRoomOfTheSystemBar) {
  RECT before{};
  ::GetClientRect(Edit, &before);
  Attach();
  EXPECT_EQ(::GetPropW(Edit, kxAdapterProp), A);
  RECT after{};
  ::GetClientRect(Edit, &after);
  // The skinned bar takes the system bar's room, so the client width is unchanged.
  EXPECT_EQ(after.right, before.right);
  EXPECT_TRUE(A->sBarVert->fScrollVisible);
  EXPECT_FALSE(A->sBarHorz->fScrollVisible);
  EXPECT_EQ(Bar().Width(), ::GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(Skinned());
}

TEST_F(ScrollBars, ABarWithNothingToScrollAnswersNoHitAndIsDrawnFaded) {
  Attach();
  const POINT arrow{(Bar().Left + Bar().Right) / 2, Bar().Top + 6};  // on the up arrow's glyph
  const COLORREF active = ScreenPixel(arrow);
  ::SetWindowTextW(Edit, L"one\r\ntwo");
  PumpPending();
  const POINT p = OnTrack();
  EXPECT_EQ(::SendMessageW(Edit, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTNOWHERE);
  const COLORREF faded = ScreenPixel(arrow);
  // The faded arrow glyph must be lighter in red by more than 0x20.
  EXPECT_GT(tk::GetRValue(faded), tk::GetRValue(active) + 0x20) << std::hex << active << " " << faded;
}

TEST_F(ScrollBars, AClickOnTheArrowScrollsALineAndOnTheTrackAPage) {
  Attach();
  Press(DownArrow());
  Release();
  EXPECT_EQ(FirstLine(), 1);
  Press(OnTrack());
  Release();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_PAGE;
  ::GetScrollInfo(Edit, SB_VERT, &si);
  // The one-line scroll leaves the thumb near the top, so the track press lands below it and pages
  // down by exactly one page.
  EXPECT_EQ(FirstLine(), 1 + static_cast<int>(si.nPage));
}

TEST_F(ScrollBars, HoldingTheArrowRepeatsUntilTheButtonIsReleased) {
  Attach();
  Press(DownArrow());
  // The first repeat after 300 ms, then every 55 ms.
  EXPECT_TRUE(tk::test::PumpUntil([&] { return FirstLine() >= 4; }, 3000));
  Release();
  const int released = FirstLine();
  // Waiting longer than the first repeat delay shows that no repeat outlives the release.
  PumpFor(300);
  EXPECT_EQ(FirstLine(), released);
  EXPECT_TRUE(Skinned());
}

TEST_F(ScrollBars, APressWhoseCaptureIsTakenAwayStopsScrolling) {
  Attach();
  Press(DownArrow());
  EXPECT_TRUE(tk::test::PumpUntil([&] { return FirstLine() >= 3; }, 3000));
  ::SetCapture(Host);  // as a message box or another window taking the mouse
  const int taken = FirstLine();
  PumpFor(300);
  EXPECT_EQ(FirstLine(), taken);
  // The shared tracking state must no longer name a pressed part.
  EXPECT_EQ(ScrollTracking.PressedPart, -1);
  ::ReleaseCapture();
}

TEST_F(ScrollBars, DraggingTheThumbToTheBottomShowsTheLastLine) {
  Attach();
  const tk::TRect b = Bar();
  const int x = (b.Left + b.Right) / 2;
  // Pressed two pixels into the thumb's top, so the drag keeps that offset.
  Press(POINT{x, Thumb().Start + 2});
  MoveTo(POINT{x, b.Top + b.Height() / 2});
  EXPECT_GT(FirstLine(), 100);
  // Dragging far below the bar must pin the thumb at the end.
  MoveTo(POINT{x, b.Bottom + 40});
  Release();
  EXPECT_EQ(FirstLine(), LastPageLine());
  EXPECT_FALSE(A->fThumbTracking);
}

// Beyond 32,767 lines a line number no longer fits the 16 bits of the
// scroll message's position.
TEST_F(ScrollBars, DraggingTheThumbOfA120000LineNoteShowsTheMiddleAndTheLastLine) {
  constexpr int kLong = 120000;
  ::SendMessageW(Edit, EM_SETLIMITTEXT, 0, 0);
  ::SetWindowTextW(Edit, Lines(kLong, L"").c_str());
  Attach();
  const tk::TRect b = Bar();
  const int x = (b.Left + b.Right) / 2, arrow = ::GetSystemMetrics(SM_CXHSCROLL);
  const int thumb = Thumb().Length;
  Press(POINT{x, Thumb().Start});
  // The middle of the thumb's travel: past the up arrow by half the track room the thumb can move
  // through.
  MoveTo(POINT{x, b.Top + arrow + (b.Height() - 2 * arrow - thumb) / 2});
  // One pixel of the track is some 600 lines.
  EXPECT_NEAR(FirstLine(), kLong / 2, 1500);
  MoveTo(POINT{x, b.Bottom + 40});
  Release();
  EXPECT_EQ(::SendMessageW(Edit, EM_GETLINECOUNT, 0, 0), kLong + 1);  // the empty line after the last break
  EXPECT_EQ(FirstLine(), LastPageLine());
}

TEST_F(ScrollBars, TheHoveredThumbLightsUpUntilTheMouseLeavesTheBar) {
  Attach();
  const POINT thumb = OnThumb();
  ::SetCursorPos(thumb.x, thumb.y);
  ::SendMessageW(Edit, WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(thumb.x, thumb.y));
  // The hover check runs every 20 ms.
  EXPECT_TRUE(tk::test::PumpUntil([&] { return Near(ScreenPixel(thumb), kHotThumb); }, 2000));
  ::SetCursorPos(thumb.x - 100, thumb.y);
  // ScrollTracking is shared state; HoverBar -1 means no bar is hovered.
  EXPECT_TRUE(tk::test::PumpUntil([] { return ScrollTracking.HoverBar == -1; }, 2000));
  EXPECT_TRUE(Near(ScreenPixel(thumb), kThumb));
}

TEST_F(ScrollBars, TheSkinnedBarIsBackAfterTheEditRedrewTheSystemBar) {
  Attach();
  const struct {
    const char* what;
    std::function<void(HWND)> op;
  } ops[] = {
      {"typing", [](HWND e) { ::SendMessageW(e, WM_CHAR, 'x', 0); }},
      {"paste",
       [](HWND e) {
         ::SendMessageW(e, EM_SETSEL, 0, 40);
         ::SendMessageW(e, WM_COPY, 0, 0);
         ::SendMessageW(e, EM_SETSEL, 2000, 2000);
         ::SendMessageW(e, WM_PASTE, 0, 0);
       }},
      {"undo", [](HWND e) { ::SendMessageW(e, WM_UNDO, 0, 0); }},
      {"wheel", [](HWND e) { ::SendMessageW(e, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0); }},
      {"new text", [](HWND e) { ::SetWindowTextW(e, Lines(kLines, L"other ").c_str()); }},
      {"line scroll", [](HWND e) { ::SendMessageW(e, EM_LINESCROLL, 0, 40); }},
  };
  // Each operation may make the edit redraw its system bar; after 300 ms of pumping, the skin's
  // bar must be on screen again.
  for (const auto& o : ops) {
    o.op(Edit);
    PumpFor(300);
    EXPECT_TRUE(Skinned()) << o.what;
  }
}

TEST_F(ScrollBars, DetachingGivesTheSystemBarBackAndKeepsALaterSubclass) {
  Attach();
  const POINT thumb = OnThumb();
  // A subclass installed after the adapter; detaching must leave it in the chain.
  OverPrev = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OverProc)));
  // Detaching with the system bar back leaves A null, as checked below.
  DetachScrollBars(Edit, true, true, A);
  PumpPending();
  EXPECT_EQ(A, nullptr);
  EXPECT_EQ(::GetPropW(Edit, kxAdapterProp), nullptr);
  EXPECT_EQ(::SendMessageW(Edit, WM_PROBE, 0, 0), 42);
  ::SendMessageW(Edit, EM_LINESCROLL, 0, 3);
  EXPECT_EQ(FirstLine(), 3);
  ::RedrawWindow(Edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // After a forced frame redraw, the thumb's former spot no longer shows the skin's colour.
  EXPECT_FALSE(Near(ScreenPixel(thumb), kThumb));
}

// An adapter whose memory, once freed, stays filled with a mark until the
// test lets it go, so that anything written to it afterwards shows.
class TWatchedScrollWnd : public TkxScrollWnd {
 public:
  using TkxScrollWnd::TkxScrollWnd;
  // Fills the freed object with the mark and keeps the block instead of returning it, so any later
  // write through a stale pointer changes the mark.
  static void operator delete(void* p, std::size_t n) {
    std::memset(p, kMark, n);
    Freed = std::span(static_cast<unsigned char*>(p), n);
  }
  // True only after a free, while every byte still holds the mark.
  static bool Untouched() {
    return !Freed.empty() && std::all_of(Freed.begin(), Freed.end(), [](unsigned char c) { return c == kMark; });
  }
  // Returns the kept block for real; a second free would replace Freed, so each block must be let
  // go before the next adapter is deleted.
  static void LetGo() {
    ::operator delete(Freed.data());
    Freed = {};
  }

 private:
  static constexpr unsigned char kMark = 0xCC;
  static inline std::span<unsigned char> Freed;
};

// Access faults while it lives: a window procedure's faults may be
// swallowed by the system on their way out.
class TFaultCount {
 public:
  // Installed first in the vectored chain; it counts access violations and continues the search,
  // so each fault is still handled as it would be otherwise.
  TFaultCount() : FHandler(::AddVectoredExceptionHandler(1, &Count)) { Faults = 0; }
  ~TFaultCount() { ::RemoveVectoredExceptionHandler(FHandler); }
  int Get() const { return Faults; }

 private:
  static LONG CALLBACK Count(EXCEPTION_POINTERS* e) {
    if (e->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++Faults;
    return EXCEPTION_CONTINUE_SEARCH;
  }
  static inline int Faults = 0;
  void* FHandler;
};

// A procedure under the adapter that frees it while handling one message,
// as an owner does when its window ends or is rebuilt.
WNDPROC UnderPrev = nullptr;
UINT FreeOn = 0;
TkxScrollWnd** Victim = nullptr;
// Lets the procedure under it handle the message first, then detaches the adapter when the chosen
// message has been handled; Victim points at the fixture's A so the detach can clear it.
LRESULT CALLBACK FreeingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const LRESULT r = ::CallWindowProcW(UnderPrev, w, m, wp, lp);
  if (m == FreeOn && Victim && *Victim) DetachScrollBars(w, true, false, *Victim);
  return r;
}

TEST_F(ScrollBars, AnAdapterFreedWhileItsWindowHandlesAMessageIsNotTouchedAgain) {
  const struct {
    const char* what;
    UINT msg;
    std::function<void(HWND)> send;
  } cases[] = {
      {"the window destroyed", WM_DESTROY, [](HWND w) { ::DestroyWindow(w); }},
      {"the frame recalculated", WM_NCCALCSIZE,
       [](HWND w) {
         ::SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
       }},
      {"the thumb dragged", WM_VSCROLL,
       [this](HWND) {
         const tk::TRect b = Bar();
         Press(OnThumb());
         MoveTo(POINT{(b.Left + b.Right) / 2, b.Bottom - 30});
         Release();
       }},
  };
  for (const auto& c : cases) {
    // Installed before the adapter is attached, so FreeingProc lies under the adapter in the
    // chain.
    UnderPrev = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FreeingProc)));
    PumpPending();
    // The GDI count before attaching must be back once the host is destroyed.
    const size_t gdi = tk::test::GdiObjects();
    A = AttachAdapter<TWatchedScrollWnd>(Edit, true, tk::String(L"EDIT"), Manager, nullptr);
    PumpPending();
    FreeOn = c.msg;
    Victim = &A;
    {
      // Faults are counted only while the message is sent and pumped.
      const TFaultCount faults;
      c.send(Edit);
      PumpPending();
      EXPECT_EQ(faults.Get(), 0) << c.what;
    }
    EXPECT_EQ(A, nullptr) << c.what;
    // The freed adapter's memory still holding the mark shows that nothing wrote to it after its
    // free.
    EXPECT_TRUE(TWatchedScrollWnd::Untouched()) << c.what;
    TWatchedScrollWnd::LetGo();
    Victim = nullptr;
    if (::IsWindow(Edit)) {
      // With the adapter gone, FreeingProc must be on top of the chain again.
      EXPECT_EQ(::GetWindowLongPtrW(Edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&FreeingProc)) << c.what;
    }
    ::DestroyWindow(Host);
    PumpPending();
    EXPECT_EQ(tk::test::GdiObjects(), gdi) << c.what;
    // The host and edit are rebuilt for the next case, as before each test.
    SetUp();
  }
}

TEST_F(ScrollBars, AttachingDetachingAndSwitchingTextLeakNoGdiObjects) {
  Attach();
  DetachScrollBars(Edit, true, true, A);
  PumpPending();
  // Counted after one full cycle and pump, then compared after 200 more.
  const size_t before = tk::test::GdiObjects();
  for (int i = 0; i < 200; ++i) {
    Attach();
    DetachScrollBars(Edit, true, true, A);
  }
  PumpPending();
  EXPECT_EQ(tk::test::GdiObjects(), before);

  Attach();
  const size_t attached = tk::test::GdiObjects();
  const std::wstring longText = Lines(kLines), shortText = L"one";
  // Alternating the texts switches the bar between needed and not needed 200 times.
  for (int i = 0; i < 200; ++i) ::SetWindowTextW(Edit, (i % 2 ? shortText : longText).c_str());
  ::SetWindowTextW(Edit, longText.c_str());
  PumpPending();
  EXPECT_EQ(tk::test::GdiObjects(), attached);
}

}  // namespace
}  // namespace kx
