// The picture of the canvas under the window, kept from paint to paint and
// drawn again only when something changed: window paints that only move the
// selection or the band show it as it is. Besides the picture it keeps the
// window colour with the canvas background, what lies under the objects
// and (for large designs) the layer of each drawing thread, and repaints a
// change of a few objects from them: the result is the same, pixel for
// pixel, as drawing everything again.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QTransform>
#include <cstddef>
#include <vector>

#include "platform/kit/model/diagram_container.h"

class QRegion;

namespace kit {

// What the whole picture depends on besides the objects.
struct CanvasLook {
  QSize size;  // device pixels
  qreal ratio = 1.0;
  QPoint scroll;
  double scaleX = 1.0;
  double scaleY = 1.0;
  QRgb window = 0;
  Rect rect;
  Brush fill;
  Brush outline;
  Brush grid;
  double gridSize = 0.0;
  bool gridShown = false;
  friend bool operator==(const CanvasLook&, const CanvasLook&) = default;
};

// One window paint: the container, its look, the canvas points under the
// window, the painter transform from canvas points to the window's picture,
// and from how many objects on designs are drawn by several threads.
struct CanvasView {
  const DiagramContainer* container = nullptr;
  CanvasLook look;
  QRectF visible;
  QTransform transform;
  size_t parallelFrom = 0;
};

class DamageCache {
 public:
  // The picture of the view. Kept when the look is the same and no object
  // changed; after objects changed through their setters (moved, sized,
  // restyled) only the area they drew on and draw on now is drawn again;
  // else all of it is drawn.
  const QImage& Picture(const CanvasView& view);
  // The next picture is drawn whole.
  void Invalidate() { m_valid = false; }

 private:
  bool IsCurrent(const CanvasView& view) const;
  // Draws all of the picture.
  void Render(const CanvasView& view);
  // Brings the picture up to date after objects changed through their
  // setters: the pixels where a changed object drew before or draws now are
  // drawn again, with every object that reaches them, from the kept
  // pictures of the rest; the result is the full repaint's pixel for pixel.
  // False when that cannot be done or would be no faster than Render (the
  // window, the scroll position, the scale or the canvas's own look
  // changed, objects came, went or changed order, the damage covers much of
  // the window).
  bool RepaintChanged(const CanvasView& view);
  // Draws again, from the kept pictures, the damaged device pixels: every
  // object whose drawing reaches them, in the runs that hold a changed
  // object (`changed`: indexes into `objects`). False, having done nothing
  // or part, when a full repaint would be as fast.
  bool RedrawDamage(const std::vector<DiagramObject*>& objects, const std::vector<size_t>& changed,
                    const QRegion& damage, const Rect& clipRect, const QTransform& transform,
                    bool again);
  // Draws the picture beneath in `area` (device pixels): what the picture
  // of run `run` holds there of objects `from` to `to` (not included), the
  // first of the run to the one that keeps changing, so that repaints of
  // that one and of those above it start from it.
  void DrawUnder(const std::vector<DiagramObject*>& objects, size_t run, size_t from, size_t to,
                 const QRect& area, const Rect& clipRect, const QTransform& transform);

  QImage m_picture;
  // The window colour with the canvas background, under the objects.
  QImage m_background;
  // With several drawing threads, the layer of each run of objects.
  std::vector<QImage> m_layers;
  // Pictures of the window's size on which damaged objects are drawn again.
  std::vector<QImage> m_scratch;
  // The picture beneath, in m_underArea: with layers, run m_underRun's
  // objects below m_underFrom on a transparent picture; without, the
  // background and every object below m_underFrom.
  QImage m_under;
  size_t m_underRun = 0;
  size_t m_underFrom = 0;
  QRect m_underArea;
  bool m_underValid = false;
  // The lowest changed object of the last partial repaint.
  const DiagramObject* m_lastChanged = nullptr;
  // A picture beneath is drawn only when it saves drawing at least this many
  // objects.
  static constexpr size_t kUnderFrom = 8;
  // How far around the damage (window pixels) the picture beneath reaches.
  static constexpr double kUnderMargin = 64.0;
  // The objects the picture holds, in z-order, the device pixels each one's
  // drawing reaches, and the objects per layer (0: no layers).
  std::vector<DiagramObject*> m_drawn;
  std::vector<QRect> m_drawnReach;
  std::vector<Rect> m_drawnRect;  // each one's rectangle when it was drawn
  size_t m_runLength = 0;
  CanvasLook m_look;
  bool m_valid = false;
};

}  // namespace kit
