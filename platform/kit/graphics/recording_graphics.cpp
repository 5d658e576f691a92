/*
 * Turns graphics calls into a list of records that can be read back afterwards. A drawing or clip
 * method asks Add for a new record, which comes with its operation and the clip in force, and then
 * fills in the arguments it was given. Setting a clip pushes onto a stack and releasing one pops
 * it, so the two calls have to be paired for later records to carry the right clip. Measuring text
 * and asking for a picture's size answer straight away and leave no record.
 */
#include "platform/kit/graphics/recording_graphics.h"

#include "platform/kit/graphics/graphics_geometry.h"
#include "platform/kit/graphics/picture_source.h"

#include <algorithm>

namespace kit {

namespace {

// Null means that no style was given and becomes an empty optional; otherwise the record holds its
// own copy instead of the caller's pointer.
std::optional<StrokeStyle> Copy(const StrokeStyle* style) {
  if (!style) return std::nullopt;
  return *style;
}

// Number of code points of a UTF-8 (or single-byte) text.
std::size_t CodePoints(const std::string& text, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the bit form 10xxxxxx and are passed over, so a character counts
  // once, at its lead byte: C3 A9 is two bytes but one code point.
  for (std::size_t i = from; i < to; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// The reference points into calls_ and holds only until the next record is added, since growing
// the vector can move its elements.
DrawCall& RecordingGraphics::Add(DrawOp op) {
  DrawCall& call = calls_.emplace_back();
  call.op = op;
  call.clip = CurrentClip();
  return call;
}

void RecordingGraphics::FillRectangle(const Rect& rect, const Brush& brush) {
  DrawCall& c = Add(DrawOp::FillRectangle);
  c.rect = rect;
  c.brush = brush;
}

void RecordingGraphics::DrawRectangle(const Rect& rect, const Brush& brush, double lineWidth,
                                      const StrokeStyle* strokeStyle) {
  DrawCall& c = Add(DrawOp::DrawRectangle);
  c.rect = rect;
  c.brush = brush;
  c.lineWidth = lineWidth;
  c.strokeStyle = Copy(strokeStyle);
}

void RecordingGraphics::FillRoundedRectangle(const Rect& rect, double radiusX, double radiusY,
                                             const Brush& brush) {
  DrawCall& c = Add(DrawOp::FillRoundedRectangle);
  c.rect = rect;
  c.radiusX = radiusX;
  c.radiusY = radiusY;
  c.brush = brush;
}

void RecordingGraphics::DrawRoundedRectangle(const Rect& rect, double radiusX, double radiusY,
                                             const Brush& brush, double lineWidth,
                                             const StrokeStyle* strokeStyle) {
  DrawCall& c = Add(DrawOp::DrawRoundedRectangle);
  c.rect = rect;
  c.radiusX = radiusX;
  c.radiusY = radiusY;
  c.brush = brush;
  c.lineWidth = lineWidth;
  c.strokeStyle = Copy(strokeStyle);
}

void RecordingGraphics::FillEllipse(const Point& centre, double radiusX, double radiusY,
                                    const Brush& brush) {
  DrawCall& c = Add(DrawOp::FillEllipse);
  c.points = {centre};
  c.radiusX = radiusX;
  c.radiusY = radiusY;
  c.brush = brush;
}

void RecordingGraphics::DrawEllipse(const Point& centre, double radiusX, double radiusY,
                                    const Brush& brush, double lineWidth,
                                    const StrokeStyle* strokeStyle) {
  DrawCall& c = Add(DrawOp::DrawEllipse);
  c.points = {centre};
  c.radiusX = radiusX;
  c.radiusY = radiusY;
  c.brush = brush;
  c.lineWidth = lineWidth;
  c.strokeStyle = Copy(strokeStyle);
}

void RecordingGraphics::DrawLine(const Point& from, const Point& to, const Brush& brush,
                                 double lineWidth, const StrokeStyle* strokeStyle) {
  DrawCall& c = Add(DrawOp::DrawLine);
  c.points = {from, to};
  c.brush = brush;
  c.lineWidth = lineWidth;
  c.strokeStyle = Copy(strokeStyle);
}

void RecordingGraphics::DrawPolyline(const std::vector<Point>& points, const Brush& brush,
                                     double lineWidth, const StrokeStyle* strokeStyle) {
  DrawCall& c = Add(DrawOp::DrawPolyline);
  c.points = points;
  c.brush = brush;
  c.lineWidth = lineWidth;
  c.strokeStyle = Copy(strokeStyle);
}

void RecordingGraphics::DrawPolygon(const std::vector<Point>& points, const Brush& fill,
                                    const Brush& outline) {
  DrawCall& c = Add(DrawOp::DrawPolygon);
  c.points = points;
  c.brush = fill;
  c.outline = outline;
  // The call takes no line width, so the outline is recorded as one unit wide.
  c.lineWidth = 1.0;
}

void RecordingGraphics::DrawArrowHead(const Point& tail, const Point& head, double size,
                                      const Brush& fill, const Brush& outline,
                                      double angleDegrees, int mode) {
  DrawCall& c = Add(DrawOp::DrawArrowHead);
  // The corners are worked out now and stored beside the inputs they come from, so both can be
  // checked.
  const auto corners = ArrowHeadCorners(tail, head, size, angleDegrees);
  c.points.assign(corners.begin(), corners.end());
  c.tail = tail;
  c.head = head;
  c.size = size;
  c.angle = angleDegrees;
  c.mode = mode;
  c.brush = fill;
  c.outline = outline;
  c.lineWidth = 1.0;
}

void RecordingGraphics::DrawText(const std::string& text, const Rect& rect,
                                 const TextFormat& format, const Brush& brush) {
  DrawCall& c = Add(DrawOp::DrawText);
  c.text = text;
  c.rect = rect;
  c.format = format;
  c.brush = brush;
}

Size RecordingGraphics::MeasureText(const std::string& text, const TextFormat& /*format*/,
                                    double /*maxWidth*/) {
  if (text.empty()) return Size{};
  std::size_t lines = 0;
  std::size_t widest = 0;
  std::size_t start = 0;
  while (true) {
    // On the last line find gives npos, which min turns into the text's length, and that ends the
    // loop below. "ab\ncde" has 2 lines and a widest of 3, so it measures 21 x 30; a trailing '\n'
    // adds an empty line, so "ab\n" measures 14 x 30.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    widest = std::max(widest, CodePoints(text, start, end));
    ++lines;
    if (end >= text.size()) break;
    start = end + 1;
  }
  return Size{static_cast<double>(widest) * kCharWidth, static_cast<double>(lines) * kLineHeight};
}

Size RecordingGraphics::GetImageSize(const Image& image) { return PictureSize(image); }

void RecordingGraphics::DrawImage(const Image& image, const Rect& dest, double opacity) {
  DrawCall& c = Add(DrawOp::DrawImage);
  c.image = image;
  c.rect = dest;
  c.opacity = opacity;
}

void RecordingGraphics::SetClipRect(const Rect& rect, ClipMode mode) {
  // Recorded before the push, so the record's clip is the one in force outside, while rect stays
  // as the caller asked for it.
  DrawCall& c = Add(DrawOp::SetClipRect);
  c.rect = rect;
  c.clipMode = mode;
  Rect clip = rect;
  // Only the innermost entry matters, as it was combined with its outer one when pushed: 50..150
  // inside 0..100 becomes 50..100. With another mode or an empty stack the rectangle is taken
  // unchanged.
  if (mode == ClipMode::Intersect && !clips_.empty()) {
    const Rect& outer = clips_.back();
    clip = Rect(std::max(clip.left, outer.left), std::max(clip.top, outer.top),
                std::min(clip.right, outer.right), std::min(clip.bottom, outer.bottom));
  }
  clips_.push_back(clip);
}

void RecordingGraphics::ReleaseClipArea() {
  // Recorded before the pop, so the record carries the clip being released. A release with nothing
  // set is still recorded, but must not reach pop_back, which is undefined on an empty vector.
  Add(DrawOp::ReleaseClipArea);
  if (!clips_.empty()) clips_.pop_back();
}

// Returns copies, so the result stays valid after more drawing or Clear, unlike the reference from
// the overload without arguments.
std::vector<DrawCall> RecordingGraphics::Calls(DrawOp op) const {
  std::vector<DrawCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [op](const DrawCall& c) { return c.op == op; });
  return out;
}

std::size_t RecordingGraphics::Count(DrawOp op) const {
  return static_cast<std::size_t>(std::count_if(
      calls_.begin(), calls_.end(), [op](const DrawCall& c) { return c.op == op; }));
}

void RecordingGraphics::Clear() {
  calls_.clear();
  // The clip stack goes too, so later records start without a clip even if a SetClipRect was not
  // released.
  clips_.clear();
}

std::optional<Rect> RecordingGraphics::CurrentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

const char* DrawOpName(DrawOp op) {
  switch (op) {
    case DrawOp::FillRectangle: return "FillRectangle";
    case DrawOp::DrawRectangle: return "DrawRectangle";
    case DrawOp::FillRoundedRectangle: return "FillRoundedRectangle";
    case DrawOp::DrawRoundedRectangle: return "DrawRoundedRectangle";
    case DrawOp::FillEllipse: return "FillEllipse";
    case DrawOp::DrawEllipse: return "DrawEllipse";
    case DrawOp::DrawLine: return "DrawLine";
    case DrawOp::DrawPolyline: return "DrawPolyline";
    case DrawOp::DrawPolygon: return "DrawPolygon";
    case DrawOp::DrawArrowHead: return "DrawArrowHead";
    case DrawOp::DrawText: return "DrawText";
    case DrawOp::DrawImage: return "DrawImage";
    case DrawOp::SetClipRect: return "SetClipRect";
    case DrawOp::ReleaseClipArea: return "ReleaseClipArea";
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler can warn
  // when a new operation lacks its case.
  return "?";
}

}  // namespace kit
