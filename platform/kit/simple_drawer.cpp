/*
 * Draws plain kit shapes, image objects and text items through a GraphicsManager, from back to
 * front, with fills first and the outline over them. A shape's texts go through its own OnDrawText
 * hook, while DrawShapeText draws the text items inside an inset rectangle. DrawImage asks for the
 * picture's size on every draw and leaves its position to PlacePicture, which settles each axis
 * separately. The drawer holds no state of its own, so one shared instance is enough.
 */
#include "platform/kit/simple_drawer.h"

#include <algorithm>

#include "platform/kit/graphics_manager.h"

namespace kit {

namespace {

// The comparisons are strict, so rectangles that only share an edge do not meet: a right edge of
// 10 against a left edge of 10 gives false.
bool Meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One axis of the picture placement: the near edge, the centre, the far
// edge, or the whole extent.
void PlaceAxis(double from, double to, double size, int align, double& outFrom, double& outTo) {
  // With from 0, to 100 and size 40, centring gives 30 to 70, the far edge 60 to 100, stretching 0
  // to 100, and any other value 0 to 40. A size beyond the extent spills over: 140 centred runs
  // from -20 to 120.
  switch (align) {
    case 1:
      outFrom = from + ((to - from) - size) / 2.0;
      break;
    case 2:
      outFrom = to - size;
      break;
    case 3:
      outFrom = from;
      outTo = to;
      return;
    default:
      outFrom = from;
      break;
  }
  outTo = outFrom + size;
}

}  // namespace

Rect PlacePicture(const Rect& rect, const Size& picture, int alignHorz, int alignVert,
                  bool lockAspectRatio) {
  if (picture.width <= 0.0 || picture.height <= 0.0) return Rect();
  double width = picture.width;
  double height = picture.height;
  int horz = alignHorz;
  int vert = alignVert;
  // One stretching axis is enough here. A 50 by 50 picture in a 200 by 100 rect at the origin,
  // with horizontal 3 and vertical 0, gets scale min(4, 2) = 2 and lands at 50 to 150 by 0 to 100.
  if (lockAspectRatio && (alignHorz == 3 || alignVert == 3)) {
    // Scaled uniformly so that the picture fits, then centred on the axes
    // that stretch.
    double scale = std::min(rect.Width() / picture.width, rect.Height() / picture.height);
    width = picture.width * scale;
    height = picture.height * scale;
    if (horz == 3) horz = 1;
    if (vert == 3) vert = 1;
  }
  Rect placed;
  PlaceAxis(rect.left, rect.right, width, horz, placed.left, placed.right);
  PlaceAxis(rect.top, rect.bottom, height, vert, placed.top, placed.bottom);
  return placed;
}

void SimpleObjectDrawer::DrawShape(DiagramShape& shape, GraphicsManager* gm, const Rect& clip,
                                   unsigned flags) {
  if (gm == nullptr || (flags & kDrawStatic) == 0 || !shape.IsVisible()) return;
  const Rect& rect = shape.GetRect();
  if (!shape.GetShadowBrush().IsEmpty()) {
    Rect shadow = rect;
    shadow.Offset(3.0, 3.0);
    gm->FillRectangle(shadow, shape.GetShadowBrush());
  }
  gm->FillRectangle(rect, shape.GetFillBrush());
  if (!shape.GetOutlineBrush().IsEmpty()) {
    gm->DrawRectangle(rect, shape.GetOutlineBrush(), shape.GetThickness() * shape.GetScaleRatio(),
                      &shape.GetStrokeStyle());
  }
  shape.OnDrawText(gm, clip);
}

void SimpleObjectDrawer::DrawShapeText(DiagramShape& shape, GraphicsManager* gm,
                                       const Rect& rect) {
  if (gm == nullptr) return;
  Rect text = shape.GetRect();
  text.left += 2;
  text.top += 2;
  text.right -= 2;
  text.bottom -= 2;
  if (!Meets(text, rect)) return;
  for (int i = 0; i < shape.GetTextItemCount(); ++i) {
    shape.GetTextItem(i)->Draw(gm, text, rect);
  }
}

void SimpleObjectDrawer::DrawImage(DiagramImageObject& image, GraphicsManager* gm,
                                   const Rect& /*clip*/, unsigned flags) {
  const Rect& rect = image.GetRect();
  if (gm == nullptr || (flags & kDrawStatic) == 0 || !image.IsVisible() || rect.Width() <= 0 ||
      rect.Height() <= 0) {
    return;
  }
  gm->FillRectangle(rect, image.GetFillBrush());
  Size size = gm->GetImageSize(image.GetImage());
  image.SetImageSize(size);
  Rect placed = PlacePicture(rect, size, image.GetHorzAlign(), image.GetVertAlign(),
                             image.IsLockAspectRatio());
  if (!placed.IsEmpty()) {
    // Without scaling the picture can be larger than rect, so it is cut to it. The clip is
    // released before the outline is drawn, which therefore is not cut.
    gm->SetClipRect(rect);
    gm->DrawImage(image.GetImage(), placed, 1.0);
    gm->ReleaseClipArea();
  }
  if (!image.GetOutlineBrush().IsEmpty()) {
    gm->DrawRectangle(rect, image.GetOutlineBrush(), image.GetThickness() * image.GetScaleRatio(),
                      &image.GetStrokeStyle());
  }
}

Size SimpleObjectDrawer::MeasureText(const TextItem& item, GraphicsManager* gm) {
  if (gm == nullptr) return Size();
  return gm->MeasureText(item.GetText(), item.GetTextFormat());
}

void SimpleObjectDrawer::DrawText(const TextItem& item, GraphicsManager* gm, const Rect& rect,
                                  const Rect& clip) {
  if (gm == nullptr || item.GetText().empty()) return;
  // An empty clip means no clipping, and the flag keeps each release paired with a set.
  bool clipped = !clip.IsEmpty();
  if (clipped) gm->SetClipRect(clip);
  gm->DrawText(item.GetText(), rect, item.GetTextFormat(), item.GetTextBrush());
  if (clipped) gm->ReleaseClipArea();
}

SimpleObjectDrawer& SimpleObjectDrawer::Instance() {
  static SimpleObjectDrawer drawer;
  return drawer;
}

void InstallDefaultObjectDrawer() {
  if (GetObjectDrawer() == nullptr) SetObjectDrawer(&SimpleObjectDrawer::Instance());
}

}  // namespace kit
