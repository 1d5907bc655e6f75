/*
 * Draws skinned captions on the toolkit canvas. WriteSkinText picks a font section through
 * FontSectionOf and FindFontSection, may paint a glow into the owner's cache bitmap with
 * DrawTextGlow, then draws the text dimmed, plain for a custom font, or with DrawOutlined's offset
 * copies. WriteSectionText takes the same colour path for a given section, without glow or clip.
 * In the section colour arrays a value of -1 means unset: it is skipped, or replaced by the canvas
 * font's colour.
 */
#include "skin/engine/sSkinText.h"

#include <windows.h>

#include <cstring>

#include "skin/engine/kxCommands.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sSkinManager.h"
#include "skin/pixels/sAlphaGraph.h"
#include "skin/pixels/sGlyphs.h"
#include "toolkit/Controls.h"
#include "toolkit/Handles.h"

namespace kx {

using tk::String;
using tk::TCanvas;
using tk::TColor;
using tk::TRect;

namespace {

// The offsets of the copies in entries 1..4 of a font colour array.
constexpr POINT kCopyOffsets[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// The colour stays on the canvas font after the call, so the next plain TextDraw uses it too.
void DrawIn(TCanvas* Canvas, const String& Text, TColor Colour, TRect R, uint32_t Format) {
  Canvas->Font()->SetColor(Colour);
  Canvas->TextDraw(Text, R, Format);
}

// The offset copies (entries 1..4 that are set), then the text in entry 0;
// an unset main colour leaves the font's own.
void DrawOutlined(TCanvas* Canvas, const String& Text, const TsFontColors& Colours, TRect R, uint32_t Format) {
  // Example: Colours {red, -1, -1, -1, black} draws one black copy a pixel down (entry 4 takes
  // offset {0, 1}), then red at R.
  for (int i = 1; i <= 4; ++i) {
    if (Colours[i] == -1) continue;
    TRect r = R;
    r.Offset(kCopyOffsets[i - 1].x, kCopyOffsets[i - 1].y);
    DrawIn(Canvas, Text, Colours[i], r, Format);
  }
  DrawIn(Canvas, Text, Colours[0] == -1 ? Canvas->Font()->Color() : Colours[0], R, Format);
}

// 40% of the section's text colour over 60% of Back.
TColor DimmedColour(const TsGeneralData& s, TColor Back, TColor FontColour) {
  // An unset section colour falls back to FontColour, which both writers pass as the canvas font's
  // current colour.
  return MixColors(s.FontColor[0] == -1 ? FontColour : s.FontColor[0], Back, 0.4);
}

// A null section counts as opaque; any transparency of 1 or more (hot or normal, as Hot picks)
// lets the parent through.
bool SeeThrough(const TsGeneralData* s, bool Hot) { return s && (Hot ? s->HotTransparency : s->Transparency) >= 1; }

// Graphic controls, check boxes, radio buttons and group boxes that take
// their parent's font show their parent's text colours where their own
// section lets the parent through.
int FontSectionOf(const TsCommonData& Data, bool Hot, TsSkinManager* Manager) {
  // Without ParentFont, or over an opaque section, the control keeps its own SkinIndex; windowed
  // controls other than the three box kinds keep it as well.
  tk::TControl* c = Data.FOwnerControl;
  if (!c || !c->ParentFont() || !SeeThrough(Data.Section(), Hot)) return Data.SkinIndex;
  const bool graphic = dynamic_cast<tk::TWinControl*>(c) == nullptr;
  const bool boxes = Data.COC == cocCheckBox || Data.COC == cocRadioButton || Data.COC == cocGroupBox;
  return graphic || boxes ? FindFontSection(c, Data.SkinIndex, Manager) : Data.SkinIndex;
}

// Clips the canvas to R until the scope ends. RestoreDC puts back the
// objects selected when the state was saved, so the canvas then selects its
// font and brush afresh (members go in reverse order: state first).
class TCanvasClip {
 public:
  // IntersectClipRect narrows the clip that FState has already saved, so the narrowing ends with
  // the scope.
  TCanvasClip(TCanvas* Canvas, const TRect& R) : FRefresh{Canvas}, FState(Canvas->Handle()) {
    ::IntersectClipRect(Canvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
  }

 private:
  struct TRefresh {
    TCanvas* Canvas;
    ~TRefresh() { Canvas->Refresh(); }
  } FRefresh;
  tk::TDCState FState;
};

}  // namespace

// With DT_CALCRECT in Format, DrawTextW measures instead of drawing, and the copy back hands the
// caller the measured rectangle.
void DrawTextUnicode(HDC DC, const String& Text, TRect& R, uint32_t Format) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &r, Format);
  R = TRect{r.left, r.top, r.right, r.bottom};
}

uint32_t TextFormatFor(tk::TControl* Control, tk::TAlignment Alignment) {
  static constexpr uint32_t kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // Any alignment past taCenter falls back to index 0 (DT_LEFT), so kAlign is never read out of
  // range.
  const uint32_t flags = kAlign[Alignment <= tk::taCenter ? Alignment : 0] | DT_VCENTER | DT_EXPANDTABS;
  return Control ? Control->DrawTextBiDiModeFlags(flags) : flags;
}

int FindFontSection(tk::TControl* Control, int OwnIndex, TsSkinManager* Manager) {
  if (!Manager) Manager = DefaultManager();
  if (!Manager) return OwnIndex;
  // Each step asks the parent for its skin index by command; a parent that leaves -1 or another
  // invalid index ends the search with OwnIndex. Example: a label on an 80% transparent panel on a
  // form skips the panel and takes the form's section if that section gives its font.
  for (tk::TControl* c = Control; c && c->Parent(); c = c->Parent()) {
    tk::TWinControl* parent = c->Parent();
    int index = -1;
    SendTrustedCommand(parent, KX_QUERYSKININDEX, &index);
    if (!Manager->IsValidSkinIndex(index)) return OwnIndex;
    const TsGeneralData& s = Manager->gd()[index];
    // A mostly see-through parent shows its own parent's colours.
    if (s.Transparency > 50 && parent->Parent()) continue;
    return s.GiveOwnFont ? index : OwnIndex;
  }
  return OwnIndex;
}

String CutWithEllipsis(TCanvas* Canvas, const String& Text, int Width) {
  if (!Canvas) return Text;
  // A null canvas returns Text uncut.
  return CutWithEllipsis(Text, Width, [Canvas](const String& s) { return Canvas->TextWidth(s); });
}

void DrawTextGlow(tk::TBitmap* Target, const String& Text, TRect R, TkxGlowMask& Mask, TColor Glow, int Radius,
                  uint32_t Flags, uint32_t Format, tk::TFont* Font) {
  if (!Target || Text.empty() || Radius < 1 || !Font) return;
  // The margin leaves room for the blur to spread past R. Example: a 20x10 caption with Radius 3
  // gets a 34x24 mask with its text drawn at (7, 7).
  const int margin = Radius + 4;
  const int w = R.Width() + 2 * margin, h = R.Height() + 2 * margin;
  if (w <= 0 || h <= 0) return;
  // A fresh TkxGlowMask has a null Bmp, so its first use always rebuilds.
  const bool fits = Mask.Bmp && Mask.Bmp->Width() == w && Mask.Bmp->Height() == h && Mask.Text == Text &&
                    Mask.Font.Equals(*Font) && Mask.Radius == Radius && Mask.Flags == Flags && Mask.Format == Format;
  if (!fits) {
    Mask.Bmp = std::make_unique<tk::TBitmap>(w, h, tk::TPixelFormat::pf8bit);
    const tk::TPixelView v = Mask.Bmp->View();
    for (int y = 0; y < h; ++y) std::memset(v.Row(y), 255, static_cast<size_t>(w));
    TCanvas* c = Mask.Bmp->Canvas();
    c->Font()->Assign(Font);
    c->Font()->SetColor(tk::clBlack);
    c->Brush()->SetStyle(tk::bsClear);
    const TRect at{margin, margin, margin + R.Width(), margin + R.Height()};
    TRect r = at;
    c->TextDraw(Text, r, Format);
    // Bit n takes kCopyOffsets[n], so Flags 15 draws all four one-pixel copies and thickens the
    // text before the blur.
    for (int bit = 0; bit < 4; ++bit) {
      if (!(Flags & (1u << bit))) continue;
      r = at;
      r.Offset(kCopyOffsets[bit].x, kCopyOffsets[bit].y);
      c->TextDraw(Text, r, Format);
    }
    BlurGray(Mask.Bmp.get(), Radius);
    Mask.Text = Text;
    Mask.Font.Assign(Font);
    Mask.Radius = Radius;
    Mask.Flags = Flags;
    Mask.Format = Format;
  }
  // The mask's origin is moved back by the margin so that its text area lies over R in Target.
  ApplyGlowMask(Target, Mask.Bmp.get(), tk::TPoint{R.Left - margin, R.Top - margin}, Glow);
}

void WriteSkinText(TCanvas* Canvas, const String& Text, bool Enabled, bool Hot, TsCommonData& Data, uint32_t Format,
                   TRect R) {
  TsSkinManager* manager = Data.EffectiveManager();
  if (!Canvas || !manager) return;
  if (Data.FOwnerControl) Canvas->Font()->Assign(Data.FOwnerControl->Font());
  const TsGeneralData* own = Data.Section();
  if (Hot && own && own->ClassName == L"WEBBUTTON") {
    tk::TFontStyles style = Canvas->Font()->Style();
    style.Include(tk::fsUnderline);
    Canvas->Font()->SetStyle(style);
  }
  // Everything drawn after this point stays inside R, the DT_NOCLIP draws included.
  TCanvasClip clip(Canvas, R);
  if (Text.empty()) return;
  const int b = FontSectionOf(Data, Hot, manager);
  Canvas->Brush()->SetStyle(tk::bsClear);
  if (!manager->IsValidSkinIndex(b)) {
    Canvas->TextDraw(Text, R, Format);
    return;
  }
  const TsGeneralData& s = manager->gd()[b];
  const int glow = Hot ? s.HotGlowSize : s.GlowSize;
  // The glow goes into the owner's cache bitmap, not into Canvas, and only when that bitmap holds
  // an image. The local mask is new on each call, so it is rebuilt every time, with all four
  // offsets (15).
  if (glow != 0 && Data.FCacheBmp && !Data.FCacheBmp->Empty()) {
    TkxGlowMask mask;
    DrawTextGlow(Data.FCacheBmp.get(), Text, R, mask, Hot ? s.HotGlowColor : s.GlowColor, glow, 15, Format,
                 Canvas->Font());
  }
  // A disabled caption is dimmed even with a custom font. An enabled custom font keeps its own
  // colour and gets no offset copies.
  if (!Enabled) {
    DrawIn(Canvas, Text, DimmedColour(s, manager->GetGlobalColor(), Canvas->Font()->Color()), R, Format);
  } else if (Data.CustomFont()) {
    Canvas->TextDraw(Text, R, Format | DT_NOCLIP);
  } else {
    DrawOutlined(Canvas, Text, Hot ? s.HotFontColor : s.FontColor, R, Format | DT_NOCLIP);
  }
}

void WriteSectionText(TCanvas* Canvas, const String& Text, bool Enabled, TsSkinManager* Manager, bool Hot,
                      int SectionIndex, uint32_t Format, TRect R) {
  if (!Manager) Manager = DefaultManager();
  // This writer sets no clip and takes no font: the canvas font and Format are used as they are.
  if (!Canvas || !Manager || Text.empty() || !Manager->IsValidSkinIndex(SectionIndex)) return;
  const TsGeneralData& s = Manager->gd()[SectionIndex];
  Canvas->Brush()->SetStyle(tk::bsClear);
  if (Enabled) DrawOutlined(Canvas, Text, Hot ? s.HotFontColor : s.FontColor, R, Format);
  else DrawIn(Canvas, Text, DimmedColour(s, s.Color, Canvas->Font()->Color()), R, Format);
}

void DrawDottedFocus(TCanvas* Canvas, TRect R) {
  if (!Canvas) return;
  // Each dot is set directly on the DC in plain black or white, without XOR against the pixels
  // below.
  HDC dc = Canvas->Handle();
  ForEachFocusDot(R,
                  [dc](int x, int y, bool black) { ::SetPixelV(dc, x, y, black ? RGB(0, 0, 0) : RGB(255, 255, 255)); });
}

}  // namespace kx
