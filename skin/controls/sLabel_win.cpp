/*
 * Gives labels the active skin's text colours. TsCustomLabel paints its own section, if one is
 * named, over the parent's background, then draws the text the usual way. A disabled label under
 * an active skin gets its text colour mixed with the parent's colour. TsLabel takes the skin
 * colour only when FUseSkinColor is set. TsWebLabel swaps between a normal and a hover font, and
 * opens FURL through the shell when clicked. Paint sets the font's colour under gLabelPainting,
 * and WndProc checks that flag so the change does not feed back into measuring and repainting.
 */
#include "skin/controls/sLabel.h"

#include <windows.h>
#include <shellapi.h>

#include "skin/base/kxColors.h"
#include "skin/base/kxEngineState.h"
#include "skin/controls/sBoundLabel.h"
#include "skin/engine/kxCommands.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sControlPaint.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "skin/pixels/sAlphaGraph.h"
#include "toolkit/Forms.h"

namespace kx {

namespace {

// Set while Paint changes a label's font, so the font-changed notification
// it causes doesn't re-measure and repaint the label again. One for all
// labels: Paint never runs for two labels at once.
bool gLabelPainting = false;

// The default manager, when it has a skin applied and is not going away.
TsSkinManager* ActiveManager() {
  TsSkinManager* m = DefaultManager();
  return m && !m->IsDestroying() && m->SkinData().Active ? m : nullptr;
}

// Gives the section's data only for an index the manager accepts; otherwise null, also when there
// is no manager. Callers pass -1 for "no section".
const TsGeneralData* SectionOf(TsSkinManager* m, int Index) {
  return m && m->IsValidSkinIndex(Index) ? &m->gd()[size_t(Index)] : nullptr;
}

// Writes only when the colour differs, so assigning the same colour again leaves the font
// untouched.
void SetFontColor(tk::TFont* Font, tk::TColor Color) {
  if (Font->Color() != Color) Font->SetColor(Color);
}

}  // namespace

// --- TsCustomLabel -------------------------------------------------------------------

TsCustomLabel::TsCustomLabel(tk::TComponent* AOwner) : tk::TCustomLabel(AOwner) { SetTransparent(true); }

void TsCustomLabel::SetSkinSection(const tk::String& Value) {
  if (Value == FSkinSection) return;
  FSkinSection = Value;
  Repaint();
}

void TsCustomLabel::TakeSkinFontColor() {
  TsSkinManager* m = ActiveManager();
  if (!m) return;
  // Looks up the font section for this label. With no such section the manager's global font
  // colour is used instead.
  const TsGeneralData* s = SectionOf(m, FindFontSection(this, -1, m));
  const tk::TColor c = s ? s->FontColor[0] : m->GetGlobalFontColor();
  // A result equal to kxKeyColor means "no colour" and leaves the font as it is.
  if (c != kxKeyColor) SetFontColor(Font(), c);
}

void TsCustomLabel::TakeWindowTextColor() { SetFontColor(Font(), tk::clWindowText); }

tk::TFont* TsCustomLabel::GetCurrentFont() {
  TakeSkinFontColor();
  return Font();
}

void TsCustomLabel::Paint() {
  TsSkinManager* m = ActiveManager();
  // -1 when no skin is active or no section is named. SectionOf then gives null, and the
  // background step below is skipped.
  const int section = m && !FSkinSection.empty() ? m->GetSkinIndex(FSkinSection) : -1;
  // The font is changed under the flag: the CM_FONTCHANGED this raises is then dropped in WndProc
  // instead of resizing and invalidating mid-paint.
  if (!IsDestroying() && !gLabelPainting) {
    TkxFlagScope painting(gLabelPainting);
    tk::TFont* f = GetCurrentFont();
    if (f != Font()) Font()->Assign(f);
    if (const TsGeneralData* s = SectionOf(m, section)) SetFontColor(Font(), s->FontColor[0]);
  }
  // Only an index above zero paints a section. It is drawn with the parent's background at the
  // label's position, so the label blends with what lies beneath it.
  if (section > 0 && Parent()) {
    TBackgroundQuery q;
    QueryControlBackground(q, Parent(), false);
    PaintSectionToDevice(section, FSkinSection, ToCacheInfo(q), m, Canvas()->Handle(), tk::TPoint{Left(), Top()},
                         tk::TRect{0, 0, Width(), Height()}, 0, true);
  }
  tk::TCustomLabel::Paint();
}

void TsCustomLabel::DoDrawText(tk::TRect& R, unsigned Flags) {
  // Only a disabled label with an active skin and a parent is drawn here; every other case keeps
  // the toolkit's own drawing.
  if (Enabled() || IsDestroying() || !ActiveManager() || !Parent()) {
    tk::TCustomLabel::DoDrawText(R, Flags);
    return;
  }
  tk::String text = GetLabelText();
  // While measuring, an empty text or a lone "&" (which prefix handling would hide) becomes a
  // space, so the measured rectangle still gets one line's height.
  if ((Flags & DT_CALCRECT) && (text.empty() || (ShowAccelChar() && text == L"&"))) text += L' ';
  if (!ShowAccelChar()) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  tk::TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // Disabled look: the font colour is mixed with the colour the parent reports, at 0.4, instead of
  // the system's grey text.
  c->Font()->SetColor(MixColors(Font()->Color(), ReportedColor(Parent()), 0.4));
  c->Brush()->SetStyle(tk::bsClear);
  c->TextDraw(text, R, Flags);
}

void TsCustomLabel::WndProc(tk::TMessage& Message) {
  switch (Message.Msg) {
    case tk::CM_FONTCHANGED:
      // Font changes are absorbed here and never reach the inherited handler: an auto-sized label
      // is re-measured, then repainted.
      if (IsDestroying() || gLabelPainting) return;
      if (AutoSize()) AdjustBounds();
      Invalidate();
      return;
    case tk::CM_MOUSEENTER:
      // OnMouseEnter fires before the inherited handling, while OnMouseLeave fires after it
      // (below).
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    default: break;
  }
  tk::TCustomLabel::WndProc(Message);
  if (CommandOf(Message) == KX_SKINREMOVED) {
    // Only a removal by the default manager, named in LParam, resets the text colour.
    if (!IsDestroying() && Message.LParam && reinterpret_cast<TsSkinManager*>(Message.LParam) == DefaultManager())
      TakeWindowTextColor();
  } else if (Message.Msg == tk::CM_MOUSELEAVE && OnMouseLeave) {
    OnMouseLeave(this);
  }
}

// --- TsLabel -------------------------------------------------------------------------

tk::TFont* TsLabel::GetCurrentFont() {
  // Without FUseSkinColor the font keeps the colour set on it at design time.
  if (FUseSkinColor && !IsDestroying()) TakeSkinFontColor();
  return Font();
}

void TsLabel::WndProc(tk::TMessage& Message) {
  // KX_SKINREMOVED stops here and never reaches TsCustomLabel, so the colour is reset only for a
  // label that took the skin's colour.
  if (CommandOf(Message) == KX_SKINREMOVED) {
    TsSkinManager* m = DefaultManager();
    if (m && reinterpret_cast<TsSkinManager*>(Message.LParam) == m && FUseSkinColor) TakeWindowTextColor();
    return;
  }
  TsCustomLabel::WndProc(Message);
}

// --- TsEditLabel ---------------------------------------------------------------------

TsEditLabel::~TsEditLabel() {
  // Clears the bound label's pointer if it still names this label, so it is not left pointing at a
  // freed object.
  if (BoundLabel && BoundLabel->FTheLabel == this) BoundLabel->FTheLabel = nullptr;
}

// --- TsWebLabel ----------------------------------------------------------------------

TsWebLabel::TsWebLabel(tk::TComponent* AOwner) : TsLabel(AOwner) {
  SetCursor(tk::crHandPoint);
  // Transparent, and so not opaque: the parent's picture shows behind the link.
  SetTransparent(true);
  // Both fonts start as copies of the label's font; SetFont later replaces only the normal one.
  FNormalFont.Assign(Font());
  FHoverFont.Assign(Font());
  // Without colours of their own the link is the classic blue, red while
  // hovered.
  FNormalFont.SetColor(-1);
  FHoverFont.SetColor(-1);
}

void TsWebLabel::SetFont(const tk::TFont* Value) {
  Font()->Assign(Value);
  FNormalFont.Assign(Value);
  Repaint();
}

void TsWebLabel::Loaded() {
  TsLabel::Loaded();
  // After loading, the label shows the normal font, not whatever font was streamed in.
  Font()->Assign(&FNormalFont);
}

tk::TFont* TsWebLabel::GetCurrentFont() {
  // The colour goes to the label's font only: the normal and hover fonts
  // keep their own for when the skin is gone.
  const tk::TFont* f = FMouseAbove ? &FHoverFont : &FNormalFont;
  tk::TColor c = f->Color();
  TsSkinManager* m = ActiveManager();
  // With UseSkinColor and an active skin, the global info section supplies the colour: entry 2
  // while hovered, entry 4 otherwise.
  if (const TsGeneralData* info = UseSkinColor() ? SectionOf(m, m ? m->ConstData().IndexGLobalInfo : -1) : nullptr)
    c = info->FontColor[FMouseAbove ? 2 : 4];
  if (c == -1) c = FMouseAbove ? tk::TColor(0x0000FF) : tk::TColor(0xFF0000);
  // The chosen font is copied before its colour is changed, so FNormalFont and FHoverFont keep
  // their own colours.
  tk::TFont wanted;
  wanted.Assign(f);
  wanted.SetColor(c);
  Font()->Assign(&wanted);
  return Font();
}

void TsWebLabel::HoverChanged(bool Above) {
  FMouseAbove = Above;
  // The hover font may differ in size, so an auto-sized label is repainted at once and then
  // re-measured.
  if (AutoSize()) {
    Invalidate();
    Update();
    AdjustBounds();
  }
  if (Parent() && Parent()->HandleAllocated()) {
    // Being transparent, the label is redrawn by invalidating its area on the parent with erase,
    // so the parent's picture is painted beneath the new text.
    RECT r{Left(), Top(), Left() + Width(), Top() + Height()};
    ::InvalidateRect(Parent()->Handle(), &r, TRUE);
  }
}

void TsWebLabel::WndProc(tk::TMessage& Message) {
  switch (Message.Msg) {
    // Erase requests are dropped, so the label never fills its own background.
    case WM_ERASEBKGND: return;
    case tk::CM_MOUSEENTER:
      TsLabel::WndProc(Message);
      HoverChanged(true);
      return;
    case tk::CM_MOUSELEAVE:
      TsLabel::WndProc(Message);
      HoverChanged(false);
      return;
    case WM_LBUTTONDOWN:
      TsLabel::WndProc(Message);
      // What the shell makes of the address is its business: the result
      // is not checked.
      if (!FURL.empty())
        ::ShellExecuteW(tk::Application ? tk::Application->Handle() : nullptr, L"open", FURL.c_str(), nullptr, nullptr,
                        static_cast<int>(FShowMode));
      return;
    default: TsLabel::WndProc(Message);
  }
}

}  // namespace kx
