// The kit's own drawing of plain diagram objects, installed into the model
// with kit::SetObjectDrawer: shapes (body and text items), image objects
// (fill, the picture placed by its alignment, outline) and text items
// (measured and drawn through the graphics manager). Classes of the program
// that draw themselves call into it through their base class's OnDraw.
#pragma once

#include "platform/kit/model/diagram_object.h"
#include "platform/kit/graphics/graphics_manager.h"

namespace kit {

// Where a picture of `picture` pixels goes inside `bounds`. With the aspect
// ratio locked and an axis set to stretch, the picture is scaled by the
// smaller of (bounds width / picture width) and (bounds height / picture
// height) and a stretched axis centres it; without the lock a stretched
// axis fills the bounds on that axis. Alignments 0, 1 and 2 put the picture
// at the near edge, the centre or the far edge of the axis. An empty
// picture gives an empty rectangle at the bounds' top left.
Rect PlacePicture(const Rect& bounds, const Size& picture, int alignHorz, int alignVert,
                  bool lockAspectRatio);

class StandardObjectDrawer : public ObjectDrawer {
 public:
  // A plain shape: its rectangle filled with the fill brush and outlined
  // with the outline brush (the object's thickness times its scale, its
  // stroke style), then its texts. Only with kDrawStatic and when visible.
  void DrawShape(DiagramShape& shape, GraphicsManager* gm, const Rect& clip,
                 unsigned flags) override;
  // Each text item into the shape's rectangle inset by 2, clipped by rect;
  // nothing when that rectangle does not meet rect.
  void DrawShapeText(DiagramShape& shape, GraphicsManager* gm, const Rect& rect) override;
  // An image object: nothing when its rectangle has no width or height,
  // when it is hidden or without kDrawStatic. Otherwise the rectangle filled
  // with the fill brush, the picture placed by PlacePicture at opacity 1
  // clipped to the rectangle (a picture of size 0 x 0 is not drawn), then
  // the outline when the outline brush is not empty. Records the decoded
  // picture size on the object.
  void DrawImage(DiagramImageObject& image, GraphicsManager* gm, const Rect& clip,
                 unsigned flags) override;
  Size MeasureText(const TextItem& item, GraphicsManager* gm) override;
  // The item's text with its brush and format in rect, clipped by clip.
  void DrawText(const TextItem& item, GraphicsManager* gm, const Rect& rect,
                const Rect& clip) override;
};

// Installs one StandardObjectDrawer for the whole program (idempotent) and
// returns it.
StandardObjectDrawer& InstallStandardObjectDrawer();

// The rectangle inset by d on every side.
inline Rect Inset(const Rect& r, double d) {
  return Rect(r.left + d, r.top + d, r.right - d, r.bottom - d);
}

// True when the two rectangles share some area.
inline bool Meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace kit
