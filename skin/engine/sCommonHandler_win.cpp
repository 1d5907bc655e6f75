/*
 * Routes the engine command message and the window messages that affect skin state into virtual
 * hooks of TkxCommonHandler, each of which reads or changes the TsCommonData it references.
 * HandleSkinMessage dispatches by message; the command message goes through HandleSkinCommand to
 * Command, which picks the sub-command, filters skin-manager broadcasts through IsOwnManager and
 * writes replies to Result. Most hooks just mark BGChanged or adjust flags so the next
 * PrepareCache rebuilds. PrepareCache resolves stale indexes, then paints through PaintContent
 * only when the cache no longer fits and nothing is updating.
 */
#include "skin/engine/sCommonHandler.h"

#include <windows.h>

#include <algorithm>

#include "skin/base/kxEngineState.h"
#include "skin/base/kxSystemCaps.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sSkinManager.h"
#include "toolkit/Buttons.h"
#include "toolkit/Forms.h"
#include "toolkit/StdCtrls.h"

namespace kx {

namespace {

tk::TWinControl* Windowed(tk::TControl* c) { return dynamic_cast<tk::TWinControl*>(c); }

void Redraw(tk::TControl* c, UINT Flags) {
  // Does nothing for controls without a window or whose window does not exist yet.
  if (tk::TWinControl* w = Windowed(c); w && w->HandleAllocated()) ::RedrawWindow(w->Handle(), nullptr, nullptr, Flags);
}

// Every child of Owner not being destroyed (and kept by Keep) is told it moved.
template <class Keep>
void ChildrenMoved(tk::TControl* Owner, uint16_t Redraw, Keep keep) {
  // Only direct children are told, and each decides through its own CheckMoved whether to repaint
  // and tell its children in turn.
  tk::TWinControl* w = Windowed(Owner);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i)
    if (tk::TControl* c = w->Controls(i); !c->IsDestroying() && keep(c))
      SendControlCommand(c, KX_CHECKMOVED, 0, Redraw);
}

// A null control counts as not designing.
bool Designing(const tk::TControl* c) { return c && c->ComponentState().Contains(tk::csDesigning); }

// Buttons show their own hover look; containers and the like none.
bool ShowsGlow(int COC) { return !IsNoGlowClass(COC) && !IsButtonClass(COC); }

// The colours an edit takes from the section, or the system's without a skin.
void ColourEdit(TsCommonData& d, tk::TColor Back, tk::TColor Text) {
  auto* edit = dynamic_cast<tk::TCustomEdit*>(d.FOwnerControl);
  if (!edit) return;
  d.TakeColours(Back, Text);
  Redraw(edit, RDW_FRAME | RDW_INVALIDATE);
}

// The colour a child sees through this control: the parent's weighted by
// the section's transparency percent, each byte of the colour value on its
// own, T taken as parts of 256.
tk::TColor SeeThroughColor(tk::TColor Parent, tk::TColor Own, int T) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int p = static_cast<int>((Parent >> shift) & 0xFF), c = static_cast<int>((Own >> shift) & 0xFF);
    // Worked example with T = 64: parent byte 200 and own byte 100 give (64 * 100 + 100 * 256) >>
    // 8 = 32000 >> 8 = 125; T = 0 gives the own byte, T = 256 the parent's, and all four bytes are
    // mixed.
    out |= static_cast<uint32_t>(std::clamp((T * (p - c) + c * 256) >> 8, 0, 255)) << shift;
  }
  return static_cast<tk::TColor>(out);
}

}  // namespace

bool TkxCommonHandler::HandleSkinMessage(tk::TMessage& m) {
  // Window messages are watched and passed on; only the command message, a shown context menu and
  // WM_UPDATEUISTATE for a skinned owner are claimed.
  switch (m.Msg) {
    case SM_KESTRIXCMD: return HandleSkinCommand(m);
    case WM_MOVE: Moved(); return false;
    case WM_SIZE: Sized(); return false;
    case WM_SETFOCUS: FocusChanged(true); return false;
    case WM_KILLFOCUS: FocusChanged(false); return false;
    case WM_CONTEXTMENU: return ContextMenu();
    // A claimed WM_UPDATEUISTATE is answered with 1.
    case WM_UPDATEUISTATE: return UpdateUIState() ? (m.Result = 1, true) : false;
    case WM_PARENTNOTIFY:
      // Only child creation counts; other parent notifications are ignored.
      if (m.WParamLo() == WM_CREATE) ChildCreated();
      return false;
    case tk::CM_VISIBLECHANGED: VisibleChanged(m.WParam != 0); return false;
    case tk::CM_ENABLEDCHANGED: EnabledChanged(); return false;
    // LParam carries the control the mouse came from.
    case tk::CM_MOUSEENTER: MouseEntered(reinterpret_cast<tk::TControl*>(m.LParam)); return false;
    case tk::CM_MOUSELEAVE: MouseLeft(); return false;
    default: return false;
  }
}

// Any other message is refused at once, so Command can assume the command message.
bool TkxCommonHandler::HandleSkinCommand(tk::TMessage& m) { return m.Msg == SM_KESTRIXCMD && Command(m); }

bool TkxCommonHandler::Command(tk::TMessage& m) {
  // Read as a manager for every command, but only the skin broadcasts use LParam that way.
  auto* sender = reinterpret_cast<TsSkinManager*>(m.LParam);
  // A flag command carries true only as a low WParam word of exactly 1; any other value reads as
  // false.
  const bool arg = m.WParamLo() == 1;
  // Stores the reply in Result and reports the message as answered.
  auto answer = [&](intptr_t Value) { return m.Result = Value, true; };
  switch (CommandOf(m)) {
    case KX_SKINLOADED:
      // Skin broadcasts are never claimed, so they go on to the owner even when acted on.
      if (IsOwnManager(m.LParam)) SkinLoaded(sender);
      return false;
    case KX_SKINREMOVED:
      if (IsOwnManager(m.LParam)) SkinRemoved(sender);
      return false;
    case KX_SKINREFRESH:
      if (IsOwnManager(m.LParam)) SkinRefresh(sender);
      return false;
    // Answered with 1 by every handler, whatever the state of its data.
    case KX_QUERYHANDLED: return answer(1);
    case KX_SETUPDATING: SetUpdating(arg); return false;
    case KX_SETURGENT: SetUrgent(arg); return false;
    case KX_QUERYUPDATING: return answer(QueryUpdating());
    case KX_QUERYHALFVISIBLE: return answer(QueryHalfVisible());
    case KX_TRANSPARENTCHANGED: TransparentChanged(arg); return false;
    case KX_SECTIONCHANGED: SectionChanged(); return false;
    case KX_BGCHANGED: BackgroundChanged(); return false;
    case KX_REPAINTNOW: RepaintNow(); return false;
    // Left unanswered without a resolved section, which is what lets QueryVaryingBackground
    // dereference the section.
    case KX_QUERYVARYINGBG: return Data().Section() && answer(QueryVaryingBackground());
    case KX_CHECKMOVED: CheckMoved(arg); return false;
    case KX_QUERYCOLOR: return answer(static_cast<intptr_t>(QueryColor()));
    case KX_SETHALFVISIBLE: SetHalfVisible(); return false;
    case KX_BUILDCACHE: PrepareCache(); return false;
    // These write through LParam: only for a pointer this thread is sending
    // (anyone can send the message); anything else is answered with 0.
    case KX_QUERYSKININDEX:
      if (int* index = TrustedPointer<int>(m)) QuerySkinIndex(*index);
      return answer(0);
    case KX_QUERYBACKGROUND:
      if (auto* query = TrustedPointer<TBackgroundQuery>(m)) QueryBackground(*query);
      return answer(0);
    // Here LParam is a flag, not a pointer: 1 asks for a recompute (spread to children) before the
    // state is returned.
    case KX_QUERYSKINSTATE: return answer(QuerySkinState(m.LParam == 1));
    case KX_QUERYAPPLICATION: return answer(AddressAnswer(m, reinterpret_cast<const void*>(QueryApplication())));
    default: return false;
  }
}

bool TkxCommonHandler::IsOwnManager(intptr_t Sender) const {
  // No manager named means the default one, as a null SkinManager does.
  if (Sender == 0) return Data().SkinManager() == nullptr;
  // A named manager matches only the one this data resolves to, whether set explicitly or the
  // default.
  return reinterpret_cast<TsSkinManager*>(Sender) == Data().EffectiveManager();
}

// --- Commands ---------------------------------------------------------------------------

void TkxCommonHandler::SkinLoaded(TsSkinManager*) { Data().UpdateIndexes(); }

void TkxCommonHandler::SkinRemoved(TsSkinManager* Sender) {
  TsCommonData& d = Data();
  // A manager that is going away is dropped from the data before the indexes are cleared.
  if (Sender && Sender->IsDestroying()) d.ForgetManager(Sender);
  d.ForgetIndexes();
  // Marked updating, so IsUpdating holds back painting until SkinRefresh clears it.
  d.SetUpdating(true);
  // An empty bitmap makes CacheFits fail whatever the key.
  if (d.FCacheBmp) d.FCacheBmp->SetSize(0, 0);
  if (dynamic_cast<tk::TCustomEdit*>(d.FOwnerControl)) {
    // Edits go back to the system window colours and have their frame redrawn.
    ColourEdit(d, tk::clWindow, tk::clWindowText);
  } else if (tk::TWinControl* w = Windowed(d.FOwnerControl)) {
    // Labels took their text colour from the skin painted behind them.
    for (int i = 0; i < w->ControlCount(); ++i)
      if (auto* label = dynamic_cast<tk::TCustomLabel*>(w->Controls(i))) label->Font()->SetColor(tk::clWindowText);
  }
}

void TkxCommonHandler::SkinRefresh(TsSkinManager*) {
  TsCommonData& d = Data();
  d.BGChanged = true;
  d.SetUpdating(false);
  // Indexes are resolved again only when they are not current any more.
  if (!d.IndexesCurrent()) d.UpdateIndexes();
  // Only a skinned edit takes the section's colours; other owners are left alone.
  if (const TsGeneralData* s = d.Skinned() ? d.Section() : nullptr) ColourEdit(d, s->Color, s->FontColor[0]);
  d.UpdateSkinState(false);
}

void TkxCommonHandler::SetUpdating(bool Value) { Data().SetUpdating(Value); }
void TkxCommonHandler::SetUrgent(bool Value) { Data().UrgentPainting = Value; }
// Also yes while the background is stale, so a child asking through IsUpdating waits for this
// rebuild.
bool TkxCommonHandler::QueryUpdating() const { return Data().BGChanged || Data().UpdatingFlag(); }
bool TkxCommonHandler::QueryHalfVisible() const { return Data().HalfVisible; }

void TkxCommonHandler::TransparentChanged(bool Rebuild) {
  const TsGeneralData* s = Data().Section();
  // Only a section with some transparency shows what is behind, so only then is its cache marked
  // stale.
  if (Rebuild && s && s->Transparency > 0) Data().BGChanged = true;
}

void TkxCommonHandler::SectionChanged() {
  // Repaints only when the section the engine reports as changed is this owner's.
  if (Data().SkinSection() == Engine.ChangedSection) Data().Invalidate();
}

void TkxCommonHandler::BackgroundChanged() { Data().BGChanged = true; }
void TkxCommonHandler::RepaintNow() { Data().Invalidate(); }

bool TkxCommonHandler::QueryVaryingBackground() const {
  const TsGeneralData* s = Data().Section();
  // A fully transparent placed control passes on its parent's answer; otherwise a gradient or
  // image, or RepaintIfMoved, makes the background vary.
  if (s->Transparency == 100 && Data().FOwnerControl && Data().FOwnerControl->Parent()) return Data().ParentTextured();
  return s->GradientPercent + s->ImagePercent > 0 || Data().RepaintIfMoved();
}

void TkxCommonHandler::CheckMoved(bool RedrawToo) {
  TsCommonData& d = Data();
  const bool moved = d.RepaintIfMoved();
  // Raised when moved, never cleared here.
  d.BGChanged = d.BGChanged || moved;
  if (RedrawToo) Redraw(d.FOwnerControl, RDW_ALLCHILDREN | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_INVALIDATE);
  // Every child that is not being destroyed is checked, so the check runs on down the tree.
  if (moved) ChildrenMoved(d.FOwnerControl, 0, [](tk::TControl*) { return true; });
}

tk::TColor TkxCommonHandler::QueryColor() const {
  const TsCommonData& d = Data();
  const TsGeneralData* s = d.Skinned() ? d.Section() : nullptr;
  // A custom colour is painted opaque, so that is what the owner shows.
  if (!s || d.CustomColor()) return tk::ColorToRGB(d.OwnerColor());
  const int t = s->Transparency;
  // An opaque section gives its own colour.
  if (t <= 0) return tk::ColorToRGB(s->Color);
  // The parent's answer; one that gives none, or answers "not known", is
  // taken at its own colour (mixing with the key colour would show magenta).
  tk::TWinControl* parent = d.FOwnerControl ? d.FOwnerControl->Parent() : nullptr;
  // Without a parent the owner's own colour stands in for what is behind.
  const tk::TColor behind = parent ? ReportedColor(parent) : tk::ColorToRGB(d.OwnerColor());
  if (t >= 100) return behind;
  // Example: Transparency 25 reaches SeeThroughColor as T = 25.
  return SeeThroughColor(behind, tk::ColorToRGB(s->Color), t);
}

void TkxCommonHandler::SetHalfVisible() { Data().HalfVisible = true; }
void TkxCommonHandler::QuerySkinIndex(int& Index) const { Index = Data().SkinIndex; }
void TkxCommonHandler::QueryBackground(TBackgroundQuery& Query) const { AnswerBackgroundQuery(Data(), Query); }

uint16_t TkxCommonHandler::QuerySkinState(bool Recompute) {
  if (Recompute) Data().UpdateSkinState(true);
  return Data().CtrlSkinState;
}

intptr_t TkxCommonHandler::QueryApplication() const { return reinterpret_cast<intptr_t>(tk::Application); }

// --- Window messages ---------------------------------------------------------------------

void TkxCommonHandler::Moved() {
  TsCommonData& d = Data();
  // Only a move that needs repainting marks the background, sends KX_CHECKMOVED to the owner
  // itself and hides the glow.
  if (!d.FOwnerControl || !d.RepaintIfMoved()) return;
  d.BGChanged = true;
  SendControlCommand(d.FOwnerControl, KX_CHECKMOVED, 0, 1);
  d.HideGlow();
}

void TkxCommonHandler::Sized() {
  TsCommonData& d = Data();
  if (!d.Skinned()) return;
  d.BGChanged = true;
  // A gradient stretches with the control: children placed on it show another part.
  if (d.Section()->GradientPercent >= 1)
    ChildrenMoved(d.FOwnerControl, 1, [](tk::TControl* c) {
      return !c->Anchors().Contains(tk::akRight) && !c->Anchors().Contains(tk::akBottom);
    });
  // The glow is hidden on any skinned resize, gradient or not.
  d.HideGlow();
}

void TkxCommonHandler::FocusChanged(bool Focused) {
  TsCommonData& d = Data();
  tk::TWinControl* w = Windowed(d.FOwnerControl);
  // Controls that are not tab stops are ignored, and FFocused keeps its value for them.
  if (!w || !w->TabStop()) return;
  d.BGChanged = true;
  d.FFocused = Focused;
  // Edit-like classes redraw their frame on gaining focus, or on losing it while visible.
  if (IsEditLikeClass(d.COC) && (Focused || w->Visible())) Redraw(w, RDW_FRAME | RDW_INVALIDATE);
}

bool TkxCommonHandler::UpdateUIState() const {
  // A skinned owner claims the message, so it does not reach the owner.
  if (Data().Skinned()) return true;
  // A themed control draws its focus and accelerator cues itself: it is
  // redrawn, and the message goes on to it.
  if (tk::TWinControl* w = Windowed(Data().FOwnerControl); w && w->HandleAllocated() && VisualThemes())
    ::RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return false;
}

void TkxCommonHandler::ChildCreated() {
  // Tells the parent form through KX_CONTROLADDED without naming the child.
  if (tk::TWinControl* w = Windowed(Data().FOwnerControl))
    if (tk::TCustomForm* form = tk::GetParentForm(w)) SendControlCommand(form, KX_CONTROLADDED);
}

void TkxCommonHandler::VisibleChanged(bool Visible) {
  TsCommonData& d = Data();
  // Only owners with a cache react.
  if (!d.FCacheBmp) return;
  if (Visible) {
    d.SetUpdating(false);
    d.BGChanged = true;
  } else {
    // Hiding empties the bitmap, so the next PrepareCache after showing repaints in full.
    d.FCacheBmp->SetSize(0, 0);
  }
}

void TkxCommonHandler::EnabledChanged() {
  TsCommonData& d = Data();
  // Hover and focus flags are both reset on any change; the glow is hidden only when the owner is
  // now disabled.
  d.FMouseAbove = false;
  d.FFocused = false;
  if (d.FOwnerControl && !d.FOwnerControl->Enabled()) d.HideGlow();
}

void TkxCommonHandler::MouseEntered(tk::TControl* From) {
  TsCommonData& d = Data();
  if (Designing(d.FOwnerControl)) return;
  // Containers never count as hovered.
  d.FMouseAbove = !IsContainerClass(d.COC);
  tk::TWinControl* w = Windowed(d.FOwnerControl);
  TsSkinManager* m = DefaultManager();
  // The rest needs a windowed owner and a default manager, whatever manager this data uses.
  if (!w || !m) return;
  // The mouse came here from a child button: a button still lit would stay
  // so when it missed its own leave notification.
  for (int i = 0; i < w->ControlCount(); ++i)
    if (auto* b = dynamic_cast<tk::TSpeedButton*>(w->Controls(i)); b && b != From && b->MouseInControl())
      b->Perform(tk::CM_MOUSELEAVE);
  // The default manager is told which window the mouse is over, once the window exists.
  if (w->HandleAllocated()) m->TrackActiveWindow(w->Handle());
  if (ShowsGlow(d.COC)) d.UpdateGlow(false);
  // Edit-like classes repaint their frame at once for the hover look.
  if (IsEditLikeClass(d.COC)) {
    d.BGChanged = true;
    Redraw(w, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
  }
}

void TkxCommonHandler::MouseLeft() {
  TsCommonData& d = Data();
  if (Designing(d.FOwnerControl)) return;
  d.FMouseAbove = false;
  if (ShowsGlow(d.COC)) {
    d.HideGlow();
    // Besides this owner's glow, every glow is hidden through HideAll when that hook is set.
    if (GlowHooks.HideAll) GlowHooks.HideAll();
  }
  // Hidden edit-like controls are not repainted.
  if (IsEditLikeClass(d.COC) && d.FOwnerControl && d.FOwnerControl->Visible()) {
    d.BGChanged = true;
    Redraw(d.FOwnerControl, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
  }
}

// --- Painting ---------------------------------------------------------------------------

void TkxCommonHandler::PrepareCache() {
  TsCommonData& d = Data();
  // Indexes first, since CacheFits checks them and PaintContent paints from them.
  if (!d.IndexesCurrent()) d.UpdateIndexes();
  const int state = PaintState();
  // While updating, the stale cache is kept rather than painted.
  if (d.CacheFits(state) || d.IsUpdating()) return;
  d.InitCacheBmp();
  PaintContent(*d.FCacheBmp, state);
  // The key is stored last, so it always describes the picture just painted.
  d.CacheBuilt(state);
}

}  // namespace kx
