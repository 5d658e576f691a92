#include "designer/widgets/widget_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace designer {

namespace widget_geometry {

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}

std::uint32_t ScrollButtonSize(double length) {
  return std::min(static_cast<std::uint32_t>(TruncateToInt(length * 0.25)), 30u);
}

ButtonArrow ScrollButtonArrow(ArrowDirection direction, double left, double top, double right,
                              double bottom) {
  const int w = TruncateToInt(right - left);
  const int h = TruncateToInt(bottom - top);
  const double halfW = UnsignedHalf(w);
  const double halfH = UnsignedHalf(h);
  const double cx = left + halfW;
  const double cy = top + halfH;
  ButtonArrow arrow;
  arrow.size = static_cast<double>(static_cast<std::uint32_t>(std::min(w, h)) >> 2);
  switch (direction) {
    case ArrowDirection::Up: {
      const double c = TruncateToInt(halfH * 1.2);
      arrow.tail = {cx, top + c + halfW};
      arrow.head = {cx, top + c};
      break;
    }
    case ArrowDirection::Down:
      arrow.tail = {cx, cy - halfW};
      arrow.head = {cx, cy};
      break;
    case ArrowDirection::Right:
      arrow.tail = {left, cy};
      arrow.head = {cx, cy};
      break;
    case ArrowDirection::Left:
      arrow.tail = {left + 2 * halfW, cy};
      arrow.head = {cx, cy};
      break;
  }
  return arrow;
}

std::optional<double> ScrollThumbLength(double length, std::uint32_t buttonSize,
                                        std::uint32_t viewCount, std::uint32_t totalCount) {
  if (totalCount == 0) return std::nullopt;
  const double track = length - 2.0 * (static_cast<double>(buttonSize) + 2.0);
  return static_cast<double>(viewCount) * track / static_cast<double>(totalCount);
}

std::vector<GripLine> ThumbGripLines(double left, double top, double right, double bottom,
                                     bool vertical) {
  const std::int64_t w = TruncateToInt(right - left);
  const std::int64_t h = TruncateToInt(bottom - top);
  // Across the thumb: the lines are centred on the thumb's breadth; along
  // it they sit around its middle.
  const std::int64_t breadth = vertical ? w : h;
  const std::int64_t length = vertical ? h : w;
  const std::int64_t alongStart = TruncateToInt(vertical ? top : left);
  const std::int64_t acrossStart = TruncateToInt(vertical ? left : top);
  const std::int64_t c = alongStart + UnsignedHalf(length);
  const std::int64_t mid = acrossStart + UnsignedHalf(breadth) - 1;
  const std::int64_t k = UnsignedHalf(breadth - 6);
  // The ends are taken in the 32-bit unsigned arithmetic of the halvings: a
  // thumb narrower than 6 has a huge k, and its lines then lie far beyond
  // the thumb instead of running across the whole canvas.
  auto wrap = [](std::int64_t v) { return static_cast<double>(static_cast<std::uint32_t>(v)); };
  const double from = wrap(mid - (k >> 1));
  const double to = wrap(mid + k - (k >> 1));

  struct Offset {
    int delta;
    bool dark;
  };
  std::vector<Offset> offsets{{-1, true}, {0, false}};
  if (length > 20) offsets.insert(offsets.end(), {{-5, true}, {-4, false}, {3, true}, {4, false}});

  std::vector<GripLine> lines;
  for (const Offset& o : offsets) {
    const double at = wrap(c + o.delta);
    if (vertical)
      lines.push_back({{from, at}, {to, at}, o.dark});
    else
      lines.push_back({{at, from}, {at, to}, o.dark});
  }
  return lines;
}

namespace {

// How many ticks apart the kept ticks of a scale of `intervals` intervals
// over `span` pixels lie: 1 while all of them fit. The count of kept ticks
// is then at most span / kMinTickGap + 1, whatever the count of values.
std::uint64_t TickStride(std::uint64_t intervals, double span) {
  if (!(span > 0.0)) return intervals + 1;  // room for the first tick only
  const double stride = std::ceil(static_cast<double>(intervals) * kMinTickGap / span);
  if (!(stride > 1.0)) return 1;
  if (stride >= static_cast<double>(intervals) + 1.0) return intervals + 1;
  return static_cast<std::uint64_t>(stride);
}

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
  while (b != 0) {
    const std::int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Leaves the labels of every m-th labelled tick, from the first, for the
// smallest m at which no label reaches the next one kept: the labels keep
// an even rhythm along the scale, as the ticks do.
void KeepLabelsApart(GaugeScale& scale, const LabelExtent& labelExtent) {
  struct Label {
    ScaleTick* tick;
    double at;      // where the label starts along the scale
    double extent;  // its length along the scale
  };
  std::vector<Label> labels;
  for (ScaleTick& t : scale.ticks)
    if (t.label)
      labels.push_back({&t, static_cast<double>(t.index) * scale.spacing, labelExtent(t.value)});
  auto apart = [&labels](std::size_t m) {
    for (std::size_t k = 0; k + m < labels.size(); k += m)
      if (labels[k + m].at - labels[k].at < labels[k].extent) return false;
    return true;
  };
  std::size_t m = 1;
  while (m < labels.size() && !apart(m)) ++m;
  for (std::size_t k = 0; k < labels.size(); ++k) labels[k].tick->label = k % m == 0;
}

}  // namespace

std::vector<double> SliderTickPositions(double origin, double span, double last,
                                        std::int64_t count) {
  std::vector<double> positions;
  if (count <= 0) return positions;
  const double step = span / static_cast<double>(count);
  const std::uint64_t stride = TickStride(static_cast<std::uint64_t>(count), span);
  for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(count); i += stride)
    positions.push_back(origin + static_cast<double>(i) * step);
  // The end tick always stands; kept ticks too close to it give way (all but
  // the first).
  if (stride > 1) {
    while (positions.size() > 1 && std::abs(last - positions.back()) < kMinTickGap)
      positions.pop_back();
  }
  positions.push_back(last);
  return positions;
}

GaugeScale BarGaugeScale(int minValue, int maxValue, int tickStep, int majorStep, double span,
                         const LabelExtent& labelExtent) {
  GaugeScale scale;
  if (tickStep <= 0) return scale;
  scale.intervals = (static_cast<std::uint32_t>(maxValue) - static_cast<std::uint32_t>(minValue)) /
                    static_cast<std::uint32_t>(tickStep);
  if (maxValue < minValue || scale.intervals == 0) return scale;
  scale.spacing = span / scale.intervals;
  const std::int64_t step = tickStep;
  const std::int64_t major = majorStep < 0 ? -static_cast<std::int64_t>(majorStep) : majorStep;
  auto isMajor = [&](std::int64_t v) { return major != 0 && v % major == 0; };
  const std::uint64_t last = scale.intervals;

  std::uint64_t stride = TickStride(last, span);
  std::uint64_t first = 0;
  if (stride > 1 && major != 0) {
    // Major values recur every `period` ticks from the first of them; the
    // stride is made a multiple or a divisor of the period, so that the
    // kept ticks still show the major ones.
    const std::int64_t period = major / Gcd(step, major);
    const std::uint64_t search =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(period), last + 1);
    std::optional<std::uint64_t> firstMajor;
    if (search <= (1u << 20)) {
      for (std::uint64_t i = 0; i < search && !firstMajor; ++i)
        if (isMajor(minValue + static_cast<std::int64_t>(i) * step)) firstMajor = i;
    }
    if (firstMajor) {
      const auto p = static_cast<std::uint64_t>(period);
      if (stride >= p) {
        stride = (stride + p - 1) / p * p;
      } else if (p <= (1u << 20)) {
        while (p % stride != 0) ++stride;
      }
      first = *firstMajor % stride;
    }
  }

  for (std::uint64_t i = first; i <= last; i += stride) {
    const std::int64_t v = minValue + static_cast<std::int64_t>(i) * step;
    ScaleTick tick{static_cast<std::uint32_t>(i), v, isMajor(v), false};
    tick.label = tick.major;
    scale.ticks.push_back(tick);
  }
  if (labelExtent) KeepLabelsApart(scale, labelExtent);
  return scale;
}

int CheckSquareTop(double top, double bottom) {
  return TruncateToInt(top + (bottom - top - 16.0) * 0.5);
}

std::array<kit::Point, 4> NeedlePolygon(double left, double top, std::uint32_t needleX,
                                        std::uint32_t needleY, int minAngle,
                                        std::uint32_t needleLength) {
  const double cx = TruncateToInt(left + needleX);
  const double cy = TruncateToInt(top + needleY);
  // Angles in single precision, as the needle has always been laid out.
  const float a = static_cast<float>(minAngle);
  const float pi = 3.1415927f;
  auto along = [&](float k, double distance) {
    const float angle = (a + k) / 180.0f * pi;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return kit::Point{cx + distance * c, cy + distance * s};
  };
  return {kit::Point{cx, cy}, along(255.0f, 5.0), along(180.0f, needleLength),
          along(135.0f, 5.0)};
}

}  // namespace widget_geometry

}  // namespace designer
