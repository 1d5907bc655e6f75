// The skin manager: choosing, loading and announcing skins, switching off,
// shadows, the version notices and the hooks.
#include <gtest/gtest.h>

#include "skin/base/kxEngineState.h"
#include "skin/base/kxSystemCaps.h"
#include "skin/base/sMessages.h"
#include "skin/content/kxSkinPack.h"
#include "skin/pixels/sAlphaGraph.h"
#include "tests/manager_win/Support_win.h"
#include "toolkit/Messages.h"

namespace {

using namespace mgrtest;
using kx::KX_SKINLOADED;
using kx::KX_SKINREMOVED;

// The name under which the internal skin is stored and applied. It is the same name that
// AddPearlmist uses when no other name is given.
const String kInternal = L"Pearlmist (internal)";

// The executable's directory. The expectations below append to it directly, so it is taken to end
// with a separator.
String ProgramDir() { return tk::ExtractFilePath(tk::Application->ExeName()); }

TEST(SkinManager, TheInternalSkinLoadsWithAnEmptyOrMissingSkinDirectory) {
  // Two kinds of skin directory are tried: an empty one and one that does not exist. Both must
  // fall back to the packed internal skin, which reports version "6.5". SkinLoading must be
  // cleared once loading ends.
  for (const String& dir : {String(), String(L"c:\\No\\Such\\Skins")}) {
    TOwned<kx::TsSkinManager> m(LoadedManager(dir, kInternal));
    EXPECT_TRUE(m->SkinData().Active);
    EXPECT_TRUE(m->SkinIsPacked());
    EXPECT_GE(m->GetSkinIndex(L"SPEEDBUTTON"), 0);
    EXPECT_EQ(m->SkinInfo(), L"6.5");
    EXPECT_FALSE(kx::Engine.SkinLoading);
  }
}

TEST(SkinManager, AFolderOfTheSameNameWithOptionsWinsOverTheInternalSkin) {
  TTempDir dir;
  // A folder with exactly the internal skin's name that holds Options.dat is preferred over the
  // packed data. Proof is that its own FOLDERONLY section resolves and SkinPath is the folder with
  // a trailing backslash.
  dir.MakeDir(kInternal);
  dir.Write(kInternal + L"\\Options.dat", FolderOptions("[FOLDERONLY]\r\nCOLOR=255\r\n"));
  TOwned<kx::TsSkinManager> m(LoadedManager(dir.Path(), kInternal));
  EXPECT_GE(m->GetSkinIndex(L"FOLDERONLY"), 0);
  EXPECT_FALSE(m->SkinIsPacked());
  EXPECT_EQ(m->SkinData().SkinPath, dir.Path() + kInternal + L"\\");
}

TEST(SkinManager, AnUnknownNameEndsWithTheInternalSkinAppliedUnderItsName) {
  TOwned<TRecForm> form(tk::Create<TRecForm>(tk::Application));
  // The form needs a window before loading so that the KX_SKINLOADED command reaches its log.
  form->HandleNeeded();
  TOwned<kx::TsSkinManager> m(LoadedManager(L"", L"Nowhere"));
  EXPECT_EQ(m->SkinName(), kInternal);
  EXPECT_TRUE(m->SkinData().Active);
  EXPECT_EQ(form->Log.Count(KX_SKINLOADED), 1);
  // The announcement's LParam carries the address of the manager that applied the skin.
  EXPECT_EQ(form->Log.LParams[0], reinterpret_cast<intptr_t>(m.get()));

  // The third argument leaves out the internal skins. With nothing to fall back to, the manager
  // ends inactive.
  TOwned<kx::TsSkinManager> bare(LoadedManager(L"", L"Nowhere", false));
  EXPECT_FALSE(bare->Active()) << "without internal skins skinning switches off";
}

TEST(SkinManager, SkinDirectoriesResolveAgainstTheProgramsDirectory) {
  TOwned<kx::TsSkinManager> m(tk::Create<kx::TsSkinManager>(nullptr));
  // The directory a freshly created manager starts with.
  EXPECT_EQ(m->SkinDirectory(), L"c:\\Skins");
  const String prog = ProgramDir();
  m->SetSkinDirectory(L"Skins");
  EXPECT_EQ(m->GetFullSkinDirectory(), prog + L"Skins\\");
  m->SetSkinDirectory(L"..\\Skins");
  // Expected parent directory. First the trailing separator is dropped, then everything after the
  // last separator is cut. Example: "c:\App\Bin\" becomes "c:\App\Bin", then "c:\App\", so
  // "..\Skins" should resolve to "c:\App\Skins\".
  String parent = prog.substr(0, prog.size() - 1);
  parent = parent.substr(0, parent.find_last_of(L"\\/") + 1);
  EXPECT_EQ(m->GetFullSkinDirectory(), parent + L"Skins\\");
  // A UNC path counts as absolute: it is kept unchanged apart from the trailing backslash added to
  // it.
  m->SetSkinDirectory(L"\\\\server\\share");
  EXPECT_EQ(m->GetFullSkinDirectory(), L"\\\\server\\share\\");
}

TEST(SkinManager, SkinListsNameAPackedFileBeforeItsFirstDot) {
  TTempDir dir;
  // Only the file name matters for listing, so the content is a single byte. "My.Skin.kxz" is
  // listed as "My".
  dir.Write(L"My.Skin.kxz", "x");
  dir.MakeDir(L"Folder");
  dir.Write(L"Folder\\Options.dat", FolderOptions(""));
  TOwned<kx::TsSkinManager> m(tk::Create<kx::TsSkinManager>(nullptr));
  AddPearlmist(m.get());
  m->SetSkinDirectory(dir.Path());
  tk::TStringList names;
  // The returned name is the internal skin's. The list itself holds the folder skin, the packed
  // skin and the internal skin in alphabetical order.
  EXPECT_EQ(m->GetSkinNames(&names), kInternal) << "the first name found is the internal skin's";
  ASSERT_EQ(names.Count(), 3);
  EXPECT_EQ(names.Text(), String(L"Folder\r\nMy\r\n") + kInternal + L"\r\n");
  // With the stPacked filter only packed files of the directory are named. The list is refilled
  // rather than appended to, so it shrinks to one entry.
  EXPECT_EQ(m->GetExternalSkinNames(&names, kx::stPacked), L"My");
  EXPECT_EQ(names.Count(), 1);
}

TEST(SkinManager, SwitchingOffTellsEveryFormOnceAndLeavesNoSection) {
  // Only a gets a window; b has none, yet the removal notice must still reach it.
  TOwned<TRecForm> a(tk::Create<TRecForm>(tk::Application)), b(tk::Create<TRecForm>(tk::Application));
  a->HandleNeeded();
  TOwned<kx::TsSkinManager> m(LoadedManager(L"", kInternal));
  const std::vector<String> sections = m->GetSkinSections();
  // More than ten sections make sure a real skin is loaded before it is switched off.
  ASSERT_GT(sections.size(), 10u);
  m->SetActive(false);
  EXPECT_EQ(a->Log.Count(KX_SKINREMOVED), 1);
  EXPECT_EQ(b->Log.Count(KX_SKINREMOVED), 1);
  for (const String& s : sections) EXPECT_EQ(m->GetSkinIndex(s), -1) << tk::ToUtf8(s);
  EXPECT_TRUE(m->GetSkinSections().empty());
  EXPECT_EQ(m->SkinInfo(), L"N/A");
  EXPECT_EQ(kx::InstalledWindowHooks(), 0);
  // Switching off again does nothing, so no second removal notice arrives.
  m->SetActive(false);
  EXPECT_EQ(a->Log.Count(KX_SKINREMOVED), 1);
  m->SetActive(true);
  EXPECT_TRUE(m->SkinData().Active);
  // Two announcements: one from the first load and one from switching back on.
  EXPECT_EQ(a->Log.Count(KX_SKINLOADED), 2);
}

TEST(SkinManager, ExtendedBordersWithoutExBorderGiveTheBuiltInShadow) {
  // Preconditions: the built-in shadow image and UpdateLayeredWindow must both be available for a
  // shadow to exist.
  ASSERT_NE(kx::BuiltinShadow(true), nullptr);
  ASSERT_NE(kx::SystemCaps().UpdateLayeredWindow, nullptr);
  TTempDir dir;
  dir.MakeDir(L"Plain");
  dir.Write(L"Plain\\Options.dat", FolderOptions("[FORM]\r\nCOLOR=255\r\n"));
  TOwned<kx::TsSkinManager> m(LoadedManager(dir.Path(), L"Plain"));
  EXPECT_EQ(m->FormShadowSize(), tk::TRect()) << "no extended borders yet";
  m->SetExtendedBorders(true);
  // With desktop composition every side grows by one. The expected rectangle is (11,7,11,11)
  // without it and (12,8,12,12) with it, as left, top, right, bottom.
  const int more = kx::DesktopComposition() ? 1 : 0;
  EXPECT_EQ(m->FormShadowSize(), tk::Rect(11 + more, 7 + more, 11 + more, 11 + more));
  ASSERT_NE(m->ShdaTemplate(), nullptr);
  EXPECT_EQ(m->ShdaTemplate()->Width(), 32);
  EXPECT_EQ(m->ShdiTemplate()->Width(), 31);
  EXPECT_TRUE(m->SkinData().Active);
}

TEST(SkinManager, ANewerSkinShowsTheVersionNoticeAndStillLoads) {
  // Declared before the manager, so it outlives the manager and restores the previous notifier
  // last.
  TRecordingNotifier notices;
  TTempDir dir;
  dir.MakeDir(L"Future");
  // Version "7.00" is above the default "6.50". This must give exactly one notice, and the skin
  // still loads.
  dir.Write(L"Future\\Options.dat", FolderOptions("[PANEL]\r\nCOLOR=255\r\n", "7.00"));
  TOwned<kx::TsSkinManager> m(LoadedManager(dir.Path(), L"Future"));
  ASSERT_EQ(notices.Texts.size(), 1u);
  EXPECT_EQ(notices.Texts[0], kx::kxNewerSkinMessage);
  EXPECT_TRUE(m->SkinData().Active);
  EXPECT_EQ(m->SkinInfo(), L"7");
}

TEST(SkinManager, AFailedLoadRaisesAndLeavesTheAppliedSkinIntact) {
  TTempDir dir;
  dir.MakeDir(L"Good");
  dir.Write(L"Good\\Options.dat", FolderOptions("[GOODONLY]\r\nCOLOR=255\r\n"));
  // The explicit length of 38 keeps the embedded NUL bytes, which a plain char pointer would stop
  // at.
  dir.Write(L"Bad.kxz", std::string("KXzf\x02\x00\x00\x00garbage that is no zlib stream", 38));
  dir.MakeDir(L"Odd");
  // The BORDERSMASK list holds a non-numeric item. This is the second way a load must fail.
  dir.Write(L"Odd\\Options.dat", FolderOptions("[PANEL]\r\nBORDERSMASK=# (1,2,x,4) 1\r\n"));
  TOwned<TRecForm> form(tk::Create<TRecForm>(tk::Application));
  form->HandleNeeded();
  TOwned<kx::TsSkinManager> m(LoadedManager(dir.Path(), L"Good"));
  ASSERT_GE(m->GetSkinIndex(L"GOODONLY"), 0);
  // Baseline count of announcements. The failed loads must not add to it.
  const int loaded = form->Log.Count(KX_SKINLOADED);
  for (const String& bad : {String(L"Bad"), String(L"Odd")}) {
    // Each failed load throws, clears SkinLoading and leaves the skin "Good" applied with its
    // sections.
    EXPECT_THROW(m->SetSkinName(bad), tk::Exception) << tk::ToUtf8(bad);
    EXPECT_FALSE(kx::Engine.SkinLoading);
    EXPECT_EQ(m->SkinName(), L"Good");
    EXPECT_TRUE(m->SkinData().Active);
    EXPECT_GE(m->GetSkinIndex(L"GOODONLY"), 0);
  }
  EXPECT_EQ(form->Log.Count(KX_SKINLOADED), loaded) << "nothing new was announced";
  // Setting the same name again is not skipped: it loads again and is announced once more.
  m->SetSkinName(L"Good");
  EXPECT_EQ(form->Log.Count(KX_SKINLOADED), loaded + 1);
}

TEST(SkinManager, ASkinNamedWhileLoadingIsAnnouncedOnlyByLoaded) {
  TOwned<TRecForm> form(tk::Create<TRecForm>(tk::Application));
  form->HandleNeeded();
  auto* m = tk::Create<kx::TsSkinManager>(nullptr);
  TOwned<kx::TsSkinManager> owned(m);
  // In the reading state SetSkinName loads the skin at once. It is neither announced nor hooked
  // until Loaded.
  m->BeginReading();
  AddPearlmist(m);
  m->SetSkinName(kInternal);
  EXPECT_GE(m->GetSkinIndex(L"PANEL"), 0) << "loaded at once";
  EXPECT_EQ(form->Log.Count(KX_SKINLOADED), 0) << "but not announced";
  EXPECT_EQ(kx::InstalledWindowHooks(), 0);
  // EndReading then Loaded: the order in which a window description finishes.
  m->EndReading();
  m->Loaded();
  EXPECT_EQ(form->Log.Count(KX_SKINLOADED), 1);
  EXPECT_EQ(m->MenuSupport()->IcoLineSkin, L"ICOLINE");
  EXPECT_EQ(m->ThirdLists()[1], std::vector<String>{L"TButton"});
  EXPECT_TRUE(m->ThirdLists()[0].empty());
}

TEST(SkinManager, HueAndSaturationSetBeforeTheSkinIsAppliedAreAppliedWithIt) {
  TTempDir dir;
  dir.MakeDir(L"Red");
  dir.Write(L"Red\\Options.dat", FolderOptions("[PANEL]\r\nCOLOR=255\r\n"));
  auto* m = tk::Create<kx::TsSkinManager>(nullptr);
  TOwned<kx::TsSkinManager> owned(m);
  // While the description is read the skin is loaded at once and applied by Loaded.
  m->BeginReading();
  m->SetSkinDirectory(dir.Path());
  m->SetSkinName(L"Red");
  // The hue offset is set after the name while reading, yet it is still applied when Loaded
  // applies the skin.
  m->SetHueOffset(120);
  m->EndReading();
  m->Loaded();
  // The expected panel colour is COLOR=255 turned by the hue offset of 120.
  const tk::TColor turned = kx::RotateHue(120, 255);
  EXPECT_EQ(m->gd()[m->GetSkinIndex(L"PANEL")].Color, turned);
  // Inside BeginUpdate the skin is loaded, and applied by EndUpdate.
  m->BeginUpdate();
  m->SetSkinName(L"Red");
  m->SetSaturation(100);
  // Between BeginUpdate and EndUpdate the skin is loaded but not yet active.
  EXPECT_FALSE(m->SkinData().Active);
  m->EndUpdate();
  EXPECT_TRUE(m->SkinData().Active);
  // A saturation of 100 shows up as a shift of -100 applied to the already turned colour.
  EXPECT_EQ(m->gd()[m->GetSkinIndex(L"PANEL")].Color, kx::ShiftSaturation(turned, -100));

  m->SetCommonSections({L" [MINE]\t", L"\tCOLOR = 7", L"; a  comment"});
  // Blanks and tabs are removed from section and key lines. A line starting with ';' keeps its
  // inner spaces.
  EXPECT_EQ(m->CommonSections(), (std::vector<String>{L"[MINE]", L"COLOR=7", L"; a  comment"}))
      << "stored as they are compared: blanks and tabs removed";
  // The common section becomes a skin section of its own, with the same hue and saturation
  // applied.
  EXPECT_EQ(m->gd()[m->GetSkinIndex(L"MINE")].Color, kx::ShiftSaturation(kx::RotateHue(120, 7), -100));
}

TEST(SkinManager, TheWindowHookIsInstalledOnceByTheDefaultManagerAndRemovedWithIt) {
  {
    // The first manager created becomes the default; the second does not.
    TOwned<kx::TsSkinManager> first(LoadedManager(L"", kInternal));
    TOwned<kx::TsSkinManager> second(LoadedManager(L"", kInternal));
    EXPECT_TRUE(first->IsDefault());
    EXPECT_FALSE(second->IsDefault());
    // Both managers apply their skins, but only the default installs the global hook, so exactly
    // one hook is counted.
    first->ApplySkin(true);
    second->ApplySkin(true);
    EXPECT_TRUE(first->GlobalHookInstalled());
    EXPECT_FALSE(second->GlobalHookInstalled());
    EXPECT_EQ(kx::InstalledWindowHooks(), 1);
    // Windows made while the hook is in place pass through it unharmed.
    HWND w =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    DestroyWindow(w);
  }
  // Leaving the block destroys both managers, which removes the hook and clears the default.
  EXPECT_EQ(kx::InstalledWindowHooks(), 0);
  EXPECT_EQ(kx::DefaultManager(), nullptr);
}

TEST(SkinManager, TheApplicationWindowHookRecordsShowCommandsAndAnswersMenuBorders) {
  TOwned<kx::TsSkinManager> m(LoadedManager(L"", kInternal));
  HWND app = tk::Application->Handle();
  // The system command goes through the manager's hook on the application window, which records
  // the show state.
  SendMessageW(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(m->ShowState(), kx::saMinimize);
  SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(m->ShowState(), kx::saRestore);
  // The border requests carry a menu's address: served when the engine
  // sends them, dropped when they come as anyone's plain message.
  EXPECT_EQ(tk::SendOwnMessage(app, kx::SM_PAINTMENUBORDER), 1);
  EXPECT_EQ(tk::SendOwnMessage(app, kx::SM_PAINTMENUITEMBORDER), 1);
  // A plain SendMessageW with an arbitrary lParam is answered with 0 rather than served.
  EXPECT_EQ(SendMessageW(app, kx::SM_PAINTMENUITEMBORDER, 0, 0x10), 0);
  // Handles messages queued by the requests above before the manager is destroyed.
  PumpPending();
}

TEST(SkinManager, TrackingTellsTheWindowLeftAndTheWindowEntered) {
  TOwned<TRecForm> a(tk::Create<TRecForm>(nullptr)), b(tk::Create<TRecForm>(nullptr));
  TOwned<kx::TsSkinManager> m(LoadedManager(L"", kInternal));
  m->TrackActiveWindow(a->Handle());
  // Tracking the same window twice sends nothing more. Moving on to b sends KX_MOUSEOUT to a and
  // KX_MOUSEIN to b.
  m->TrackActiveWindow(a->Handle());
  m->TrackActiveWindow(b->Handle());
  EXPECT_EQ(a->Log.Commands, (std::vector<uint16_t>{kx::KX_MOUSEIN, kx::KX_MOUSEOUT}));
  EXPECT_EQ(b->Log.Commands, (std::vector<uint16_t>{kx::KX_MOUSEIN}));
}

struct TFindBox {
  DWORD Pid;
  HWND Box = nullptr;
  String Text;
};

// Appends each child's text, cut at 127 characters. Returning TRUE visits every child.
BOOL CALLBACK AddText(HWND c, LPARAM lp) {
  wchar_t t[128] = {};
  GetWindowTextW(c, t, 128);
  reinterpret_cast<String*>(lp)->append(t);
  return TRUE;
}

// The first visible message box of the process, with the texts of its children.
BOOL CALLBACK FindBox(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<TFindBox*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  // "#32770" is the standard dialog class, which message boxes use. Hidden dialogs and windows of
  // other processes are skipped.
  if (pid != f->Pid || String(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
  EnumChildWindows(w, AddText, reinterpret_cast<LPARAM>(&f->Text));
  f->Box = w;
  // Returning FALSE stops EnumWindows at the first match.
  return FALSE;
}

TEST(SkinManager, TheVersionSwitchInCapitalsShowsTheVersionBox) {
  TTempDir dir;
  // Builds a Windows path: each '/' becomes '\', and a path starting with '/' gets the prefix
  // "Z:".
  String exe = TABULO_EXE_PATH[0] == '/' ? String(L"Z:") : String();
  for (const char* p = TABULO_EXE_PATH; *p; ++p) exe += *p == '/' ? L'\\' : wchar_t(*p);
  ASSERT_TRUE(CopyFileW(exe.c_str(), (dir.Path() + L"Tabulo.exe").c_str(), FALSE));
  String cmd = L"\"" + dir.Path() + L"Tabulo.exe\" /KXVER";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The copy runs with the temporary directory as its working directory.
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.Path().c_str(), &si, &pi));
  TFindBox f{pi.dwProcessId, nullptr, String()};
  const DWORD start = GetTickCount();
  // Polls every 50 ms for up to 20 seconds. The unsigned subtraction stays correct even if
  // GetTickCount wraps around.
  while (!f.Box && GetTickCount() - start < 20000) {
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&f));
    Sleep(50);
  }
  EXPECT_NE(f.Box, nullptr);
  // The version text must appear among the texts of the box's children.
  EXPECT_NE(f.Text.find(L"Kestrix v6.65"), String::npos) << tk::ToUtf8(f.Text);
  // The box is never closed, so the process is ended, waited on for up to 5 seconds, and both
  // handles are released.
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
