/*
 * Checks the corners kit::ArrowHeadCorners computes at an angle of 150: index 0 is the apex, 1 and
 * 2 are the ends of the two legs. A worked example pins the numbers, a table of directions checks
 * the general formula, and the last test covers a zero-length axis.
 */
#include "platform/kit/graphics/graphics_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Half a unit in the second decimal, as the leg corners below are written to two decimals.
constexpr double kNear = 0.005;

TEST(ArrowHead, UpArrowOfThirtyPixelButtonHasWorkedCorners) {
  // The up arrow of a 30 x 30 scroll button at (0, 0): tail (15, 33),
  // head (15, 18), size 7.
  const auto corners = kit::ArrowHeadCorners({15, 33}, {15, 18}, 7, 150);
  EXPECT_NEAR(corners[0].x, 15.0, 1e-9);
  EXPECT_NEAR(corners[0].y, 11.0, 1e-9);
  EXPECT_NEAR(corners[1].x, 10.27, kNear);
  EXPECT_NEAR(corners[1].y, 19.19, kNear);
  EXPECT_NEAR(corners[2].x, 19.73, kNear);
  EXPECT_NEAR(corners[2].y, 19.19, kNear);
}

TEST(ArrowHead, LegsAreSizeOverSineOfAngleOverOneEighty) {
  struct Case {
    kit::Point tail, head;
    double size;
  };
  const Case cases[] = {{{0, 0}, {10, 0}, 4}, {{10, 10}, {10, 30}, 6}, {{5, 5}, {-5, -5}, 3}};
  for (const Case& c : cases) {
    const auto k = kit::ArrowHeadCorners(c.tail, c.head, c.size, 150);
    // The quotient 150/180 goes to sin as radians: sin(0.8333) = 0.7402, so a leg is 1.351 times
    // the size.
    const double expectedLeg = c.size / std::sin(150.0 / 180.0);
    EXPECT_NEAR(expectedLeg / c.size, 1.3510, 1e-4);
    for (int i = 1; i < 3; ++i)
      EXPECT_NEAR(std::hypot(k[i].x - k[0].x, k[i].y - k[0].y), expectedLeg, 1e-9);
    // The apex lies `size` beyond the head, away from the tail.
    const double run = std::hypot(c.head.x - c.tail.x, c.head.y - c.tail.y);
    EXPECT_NEAR(k[0].x, c.head.x + c.size * (c.head.x - c.tail.x) / run, 1e-9);
    EXPECT_NEAR(k[0].y, c.head.y + c.size * (c.head.y - c.tail.y) / run, 1e-9);
    // Both other corners lie behind the apex, mirrored about the axis.
    const double ux = (c.head.x - c.tail.x) / run, uy = (c.head.y - c.tail.y) / run;
    const double back1 = (k[1].x - k[0].x) * ux + (k[1].y - k[0].y) * uy;
    const double back2 = (k[2].x - k[0].x) * ux + (k[2].y - k[0].y) * uy;
    EXPECT_LT(back1, 0);
    EXPECT_NEAR(back1, back2, 1e-9);
  }
}

// With no direction to follow, the arrow falls back to +x: apex x = 3 + 2 = 5.
TEST(ArrowHead, CoincidentTailAndHeadPointAlongX) {
  const auto k = kit::ArrowHeadCorners({3, 4}, {3, 4}, 2, 150);
  EXPECT_DOUBLE_EQ(k[0].x, 5.0);
  EXPECT_DOUBLE_EQ(k[0].y, 4.0);
}

}  // namespace
