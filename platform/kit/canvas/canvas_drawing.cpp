/*
 * Paints a container's canvas in two stages, the background straight onto the painter and then the
 * visible objects in z-order. PaintCanvas picks the objects, asks RunLength whether to split them,
 * and either draws them one after another or lets DrawLayers fill one transparent image per run,
 * which it then lays over the target from the lowest run up. DamageCache uses the same steps
 * separately, keeping the layers and each object's reach so that it can later repaint only what
 * changed.
 */
#include "platform/kit/canvas/canvas_drawing.h"

#include <QPainter>
#include <algorithm>
#include <functional>
#include <thread>

#include "platform/kit/canvas/drawing_threads.h"
#include "platform/kit/graphics/painter_graphics.h"

namespace kit {

namespace {

// Also bounds memory, since each run has a layer of the target's full size: at 1920 x 1080 and 4
// bytes a pixel, eight layers take about 66 MB.
constexpr unsigned kMaxDrawingThreads = 8;

}  // namespace

Rect ToRect(const QRectF& r) { return Rect(r.left(), r.top(), r.right(), r.bottom()); }

QRectF ToQRect(const Rect& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

void PaintBackground(PainterGraphics& gm, const DiagramContainer& container, const QRectF& clip,
                     bool withDecorations) {
  Rect rect = container.GetRect();
  if (rect.IsEmpty()) return;
  gm.FillRectangle(rect, container.GetFillBrush());
  // A spacing under 2 points draws no grid. Lines start one step inside the edge and stop short of
  // the far one: a width of 100 with a step of 25 gives lines at 25, 50 and 75.
  if (withDecorations && container.IsGridShown() && container.GetGridSize() >= 2.0) {
    const Brush& grid = container.GetGridBrush();
    double step = container.GetGridSize();
    for (double x = rect.left + step; x < rect.right; x += step) {
      if (x < clip.left() - 1 || x > clip.right() + 1) continue;
      gm.DrawLine({x, rect.top}, {x, rect.bottom}, grid, 1.0);
    }
    for (double y = rect.top + step; y < rect.bottom; y += step) {
      if (y < clip.top() - 1 || y > clip.bottom() + 1) continue;
      gm.DrawLine({rect.left, y}, {rect.right, y}, grid, 1.0);
    }
  }
  if (!container.GetOutlineBrush().IsEmpty()) {
    gm.DrawRectangle(rect, container.GetOutlineBrush(), 1.0);
  }
}

// The order is the container's index order, on which both z-order and DamageCache's comparison
// with its last list depend. The 2-point margin keeps objects whose drawing spills slightly over
// their rectangle.
std::vector<DiagramObject*> ObjectsToDraw(const DiagramContainer& container, const Rect& clipRect) {
  std::vector<DiagramObject*> objects;
  objects.reserve(static_cast<size_t>(container.GetCount()));
  for (int i = 0; i < container.GetCount(); ++i) {
    DiagramObject* object = container.GetObject(i);
    if (object == nullptr || !object->IsVisible()) continue;
    const Rect& r = object->GetRect();
    // Objects that lie wholly outside the area to paint are passed over.
    if (r.right + 2 < clipRect.left || r.left - 2 > clipRect.right || r.bottom + 2 < clipRect.top ||
        r.top - 2 > clipRect.bottom) {
      continue;
    }
    objects.push_back(object);
  }
  return objects;
}

QRect DrawAndReach(PainterGraphics& gm, DiagramObject* object, const Rect& clip) {
  QRectF reach;
  gm.RecordReach(&reach);
  object->OnDraw(&gm, clip, kDrawStatic);
  // The recorder points at a local variable, so it must be detached before returning.
  gm.RecordReach(nullptr);
  return reach.isEmpty() ? QRect() : reach.toAlignedRect();
}

size_t RunLength(size_t objects, size_t parallelFrom) {
  // Large designs on a picture are drawn by several threads at once: each
  // draws a run of objects that follow each other in z-order onto a layer of
  // its own, and the layers are laid over the picture in z-order. Every
  // object is drawn by one thread only.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // An unknown core count is reported as 0 and becomes 1, which means no split.
  const unsigned threads = std::min(cores, kMaxDrawingThreads);
  if (parallelFrom == 0 || objects < parallelFrom || threads <= 1) return 0;
  // Rounded up so that the runs never outnumber the threads: 1001 objects on 8 threads give runs
  // of 126, the last holding 119.
  return (objects + threads - 1) / threads;
}

// Needs `per` above 0 and, when given, `reaches` already sized to the objects. Each job writes
// only its own layer and its own indices, so the jobs need no lock among themselves.
void DrawLayers(const std::vector<DiagramObject*>& objects, size_t per, const Rect& clipRect,
                const QTransform& transform, const QImage& target, std::vector<QImage>& layers,
                std::vector<QRect>* reaches) {
  const size_t runs = (objects.size() + per - 1) / per;
  // Sized before any job exists, because the jobs refer to elements of this vector.
  layers.resize(runs);
  std::vector<std::function<void()>> jobs;
  for (size_t t = 0; t < runs; ++t) {
    const size_t from = t * per;
    const size_t to = std::min(objects.size(), from + per);
    if (layers[t].size() != target.size() || layers[t].format() != QImage::Format_ARGB32_Premultiplied) {
      layers[t] = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
    }
    layers[t].setDevicePixelRatio(target.devicePixelRatio());
    // Needed for reused layers too, which still hold their previous drawing.
    layers[t].fill(Qt::transparent);
    jobs.emplace_back([&layers, &objects, &transform, &clipRect, reaches, t, from, to] {
      QPainter layerPainter(&layers[t]);
      layerPainter.setWorldTransform(transform);
      PainterGraphics layerGm(layerPainter);
      for (size_t i = from; i < to; ++i) {
        if (reaches != nullptr) {
          (*reaches)[i] = DrawAndReach(layerGm, objects[i], clipRect);
        } else {
          objects[i]->OnDraw(&layerGm, clipRect, kDrawStatic);
        }
      }
    });
  }
  DrawingThreads(static_cast<unsigned>(jobs.size())).Run(jobs);
}

void PaintCanvas(QPainter& painter, const DiagramContainer& container, const QRectF& clip,
                 bool withDecorations, size_t parallelFrom) {
  PainterGraphics gm(painter);
  PaintBackground(gm, container, clip, withDecorations);
  Rect clipRect = ToRect(clip);
  std::vector<DiagramObject*> objects = ObjectsToDraw(container, clipRect);
  QPaintDevice* device = painter.device();
  const size_t per = RunLength(objects.size(), parallelFrom);
  // Only an image target may be cast to QImage and matched by layers; other devices take the
  // sequential path below.
  if (per > 0 && device != nullptr && device->devType() == QInternal::Image) {
    const auto* target = static_cast<const QImage*>(device);
    std::vector<QImage> layers;
    DrawLayers(objects, per, clipRect, painter.worldTransform(), *target, layers, nullptr);
    painter.save();
    // The layers were drawn with the world transform already applied, so it must not act a second
    // time.
    painter.resetTransform();
    for (const QImage& layer : layers) {
      if (!layer.isNull()) painter.drawImage(QPointF(0, 0), layer);
    }
    painter.restore();
    return;
  }
  for (DiagramObject* object : objects) object->OnDraw(&gm, clipRect, kDrawStatic);
}

}  // namespace kit
