/*
 * Keeps a memo's skin adapter (TkxEditWnd) in step with the skin. The free RefreshEditScrolls
 * attaches one, replaces one whose window was destroyed, or detaches it when skinning ends. TsMemo
 * calls it on load, on a skin load or refresh, when its showing state changes, and after its
 * window is recreated. A removed skin frees the adapter and recreates the window. While skinned,
 * the memo raises OnScrollCaret and OnVScroll after the edit control has handled the message, and
 * BoundLabelStep keeps the caption label's visibility, enabled state, BiDi mode and position in
 * line with the memo.
 */
#include "skin/controls/sMemo.h"

#include <windows.h>

#include "skin/controls/kxEditWnd.h"
#include "skin/controls/sLabel.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sSkinManager.h"
#include "toolkit/Forms.h"

namespace kx {

void RefreshEditScrolls(TsCommonData* SkinData, HWND Handle, TkxScrollWnd*& Adapter) {
  if (SkinData && SkinData->Skinned()) {
    // An adapter whose window was destroyed is detached first, leaving Adapter null, so the next
    // step attaches a fresh one to the current window.
    if (Adapter && Adapter->Destroyed) DetachScrollBars(Handle, true, false, Adapter);
    // Nothing is attached without a window; the later call from CreateHandleDone or
    // CM_SHOWINGCHANGED does it.
    if (!Adapter && Handle)
      Adapter = AttachAdapter<TkxEditWnd>(Handle, true, SkinData->SkinSection(), SkinData->EffectiveManager(), SkinData);
  } else if (Adapter) {
    DetachScrollBars(Handle, true, true, Adapter);
  }
}

TsMemo::TsMemo(tk::TComponent* AOwner)
    : TsSectioned<tk::TMemo, cocMemo>(AOwner), FBoundLabel(std::make_unique<TsBoundLabel>(this, SkinData())) {
  tk::TControlStyle s = ControlStyle();
  s.Exclude(tk::csOpaque);
  SetControlStyle(s);
  // "EDIT" is used only when no section was already set.
  if (SkinSection().empty()) SetSkinSection(L"EDIT");
}

TsMemo::~TsMemo() {
  // The adapter is detached before the bound label is freed, while the window can still be
  // reached.
  FreeAdapter();
  FBoundLabel.reset();
}

void TsMemo::FreeAdapter() {
  if (!FListSW) return;
  DetachScrollBars(FListSW->CtrlHandle, true, false, FListSW);
}

void TsMemo::SetDisabledKind(TsDisabledKinds Value) {
  if (FDisabledKind == Value) return;
  FDisabledKind = Value;
  SkinData()->Invalidate();
}

void TsMemo::Loaded() {
  TsSectioned<tk::TMemo, cocMemo>::Loaded();
  RefreshEditScrolls();
}

void TsMemo::RefreshEditScrolls() {
  if (IsDestroying()) return;
  kx::RefreshEditScrolls(SkinData(), HandleAllocated() ? Handle() : nullptr, FListSW);
}

// A window made anew (a recreation) gets its adapter again.
void TsMemo::CreateHandleDone() {
  tk::TMemo::CreateHandleDone();
  // Only a memo that had an adapter gets one again, and not during loading, since Loaded does
  // that.
  if (!IsLoading() && FListSW) RefreshEditScrolls();
}

void TsMemo::WndProc(tk::TMessage& m) {
  if (m.Msg == tk::CM_FONTCHANGED && Showing() && HandleAllocated())
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
  if (m.Msg == SM_KESTRIXCMD) {
    // The command concerns this memo only when LParam names its effective manager; other commands
    // fall through to normal handling.
    const bool own = reinterpret_cast<TsSkinManager*>(m.LParam) == SkinData()->EffectiveManager();
    switch (m.WParamHi()) {
      case KX_SKINLOADED:
        if (!own) break;
        SkinHandler().HandleSkinMessage(m);
        RefreshEditScrolls();
        return;
      case KX_SKINREMOVED:
        if (!own) break;
        FreeAdapter();
        SkinHandler().HandleSkinMessage(m);
        // The system frame and bars come back only with a new window.
        if (HandleAllocated()) RecreateWnd();
        return;
      case KX_SKINREFRESH:
        if (!own) break;
        SkinHandler().HandleSkinMessage(m);
        RefreshEditScrolls();
        if (HandleAllocated()) ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        return;
      case KX_QUERYHANDLED: m.Result = 1; return;
      case KX_QUERYAPPLICATION: m.Result = AddressAnswer(m, tk::Application); return;
      default: break;
    }
  }
  // Unskinned or still loading: the memo behaves as a plain memo, but its label is still kept in
  // step.
  if (!SkinData()->Skinned() || IsLoading()) {
    tk::TMemo::WndProc(m);
    BoundLabelStep(m);
    return;
  }
  if (m.Msg == WM_PAINT) {
    // While updating, the invalid area is validated with an empty BeginPaint and EndPaint pair, so
    // Windows stops sending WM_PAINT for it without anything being drawn.
    if (SkinData()->IsUpdating()) {
      PAINTSTRUCT ps;
      ::BeginPaint(Handle(), &ps);
      ::EndPaint(Handle(), &ps);
      m.Result = 0;
      return;
    }
    tk::TMemo::WndProc(m);
    return;
  }
  if (SkinHandler().HandleSkinMessage(m)) return;
  tk::TMemo::WndProc(m);
  switch (m.Msg) {
    case WM_SETFONT:
    case tk::CM_VISIBLECHANGED:
    case tk::CM_ENABLEDCHANGED: SkinData()->Invalidate(); break;
    case EM_SETSEL:
      if (OnScrollCaret) OnScrollCaret(this);
      break;
    case WM_VSCROLL:
      if (OnVScroll) OnVScroll(this);
      break;
    case tk::CM_TEXTCHANGED:
    // Text changes can change the scroll range, so the skinned bars are refreshed.
    case tk::CM_CHANGED: RefreshBars(FListSW, true); break;
    case tk::CM_SHOWINGCHANGED: RefreshEditScrolls(); break;
    default: break;
  }
  BoundLabelStep(m);
}

void TsMemo::BoundLabelStep(const tk::TMessage& m) {
  TsEditLabel* label = FBoundLabel ? FBoundLabel->TheLabel() : nullptr;
  if (!label) return;
  switch (m.Msg) {
    case WM_SIZE:
    // A resize or move needs only the label to be aligned again.
    case WM_WINDOWPOSCHANGED: break;
    case tk::CM_VISIBLECHANGED: label->SetVisible(Visible()); break;
    // The label stays enabled when the memo is disabled, unless the disabled kind includes
    // dkBlended.
    case tk::CM_ENABLEDCHANGED: label->SetEnabled(Enabled() || !(FDisabledKind & dkBlended)); break;
    case tk::CM_BIDIMODECHANGED: label->SetBiDiMode(BiDiMode()); break;
    default: return;
  }
  FBoundLabel->AlignLabel();
}

}  // namespace kx
