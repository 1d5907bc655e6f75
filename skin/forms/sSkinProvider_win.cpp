/*
 * Skins a form by taking over its window procedure. At construction the provider hooks in, and it
 * then sends every message through three stages: commands answered in any state, a pass-through
 * while unskinned, and the skinned handling that paints the frame, title buttons and client
 * background from the skin manager's data. Geometry comes from Frame(), a snapshot of system
 * metrics, skin margins and the window's style and size, which hit testing, button layout, the
 * caption cover and system menu placement all read. State is shared through FCommonData, where
 * BGChanged marks the cached image stale, and through RgnChanged for the window region. With
 * extended borders a separate layered border window draws the frame outside the form and forwards
 * clicks back with hit code -1. The destructor puts back the old window procedure, the system-menu
 * style and the region.
 */
#include "skin/forms/sSkinProvider.h"

#include <windows.h>

#include <algorithm>

#include "skin/base/kxEngineState.h"
#include "skin/base/kxSystemCaps.h"
#include "skin/base/sMessages.h"
#include "skin/controls/kxScrollWnd.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sSkinManager.h"
#include "toolkit/Handles.h"
#include "toolkit/Menus.h"
#include "toolkit/SysUtils.h"
#include "toolkit/WorkArea.h"

namespace kx {

namespace {

// Written to FCommonData->COC by every provider's constructor; the value is used as given.
constexpr int kFormClassCode = 224;

// Runs inside the constructor's base initializer, so an owner that is not a form throws EAbort
// before TComponent is built with it; on success the same pointer comes back cast down.
tk::TCustomForm* FormOf(tk::TComponent* Owner) {
  auto* form = dynamic_cast<tk::TCustomForm*>(Owner);
  if (!form) throw tk::EAbort(L"TsSkinProvider component may be used with forms only!");
  return form;
}

// The provider already hooked into Form, asked through its window procedure
// (the form need not have a window yet).
TsSkinProvider* ProviderOf(tk::TCustomForm* Form) {
  // A provider already in the chain answers KX_QUERYPROVIDER with its own address in Result, and
  // that address is read back here as a provider pointer; a null result means no provider
  // answered.
  tk::TMessage m = MakeCommand(KX_QUERYPROVIDER);
  Form->WindowProc(m);
  return reinterpret_cast<TsSkinProvider*>(m.Result);
}

}  // namespace

TkxAddedTitle::TkxAddedTitle() { Font.SetColor(tk::clNone); }

// Items owns each button through unique_ptr, so the returned raw pointer stays valid while the
// button remains in Items, even when the vector grows and moves only the owning pointers.
TsTitleButton* TsTitleButtons::Add() { return Items.emplace_back(std::make_unique<TsTitleButton>()).get(); }

// --- Life cycle ---------------------------------------------------------------------------

// The checks run before the component joins its owner, so a refused one
// leaves the form as it was.
TsSkinProvider::TsSkinProvider(tk::TComponent* AOwner)
    : tk::TComponent((FormOf(AOwner), AOwner)), FForm(static_cast<tk::TCustomForm*>(AOwner)) {
  // A second provider on the same form: one created at run time (RTInit) is deleted and this one
  // takes its place. Otherwise this one becomes an empty shell (FRTEmpty) that never hooks the
  // window, and its destructor and Loaded then do nothing.
  if (TsSkinProvider* other = ProviderOf(FForm); other && other != this) {
    if (other->RTInit) delete other;
    else FRTEmpty = true;
  }
  // Each standard button carries the hit code that WMNCHitTest and ButtonFor use for it.
  ButtonMin.HitCode = kxHTMINBUTTON;
  ButtonMax.HitCode = kxHTMAXBUTTON;
  ButtonClose.HitCode = kxHTCLOSE;
  ButtonHelp.HitCode = kxHTHELP;
  FCommonData = std::make_unique<TsCommonData>(this, true);
  FCommonData->SetSkinSection(L"FORM");
  FCommonData->COC = kFormClassCode;
  // A form still in some control-state transition starts with updates suspended.
  // SetUpdating(false) in KX_SKINREFRESH, CMShowingChanged, WMNCActivate or WMPrint resumes them.
  if (!FForm->ControlState().Empty()) FCommonData->SetUpdating(true);
  if (FRTEmpty) return;
  FForm->SetDoubleBuffered(false);
  TempBmp = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf32bit);
  // The form's previous procedure is kept for CallOld, which passes on everything not fully
  // handled here.
  OldWndProc = FForm->WindowProc;
  FForm->WindowProc = tk::TWndMethod(this, &TsSkinProvider::NewWndProc);
  RegisterSkinnedForm(this);
  FFormActive = true;
}

// With InitRT the skin setup is deferred (RTInit) until ResolveRT runs it from the first hit test,
// non-client paint or visibility change; an empty shell never defers.
TsSkinProvider* TsSkinProvider::CreateRT(tk::TComponent* AOwner, bool InitRT) {
  auto* p = tk::Create<TsSkinProvider>(AOwner);
  p->RTInit = InitRT && !p->FRTEmpty;
  return p;
}

// The screen's DC while an outline is shown; its state before the outline's
// drawing mode comes back before it is released.
struct TsSkinProvider::TOutlineDC {
  tk::TWindowDC DC{nullptr, nullptr, DCX_WINDOW | DCX_CACHE};
  // Declared after DC, so it is built after it and destroyed before it: the saved drawing state
  // goes back while the DC is still held.
  tk::TDCState State{DC};
};

// Everything the provider changed on the window goes back: its procedure,
// the system menu style, the region and the border window.
TsSkinProvider::~TsSkinProvider() {
  if (FRTEmpty) return;
  // An outline drag still running is ended without moving the window, which erases the inverted
  // outline and releases the capture.
  EndBorderDrag(false);
  FAdapter.reset();
  FBorderForm.reset();
  HideCaptionCover();
  UnregisterSkinnedForm(this);
  // Compared first: if something else has since replaced WindowProc, writing OldWndProc back would
  // drop that newer hook.
  if (FForm->WindowProc == tk::TWndMethod(this, &TsSkinProvider::NewWndProc)) FForm->WindowProc = OldWndProc;
  // The style and region are restored only on a live window that is not being torn down with its
  // form.
  if (FForm->HandleAllocated() && !FForm->ComponentState().Contains(tk::csDestroying)) {
    CheckSysMenu(false);
    ::SetWindowRgn(FForm->Handle(), nullptr, TRUE);
  }
}

void TsSkinProvider::Loaded() {
  tk::TComponent::Loaded();
  FCommonData->Loaded();
  // Empty shells and deferred run-time providers skip setup here; a deferred one gets it later in
  // ResolveRT.
  if (FRTEmpty || RTInit) return;
  if (FCommonData->EffectiveManager() && FCommonData->Skinned()) LoadInit();
}

// --- Properties ---------------------------------------------------------------------------

const tk::String& TsSkinProvider::SkinSection() const { return FCommonData->SkinSection(); }
void TsSkinProvider::SetSkinSection(const tk::String& v) { FCommonData->SetSkinSection(v); }

bool TsSkinProvider::Prepared() const {
  // True only for a real, non-deferred provider whose form has a window and whose common data
  // reports itself skinned.
  return !FRTEmpty && !RTInit && FForm->HandleAllocated() && FCommonData->Skinned(true);
}

// Marks the image stale in every case, but repaints the frame only when prepared and showing;
// otherwise a later paint sees the flag.
void TsSkinProvider::FrameChanged() {
  FCommonData->BGChanged = true;
  if (Prepared() && FForm->Showing()) RepaintNonClient();
}

void TsSkinProvider::SetAllowExtBorders(bool v) {
  if (FAllowExtBorders == v) return;
  FAllowExtBorders = v;
  // While loading or before preparation only the flag changes; PrepareForm and CMShowingChanged
  // apply it through SetExtBorders later.
  if (FForm->IsLoading() || !Prepared()) return;
  TsSkinManager* m = FormSkinManager();
  SetExtBorders(m && m->ExtendedBorders());
  FrameChanged();
}

void TsSkinProvider::SetCaptionAlignment(tk::TAlignment v) {
  if (FCaptionAlignment == v) return;
  FCaptionAlignment = v;
  FrameChanged();
}

void TsSkinProvider::SetShowAppIcon(bool v) {
  if (FShowAppIcon == v) return;
  FShowAppIcon = v;
  FrameChanged();
}

void TsSkinProvider::SetTitleSkin(const tk::String& v) {
  if (FTitleSkin == v) return;
  FTitleSkin = v;
  // The section index is looked up again by ResolveIndexes and stays -1 until then; the cached
  // title image is dropped so none drawn with the old section is reused.
  FTitleSkinIndex = -1;
  TitleBG.reset();
  FrameChanged();
}

// No early return on an equal value: the colour is applied again every time.
void TsSkinProvider::SetUseGlobalColor(bool v) {
  FUseGlobalColor = v;
  ApplyGlobalColor();
}

void TsSkinProvider::ApplyGlobalColor() {
  // A colour the user set (CustomColor) is never overwritten, and nothing changes during loading.
  // Otherwise the form takes the manager's global colour when enabled and skinned, and clBtnFace
  // in every other case.
  if (FCommonData->CustomColor() || FForm->IsLoading()) return;
  TsSkinManager* m = FormSkinManager();
  if (FUseGlobalColor && m && FCommonData->Skinned()) FForm->SetColor(m->GetGlobalColor());
  else FForm->SetColor(tk::clBtnFace);
}

// Off: the system draws the frame again, so every change the provider made
// to the window goes back.
void TsSkinProvider::SetDrawNonClientArea(bool v) {
  if (FDrawNonClientArea == v) return;
  FDrawNonClientArea = v;
  // Without a window only the flag changes; PrepareForm's CheckSysMenu and SetExtBorders both read
  // it later.
  if (FRTEmpty || !FForm->HandleAllocated()) return;
  if (v) {
    // Back on: WS_SYSMENU is taken off again so the system draws no buttons, the title image is
    // dropped, and a shown form gets its border window and a full frame redraw.
    CheckSysMenu(FCommonData->Skinned(true));
    if (FForm->Showing() && FCommonData->Skinned(true)) {
      FCommonData->BGChanged = true;
      TitleBG.reset();
      TsSkinManager* m = FormSkinManager();
      SetExtBorders(m && m->ExtendedBorders());
      ::RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
    }
  } else {
    // Off: the border window goes first, then WS_SYSMENU comes back, and a shown form loses the
    // skin's region so the system frame has its full shape.
    SetExtBorders(false);
    CheckSysMenu(false);
    if (FForm->Showing()) RemoveRegion();
    ::RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

// --- Geometry -----------------------------------------------------------------------------

TsSkinManager* TsSkinProvider::FormSkinManager() const { return FCommonData->EffectiveManager(); }

bool TsSkinProvider::HaveBorder() const { return FForm->BorderStyle() != tk::bsNone; }

// Needs both a live border window and the manager's extended-borders setting; either one alone
// counts as off.
bool TsSkinProvider::ExtBordersOn() const {
  TsSkinManager* m = FormSkinManager();
  return FBorderForm && m && m->ExtendedBorders();
}

tk::TRect TsSkinProvider::ShadowSize() const {
  TsSkinManager* m = FormSkinManager();
  // The rect is zero whenever extended borders are off; m is dereferenced only after ExtBordersOn
  // has proved it non-null.
  return ExtBordersOn() ? m->FormShadowSize() : tk::TRect();
}

// Everything the layout functions (IconRect, HTProcess, OffsetX and the rest) need comes from one
// call. Skin margins are filled only when a manager exists; otherwise they stay as TkxFormFrame
// starts them.
TkxFormFrame TsSkinProvider::Frame() const {
  TkxFormFrame f;
  f.Sys.CxFrame = ::GetSystemMetrics(SM_CXFRAME);
  f.Sys.CxDlgFrame = ::GetSystemMetrics(SM_CXDLGFRAME);
  f.Sys.CyCaption = ::GetSystemMetrics(SM_CYCAPTION);
  f.Sys.CySmCaption = ::GetSystemMetrics(SM_CYSMCAPTION);
  f.Sys.CyMenu = ::GetSystemMetrics(SM_CYMENU);
  f.Sys.CyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
  TsSkinManager* m = FormSkinManager();
  if (m) {
    const TsSkinData& d = m->SkinData();
    f.Skin.ExBorderWidth = d.ExBorderWidth;
    f.Skin.ExTitleHeight = d.ExTitleHeight;
    f.Skin.ExMaxHeight = d.ExMaxHeight;
    f.Skin.ExContentOffs = d.ExContentOffs;
    f.Skin.ExCenterOffs = d.ExCenterOffs;
    f.Skin.ExDrawMode = d.ExDrawMode;
    f.Skin.BILeft = d.BILeftMargin;
    f.Skin.BITop = d.BITopMargin;
    f.Skin.BIVAlign = d.BIVAlign;
    f.Skin.BIRight = d.BIRightMargin;
    f.Skin.BISpacing = d.BISpacing;
  }
  f.Skin.ExtBorders = ExtBordersOn();
  // Shadow is filled only when ExtBorders holds, which implies m is non-null.
  if (f.Skin.ExtBorders) f.Skin.Shadow = m->FormShadowSize();
  f.BorderStyle = static_cast<TkxBorderKind>(FForm->BorderStyle());
  f.HasFrame = HaveBorder();
  f.FormBorderWidth = FForm->BorderWidth();
  f.MaxConstraints = FForm->Constraints()->MaxWidth() > 0 || FForm->Constraints()->MaxHeight() > 0;
  f.SysExHeight = FSysExHeight;
  // With a window the real style bits and rectangles are read: Window is the outer size, and
  // Client is the client size, since GetClientRect's origin is always 0,0.
  if (FForm->HandleAllocated()) {
    HWND h = FForm->Handle();
    const auto style = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
    f.ThickFrame = (style & WS_THICKFRAME) != 0;
    f.Border = (style & WS_BORDER) != 0;
    // WS_CAPTION is a pair of bits (border and dialog frame), so both must be set.
    f.Caption = (style & WS_CAPTION) == WS_CAPTION;
    f.Iconic = ::IsIconic(h) != 0;
    f.Zoomed = ::IsZoomed(h) != 0;
    RECT w{}, c{};
    ::GetWindowRect(h, &w);
    ::GetClientRect(h, &c);
    f.Window = {w.right - w.left, w.bottom - w.top};
    f.Client = {c.right, c.bottom};
  } else {
    // Without a window the style is derived from BorderStyle. For example, bsSizeable gives
    // ThickFrame, Border and Caption all true, and bsNone gives all three false.
    const tk::TFormBorderStyle bs = FForm->BorderStyle();
    f.ThickFrame = bs == tk::bsSizeable || bs == tk::bsSizeToolWin;
    f.Border = bs != tk::bsNone;
    f.Caption = bs != tk::bsNone;
    f.Window = {FForm->Width(), FForm->Height()};
    f.Client = {FForm->ClientWidth(), FForm->ClientHeight()};
  }
  // A menu bar counts only when it has at least one item and the form is neither a dialog frame
  // nor an MDI child; it is then taken as a single row.
  if (tk::TMainMenu* menu = FForm->Menu(); menu && menu->Items() && menu->Items()->Count() > 0 &&
                                           FForm->BorderStyle() != tk::bsDialog &&
                                           FForm->FormStyle() != tk::fsMDIChild) {
    f.OwnMenu = true;
    f.MenuRows = 1;
  }
  return f;
}

tk::TColor TsSkinProvider::FormColor() const {
  // The skin section's colour wins unless the user set one: HotColor while active and Color while
  // inactive. Otherwise the form's own colour is used, converted from a system colour to RGB.
  if (const TsGeneralData* sec = FCommonData->Section(); sec && !FCommonData->CustomColor())
    return FFormActive ? sec->HotColor : sec->Color;
  return tk::ColorToRGB(FForm->Color());
}

// An icon shows only on bsSingle and bsSizeable frames with ShowAppIcon on and a system menu,
// either one the skin has taken over (HaveSysMenu) or one asked for in BorderIcons.
bool TsSkinProvider::IconShown() const {
  const tk::TFormBorderStyle bs = FForm->BorderStyle();
  return (bs == tk::bsSingle || bs == tk::bsSizeable) && FShowAppIcon &&
         (HaveSysMenu || FForm->BorderIcons().Contains(tk::biSystemMenu));
}

tk::TRect TsSkinProvider::IconRect() const {
  const TkxFormFrame f = Frame();
  return kx::IconRect(f, TitleIconSize(f, IconShown(), FTitleIcon.Width, FTitleIcon.Height));
}

// HaveSysMenu is needed in every case. An iconic window shows the button whatever its frame;
// otherwise only single or sizeable frames with biMaximize do.
bool TsSkinProvider::VisibleMax() const {
  const tk::TFormBorderStyle bs = FForm->BorderStyle();
  return HaveSysMenu && (IsIconicNow() || ((bs == tk::bsSingle || bs == tk::bsSizeable) &&
                                           FForm->BorderIcons().Contains(tk::biMaximize)));
}

bool TsSkinProvider::VisibleMin() const {
  const tk::TFormBorderStyle bs = FForm->BorderStyle();
  return HaveSysMenu && (IsIconicNow() || ((bs == tk::bsSingle || bs == tk::bsSizeable) &&
                                           FForm->BorderIcons().Contains(tk::biMinimize)));
}

bool TsSkinProvider::EnabledMax() const {
  const tk::TFormBorderStyle bs = FForm->BorderStyle();
  return FForm->BorderIcons().Contains(tk::biMaximize) && !IsZoomedNow() &&
         (bs == tk::bsSingle || bs == tk::bsSizeable);
}

bool TsSkinProvider::EnabledMin() const { return FForm->BorderIcons().Contains(tk::biMinimize) && !IsIconicNow(); }

// Reduces to: iconic, or zoomed with biMaximize set.
bool TsSkinProvider::EnabledRestore() const {
  return (FForm->BorderIcons().Contains(tk::biMaximize) && (IsZoomedNow() || IsIconicNow())) || IsIconicNow();
}

bool TsSkinProvider::IsIconicNow() const { return FForm->HandleAllocated() && ::IsIconic(FForm->Handle()); }
bool TsSkinProvider::IsZoomedNow() const { return FForm->HandleAllocated() && ::IsZoomed(FForm->Handle()); }

// Collects visibility, rectangles and enabled flags of all title buttons, plus icon and grip
// areas, as one input for HTProcess.
TkxHitState TsSkinProvider::HitState() const {
  TkxHitState s;
  const TkxFormFrame f = Frame();
  s.Buttons = ButtonSet();
  // Where the buttons were painted; before the first paint, where they will be.
  if (ButtonClose.Rect.Width() > 0) {
    s.Rects.Close = ButtonClose.Rect;
    s.Rects.Max = s.Buttons.MaxVisible ? ButtonMax.Rect : tk::TRect();
    s.Rects.Min = s.Buttons.MinVisible ? ButtonMin.Rect : tk::TRect();
    s.Rects.Help = s.Buttons.Help ? ButtonHelp.Rect : tk::TRect();
    // User rectangles come from visible buttons only, in Items order, which matches UserEnabled
    // and UserIndex below.
    for (const auto& u : FTitleButtons.Items)
      if (u->Visible) s.Rects.User.push_back(u->BtnData.Rect);
  } else {
    s.Rects = LayoutTitleButtons(f, s.Buttons);
  }
  s.MaxEnabled = EnabledMax();
  s.MinEnabled = EnabledMin();
  s.RestoreEnabled = EnabledRestore();
  // UserIndex maps the n-th visible user button back to its place in Items; for example, with
  // buttons 0 and 2 visible it holds {0, 2}.
  for (int i = 0; i < FTitleButtons.Count(); ++i) {
    if (!FTitleButtons.Items[i]->Visible) continue;
    s.UserEnabled.push_back(FTitleButtons.Items[i]->Enabled);
    s.UserIndex.push_back(i);
  }
  s.Icon = kx::IconRect(f, TitleIconSize(f, IconShown(), FTitleIcon.Width, FTitleIcon.Height));
  // The grip shows only in gmRightBottom mode on a thick, non-zoomed frame; its size comes from
  // the skin's GRIPIMAGE mask when that index is valid.
  s.GripShown = GripMode == gmRightBottom && !f.Zoomed && f.ThickFrame;
  if (TsSkinManager* m = FormSkinManager(); s.GripShown && m) {
    const int grip = m->Content().GetMaskIndex(L"GLOBALINFO", L"GRIPIMAGE");
    if (m->IsValidImgIndex(grip)) s.GripSize = m->Content().MaskSize(grip);
  }
  s.ContextHelp = FForm->HandleAllocated() && (::GetWindowLongW(FForm->Handle(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  return s;
}

// The four standard codes map to their buttons; user buttons are numbered from kxHTUserButton, so
// kxHTUserButton + 2 is Items[2] when at least three exist. Any code outside both ranges gives
// null.
TsCaptionButton* TsSkinProvider::ButtonFor(int HT) {
  switch (HT) {
    case kxHTMINBUTTON: return &ButtonMin;
    case kxHTMAXBUTTON: return &ButtonMax;
    case kxHTCLOSE: return &ButtonClose;
    case kxHTHELP: return &ButtonHelp;
    default: break;
  }
  const int i = HT - kxHTUserButton;
  if (i >= 0 && i < FTitleButtons.Count()) return &FTitleButtons.Items[i]->BtnData;
  return nullptr;
}

// --- Preparing ----------------------------------------------------------------------------

void TsSkinProvider::LoadInit() {
  // DWM transitions are forced off for the skinned form; SkinRemoved turns them back on.
  SetDwmTransitions(false);
  PrepareForm();
  // The adapter is made only when PrepareForm got through. PrepareForm returns early without a
  // manager or a window.
  if (FPrepared) CreateAdapter();
  TsSkinManager* m = FormSkinManager();
  const int glyph = m ? m->Content().GetMaskIndex(L"GLOBALINFO", L"TITLEBUTTON") : -1;
  // Every user button that takes the skin's glyph shares the one TITLEBUTTON mask index; the index
  // is -1 without a manager or with UseSkinData off.
  for (auto& u : FTitleButtons.Items) u->BtnData.ImageIndex = u->UseSkinData ? glyph : -1;
}

void TsSkinProvider::PrepareForm() {
  TsSkinManager* m = FormSkinManager();
  // Returns early for deferred or empty providers and until there is a manager and a window.
  // FPrepared then stays false, so WMNCPaint paints nothing and a later KX_SKINLOADED tries again.
  if (RTInit || FRTEmpty || !m || !FForm->HandleAllocated()) return;
  FCommonData->Loaded();
  CheckSysMenu(m->Active() && FCommonData->Skinned());
  FCommonData->UpdateIndexes();
  ResolveIndexes();
  InitButtons();
  if (!FForm->IsLoading() && !FForm->ControlState().Contains(tk::csCreating)) ApplyGlobalColor();
  InitMenuItems(true);
  UpdateMenu();
  FPrepared = true;
  // Borders are set only for a form already shown; CMShowingChanged sets them when it shows.
  if (!FForm->IsLoading() && FForm->Showing()) SetExtBorders(m->ExtendedBorders());
}

void TsSkinProvider::ResolveIndexes() {
  TsSkinManager* m = FormSkinManager();
  if (!m) return;
  // An empty TitleSkin falls back to the FORMTITLE section.
  FTitleSkinIndex = m->GetSkinIndex(FTitleSkin.empty() ? tk::String(L"FORMTITLE") : FTitleSkin);
  FCaptionSkinIndex = m->GetSkinIndex(L"CAPTION");
}

void TsSkinProvider::CreateAdapter() {
  if (!FCommonData->Skinned()) return;
  // The adapter is made once and reused, then asked to add all items with a null Below.
  if (!FAdapter) FAdapter = std::make_unique<TkxCtrlAdapter>(this);
  FAdapter->AddAllItems(nullptr);
}

// Without an adapter, CreateAdapter makes one and adds all items, so Below is not used in that
// case.
void TsSkinProvider::AdaptAll(tk::TWinControl* Below) {
  if (FAdapter) FAdapter->AddAllItems(Below);
  else CreateAdapter();
}

namespace {
bool gUpdatingMenu = false;  // one re-announcement at a time, for every form
}

// The toolkit rebuilds a menu bar when its menu says it changed.
bool TsSkinProvider::UpdateMenu() {
  tk::TMainMenu* menu = FForm->Menu();
  // Returns false without announcing when a call is already running (the global flag) or the menu
  // has no item to report through.
  if (gUpdatingMenu || !menu || !menu->Items() || menu->Items()->Count() == 0) return false;
  // The flag is set for this call's duration only, so a nested call from any form returns false.
  TkxFlagScope updating(gUpdatingMenu);
  // The first item's change notice stands for the whole menu.
  menu->Items()->Items(0)->MenuChanged();
  return true;
}

// Menus are drawn by the system: without the engine's skinned menus there
// is nothing to hook.
void TsSkinProvider::InitMenuItems(bool) {}

void TsSkinProvider::RepaintMenu() {
  FCommonData->BGChanged = true;
  // A wParam of 1 in WM_NCPAINT asks for the entire frame to be repainted, not a region.
  if (FForm->HandleAllocated()) ::SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
}

void TsSkinProvider::KillAnimations() {}

// The cached title image and both glow images are dropped, so none of them is reused.
void TsSkinProvider::DropTitleImage() {
  TitleBG.reset();
  FGlow1.reset();
  FGlow2.reset();
}

void TsSkinProvider::SetSkinChanging(bool Changing) { SkinChanging = Changing; }

// With a border window the frame is drawn there, so that window is repositioned and redrawn
// instead of the form's non-client area.
void TsSkinProvider::RebuildFrame() {
  FCommonData->BGChanged = true;
  if (FBorderForm) FBorderForm->UpdateExBordersPos(true);
  else RepaintNonClient();
}

// --- Styles, DWM and the border window -----------------------------------------------------

void TsSkinProvider::CheckSysMenu(bool Skinned) {
  // HaveSysMenu records that the skin took over a system menu, so it can still be shown and later
  // restored while WS_SYSMENU is off. Skinned and drawing the frame, the bit is removed; skinned
  // without drawing, it is ensured. A form that never had the bit is left alone.
  if (!FForm->HandleAllocated()) return;
  HWND h = FForm->Handle();
  const auto style = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
  if (Skinned && ((style & WS_SYSMENU) || HaveSysMenu)) {
    if (FDrawNonClientArea) {
      if (style & WS_SYSMENU) SetStyleBits(style & ~WS_SYSMENU);
    } else if (!(style & WS_SYSMENU)) {
      SetStyleBits(style | WS_SYSMENU);
    }
    HaveSysMenu = true;
  } else if (!Skinned && HaveSysMenu) {
    if (!(style & WS_SYSMENU)) SetStyleBits(style | WS_SYSMENU);
    HaveSysMenu = false;
  }
}

// The style changes without a frame change: the skin paints the frame, and
// the system would otherwise repaint its own buttons over it.
void TsSkinProvider::SetStyleBits(uint32_t Style) {
  // SetWindowLongW sends WM_STYLECHANGED before it returns; FSettingStyle makes WMStyleChanged
  // skip the region and image rebuild for this change.
  FSettingStyle = true;
  ::SetWindowLongW(FForm->Handle(), GWL_STYLE, static_cast<LONG>(Style));
  FSettingStyle = false;
}

void TsSkinProvider::SetDwmTransitions(bool Enabled) {
  // Runs only with composition on and the function found at run time. The attribute is TRUE to
  // disable, so Enabled is inverted.
  if (!FForm->HandleAllocated() || !DesktopComposition()) return;
  if (const auto f = SystemCaps().DwmSetWindowAttribute) {
    const BOOL disabled = Enabled ? FALSE : TRUE;
    f(FForm->Handle(), 3 /* DWMWA_TRANSITIONS_FORCEDISABLED */, &disabled, sizeof disabled);
  }
}

// Without layered windows the border window could never be shown, and the
// form, cut to its client, would have no frame at all: it keeps its own.
void TsSkinProvider::SetExtBorders(bool Show) {
  // All of these must hold: a frame, the skin drawing it, a top-level non-MDI form, permission, a
  // real provider and layered-window support.
  const bool can = Show && HaveBorder() && FDrawNonClientArea && !FForm->Parent() &&
                   FForm->FormStyle() != tk::fsMDIChild && FAllowExtBorders && !FRTEmpty &&
                   SystemCaps().UpdateLayeredWindow != nullptr;
  if (can) {
    if (!FBorderForm) {
      // A new border window changes the frame's shape, so both the image and the region must be
      // rebuilt.
      FBorderForm = std::make_unique<TkxBorderForm>(this);
      FCommonData->BGChanged = true;
      RgnChanged = true;
    }
    // Extended borders keep a 32-bit cache; without them it is 24-bit.
    SetCachePixelFormat(tk::TPixelFormat::pf32bit);
    FBorderForm->UpdateExBordersPos(true);
  } else {
    if (FBorderForm) {
      FBorderForm.reset();
      FCommonData->BGChanged = true;
      RgnChanged = true;
    }
    SetCachePixelFormat(tk::TPixelFormat::pf24bit);
  }
}

void TsSkinProvider::SetCachePixelFormat(tk::TPixelFormat Format) {
  auto& cache = FCommonData->FCacheBmp;
  // A missing cache is made empty (0x0) in the wanted format; changing an existing cache's format
  // marks the image stale.
  if (!cache) cache = std::make_unique<tk::TBitmap>(0, 0, Format);
  if (cache->PixelFormat() != Format) {
    cache->SetPixelFormat(Format);
    FCommonData->BGChanged = true;
  }
}

void TsSkinProvider::RemoveRegion() {
  if (!FForm->HandleAllocated()) return;
  // SetWindowRgn sends WM_WINDOWPOSCHANGING; with RgnChanging set, SkinnedWndProc returns on it
  // without snapping or passing it on.
  TkxFlagScope changing(RgnChanging);
  ::SetWindowRgn(FForm->Handle(), nullptr, TRUE);
  // The remembered region is forgotten and RgnChanged set, so the next region is built fresh.
  FLastRegion.clear();
  RgnChanged = true;
}

void TsSkinProvider::PlaceBorders(bool Redraw) {
  if (FBorderForm) FBorderForm->UpdateExBordersPos(Redraw);
}

void TsSkinProvider::RepaintNonClient() {
  if (!FForm->HandleAllocated()) return;
  if (FBorderForm) {
    FBorderForm->UpdateExBordersPos(true);
    return;
  }
  // An empty cache has nothing to reuse, so it forces a rebuild even when BGChanged was clear.
  if (FCommonData->FCacheBmp && FCommonData->FCacheBmp->Empty()) FCommonData->BGChanged = true;
  PaintNonClient();
}

// --- The caption cover ---------------------------------------------------------------------

namespace {

// A window that paints nothing: it keeps showing what the screen held under it.
LRESULT CALLBACK CoverProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: ::ValidateRect(Wnd, nullptr); return 0;
    // Hit tests fall through to the windows beneath, so the cover never takes clicks.
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return ::DefWindowProcW(Wnd, Msg, WParam, LParam);
  }
}

const wchar_t* CoverClass() {
  // Registered once per process through a function-local static. The name is returned even if
  // registration failed; CreateWindowExW then fails and ShowCaptionCover returns.
  static const wchar_t* name = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CoverProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TkxCaptionCover";
    ::RegisterClassW(&wc);
    return L"TkxCaptionCover";
  }();
  return name;
}

}  // namespace

void TsSkinProvider::ShowCaptionCover() {
  // Skipped when the skin does not draw the frame, during animation, while redraw is locked
  // (LockCount) or without a window.
  if (!FDrawNonClientArea || FInAnimation || LockCount > 0 || !FForm->HandleAllocated()) return;
  HWND h = FForm->Handle();
  RECT w{};
  ::GetWindowRect(h, &w);
  const TkxFormFrame f = Frame();
  // Without a border window the cover spans the form's header: the full window width,
  // HeaderHeight(f) tall from the window top.
  tk::TRect r = tk::TRect{w.left, w.top, w.right, w.top + HeaderHeight(f)};
  // With a border window the caption is drawn there, so only the menu band inside the form is
  // covered, inset by the frame on each side. One menu row of 20 pixels gives a cover 21 tall;
  // with no menu the height is 0 and the check below returns.
  if (FBorderForm) {
    const int frame = kx::SysBorderWidth(f, false);
    const int rows = f.OwnMenu ? f.MenuRows : 0;
    const int menu = rows * kx::MenuHeight(f);
    const int top = w.top + kx::OffsetY(f) - menu - f.Skin.Shadow.Top - kx::DiffTitle(f);
    r = tk::TRect{w.left + frame, top, w.right - frame, top + menu + (menu ? 1 : 0)};
  }
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // Made once and kept until HideCaptionCover; it is owned by the application window when there is
  // one.
  if (!CaptForm) {
    CaptForm = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CoverClass(), L"", WS_POPUP, 0, 0, 0, 0,
                                 tk::Application ? tk::Application->Handle() : nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!CaptForm) return;
  }
  // Placed directly above the form (below the window that was above it), or topmost with a topmost
  // form. It is shown without activation or redraw, so the pixels under it stay on screen.
  const bool topmost = ::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST;
  ::SetWindowPos(CaptForm, topmost ? HWND_TOPMOST : ::GetWindow(h, GW_HWNDPREV), r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
}

void TsSkinProvider::HideCaptionCover() {
  if (!CaptForm) return;
  ::DestroyWindow(CaptForm);
  CaptForm = nullptr;
}

// --- Hot and pressed title buttons ----------------------------------------------------------

namespace {
// A title button was pressed and the hot button has not changed since: only
// then does a release act.
bool gButtonPressed = false;
}  // namespace

// CurrentHT is the hot or pressed code: 0 for none, -1 for a frame part that is not a button, and
// any other value for a code ButtonFor may map. Going from -1 to 0 is ignored.
void TsSkinProvider::SetHotHT(int HT, bool Repaint) {
  if (!FDrawNonClientArea) return;
  if (HT == CurrentHT || (CurrentHT == -1 && HT == 0)) return;
  // The old button cools: hot (1) and pressed (2) drop to 0, and negative states are kept.
  if (CurrentHT > 0) {
    if (TsCaptionButton* b = ButtonFor(CurrentHT)) {
      if (b->State > 0) b->State = 0;
      if (Repaint) RepaintButton(CurrentHT);
    }
  }
  CurrentHT = HT;
  // Any change of the hot code cancels a pending press, so a later release does not act.
  gButtonPressed = false;
  if (TsCaptionButton* b = ButtonFor(HT)) {
    if (b->State >= 0) b->State = 1;
    if (Repaint) RepaintButton(HT);
  }
}

void TsSkinProvider::SetPressedHT(int HT) {
  // A different button still hot is cooled and repainted first.
  if (CurrentHT != HT && CurrentHT > 0) {
    if (TsCaptionButton* b = ButtonFor(CurrentHT)) {
      if (b->State > 0) b->State = 0;
      RepaintButton(CurrentHT);
    }
  }
  // A maximize button that can neither maximize nor restore takes no press: CurrentHT is cleared
  // and no press is recorded.
  if (HT == kxHTMAXBUTTON && !EnabledMax() && !(IsZoomedNow() && EnabledRestore())) {
    CurrentHT = 0;
    return;
  }
  CurrentHT = HT;
  // State 2 marks the press. gButtonPressed lets WMButtonUp act when the release comes over this
  // same button.
  if (TsCaptionButton* b = ButtonFor(HT); b && b->State >= 0) b->State = 2;
  gButtonPressed = true;
  RepaintButton(HT);
}

// --- The window procedure ----------------------------------------------------------------

void TsSkinProvider::CallOld(tk::TMessage& m) {
  if (OldWndProc) OldWndProc(m);
}

void TsSkinProvider::NewWndProc(tk::TMessage& m) {
  // Stage A sees every engine command first and may finish it. Then a dying or unskinned form goes
  // to stage B, the remaining engine commands to SkinCommand, and everything else to
  // SkinnedWndProc.
  if (m.Msg == SM_KESTRIXCMD && SkinCommandAnyState(m)) return;
  if (FForm->IsDestroying() || !FCommonData->Skinned(true)) {
    UnskinnedWndProc(m);
    return;
  }
  if (m.Msg == SM_KESTRIXCMD) {
    SkinCommand(m);
    return;
  }
  SkinnedWndProc(m);
}

// Stage A: answered in any state. True when the message is done.
bool TsSkinProvider::SkinCommandAnyState(tk::TMessage& m) {
  TsSkinManager* own = FormSkinManager();
  // Matches only when a manager exists and LParam equals it, so a null manager never counts as the
  // sender.
  const bool fromOwn = reinterpret_cast<TsSkinManager*>(m.LParam) == own && own;
  switch (CommandOf(m)) {
    case KX_SKINLOADED:
      // Returns false, so the command still reaches stage B or C after preparing.
      if (!FForm->IsDestroying() && fromOwn && !FPrepared) PrepareForm();
      return false;
    case KX_SKINREMOVED:
      // A removal from another manager is only passed on to the children; from ours, the whole
      // skin comes off.
      if (fromOwn) SkinRemoved();
      else BroadcastToChildren(FForm, m);
      return true;
    case KX_QUERYHANDLED: m.Result = 1; return true;
    case KX_UPDATEENDED:
      // A menu change held back while updating (see CM_MENUCHANGED) is delivered now, exactly
      // once.
      if (FCommonData->CtrlSkinState & kxStateMenuChanged) {
        FCommonData->CtrlSkinState &= static_cast<uint16_t>(~kxStateMenuChanged);
        FForm->Perform(tk::CM_MENUCHANGED);
      }
      return false;
    case KX_QUERYBACKGROUND:
      // Any program may send the number: only our own sender's address is
      // written through, and the answer is in the query, not the result.
      if (auto* query = TrustedPointer<TBackgroundQuery>(m)) AnswerBackground(*query);
      m.Result = 0;
      return true;
    case KX_QUERYSKINSTATE:
      // LParam 1 asks for the state to be recomputed before it is returned.
      if (m.LParam == 1) FCommonData->UpdateSkinState();
      m.Result = FCommonData->CtrlSkinState;
      return true;
    case KX_QUERYAPPLICATION: m.Result = AddressAnswer(m, tk::Application); return true;
    case KX_QUERYCLIENTOFFSET: {
      const TkxFormFrame f = Frame();
      // Packs the client area's offset inside the image, x in the low word and y in the high;
      // offsets 8 and 31 give 0x001F0008.
      m.Result = static_cast<intptr_t>(MAKELONG(kx::OffsetX(f), kx::OffsetY(f)));
      return true;
    }
    default: return false;
  }
}

void TsSkinProvider::AnswerBackground(TBackgroundQuery& q) {
  // A stale image is rebuilt first, unless updates are suspended.
  if (FCommonData->BGChanged && !FCommonData->IsUpdating()) PaintAll();
  const TkxFormFrame f = Frame();
  const int dx = kx::OffsetX(f), dy = kx::OffsetY(f);
  // Only for an immediate paint is the rectangle moved from client to image coordinates: R
  // (0,0,10,10) with offsets 8 and 31 becomes (8,31,18,41).
  if (q.PaintNow) q.R = tk::TRect{q.R.Left + dx, q.R.Top + dy, q.R.Right + dx, q.R.Bottom + dy};
  FCommonData->AnswerBackgroundQuery(q, false, FForm->HandleAllocated() ? FForm->Handle() : nullptr);
  // A bitmap answer that is still without a bitmap gets the whole cache, painted now.
  if (q.Kind == kxBGBitmap && !q.PaintNow && !q.Bmp) {
    PaintAll();
    q.Bmp = FCommonData->FCacheBmp.get();
  }
  // The offsets are returned in every case, so the asker can map between client and image
  // coordinates.
  q.X = dx;
  q.Y = dy;
}

// Everything the skin changed goes back: the system frame, its menu, the
// form's own colour.
void TsSkinProvider::SkinRemoved() {
  SetDwmTransitions(true);
  FCommonData->ForgetIndexes();
  // The section indexes are cleared, so a later skin must resolve them again.
  FTitleSkinIndex = FCaptionSkinIndex = -1;
  tk::TMessage removed = MakeCommand(KX_SKINREMOVED, reinterpret_cast<intptr_t>(FormSkinManager()));
  // The adapted windows hear it from the adapter, before it lets them go,
  // and not a second time from the broadcast.
  if (FAdapter) {
    FAdapter->WndProc(removed);
    FAdapter.reset();
  }
  BroadcastToChildren(FForm, removed);
  // A form being destroyed skips restoring its window; the cache and flags below are reset either
  // way.
  if (!FForm->IsDestroying()) {
    InitMenuItems(false);
    CheckSysMenu(false);
    if (HaveBorder()) RemoveRegion();
    UpdateMenu();
    SetExtBorders(false);
    HideCaptionCover();
    if (FUseGlobalColor && !FCommonData->CustomColor()) FForm->SetColor(tk::clBtnFace);
    if (FForm->HandleAllocated())
      ::RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // The cache is emptied (0x0) rather than freed, and FPrepared is cleared so the next
  // KX_SKINLOADED prepares again.
  if (FCommonData->FCacheBmp) FCommonData->FCacheBmp->SetSize(0, 0);
  FCommonData->BGChanged = true;
  FPrepared = false;
  CurrentHT = 0;
}

// Stage B: the provider is not skinned; the form behaves as without it.
void TsSkinProvider::UnskinnedWndProc(tk::TMessage& m) {
  switch (CommandOf(m)) {
    case KX_SKINLOADED:
      // A skin from this form's manager is taken without passing the command on; from any other
      // sender it goes on to the old procedure.
      if (reinterpret_cast<TsSkinManager*>(m.LParam) == FormSkinManager() && !FForm->IsDestroying()) {
        SkinLoaded();
        return;
      }
      break;
    // Answered even while unskinned, so ProviderOf in a later provider's constructor finds this
    // one.
    case KX_QUERYPROVIDER: m.Result = AddressAnswer(m, this); return;
    default: break;
  }
  CallOld(m);
}

// Repeats the preparation steps for a skin that arrives later: indexes, buttons, system menu, a
// full rebuild of image and region, colour, DWM transitions off, and every control adapted.
void TsSkinProvider::SkinLoaded() {
  FCommonData->UpdateIndexes();
  ResolveIndexes();
  InitButtons();
  CheckSysMenu(true);
  FCommonData->BGChanged = true;
  RgnChanged = true;
  ApplyGlobalColor();
  SetDwmTransitions(false);
  AdaptAll(nullptr);
}

// Stage C's engine commands; none reaches the form's own procedure.
void TsSkinProvider::SkinCommand(tk::TMessage& m) {
  TsSkinManager* own = FormSkinManager();
  const bool fromOwn = reinterpret_cast<TsSkinManager*>(m.LParam) == own;
  switch (CommandOf(m)) {
    case KX_SKINLOADED:
      // Commands from another manager end here, without being passed on.
      if (!fromOwn) break;
      SkinLoaded();
      // The system-menu bit then follows whether the skin draws the frame, and the entire frame is
      // repainted.
      CheckSysMenu(FDrawNonClientArea);
      if (FForm->HandleAllocated()) ::SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
      break;
    case KX_SKINREFRESH:
      if (!fromOwn) break;
      AdaptAll(nullptr);
      TitleBG.reset();
      // Menus are left alone while the manager itself is loading.
      if (!own->IsLoading()) {
        UpdateMenu();
        InitMenuItems(FCommonData->Skinned());
      }
      if (HaveBorder()) RgnChanged = true;
      if (FForm->Showing()) {
        FCommonData->BGChanged = true;
        SetExtBorders(own->ExtendedBorders());
        // The redraw is held back during a skin change.
        if (!SkinChanging && FForm->HandleAllocated())
          ::RedrawWindow(FForm->Handle(), nullptr, nullptr,
                         RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN | RDW_ERASE | RDW_INVALIDATE);
      }
      ApplyGlobalColor();
      // The refresh ends any suspended update, and the adapter receives the command as well.
      FCommonData->SetUpdating(false);
      if (FAdapter) FAdapter->WndProc(m);
      PlaceBorders(true);
      break;
    case KX_CONTROLADDED:
      // A control named by address only from our own sender: any program
      // can send the number.
      if (FForm->IsLoading() || (m.LParam && !TrustedPointer<tk::TWinControl>(m))) break;
      AdaptAll(TrustedPointer<tk::TWinControl>(m));
      break;
    case KX_QUERYPROVIDER: m.Result = AddressAnswer(m, this); break;
    case KX_SETUPDATING:
      // A low word of 1 suspends updates and marks the image stale; any other value resumes them.
      FCommonData->SetUpdating(m.WParamLo() == 1);
      if (m.WParamLo() == 1) FCommonData->BGChanged = true;
      break;
    case KX_SETURGENT:
      FCommonData->UrgentPainting = m.WParamLo() == 1;
      if (FCommonData->UrgentPainting) PaintAll();
      break;
    case KX_QUERYUPDATING:
      // Reports 1 only when updating with a cache and no animation running.
      m.Result = !AnimationFlag() && FCommonData->UsesCache() && FCommonData->IsUpdating() ? 1 : 0;
      break;
    case KX_REPAINTNOW:
      // Only modal forms reposition their border window on this command.
      if (FBorderForm && FForm->FormState().Contains(tk::fsModal)) PlaceBorders(false);
      break;
    case KX_QUERYVARYINGBG:
      // A section with a gradient or image share reports 1 in both Result and LParam; otherwise
      // both are left as they were sent.
      if (const TsGeneralData* sec = FCommonData->Section(); sec && sec->GradientPercent + sec->ImagePercent > 0)
        m.Result = m.LParam = 1;
      break;
    case KX_QUERYCOLOR: m.Result = static_cast<intptr_t>(FormColor()); break;
    case KX_BORDERSMOVED: PlaceBorders(false); break;
    case KX_SCROLLSTART:
      // Redraw is turned off at the start of a scroll and back on, with a full repaint, when it is
      // done; both only for common data that repaints when moved.
      if (FCommonData->RepaintIfMoved() && FForm->HandleAllocated())
        ::SendMessageW(FForm->Handle(), WM_SETREDRAW, FALSE, 0);
      break;
    case KX_SCROLLDONE:
      if (FCommonData->RepaintIfMoved() && FForm->HandleAllocated()) {
        ::SendMessageW(FForm->Handle(), WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(FForm->Handle(), nullptr, nullptr,
                       RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
      }
      break;
    default: break;
  }
}

// Stage C: skinned. One line per message; unlisted ones pass on.
void TsSkinProvider::SkinnedWndProc(tk::TMessage& m) {
  switch (m.Msg) {
    // The old procedure creates the window first; only then can PrepareForm, which needs a handle,
    // run.
    case WM_CREATE:
    case WM_NCCREATE:
      TitleBG.reset();
      CallOld(m);
      PrepareForm();
      return;
    case WM_SIZE: return WMSize(m);
    case WM_MOVE: KillAnimations(); break;
    // WM_SETREDRAW nests: FALSE adds a lock and TRUE removes one, never going below 0. FALSE,
    // FALSE, TRUE leaves 1, and while the count is positive no caption cover is shown.
    case WM_SETREDRAW: LockCount = m.WParam ? std::max(0, LockCount - 1) : LockCount + 1; break;
    case WM_SETTEXT: return WMSetText(m);
    case WM_PAINT: return WMPaint(m);
    case WM_ERASEBKGND: return WMEraseBkgnd(m);
    case WM_PRINT: return WMPrint(m);
    case WM_QUERYENDSESSION: return WMQueryEndSession(m);
    case WM_SETTINGCHANGE:
      FCommonData->BGChanged = true;
      TitleBG.reset();
      break;
    case WM_MOUSEMOVE:
      if (BorderDragging()) TrackBorderDrag();
      break;
    case WM_CAPTURECHANGED:
      // Taken away (another window, a switch of programs): the window stays.
      if (BorderDragging()) EndBorderDrag(false);
      break;
    case WM_SYSCOLORCHANGE:
    case WM_CHILDACTIVATE:
      CallOld(m);
      UpdateMenu();
      return;
    case WM_GETMINMAXINFO: return WMGetMinMaxInfo(m);
    case WM_WINDOWPOSCHANGING:
      // Position changes caused by RemoveRegion's SetWindowRgn are dropped; all others are
      // snapped, then passed on.
      if (RgnChanging) return;
      WMWindowPosChanging(m);
      break;
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(m);
    case WM_STYLECHANGED: return WMStyleChanged(m);
    case WM_SETICON:
      CallOld(m);
      FCommonData->BGChanged = true;
      RepaintNonClient();
      return;
    case WM_NCHITTEST: return WMNCHitTest(m);
    case WM_NCPAINT: return WMNCPaint(m);
    case WM_NCACTIVATE: return WMNCActivate(m);
    case WM_NCLBUTTONDOWN: return WMNCLButtonDown(m);
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP: return WMButtonUp(m);
    case WM_NCLBUTTONDBLCLK: return WMNCLButtonDblClk(m);
    case WM_NCRBUTTONDOWN:
      // A right press on the caption or icon is kept from the system; the menu comes from
      // WMNCRButtonUp instead.
      if (m.WParam == HTCAPTION || m.WParam == HTSYSMENU) return;
      break;
    case WM_NCRBUTTONUP: return WMNCRButtonUp(m);
    case 0x0313:  // the system menu asked for from the task bar
      DropSysMenuAtCursor();
      return;
    case WM_MOUSELEAVE:
    // Leaving the window cools the hot button and repaints it.
    case tk::CM_MOUSELEAVE: SetHotHT(0, true); break;
    case WM_SYSCOMMAND: return WMSysCommand(m);
    case WM_PARENTNOTIFY:
      CallOld(m);
      // Children made while the form is hidden (its own at its first show)
      // are adapted together when it is shown, not one walk per window.
      if (LOWORD(m.WParam) == WM_CREATE && !FForm->IsLoading() && !IsLoading() && ::IsWindowVisible(FForm->Handle()))
        AdaptAll(nullptr);
      return;
    case WM_NOTIFY:
      CallOld(m);
      // A tab control changed its page: the page's controls are new to us.
      if (m.LParam && reinterpret_cast<const NMHDR*>(m.LParam)->code == static_cast<UINT>(-551) && FAdapter)
        FAdapter->AddAllItems(nullptr);
      return;
    case tk::CM_CONTROLLISTCHANGE:
      CallOld(m);
      // Only a child of the form's own is taken by its address: the number
      // can come from anywhere.
      if (const int i = FForm->IndexOfControl(reinterpret_cast<const tk::TControl*>(m.WParam));
          i >= 0 && m.LParam && FAdapter)
        if (auto* w = dynamic_cast<tk::TWinControl*>(FForm->Controls(i)); w && FAdapter->IsControlSupported(w))
          FAdapter->AddNewItem(w);
      return;
    case WM_INITMENUPOPUP:
      // A nonzero high word marks the window menu; its Size item is greyed.
      if (m.LParamHi()) ::EnableMenuItem(reinterpret_cast<HMENU>(m.WParam), SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
      break;
    case WM_ENTERIDLE:
    // Both are answered with 0 and never passed on.
    case 0x0093: m.Result = 0; return;
    // Swallowed: WMPrint paints the client itself.
    case WM_PRINTCLIENT: return;
    case WM_SIZING:
      // The border window follows the frame while it is being dragged.
      CallOld(m);
      PlaceBorders(false);
      return;
    case WM_EXITSIZEMOVE:
      CallOld(m);
      if (FBorderForm) PlaceBorders(false);
      return;
    case tk::CM_VISIBLECHANGED: return CMVisibleChanged(m);
    case tk::CM_SHOWINGCHANGED: return CMShowingChanged(m);
    case tk::CM_ENABLEDCHANGED:
      CallOld(m);
      if (FDrawNonClientArea) {
        FCommonData->BGChanged = true;
        RepaintNonClient();
      }
      return;
    case tk::CM_MENUCHANGED:
      // While updating, a menu change is only recorded. KX_UPDATEENDED delivers it later, and
      // WMNCPaint skips painting until then.
      if (FCommonData->CtrlSkinState & kxStateUpdating) {
        FCommonData->CtrlSkinState |= kxStateMenuChanged;
        return;
      }
      FCommonData->BGChanged = true;
      break;
    default: break;
  }
  CallOld(m);
}

// --- Client painting ------------------------------------------------------------------------

bool TsSkinProvider::CachedBackground() const { return FCommonData->UsesCache(); }

void TsSkinProvider::WMPaint(tk::TMessage& m) {
  // A paint into a copy goes to the form's own handling.
  if (FForm->ControlState().Contains(tk::csPaintCopy)) return CallOld(m);
  // A shown form whose border window has been hidden gets it placed again before painting.
  if (FBorderForm && !FInAnimation && FForm->Showing() && !::IsWindowVisible(FBorderForm->Handle()))
    PlaceBorders(false);
  if (!FForm->Showing()) return CallOld(m);
  HWND h = FForm->Handle();
  PAINTSTRUCT ps{};
  // A DC passed in wParam is painted directly, with no BeginPaint/EndPaint pair around it.
  HDC dc = m.WParam ? reinterpret_cast<HDC>(m.WParam) : ::BeginPaint(h, &ps);
  PaintClientBackground(dc);
  if (!m.WParam) ::EndPaint(h, &ps);
  m.Result = 0;
  // The form's OnPaint still runs after the skinned background, except during animation.
  if (!FInAnimation && FForm->OnPaint) FForm->OnPaint(FForm);
}

void TsSkinProvider::WMEraseBkgnd(tk::TMessage& m) {
  if (!FForm->Showing()) return CallOld(m);
  // Returning 1 reports the background as erased, even when an update suppresses the painting, so
  // the system does not erase it itself.
  m.Result = 1;
  if (FCommonData->CtrlSkinState & kxStateUpdating) return;
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  if (dc) PaintClientBackground(dc);
}

void TsSkinProvider::WMPrint(tk::TMessage& m) {
  if (FForm->IsLoading() || FForm->IsDestroying() || !FForm->HandleAllocated()) return CallOld(m);
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  if (!dc) return;
  // Printing ends any suspended update, so the image is current before it is copied.
  FCommonData->SetUpdating(false);
  if (FCommonData->BGChanged) PaintAll();
  const TkxFormFrame f = Frame();
  // With a border window the whole cached image is copied at 0,0 first, and the client background
  // is drawn over it.
  if (FBorderForm && FCommonData->FCacheBmp) {
    tk::TBitmap* cache = FCommonData->FCacheBmp.get();
    const tk::TOwnedDC src(::CreateCompatibleDC(dc));
    const tk::TSelectObject bmp(src, cache->Handle());
    ::BitBlt(dc, 0, 0, cache->Width(), cache->Height(), src, 0, 0, SRCCOPY);
  }
  {
    // The DC's state is saved for this block and restored afterwards, so the caller's DC keeps its
    // origin and clip.
    const tk::TDCState state(dc);
    ::SetViewportOrgEx(dc, kx::OffsetX(f), kx::OffsetY(f), nullptr);
    ::IntersectClipRect(dc, 0, 0, f.Client.cx, f.Client.cy);
    PaintClientBackground(dc);
  }
  m.Result = 0;
}

// A session that ends waits for running fades, but never for long: a fade
// that cannot finish (a stopped timer) must not hold the log-off.
void TsSkinProvider::WMQueryEndSession(tk::TMessage& m) {
  // Waits at most 1000 ms, pumping messages and sleeping 10 ms between checks. The signed
  // difference keeps the test right when GetTickCount wraps.
  const DWORD until = ::GetTickCount() + 1000;
  while (FadesRunning && FadesRunning() && static_cast<int>(until - ::GetTickCount()) > 0) {
    if (tk::Application) tk::Application->ProcessMessages();
    ::Sleep(10);
  }
  CallOld(m);
}

// --- Non-client messages -------------------------------------------------------------------

void TsSkinProvider::ResolveRT() {
  // RTInit is cleared before LoadInit, so the deferred setup runs only once.
  if (!RTInit) return;
  RTInit = false;
  LoadInit();
}

void TsSkinProvider::WMNCHitTest(tk::TMessage& m) {
  ResolveRT();
  const TkxFormFrame f = Frame();
  // Forms without a caption, or whose frame the system draws, get the system's hit test.
  if (kx::CaptionHeight(f, true) == 0 || !FDrawNonClientArea) return CallOld(m);
  RECT w{};
  ::GetWindowRect(FForm->Handle(), &w);
  // Screen coordinates become window-relative; the short casts keep negative positions on monitors
  // left of or above the primary one.
  const tk::TPoint p{static_cast<short>(m.LParamLo()) - w.left, static_cast<short>(m.LParamHi()) - w.top};
  const int ht = HTProcess(f, HitState(), p);
  // Plain areas keep the system's answer, so its caption moving and menu still work, and any hot
  // button cools.
  if (ht == kxHTNOWHERE || ht == kxHTCLIENT || ht == kxHTCAPTION || ht == kxHTMENU) {
    CallOld(m);
    SetHotHT(0, true);
    return;
  }
  // A button code becomes hot; other frame codes set -1, which cools the buttons and makes the
  // next 0 a no-op in SetHotHT.
  if (ButtonFor(ht)) SetHotHT(ht, true);
  else SetHotHT(-1, true);
  m.Result = ht;
}

void TsSkinProvider::WMNCPaint(tk::TMessage& m) {
  // While updating or holding a menu change, nothing is painted and the message is not passed on.
  if (FCommonData->CtrlSkinState & (kxStateUpdating | kxStateMenuChanged)) return;
  ResolveRT();
  if (!FDrawNonClientArea) return CallOld(m);
  // With desktop composition the screen cannot show an inverted outline.
  if (ResizeMode == rmBorder && DesktopComposition()) ResizeMode = rmStandard;
  // An iconic frame is always rebuilt.
  if (IsIconicNow()) FCommonData->BGChanged = true;
  // Skinned frames are never left to the system: in these states the message just ends.
  if (fAnimating || !FForm->Showing() || FForm->IsLoading() || FForm->ControlState().Contains(tk::csDestroyingHandle) ||
      !FPrepared)
    return;
  // A border window with no image yet is placed and drawn before the form's own non-client paint.
  if (FBorderForm && (!FCommonData->FCacheBmp || FCommonData->FCacheBmp->Empty())) PlaceBorders(true);
  PaintNonClient();
  m.Result = 0;
}

void TsSkinProvider::WMNCActivate(tk::TMessage& m) {
  FFormActive = m.WParam != 0;
  // The first deactivation after a maximized show is taken once: ShowAction goes back to saIgnore
  // and the image is kept.
  if (ShowAction == saMaximize && m.WParam == 0) {
    ShowAction = saIgnore;
  } else {
    FCommonData->BGChanged = true;
    FCommonData->SetUpdating(false);
  }
  // The cover is used only without composition, without a border window and without a user
  // OnPaint.
  const bool cover = FForm->Showing() && !DesktopComposition() && !FBorderForm && !FForm->OnPaint;
  // With composition the visible bit is hidden instead while the system handles activation.
  if (FForm->Showing() && DesktopComposition()) {
    WithoutVisibleStyle([&] { CallOld(m); });
  } else {
    if (cover) ShowCaptionCover();
    CallOld(m);
    if (cover) HideCaptionCover();
  }
  // The system answers TRUE; the frame is ours to repaint.
  FCommonData->BGChanged = true;
  if (FForm->Showing() && FForm->HandleAllocated()) {
    if (FBorderForm) PlaceBorders(true);
    else ::SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
  }
}

// The system draws its caption while it handles the message; hiding the
// window's visible bit for that time keeps it from drawing at all.
void TsSkinProvider::WithoutVisibleStyle(const std::function<void()>& Pass) {
  HWND h = FForm->Handle();
  const auto style = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
  if (style & WS_VISIBLE) SetStyleBits(style & ~WS_VISIBLE);
  try {
    Pass();
  } catch (...) {
    // The bit returns even when the pass throws. The style is read again so changes made during
    // the pass survive.
    if (style & WS_VISIBLE) SetStyleBits(static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) | WS_VISIBLE);
    throw;
  }
  if (style & WS_VISIBLE) SetStyleBits(static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) | WS_VISIBLE);
}

void TsSkinProvider::WMSetText(tk::TMessage& m) {
  // Hidden forms, forms whose frame the system draws, and forms still being created take the
  // system's handling unchanged.
  if (!FForm->Showing() || !FDrawNonClientArea || FForm->ControlState().Contains(tk::csCreating)) return CallOld(m);
  DropTitleImage();
  FCommonData->BGChanged = true;
  if (DesktopComposition()) {
    WithoutVisibleStyle([&] { CallOld(m); });
    RepaintNonClient();
  } else {
    ShowCaptionCover();
    CallOld(m);
    HideCaptionCover();
    // Without a border window the form's frame is repainted here; the border window is redrawn by
    // PlaceBorders below.
    if (!FBorderForm) ::SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
  }
  PlaceBorders(true);
}

// --- Size and position ---------------------------------------------------------------------

void TsSkinProvider::WMSize(tk::TMessage& m) {
  RECT c{};
  ::GetClientRect(FForm->Handle(), &c);
  LastClientRect = tk::TRect{c.left, c.top, c.right, c.bottom};
  FGlow1.reset();
  FGlow2.reset();
  // The region and the image follow the window's size (and with it its
  // state); nothing else of a size message changes them. Asked before the
  // message goes on: the children it realigns may rebuild the image.
  const tk::TSize size = Frame().Window;
  // A window resized from 800x600 to 800x601 counts; a size message with the same outer size does
  // not.
  const bool resized = size.cx != FRgnSize.cx || size.cy != FRgnSize.cy;
  if (resized) {
    FRgnSize = size;
    RgnChanged = true;
    FCommonData->BGChanged = true;
  }
  CallOld(m);
  // During a skin change or while hidden nothing is repainted; the flags stay for the next paint.
  if (SkinChanging || !FForm->Showing()) return;
  if (resized && FDrawNonClientArea) ::SendMessageW(FForm->Handle(), WM_NCPAINT, 1, 0);
  PlaceBorders(true);
}

void TsSkinProvider::WMGetMinMaxInfo(tk::TMessage& m) {
  CallOld(m);
  auto* mmi = reinterpret_cast<MINMAXINFO*>(m.LParam);
  // Only top-level skinned forms with a frame get a maximized placement of their own; otherwise
  // the system's values stay.
  if (!mmi || !FDrawNonClientArea || !HaveBorder() || FForm->Parent() || FForm->FormStyle() == tk::fsMDIChild) return;
  RECT w{};
  ::GetWindowRect(FForm->Handle(), &w);
  tk::TRect monitor, work;
  if (!tk::MonitorRects(tk::TRect{w.left, w.top, w.right, w.bottom}, monitor, work)) return;
  TkxFormFrame f = Frame();
  // The position is relative to the monitor, so the work area's offset from its origin is passed;
  // a taskbar 40 pixels wide on the left gives (40, 0).
  const TkxMaxPlacement p =
      MaximizedPlacement(f, {work.Width(), work.Height()}, {work.Left - monitor.Left, work.Top - monitor.Top});
  mmi->ptMaxPosition = {p.Position.X, p.Position.Y};
  mmi->ptMaxSize = {p.Size.cx, p.Size.cy};
  m.Result = 0;
}

// The drawn frame reaches past the form's window; a form placed inside the
// work area (the default place at its corner, say) would show its title cut
// off. Applied to the bounds of the hidden form, which are its normal ones.
void TsSkinProvider::KeepFrameInWorkArea() {
  if (!FBorderForm || !tk::Screen || !FForm->HandleAllocated() || FForm->Parent()) return;
  HWND h = FForm->Handle();
  // A visible maximized or minimized window keeps its place.
  if (::IsWindowVisible(h) && (::IsZoomed(h) || ::IsIconic(h))) return;
  RECT r{};
  if (!::GetWindowRect(h, &r)) return;
  const tk::TRect window{r.left, r.top, r.right, r.bottom};
  // The drawn frame, relative to the window, is moved to screen coordinates before the shift is
  // computed.
  tk::TRect frame = DrawnFrameRect(Frame());
  frame.Offset(window.Left, window.Top);
  const tk::TPoint shift = FrameShiftIntoArea(window, frame, tk::Screen->MonitorWorkAreaOf(h));
  // Only the position changes; the size stays as it was.
  if (shift.X || shift.Y)
    FForm->SetBounds(window.Left + shift.X, window.Top + shift.Y, window.Width(), window.Height());
}

void TsSkinProvider::WMWindowPosChanging(tk::TMessage& m) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(m.LParam);
  // No snapping when it is switched off, while zoomed, without a move, or for a move to exactly
  // 0,0.
  if (!wp || !ScreenSnap || IsZoomedNow() || (wp->flags & SWP_NOMOVE) || (wp->x == 0 && wp->y == 0)) return;
  const tk::TRect work = tk::Screen->MonitorWorkAreaOf(FForm->Handle());
  const tk::TPoint p = SnapToWorkArea(Frame(), {wp->x, wp->y}, work, SnapBuffer);
  wp->x = p.X;
  wp->y = p.Y;
}

// The window has its new place and state already; the title's height rule
// is settled before the size message (sent while this one goes on) paints.
void TsSkinProvider::WMWindowPosChanged(tk::TMessage& m) {
  const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.LParam);
  if (FormSkinManager()) {
    const bool was = FSysExHeight;
    // Cleared before Frame() is taken, so SysExHeightFor judges a frame without the extra height.
    FSysExHeight = false;
    FSysExHeight = SysExHeightFor(Frame());
    if (was != FSysExHeight) {
      RgnChanged = true;
      FCommonData->BGChanged = true;
    }
  }
  CallOld(m);
  if (!wp || !FormSkinManager()) return;
  // A new size was placed by the size message already.
  const bool placed = !(wp->flags & SWP_NOSIZE) && FRgnSize.cx == wp->cx && FRgnSize.cy == wp->cy;
  // A new size equal to FRgnSize was already placed by WMSize, but a pure move (SWP_NOSIZE) is
  // not, so the borders follow it here.
  if (!placed && !(wp->flags & (SWP_NOREDRAW | SWP_FRAMECHANGED))) PlaceBorders(false);
  // Hiding the form hides its border window too.
  if ((wp->flags & SWP_HIDEWINDOW) && FBorderForm) FBorderForm->Hide();
}

void TsSkinProvider::WMStyleChanged(tk::TMessage& m) {
  CallOld(m);
  if (FSettingStyle) return;
  // The styles decide the frame's shape: the region and the image are due.
  RgnChanged = true;
  FCommonData->BGChanged = true;
  const auto* ss = reinterpret_cast<const STYLESTRUCT*>(m.LParam);
  // Only a change of WS_EX_LAYERED in the extended style makes the borders be placed and redrawn
  // at once.
  if (m.WParam == static_cast<WPARAM>(GWL_EXSTYLE) && ss && ((ss->styleOld ^ ss->styleNew) & WS_EX_LAYERED))
    PlaceBorders(true);
}

void TsSkinProvider::CMVisibleChanged(tk::TMessage& m) {
  // A deferred provider completes its setup when the form is made visible, and gets its border
  // window then.
  if (m.WParam && RTInit) {
    ResolveRT();
    TsSkinManager* mgr = FormSkinManager();
    SetExtBorders(mgr && mgr->ExtendedBorders());
  }
  CallOld(m);
  PlaceBorders(false);
  // Hiding frees the cache's pixels (0x0), marks the image stale and hides the border window.
  if (!m.WParam) {
    if (FCommonData->FCacheBmp) FCommonData->FCacheBmp->SetSize(0, 0);
    FCommonData->BGChanged = true;
    KillAnimations();
    if (FBorderForm) FBorderForm->Hide();
  }
}

void TsSkinProvider::CMShowingChanged(tk::TMessage& m) {
  TsSkinManager* mgr = FormSkinManager();
  if (FDrawNonClientArea && FPrepared) {
    FCommonData->SetUpdating(false);
    SetExtBorders(mgr && mgr->ExtendedBorders());
    if (FForm->Showing()) {
      KeepFrameInWorkArea();
      // Set on the hidden window: on a shown one the region repaints the
      // whole frame at once, a second time with the first paint.
      RegionIfDue(false);
    }
  }
  CallOld(m);
  if (FForm->Showing()) {
    // Controls made while the form was hidden are adapted now, in one walk.
    if (FPrepared && FCommonData->Skinned()) AdaptAll(nullptr);
    PlaceBorders(true);
  }
}

// --- System commands -------------------------------------------------------------------

void TsSkinProvider::WMSysCommand(tk::TMessage& m) {
  // The low four bits of a system command belong to the system, so commands are compared masked.
  const unsigned cmd = static_cast<unsigned>(m.WParam) & 0xFFF0;
  if ((m.WParam & 0xFFFF) == 0xF012) ::UpdateWindow(FForm->Handle());
  if (ResizeMode == rmBorder && !BorderDragging() && !IsZoomedNow() && !IsIconicNow() &&
      (cmd == SC_MOVE || cmd == SC_SIZE)) {
    // The low bits of a size command name the edge (as WMSZ_ values).
    const int edge = static_cast<int>(m.WParam & 0xF);
    // For a size command the edge maps to a hit code: WMSZ_LEFT (1) gives kxHTLEFT and
    // WMSZ_BOTTOMRIGHT (8) gives kxHTLEFT + 7. A move, or an edge of 0, passes 0.
    StartBorderDrag(cmd == SC_MOVE, cmd == SC_SIZE && edge ? kxHTLEFT + edge - 1 : 0);
    m.Result = 0;
    return;
  }
  // A keyboard menu with LParam 32 (the space character) drops the skinned system menu just under
  // the icon.
  if (cmd == SC_KEYMENU && m.LParam == 32 && HaveSysMenu && HaveBorder()) {
    const tk::TRect icon = IconRect();
    RECT w{};
    ::GetWindowRect(FForm->Handle(), &w);
    const TkxFormFrame f = Frame();
    DropSysMenu(w.left + kx::SysBorderWidth(f, false), w.top + icon.Bottom - f.Skin.Shadow.Top);
    return;
  }
  CallOld(m);
  switch (cmd) {
    case SC_MINIMIZE:
      if (FCommonData->FCacheBmp) FCommonData->FCacheBmp->SetSize(0, 0);
      FCommonData->BGChanged = true;
      break;
    case SC_MAXIMIZE:
    case SC_RESTORE:
      // Max was the last hot button, so SetHotHT(0) cools and repaints it.
      if (VisibleMax()) CurrentHT = kxHTMAXBUTTON;
      SetHotHT(0, true);
      if (cmd == SC_RESTORE) {
        FCommonData->BGChanged = true;
        RgnChanged = true;
        // A restored form without a frame drops the region entirely.
        if (HaveBorder()) {
          ::RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        } else {
          RemoveRegion();
        }
      }
      break;
    default: break;
  }
}

// The system's own menu, with its items enabled as the form allows; the
// command chosen comes back as a system command.
void TsSkinProvider::DropSysMenu(int X, int Y) {
  HWND h = FForm->Handle();
  HMENU menu = ::GetSystemMenu(h, FALSE);
  if (!menu) return;
  const auto style = static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE));
  const bool iconic = IsIconicNow(), zoomed = IsZoomedNow();
  const tk::TFormBorderStyle bs = FForm->BorderStyle();
  auto set = [menu](UINT cmd, bool on) { ::EnableMenuItem(menu, cmd, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  // The visible bit is off while the items change, so the system does not repaint its caption,
  // then the saved bit is put back.
  SetStyleBits(style & ~WS_VISIBLE);
  set(SC_RESTORE, HaveSysMenu && (bs == tk::bsSingle || bs == tk::bsSizeable) && EnabledRestore());
  set(SC_MOVE, !zoomed && !iconic);
  set(SC_SIZE, bs != tk::bsSingle && !iconic && !zoomed && (style & WS_THICKFRAME));
  set(SC_MINIMIZE, VisibleMin() && EnabledMin());
  set(SC_MAXIMIZE, VisibleMax() && EnabledMax());
  set(SC_CLOSE, HaveSysMenu);
  SetStyleBits(static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) | (style & WS_VISIBLE));
  // TPM_RETURNCMD returns the chosen command instead of posting WM_COMMAND, with 0 for none; the
  // choice is then posted as WM_SYSCOMMAND.
  const int cmd = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, X, Y, 0, h, nullptr);
  if (cmd) ::PostMessageW(h, WM_SYSCOMMAND, static_cast<WPARAM>(cmd), 0);
}

void TsSkinProvider::DropSysMenuAtCursor() {
  POINT p{};
  ::GetCursorPos(&p);
  DropSysMenu(p.x, p.y);
}

// --- Title-button mouse table ---------------------------------------------------------------

// A click forwarded from the border window carries -1: the border window's
// own hit test names what lies under the point, and that code replaces -1
// before the system's move and size loops see the message.
int TsSkinProvider::HitCodeOf(tk::TMessage& m) {
  if (static_cast<intptr_t>(m.WParam) == -1 && FBorderForm) {
    const tk::TPoint p{static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi())};
    m.WParam = static_cast<uintptr_t>(FBorderForm->Ex_WMNCHitTest(p));
  }
  return static_cast<int>(static_cast<intptr_t>(m.WParam));
}

void TsSkinProvider::WMNCLButtonDown(tk::TMessage& m) {
  if (!FDrawNonClientArea) return CallOld(m);
  const int ht = HitCodeOf(m);
  // A -1 that could not be resolved, because there is no border window, is dropped.
  if (ht == -1) return;
  // Border clicks from the border window go to the system.
  if (ht == kxHTBORDER && FBorderForm) return CallOld(m);
  if (ht == kxHTSYSMENU) {
    SetHotHT(0, true);
    RECT w{};
    ::GetWindowRect(FForm->Handle(), &w);
    const TkxFormFrame f = Frame();
    const tk::TRect icon = IconRect();
    // The menu opens at the frame's left inset, just below the icon.
    DropSysMenu(w.left + kx::SysBorderWidth(f, false),
                w.top + kx::BorderHeight(f, true) + icon.Height() + kx::SysBorderHeight(f, false));
    return;
  }
  if (ht == kxHTMENU) return CallOld(m);
  if (ht == kxHTCLOSE || ht == kxHTMAXBUTTON || ht == kxHTMINBUTTON || ht == kxHTHELP) {
    SetPressedHT(ht);
    return;
  }
  // User buttons are pressed and fire OnMouseDown at once; OnMouseUp waits for the release over
  // the same button.
  if (ht >= kxHTUserButton && ht - kxHTUserButton < FTitleButtons.Count()) {
    SetPressedHT(ht);
    if (auto& e = FTitleButtons.Items[ht - kxHTUserButton]->OnMouseDown) e(this);
    return;
  }
  // A press on a minimized window goes straight to the system command.
  if (IsIconicNow()) {
    ::SendMessageW(FForm->Handle(), WM_SYSCOMMAND, 0xF012, 0);
    return;
  }
  SetHotHT(0, true);
  HWND h = FForm->Handle();
  // The border window is never activated, so the form takes the activation
  // now; where the foreground is refused it is still this thread's active
  // window.
  if (::GetActiveWindow() != h) {
    ::SetForegroundWindow(h);
    if (::GetActiveWindow() != h) ::SetActiveWindow(h);
  }
  if (IsZoomedNow()) {
    RECT w{};
    ::GetWindowRect(h, &w);
    const TkxFormFrame f = Frame();
    const int y = static_cast<short>(m.LParamHi()) - w.top;
    // On a zoomed form a press in the top band (frame and caption) only brings the form forward;
    // the window does not move.
    if (ht == kxHTCAPTION && y <= kx::SysBorderHeight(f, true) + kx::CaptionHeight(f, true)) {
      if (::GetForegroundWindow() != h) ::SetForegroundWindow(h);
      return;
    }
  }
  const bool sizing = ht >= kxHTLEFT && ht <= kxHTBOTTOMRIGHT;
  // With rmBorder every other code sends a plain SC_MOVE, which WMSysCommand turns into an outline
  // drag.
  if (ht == kxHTCAPTION || sizing || ResizeMode == rmBorder) {
    // The move and size commands are sent here, not left to the default
    // handling, which starts its loops only once the activation has taken:
    // a click on the frame moves or sizes the window however that went.
    // An outline takes the commands over in its own mode.
    m.Result = 0;
    // Size commands add the edge number: kxHTLEFT gives SC_SIZE + 1 and the next code SC_SIZE + 2.
    // A caption press adds kxHTCAPTION to SC_MOVE.
    const WPARAM cmd = sizing ? SC_SIZE + (ht - kxHTLEFT + 1) : SC_MOVE + (ht == kxHTCAPTION ? kxHTCAPTION : 0);
    ::SendMessageW(h, WM_SYSCOMMAND, cmd, m.LParam);
    return;
  }
  CallOld(m);
}

// --- Moving and sizing by an outline -------------------------------------------------------

void TsSkinProvider::StartBorderDrag(bool Moving, int HT) {
  if (BorderDragging() || !FForm->HandleAllocated()) return;
  HWND h = FForm->Handle();
  RECT w{};
  POINT c{};
  if (!::GetWindowRect(h, &w) || !::GetCursorPos(&c)) return;
  auto screen = std::make_unique<TOutlineDC>();
  // Without a screen DC the drag does not start and no capture is taken.
  if (!screen->DC) return;
  FDrag.Screen = std::move(screen);
  ::SetROP2(FDrag.Screen->DC, R2_NOT);
  ::SelectObject(FDrag.Screen->DC, ::GetStockObject(BLACK_PEN));
  FDrag.Moving = Moving;
  FDrag.HT = HT;
  FDrag.Outline = tk::TRect{w.left, w.top, w.right, w.bottom};
  FDrag.Last = tk::TPoint{c.x, c.y};
  // The form's minimum constraints bound the sized outline.
  FDrag.MinWidth = FForm->Constraints()->MinWidth();
  FDrag.MinHeight = FForm->Constraints()->MinHeight();
  ::SetCapture(h);
  DrawOutline();
}

// Drawn inverted: the same outline drawn twice leaves the screen as it was.
void TsSkinProvider::DrawOutline() {
  const tk::TRect& r = FDrag.Outline;
  // Right and bottom are exclusive, so the last pixel drawn lies one inside; the fifth point
  // closes the rectangle.
  const POINT p[5] = {
      {r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}, {r.Left, r.Top}};
  ::Polyline(FDrag.Screen->DC, p, 5);
}

void TsSkinProvider::TrackBorderDrag() {
  POINT c{};
  if (!BorderDragging() || !::GetCursorPos(&c)) return;
  const tk::TPoint now{c.x, c.y};
  // The old outline is erased, moved or sized, then drawn again; a cursor going from (100,100) to
  // (110,95) shifts a moving outline by (10,-5).
  DrawOutline();
  if (FDrag.Moving) FDrag.Outline.Offset(now.X - FDrag.Last.X, now.Y - FDrag.Last.Y);
  else FDrag.Outline = SizedOutline(FDrag.Outline, FDrag.HT, now, FDrag.MinWidth, FDrag.MinHeight);
  FDrag.Last = now;
  DrawOutline();
}

void TsSkinProvider::EndBorderDrag(bool Apply) {
  if (!BorderDragging()) return;
  // Drawn once more, which erases it.
  DrawOutline();
  FDrag.Screen.reset();
  // Cleared first: the capture's end comes back here.
  if (FForm->HandleAllocated() && ::GetCapture() == FForm->Handle()) ::ReleaseCapture();
  if (!Apply || !FForm->HandleAllocated()) return;
  // The window takes the outline's final rectangle in one move.
  const tk::TRect r = FDrag.Outline;
  ::MoveWindow(FForm->Handle(), r.Left, r.Top, r.Width(), r.Height(), TRUE);
}

bool TsSkinProvider::PointInButton(const tk::TMessage& m, const TsCaptionButton& b) {
  RECT w{};
  ::GetWindowRect(FForm->Handle(), &w);
  const TkxFormFrame f = Frame();
  // Button rectangles are image coordinates; the image starts at the
  // border window's place.
  const tk::TPoint off = FBorderForm ? BorderWindowOffset(f) : tk::TPoint{f.Skin.Shadow.Left, f.Skin.Shadow.Top};
  // The click is made window-relative, then shifted into image coordinates by the border window's
  // offset or the shadow's top-left.
  const int x = static_cast<short>(m.LParamLo()) - w.left + off.X;
  const int y = static_cast<short>(m.LParamHi()) - w.top + off.Y;
  return x >= b.Rect.Left && x < b.Rect.Right && y >= b.Rect.Top && y < b.Rect.Bottom;
}

void TsSkinProvider::WMButtonUp(tk::TMessage& m) {
  // Any release during an outline drag applies it.
  if (BorderDragging()) {
    EndBorderDrag(true);
    return;
  }
  if (!FDrawNonClientArea) return CallOld(m);
  if (m.Msg == WM_LBUTTONUP) {
    // A release over the client after pressing a title button elsewhere:
    // the press is cancelled.
    if (gButtonPressed) SetHotHT(0, true);
    return CallOld(m);
  }
  const int ht = HitCodeOf(m);
  // A release acts only over the pressed button when the hot code has not changed since the press.
  const bool pressed = gButtonPressed && CurrentHT == ht;
  HWND h = FForm->Handle();
  switch (ht) {
    case kxHTMINBUTTON:
      if (pressed && PointInButton(m, ButtonMin)) {
        SetHotHT(0, true);
        FCommonData->BGChanged = true;
        // For the main form the minimize animation is skipped for this call only and switched back
        // afterwards.
        if (tk::Application && tk::Application->MainForm() == FForm) SkipAnimation = true;
        ::SendMessageW(h, WM_SYSCOMMAND, IsIconicNow() ? SC_RESTORE : SC_MINIMIZE, 0);
        SkipAnimation = false;
      } else if (!pressed) {
        SetHotHT(0, true);
      }
      return;
    case kxHTMAXBUTTON:
      // A maximize button that can neither maximize nor restore ignores the release and keeps its
      // state.
      if (!EnabledMax() && !(IsZoomedNow() && EnabledRestore())) return;
      SetHotHT(0, true);
      if (pressed) {
        if (IsZoomedNow()) {
          ::SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else {
          ::SendMessageW(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        }
      }
      return;
    case kxHTCLOSE:
      if (pressed) {
        // The close button is reset without a repaint before SC_CLOSE is sent.
        ButtonClose.State = 0;
        SetHotHT(0, false);
        ::SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else {
        SetHotHT(0, true);
      }
      return;
    case kxHTHELP:
      SetHotHT(0, true);
      if (pressed) ::SendMessageW(h, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
      return;
    default: break;
  }
  if (ht >= kxHTUserButton && ht - kxHTUserButton < FTitleButtons.Count()) {
    if (pressed)
      if (auto& e = FTitleButtons.Items[ht - kxHTUserButton]->OnMouseUp) e(this);
    SetHotHT(0, true);
    return;
  }
  // A release over any other part cancels a pending press; codes of -1 are not passed on.
  if (gButtonPressed) SetHotHT(0, true);
  if (ht != -1) CallOld(m);
}

void TsSkinProvider::WMNCLButtonDblClk(tk::TMessage& m) {
  // A double-click ends any drag, applying it. WParam is zeroed and the message is not passed on,
  // so the system's own double-click action never runs.
  EndBorderDrag(true);
  const int ht = HitCodeOf(m);
  m.WParam = 0;
  OwnerDoubleClick(ht);
}

void TsSkinProvider::OwnerDoubleClick(int HT) {
  HWND h = FForm->Handle();
  if (HT == kxHTCAPTION) {
    // A caption double-click toggles maximized and restored, or only restores a minimized form
    // that cannot maximize.
    if (HaveSysMenu && (EnabledMax() || EnabledRestore())) {
      ::SendMessageW(h, WM_SYSCOMMAND, IsZoomedNow() || IsIconicNow() ? SC_RESTORE : SC_MAXIMIZE, 0);
    } else if (IsIconicNow()) {
      ::SendMessageW(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
  } else if (HT == kxHTSYSMENU) {
    // An icon double-click closes the form: updates are suspended and the close is posted, so it
    // runs after this message.
    FCommonData->SetUpdating(true);
    ::PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void TsSkinProvider::WMNCRButtonUp(tk::TMessage& m) {
  if (!HaveBorder()) return CallOld(m);
  const int ht = HitCodeOf(m);
  // A right release on the caption or icon opens the skinned system menu at the cursor.
  if (ht == kxHTCAPTION || ht == kxHTSYSMENU) {
    SetHotHT(0, true);
    DropSysMenu(static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi()));
    return;
  }
  if (ht != -1) CallOld(m);
}

// --- The border window's questions -----------------------------------------------------------

HWND TsSkinProvider::OwnerHandle() const { return FForm->HandleAllocated() ? FForm->Handle() : nullptr; }

bool TsSkinProvider::OwnerCanPlaceBorders() const {
  // The border window may not move while the form is being shown, updating or animating, for an
  // empty provider, or when the skin does not draw the frame.
  return FDrawNonClientArea && !FForm->FormState().Contains(tk::fsShowing) &&
         !(FCommonData->CtrlSkinState & kxStateUpdating) && !FInAnimation && !FCommonData->UpdatingFlag() && !FRTEmpty;
}

int TsSkinProvider::OwnerExtHitTest(tk::TMessage& Message) {
  // 0 means no handler; otherwise the handler's Result is the hit code.
  if (!OnExtHitTest) return 0;
  Message.Result = 0;
  OnExtHitTest(Message);
  return static_cast<int>(Message.Result);
}

tk::TBitmap* TsSkinProvider::OwnerTemplate() const {
  TsSkinManager* m = FormSkinManager();
  if (!m) return nullptr;
  // Active and inactive forms use different shadow templates.
  return FFormActive ? m->ShdaTemplate() : m->ShdiTemplate();
}

// Fully opaque (255) unless the form's alpha blending is on.
uint8_t TsSkinProvider::OwnerAlpha() const { return FForm->AlphaBlend() ? FForm->AlphaBlendValue() : 255; }

}  // namespace kx
