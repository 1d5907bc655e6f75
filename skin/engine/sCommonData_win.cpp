/*
 * Holds the per-owner skin state for a control or a form provider: the section name, the indexes
 * resolved from the effective skin manager, the paint-state bits and an optional 24-bit cache
 * bitmap. Setters normalise their input, resolve indexes again through UpdateIndexes and then tell
 * the owner with a refresh or a removed command. Invalidate marks the background stale and asks
 * the owner to repaint. CacheFits compares a key of size, paint state and skin generation with the
 * one CacheBuilt stored, so a cache builder calls InitCacheBmp, paints, then calls CacheBuilt.
 * GlowHooks is one shared set of optional callbacks through which glows are shown and hidden.
 */
#include <windows.h>

#include "skin/base/kxColors.h"
#include "skin/base/kxEngineState.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/pixels/sAlphaGraph.h"
#include "toolkit/ExtCtrls.h"
#include "toolkit/Forms.h"

namespace kx {

// Each member is checked for null before it is called, so an unset hook makes the matching glow
// call do nothing.
TkxGlowHooks GlowHooks;

namespace {

// Sections are compared upper-cased, so names differing only in case select the same section; an
// empty name is replaced by a fixed placeholder, so the stored section is never empty after a set.
tk::String Normalised(const tk::String& Value) { return Value.empty() ? L"UNKNOWN" : tk::UpperCaseAscii(Value); }

}  // namespace

// --- Life cycle -----------------------------------------------------------------

TsCommonData::TsCommonData(tk::TObject* AOwner, bool CreateCacheBmp)
    : FOwnerControl(dynamic_cast<tk::TControl*>(AOwner)),
      FOwnerObject(AOwner),
      FProvider(dynamic_cast<IkxCommonDataProvider*>(AOwner)) {
  // Without CreateCacheBmp the bitmap is created later by InitCacheBmp; either way it starts at
  // 0x0 and is sized there.
  if (CreateCacheBmp) FCacheBmp = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf24bit);
}

// The cache goes with the object; a glow shown for it must not outlive it.
TsCommonData::~TsCommonData() { HideGlow(); }

// SetSkinManager stores null when handed the default manager, so this data keeps following
// whatever DefaultManager returns.
TsSkinManager* TsCommonData::EffectiveManager() const { return FSkinManager ? FSkinManager : DefaultManager(); }

bool TsCommonData::Skinned(bool CheckActive) const {
  TsSkinManager* m = EffectiveManager();
  // A destroying manager or an out-of-range index means unskinned; a valid index here is what lets
  // callers dereference Section() after a true result.
  if (!m || m->IsDestroying() || !m->IsValidSkinIndex(SkinIndex)) return false;
  if (auto* c = dynamic_cast<tk::TComponent*>(FOwnerObject); c && c->IsDestroying()) return false;
  // CheckActive additionally requires the loaded skin to be active; with false, a valid index is
  // enough.
  return !CheckActive || m->SkinData().Active;
}

// Null when there is no manager or the index is out of range.
const TsGeneralData* TsCommonData::Section() const {
  TsSkinManager* m = EffectiveManager();
  return m && m->IsValidSkinIndex(SkinIndex) ? &m->gd()[SkinIndex] : nullptr;
}

// Requires FOwnerControl to be non-null; its only caller checks that first.
bool TsCommonData::OwnerQuiet() const {
  return FOwnerControl->IsLoading() || FOwnerControl->ComponentState().Contains(tk::csReading) ||
         FOwnerControl->IsDestroying();
}

// --- Properties --------------------------------------------------------------------

void TsCommonData::Notify(uint16_t Command, intptr_t LParam) {
  tk::TMessage m = MakeCommand(Command, LParam);
  // A provider gets the command through its own window procedure; without one, only a placed
  // control that is not being destroyed is told, and otherwise the call does nothing.
  if (FProvider) {
    FProvider->ProviderWndProc(m);
  } else if (FOwnerControl && FOwnerControl->Parent() && !FOwnerControl->IsDestroying()) {
    // Perform, not SendMessage: a control without a window yet is told too,
    // and asking must not create one.
    FOwnerControl->Perform(m.Msg, m.WParam, m.LParam);
  }
}

void TsCommonData::SetSkinSection(const tk::String& Value) {
  const tk::String v = Normalised(Value);
  // Compared after normalising, so a change of case alone sends nothing.
  if (v == FSkinSection) return;
  FSkinSection = v;
  TsSkinManager* m = EffectiveManager();
  // Without a loaded skin there is nothing to resolve against, so the index is cleared instead.
  const bool hasSections = m && !m->gd().empty();
  if (hasSections) UpdateIndexes();
  else SkinIndex = -1;
  if (FOwnerControl) {
    // Nothing is sent while the owner is loading, reading, destroying or unparented; only the
    // stored name and indexes change.
    if (OwnerQuiet() || !FOwnerControl->Parent()) return;
    const bool valid = hasSections && m->IsValidSkinIndex(SkinIndex);
    // The manager rides in LParam so each receiver can test through IsOwnManager whether the
    // command concerns it.
    Notify(valid ? KX_SKINREFRESH : KX_SKINREMOVED, reinterpret_cast<intptr_t>(m));
  } else if (FProvider) {
    // A provider has no control to repaint: its title image is dropped and the background marked
    // for rebuild.
    BGChanged = true;
    FProvider->DropTitleImage();
  }
}

void TsCommonData::SetSkinManager(TsSkinManager* Value) {
  if (Value == FSkinManager) return;
  FSkinManager = Value == DefaultManager() ? nullptr : Value;
  // While loading only the pointer is stored; indexes and notification are left for later.
  if (FOwnerControl && FOwnerControl->IsLoading()) return;
  // Null means the default manager, so that is the one to resolve against.
  TsSkinManager* m = EffectiveManager();
  if (m && !m->gd().empty()) UpdateIndexes();
  else SkinIndex = -1;
  const bool valid = m && m->IsValidSkinIndex(SkinIndex);
  // Value is sent as given; a null Value arrives as 0, which IsOwnManager matches to data that
  // follows the default manager.
  Notify(valid ? KX_SKINREFRESH : KX_SKINREMOVED, reinterpret_cast<intptr_t>(Value));
}

void TsCommonData::SetCustomColor(bool Value) {
  FCustomColor = Value;
  auto* edit = dynamic_cast<tk::TCustomEdit*>(FOwnerControl);
  // Only edits take the section's colours here, and only when skinned; with FCustomColor just set,
  // TakeColours leaves the background alone.
  if (edit && !edit->IsLoading() && Skinned()) TakeColours(Section()->Color, Section()->FontColor[0]);
  Invalidate();
}

void TsCommonData::TakeColours(tk::TColor Back, tk::TColor Text) {
  if (!FOwnerControl) return;
  // Each custom flag shields its own property; with both set nothing changes.
  if (!FCustomColor) FOwnerControl->SetColor(Back);
  if (!FCustomFont) FOwnerControl->Font()->SetColor(Text);
}

void TsCommonData::SetCustomFont(bool Value) {
  FCustomFont = Value;
  Invalidate();
}

// --- Indexes -----------------------------------------------------------------------

void TsCommonData::UpdateIndexes() {
  BGChanged = true;
  // Records which skin generation these indexes were resolved against.
  FIndexGeneration = SkinGeneration();
  TsSkinManager* m = EffectiveManager();
  // GetSkinIndex may give an invalid index; Section() then yields null and the textures are
  // cleared below.
  SkinIndex = m ? m->GetSkinIndex(FSkinSection) : -1;
  const TsGeneralData* s = Section();
  BGType = s ? BGTypeOf(*s) : 0;
  // Resetting the whole state also clears the updating bit that BeginUpdate set.
  CtrlSkinState = 0;
  if (s) {
    BorderIndex = s->BorderIndex;
    Texture = m->Content().GetTextureIndex(SkinIndex, FSkinSection, L"PATTERN");
    HotTexture = m->Content().GetTextureIndex(SkinIndex, FSkinSection, L"HOTPATTERN");
    // Only this owner's container bit is recomputed; children are not asked.
    UpdateSkinState(false);
  } else {
    Texture = HotTexture = -1;
  }
}

void TsCommonData::Loaded() {
  // With no section chosen, a default derived from COC and the owner's class name is set, which
  // resolves indexes too.
  if (FSkinSection.empty())
    SetSkinSection(DefaultSectionOf(COC, FOwnerObject ? FOwnerObject->ClassName() : tk::String()));
  else UpdateIndexes();
  // What follows needs a placed, loaded, skinned control, which also guarantees Section() is
  // non-null below.
  if (!FOwnerControl || !FOwnerControl->Parent() || FOwnerControl->IsLoading() || !Skinned()) return;
  if (dynamic_cast<tk::TWinControl*>(FOwnerControl))
    if (tk::TCustomForm* form = tk::GetParentForm(FOwnerControl); form && form->HandleAllocated())
      SendTrustedCommand(form, KX_CONTROLADDED, FOwnerControl);
  // Edits and COC 97 take the section's background and first font colour.
  if (dynamic_cast<tk::TCustomEdit*>(FOwnerControl) || COC == 97)
    TakeColours(Section()->Color, Section()->FontColor[0]);
}

// --- Updating ----------------------------------------------------------------------

void TsCommonData::SendToOwner(uint16_t Command) {
  // A provider's form gets the command only once its window exists; before that the command is
  // dropped.
  if (FOwnerControl) {
    SendControlCommand(FOwnerControl, Command);
  } else if (FProvider) {
    tk::TCustomForm* form = FProvider->ProviderForm();
    if (form && form->HandleAllocated()) SendCommand(form->Handle(), Command);
  }
}

void TsCommonData::BeginUpdate() {
  // Calls do not nest: a single EndUpdate clears both the flag and the state bit however many
  // BeginUpdate calls came before.
  FUpdating = true;
  CtrlSkinState |= kxStateUpdating;
  SendToOwner(KX_UPDATEBEGUN);
}

void TsCommonData::EndUpdate(bool Repaint) {
  FUpdating = false;
  CtrlSkinState &= static_cast<uint16_t>(~kxStateUpdating);
  SendToOwner(KX_UPDATEENDED);
  // Repainting goes through Invalidate, which does nothing while the owner is loading or being
  // destroyed.
  if (Repaint) Invalidate();
}

bool TsCommonData::IsUpdating() const {
  // No manager means nothing skinned to paint.
  if (!EffectiveManager()) return false;
  if (!UsesCache()) return FUpdating;
  if (!FOwnerControl || FOwnerControl->IsDestroying()) return FUpdating;
  // A control that is not placed yet does not paint.
  if (FUpdating || !FOwnerControl->Parent()) return true;
  // Otherwise the parent decides; one served by TkxCommonHandler says yes while its BGChanged or
  // updating flag is set.
  return SendControlCommand(FOwnerControl->Parent(), KX_QUERYUPDATING) != 0;
}

// A container without its own cache (kxStateContainer set) uses the cache only while animated or
// active.
bool TsCommonData::UsesCache() const { return AnimationFlag() || !(CtrlSkinState & kxStateContainer) || IsActive(); }

bool TsCommonData::IsActive() const {
  if (!FOwnerControl || FOwnerControl->IsDestroying() || !FOwnerControl->Enabled()) return false;
  if (FFocused) return true;
  if (auto* wc = dynamic_cast<tk::TWinControl*>(FOwnerControl); wc && wc->HandleAllocated() && wc->Focused())
    return true;
  // The mouse being over counts only for classes that are not containers.
  return FMouseAbove && !IsContainerClass(COC);
}

// --- Cache and repainting ------------------------------------------------------------

tk::TControl* TsCommonData::SizedControl() const {
  if (FOwnerControl) return FOwnerControl;
  return FProvider ? FProvider->ProviderForm() : nullptr;
}

void TsCommonData::InitCacheBmp() {
  if (!FCacheBmp) FCacheBmp = std::make_unique<tk::TBitmap>(0, 0, tk::TPixelFormat::pf24bit);
  if (FCacheBmp->PixelFormat() != tk::TPixelFormat::pf24bit) FCacheBmp->SetPixelFormat(tk::TPixelFormat::pf24bit);
  tk::TControl* sized = SizedControl();
  if (!sized) return;
  // Width and height are set only when they differ from the owner's.
  if (FCacheBmp->Width() != sized->Width()) FCacheBmp->SetWidth(sized->Width());
  if (FCacheBmp->Height() != sized->Height()) FCacheBmp->SetHeight(sized->Height());
}

uint32_t TsCommonData::SkinGeneration() const {
  TsSkinManager* m = EffectiveManager();
  return m ? m->SkinGeneration() : 0;
}

void TsCommonData::ForgetIndexes() {
  BorderIndex = SkinIndex = Texture = HotTexture = -1;
  // Stamps the current generation as UpdateIndexes does, though the indexes are now all -1.
  FIndexGeneration = SkinGeneration();
}

TkxCacheKey TsCommonData::KeyFor(int State) const {
  const tk::TControl* sized = SizedControl();
  // Example: a 100x20 owner painted in state 1 under skin generation 7 gives {100, 20, 1, 7}; a
  // change in any of the four makes CacheFits fail.
  return TkxCacheKey{sized ? sized->Width() : 0, sized ? sized->Height() : 0, State, SkinGeneration()};
}

bool TsCommonData::CacheFits(int State) const {
  // An emptied bitmap also fails, which is how SetSize(0, 0) elsewhere forces a rebuild.
  return FCacheBmp && !FCacheBmp->Empty() && !BGChanged && IndexesCurrent() && FCacheKey == KeyFor(State);
}

void TsCommonData::CacheBuilt(int State) {
  FCacheKey = KeyFor(State);
  // Clearing BGChanged after painting is what lets CacheFits succeed next time.
  BGChanged = false;
}

void TsCommonData::HideGlow() {
  if (GlowID >= 0 && GlowHooks.Hide) GlowHooks.Hide(GlowID);
  // GlowID below zero means none shown; it is reset even when no Hide hook is set.
  GlowID = -1;
}

void TsCommonData::UpdateGlow(bool Pressed, HWND Wnd) {
  if (GlowHooks.Update) GlowHooks.Update(*this, Pressed, Wnd);
}

void TsCommonData::Invalidate() {
  if (FOwnerControl) {
    if (FOwnerControl->IsDestroying() || FOwnerControl->IsLoading()) return;
    BGChanged = true;
    auto* wc = dynamic_cast<tk::TWinControl*>(FOwnerControl);
    // A windowed control without a handle is not invalidated, though its background stays marked
    // for rebuild.
    if (FOwnerControl->Parent() && (!wc || wc->HandleAllocated())) FOwnerControl->Invalidate();
  } else if (FProvider) {
    BGChanged = true;
    tk::TCustomForm* form = FProvider->ProviderForm();
    // A provider's form is redrawn at once, frame and all children included, when its window
    // exists.
    if (form && form->HandleAllocated())
      ::RedrawWindow(form->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  } else {
    BGChanged = true;
  }
}

bool TsCommonData::RepaintIfMoved() const {
  // Anything this cannot judge (urgent painting, unskinned, no control, being created, hidden)
  // counts as needing a repaint.
  if (UrgentPainting || !Skinned() || !FOwnerControl || FOwnerControl->ControlState().Contains(tk::csCreating) ||
      !FOwnerControl->Visible())
    return true;
  const TsGeneralData* s = Section();
  if (!s) return false;
  // A disabled control is faded into its parent, so it shows what is behind.
  const bool d = !FOwnerControl->Enabled() || s->Transparency > 0;
  tk::TWinControl* p = FOwnerControl->Parent();
  // Example: Transparency 30 or a disabled control makes d true; a parent with a window then says
  // through KX_QUERYVARYINGBG whether its background varies.
  if (d && p && p->HandleAllocated()) return SendCommand(p->Handle(), KX_QUERYVARYINGBG) != 0;
  // Without a parent window, d alone is the answer.
  return d;
}

bool TsCommonData::ParentTextured() const {
  tk::TWinControl* p = FOwnerControl ? FOwnerControl->Parent() : nullptr;
  // A TkxCommonHandler parent answers 0 while its own section is unresolved.
  return p && p->HandleAllocated() && SendCommand(p->Handle(), KX_QUERYVARYINGBG) != 0;
}

// --- Colours ---------------------------------------------------------------------------

tk::TColor TsCommonData::ParentColor(HWND Wnd) const {
  if (FOwnerControl) {
    tk::TWinControl* p = FOwnerControl->Parent();
    // An unparented control falls back to the system button face colour.
    if (!p) return kxSysBtnFace;
    return ReportedColor(p);
  }
  HWND pw = Wnd ? ::GetParent(Wnd) : nullptr;
  // With no control, the parent of the given window is asked for its colour.
  return pw ? WindowColor(pw, kxSysBtnFace) : kxSysBtnFace;
}

tk::TColor TsCommonData::ControlColor(bool Hot, HWND Wnd) const {
  if (Skinned()) {
    const TsGeneralData* s = Section();
    const int t = Hot ? s->HotTransparency : s->Transparency;
    tk::TColor c = Hot ? s->HotColor : s->Color;
    // A custom colour replaces the section's but is still mixed by the section's transparency.
    if (FCustomColor && FOwnerControl) c = FOwnerControl->Color();
    if (t <= 0) return c;
    if (t >= 100) return ParentColor(Wnd);
    // A window without a control gets 0 for partial transparency.
    if (!FOwnerControl) return 0;
    // The parent keeps weight T%, as the painted background gives it.
    return MixColors(ParentColor(Wnd), c, t / 100.0);
  }
  // Unskinned owners show their toolkit colour.
  return OwnerColor();
}

tk::TColor TsCommonData::OwnerColor() const {
  if (FOwnerControl) return FOwnerControl->Color();
  if (FProvider && FProvider->ProviderForm()) return FProvider->ProviderForm()->Color();
  return kxSysBtnFace;
}

// --- Container bit ------------------------------------------------------------------------

bool TsCommonData::NeedsOwnCache() const {
  const TsGeneralData* s = Section();
  if (!s) return false;
  TsSkinManager* m = EffectiveManager();
  TkxCacheNeed border;
  // An invalid BorderIndex leaves border at its default.
  if (m->IsValidImgIndex(BorderIndex)) {
    const TsMaskData& mask = m->ma()[BorderIndex];
    border = {mask.WL, mask.WT, mask.WR, mask.WB};
  }
  bool parentFlat = false;
  const bool* parent = nullptr;
  // Only a fully see-through control asks its parent.
  if (s->Transparency == 100 && FOwnerControl && FOwnerControl->Parent()) {
    // Otherwise parent stays null, and the rule is given no parent answer.
    parentFlat = SendControlCommand(FOwnerControl->Parent(), KX_QUERYSKINSTATE, 0) & kxStateContainer;
    parent = &parentFlat;
  }
  return NeedsOwnCacheRule(*s, border, parent);
}

void TsCommonData::UpdateSkinState(bool Spread) {
  // The bit is cleared first and set again only for a panel or scrolling control whose section
  // needs no own cache, or for a provider that is not an MDI parent.
  CtrlSkinState &= static_cast<uint16_t>(~kxStateContainer);
  if (FOwnerControl) {
    const bool container =
        dynamic_cast<tk::TCustomPanel*>(FOwnerControl) || dynamic_cast<tk::TScrollingWinControl*>(FOwnerControl);
    if (container && !NeedsOwnCache()) CtrlSkinState |= kxStateContainer;
    if (Spread)
      if (auto* wc = dynamic_cast<tk::TWinControl*>(FOwnerControl))
        for (int i = 0; i < wc->ControlCount(); ++i) SendControlCommand(wc->Controls(i), KX_QUERYSKINSTATE, 1);
  } else if (FProvider) {
    if (!NeedsOwnCache() && !FProvider->FormIsMDIParent()) CtrlSkinState |= kxStateContainer;
  }
}

}  // namespace kx
