// The skin manager component: life cycle, skin selection and loading,
// announcing, hooks and the engine's start-up.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

#include "skin/base/kxEngineState.h"
#include "skin/base/kxSystemCaps.h"
#include "skin/base/sMessages.h"
#include "skin/content/kxNotifier.h"
#include "skin/content/kxPngReader.h"
#include "skin/content/kxSkinError.h"
#include "skin/engine/kxAdoption.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/kxFormRegistry.h"
#include "skin/engine/kxGlow.h"
#include "skin/engine/sSkinManager.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

namespace kx {

namespace {

// The system's class atoms of popup menus ("#32768") and dialogs ("#32770").
constexpr WORD kMenuClassAtom = 0x8000;
// Runs the skin manager component on Windows: engine start-up, choosing and loading a skin,
// telling the forms, and the hooks. A skin change goes SetSkinName, then Reload, which picks a
// packed file, a folder or an internal skin, then Swap, which replaces the content object only
// after a complete load, then ApplySkin, which broadcasts the loaded command and repaints.
// Process-wide state lives in globals here: the default manager, the built-in shadow pictures and
// the single CBT hook with its count. Forms are frozen with redrawing off between BeginSkinChange
// and EndSkinChange, and ApplySkin and RepaintForms end a change they began even when a broadcast
// throws.
constexpr WORD kDialogClassAtom = 0x8002;

// The first constructed manager, or the one SetIsDefault chose; only it hooks the application
// window and installs the CBT hook.
TsSkinManager* gDefaultManager = nullptr;
std::unique_ptr<tk::TBitmap> gShadowActive, gShadowInactive;
// Shared by every manager; InstallHook refuses a second hook while this is set, so gHookCount
// stays 0 or 1.
HHOOK gHook = nullptr;
int gHookCount = 0;

// Where the skin data's notices go in the program: a message box.
class TkxBoxNotifier : public IkxNotifier {
 public:
  void Notify(const String& Text) override {
    // Once the application exists its own box is used; before that a plain system box with an
    // empty caption.
    if (tk::Application) tk::Application->ShowMessageBox(Text, String(), MB_OK | MB_ICONINFORMATION);
    else ::MessageBoxW(nullptr, Text.c_str(), L"", MB_OK | MB_ICONINFORMATION);
  }
};
TkxBoxNotifier gBoxNotifier;

// The picture is looked up as RCDATA in the executable; any missing step, a decoding failure or a
// non-32-bit result gives null.
std::unique_ptr<tk::TBitmap> ReadShadowResource(const wchar_t* Name) {
  HRSRC r = ::FindResourceW(nullptr, Name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!r) return nullptr;
  HGLOBAL g = ::LoadResource(nullptr, r);
  const void* data = g ? ::LockResource(g) : nullptr;
  if (!data) return nullptr;
  try {
    auto b = ReadPng(static_cast<const uint8_t*>(data), ::SizeofResource(nullptr, r));
    if (b && b->PixelFormat() == tk::TPixelFormat::pf32bit) return b;
  } catch (const tk::Exception&) {
    // A damaged built-in picture only costs the built-in shadow.
  }
  return nullptr;
}

bool VersionSwitchGiven() {
  int n = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (!args) return false;
  bool found = false;
  // Starts at 1 to skip the program name; the ASCII lower-casing makes "/KXVER" count too.
  for (int i = 1; i < n && !found; ++i) found = tk::LowerCaseAscii(args[i]) == L"/kxver";
  ::LocalFree(args);
  return found;
}

String ProgramDir() {
  // ExtractFilePath keeps the trailing separator, which FullSkinDirectory relies on.
  if (tk::Application) return tk::ExtractFilePath(tk::Application->ExeName());
  wchar_t buf[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return tk::ExtractFilePath(buf);
}

// ThirdParty entry text -> its class names, blank lines dropped.
std::vector<String> LinesOf(const String& Text) {
  // Splits on CR, LF or CRLF, trims each line and drops empty ones; the "<=" bound takes a last
  // line with no break. Example: "TMyEdit\r\n\r\n TOther " gives {"TMyEdit", "TOther"}.
  std::vector<String> out;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find_first_of(L"\r\n", start);
    if (end == String::npos) end = Text.size();
    String line = tk::Trim(Text.substr(start, end - start));
    if (!line.empty()) out.push_back(line);
    if (end < Text.size() && Text[end] == L'\r' && end + 1 < Text.size() && Text[end + 1] == L'\n') ++end;
    start = end + 1;
  }
  return out;
}

void Broadcast(uint16_t Command, intptr_t LParam = 0) {
  tk::TMessage m = MakeCommand(Command, LParam);
  BroadcastToForms(m);
}

bool ApplicationMinimized() { return tk::Application && tk::Application->Minimized(); }

LRESULT CALLBACK CbtProc(int Code, WPARAM WParam, LPARAM LParam) {
  // The next hook is called first, so other hooks see every event whatever follows, and its result
  // is what Windows gets back.
  const LRESULT next = ::CallNextHookEx(gHook, Code, WParam, LParam);
  // Negative codes and a closing application pass straight through.
  if (Code < 0 || !tk::Application || tk::Application->IsDestroying()) return next;
  try {
    HWND wnd = reinterpret_cast<HWND>(WParam);
    switch (Code) {
      case HCBT_CREATEWND: {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(LParam)->lpcs;
        if (IS_INTRESOURCE(cs->lpszClass)) {
          const WORD atom = LOWORD(reinterpret_cast<uintptr_t>(cs->lpszClass));
          if (atom == kMenuClassAtom) {
            TsSkinManager* m = DefaultManager();
            // A popup menu is adopted only for a default manager with skinned popups, without
            // desktop composition, and when the window does not already answer the engine command.
            if (m && m->SkinnedPopups() && !DesktopComposition() && !IsCommandHandled(wnd))
              AdoptMenuWindow(wnd, m);
          } else if (atom == kDialogClassAtom) {
            AdoptWindow(wnd);
          }
        } else if (String(cs->lpszClass) != L"TPUtilWindow" && cs->style != 0 && cs->dwExStyle != 0) {
          tk::TCustomForm* main = tk::Application->MainForm();
          // While the main form has no handle yet, or the window is the main form itself, nothing
          // is adopted.
          if (main && (!main->HandleAllocated() || main->Handle() == wnd)) break;
          // Only windows without a parent are adopted here.
          if (!cs->hwndParent) AdoptWindow(wnd);
        }
        break;
      }
      case HCBT_ACTIVATE: AdoptWindow(wnd); break;
      case HCBT_DESTROYWND: WindowDestroyed(wnd); break;
    }
  } catch (...) { tk::Application->HandleException(nullptr); }
  return next;
}

}  // namespace

// --- Engine start-up --------------------------------------------------------------

void InitializeEngine() {
  // Later calls, from any manager, return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterCommandMessage();
  SystemCaps();
  // A notifier set earlier is kept.
  if (!GetNotifier()) SetNotifier(&gBoxNotifier);
  gShadowActive = ReadShadowResource(L"kxSHDA");
  gShadowInactive = ReadShadowResource(L"kxSHDI");
  if (VersionSwitchGiven()) Notify(L"Kestrix v6.65");
}

const tk::TBitmap* BuiltinShadow(bool ActiveWindow) {
  return ActiveWindow ? gShadowActive.get() : gShadowInactive.get();
}

int InstalledWindowHooks() { return gHookCount; }

TsSkinManager* DefaultManager() { return gDefaultManager; }

// --- Life cycle ---------------------------------------------------------------------

TsSkinManager::TsSkinManager(tk::TComponent* AOwner) : tk::TComponent(AOwner) {
  InitializeEngine();
  InstallGlowHooks();
  FAnimEffects.Buttons.Manager = this;
  // The first manager becomes the default; the application window is hooked only when the system
  // caps report the NT family.
  if (!gDefaultManager) {
    gDefaultManager = this;
    if (SystemCaps().NTFamily) HookApplication();
  }
}

TsSkinManager::~TsSkinManager() {
  // The glows may use this manager's pictures: they go now, not later.
  HideAllGlows(true);
  // Nothing may leave a destructor: a failing switch-off costs only itself.
  try {
    // Switching off removes an applied skin; a throw here must not stop the rest of the teardown.
    SetActive(false);
  } catch (...) {}
  FExtendedBorders = false;
  FFormShadowSize = tk::TRect();
  if (FGlobalHookInstalled) UnInstallHook();
  if (gDefaultManager == this) {
    UnhookApplication();
    gDefaultManager = nullptr;
  }
  // The lists are joined back into FThirdParty with CRLF, an empty list as a single blank; e.g.
  // {"TA", "TB"} becomes "TA\r\nTB".
  for (int i = 0; i < kxThirdPartyCount; ++i) {
    String text;
    for (const String& l : FThirdLists[i]) text += (text.empty() ? L"" : L"\r\n") + l;
    FThirdParty[i] = text.empty() ? String(L" ") : text;
  }
}

void TsSkinManager::DefaultSkinDirectory() {
  if (FSkinDirectory.empty()) FSkinDirectory = L"c:\\Skins";
}

void TsSkinManager::FillThirdParty() {
  const TkxThirdPartyList defaults = DefaultThirdParty();
  for (int i = 0; i < kxThirdPartyCount; ++i) {
    // Only empty entries take the default; a single blank counts as set and trims to an empty
    // list.
    if (FThirdParty[i].empty()) FThirdParty[i] = defaults[i];
    FThirdLists[i] = LinesOf(FThirdParty[i]);
  }
}

void TsSkinManager::AfterConstruction() {
  tk::TComponent::AfterConstruction();
  // Defaults for a manager made in code; Loaded repeats them for one read from the window
  // description.
  FillThirdParty();
  DefaultSkinDirectory();
}

void TsSkinManager::Loaded() {
  tk::TComponent::Loaded();
  DefaultSkinDirectory();
  if (FMenuSupport.IcoLineSkin.empty()) FMenuSupport.IcoLineSkin = L"ICOLINE";
  FillThirdParty();
  // Applies the skin SetSkinName loaded while the description was read, since ApplySkin returned
  // early then because of IsLoading.
  if (FActive && !FSkinName.empty()) ApplySkin(false);
  UpdateDialogRule();
}

bool TsSkinManager::IsDefault() const { return gDefaultManager == this; }

void TsSkinManager::SetIsDefault(bool Value) {
  // Setting false changes nothing while any default exists.
  if (!Value && gDefaultManager) return;  // stays true only for the default itself
  if (gDefaultManager != this) {
    if (TsSkinManager* old = gDefaultManager) {
      // The old default gives up its CBT hook and application hook first, so only one manager
      // holds them.
      if (old->FGlobalHookInstalled) old->UnInstallHook();
      old->UnhookApplication();
    }
    gDefaultManager = this;
    if (SystemCaps().NTFamily) HookApplication();
  }
  // Outside loading the skin is re-applied or removed to match FActive.
  if (IsLoading()) return;
  if (!FActive) {
    RemoveSkin();
  } else {
    ApplySkin(true);
    RepaintForms();
  }
}

// --- Skin selection ---------------------------------------------------------------------

TkxLoadSettings TsSkinManager::LoadSettings(const String& SkinPath) const {
  TkxLoadSettings s;
  s.HueOffset = FHueOffset;
  s.Saturation = FSaturation;
  s.CommonSections = FCommonSections;
  s.SkinPath = SkinPath;
  return s;
}

namespace {

// Process-wide, so that no two contents of any managers share a number.
uint32_t NextSkinGeneration() {
  static uint32_t last = 0;
  return ++last;
}

}  // namespace

void TsSkinManager::Swap(std::unique_ptr<TkxSkinContent> Loaded) {
  // New content arrives inactive; ApplySkin marks it active after broadcasting.
  Loaded->SkinData.Active = false;
  Loaded->Generation = NextSkinGeneration();
  // FContent is replaced only here, after a complete load; the old content is destroyed by the
  // assignment.
  FContent = std::move(Loaded);
  FSkinLoaded = true;
  DefaultSkinDirectory();
  CheckShadows();
}

bool TsSkinManager::PackedFileExists() const {
  // The packed file is looked for as FSkinDirectory + "\" + SkinName + ".kxz".
  return !FSkinName.empty() && tk::FileExists(tk::IncludeTrailingPathDelimiter(FSkinDirectory) + FSkinName + L".kxz");
}

void TsSkinManager::Reload() {
  // A packed file wins over a folder or internal skin of the same name.
  if (PackedFileExists()) ReloadPackedSkin();
  else ReloadSkin();
}

void TsSkinManager::SetSkinName(const String& Value) {
  const String before = FSkinName;
  // Stored even while inactive, so a later SetActive(true) loads it.
  FSkinName = Value;
  if (!FActive) {
    UpdateDialogRule();
    return;
  }
  OnBeforeChange(this);
  {
    TkxFlagScope loading(Engine.SkinLoading);
    const bool wasApplied = SkinData().Active;
    // Kept inactive during the reload so the old skin is not treated as applied meanwhile;
    // restored on failure.
    SkinData().Active = false;
    try {
      Reload();
    } catch (...) {
      // The skin applied before was never touched: it stays, with its name.
      FSkinName = before;
      SkinData().Active = wasApplied;
      throw;
    }
    // ReloadSkin switches the manager off when there is no skin at all; inside BeginUpdate the
    // skin is loaded but applied only by EndUpdate.
    if (!FActive) RemoveSkin();
    else if (!Engine.UpdateLocked) ApplySkin(true);
  }
  // Not raised when the load throws, although OnBeforeChange was.
  OnAfterChange(this);
  UpdateDialogRule();
}

void TsSkinManager::ReloadSkin() {
  if (!FActive) return;
  TkxFlagScope loading(Engine.SkinLoading);
  const String folder = GetFullSkinDirectory() + FSkinName + L"\\";
  const TsStoredSkin* skin = FInternalSkins.Find(FSkinName);
  // A folder counts only when it holds "Options.dat".
  if (!FSkinName.empty() && tk::FileExists(folder + L"Options.dat")) {
    // A folder wins over the internal skin of its name, but a damaged one
    // must not cost the program the skin it carries: said, then passed by.
    try {
      Swap(TkxSkinLoad(LoadSettings(folder)).FromFolder());
      return;
    } catch (const tk::Exception& e) {
      // Without an internal fallback the error goes to SetSkinName, which restores the old name.
      if (!skin) throw;
      kx::Notify(L"The skin folder \"" + EscapeSkinText(folder) + L"\" can't be used: " + e.Message() +
                 L"\r\nThe internal skin \"" + FSkinName + L"\" is used instead.");
    }
  }
  if (!skin) {
    // No folder and no internal skins: the manager switches itself off without throwing.
    if (FInternalSkins.Count() == 0) {
      FActive = false;
      return;
    }
    skin = &FInternalSkins.Items(0);
    // Example: name "Missing" with internal skins "A" and "B" loads "A", and SkinName becomes "A".
    FSkinName = skin->Name;
  }
  Swap(TkxSkinLoad(LoadSettings(String())).FromStored(*skin));
}

void TsSkinManager::ReloadPackedSkin() {
  if (!FActive) return;
  TkxFlagScope loading(Engine.SkinLoading);
  tk::TMemoryStream data;
  // The whole file is read into memory first, bounded by kxMaxSkinSize.
  LoadSkinFile(tk::IncludeTrailingPathDelimiter(FSkinDirectory) + FSkinName + L".kxz", data, kxMaxSkinSize);
  Swap(TkxSkinLoad(LoadSettings(GetFullSkinDirectory())).FromPacked(&data));
}

void TsSkinManager::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (Value) {
    try {
      // Switching on reloads through SetSkinName; on failure FActive goes back to false before
      // rethrowing.
      SetSkinName(FSkinName);
    } catch (...) {
      FActive = false;
      throw;
    }
    return;
  }
  // While loading nothing was applied, so only the indexes and the dialog rule are reset.
  if (!IsLoading()) RemoveSkin();
  InitConstantIndexes();
  UpdateDialogRule();
}

void TsSkinManager::SetSkinDirectory(const String& Value) {
  FSkinDirectory = Value;
  // The current content's SkinPath follows at once, without a reload.
  SkinData().SkinPath = GetFullSkinDirectory();
}

void TsSkinManager::SetCommonSections(const std::vector<String>& Value) {
  FCommonSections = PrepareCommonSections(Value);
  // Stored in prepared form, then the active skin is reloaded so the sections take effect.
  if (FActive && !FSkinName.empty()) SetSkinName(FSkinName);
}

void TsSkinManager::SetSkinningRules(TacSkinningRules Value) {
  FSkinningRules = Value;
  UpdateDialogRule();
}

void TsSkinManager::SetSkinnedPopups(bool Value) {
  // Re-hooking the menus when this turns on belongs to the menu engine.
  FSkinnedPopups = Value;
}

void TsSkinManager::UpdateDialogRule() {
  // Only the default manager sets the engine-wide dialog flag; it is true only when active with
  // srStdDialogs.
  if (IsDefault()) Engine.SkinDialogs = FSkinningRules.Contains(srStdDialogs) && FActive;
}

// Hue, saturation and extended borders reload the current skin in place; a
// failure gives the old value back and leaves the skin as it was. A skin that
// is loaded but not yet applied (inside BeginUpdate, or while the window
// description is read) is reloaded too, and applied later as it is.
template <class T>
void TsSkinManager::ReloadFor(T& Field, T Value, bool Borders) {
  if (Field == Value) return;
  const T before = Field;
  Field = Value;
  // Without a loaded skin the value is only stored; border changes still recompute shadows.
  if (!FActive || !FSkinLoaded) {
    if (Borders) CheckShadows();
    return;
  }
  // Swap leaves the new content inactive; this value is restored after the reload.
  const bool applied = SkinData().Active;
  {
    TkxFlagScope loading(Engine.SkinLoading);
    // Shadows follow the new border value before the reload; Swap recomputes them afterwards.
    if (Borders) CheckShadows();
    try {
      Reload();
    } catch (...) {
      // The old value and its shadows come back; the previous content stays since Swap did not
      // complete.
      Field = before;
      if (Borders) CheckShadows();
      throw;
    }
    SkinData().Active = applied;
  }
  // Repaints only a skin that was applied, and never while loading.
  if (applied && !IsLoading()) RepaintForms();
}

void TsSkinManager::SetHueOffset(int Value) { ReloadFor(FHueOffset, Value, false); }

void TsSkinManager::SetSaturation(int Value) { ReloadFor(FSaturation, Value, false); }

void TsSkinManager::SetExtendedBorders(bool Value) { ReloadFor(FExtendedBorders, Value, true); }

// --- Announcing --------------------------------------------------------------------------

void TsSkinManager::ApplySkin(bool Repaint) {
  if (IsLoading()) return;
  HideAllGlows();
  // Forms are frozen only when a repaint is asked for.
  if (Repaint) BeginSkinChange();
  try {
    ResetMenuBorderWidth();
    // The content stays inactive while KX_SKINLOADED goes out under the Announcing flag, and
    // becomes active only after the broadcast.
    SkinData().Active = false;
    {
      TkxFlagScope announcing(Engine.Announcing);
      InitConstantIndexes();
      Broadcast(KX_SKINLOADED, reinterpret_cast<intptr_t>(this));
    }
    SkinData().Active = true;
    // The default manager installs the CBT hook on its first apply.
    if (IsDefault() && !FGlobalHookInstalled) InstallHook();
    if (Repaint) RepaintForms();
  } catch (...) {
    EndSkinChange();
    throw;
  }
  // RepaintForms released the forms; without it they must not stay frozen.
  if (Repaint) EndSkinChange();
}

void TsSkinManager::RepaintForms() {
  // Fades stop before the refresh.
  Broadcast(KX_STOPFADE);
  // Nested in ApplySkin, frozen forms are not frozen again, so one release suffices.
  if (!IsLoading()) BeginSkinChange();
  try {
    Broadcast(KX_SKINREFRESH, reinterpret_cast<intptr_t>(this));
  } catch (...) {
    EndSkinChange();
    throw;
  }
  if (!IsLoading()) EndSkinChange();
  // After the release every visible subclassed window is redrawn at once, frame and children
  // included.
  for (HWND wnd : SubclassedWindows())
    if (::IsWindow(wnd) && ::IsWindowVisible(wnd))
      ::RedrawWindow(wnd, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_INVALIDATE);
}

void TsSkinManager::RemoveSkin() {
  // The hook goes and KX_SKINREMOVED is sent while the content is still intact; it is cleared only
  // afterwards.
  TkxFlagScope removing(Engine.RemovingSkin);
  HideAllGlows();
  UnInstallHook();
  SkinData().Active = false;
  Broadcast(KX_SKINREMOVED, reinterpret_cast<intptr_t>(this));
  FContent->Clear();
  // A new generation, so SkinGeneration changes on removal too.
  FContent->Generation = NextSkinGeneration();
  FSkinLoaded = false;
  InitConstantIndexes();
}

void TsSkinManager::UpdateSkin(bool Repaint) {
  if (FActive) ApplySkin(Repaint);
}

// A single flag, not a counter: one EndUpdate ends any number of BeginUpdate calls.
void TsSkinManager::BeginUpdate() { Engine.UpdateLocked = true; }

void TsSkinManager::EndUpdate(bool Repaint) {
  Engine.UpdateLocked = false;
  // Applies with a repaint when active, then RepaintForms again when Repaint is true.
  UpdateSkin(true);
  if (Repaint) RepaintForms();
}

void TsSkinManager::UpdateSkinSection(const String& SectionName) {
  // Stored upper-case for the receivers of KX_SECTIONCHANGED.
  Engine.ChangedSection = tk::UpperCaseAscii(SectionName);
  Broadcast(KX_SECTIONCHANGED);
}

void TsSkinManager::BeginSkinChange() {
  // A minimized application freezes nothing.
  if (ApplicationMinimized()) return;
  if (IsDefault() && FAnimEffects.SkinChanging.Active) Engine.SkinChangeAnimating = true;
  for (IkxSkinnedForm* entry : SkinnedForms()) {
    tk::TCustomForm* form = entry->SkinnedForm();
    // Only this manager's forms with a handle, top-level, visible and not iconic are frozen; MDI
    // children and parented forms are skipped.
    if (!form || entry->FormSkinManager() != this || !form->HandleAllocated()) continue;
    if (form->Parent() || form->FormStyle() == tk::fsMDIChild) continue;
    if (!::IsWindowVisible(form->Handle()) || ::IsIconic(form->Handle())) continue;
    // A form already frozen is not frozen twice.
    if (std::find(FFrozen.begin(), FFrozen.end(), entry) != FFrozen.end()) continue;
    FFrozen.push_back(entry);
    entry->SetSkinChanging(true);
    entry->FreezeShadow();
    ::SendMessageW(form->Handle(), WM_SETREDRAW, FALSE, 0);
  }
}

void TsSkinManager::EndSkinChange() {
  Engine.SkinChangeAnimating = false;
  std::vector<IkxSkinnedForm*> frozen;
  // FFrozen is emptied first, so each frozen form is released once even if EndSkinChange runs
  // again.
  frozen.swap(FFrozen);
  const std::vector<IkxSkinnedForm*> live = SkinnedForms();
  for (IkxSkinnedForm* entry : frozen) {
    // A form freed while frozen has left the registry.
    if (std::find(live.begin(), live.end(), entry) == live.end()) continue;
    tk::TCustomForm* form = entry->SkinnedForm();
    if (form && form->HandleAllocated()) {
      ::SendMessageW(form->Handle(), WM_SETREDRAW, TRUE, 0);
      // Redrawing was off: nothing painted meanwhile, so the whole window is due.
      ::RedrawWindow(form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_INVALIDATE);
    }
    // Each registered entry is unfrozen and rebuilt even when its form lost its handle.
    entry->SetSkinChanging(false);
    entry->RebuildFrame();
  }
}

// --- Shadows and indexes --------------------------------------------------------------------

void TsSkinManager::InitConstantIndexes() {
  FContent->InitConstantIndexes();
  // Shadows depend on the indexes, so they are rebuilt after them.
  CheckShadows();
}

void TsSkinManager::CheckShadows() {
  // Shadows only when active, with extended borders and layered-window support; otherwise the
  // margins go to zero and the templates stay as they were.
  if (!FActive || !FExtendedBorders || !SystemCaps().UpdateLayeredWindow) {
    FFormShadowSize = tk::TRect();
    return;
  }
  TkxShadows s = BuildShadows(*FContent, BuiltinShadow(true), BuiltinShadow(false), DesktopComposition());
  FFormShadowSize = s.Size;
  FShdaTemplate = std::move(s.Active);
  FShdiTemplate = std::move(s.Inactive);
}

// --- Hooks ----------------------------------------------------------------------------------

void TsSkinManager::InstallHook() {
  // One hook per process: only the default installs it, and never while gHook is set.
  if (!IsDefault() || FGlobalHookInstalled || gHook) return;
  // Hooks the current thread only.
  gHook = ::SetWindowsHookExW(WH_CBT, CbtProc, nullptr, ::GetCurrentThreadId());
  if (gHook) ++gHookCount;
  FGlobalHookInstalled = gHook != nullptr;
}

void TsSkinManager::UnInstallHook() {
  // Menu windows are released even when no hook is held, and adopted windows after unhooking.
  ReleaseMenuWindows();
  if (FGlobalHookInstalled && gHook) {
    ::UnhookWindowsHookEx(gHook);
    gHook = nullptr;
    --gHookCount;
  }
  ReleaseAdoptedWindows();
  FGlobalHookInstalled = false;
}

void TsSkinManager::HookApplication() {
  // Without an application nothing happens and FAppHooked stays false, so a later call can retry.
  if (FAppHooked || !tk::Application) return;
  tk::Application->HookMainWindow(tk::TWindowHook(this, &TsSkinManager::AppWindowHook));
  FAppHooked = true;
}

void TsSkinManager::UnhookApplication() {
  if (!FAppHooked) return;
  if (tk::Application) tk::Application->UnhookMainWindow(tk::TWindowHook(this, &TsSkinManager::AppWindowHook));
  FAppHooked = false;
}

void TsSkinManager::AppWindowHook(tk::TMessage& Message, bool& Handled) {
  // With FSkinnedPopups false every message passes untouched, the theme and activation cases
  // included.
  if (!FSkinnedPopups) return;
  switch (Message.Msg) {
    case WM_SYSCOMMAND:
      // The low four bits of WParam belong to the system and are masked off before comparing.
      switch (Message.WParam & 0xFFF0) {
        case SC_MINIMIZE: FShowState = saMinimize; break;
        case SC_RESTORE: FShowState = saRestore; break;
        default: FShowState = saIgnore; break;
      }
      break;
    case WM_THEMECHANGED:
      // Swallowed with result 0, so the application window does not handle theme changes itself.
      Message.Result = 0;
      Handled = true;
      break;
    case tk::CM_ACTIVATE:
      if (tk::Screen)
        for (int i = tk::Screen->FormCount() - 1; i >= 0; --i) {
          if (i >= tk::Screen->FormCount()) continue;
          tk::TCustomForm* f = tk::Screen->Forms(i);
          if (f->HandleAllocated() && !f->IsDestroying()) SendCommand(f->Handle(), KX_REPAINTNOW);
        }
      break;
    case SM_PAINTMENUITEMBORDER:
      PaintMenuItemBorder(Message.LParam);
      // Both menu border messages are answered with 1 after painting.
      Message.Result = 1;
      Handled = true;
      break;
    case SM_PAINTMENUBORDER:
      PaintMenuBorder(reinterpret_cast<HWND>(Message.LParam));
      Message.Result = 1;
      Handled = true;
      break;
  }
}

void TsSkinManager::TrackActiveWindow(HWND Wnd) {
  // The same window again sends nothing.
  if (Wnd == FActiveWindow) return;
  HWND previous = FActiveWindow;
  FActiveWindow = Wnd;
  // The previous window gets mouse-out before the new one gets mouse-in.
  SendCommand(previous, KX_MOUSEOUT, reinterpret_cast<intptr_t>(this));
  SendCommand(Wnd, KX_MOUSEIN, reinterpret_cast<intptr_t>(this));
}

// --- Queries ---------------------------------------------------------------------------------

String TsSkinManager::SkinInfo() const {
  // The version is written with a "." decimal separator, regardless of locale.
  return FContent->SkinData.Active ? tk::FloatToStrDot(FContent->SkinData.Version) : String(L"N/A");
}

std::vector<String> TsSkinManager::GetSkinSections() const {
  return FContent->SkinData.Active ? FContent->GetSkinSections() : std::vector<String>();
}

// The program folder is resolved again on every call.
String TsSkinManager::GetFullSkinDirectory() const { return FullSkinDirectory(FSkinDirectory, ProgramDir()); }

namespace {

String FillSorted(tk::TStrings* List, std::vector<String> Names) {
  // The first name is taken before sorting; e.g. internal "Zeta" and folder "Alpha" return "Zeta"
  // while the list reads "Alpha", "Zeta".
  const String first = Names.empty() ? String() : Names.front();
  if (List) {
    List->BeginUpdate();
    List->Clear();
    for (const String& n : Names) List->Add(n);
    // Only a TStringList is sorted; another TStrings keeps the found order.
    if (auto* sl = dynamic_cast<tk::TStringList*>(List)) sl->Sort();
    List->EndUpdate();
  }
  return first;
}

}  // namespace

String TsSkinManager::GetSkinNames(tk::TStrings* List, TacSkinTypes SkinType) const {
  std::vector<String> names;
  // Internal names come first and duplicates stay: a folder with an internal skin's name appears
  // twice.
  for (const TsStoredSkin& s : FInternalSkins.List()) names.push_back(s.Name);
  AddExternalSkinNames(GetFullSkinDirectory(), SkinType, names);
  return FillSorted(List, std::move(names));
}

String TsSkinManager::GetExternalSkinNames(tk::TStrings* List, TacSkinTypes SkinType) const {
  std::vector<String> names;
  AddExternalSkinNames(GetFullSkinDirectory(), SkinType, names);
  return FillSorted(List, std::move(names));
}

String TsSkinManager::GetRandomSkin() const {
  tk::TStringList list;
  GetSkinNames(&list, stAllSkins);
  if (list.Count() == 0) return String();
  // Picks by std::rand() modulo the count over the sorted list; a duplicated name is more likely
  // to be picked.
  return list[std::rand() % list.Count()];
}

// Each colour query reads the current content, whether applied or not.
tk::TColor TsSkinManager::GetGlobalColor() const { return GlobalColorOf(*FContent); }
tk::TColor TsSkinManager::GetGlobalFontColor() const { return GlobalFontColorOf(*FContent); }
tk::TColor TsSkinManager::GetActiveEditColor() const { return ActiveEditColorOf(*FContent); }
tk::TColor TsSkinManager::GetActiveEditFontColor() const { return ActiveEditFontColorOf(*FContent); }
tk::TColor TsSkinManager::GetHighLightColor() const { return HighLightColorOf(*FContent); }
tk::TColor TsSkinManager::GetHighLightFontColor() const { return HighLightFontColorOf(*FContent); }

}  // namespace kx
