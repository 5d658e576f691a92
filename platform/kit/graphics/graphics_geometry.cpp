/*
 * Turns a shaft's direction into an arrow head triangle with plain trigonometry, keeping no state.
 */
#include "platform/kit/graphics/graphics_geometry.h"

#include <cmath>
#include <numbers>

namespace kit {

std::array<Point, 3> ArrowHeadCorners(Point tail, Point head, double size, double angleDegrees) {
  const double theta = std::atan2(head.y - tail.y, head.x - tail.x);
  const Point apex{head.x + size * std::cos(theta), head.y + size * std::sin(theta)};
  const double turn = angleDegrees * std::numbers::pi / 180.0;
  const double leg = size / std::sin(angleDegrees / 180.0);
  // With angle 150 the legs turn back past the apex: tail (0,0), head (10,0), size 4 give (14,0),
  // then about (9.32,-2.70) and (9.32,2.70).
  return {apex,
          Point{apex.x + leg * std::cos(theta - turn), apex.y + leg * std::sin(theta - turn)},
          Point{apex.x + leg * std::cos(theta + turn), apex.y + leg * std::sin(theta + turn)}};
}

}  // namespace kit
