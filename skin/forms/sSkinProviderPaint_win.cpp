// The provider's painting: the whole window image (frame, title, icon,
// caption, title buttons, grip, shadow) in the cache bitmap, the title
// buttons repainted one by one, the frame copied to the screen, and the
// window region.
#include <windows.h>

#include <algorithm>

#include "skin/engine/sCacheToDevice.h"
#include "skin/engine/sGraphicChildren.h"
#include "skin/engine/sSkinManager.h"
#include "skin/engine/sSkinText.h"
#include "skin/forms/sSkinProvider.h"
#include "skin/itempaint/sSkinItemPaint.h"
#include "skin/pixels/StretchHalftone.h"
#include "skin/pixels/sAlphaGraph.h"
#include "skin/pixels/sBorderTemplate.h"
#include "skin/pixels/sDeviceFills.h"
#include "skin/pixels/sGlyphs.h"
#include "toolkit/Forms.h"
#include "toolkit/Handles.h"

namespace kx {

namespace {

using tk::TBitmap;
using tk::TPixelFormat;
using tk::TRect;

// Single line, vertically centred, cut with an ellipsis, and '&' drawn as itself. It is shared by
// the caption glow, the caption text, the plate measurement and the added title, so all of them
// lay the text out the same way.
constexpr uint32_t kCaptionFormat = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;

// Only single and sizeable borders count as standard. They get the big title glyphs and may show
// the title icon; every other style falls back to the small glyph set in InitButtons.
bool StandardBorder(const TkxFormFrame& F) {
  return F.BorderStyle == TkxBorderKind::bkSingle || F.BorderStyle == TkxBorderKind::bkSizeable;
}

// Looks Name up among the masks of the skin's GLOBALINFO section. The index may be invalid, so
// callers test it with IsValidImgIndex before drawing with it.
int GlobalMask(const TkxSkinContent& Skin, const wchar_t* Name) { return Skin.GetMaskIndex(L"GLOBALINFO", Name); }

// A title button's width: its glyph's frame width, 21 without a glyph.
int GlyphWidth(const TkxSkinContent& Skin, int Mask) {
  if (!Skin.IsValidImgIndex(Mask)) return 21;
  // A glyph whose mask reports a zero or negative frame width also gets 21, so a layout never
  // receives a button of width zero.
  const int w = MaskFrameSize(Skin.ma[Mask]).cx;
  return w > 0 ? w : 21;
}

// The title buttons' height: half of a glyph picture of its own (normal and
// mask halves), else the close glyph's frame height.
int GlyphHeight(const TkxSkinContent& Skin, int Mask) {
  if (!Skin.IsValidImgIndex(Mask)) return 21;
  const TsMaskData& m = Skin.ma[Mask];
  // With a picture of its own, the mask holds the normal and mask halves stacked, so a
  // 41-pixel-high picture gives (41 + 1) / 2 = 21. Without one, the mask's frame height is used.
  const int h = m.Bmp ? (m.R.Height() + 1) / 2 : MaskFrameSize(m).cy;
  return h > 0 ? h : 21;
}

// The window has a system menu: it still has the style, or the provider
// took it away so that the system draws no buttons.
bool HasSysMenu(const TsSkinProvider& P) {
  tk::TCustomForm* form = P.Form();
  // The provider's own flag is checked first, so the window's style is read only when that flag is
  // clear.
  if (P.HaveSysMenu) return true;
  return form && form->HandleAllocated() && (::GetWindowLongW(form->Handle(), GWL_STYLE) & WS_SYSMENU);
}

std::unique_ptr<TBitmap> CopyOf(TBitmap* Src, const TRect& R) {
  // Negative sizes become 0. An empty result copies nothing, and callers test it with Empty before
  // using its pixels.
  auto out = std::make_unique<TBitmap>(std::max(R.Width(), 0), std::max(R.Height(), 0), Src->PixelFormat());
  if (!out->Empty()) CopyPixels(out->View(), 0, 0, Src->View(), R);
  return out;
}

// R of Src copied into Keep, which is made anew only when its size or
// format does not fit.
TBitmap* CopyInto(std::unique_ptr<TBitmap>& Keep, TBitmap* Src, const TRect& R) {
  // Keep is reused when width, height and pixel format all match, so repeated paints of the same
  // strip allocate nothing. Any mismatch replaces it with a fresh copy.
  if (!Keep || Keep->Width() != R.Width() || Keep->Height() != R.Height() || Keep->PixelFormat() != Src->PixelFormat())
    Keep = CopyOf(Src, R);
  else if (!Keep->Empty()) CopyPixels(Keep->View(), 0, 0, Src->View(), R);
  return Keep.get();
}

// Windows' own application icon; shared, so it is never destroyed.
HICON SystemIcon() {
  // A function-local static, so the icon is loaded on the first call and the same handle is
  // returned afterwards.
  static const HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
  return icon;
}

// The icon drawn by the system at Size, as colour and straight alpha: drawn
// once over black and once over white, a pixel's alpha is what the white
// did not show through.
std::unique_ptr<TBitmap> IconPicture(HICON Icon, tk::TSize Size) {
  // The first bitmap serves as the dark background and becomes the returned picture. The white one
  // lives only for this call.
  auto black = std::make_unique<TBitmap>(Size.cx, Size.cy, TPixelFormat::pf32bit);
  TBitmap white(Size.cx, Size.cy, TPixelFormat::pf32bit);
  FillBitmapRect(&white, TRect{0, 0, Size.cx, Size.cy}, 0xFFFFFF);
  ::DrawIconEx(black->Canvas()->Handle(), 0, 0, Icon, Size.cx, Size.cy, 0, nullptr, DI_NORMAL);
  ::DrawIconEx(white.Canvas()->Handle(), 0, 0, Icon, Size.cx, Size.cy, 0, nullptr, DI_NORMAL);
  ::GdiFlush();
  // GdiFlush before the loop ensures both DrawIconEx calls have reached the pixels before they are
  // read. Rows are walked four bytes per pixel.
  for (int y = 0; y < Size.cy; ++y) {
    uint8_t* b = black->ScanLine(y);
    const uint8_t* w = white.ScanLine(y);
    for (int x = 0; x < Size.cx * 4; x += 4) {
      // Only the green byte is compared. For example, black 64 and white 191 differ by 127, so
      // alpha = 255 - 127 = 128.
      const int a = 255 - std::clamp(int(w[x + 1]) - int(b[x + 1]), 0, 255);
      // Undoes the blend against black, with rounding: (64 * 255 + 64) / 128 = 128. A fully
      // transparent pixel gets colour 0 instead of a division by zero.
      for (int c = 0; c < 3; ++c) b[x + c] = static_cast<uint8_t>(a ? std::min(255, (b[x + c] * 255 + a / 2) / a) : 0);
      b[x + 3] = static_cast<uint8_t>(a);
    }
  }
  return black;
}

// The system's caption font with the charset of the form's font.
void CaptionFont(tk::TFont& Font, tk::TCustomForm* Form) {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  // When the system metrics cannot be read, Font is left exactly as the caller passed it.
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return;
  const LOGFONTW& lf = ncm.lfCaptionFont;
  Font.SetName(lf.lfFaceName);
  Font.SetHeight(lf.lfHeight);
  tk::TFontStyles style;
  // Only weights from FW_BOLD upward become bold; semibold and lighter weights are drawn regular.
  if (lf.lfWeight >= FW_BOLD) style.Include(tk::fsBold);
  if (lf.lfItalic) style.Include(tk::fsItalic);
  Font.SetStyle(style);
  Font.SetCharset(Form->Font()->Charset());
}

tk::TSize TextSize(HDC DC, tk::TFont& Font, const tk::String& Text) {
  // The font is selected into DC only for this measurement and is put back when the selection
  // object leaves scope.
  const tk::TSelectObject font(DC, Font.Handle());
  SIZE s{};
  ::GetTextExtentPoint32W(DC, Text.c_str(), static_cast<int>(Text.size()), &s);
  return {s.cx, s.cy};
}

// Everything one painting pass needs, read once.
class TFramePainter {
 public:
  // Everything the painter needs is read from the provider and the frame up front. The painting
  // members then work on this snapshot rather than asking the window again.
  TFramePainter(TsSkinProvider& P, TsSkinManager& M)
      : P(P), D(*P.SkinData()), Skin(M.Content()), M(M), Form(P.Form()), F(P.Frame()) {
    HS.Buttons = P.ButtonSet();
    HS.MaxEnabled = P.EnabledMax();
    HS.MinEnabled = P.EnabledMin();
    HS.RestoreEnabled = P.EnabledRestore();
    // Shown as the provider's hit test counts it.
    const bool icon =
        StandardBorder(F) && P.ShowAppIcon() && (P.HaveSysMenu || Form->BorderIcons().Contains(tk::biSystemMenu));
    HS.Icon = kx::IconRect(F, TitleIconSize(F, icon, P.TitleIcon()->Width, P.TitleIcon()->Height));
    Ext = F.Skin.ExtBorders;
    // Draw mode 1 of the extended borders paints the title after the frame template instead of
    // before it (see PaintTemplate and PaintAll).
    Mode1 = Ext && F.Skin.ExDrawMode == 1;
    // Size is the full window image, R the part covered by the form's skin, and T the bottom of
    // the title strip. All are taken from the frame once.
    Size = ImageSize(F);
    R = ContentRect(F);
    T = TitleBottom(F);
    // 1 for an active form, 0 otherwise. It is passed as the state index to every border, section
    // and mask drawing call.
    State = P.FormActive() ? 1 : 0;
  }

  void PaintAll();
  void PaintTitle(TBitmap* Behind);
  void PaintCaptionText();
  void PaintGrip();
  void SaveTitleBG();
  // The strip under the buttons is saved first when Save, else restored.
  void PaintCaptionButtons(bool Save);
  void RepaintButton(int HT);
  void FillTransparentCorners();
  void UpdateRegion(bool Redraw);
  // The region, when something it depends on changed.
  void RegionIfDue(bool Redraw);
  void PaintNonClient();
  void PaintClientBackground(HDC DC);

 private:
  // The cache bitmap lives in the common data, so it outlives each short-lived painter.
  TBitmap* Cache() const { return D.FCacheBmp.get(); }
  bool Dirty() const {
    TBitmap* c = Cache();
    // The image must be rebuilt when there is no cache, the background is flagged as changed, or
    // the cache's size or format no longer fits the frame.
    return !c || D.BGChanged || c->Width() != Size.cx || c->Height() != Size.cy || c->PixelFormat() != Format();
  }
  // Extended borders keep per-pixel alpha for the shadow template, so they need 32 bits; plain
  // frames use 24.
  TPixelFormat Format() const { return Ext ? TPixelFormat::pf32bit : TPixelFormat::pf24bit; }
  TkxSectionRef FormSection() const {
    // With a custom colour, the form's colour converted to RGB replaces the key colour in the
    // section reference.
    return TkxSectionRef{D.SkinIndex, D.SkinSection(), D.HotTexture,
                         D.Texture,   &Skin,           D.CustomColor() ? tk::ColorToRGB(Form->Color()) : kxKeyColor};
  }
  // An empty title skin name falls back to the FORMTITLE section.
  int TitleIndex() const { return Skin.GetSkinIndex(P.TitleSkin().empty() ? tk::String(L"FORMTITLE") : P.TitleSkin()); }
  // Looks Name up among the masks of the form's own skin section, not GLOBALINFO.
  int FormMask(const wchar_t* Name) const { return Skin.GetMaskIndex(D.SkinIndex, D.SkinSection(), Name); }
  // The grip is shown only in the right-bottom mode, on a thick frame, and never while the window
  // is maximized.
  bool GripVisible() const { return P.GripMode == gmRightBottom && !F.Zoomed && F.ThickFrame; }
  // Where the provider's hit test finds the icon: empty when none is shown.
  TRect Icon() const { return HS.Icon; }

  void PaintBackground();
  void PaintTemplate();
  void RedrawBorderCorners();
  void PaintTitleIcon();
  void PaintTitleBar();
  // The glyph a system button shows now and whether it is enabled.
  int ButtonGlyph(const TsCaptionButton& B, bool& Enabled);
  void DrawButton(const TsCaptionButton& B);
  void DrawUserButton(TsTitleButton& B);
  std::vector<TRect> RegionRects() const;

  TsSkinProvider& P;
  TsCommonData& D;
  const TkxSkinContent& Skin;
  TsSkinManager& M;
  tk::TCustomForm* Form;
  TkxFormFrame F;
  // The buttons shown, what they allow and the icon, read once: every
  // reading of the form's window is a round trip to the system. (Rects
  // are not filled.)
  TkxHitState HS;
  // Ext means the skin has extended borders; Mode1 is Ext with draw mode 1.
  bool Ext = false, Mode1 = false;
  tk::TSize Size;
  TRect R;
  int T = 0;
  int State = 0;
};

void TFramePainter::PaintAll() {
  // A window with no area has nothing to paint, and the cache is not created for it.
  if (Size.cx <= 0 || Size.cy <= 0) return;
  auto& cache = D.FCacheBmp;
  // A new cache forces a rebuild by setting BGChanged. The skin state is refreshed first, except
  // while the form is still loading.
  if (!cache) {
    cache = std::make_unique<TBitmap>(Size.cx, Size.cy, Format());
    D.UpdateSkinState(!Form->IsLoading());
    D.BGChanged = true;
  }
  // Each later call returns here until Dirty is true again, so repeated paint requests redraw
  // nothing.
  if (!Dirty()) return;
  if (cache->Width() != Size.cx || cache->Height() != Size.cy) {
    // A new size is the one background change that may reshape the window.
    P.RgnChanged = true;
    cache->SetSize(Size.cx, Size.cy);
  }
  // The format can change on its own when the skin switches between plain and extended borders.
  if (cache->PixelFormat() != Format()) cache->SetPixelFormat(Format());

  // Order matters. The title goes over the background. The caption text is drawn before the
  // template when Ext is set and after the title background is saved otherwise. The buttons are
  // last, saving the strip beneath them first.
  if (D.Section()) {
    PaintBackground();
    // The strip above T is copied before the title is painted, so the title's border can show the
    // original background through its see-through corners.
    if (!Mode1) { PaintTitle(CopyInto(P.FTitleBehind, cache.get(), TRect{0, 0, Size.cx, T})); }
    if (Ext && !Mode1) PaintCaptionText();
    if (Ext) PaintTemplate();
    const int border = D.BorderIndex;
    // The title background is saved only when the form's border mask is missing or has a single
    // image.
    if (!Skin.IsValidImgIndex(border) || Skin.ma[border].ImageCount <= 1) SaveTitleBG();
    if (!Ext) PaintCaptionText();
    // Save is true here because the cache has just been rebuilt, so the strip under the buttons
    // must be stored again.
    if (CaptionHeight(F, true) > 0 && P.DrawNonClientArea()) PaintCaptionButtons(true);
  }
  // Cleared after painting, so Dirty now depends only on size and format until something sets the
  // flag again.
  D.BGChanged = false;
  P.FirstInitialized = true;
  D.SetUpdating(false);
}

void TFramePainter::PaintBackground() {
  TBitmap* cache = Cache();
  // Without a parent there is no parent image to blend with, and an empty cache info is passed.
  const TCacheInfo parent = Form->Parent() ? D.GetParentCache() : EmptyCacheInfo();
  const tk::TPoint at{Form->Left(), Form->Top()};
  if (D.CtrlSkinState & kxStateContainer) {
    // Container forms are filled with the form colour: all of R with extended borders, otherwise
    // only a strip as high as the caption plus border plus one pixel.
    const TRect fill = Ext ? R : TRect{0, 0, Size.cx, CaptionHeight(F, true) + BorderWidth(F, true) + 1};
    FillBitmapRect(cache, fill, P.FormColor());
    if (!Mode1 && Skin.IsValidImgIndex(D.BorderIndex))
      DrawBorderFromMask(cache, R, false, true, State, Skin.ma[D.BorderIndex], parent);
  } else if (P.HaveBorder() || (Form->Parent() && !Mode1)) {
    // Framed or parented forms get the full control look. The painting target carries the form's
    // screen position, so textures line up with it.
    PaintControlLook(FormSection(), TkxPaintTarget{cache, R, at, State, parent}, true, true);
  } else {
    // Frameless top-level forms paint only the section background, with a parent cache info whose
    // colour is 0xFF00FF.
    const TCacheInfo keyed{nullptr, 0, 0, static_cast<tk::TColor>(0xFF00FF), false};
    PaintSectionBackground(FormSection(), TkxPaintTarget{cache, R, at, State, keyed});
  }
  // The grip is drawn into the cache only when the common data says the cache is used.
  if (GripVisible() && D.UsesCache()) PaintGrip();
}

void TFramePainter::PaintTemplate() {
  TBitmap* cache = Cache();
  // R is made fully opaque first; the template then adds the alpha of the shadow around it.
  MakeOpaque(cache, R);
  // Active and inactive forms use different shadow templates from the manager.
  TBitmap* tpl = P.FormActive() ? M.ShdaTemplate() : M.ShdiTemplate();
  const bool haveTemplate = tpl && !tpl->Empty();
  if (!Mode1) {
    if (haveTemplate) {
      // Without mode 1, the template only adds the shadow. Because that shadow covers the frame's
      // rounded corners, they are redrawn right after.
      ApplyShadowTemplate(cache, tpl, F.Skin.Shadow, F.Skin.ExContentOffs);
      RedrawBorderCorners();
    }
    return;
  }
  if (haveTemplate) {
    const int ex = Skin.ConstData.ExBorder;
    const TRect& sh = F.Skin.Shadow;
    // The shadow rect gives the template margins, unless the skin names an extended border mask.
    // In that case the mask's four border widths are used.
    TkxWidths margins{sh.Left, sh.Top, sh.Right, sh.Bottom};
    if (Skin.IsValidImgIndex(ex)) {
      const TsMaskData& m = Skin.ma[ex];
      margins = TkxWidths{m.WL, m.WT, m.WR, m.WB};
    }
    ApplyFrameTemplate(cache, tpl, margins, CaptionHeight(F, true), sh, BorderWidth(F, true));
  }
  // The title goes over the template even when the skin has none, or the
  // form would show no caption at all.
  TBitmap* behind = CopyInto(P.FTitleBehind, cache, TRect{0, 0, Size.cx, T});
  // In mode 1 the title, and then its text, are painted onto the template.
  PaintTitle(behind);
  PaintCaptionText();
  // KeepAlphaOf is given the pre-title strip and the title rectangle, so the title's alpha comes
  // from what was there before it was painted.
  KeepAlphaOf(cache, behind, TRect{0, 0, Size.cx, T});
}

// The template's shadow covers the rounded corners of the frame: they are
// drawn once more from the border masks (the title's for the top ones).
void TFramePainter::RedrawBorderCorners() {
  TBitmap* cache = Cache();
  const int title = TitleIndex();
  // The title's BORDERSMASK is looked up only when the title section exists; otherwise -1 makes
  // the form mask supply the top corners.
  const int titleMask = Skin.IsValidSkinIndex(title) ? Skin.GetMaskIndex(title, P.TitleSkin(), L"BORDERSMASK") : -1;
  const int formMask = D.BorderIndex;
  auto corners = [&](int Mask, bool Top, int Limit) {
    if (!Skin.IsValidImgIndex(Mask)) return;
    const TsMaskData& m = Skin.ma[Mask];
    // Limit caps how much of each corner is kept. The mask's full widths still decide the size of
    // the piece it is drawn on.
    const int wl = std::min<int>(m.WL, Limit), wr = std::min<int>(m.WR, Limit);
    const int h = std::min<int>(Top ? m.WT : m.WB, Limit);
    if (wl + wr <= 0 || h <= 0) return;
    // The whole ring drawn on a piece of the image just large enough, of
    // which only the corners are kept.
    const int pw = m.WL + m.WR, ph = m.WT + m.WB;
    // For example, WL 10, WR 12, WT 20 and WB 6 give a 22 by 26 piece at each top or bottom end of
    // R. With Limit 8, only the outer 8 by 8 of each corner is copied back.
    const int y0 = Top ? R.Top : R.Bottom - ph;
    for (int side = 0; side < 2; ++side) {
      const int x0 = side == 0 ? R.Left : R.Right - pw;
      const TRect src{x0, y0, x0 + pw, y0 + ph};
      auto tmp = CopyOf(cache, src);
      if (tmp->Empty()) continue;
      // The ring is drawn over a copy of the image, with that copy as its own background, so the
      // corners blend with what is really there.
      DrawBorderFromMask(tmp.get(), TRect{0, 0, pw, ph}, false, true, State, m, MakeCacheInfo(tmp.get()));
      const int cw = side == 0 ? wl : wr;
      // The right corner is taken from the far end of the piece: 22 - 8 = 14 in the example above.
      const int cx = side == 0 ? 0 : pw - cw;
      const int cy = Top ? 0 : ph - h;
      CopyPixels(cache->View(), x0 + cx, y0 + cy, tmp->View(), TRect{cx, cy, cx + cw, cy + h});
    }
  };
  // 1 << 16 leaves the mask's widths uncapped. The form mask's top corners are capped at 8 pixels
  // only when it stands in for the title mask.
  if (Skin.IsValidImgIndex(titleMask)) corners(titleMask, true, 1 << 16);
  else corners(formMask, true, 8);
  corners(formMask, false, 1 << 16);
}

// Behind holds the image's top strip as it was before the title, for the
// see-through corners of the title's border.
void TFramePainter::PaintTitle(TBitmap* Behind) {
  // Nothing is drawn when the frame has no caption or the provider does not draw the non-client
  // area.
  if (CaptionHeight(F, true) <= 0 || !P.DrawNonClientArea()) return;
  TBitmap* cache = Cache();
  const int title = TitleIndex();
  if (Skin.IsValidSkinIndex(title)) {
    // A minimized window is all title, so the title section covers the whole of R.
    const TRect r = F.Iconic ? R : TRect{R.Left, R.Top, R.Right, T};
    const TkxSectionRef s{title,     P.TitleSkin().empty() ? tk::String(L"FORMTITLE") : P.TitleSkin(), -1, -1, &Skin,
                          kxKeyColor};
    // The behind strip is marked valid only when it exists and has pixels.
    const TCacheInfo behind{Behind, 0, 0, kxKeyColor, Behind && !Behind->Empty()};
    PaintSectionLook(s, TkxPaintTarget{cache, r, tk::TPoint{r.Left, r.Top}, State, behind}, true);
  }
  // The icon and the title bar are drawn even when the skin has no title section.
  PaintTitleIcon();
  PaintTitleBar();
}

void TFramePainter::PaintTitleBar() {
  const TkxTitleButtonSet& set = HS.Buttons;
  // The title bar is the backing behind the buttons, so it is drawn only when the close button
  // (and with it the whole row) is shown.
  if (!set.CloseVisible) return;
  const int mask = FormMask(L"TITLEBAR");
  if (!Skin.IsValidImgIndex(mask)) return;
  const TsMaskData& m = Skin.ma[mask];
  // For example, a 90-pixel picture gives 90 / 9 * 2 = 20 extra pixels. Without a picture, two
  // frame widths are added.
  const int extra = m.Bmp ? m.Bmp->Width() / 9 * 2 : 2 * MaskFrameSize(m).cx;
  const int w = kx::ButtonsWidth(F, set) + extra;
  // The bar reaches from the left of the buttons plus the extra width to the image's right edge,
  // and from the top down to the caption's bottom plus the system border.
  const TRect r{CaptionWidth(F) - w, 0, Size.cx, CaptionHeight(F, true) + SysBorderHeight(F, false)};
  DrawBorderFromMask(Cache(), r, true, true, State, m, MakeCacheInfo(Cache()));
}

void TFramePainter::PaintTitleIcon() {
  const TRect ir = Icon();
  const tk::TSize is{ir.Width(), ir.Height()};
  // An empty icon rectangle means the hit test shows no icon, so nothing is drawn.
  if (is.cx <= 0 || is.cy <= 0) return;
  TBitmap* cache = Cache();
  TsTitleIcon* own = P.TitleIcon();
  if (!own->Glyph.Empty()) {
    TBitmap* g = &own->Glyph;
    if (g->PixelFormat() == TPixelFormat::pf32bit) {
      // A 32-bit glyph keeps its own size and alpha, anchored at the icon rectangle's top-left
      // corner.
      const TRect d{ir.Left, ir.Top, ir.Left + g->Width(), ir.Top + g->Height()};
      CopyMaskedPicture(d, TRect{0, 0, g->Width(), g->Height()}, cache, false, EmptyCacheInfo(), g);
    } else {
      // Other glyphs are stretched to the icon size and copied with 0xFF00FF as the transparent
      // colour.
      auto stretched = std::make_unique<TBitmap>(is.cx, is.cy, TPixelFormat::pf24bit);
      StretchPixels(stretched->View(), TRect{0, 0, is.cx, is.cy}, g->View(), TRect{0, 0, g->Width(), g->Height()},
                    stmColorOnColor);
      CopyKeyed(cache, stretched.get(), ir.Left, static_cast<tk::TColor>(0xFF00FF), ir.Top);
    }
    return;
  }
  // The form's icon is tried first, then the application's, then the small icon of the application
  // window, and finally the system's default icon.
  HICON icon = Form->Icon()->Handle();
  if (!icon && tk::Application) icon = tk::Application->Icon()->Handle();
  if (!icon && tk::Application && tk::Application->Handle())
    icon = reinterpret_cast<HICON>(::SendMessageW(tk::Application->Handle(), WM_GETICON, ICON_SMALL2, 0));
  if (!icon) icon = SystemIcon();
  if (!icon) return;
  std::unique_ptr<TBitmap>& pic = P.FIconPicture;
  // The converted picture is kept on the provider and rebuilt only when the icon handle or its
  // size changes.
  if (!pic || P.FIconPictureOf != icon || pic->Width() != is.cx || pic->Height() != is.cy) {
    pic = IconPicture(icon, is);
    P.FIconPictureOf = icon;
  }
  CopyMaskedPicture(ir, TRect{0, 0, is.cx, is.cy}, cache, false, EmptyCacheInfo(), pic.get());
}

void TFramePainter::PaintCaptionText() {
  if (CaptionHeight(F, true) <= 0 || !P.DrawNonClientArea()) return;
  const int capIndex = Skin.GetSkinIndex(L"CAPTION");
  // A skin with a CAPTION section puts a plate behind the text, and the text rectangle is computed
  // with that in mind.
  const bool plate = Skin.IsValidSkinIndex(capIndex);
  TRect r = CaptionTextRect(F, Icon().Width(), plate, kx::ButtonsWidth(F, HS.Buttons));
  if (r.Width() <= 0 || r.Height() <= 0) return;

  TBitmap* cache = Cache();
  tk::TCanvas* canvas = cache->Canvas();
  HDC dc = canvas->Handle();
  const tk::String text = Form->Caption();
  TkxAddedTitle* added = P.AddedTitle();
  // The added title is measured with its own font. Its width is reserved when the caption is
  // aligned.
  const int addedWidth = added->Text.empty() ? 0 : TextSize(dc, added->Font, added->Text).cx;
  {
    // The canvas keeps its font handle while the font stays the same: a
    // font made anew for every paint costs more than the rest of the text.
    tk::TFont font;
    CaptionFont(font, Form);
    // The caption font keeps the colour the canvas font already had.
    font.SetColor(canvas->Font()->Color());
    canvas->Font()->Assign(&font);
  }
  tk::TFont& font = *canvas->Font();
  const tk::TSize ts = TextSize(dc, font, text);
  const TkxCaptionAlign align = P.CaptionAlignment() == tk::taRightJustify ? TkxCaptionAlign::caRight
                                : P.CaptionAlignment() == tk::taCenter     ? TkxCaptionAlign::caCenter
                                                                           : TkxCaptionAlign::caLeft;
  // Right and centre alignments map to their caption counterparts; anything else is left-aligned.
  r = AlignCaptionRect(r, ts.cx, ts.cy, addedWidth, align);

  const int title = TitleIndex();
  const bool active = P.FormActive();
  const bool enabled = Form->Enabled();
  auto glowAndText = [&](int Section, TRect Box) {
    if (Skin.IsValidSkinIndex(Section)) {
      const TsGeneralData& g = Skin.gd[Section];
      const int radius = active ? g.HotGlowSize : g.GlowSize;
      if (radius > 0) {
        TkxGlowMask mask;
        // Active forms use FGlow1 and inactive forms FGlow2. The bitmap is moved into the mask and
        // back, so the glow buffer survives from one paint to the next.
        mask.Bmp = std::move(active ? P.FGlow1 : P.FGlow2);
        DrawTextGlow(cache, text, Box, mask, active ? g.HotGlowColor : g.GlowColor, radius, 0, kCaptionFormat, &font);
        (active ? P.FGlow1 : P.FGlow2) = std::move(mask.Bmp);
      }
    }
    // The text is written with the section's colours for the enabled and active state, over any
    // glow.
    WriteSectionText(canvas, text, enabled, &M, active, Section, kCaptionFormat, Box);
  };
  if (!plate) {
    glowAndText(title, r);
    // Without a plate, the added title starts after the caption's measured width.
    r.Left += ts.cx;
  } else {
    TRect box = r;
    {
      const tk::TDCState state(dc);
      const tk::TSelectObject sel(dc, font.Handle());
      RECT calc{box.Left, box.Top, box.Right, box.Bottom};
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, kCaptionFormat | DT_CALCRECT);
      box = TRect{calc.left, calc.top, calc.right, calc.bottom};
    }
    ::GdiFlush();
    // The plate is 4 pixels wider on each side and 2 pixels taller above and below. For example, a
    // 60 by 16 text box becomes 68 by 20.
    box.Inflate(4, 2);
    const TkxSectionRef s{capIndex, L"CAPTION", -1, -1, &Skin, kxKeyColor};
    PaintSectionLook(s, TkxPaintTarget{cache, box, tk::TPoint{box.Left, box.Top}, State, MakeCacheInfo(cache)}, true);
    glowAndText(capIndex, r);
    // With a plate, the added title starts at the plate's right edge.
    r.Left = box.Right;
  }
  // An added title of 4 pixels or less is not drawn. Otherwise it gets a 4-pixel gap before it and
  // 4 spare pixels after its width.
  if (addedWidth > 4) {
    r.Left += 4;
    r.Right = r.Left + addedWidth + 4;
    tk::TColor colour = added->Font.Color();
    const tk::TColor own = Skin.IsValidSkinIndex(title)
                               ? (active ? Skin.gd[title].HotFontColor[0] : Skin.gd[title].FontColor[0])
                               : tk::ColorToRGB(tk::clCaptionText);
    // No colour, or the window text colour, takes the title section's first font colour (the hot
    // one when active), or else the system caption colour. Any other colour is mixed half and half
    // with that colour while the form is inactive.
    if (colour == tk::clNone || colour == tk::clWindowText) colour = own;
    else if (!active) colour = MixColors(tk::ColorToRGB(colour), own, 0.5);
    const tk::TDCState state(dc);
    const tk::TSelectObject sel(dc, added->Font.Handle());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, tk::ColorToRGB(colour));
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    ::DrawTextW(dc, added->Text.c_str(), static_cast<int>(added->Text.size()), &rr, kCaptionFormat);
  }
  ::GdiFlush();
}

void TFramePainter::PaintGrip() {
  // The grip picture comes from GLOBALINFO. A missing mask or an empty frame size draws nothing.
  const int mask = GlobalMask(Skin, L"GRIPIMAGE");
  if (!Skin.IsValidImgIndex(mask)) return;
  const tk::TSize fs = MaskFrameSize(Skin.ma[mask]);
  if (fs.cx <= 0 || fs.cy <= 0) return;
  DrawMaskImage(Cache(), GripPosition(F, fs), 0, MakeCacheInfo(Cache()), Skin.ma[mask], mimOpaque);
}

void TFramePainter::SaveTitleBG() {
  // A saved background is kept while its width still equals the caption width, even if its height
  // has changed.
  if (P.TitleBG && P.TitleBG->Width() == CaptionWidth(F)) return;
  // The strip covers the system border, the caption and the top shadow, but never more rows than
  // the image has.
  const int h = SysBorderHeight(F, true) + CaptionHeight(F, true) + F.Skin.Shadow.Top;
  P.TitleBG = CopyOf(Cache(), TRect{0, 0, Size.cx, std::min(h, Size.cy)});
  // Stored as 32-bit whatever the cache's format.
  P.TitleBG->SetPixelFormat(TPixelFormat::pf32bit);
}

int TFramePainter::ButtonGlyph(const TsCaptionButton& B, bool& Enabled) {
  const TkxHitState& hs = HS;
  Enabled = true;
  // Buttons are matched by address, so only the provider's own max and min buttons get the restore
  // handling.
  if (&B == &P.ButtonMax) {
    if (F.Zoomed) {
      Enabled = hs.RestoreEnabled;
      const int norm = GlobalMask(Skin, L"BICONNORM");
      // A maximized window's max button shows the restore glyph: from GLOBALINFO when it is there,
      // otherwise from the form's own section.
      return Skin.IsValidImgIndex(norm) ? norm : FormMask(L"BICONNORM");
    }
    Enabled = hs.MaxEnabled;
  } else if (&B == &P.ButtonMin) {
    if (F.Iconic) {
      Enabled = hs.RestoreEnabled;
      // A minimized window's min button shows the GLOBALINFO restore glyph only. Its validity is
      // checked by DrawButton.
      return GlobalMask(Skin, L"BICONNORM");
    }
    Enabled = hs.MinEnabled;
  }
  return B.ImageIndex;
}

void TFramePainter::DrawButton(const TsCaptionButton& B) {
  bool enabled = true;
  const int mask = ButtonGlyph(B, enabled);
  // A negative state marks a hidden button, and such a button is not drawn.
  if (B.State < 0 || !Skin.IsValidImgIndex(mask)) return;
  // Disabled buttons, and idle buttons on an inactive form, are drawn from frame 0 without the
  // opaque flag.
  const bool inactive = !enabled || (B.State == 0 && !P.FormActive());
  DrawMaskImage(Cache(), tk::TPoint{B.Rect.Left, B.Rect.Top}, inactive ? 0 : B.State, MakeCacheInfo(Cache()),
                Skin.ma[mask], inactive ? 0 : mimOpaque);
}

void TFramePainter::DrawUserButton(TsTitleButton& B) {
  TsCaptionButton& b = B.BtnData;
  if (b.State < 0) return;
  TBitmap* cache = Cache();
  const bool inactive = !B.Enabled || (b.State == 0 && !P.FormActive());
  // The skin's title-button face is drawn only when the button asks for skin data and GLOBALINFO
  // has a TITLEBUTTON mask.
  if (B.UseSkinData && Skin.IsValidImgIndex(P.UserBtnIndex))
    DrawMaskImage(cache, tk::TPoint{b.Rect.Left, b.Rect.Top}, inactive ? 0 : b.State, MakeCacheInfo(cache),
                  Skin.ma[P.UserBtnIndex], inactive ? 0 : mimOpaque);
  TBitmap* g = &B.Glyph;
  if (g->Empty()) return;
  // The glyph is centred in the button and moves one pixel right and down in state 2. For example,
  // a 16-pixel glyph in a 21-pixel button starts (21 - 16) / 2 = 2 pixels in, or 3 while in state
  // 2.
  const int shift = b.State == 2 ? 1 : 0;
  const int x = b.Rect.Left + (b.Rect.Width() - g->Width()) / 2 + shift;
  const int y = b.Rect.Top + (b.Rect.Height() - g->Height()) / 2 + shift;
  if (g->PixelFormat() == TPixelFormat::pf32bit) {
    CopyMaskedPicture(TRect{x, y, x + g->Width(), y + g->Height()}, TRect{0, 0, g->Width(), g->Height()}, cache, false,
                      EmptyCacheInfo(), g);
    return;
  }
  auto rgb = CopyOf(g, TRect{0, 0, g->Width(), g->Height()});
  // Other glyphs are converted to a 24-bit copy. The first pixel of its last row, read as blue,
  // green, red, is the colour left transparent.
  rgb->SetPixelFormat(TPixelFormat::pf24bit);
  const uint8_t* px = rgb->ScanLine(rgb->Height() - 1);
  CopyKeyed(cache, rgb.get(), x, tk::RGBColor(px[2], px[1], px[0]), y);
}

void TFramePainter::PaintCaptionButtons(bool Save) {
  TBitmap* cache = Cache();
  // The buttons need a painted cache and a visible caption to be drawn on.
  if (!cache || cache->Empty() || !P.DrawNonClientArea() || CaptionHeight(F, true) <= 0) return;
  const TkxTitleButtonSet& set = HS.Buttons;
  const TkxTitleButtonRects rects = LayoutTitleButtons(F, set);
  // Hidden buttons get an empty rectangle and state -1. A shown button that was hidden comes back
  // in state 0, and any other state, such as hot or pressed, is kept.
  auto place = [](TsCaptionButton& b, bool visible, const TRect& r) {
    b.Rect = visible ? r : TRect{};
    if (!visible) b.State = -1;
    else if (b.State < 0) b.State = 0;
  };
  place(P.ButtonClose, set.CloseVisible, rects.Close);
  // The max, min and help buttons are shown only together with the close button.
  place(P.ButtonMax, set.CloseVisible && set.MaxVisible, rects.Max);
  place(P.ButtonMin, set.CloseVisible && set.MinVisible, rects.Min);
  place(P.ButtonHelp, set.CloseVisible && set.Help, rects.Help);
  TsTitleButtons* user = P.TitleButtons();
  size_t k = 0;
  // Visible user buttons take the layout's user rectangles in order. Their hit code stays tied to
  // their index in the list, even when earlier buttons are hidden.
  for (int i = 0; i < user->Count(); ++i) {
    TsTitleButton& b = *user->Items[i];
    const bool shown = b.Visible && k < rects.User.size();
    place(b.BtnData, shown, shown ? rects.User[k] : TRect{});
    b.BtnData.HitCode = kxHTUserButton + i;
    if (shown) ++k;
  }

  // The strip from the leftmost button to the image's right edge, as the
  // title left it: the background a button is repainted over.
  int left = Size.cx, bottom = T;
  for (const TsCaptionButton* b : {&P.ButtonClose, &P.ButtonMax, &P.ButtonMin, &P.ButtonHelp})
    if (b->State >= 0) left = std::min(left, b->Rect.Left), bottom = std::max(bottom, b->Rect.Bottom);
  for (const auto& b : user->Items)
    if (b->BtnData.State >= 0)
      left = std::min(left, b->BtnData.Rect.Left), bottom = std::max(bottom, b->BtnData.Rect.Bottom);
  // If no button is shown, left stays at the image width and the strip is empty.
  left = std::max(left, 0);
  bottom = std::min(bottom, Size.cy);
  // The strip is stored again after a full paint, or whenever its size no longer fits. Otherwise
  // the stored strip is copied back first, which wipes the old button images before they are
  // redrawn.
  if (Save || !P.TempBmp || P.TempBmp->Width() != Size.cx - left || P.TempBmp->Height() != bottom)
    CopyInto(P.TempBmp, cache, TRect{left, 0, Size.cx, bottom});
  else
    CopyPixels(cache->View(), Size.cx - P.TempBmp->Width(), 0, P.TempBmp->View(),
               TRect{0, 0, P.TempBmp->Width(), P.TempBmp->Height()});

  for (TsCaptionButton* b : {&P.ButtonClose, &P.ButtonMax, &P.ButtonMin, &P.ButtonHelp}) DrawButton(*b);
  for (auto& b : user->Items) DrawUserButton(*b);
}

void TFramePainter::RepaintButton(int HT) {
  TsCaptionButton* b = P.ButtonFor(HT);
  TBitmap* cache = Cache();
  if (!b || b->State < 0 || !cache || cache->Empty() || b->Rect.IsEmpty()) return;
  // A button reaching the icon's right edge or further left is not repainted.
  if (b->Rect.Left <= Icon().Right) return;
  if (TBitmap* strip = P.TempBmp.get()) {
    // The strip ends at the image's right edge. For example, with an 800-pixel image and a
    // 120-pixel strip, a button at x 750 reads from x 70 of the strip.
    const int sx = strip->Width() + b->Rect.Left - cache->Width();
    CopyPixels(cache->View(), b->Rect.Left, b->Rect.Top, strip->View(),
               TRect{sx, b->Rect.Top, sx + b->Rect.Width(), b->Rect.Top + b->Rect.Height()});
  }
  if (HT >= kxHTUserButton) {
    const int i = HT - kxHTUserButton;
    // User hit codes count up from kxHTUserButton. An index past the list draws nothing, though
    // the background has already been restored.
    if (i < P.TitleButtons()->Count()) DrawUserButton(*P.TitleButtons()->Items[i]);
  } else {
    DrawButton(*b);
  }
  if (Ext) {
    // With extended borders the title lives on the border window, which is told to update instead
    // of the form.
    if (TkxBorderForm* bf = P.BorderForm()) bf->UpdateExBordersPos(true);
    return;
  }
  // The cache includes the top and left shadow margins, and the window does not, so the copy is
  // shifted back by them.
  const tk::TWindowDC dc(Form->Handle(), true);
  const TRect& sh = F.Skin.Shadow;
  ::BitBlt(dc, b->Rect.Left - sh.Left, b->Rect.Top - sh.Top, b->Rect.Width(), b->Rect.Height(),
           cache->Canvas()->Handle(), b->Rect.Left, b->Rect.Top, SRCCOPY);
}

void TFramePainter::FillTransparentCorners() {
  // The list is rebuilt from scratch on each call, so corners from an earlier skin do not linger.
  P.ArOR.clear();
  const int w = CaptionWidth(F);
  if (Skin.IsValidImgIndex(D.BorderIndex)) {
    const TsMaskData& m = Skin.ma[D.BorderIndex];
    AddTransparentCornerRects(P.ArOR, w, m, false, 0);
    // The bottom corners are placed so that the mask's bottom border ends at the window's bottom
    // edge.
    AddTransparentCornerRects(P.ArOR, w, m, true, F.Window.cy - m.WB);
  }
  const int title = TitleIndex();
  if (Skin.IsValidSkinIndex(title)) {
    const int mask =
        Skin.GetMaskIndex(title, P.TitleSkin().empty() ? tk::String(L"FORMTITLE") : P.TitleSkin(), L"BORDERSMASK");
    // The title's border mask adds its top corners only.
    if (Skin.IsValidImgIndex(mask)) AddTransparentCornerRects(P.ArOR, w, Skin.ma[mask], false, 0);
  }
}

// The first rectangle is the region's outline, the rest are cut from it.
std::vector<TRect> TFramePainter::RegionRects() const {
  std::vector<TRect> out{FormRegionRect(F)};
  // With extended borders, or when maximized, the region is just the form's region rectangle with
  // nothing cut from it.
  if (!Ext && !F.Zoomed) {
    out.front() = TRect{0, 0, CaptionWidth(F), F.Window.cy};
    out.insert(out.end(), P.ArOR.begin(), P.ArOR.end());
  }
  return out;
}

void TFramePainter::UpdateRegion(bool Redraw) {
  if (!P.DrawNonClientArea() || !Form->HandleAllocated()) return;
  if (!(F.HasFrame || F.Iconic || F.ThickFrame)) return;
  HWND h = Form->Handle();
  std::vector<TRect> rects = RegionRects();
  // An equal region is not set again: setting one repaints the frame, and
  // that paint would come back here.
  RECT box{};
  // A region is also set again when it is equal to the last one but the window no longer has a
  // region.
  if (rects == P.FLastRegion && ::GetWindowRgnBox(h, &box) != ERROR) return;
  tk::TRegionHandle rgn(::CreateRectRgn(rects[0].Left, rects[0].Top, rects[0].Right, rects[0].Bottom));
  for (size_t i = 1; i < rects.size(); ++i) {
    const tk::TRegionHandle cut(::CreateRectRgn(rects[i].Left, rects[i].Top, rects[i].Right, rects[i].Bottom));
    ::CombineRgn(rgn, rgn, cut, RGN_DIFF);
  }
  // RgnChanging is held while the region is set, so a nested RegionIfDue caused by that call
  // returns at once.
  P.RgnChanging = true;
  // The system owns the region once it is set.
  if (::SetWindowRgn(h, rgn, Redraw)) {
    // After a successful set, the handle is released from the wrapper and the rectangles are
    // remembered. A failed call leaves FLastRegion unchanged, so the next request tries again.
    rgn.Release();
    P.FLastRegion = std::move(rects);
  }
  P.RgnChanging = false;
}

void TFramePainter::RegionIfDue(bool Redraw) {
  if (!P.RgnChanged || P.RgnChanging) return;
  // The flag is cleared before the work starts. A change that arrives during the work must set it
  // again.
  P.RgnChanged = false;
  if (F.HasFrame || F.Iconic || F.ThickFrame) {
    FillTransparentCorners();
    UpdateRegion(Redraw);
  } else if (!P.FLastRegion.empty()) {
    P.RgnChanging = true;
    ::SetWindowRgn(Form->Handle(), nullptr, Redraw);
    P.RgnChanging = false;
    P.FLastRegion.clear();
  }
}

void TFramePainter::PaintNonClient() {
  if (!P.DrawNonClientArea() || !Form->HandleAllocated()) return;
  HWND h = Form->Handle();
  // Updating is switched off before a possible PaintAll.
  D.SetUpdating(false);
  // The image first: a new size found there makes the region due too.
  if (Dirty()) PaintAll();
  // The region is not redrawn while the skin is changing.
  RegionIfDue(!P.SkinChanging);
  TBitmap* cache = Cache();
  if (!cache || cache->Empty()) return;
  const tk::TWindowDC wdc(h, true);
  const tk::TDCState state(wdc);
  HDC src = cache->Canvas()->Handle();
  auto copy = [&](int x, int y, int w, int hh, int sx, int sy) {
    if (w > 0 && hh > 0) ::BitBlt(wdc, x, y, w, hh, src, sx, sy, SRCCOPY);
  };
  if (Ext) {
    // Frame and title are on the border window; only an inner border of
    // the form's own remains in its window.
    const int bw = F.FormBorderWidth;
    // Four strips of the inner border, bw wide, go around the client area: top, left, bottom and
    // right. They are read at the client offset minus bw in the cache.
    if (bw > 0) {
      const int a = SysBorderWidth(F, false);
      const int top = a + CaptionHeight(F, false);
      const int ox = OffsetX(F) - bw, oy = OffsetY(F) - bw;
      const int cw = F.Client.cx + 2 * bw, ch = F.Client.cy + 2 * bw;
      copy(a, top, cw, bw, ox, oy);
      copy(a, top + bw, bw, ch - 2 * bw, ox, oy + bw);
      copy(a, top + ch - bw, cw, bw, ox, oy + ch - bw);
      copy(a + cw - bw, top + bw, bw, ch - 2 * bw, ox + cw - bw, oy + bw);
    }
    return;
  }
  // The top part, caption and top border (or just the border without a caption), is copied
  // unchanged from the cache's top-left.
  const int y = F.Caption ? HeaderHeight(F) : BorderHeight(F, true);
  const int bw = BorderWidth(F, true), bh = BorderHeight(F, true);
  // The side borders are read lower than they are drawn, skipping the system border, the caption
  // and the inner border. A minimized window starts one row further down.
  const int sy = (F.Iconic ? 1 : 0) + SysBorderHeight(F, true) + CaptionHeight(F, true) + F.FormBorderWidth;
  copy(0, 0, CaptionWidth(F), y, 0, 0);
  copy(0, y, bw, Size.cy - y, 0, sy);
  // The bottom border is written from x = bw but read from the system border width plus the inner
  // border.
  copy(bw, F.Window.cy - bh, CaptionWidth(F) - bw, bh, SysBorderWidth(F, true) + F.FormBorderWidth, F.Window.cy - bh);
  copy(Size.cx - bw, y, bw, Size.cy - bh - y, Size.cx - bw, sy);
}

void TFramePainter::PaintClientBackground(HDC DC) {
  if (!DC) return;
  const TRect client{0, 0, F.Client.cx, F.Client.cy};
  // Container forms just fill the client area with the form colour.
  if (D.CtrlSkinState & kxStateContainer) {
    FillDeviceRect(DC, client, P.FormColor());
  } else {
    // Otherwise the image is brought up to date first, then the client part of the cache, at the
    // frame's client offset, is copied to DC.
    if (Dirty()) PaintAll();
    TBitmap* cache = Cache();
    if (!cache || cache->Empty()) return;
    const int x = OffsetX(F), y = OffsetY(F);
    CopyCacheToDevice(D, TRect{x, y, x + client.Width(), y + client.Height()}, DC, tk::TPoint{0, 0}, false, 0,
                      Form->Handle());
  }
  // Graphic child controls are painted over the background in both cases.
  PaintGraphicChildren(DC, Form, tk::TPoint{0, 0});
}

// The painter for a provider that may paint now, else nothing.
template <class Fn>
void WithPainter(TsSkinProvider& P, Fn&& Do) {
  tk::TCustomForm* form = P.Form();
  TsCommonData* d = P.SkinData();
  // Nothing is painted before the window handle exists, while the form is being created, or when
  // the provider reports RTEmpty.
  if (!form || !d || P.RTEmpty() || !form->HandleAllocated() || form->FormState().Contains(tk::fsCreating)) return;
  TsSkinManager* m = d->EffectiveManager();
  if (!m || !d->Skinned()) return;
  // Stale skin indexes are refreshed before the painter copies them in its constructor.
  if (!d->IndexesCurrent()) d->UpdateIndexes();
  TFramePainter painter(P, *m);
  Do(painter);
}

}  // namespace

// --- The provider's painting members ------------------------------------------------------

void TsSkinProvider::PaintAll() {
  // Rebuilds the cache image when it is dirty. The window itself is not touched.
  WithPainter(*this, [](TFramePainter& p) { p.PaintAll(); });
}

void TsSkinProvider::InitButtons() {
  TsSkinManager* m = FCommonData ? FCommonData->EffectiveManager() : nullptr;
  if (!m) return;
  const TkxSkinContent& skin = m->Content();
  // Without a GLOBALINFO section, no glyphs or hit codes are assigned.
  if (!skin.IsValidSkinIndex(skin.ConstData.IndexGLobalInfo) && skin.GetSkinIndex(L"GLOBALINFO") < 0) return;
  ButtonMin.HitCode = kxHTMINBUTTON;
  ButtonMax.HitCode = kxHTMAXBUTTON;
  ButtonClose.HitCode = kxHTCLOSE;
  ButtonHelp.HitCode = kxHTHELP;
  const TkxFormFrame f = Frame();
  const TkxTitleButtonSet set = ButtonSet();
  const bool standard = StandardBorder(f);
  bool aligned = standard;
  if (standard) {
    ButtonMin.ImageIndex = GlobalMask(skin, L"BICONMIN");
    ButtonMax.ImageIndex = GlobalMask(skin, L"BICONMAX");
    ButtonClose.ImageIndex = -1;
    // The close-alone glyph is used only when there is a system menu and neither max nor min is
    // visible. If the skin lacks it, the plain big close glyph is used.
    if (HasSysMenu(*this) && !set.MaxVisible && !set.MinVisible)
      ButtonClose.ImageIndex = GlobalMask(skin, L"BICLOSEALONE");
    if (!skin.IsValidImgIndex(ButtonClose.ImageIndex)) ButtonClose.ImageIndex = GlobalMask(skin, L"BICONCLOSE");
    ButtonHelp.ImageIndex = GlobalMask(skin, L"BICONHELP");
  } else {
    ButtonClose.ImageIndex = GlobalMask(skin, L"SICONCLOSE");
    ButtonMin.ImageIndex = GlobalMask(skin, L"SICONMIN");
    ButtonMax.ImageIndex = GlobalMask(skin, L"SICONMAX");
    ButtonHelp.ImageIndex = GlobalMask(skin, L"SICONHELP");
    // Small help falls back to the big help glyph.
    if (!skin.IsValidImgIndex(ButtonHelp.ImageIndex)) ButtonHelp.ImageIndex = GlobalMask(skin, L"BICONHELP");
  }
  // A skin with no usable close glyph switches all four buttons to the big set, and alignment is
  // turned on.
  if (!skin.IsValidImgIndex(ButtonClose.ImageIndex)) {
    ButtonMin.ImageIndex = GlobalMask(skin, L"BICONMIN");
    ButtonMax.ImageIndex = GlobalMask(skin, L"BICONMAX");
    ButtonClose.ImageIndex = GlobalMask(skin, L"BICONCLOSE");
    ButtonHelp.ImageIndex = GlobalMask(skin, L"BICONHELP");
    aligned = true;
  }
  ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = aligned;
  // The help button never takes part in alignment.
  ButtonHelp.HaveAlignment = false;
  UserBtnIndex = GlobalMask(skin, L"TITLEBUTTON");
}

TkxTitleButtonSet TsSkinProvider::ButtonSet() const {
  TkxTitleButtonSet set;
  TsSkinManager* m = FCommonData ? FCommonData->EffectiveManager() : nullptr;
  if (!FForm || !m) return set;
  const TkxSkinContent& skin = m->Content();
  // The close flag follows HaveSysMenu alone; max and min follow their own visibility.
  set.CloseVisible = HaveSysMenu;
  set.MaxVisible = VisibleMax();
  set.MinVisible = VisibleMin();
  set.Help = FForm->BorderIcons().Contains(tk::biHelp);
  set.CloseWidth = GlyphWidth(skin, ButtonClose.ImageIndex);
  set.MaxWidth = GlyphWidth(skin, ButtonMax.ImageIndex);
  set.MinWidth = GlyphWidth(skin, ButtonMin.ImageIndex);
  set.HelpWidth = GlyphWidth(skin, ButtonHelp.ImageIndex);
  // The row height is taken from the close glyph.
  set.Height = GlyphHeight(skin, ButtonClose.ImageIndex);
  set.HaveAlignment = ButtonClose.HaveAlignment;
  const int face = skin.IsValidImgIndex(UserBtnIndex) ? GlyphWidth(skin, UserBtnIndex) : 21;
  for (const auto& b : FTitleButtons.Items)
    if (b->Visible) set.UserWidths.push_back(std::max(b->Glyph.Empty() ? 0 : b->Glyph.Width() + 2, face));
  return set;
}

int TsSkinProvider::ButtonsWidth() const { return kx::ButtonsWidth(Frame(), ButtonSet()); }

void TsSkinProvider::PaintCaptionButtons() {
  // Save is false, so the stored strip is copied back first and the buttons are redrawn over it.
  WithPainter(*this, [](TFramePainter& p) { p.PaintCaptionButtons(false); });
}

void TsSkinProvider::RepaintButton(int HT) {
  WithPainter(*this, [HT](TFramePainter& p) { p.RepaintButton(HT); });
}

void TsSkinProvider::PaintNonClient() {
  WithPainter(*this, [](TFramePainter& p) { p.PaintNonClient(); });
}

void TsSkinProvider::PaintClientBackground(HDC DC) {
  WithPainter(*this, [DC](TFramePainter& p) { p.PaintClientBackground(DC); });
}

void TsSkinProvider::FillTransparentCorners() {
  WithPainter(*this, [](TFramePainter& p) { p.FillTransparentCorners(); });
}

void TsSkinProvider::RegionIfDue(bool Redraw) {
  // The lambda captures Redraw by reference, which is safe because WithPainter runs it before this
  // call returns.
  WithPainter(*this, [&](TFramePainter& p) { p.RegionIfDue(Redraw); });
}

void TsSkinProvider::UpdateRegion(bool Redraw) {
  WithPainter(*this, [Redraw](TFramePainter& p) { p.UpdateRegion(Redraw); });
}

}  // namespace kx
