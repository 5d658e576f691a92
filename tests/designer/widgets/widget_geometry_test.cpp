#include "designer/widgets/widget_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace designer;

namespace wg = widget_geometry;

namespace {

TEST(WidgetGeometry, TruncationIsTowardZeroAndSaturates) {
  EXPECT_EQ(wg::TruncateToInt(107.9), 107);
  EXPECT_EQ(wg::TruncateToInt(-3.7), -3);
  EXPECT_EQ(wg::TruncateToInt(1e12), std::numeric_limits<int>::max());
  EXPECT_EQ(wg::TruncateToInt(-1e12), std::numeric_limits<int>::min());
  EXPECT_EQ(wg::TruncateToInt(std::nan("")), 0);
  EXPECT_EQ(wg::UnsignedHalf(-2), 0x7FFFFFFFu);
}

TEST(WidgetGeometry, ScrollButtonIsQuarterOfLengthAtMostThirty) {
  EXPECT_EQ(wg::ScrollButtonSize(150), 30u);  // 37 limited to 30
  EXPECT_EQ(wg::ScrollButtonSize(100), 25u);
  EXPECT_EQ(wg::ScrollButtonSize(30), 7u);
  // A negative length compares unsigned, so it is limited to 30.
  EXPECT_EQ(wg::ScrollButtonSize(-40), 30u);
}

TEST(WidgetGeometry, ScrollButtonArrowsPointAtTheirEnds) {
  // A 30 x 30 button at (0, 0).
  const auto up = wg::ScrollButtonArrow(wg::ArrowDirection::Up, 0, 0, 30, 30);
  EXPECT_EQ(up.size, 7);
  EXPECT_EQ(up.tail, (kit::Point{15, 33}));
  EXPECT_EQ(up.head, (kit::Point{15, 18}));
  const auto down = wg::ScrollButtonArrow(wg::ArrowDirection::Down, 0, 120, 30, 150);
  EXPECT_EQ(down.tail, (kit::Point{15, 120}));
  EXPECT_EQ(down.head, (kit::Point{15, 135}));
  const auto right = wg::ScrollButtonArrow(wg::ArrowDirection::Right, 120, 0, 150, 30);
  EXPECT_EQ(right.tail, (kit::Point{120, 15}));
  EXPECT_EQ(right.head, (kit::Point{135, 15}));
  const auto left = wg::ScrollButtonArrow(wg::ArrowDirection::Left, 0, 0, 30, 30);
  EXPECT_EQ(left.tail, (kit::Point{30, 15}));
  EXPECT_EQ(left.head, (kit::Point{15, 15}));
  // The size comes from the smaller side.
  EXPECT_EQ(wg::ScrollButtonArrow(wg::ArrowDirection::Up, 0, 0, 30, 25).size, 6);
}

TEST(WidgetGeometry, ThumbLengthIsViewShareOfTrack) {
  // 150 long, buttons of 30: track 86, view 5 of 10 gives 43.
  EXPECT_EQ(wg::ScrollThumbLength(150, 30, 5, 10), 43.0);
  EXPECT_EQ(wg::ScrollThumbLength(100, 25, 10, 10), 46.0);
  EXPECT_FALSE(wg::ScrollThumbLength(150, 30, 5, 0).has_value());
}

TEST(WidgetGeometry, ThumbGripLinesSitAroundTheMiddle) {
  // The thumb of a default vertical scroll bar 30 x 150 at (0, 0).
  const auto lines = wg::ThumbGripLines(2, 32, 28, 75, true);
  ASSERT_EQ(lines.size(), 6u);
  const double ys[] = {52, 53, 48, 49, 56, 57};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].from, (kit::Point{9, ys[i]})) << i;
    EXPECT_EQ(lines[i].to, (kit::Point{19, ys[i]})) << i;
    EXPECT_EQ(lines[i].dark, i % 2 == 0) << i;
  }
  // Horizontal: the same with x and y exchanged.
  const auto across = wg::ThumbGripLines(32, 2, 75, 28, false);
  ASSERT_EQ(across.size(), 6u);
  EXPECT_EQ(across[0].from, (kit::Point{52, 9}));
  EXPECT_EQ(across[0].to, (kit::Point{52, 19}));
}

TEST(WidgetGeometry, ThumbOfTwentyHasTwoGripLinesOfTwentyOneSix) {
  struct Case {
    double length;
    size_t lines;
  };
  for (const Case c : {Case{20, 2}, Case{21, 6}, Case{10, 2}, Case{60, 6}}) {
    EXPECT_EQ(wg::ThumbGripLines(0, 0, 24, c.length, true).size(), c.lines) << c.length;
    EXPECT_EQ(wg::ThumbGripLines(0, 0, c.length, 24, false).size(), c.lines) << c.length;
  }
}

TEST(WidgetGeometry, SliderTicksAreCountPlusOne) {
  // A horizontal slider 100 wide at x = 0: ticks from 5, 95 / 5 apart, the
  // last at 95.
  const auto ticks = wg::SliderTickPositions(5, 95, 95, 5);
  const std::vector<double> expected{5, 24, 43, 62, 81, 95};
  EXPECT_EQ(ticks, expected);
  EXPECT_TRUE(wg::SliderTickPositions(5, 95, 95, 0).empty());
}

TEST(WidgetGeometry, SliderNegativeCountsGiveNoTicksAndDenseCountsTheTicksThatFit) {
  for (std::int64_t count : {-1LL, -5LL, static_cast<long long>(INT_MIN)})
    EXPECT_TRUE(wg::SliderTickPositions(5, 95, 95, count).empty()) << count;
  // Counts the span holds at four pixels apart are laid out whole.
  EXPECT_EQ(wg::SliderTickPositions(5, 95, 95, 23).size(), 24u);
  // Denser counts, up to far beyond the widget's size, keep the ticks that
  // fit: the first, every n-th one at least four pixels apart, and the end.
  for (std::int64_t count : {24LL, 190LL, 191LL, 2000000000LL, static_cast<long long>(INT_MAX)}) {
    const auto ticks = wg::SliderTickPositions(5, 95, 95, count);
    ASSERT_GE(ticks.size(), 2u) << count;
    EXPECT_LE(ticks.size(), 95u / 4 + 2) << count;
    EXPECT_EQ(ticks.front(), 5) << count;
    EXPECT_EQ(ticks.back(), 95) << count;
    for (std::size_t i = 1; i + 1 < ticks.size(); ++i)
      EXPECT_GE(ticks[i] - ticks[i - 1], wg::kMinTickGap) << count << " tick " << i;
    EXPECT_GE(std::abs(ticks.back() - ticks[ticks.size() - 2]), wg::kMinTickGap) << count;
  }
}

TEST(WidgetGeometry, BarGaugeDefaultsHaveTwentyOneTicksElevenMajor) {
  const auto scale = wg::BarGaugeScale(0, 100, 5, 10, 180);
  EXPECT_EQ(scale.intervals, 20u);
  EXPECT_EQ(scale.spacing, 9.0);
  ASSERT_EQ(scale.ticks.size(), 21u);
  int majors = 0;
  for (const auto& t : scale.ticks) {
    EXPECT_EQ(t.value, 5 * static_cast<int>(t.index));
    EXPECT_EQ(t.major, t.value % 10 == 0);
    majors += t.major;
  }
  EXPECT_EQ(majors, 11);
  EXPECT_EQ(scale.ticks.front().value, 0);
  EXPECT_EQ(scale.ticks.back().value, 100);
}

TEST(WidgetGeometry, BarGaugeScaleTable) {
  struct Case {
    int min, max, step, major;
    double span;
    size_t ticks;
    size_t majors;
  };
  const Case cases[] = {
      {0, 100, 5, 10, 180, 21, 11},
      {-20, 20, 10, 20, 180, 5, 3},       // negative minimum: -20, 0, 20 major
      {0, 97, 10, 50, 180, 10, 2},         // the last value stays within the range
      {0, 100, 0, 10, 180, 0, 0},          // step 0
      {0, 100, -5, 10, 180, 0, 0},         // negative step would run away
      {0, 100, 5, 0, 180, 21, 0},          // major step 0: no major ticks
      {0, 100, 5, -10, 180, 21, 11},       // a negative major step still divides
      {100, 0, 5, 10, 180, 0, 0},          // minimum above maximum
      {0, 3, 5, 10, 180, 0, 0},            // no whole step in the range
  };
  for (const Case& c : cases) {
    const auto scale = wg::BarGaugeScale(c.min, c.max, c.step, c.major, c.span);
    size_t majors = 0;
    for (const auto& t : scale.ticks) majors += t.major;
    EXPECT_EQ(scale.ticks.size(), c.ticks) << c.min << ".." << c.max << " step " << c.step;
    EXPECT_EQ(majors, c.majors) << c.min << ".." << c.max << " major " << c.major;
  }
}

// A label as wide as its text, 7 pixels a character.
double TextWidth(std::int64_t value) {
  return 7.0 * static_cast<double>(std::to_string(value).size());
}

TEST(WidgetGeometry, DenseGaugeScalesKeepTheTicksAndLabelsThatFit) {
  auto fixed = [](double extent) { return [extent](std::int64_t) { return extent; }; };
  struct Case {
    const char* what;
    int min, max, step, major;
    double span;
    wg::LabelExtent labelExtent;
    std::size_t ticks, majors, labels;
  };
  const Case cases[] = {
      // 900 values on 180 pixels: every twentieth, all of them major;
      // labels every 18 pixels (a vertical gauge) or 30 (a horizontal one).
      {"0..900 step 1", 0, 900, 1, 10, 180, fixed(18), 46, 46, 10},
      {"0..900 step 1, wide labels", 0, 900, 1, 10, 180, fixed(30), 46, 46, 6},
      {"major every 100", 0, 900, 1, 100, 180, fixed(18), 46, 10, 10},
      {"no major step", 0, 900, 1, 0, 180, fixed(18), 46, 0, 0},
      {"minimum off the major values", 5, 905, 1, 10, 180, fixed(18), 45, 45, 9},
      {"step 3, major 10", 0, 1000, 3, 10, 180, fixed(18), 34, 34, 9},
      {"0..100 step 1, all would touch", 0, 100, 1, 10, 180, fixed(18), 21, 11, 11},
      {"billions of ticks", 0, 2000000000, 1, 10, 180, fixed(18), 45, 45, 9},
      {"the whole int range", -2147483647 - 1, 2147483647, 1, 1, 180, fixed(18), 45, 45, 9},
      // Scales whose ticks all fit leave out the labels that would overlap
      // just the same.
      {"ticks all fit, labels 9 apart", 0, 40, 1, 2, 180, fixed(18), 41, 21, 11},
      {"defaults, labels as wide as their texts", 0, 100, 5, 10, 180, TextWidth, 21, 11, 11},
      {"defaults, labels 30 long", 0, 100, 5, 10, 180, fixed(30), 21, 11, 6},
      // A gauge 100 wide: labels 8 apart, the two-digit ones 14 wide, so
      // every second one stands.
      {"defaults on 80 pixels", 0, 100, 5, 10, 80, TextWidth, 21, 11, 6},
      {"labels taking no room", 0, 100, 5, 10, 80, fixed(0), 21, 11, 11},
  };
  for (const Case& c : cases) {
    const auto scale = wg::BarGaugeScale(c.min, c.max, c.step, c.major, c.span, c.labelExtent);
    std::size_t majors = 0, labels = 0;
    double lastLabel = -1e9, lastExtent = 0;
    std::int64_t lastLabelled = -1, labelGap = 0;
    for (std::size_t i = 0; i < scale.ticks.size(); ++i) {
      const auto& t = scale.ticks[i];
      EXPECT_EQ(t.value, c.min + static_cast<std::int64_t>(t.index) * c.step) << c.what;
      EXPECT_LE(t.value, c.max) << c.what;
      majors += t.major;
      if (i > 0) {
        EXPECT_GE((t.index - scale.ticks[i - 1].index) * scale.spacing, wg::kMinTickGap) << c.what;
      }
      if (t.label) {
        EXPECT_TRUE(t.major) << c.what;
        EXPECT_GE(t.index * scale.spacing - lastLabel, lastExtent) << c.what;
        lastLabel = t.index * scale.spacing;
        lastExtent = c.labelExtent(t.value);
        ++labels;
        // The labels keep an even rhythm.
        if (lastLabelled >= 0) {
          if (labelGap == 0) labelGap = static_cast<std::int64_t>(t.index) - lastLabelled;
          EXPECT_EQ(static_cast<std::int64_t>(t.index) - lastLabelled, labelGap) << c.what;
        }
        lastLabelled = t.index;
      }
    }
    EXPECT_EQ(scale.ticks.size(), c.ticks) << c.what;
    EXPECT_EQ(majors, c.majors) << c.what;
    EXPECT_EQ(labels, c.labels) << c.what;
  }
  // Without label lengths every kept major value is labelled.
  std::size_t labels = 0;
  for (const auto& t : wg::BarGaugeScale(0, 40, 1, 2, 180).ticks) labels += t.label;
  EXPECT_EQ(labels, 21u);
}

TEST(WidgetGeometry, CheckSquareIsVerticallyCentredAndTruncated) {
  EXPECT_EQ(wg::CheckSquareTop(100, 130), 107);
  EXPECT_EQ(wg::CheckSquareTop(100.5, 130.5), 107);
  EXPECT_EQ(wg::CheckSquareTop(0, 20), 2);
}

TEST(WidgetGeometry, DefaultNeedlePointsDownLeft) {
  // A new circle gauge at (0, 0): minimum angle -42, centre (113, 101),
  // length 80.
  const auto p = wg::NeedlePolygon(0, 0, 113, 101, -42, 80);
  EXPECT_EQ(p[0], (kit::Point{113, 101}));
  EXPECT_NEAR(p[2].x, 113 + 80 * std::cos(138 * M_PI / 180), 1e-4);
  EXPECT_NEAR(p[2].y, 101 + 80 * std::sin(138 * M_PI / 180), 1e-4);
  EXPECT_NEAR(p[2].x, 53.5, 0.1);
  EXPECT_NEAR(p[2].y, 154.5, 0.1);
  // The side points lie 5 away at +75 and -45 degrees from the tip's line.
  EXPECT_NEAR(p[1].x, 113 + 5 * std::cos(213 * M_PI / 180), 1e-5);
  EXPECT_NEAR(p[1].y, 101 + 5 * std::sin(213 * M_PI / 180), 1e-5);
  EXPECT_NEAR(p[3].x, 113 + 5 * std::cos(93 * M_PI / 180), 1e-5);
  EXPECT_NEAR(p[3].y, 101 + 5 * std::sin(93 * M_PI / 180), 1e-5);
}

TEST(WidgetGeometry, NeedleCentreTruncatesOffsetsFromTheEdges) {
  const auto p = wg::NeedlePolygon(10.75, 20.5, 113, 101, -42, 80);
  EXPECT_EQ(p[0], (kit::Point{123, 121}));
  // Only the minimum angle turns the needle.
  const auto up = wg::NeedlePolygon(0, 0, 50, 50, 90, 10);  // points at 270: up
  EXPECT_NEAR(up[2].x, 50, 1e-5);
  EXPECT_NEAR(up[2].y, 40, 1e-5);
}

}  // namespace
