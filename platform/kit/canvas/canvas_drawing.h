// The drawing of a container's canvas onto a painter set to canvas points:
// the canvas background, the visible objects in z-order, and large designs
// drawn by several threads at once, each a run of objects that follow each
// other in z-order onto a layer of its own.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <cstddef>
#include <vector>

#include "platform/kit/model/diagram_container.h"

class QPainter;

namespace kit {

class PainterGraphics;

// A rectangle of canvas points as the kit keeps it, and as Qt does.
Rect ToRect(const QRectF& r);
QRectF ToQRect(const Rect& r);

// The canvas fill, the grid (with decorations, when it is shown) and the
// outline.
void PaintBackground(PainterGraphics& gm, const DiagramContainer& container, const QRectF& clip,
                     bool withDecorations);
// The visible objects that meet the area, in z-order.
std::vector<DiagramObject*> ObjectsToDraw(const DiagramContainer& container, const Rect& clipRect);
// Draws the object, returning the device pixels its drawing reaches.
QRect DrawAndReach(PainterGraphics& gm, DiagramObject* object, const Rect& clip);
// Objects per drawing thread for that many objects, when designs of at
// least `parallelFrom` objects are drawn by several threads (0: never);
// 0: drawn by one.
size_t RunLength(size_t objects, size_t parallelFrom);
// Draws runs of `per` objects, each on a transparent layer of the target's
// size, on the drawing threads; with `reaches`, records where each object's
// drawing reaches (by index).
void DrawLayers(const std::vector<DiagramObject*>& objects, size_t per, const Rect& clipRect,
                const QTransform& transform, const QImage& target, std::vector<QImage>& layers,
                std::vector<QRect>* reaches);
// Paints the canvas into the painter: the background, then the objects that
// meet the clip.
void PaintCanvas(QPainter& painter, const DiagramContainer& container, const QRectF& clip,
                 bool withDecorations, size_t parallelFrom);

}  // namespace kit
