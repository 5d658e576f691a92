// The canvas's own drawing of plain kit objects: a shape is its filled and
// outlined rectangle with its texts; an image object is its fill, its
// picture placed by its alignment and aspect lock, and its outline; a text
// item is its text in its brush and format. Classes of the program draw
// themselves and use this only where they call the plain kit drawing.
#pragma once

#include "platform/kit/diagram_object.h"

namespace kit {

class SimpleObjectDrawer : public ObjectDrawer {
 public:
  void DrawShape(DiagramShape& shape, GraphicsManager* gm, const Rect& clip,
                 unsigned flags) override;
  void DrawShapeText(DiagramShape& shape, GraphicsManager* gm, const Rect& rect) override;
  void DrawImage(DiagramImageObject& image, GraphicsManager* gm, const Rect& clip,
                 unsigned flags) override;
  Size MeasureText(const TextItem& item, GraphicsManager* gm) override;
  void DrawText(const TextItem& item, GraphicsManager* gm, const Rect& rect,
                const Rect& clip) override;

  // The drawer that the canvas installs when no other drawer is installed.
  static SimpleObjectDrawer& Instance();
};

// Where a picture of the given size goes in rect, by the alignments (0 near
// edge, 1 centre, 2 far edge, 3 stretch) and the aspect lock: with the lock
// and stretching on both axes it is scaled by the smaller factor and
// centred.
Rect PlacePicture(const Rect& rect, const Size& picture, int alignHorz, int alignVert,
                  bool lockAspectRatio);

// Installs SimpleObjectDrawer when no drawer is installed.
void InstallDefaultObjectDrawer();

}  // namespace kit
