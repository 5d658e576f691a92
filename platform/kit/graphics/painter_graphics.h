// The graphics manager over a QPainter: antialiased shapes, text and
// pictures on whatever the painter paints (a canvas window, a QImage for an
// exported picture or a test).
#pragma once

#include "platform/kit/graphics/graphics_manager.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <optional>
#include <vector>

namespace kit {

class PainterGraphics : public GraphicsManager {
 public:
  // Draws through `painter`, which must stay active while this lives. Turns
  // antialiasing on; the painter's state is restored when this goes away.
  explicit PainterGraphics(QPainter& painter);
  ~PainterGraphics() override;
  PainterGraphics(const PainterGraphics&) = delete;
  PainterGraphics& operator=(const PainterGraphics&) = delete;

  KIT_GRAPHICS_MANAGER_OVERRIDES

  // Where the drawing reaches: while `reach` is set, every operation that
  // paints adds to it the pixels of the painter's device (after its pixel
  // ratio) that it may touch: its shape, the width of its pen, where its
  // text may run, antialiasing at the edges; within the clip rectangles set
  // through SetClipRect, whatever the painter's own clip. Null stops the
  // recording.
  void RecordReach(QRectF* reach) { reach_ = reach; }

 private:
  // Adds the device area of `bounds` (logical coordinates) to the recorded
  // reach, when recording.
  void AddReach(const QRectF& bounds);
  void FillPath(const QPainterPath& path, const Brush& brush);
  void StrokePath(const QPainterPath& path, const Brush& brush, double lineWidth,
                  const StrokeStyle* strokeStyle);
  void ApplyClip();
  // True when nothing inside `bounds` (logical coordinates) can show through
  // the clip in force, so the drawing can be skipped.
  bool Outside(const QRectF& bounds) const;
  const QFont& FontFor(const TextFormat& format);
  // The line height of the format's font.
  double FontHeight(const TextFormat& format);
  // Where text of `bytes` bytes drawn in `box` can reach.
  QRectF TextReach(const QRectF& box, const TextFormat& format, std::size_t bytes);

  QPainter& painter_;
  bool baseClipping_ = false;
  QPainterPath baseClip_;
  // The clip rectangles set and not yet released, innermost last; each is
  // already combined with the one before it as its mode asked.
  std::vector<QRectF> clips_;
  // The bounds of the clip in force in device coordinates; none when
  // nothing clips.
  std::optional<QRectF> clipBounds_;
  std::optional<QRectF> baseBounds_;
  QRectF* reach_ = nullptr;
  // The font of the last text format drawn or measured.
  std::optional<TextFormat> fontFormat_;
  QFont font_;
  double fontHeight_ = -1.0;
};

// The text format's font, as PainterGraphics draws it: the family (or the
// application's default family), the size in points at 96 pixels per inch
// (9 points when 0), weight, italic for styles 1 and 2, underline and
// strike-through.
QFont FontOf(const TextFormat& format);

}  // namespace kit
