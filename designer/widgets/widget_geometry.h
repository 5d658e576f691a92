// The numbers behind the widgets' drawing: scroll bar buttons and arrows,
// thumb grip lines, slider ticks, the bar gauge's scale, the check box square
// and the circle gauge's needle. Kept apart from the drawing calls so each
// layout can be checked as plain geometry.
#pragma once

#include "platform/kit/graphics/graphics_geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace designer {

namespace widget_geometry {

// A double converted to a 32-bit integer by truncation toward zero. Values
// beyond the 32-bit range saturate and NaN gives 0, so a degenerate widget
// never reaches an undefined conversion.
int TruncateToInt(double value);

// x >> 1 on the 32-bit pattern of x, taken unsigned.
inline std::uint32_t UnsignedHalf(std::int64_t value) {
  return static_cast<std::uint32_t>(value) >> 1;
}

// Side of the square buttons at both ends of a scroll bar whose length along
// its axis is `length`: a quarter of the length, at most 30.
std::uint32_t ScrollButtonSize(double length);

enum class ArrowDirection { Up, Down, Left, Right };

// The arrow head shown on a scroll bar button: tail and head points and the
// head's size, for a button with the given edges.
struct ButtonArrow {
  kit::Point tail;
  kit::Point head;
  double size = 0.0;
};
ButtonArrow ScrollButtonArrow(ArrowDirection direction, double left, double top, double right,
                              double bottom);

// Length of the thumb of a scroll bar: view x track / total, where the track
// is the bar's length less both buttons and a gap of 2 before each. None
// when the total count is 0 (the thumb cannot be laid out).
std::optional<double> ScrollThumbLength(double length, std::uint32_t buttonSize,
                                        std::uint32_t viewCount, std::uint32_t totalCount);

// One grip line across a thumb.
struct GripLine {
  kit::Point from;
  kit::Point to;
  bool dark = false;  // grip dark, else grip light
};
// The grip lines of a thumb with the given edges: two middle lines, and four
// more when the thumb is longer than 20 along its axis.
std::vector<GripLine> ThumbGripLines(double left, double top, double right, double bottom,
                                     bool vertical);

// Ticks closer than this many pixels cannot be told apart (a smoothed line
// covers two pixels, and a gap as wide must follow): a denser scale shows
// every n-th tick, the smallest n that spaces them so, and that way its
// drawing work stays bounded by its size.
constexpr double kMinTickGap = 4.0;

// Positions along the slider's axis of its ticks: `count` ticks from
// `origin`, `span` / count apart, then one more at `last`; of a dense count
// the ticks that fit (see kMinTickGap). Empty for a count of 0 or below.
std::vector<double> SliderTickPositions(double origin, double span, double last,
                                        std::int64_t count);

// The bar gauge's scale: values from the minimum in steps while they do not
// pass the maximum; tick i is the i-th value.
struct ScaleTick {
  std::uint32_t index = 0;
  std::int64_t value = 0;
  bool major = false;  // the value is a multiple of the major step
  bool label = false;  // the value's label is drawn
};
struct GaugeScale {
  std::uint32_t intervals = 0;  // (max - min) / step, unsigned
  double spacing = 0.0;         // span / intervals
  std::vector<ScaleTick> ticks;
};
// Labels side by side keep this many pixels between their texts, so that
// two numbers never read as one.
constexpr double kLabelGap = 2.0;

// How many pixels the label of a value takes along the scale, from where
// the label starts (a gap after it included).
using LabelExtent = std::function<double(std::int64_t value)>;
// `span` is the scale's length in pixels. A scale whose ticks would lie
// closer than kMinTickGap keeps the ticks that fit, every n-th one with n
// chosen to keep the major ticks where it can. The kept major values are
// labelled: every m-th of them from the first, for the smallest m at which
// no label overlaps the next one labelled (each `labelExtent` long; none
// given: labels take no room, and every one is drawn). A step of 0 or less
// or a range of no whole step give no ticks; a major step of 0 gives no
// major ticks (and so no labels).
GaugeScale BarGaugeScale(int minValue, int maxValue, int tickStep, int majorStep, double span,
                         const LabelExtent& labelExtent = {});

// Top edge of the 16 x 16 square of a check box or radio button.
int CheckSquareTop(double top, double bottom);

// The circle gauge's needle: centre, side point, tip, other side point,
// pointing at the minimum angle + 180 degrees.
std::array<kit::Point, 4> NeedlePolygon(double left, double top, std::uint32_t needleX,
                                        std::uint32_t needleY, int minAngle,
                                        std::uint32_t needleLength);

}  // namespace widget_geometry

}  // namespace designer
