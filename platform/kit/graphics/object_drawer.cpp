/*
 * Draws diagram shapes, image objects and text items through the GraphicsManager the caller
 * passes, and works out where a picture sits inside its bounds. The drawing methods keep no state
 * of their own, so one static drawer serves the whole program. Painting order is layering: fill
 * first, then the picture, then the outline, and for a shape its texts last. Each clip rectangle
 * set here is released before the method returns.
 */
#include "platform/kit/graphics/object_drawer.h"

#include <algorithm>

namespace kit {

namespace {

// Start and length of a picture of length `size` on an axis of the bounds
// from `lo` to `hi`, already scaled when it is to be.
void PlaceOnAxis(double lo, double hi, double size, int align, bool fill, double& start,
                 double& length) {
  const double room = hi - lo;
  if (fill) {
    start = lo;
    length = room;
    return;
  }
  length = size;
  switch (align) {
    // Stretch gets here only on an axis that is not filled, which is when PlacePicture has scaled
    // the picture under the aspect lock. A size larger than the room starts before lo: room 100
    // and size 140 give lo - 20.
    case kImageAlignCenter:
    case kImageAlignStretch: start = lo + (room - size) / 2.0; break;
    case kImageAlignFar: start = hi - size; break;
    default: start = lo; break;
  }
}

}  // namespace

Rect PlacePicture(const Rect& bounds, const Size& picture, int alignHorz, int alignVert,
                  bool lockAspectRatio) {
  // Turning away sizes of zero or less also keeps the ratios below from dividing by zero.
  if (picture.width <= 0.0 || picture.height <= 0.0)
    return Rect(bounds.left, bounds.top, bounds.left, bounds.top);
  const bool stretchH = alignHorz == kImageAlignStretch;
  const bool stretchV = alignVert == kImageAlignStretch;
  double width = picture.width;
  double height = picture.height;
  bool fillH = false;
  bool fillV = false;
  // Bounds of 200 x 100 and a picture of 50 x 50 give ratios 4 and 2, so the scale is 2: the
  // picture becomes 100 x 100 and a stretched horizontal axis starts it at 50. With the lock but
  // no stretched axis the picture keeps its own size.
  if (lockAspectRatio && (stretchH || stretchV)) {
    const double scale =
        std::min(bounds.Width() / picture.width, bounds.Height() / picture.height);
    width *= scale;
    height *= scale;
  } else {
    fillH = stretchH;
    fillV = stretchV;
  }
  double left, w, top, h;
  PlaceOnAxis(bounds.left, bounds.right, width, alignHorz, fillH, left, w);
  PlaceOnAxis(bounds.top, bounds.bottom, height, alignVert, fillV, top, h);
  return Rect(left, top, left + w, top + h);
}

void StandardObjectDrawer::DrawShape(DiagramShape& shape, GraphicsManager* gm, const Rect& clip,
                                     unsigned flags) {
  if (gm == nullptr || (flags & kDrawStatic) == 0 || !shape.IsVisible()) return;
  const Rect& rect = shape.GetRect();
  gm->FillRectangle(rect, shape.GetFillBrush());
  if (!shape.GetOutlineBrush().IsEmpty())
    gm->DrawRectangle(rect, shape.GetOutlineBrush(),
                      shape.GetThickness() * shape.GetScaleRatio(), &shape.GetStrokeStyle());
  shape.OnDrawText(gm, clip);
}

void StandardObjectDrawer::DrawShapeText(DiagramShape& shape, GraphicsManager* gm,
                                         const Rect& rect) {
  if (gm == nullptr) return;
  const Rect textRect = Inset(shape.GetRect(), 2.0);
  if (!Meets(textRect, rect)) return;
  for (int i = 0; i < shape.GetTextItemCount(); ++i) shape.GetTextItem(i)->Draw(gm, textRect, rect);
}

void StandardObjectDrawer::DrawImage(DiagramImageObject& image, GraphicsManager* gm,
                                     const Rect& /*clip*/, unsigned flags) {
  const Rect& rect = image.GetRect();
  if (gm == nullptr || rect.Width() == 0.0 || rect.Height() == 0.0 || !image.IsVisible() ||
      (flags & kDrawStatic) == 0)
    return;
  gm->FillRectangle(rect, image.GetFillBrush());
  const Size size = gm->GetImageSize(image.GetImage());
  // Recorded before the size test, so an object whose picture has no size gets that on record too.
  image.SetImageSize(size);
  if (size.width > 0.0 && size.height > 0.0) {
    const Rect placed = PlacePicture(rect, size, image.GetHorzAlign(), image.GetVertAlign(),
                                     image.IsLockAspectRatio());
    gm->SetClipRect(rect);
    gm->DrawImage(image.GetImage(), placed, 1.0);
    gm->ReleaseClipArea();
  }
  if (!image.GetOutlineBrush().IsEmpty())
    gm->DrawRectangle(rect, image.GetOutlineBrush(), image.GetThickness() * image.GetScaleRatio(),
                      &image.GetStrokeStyle());
}

Size StandardObjectDrawer::MeasureText(const TextItem& item, GraphicsManager* gm) {
  if (gm == nullptr) return Size{};
  return gm->MeasureText(item.GetText(), item.GetTextFormat());
}

void StandardObjectDrawer::DrawText(const TextItem& item, GraphicsManager* gm, const Rect& rect,
                                    const Rect& clip) {
  if (gm == nullptr || item.GetText().empty()) return;
  gm->SetClipRect(clip);
  gm->DrawText(item.GetText(), rect, item.GetTextFormat(), item.GetTextBrush());
  gm->ReleaseClipArea();
}

StandardObjectDrawer& InstallStandardObjectDrawer() {
  static StandardObjectDrawer drawer;
  // Calling this after another drawer was installed puts this one back.
  if (GetObjectDrawer() != &drawer) SetObjectDrawer(&drawer);
  return drawer;
}

}  // namespace kit
