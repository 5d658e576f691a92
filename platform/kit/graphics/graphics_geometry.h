// Plain geometry shared by the graphics managers: points and the corners of
// an arrow head. No drawing and no Qt here, so the numbers can be checked
// on their own.
#pragma once

#include <array>

#include "platform/kit/model/values.h"

namespace kit {

// The three corners of an arrow head, apex first. The apex lies `size`
// beyond `head` in the direction from `tail` to `head`; the two other
// corners lie at distance size / sin(angle / 180) from the apex, turned by
// -angle and +angle degrees from that direction. (The sine is taken of the
// angle divided by 180 as radians, the way the drawing kit has always made
// its heads; with an angle of 150 the legs are about 1.351 x size long.)
// The tail only gives the direction; when tail and head coincide the head
// points along +x.
std::array<Point, 3> ArrowHeadCorners(Point tail, Point head, double size, double angleDegrees);

}  // namespace kit
