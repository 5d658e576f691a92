// A graphics manager that draws nothing and records every call, for tests
// that check what an object draws: the operation, its geometry, brushes,
// line width, stroke style, text and the clip in force. Text is measured
// with fixed metrics so layouts come out the same on every machine;
// pictures are decoded for their size like the painter does.
#pragma once

#include "platform/kit/graphics/graphics_manager.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit {

enum class DrawOp {
  FillRectangle,
  DrawRectangle,
  FillRoundedRectangle,
  DrawRoundedRectangle,
  FillEllipse,
  DrawEllipse,
  DrawLine,
  DrawPolyline,
  DrawPolygon,
  DrawArrowHead,
  DrawText,
  DrawImage,
  SetClipRect,
  ReleaseClipArea,
};

// One recorded call. Only the fields that the operation takes are set.
struct DrawCall {
  DrawOp op = DrawOp::FillRectangle;
  Rect rect;                  // rectangles, text and picture rectangles, clips
  std::vector<Point> points;  // line: from, to; ellipse: centre; polyline and polygon
                              // points; arrow head: its corners, apex first
  double radiusX = 0.0;
  double radiusY = 0.0;
  Brush brush;    // fill, stroke or text brush; polygon and arrow head: the fill
  Brush outline;  // polygon and arrow head
  double lineWidth = 0.0;
  std::optional<StrokeStyle> strokeStyle;
  Point tail, head;  // arrow head
  double size = 0.0;
  double angle = 0.0;
  int mode = 0;
  std::string text;
  TextFormat format;
  Image image;
  double opacity = 1.0;
  ClipMode clipMode = ClipMode::Intersect;
  std::optional<Rect> clip;  // the clip in force when the call was made
};

class RecordingGraphics : public GraphicsManager {
 public:
  // Fixed text metrics: every character (code point) is `charWidth` wide and
  // every line `lineHeight` high. MeasureText splits lines at '\n'; the
  // width is that of the longest line. Word wrap is not simulated.
  static constexpr double kCharWidth = 7.0;
  static constexpr double kLineHeight = 15.0;

  KIT_GRAPHICS_MANAGER_OVERRIDES

  const std::vector<DrawCall>& Calls() const { return calls_; }
  // The recorded calls of one operation, in order.
  std::vector<DrawCall> Calls(DrawOp op) const;
  std::size_t Count(DrawOp op) const;
  void Clear();
  // The clip in force now (none when nothing is set).
  std::optional<Rect> CurrentClip() const;

 private:
  DrawCall& Add(DrawOp op);

  std::vector<DrawCall> calls_;
  std::vector<Rect> clips_;
};

// A readable name of the operation, for test messages.
const char* DrawOpName(DrawOp op);

}  // namespace kit
