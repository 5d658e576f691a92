// The graphics manager: every drawing operation that canvas objects use to
// paint themselves. Objects draw only through this interface, so the same
// drawing code paints the canvas window (a manager over QPainter), an
// exported picture, or a recording that tests read back. No Qt here.
//
// Conventions of every implementation:
// - Coordinates are canvas pixels as doubles, y growing downward.
// - A brush's colour alpha is multiplied by the brush's opacity. A solid
//   brush whose colour is all 0.0 ("no colour") draws nothing; so does an
//   empty brush (Brush::IsEmpty).
// - Gradient brushes (Brush::type 1 to 18) are laid over the bounds of the
//   shape they fill. Kind 1 runs vertically, color1 at the bottom edge and
//   color2 at the top; kind 2 runs horizontally, color1 at the left edge and
//   color2 at the right. The other kinds are diagonal, centred, radial,
//   pipe and bevel forms of the same two colours (namespace gradient).
// - Outlines are stroked centred on the shape's edge with the given line
//   width; a line width of 0 or less draws nothing.
// - Drawing stays inside the clip rectangle last set and not yet released.
#pragma once

#include "platform/kit/model/values.h"

#include <string>
#include <vector>

namespace kit {

// The numbers of a stroke style's caps, line join and dash style.
namespace stroke {
constexpr int kCapFlat = 0;
constexpr int kCapSquare = 1;
constexpr int kCapRound = 2;
constexpr int kCapTriangle = 3;
constexpr int kJoinMiter = 0;
constexpr int kJoinBevel = 1;
constexpr int kJoinRound = 2;
constexpr int kJoinMiterOrBevel = 3;
constexpr int kDashSolid = 0;
constexpr int kDashDash = 1;
constexpr int kDashDot = 2;
constexpr int kDashDashDot = 3;
constexpr int kDashDashDotDot = 4;
}  // namespace stroke

// The gradient kinds of Brush::type. Linear kinds name the direction in
// which the colour changes and where color1 sits; centred, radial, pipe and
// bevel kinds have color2 at their centre line, focus or inner edge and
// color1 at the rim.
namespace gradient {
constexpr int kSolid = 0;
constexpr int kVertical = 1;             // color1 at the bottom, color2 at the top
constexpr int kHorizontal = 2;           // color1 at the left, color2 at the right
constexpr int kDiagonalLeft = 3;         // color1 at the bottom left, color2 at the top right
constexpr int kDiagonalRight = 4;        // color1 at the bottom right, color2 at the top left
constexpr int kCentreHorizontal = 5;     // color2 along the horizontal middle line
constexpr int kCentreVertical = 6;       // color2 along the vertical middle line
constexpr int kRadialTop = 7;            // radial kinds: color2 at the focus
constexpr int kRadialCentre = 8;
constexpr int kRadialBottom = 9;
constexpr int kRadialLeft = 10;
constexpr int kRadialRight = 11;
constexpr int kRadialTopLeft = 12;
constexpr int kRadialTopRight = 13;
constexpr int kRadialBottomLeft = 14;
constexpr int kRadialBottomRight = 15;
constexpr int kPipeVertical = 16;        // color2 along the vertical middle, rounded
constexpr int kPipeHorizontal = 17;      // color2 along the horizontal middle, rounded
constexpr int kBevel = 18;               // color2 inside, color1 at a narrow rim
constexpr int kLast = 18;
}  // namespace gradient

// How a new clip rectangle combines with the one in force.
enum class ClipMode {
  Replace,    // the new rectangle alone
  Intersect,  // the part of the new rectangle inside the current clip
};

// The overrides that an implementation of GraphicsManager declares, with the
// interface's default arguments; its class body names this once.
#define KIT_GRAPHICS_MANAGER_OVERRIDES                                                             \
  void FillRectangle(const Rect& rect, const Brush& brush) override;                               \
  void DrawRectangle(const Rect& rect, const Brush& brush, double lineWidth = 1.0,                 \
                     const StrokeStyle* strokeStyle = nullptr) override;                           \
  void FillRoundedRectangle(const Rect& rect, double radiusX, double radiusY,                      \
                            const Brush& brush) override;                                          \
  void DrawRoundedRectangle(const Rect& rect, double radiusX, double radiusY, const Brush& brush,  \
                            double lineWidth = 1.0,                                                \
                            const StrokeStyle* strokeStyle = nullptr) override;                    \
  void FillEllipse(const Point& centre, double radiusX, double radiusY,                            \
                   const Brush& brush) override;                                                   \
  void DrawEllipse(const Point& centre, double radiusX, double radiusY, const Brush& brush,        \
                   double lineWidth = 1.0, const StrokeStyle* strokeStyle = nullptr) override;     \
  void DrawLine(const Point& from, const Point& to, const Brush& brush, double lineWidth = 1.0,    \
                const StrokeStyle* strokeStyle = nullptr) override;                                \
  void DrawPolyline(const std::vector<Point>& points, const Brush& brush, double lineWidth = 1.0,  \
                    const StrokeStyle* strokeStyle = nullptr) override;                            \
  void DrawPolygon(const std::vector<Point>& points, const Brush& fill,                            \
                   const Brush& outline) override;                                                 \
  void DrawArrowHead(const Point& tail, const Point& head, double size, const Brush& fill,         \
                     const Brush& outline, double angleDegrees = 150.0, int mode = 2) override;    \
  void DrawText(const std::string& text, const Rect& rect, const TextFormat& format,               \
                const Brush& brush) override;                                                      \
  Size MeasureText(const std::string& text, const TextFormat& format,                              \
                   double maxWidth = 0.0) override;                                                \
  Size GetImageSize(const Image& image) override;                                                  \
  void DrawImage(const Image& image, const Rect& dest, double opacity = 1.0) override;             \
  void SetClipRect(const Rect& rect, ClipMode mode = ClipMode::Intersect) override;                \
  void ReleaseClipArea() override;

class GraphicsManager {
 public:
  virtual ~GraphicsManager() = default;

  // Rectangles.
  virtual void FillRectangle(const Rect& rect, const Brush& brush) = 0;
  // The outline of `rect`, `lineWidth` wide, solid unless a stroke style
  // is given.
  virtual void DrawRectangle(const Rect& rect, const Brush& brush, double lineWidth = 1.0,
                             const StrokeStyle* strokeStyle = nullptr) = 0;

  // Rectangles with rounded corners of radii `radiusX` and `radiusY`.
  virtual void FillRoundedRectangle(const Rect& rect, double radiusX, double radiusY,
                                    const Brush& brush) = 0;
  virtual void DrawRoundedRectangle(const Rect& rect, double radiusX, double radiusY,
                                    const Brush& brush, double lineWidth = 1.0,
                                    const StrokeStyle* strokeStyle = nullptr) = 0;

  // Ellipses given by their centre and radii.
  virtual void FillEllipse(const Point& centre, double radiusX, double radiusY,
                           const Brush& brush) = 0;
  virtual void DrawEllipse(const Point& centre, double radiusX, double radiusY,
                           const Brush& brush, double lineWidth = 1.0,
                           const StrokeStyle* strokeStyle = nullptr) = 0;

  // A straight line from `from` to `to`.
  virtual void DrawLine(const Point& from, const Point& to, const Brush& brush,
                        double lineWidth = 1.0, const StrokeStyle* strokeStyle = nullptr) = 0;

  // An open line through `points` in order; joins and caps follow the stroke
  // style. Nothing for fewer than two points.
  virtual void DrawPolyline(const std::vector<Point>& points, const Brush& brush,
                            double lineWidth = 1.0,
                            const StrokeStyle* strokeStyle = nullptr) = 0;

  // A closed polygon: filled with `fill` first, then its edges stroked with
  // `outline`, width 1. Nothing for fewer than three points.
  virtual void DrawPolygon(const std::vector<Point>& points, const Brush& fill,
                           const Brush& outline) = 0;

  // An arrow head: a triangle whose apex lies `size` beyond `head` in the
  // direction from `tail` to `head`, with legs turned by -angle and +angle
  // degrees from that direction, of length size / sin(angle / 180) (see
  // ArrowHeadCorners in graphics_geometry.h). Filled with `fill`, outlined
  // with `outline`, width 1. The tail only gives the direction; no shaft is
  // drawn. Every mode draws this triangle.
  virtual void DrawArrowHead(const Point& tail, const Point& head, double size,
                             const Brush& fill, const Brush& outline,
                             double angleDegrees = 150.0, int mode = 2) = 0;

  // Text laid out in `rect` by the text format: alignments, word wrap,
  // clipping to `rect`, font, angle. Drawn with the brush's colour. Texts
  // and picture paths are in the program's character set (the locale's,
  // see platform/win/codepage.h), as the objects keep them.
  virtual void DrawText(const std::string& text, const Rect& rect, const TextFormat& format,
                        const Brush& brush) = 0;
  // The size the text takes in the format; with a `maxWidth` above 0 and
  // word wrap on, lines are broken to fit that width.
  virtual Size MeasureText(const std::string& text, const TextFormat& format,
                           double maxWidth = 0.0) = 0;

  // Pictures. The size of the decoded picture in pixels, or 0 x 0 when it
  // names nothing that can be decoded (a missing file, a file that is no
  // picture, an unknown resource).
  virtual Size GetImageSize(const Image& image) = 0;
  // The picture scaled into `dest` at the given opacity (0.0 to 1.0).
  // Nothing when it cannot be decoded.
  virtual void DrawImage(const Image& image, const Rect& dest, double opacity = 1.0) = 0;

  // Clip rectangles, kept as a stack: each set is undone by one release,
  // which brings back the clip in force before it. A release with nothing
  // set does nothing.
  virtual void SetClipRect(const Rect& rect, ClipMode mode = ClipMode::Intersect) = 0;
  virtual void ReleaseClipArea() = 0;
};

}  // namespace kit
