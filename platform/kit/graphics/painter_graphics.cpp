/*
 * Draws shapes, text and pictures with a QPainter. Shape methods build a path and pass it to
 * FillPath, StrokePath or both, which drop brushes that paint nothing, record the painted area
 * when reach_ is set, skip what lies outside the clip, and only then paint. Clip rectangles form a
 * stack over the clip the painter arrived with, and clipBounds_ mirrors the result for the skip
 * test. The painter's state is saved at construction and restored at destruction, so the painter
 * must outlive the object.
 */
#include "platform/kit/graphics/painter_graphics.h"

#include "platform/kit/graphics/graphics_geometry.h"
#include "platform/kit/graphics/picture_source.h"
#include "platform/win/codepage.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <map>

namespace kit {

namespace {

QRectF ToQt(const Rect& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }
QPointF ToQt(const Point& p) { return QPointF(p.x, p.y); }

QColor ToQt(const Color& c, double opacity) {
  // std::clamp hands a NaN straight back, so NaN is turned into 0 first. Opacity multiplies alpha:
  // 0.5 and 0.5 give 0.25.
  auto unit = [](double v) { return std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0); };
  return QColor::fromRgbF(static_cast<float>(unit(c.r)), static_cast<float>(unit(c.g)),
                          static_cast<float>(unit(c.b)),
                          static_cast<float>(unit(c.a) * unit(opacity)));
}

QString ToQt(const std::string& text) {
  return QString::fromStdString(platform::AnsiIsUtf8() ? text : platform::AnsiToUtf8(text));
}

// True when the brush paints something.
bool Paints(const Brush& brush) {
  if (brush.IsEmpty() || brush.opacity <= 0.0) return false;
  if (brush.IsGradient()) return true;
  return !brush.color1.IsNull() || !brush.texture.IsEmpty();
}

// The gradient of `brush` laid over `b`.
QBrush GradientBrush(const Brush& brush, const QRectF& b) {
  const QColor c1 = ToQt(brush.color1, brush.opacity);
  const QColor c2 = ToQt(brush.color2, brush.opacity);
  auto linear = [&](QPointF from, QPointF to, std::initializer_list<std::pair<double, bool>> stops) {
    QLinearGradient g(from, to);
    for (const auto& [at, second] : stops) g.setColorAt(at, second ? c2 : c1);
    return QBrush(g);
  };
  // The radius runs to the farthest corner, so the gradient covers the whole area: a focus in the
  // centre of 6 x 8 bounds gives 5. color2 sits at the focus and color1 at the rim. The lower
  // limit keeps the radius above zero when the bounds are a single point.
  auto radial = [&](QPointF focus) {
    double radius = 0.0;
    for (const QPointF& corner : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()})
      radius = std::max(radius, std::hypot(corner.x() - focus.x(), corner.y() - focus.y()));
    QRadialGradient g(focus, std::max(radius, 1e-6));
    g.setColorAt(0.0, c2);
    g.setColorAt(1.0, c1);
    return QBrush(g);
  };
  const double midX = b.center().x();
  const double midY = b.center().y();
  switch (brush.type) {
    case gradient::kVertical:
      return linear({midX, b.bottom()}, {midX, b.top()}, {{0.0, false}, {1.0, true}});
    case gradient::kHorizontal:
      return linear({b.left(), midY}, {b.right(), midY}, {{0.0, false}, {1.0, true}});
    case gradient::kDiagonalLeft:
      return linear(b.bottomLeft(), b.topRight(), {{0.0, false}, {1.0, true}});
    case gradient::kDiagonalRight:
      return linear(b.bottomRight(), b.topLeft(), {{0.0, false}, {1.0, true}});
    case gradient::kCentreHorizontal:
      return linear({midX, b.top()}, {midX, b.bottom()}, {{0.0, false}, {0.5, true}, {1.0, false}});
    case gradient::kCentreVertical:
      return linear({b.left(), midY}, {b.right(), midY}, {{0.0, false}, {0.5, true}, {1.0, false}});
    case gradient::kRadialTop: return radial({midX, b.top()});
    case gradient::kRadialCentre: return radial(b.center());
    case gradient::kRadialBottom: return radial({midX, b.bottom()});
    case gradient::kRadialLeft: return radial({b.left(), midY});
    case gradient::kRadialRight: return radial({b.right(), midY});
    case gradient::kRadialTopLeft: return radial(b.topLeft());
    case gradient::kRadialTopRight: return radial(b.topRight());
    case gradient::kRadialBottomLeft: return radial(b.bottomLeft());
    case gradient::kRadialBottomRight: return radial(b.bottomRight());
    case gradient::kPipeVertical:
      return linear({b.left(), midY}, {b.right(), midY}, {{0.0, false}, {0.35, true}, {1.0, false}});
    case gradient::kPipeHorizontal:
      return linear({midX, b.top()}, {midX, b.bottom()}, {{0.0, false}, {0.35, true}, {1.0, false}});
    case gradient::kBevel:
      return linear(b.topLeft(), b.bottomRight(),
                    {{0.0, false}, {0.1, true}, {0.9, true}, {1.0, false}});
    default:
      return QBrush(c1);
  }
}

// The Qt brush of `brush` for a shape whose bounds are `bounds`.
QBrush ToQt(const Brush& brush, const QRectF& bounds) {
  if (brush.IsGradient()) return GradientBrush(brush, bounds);
  if (!brush.texture.IsEmpty()) {
    const QImage texture = DecodePicture(brush.texture);
    // A texture that does not decode falls through to the plain colour at the end.
    if (!texture.isNull()) {
      QBrush textured(texture);
      // A texture brush is tiled from the painter's origin; the shift starts the tiles at the
      // corner of the bounds instead, so the pattern moves with the shape.
      textured.setTransform(QTransform::fromTranslate(bounds.left(), bounds.top()));
      return textured;
    }
  }
  return QBrush(ToQt(brush.color1, brush.opacity));
}

Qt::PenCapStyle CapOf(int cap) {
  switch (cap) {
    case stroke::kCapSquare: return Qt::SquareCap;
    case stroke::kCapRound:
    case stroke::kCapTriangle: return Qt::RoundCap;
    default: return Qt::FlatCap;
  }
}

Qt::PenJoinStyle JoinOf(int join) {
  switch (join) {
    case stroke::kJoinBevel: return Qt::BevelJoin;
    case stroke::kJoinRound: return Qt::RoundJoin;
    case stroke::kJoinMiterOrBevel: return Qt::SvgMiterJoin;
    default: return Qt::MiterJoin;
  }
}

Qt::PenStyle DashOf(int dash) {
  switch (dash) {
    case stroke::kDashDash: return Qt::DashLine;
    case stroke::kDashDot: return Qt::DotLine;
    case stroke::kDashDashDot: return Qt::DashDotLine;
    case stroke::kDashDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// Text alignment codes put the far edge at 1 and the centre at 2, the other way round from the
// picture alignments of PlacePicture. Other values mean left or top.
int AlignmentOf(const TextFormat& format) {
  int flags = 0;
  switch (format.alignHorz) {
    case 1: flags |= Qt::AlignRight; break;
    case 2: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignLeft; break;
  }
  switch (format.alignVert) {
    case 1: flags |= Qt::AlignBottom; break;
    case 2: flags |= Qt::AlignVCenter; break;
    default: flags |= Qt::AlignTop; break;
  }
  if (format.wordWrap) flags |= Qt::TextWordWrap;
  return flags;
}

// Laid-out single lines by text and font, kept for the next paint (the
// widgets draw the same few captions and labels over and over).
const QStaticText& StaticLine(const QString& text, const QFont& font) {
  // One store per thread, so painters on different threads never share it.
  thread_local std::map<std::pair<QString, QString>, QStaticText> lines;
  // The limit is checked before inserting, so the entry returned is not the one cleared. The
  // reference holds only until a later call on the same thread empties the map; inserts alone
  // leave it valid.
  if (lines.size() > 4096) lines.clear();
  // Colour is not part of the key, because the pen set at drawing time supplies it.
  auto [it, added] = lines.try_emplace({font.key(), text});
  if (added) {
    it->second.setText(text);
    it->second.setTextFormat(Qt::PlainText);
    it->second.setPerformanceHint(QStaticText::AggressiveCaching);
    it->second.prepare(QTransform(), font);
  }
  return it->second;
}

}  // namespace

QFont FontOf(const TextFormat& format) {
  QFont font = QGuiApplication::font();
  if (!format.family.empty()) font.setFamily(ToQt(format.family));
  // A size of zero or less becomes 9 points, which is 12 pixels: 9 x 96 / 72. The fixed 96 per
  // inch keeps the size independent of the device's resolution, and QFont does not accept a pixel
  // size of 0.
  const double points = format.size > 0.0f ? format.size : 9.0;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(format.weight, 100, 900)));
  font.setItalic(format.style == 1 || format.style == 2);
  font.setUnderline(format.underline);
  font.setStrikeOut(format.strikethrough);
  return font;
}

PainterGraphics::PainterGraphics(QPainter& painter) : painter_(painter) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The painter's own clip is kept as a path, for ApplyClip to put back, and as a transformed
  // bounding box for the skip test. Putting the path back gives the same area only while the
  // transform is the one in force here.
  baseClipping_ = painter_.hasClipping();
  if (baseClipping_) {
    baseClip_ = painter_.clipPath();
    baseBounds_ = painter_.transform().mapRect(baseClip_.boundingRect());
    clipBounds_ = baseBounds_;
  }
}

// Tells whether a box misses the clip by more than one unit, comparing both after the painter's
// transform. With a clip starting at 100, a box ending at 98 is skipped and one ending at 99.5 is
// still painted. Without a clip nothing is skipped.
bool PainterGraphics::Outside(const QRectF& bounds) const {
  if (!clipBounds_) return false;
  const QRectF device = painter_.transform().mapRect(bounds.normalized());
  // Touching counts as inside: antialiasing may colour the pixel at an edge.
  return device.right() < clipBounds_->left() - 1.0 || device.left() > clipBounds_->right() + 1.0 ||
         device.bottom() < clipBounds_->top() - 1.0 || device.top() > clipBounds_->bottom() + 1.0;
}

// Keeps only the font of the last format, so a call with another format changes what an earlier
// reference shows. Resetting the height to -1 makes FontHeight measure again for the new font.
const QFont& PainterGraphics::FontFor(const TextFormat& format) {
  if (!fontFormat_ || !(*fontFormat_ == format)) {
    font_ = FontOf(format);
    fontFormat_ = format;
    fontHeight_ = -1.0;
  }
  return font_;
}

double PainterGraphics::FontHeight(const TextFormat& format) {
  FontFor(format);
  if (fontHeight_ < 0.0) fontHeight_ = QFontMetricsF(font_, painter_.device()).height();
  return fontHeight_;
}

PainterGraphics::~PainterGraphics() { painter_.restore(); }

void PainterGraphics::AddReach(const QRectF& bounds) {
  if (reach_ != nullptr) {
    // Antialiasing colours the pixels that an edge passes through.
    const QTransform toDevice = painter_.deviceTransform();
    QRectF device = toDevice.mapRect(bounds.normalized()).adjusted(-2, -2, 2, 2);
    // The clip rectangles of the drawing itself bound what it paints; the
    // painter's own clip (the part of a window being painted) does not.
    if (!clips_.empty()) device &= toDevice.mapRect(clips_.back()).adjusted(-1, -1, 1, 1);
    if (!device.isEmpty()) *reach_ = reach_->isEmpty() ? device : reach_->united(device);
  }
}

// The reach is recorded before the skip test, so it also covers shapes that the painter's own clip
// hides. The control point box is cheap and contains the exact one, which is enough for both; the
// brush needs the exact box so that a gradient spans the shape edge to edge.
void PainterGraphics::FillPath(const QPainterPath& path, const Brush& brush) {
  if (!Paints(brush)) return;
  AddReach(path.controlPointRect());
  if (Outside(path.controlPointRect())) return;
  painter_.fillPath(path, ToQt(brush, path.boundingRect()));
}

void PainterGraphics::StrokePath(const QPainterPath& path, const Brush& brush, double lineWidth,
                                 const StrokeStyle* strokeStyle) {
  if (!Paints(brush) || !(lineWidth > 0.0)) return;
  // Miter joins may reach miterLimit x the width beyond a corner.
  const double reach =
      lineWidth / 2 * std::max(1.0, strokeStyle ? double(strokeStyle->miterLimit) : 10.0);
  if (reach_ != nullptr) {
    // A miter join reaches at most its limit times the pen width from the
    // corner (Qt's pen limit is 2 unless a stroke style sets one); other
    // joins and every cap stay within half the width.
    const bool miter = strokeStyle == nullptr || strokeStyle->lineJoin == stroke::kJoinMiter ||
                       strokeStyle->lineJoin == stroke::kJoinMiterOrBevel;
    const double limit = strokeStyle ? double(strokeStyle->miterLimit) : 2.0;
    const double out = lineWidth * (miter ? std::max(1.0, limit) : 1.0);
    AddReach(path.controlPointRect().adjusted(-out, -out, out, out));
  }
  // The skip margin is wider than the recorded one: a width of 3 without a stroke style records 6
  // but allows 15 here, from 1.5 x 10. Too wide costs a needless paint, while too narrow would
  // drop a visible stroke.
  if (Outside(path.controlPointRect().adjusted(-reach, -reach, reach, reach))) return;
  // Half the stroke lies outside the path, so the brush is laid over bounds grown by that much and
  // a gradient reaches the outer edge.
  const QRectF bounds = path.boundingRect().adjusted(-lineWidth / 2, -lineWidth / 2,
                                                     lineWidth / 2, lineWidth / 2);
  QPen pen(ToQt(brush, bounds), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (strokeStyle) {
    pen.setCapStyle(CapOf(strokeStyle->startCap));
    pen.setJoinStyle(JoinOf(strokeStyle->lineJoin));
    pen.setMiterLimit(strokeStyle->miterLimit);
    pen.setStyle(DashOf(strokeStyle->dashStyle));
    // QPen::setStyle resets the dash offset when the style changes, so the offset has to follow
    // it.
    pen.setDashOffset(strokeStyle->dashOffset);
  }
  painter_.strokePath(path, pen);
}

void PainterGraphics::FillRectangle(const Rect& rect, const Brush& brush) {
  QPainterPath path;
  path.addRect(ToQt(rect));
  FillPath(path, brush);
}

// The outline is centred on the edge: a rectangle from 0 to 10 with a line width of 2 paints from
// -1 to 11.
void PainterGraphics::DrawRectangle(const Rect& rect, const Brush& brush, double lineWidth,
                                    const StrokeStyle* strokeStyle) {
  QPainterPath path;
  path.addRect(ToQt(rect));
  StrokePath(path, brush, lineWidth, strokeStyle);
}

void PainterGraphics::FillRoundedRectangle(const Rect& rect, double radiusX, double radiusY,
                                           const Brush& brush) {
  QPainterPath path;
  path.addRoundedRect(ToQt(rect), radiusX, radiusY);
  FillPath(path, brush);
}

void PainterGraphics::DrawRoundedRectangle(const Rect& rect, double radiusX, double radiusY,
                                           const Brush& brush, double lineWidth,
                                           const StrokeStyle* strokeStyle) {
  QPainterPath path;
  path.addRoundedRect(ToQt(rect), radiusX, radiusY);
  StrokePath(path, brush, lineWidth, strokeStyle);
}

void PainterGraphics::FillEllipse(const Point& centre, double radiusX, double radiusY,
                                  const Brush& brush) {
  QPainterPath path;
  path.addEllipse(ToQt(centre), radiusX, radiusY);
  FillPath(path, brush);
}

void PainterGraphics::DrawEllipse(const Point& centre, double radiusX, double radiusY,
                                  const Brush& brush, double lineWidth,
                                  const StrokeStyle* strokeStyle) {
  QPainterPath path;
  path.addEllipse(ToQt(centre), radiusX, radiusY);
  StrokePath(path, brush, lineWidth, strokeStyle);
}

void PainterGraphics::DrawLine(const Point& from, const Point& to, const Brush& brush,
                               double lineWidth, const StrokeStyle* strokeStyle) {
  QPainterPath path(ToQt(from));
  path.lineTo(ToQt(to));
  StrokePath(path, brush, lineWidth, strokeStyle);
}

void PainterGraphics::DrawPolyline(const std::vector<Point>& points, const Brush& brush,
                                   double lineWidth, const StrokeStyle* strokeStyle) {
  // One point makes no segment, and front() below needs at least one point.
  if (points.size() < 2) return;
  QPainterPath path(ToQt(points.front()));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(ToQt(points[i]));
  StrokePath(path, brush, lineWidth, strokeStyle);
}

void PainterGraphics::DrawPolygon(const std::vector<Point>& points, const Brush& fill,
                                  const Brush& outline) {
  if (points.size() < 3) return;
  QPolygonF polygon;
  for (const Point& p : points) polygon << ToQt(p);
  QPainterPath path;
  path.addPolygon(polygon);
  // Closing the path gives the outline its last side and a join at the first corner. Under the
  // path's default odd-even rule, areas that a self-crossing polygon covers twice stay unfilled.
  path.closeSubpath();
  FillPath(path, fill);
  StrokePath(path, outline, 1.0, nullptr);
}

// The corners come from ArrowHeadCorners, and DrawPolygon paints them with an outline one unit
// wide. The mode is ignored.
void PainterGraphics::DrawArrowHead(const Point& tail, const Point& head, double size,
                                    const Brush& fill, const Brush& outline, double angleDegrees,
                                    int /*mode*/) {
  const auto corners = ArrowHeadCorners(tail, head, size, angleDegrees);
  DrawPolygon({corners.begin(), corners.end()}, fill, outline);
}

QRectF PainterGraphics::TextReach(const QRectF& box, const TextFormat& format,
                                  std::size_t bytes) {
  if (format.clipping) return box;
  // Unclipped text may run past its rectangle: at most every byte a widest
  // character, on one line or, with word wrap, one line per byte.
  const QFontMetricsF metrics(FontFor(format), painter_.device());
  const double n = static_cast<double>(bytes);
  const double across = std::max(box.width(), n * metrics.maxWidth());
  // Without word wrap the count is 1 + n because each byte could be a line break: 3 bytes make at
  // most 4 lines.
  const double down = std::max(box.height(), (format.wordWrap ? n : 1.0 + n) * metrics.lineSpacing());
  // Extra length grows away from the aligned edge. For an axis from 0 to 50 needing 200, code 1
  // gives -150 to 50, code 2 gives -75 to 125, and other codes give 0 to 200.
  auto span = [](double lo, double hi, double need, int align, double& from, double& to) {
    switch (align) {
      case 1: from = hi - need; to = hi; break;
      case 2: from = (lo + hi - need) / 2; to = from + need; break;
      default: from = lo; to = lo + need; break;
    }
  };
  double l, r, t, b;
  span(box.left(), box.right(), across, format.alignHorz, l, r);
  span(box.top(), box.bottom(), down, format.alignVert, t, b);
  return QRectF(QPointF(l, t), QPointF(r, b));
}

void PainterGraphics::DrawText(const std::string& text, const Rect& rect,
                               const TextFormat& format, const Brush& brush) {
  if (text.empty() || !Paints(brush)) return;
  const QRectF box = ToQt(rect).normalized();
  // The early exit is limited to cases where the estimate holds: turned text leaves the box
  // TextReach works with, and while a reach is being recorded hidden text has to be counted too.
  if (format.angle == 0.0 && reach_ == nullptr && Outside(TextReach(box, format, text.size()))) return;
  int flags = AlignmentOf(format);
  if (!format.clipping) flags |= Qt::TextDontClip;
  const QString qtext = ToQt(text);
  if (format.angle == 0.0 && !format.wordWrap && !qtext.contains(QLatin1Char('\n'))) {
    // One line: laid out once and kept, then placed by the alignment.
    const QStaticText& line = StaticLine(qtext, FontFor(format));
    const QSizeF size = line.size();
    // drawStaticText does not cut text at the box, so a clipped line takes this route only when it
    // fits whole; otherwise it goes on to drawText below, which does cut it.
    if (!format.clipping || (size.width() <= box.width() && size.height() <= box.height())) {
      double x = box.left(), y = box.top();
      if (format.alignHorz == 1) x = box.right() - size.width();
      if (format.alignHorz == 2) x = box.left() + (box.width() - size.width()) / 2;
      if (format.alignVert == 1) y = box.bottom() - size.height();
      if (format.alignVert == 2) y = box.top() + (box.height() - size.height()) / 2;
      if (reach_ != nullptr) {
        // Glyphs may stand a little out of their line's box.
        const double margin = FontHeight(format) / 2;
        AddReach(QRectF(QPointF(x, y), size).adjusted(-margin, -margin, margin, margin));
      }
      painter_.save();
      // font_ already belongs to this format, set by the FontFor call that fetched the line.
      painter_.setFont(font_);
      painter_.setPen(QPen(ToQt(brush, box), 1.0));
      painter_.drawStaticText(QPointF(x, y), line);
      painter_.restore();
      return;
    }
  }
  if (reach_ != nullptr) {
    QRectF reach = TextReach(box, format, text.size());
    const double margin = FontHeight(format);
    reach.adjust(-margin, -margin, margin, margin);
    if (format.angle != 0.0) {
      // Turned about the middle of the rectangle.
      QTransform turn;
      // QTransform applies the last call first: the middle goes to the origin, the turn happens
      // there, and the middle goes back. mapRect then gives the upright box around the turned one.
      turn.translate(box.center().x(), box.center().y());
      turn.rotate(format.angle);
      turn.translate(-box.center().x(), -box.center().y());
      reach = turn.mapRect(reach);
    }
    AddReach(reach);
  }
  painter_.save();
  painter_.setFont(FontFor(format));
  painter_.setPen(QPen(ToQt(brush, box), 1.0));
  if (format.angle != 0.0) {
    // Turned about the middle of the rectangle, y growing downward.
    painter_.translate(box.center());
    painter_.rotate(format.angle);
    painter_.translate(-box.center());
  }
  painter_.drawText(box, flags, qtext);
  painter_.restore();
}

Size PainterGraphics::MeasureText(const std::string& text, const TextFormat& format,
                                  double maxWidth) {
  if (text.empty()) return Size{};
  const QFontMetricsF metrics(FontFor(format), painter_.device());
  int flags = AlignmentOf(format);
  // Wrapping needs a positive width to wrap at; without one the text is measured on its own lines
  // in a box of 1e6, large enough to act as no limit. The format's angle is not taken into
  // account.
  const bool wrap = format.wordWrap && maxWidth > 0.0;
  if (!wrap) flags &= ~Qt::TextWordWrap;
  const QRectF bounds(0, 0, wrap ? maxWidth : 1e6, 1e6);
  const QSizeF size = metrics.boundingRect(bounds, flags, ToQt(text)).size();
  return Size{size.width(), size.height()};
}

Size PainterGraphics::GetImageSize(const Image& image) { return PictureSize(image); }

void PainterGraphics::DrawImage(const Image& image, const Rect& dest, double opacity) {
  if (!(opacity > 0.0)) return;
  AddReach(ToQt(dest));
  const QImage picture = DecodePicture(image);
  if (picture.isNull()) return;
  const double before = painter_.opacity();
  // Multiplied into the opacity the painter already has: 0.5 there and 0.5 here paint at 0.25, and
  // values above 1 count as 1.
  painter_.setOpacity(before * std::min(opacity, 1.0));
  painter_.drawImage(ToQt(dest), picture);
  painter_.setOpacity(before);
}

// Rebuilds the painter's clip from the base clip and the top of the stack, since a QPainter cannot
// take back a single clip. clipBounds_ must change along with it, or Outside would skip visible
// drawing.
void PainterGraphics::ApplyClip() {
  clipBounds_ = baseBounds_;
  if (!clips_.empty()) {
    const QRectF top = painter_.transform().mapRect(clips_.back());
    clipBounds_ = clipBounds_ ? clipBounds_->intersected(top) : top;
    // An empty intersection can come back as a rectangle at the origin, which would make Outside
    // treat things near the origin as visible. A box of no size at the clip's own corner takes its
    // place.
    if (clipBounds_->isEmpty()) clipBounds_ = QRectF(top.topLeft(), QSizeF(0, 0));
  }
  if (clips_.empty()) {
    if (baseClipping_)
      painter_.setClipPath(baseClip_, Qt::ReplaceClip);
    else
      painter_.setClipping(false);
    return;
  }
  if (baseClipping_) {
    // The base clip goes in first with replace, which drops the previous rectangle; the top one
    // then narrows it, so drawing stays inside the area the painter arrived with.
    painter_.setClipPath(baseClip_, Qt::ReplaceClip);
    painter_.setClipRect(clips_.back(), Qt::IntersectClip);
  } else {
    painter_.setClipRect(clips_.back(), Qt::ReplaceClip);
  }
}

void PainterGraphics::SetClipRect(const Rect& rect, ClipMode mode) {
  QRectF clip = ToQt(rect).normalized();
  // An intersecting entry is stored already cut by the one below it, so ApplyClip needs only the
  // top. An empty result is pushed as well, which keeps one ReleaseClipArea for each SetClipRect.
  if (mode == ClipMode::Intersect && !clips_.empty()) clip = clip.intersected(clips_.back());
  clips_.push_back(clip);
  ApplyClip();
}

void PainterGraphics::ReleaseClipArea() {
  // A release without a matching set does nothing, and the base clip stays in force.
  if (clips_.empty()) return;
  clips_.pop_back();
  ApplyClip();
}

}  // namespace kit
