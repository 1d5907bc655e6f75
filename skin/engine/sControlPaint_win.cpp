/*
 * Lets callers paint skin sections and control looks by passing a skin manager or a control's
 * TsCommonData instead of raw skin content and indexes. ContentOf turns the manager into skin
 * content, falling back to the default manager when none is given. The two section painters stop
 * early when no content results. The device painter draws into a temporary bitmap and copies it to
 * the DC. The by-name painter first copies the DC's pixels into the caller's bitmap. The control
 * painters build a TkxControlSkin through ControlSkinOf and forward it; the over-parent variant
 * first takes the parent's background as its cache info.
 */
#include "skin/engine/sControlPaint.h"

#include <windows.h>

#include "skin/base/kxColors.h"
#include "skin/engine/sBackgroundQuery.h"
#include "skin/engine/sCommonData.h"
#include "skin/engine/sSkinManager.h"
#include "skin/pixels/sAlphaGraph.h"
#include "toolkit/Forms.h"
#include "toolkit/Graphics.h"

namespace kx {

namespace {

// Returns null only when neither the given manager nor a default one exists.
const TkxSkinContent* ContentOf(TsSkinManager* manager) {
  if (!manager) manager = DefaultManager();
  return manager ? &manager->Content() : nullptr;
}

}  // namespace

void PaintSectionToDevice(int si, const String& section, const TCacheInfo& ci, TsSkinManager* manager, HDC dc,
                          tk::TPoint offset, tk::TRect r, int state, bool fillCentre) {
  const TkxSkinContent* skin = ContentOf(manager);
  // An r such as (-2, 0, 10, 10) paints nothing, because its Left is negative.
  if (!dc || !skin || r.IsEmpty() || r.Left < 0 || r.Top < 0) return;
  // The section is painted at the bitmap's own origin with the caller's offset. Only the final
  // BitBlt places it at r.Left, r.Top.
  auto bmp = NewBitmap24(r.Width(), r.Height());
  PaintSectionLook(TkxSectionRef{si, section, -1, -1, skin, kxKeyColor},
                   TkxPaintTarget{bmp.get(), tk::TRect{0, 0, r.Width(), r.Height()}, offset, state, ci}, fillCentre);
  // Pending pixel writes are flushed before GDI reads the bitmap through its canvas handle.
  tk::detail::FlushPixelStore();
  ::BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

int PaintSectionByName(tk::TBitmap* bmp, const String& name, const String& fallback, HDC dc, tk::TColor fillColor,
                       tk::TRect r, TsSkinManager* manager, int state) {
  const TkxSkinContent* skin = ContentOf(manager);
  // Returns -1 and leaves bmp untouched for a missing or empty bitmap, or when there is no skin
  // content.
  if (!bmp || bmp->Empty() || !skin) return -1;
  // The DC's pixels are copied at bmp's own size from r's top-left. GdiFlush completes that copy
  // before the painter below works on the bitmap. The bool passed on tells that painter whether
  // such a background exists.
  if (dc) {
    ::BitBlt(bmp->Canvas()->Handle(), 0, 0, bmp->Width(), bmp->Height(), dc, r.Left, r.Top, SRCCOPY);
    ::GdiFlush();
  }
  return PaintSectionByName(bmp, name, fallback, dc != nullptr, fillColor, skin, state);
}

TkxControlSkin ControlSkinOf(const TsCommonData& c) {
  TkxControlSkin s{c.SkinIndex, c.SkinSection(), c.HotTexture, c.Texture, ContentOf(c.EffectiveManager()), kxKeyColor};
  // The owner control's colour wins. The provider form's colour is used only without an owner.
  // ColorToRGB turns the chosen colour into a plain RGB value.
  if (c.CustomColor()) {
    if (c.FOwnerControl) s.CustomColor = tk::ColorToRGB(c.FOwnerControl->Color());
    else if (c.Provider() && c.Provider()->ProviderForm())
      s.CustomColor = tk::ColorToRGB(c.Provider()->ProviderForm()->Color());
  }
  return s;
}

void PaintControlBackground(const TsCommonData& c, const TCacheInfo& ci, int state, tk::TBitmap* bmp, tk::TPoint offset,
                            tk::TRect r) {
  PaintControlBackground(ControlSkinOf(c), ci, state, bmp, offset, r);
}

void PaintControlLook(const TsCommonData& c, const TCacheInfo& ci, bool fillCentre, bool corner, tk::TBitmap* bmp,
                      tk::TPoint offset, tk::TRect r, int state) {
  PaintControlLook(ControlSkinOf(c), ci, fillCentre, corner, bmp, offset, r, state);
}

void PaintControlLookOverParent(const TsCommonData& c, tk::TControl* parent, bool fillCentre, bool corner,
                                tk::TBitmap* bmp, tk::TPoint offset, tk::TRect r, int state) {
  // Without a parent, or when the query reports kxBGNone, ci stays empty: no bitmap, not ready,
  // kxKeyColor as its fill.
  TCacheInfo ci{nullptr, 0, 0, kxKeyColor, false};
  if (parent) {
    TBackgroundQuery q;
    QueryControlBackground(q, parent, false);
    if (q.Kind != kxBGNone) ci = ToCacheInfo(q);
  }
  PaintControlLook(ControlSkinOf(c), ci, fillCentre, corner, bmp, offset, r, state);
}

}  // namespace kx
