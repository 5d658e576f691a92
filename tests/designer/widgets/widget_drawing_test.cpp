// What each widget draws, read back from the recording graphics manager:
// the worked examples of the widget looks, a table over kinds and
// properties, pictures and the needle, and degenerate values.
#include "designer/widgets/widget_drawing.h"
#include "designer/widgets/widget_geometry.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/graphics/object_drawer.h"
#include "platform/kit/graphics/recording_graphics.h"
#include "tests/designer/widgets/widget_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace designer;

namespace designer::widget_pictures {
// The extern keyword is required: a const object at namespace scope otherwise has internal
// linkage, and this line would not refer to the array defined elsewhere. The array has no bound
// here, so sizeof cannot give its length, and the size comes as a separate constant.
extern const unsigned char kGaugePng[];
extern const std::size_t kGaugePngSize;
}  // namespace designer::widget_pictures

namespace {

using drawing_test::MakeDrawn;
using drawing_test::MakeImage;
using kit::DrawCall;
using kit::DrawOp;
using kit::Rect;
namespace wd = widget_drawing;

// Half a unit in the second decimal. Expected corners below are written to two decimals, such as
// 10.27 and 19.19, so a correctly rounded number passes and a difference of 0.01 fails.
constexpr double kNear = 0.005;
// Far larger than the widgets drawn here, so text is not dropped for missing the clip. Tests about
// clipping call OnDraw with a clip of their own instead of going through Draw.
const Rect kClip(-10000, -10000, 10000, 10000);

// Shared fixture: one recording graphics manager, and Draw to fill it from a single widget.
// googletest builds a fresh fixture for each test, so recorded calls do not carry over from one
// test to the next.
class WidgetDrawing : public testing::Test {
 protected:
  // Runs before each TEST_F body, so the standard drawer is in place before a widget is asked to
  // draw. Tests written with plain TEST do not get it.
  void SetUp() override { kit::InstallStandardObjectDrawer(); }

  // Clears the record first, so counts and indexes refer to this one drawing. The result is a
  // reference to the shared g_: a later Draw replaces what an earlier reference shows, so a test
  // that compares two drawings has to copy what it needs from the first.
  kit::RecordingGraphics& Draw(kit::DiagramObject& widget, unsigned flags = kit::kDrawStatic) {
    g_.Clear();
    widget.OnDraw(&g_, kClip, flags);
    return g_;
  }

  kit::RecordingGraphics g_;
};

// Picks the calls painted in one solid colour, in drawing order. Gradient brushes are skipped
// because their color1 is just one end of the blend and could match by chance. Slider tests use it
// to tell tick lines from the grip lines on the thumb.
std::vector<DrawCall> WithColour(const std::vector<DrawCall>& calls, const kit::Color& colour) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.brush.color1 == colour && !c.brush.IsGradient()) out.push_back(c);
  return out;
}

// Uses EXPECT and not ASSERT, so a wrong x does not hide a wrong y. The text in what names the
// point in the failure message.
void ExpectNear(const kit::Point& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, kNear) << what;
  EXPECT_NEAR(p.y, y, kNear) << what;
}

// ---- Buttons, labels, check boxes, radio buttons

TEST_F(WidgetDrawing, ButtonIsRoundedGradientWithBlackOutlineAndCaption) {
  // MakeDrawn takes left, top, width and height, while Rect takes four edges: 10, 20, 100, 50
  // becomes Rect(10, 20, 110, 70).
  auto button = MakeDrawn(WidgetKind::Button, 10, 20, 100, 50);
  auto& g = Draw(*button);
  const auto fills = g.Calls(DrawOp::FillRoundedRectangle);
  const auto outlines = g.Calls(DrawOp::DrawRoundedRectangle);
  // The counts are asserted before an element is read: ASSERT leaves the test on failure, where
  // indexing an empty vector would be undefined behaviour.
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(fills[0].rect, Rect(10, 20, 110, 70));
  EXPECT_EQ(fills[0].radiusX, 5.0);
  EXPECT_EQ(fills[0].radiusY, 5.0);
  EXPECT_EQ(fills[0].brush, wd::ButtonGradient());
  EXPECT_EQ(fills[0].brush.type, 1);
  EXPECT_EQ(fills[0].brush.color1, wd::kButtonDark);  // at the bottom
  EXPECT_EQ(fills[0].brush.color2, wd::kButtonLight);
  EXPECT_EQ(outlines[0].brush.color1, wd::kBlack);
  EXPECT_EQ(outlines[0].lineWidth, 0.8);
  const auto texts = g.Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Button");
  // The caption is inset by 2 on each side of the button: 10 + 2, 20 + 2, 110 - 2 and 70 - 2.
  EXPECT_EQ(texts[0].rect, Rect(12, 22, 108, 68));
  EXPECT_EQ(texts[0].clip, kClip);
  // Drawing clears the changed mark, so a widget that has just been painted does not ask to be
  // painted again.
  EXPECT_FALSE(button->IsChanged());
}

// A label shares the button's rounded shape and has a caption, but its fill is a plain brush and
// no outline call is made. The outline count of zero is what separates the two looks.
TEST_F(WidgetDrawing, LabelIsWhiteRoundedRectangleWithoutOutline) {
  auto label = MakeDrawn(WidgetKind::Label, 0, 0, 100, 50);
  auto& g = Draw(*label);
  ASSERT_EQ(g.Count(DrawOp::FillRoundedRectangle), 1u);
  EXPECT_EQ(g.Calls(DrawOp::FillRoundedRectangle)[0].brush, kit::Brush(wd::kWhite));
  EXPECT_EQ(g.Count(DrawOp::DrawRoundedRectangle), 0u);
  EXPECT_EQ(g.Count(DrawOp::DrawText), 1u);
}

// The caption rectangle here is (2, 2, 98, 48). A clip starting at (200, 200) misses it, so no
// text call is made. A clip starting at (90, 40) overlaps its lower right corner, so the text is
// drawn, and the clip is handed on as given, not cut down to the overlap.
TEST_F(WidgetDrawing, TextIsLeftOutWhenItsRectangleMissesTheClip) {
  auto button = MakeDrawn(WidgetKind::Button, 0, 0, 100, 50);
  g_.Clear();
  button->OnDraw(&g_, Rect(200, 200, 300, 300), kit::kDrawStatic);
  EXPECT_EQ(g_.Count(DrawOp::DrawText), 0u);
  g_.Clear();
  button->OnDraw(&g_, Rect(90, 40, 300, 300), kit::kDrawStatic);
  ASSERT_EQ(g_.Count(DrawOp::DrawText), 1u);
  EXPECT_EQ(g_.Calls(DrawOp::DrawText)[0].clip, Rect(90, 40, 300, 300));
}

TEST_F(WidgetDrawing, CheckSquareTopIsTruncatedCentre) {
  const struct {
    double top;
    double squareTop;
  } cases[] = {{100, 107}, {100.5, 107}, {0, 7}, {-3.5, 3}};
  for (const auto& c : cases) {
    auto box = MakeDrawn(WidgetKind::CheckBox, 10, c.top, 100, 30);
    auto& g = Draw(*box);
    const auto squares = g.Calls(DrawOp::DrawRectangle);
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].rect, Rect(10, c.squareTop, 26, c.squareTop + 16)) << c.top;
    EXPECT_EQ(squares[0].lineWidth, 1.6);
    EXPECT_EQ(squares[0].brush.color1, wd::kBlack);
  }
}

// The total of four calls pins down that nothing else is drawn for an unchecked box. The mark is
// also checked by its absence, because a polyline is used for nothing else in this widget.
TEST_F(WidgetDrawing, UncheckedCheckBoxDrawsOnlyItsSquareAndShiftedCaption) {
  auto box = MakeDrawn(WidgetKind::CheckBox, 10, 100, 100, 20);
  box->m_bChecked = FALSE;
  auto& g = Draw(*box);
  ASSERT_EQ(g.Calls().size(), 4u);  // square, then the caption in its clip
  EXPECT_EQ(g.Calls()[0].op, DrawOp::DrawRectangle);
  EXPECT_EQ(g.Count(DrawOp::DrawPolyline), 0u);
  const auto texts = g.Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Check");
  EXPECT_EQ(texts[0].rect, Rect(32, 102, 108, 118));  // 20 right of the edge, inset 2
  // The caption's left limit is shifted by 20 while it is drawn. If the shift stayed in the
  // widget's own rectangle, the box would move further right with each repaint and the moved
  // position could be saved.
  EXPECT_EQ(box->GetRect(), Rect(10, 100, 110, 120)); // the edge is back
}

// MakeDrawn leaves the box checked, so nothing is set here. The square spans (0, 2) to (16, 18)
// with its middle at (8, 10). The mark's points stay 4 inside its sides: left at the middle
// height, bottom at 18 - 4 = 14, right at 2 + 4 = 6.
TEST_F(WidgetDrawing, CheckedCheckBoxDrawsRoundCheckMarkInsideTheSquare) {
  auto box = MakeDrawn(WidgetKind::CheckBox, 0, 0, 100, 20);  // square top 2
  auto& g = Draw(*box);
  const auto marks = g.Calls(DrawOp::DrawPolyline);
  ASSERT_EQ(marks.size(), 1u);
  ASSERT_EQ(marks[0].points.size(), 3u);
  ExpectNear(marks[0].points[0], 4, 10, "left");
  ExpectNear(marks[0].points[1], 8, 14, "bottom");
  ExpectNear(marks[0].points[2], 12, 6, "right");
  EXPECT_EQ(marks[0].brush.color1, wd::kLightBlue);
  EXPECT_EQ(marks[0].lineWidth, 2.6);
  // strokeStyle is optional, so its presence is asserted before it is dereferenced in the checks
  // that follow.
  ASSERT_TRUE(marks[0].strokeStyle.has_value());
  EXPECT_EQ(marks[0].strokeStyle->startCap, kit::stroke::kCapRound);
  EXPECT_EQ(marks[0].strokeStyle->endCap, kit::stroke::kCapRound);
  EXPECT_EQ(marks[0].strokeStyle->dashCap, kit::stroke::kCapRound);
  EXPECT_EQ(marks[0].strokeStyle->lineJoin, kit::stroke::kJoinRound);
  EXPECT_EQ(marks[0].strokeStyle->miterLimit, 10.0f);
  EXPECT_EQ(marks[0].strokeStyle->dashStyle, kit::stroke::kDashSolid);
  // The square's outline comes after the mark.
  EXPECT_EQ(g.Calls()[1].op, DrawOp::DrawRectangle);
}

// The ring fits the same 16 by 16 square as a check box: centre (8, 10), radius 8. The dot's
// radius is 3 less. Ring and caption must appear in both states, while the dot depends on
// m_bChecked. The caption starts at 20 + 2 = 22, as for a check box.
TEST_F(WidgetDrawing, RadioButtonIsInscribedCircleWithInsetDot) {
  for (BOOL checked : {TRUE, FALSE}) {
    auto radio = MakeDrawn(WidgetKind::RadioButton, 0, 0, 100, 20);
    radio->m_bChecked = checked;
    auto& g = Draw(*radio);
    const auto rings = g.Calls(DrawOp::DrawEllipse);
    ASSERT_EQ(rings.size(), 1u);
    ExpectNear(rings[0].points[0], 8, 10, "centre");
    EXPECT_EQ(rings[0].radiusX, 8.0);
    EXPECT_EQ(rings[0].lineWidth, 1.6);
    const auto dots = g.Calls(DrawOp::FillEllipse);
    ASSERT_EQ(dots.size(), checked ? 1u : 0u);
    if (checked) {
      EXPECT_EQ(dots[0].radiusX, 5.0);
      EXPECT_EQ(dots[0].brush.color1, wd::kLightBlue);
    }
    ASSERT_EQ(g.Count(DrawOp::DrawText), 1u);
    EXPECT_EQ(g.Calls(DrawOp::DrawText)[0].rect.left, 22.0);
  }
}

// ---- Progress bars

TEST_F(WidgetDrawing, ProgressBarFillsHalfAndDividesByOrientation) {
  // The horizontal bar ends at half the full width, 150 / 2 = 75, and starts at the inset of 2, so
  // it is 73 long. The vertical bar grows from the bottom: it ends at 40 - 2 = 38 and is 20 high,
  // half of 40, so it starts at 18. Dividing draws ten separators across a horizontal bar and five
  // on a vertical one.
  const struct {
    bool vertical, divide;
    Rect bar;
    std::size_t separators;
  } cases[] = {
      {false, false, Rect(2, 2, 75, 38), 0},
      {false, true, Rect(2, 2, 75, 38), 10},
      {true, false, Rect(2, 18, 148, 38), 0},
      {true, true, Rect(2, 18, 148, 38), 5},
  };
  for (const auto& c : cases) {
    auto bar = MakeDrawn(WidgetKind::ProgressBar, 0, 0, 150, 40);
    bar->m_bVertical = c.vertical;
    bar->m_bDivide = c.divide;
    auto& g = Draw(*bar);
    const auto fills = g.Calls(DrawOp::FillRectangle);
    // The fills come in a fixed order: background, bar, then separators. The checks below rely on
    // it, and separators therefore start at index 2.
    ASSERT_EQ(fills.size(), 2 + c.separators) << c.vertical << c.divide;
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 150, 40));
    EXPECT_EQ(fills[0].brush.color1, wd::kWhite);
    EXPECT_EQ(fills[1].rect, c.bar);
    EXPECT_EQ(fills[1].brush.color1, wd::kBlue);
    for (std::size_t i = 2; i < fills.size(); ++i) EXPECT_EQ(fills[i].brush.color1, wd::kWhite);
    EXPECT_EQ(g.Calls(DrawOp::DrawRectangle)[0].lineWidth, 0.8);
    EXPECT_EQ(g.Count(DrawOp::DrawText), 1u);
  }
}

// Separators are a tenth of the width apart, 150 / 10 = 15, and a quarter of that step wide, 3.75.
// They start at 2, 17, 32, 47, 62, 77 and so on up to 137. The five from 77 onward lie past the
// bar's end at 75, white on white, but they are still recorded as fills.
TEST_F(WidgetDrawing, HorizontalDividersBeyondTheHalfFallOnTheBackground) {
  auto bar = MakeDrawn(WidgetKind::ProgressBar, 0, 0, 150, 40);
  bar->m_bDivide = TRUE;
  auto& g = Draw(*bar);
  const auto fills = g.Calls(DrawOp::FillRectangle);
  int beyond = 0;
  for (std::size_t i = 2; i < fills.size(); ++i) {
    const double x = 2 + (i - 2) * 15.0;
    EXPECT_EQ(fills[i].rect, Rect(x, 2, x + 3.75, 38));
    if (fills[i].rect.left >= 75) ++beyond;
  }
  EXPECT_EQ(beyond, 5);
}

// With a height of 200 the bar runs from 98 to 198. The step is 200 / 10 = 20 and a separator is a
// quarter of it, 5 high. Five of them, starting at 98 and ending with 178 to 183, cover the filled
// half; together with background and bar that makes seven fills.
TEST_F(WidgetDrawing, VerticalDividersStepByATenthOfTheHeight) {
  auto bar = MakeDrawn(WidgetKind::ProgressBar, 0, 0, 20, 200);
  bar->m_bVertical = TRUE;
  bar->m_bDivide = TRUE;
  auto& g = Draw(*bar);
  const auto fills = g.Calls(DrawOp::FillRectangle);
  ASSERT_EQ(fills.size(), 7u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fills[2 + i].rect, Rect(2, 98 + i * 20, 18, 103 + i * 20));
}

// ---- Scroll bars

TEST_F(WidgetDrawing, VerticalScrollBarLaysOutButtonsArrowsAndThumb) {
  // The thumb's track is what remains between the buttons after a gap of 2 at each end: 150 - 2 x
  // 30 - 2 x 2 = 86. The thumb starts at 30 + 2 = 32, is 43 long and so ends at 75. It is also
  // inset by 2 at the sides.
  auto bar = MakeDrawn(WidgetKind::ScrollBar, 0, 0, 30, 150);
  bar->m_bVertical = TRUE;
  auto& g = Draw(*bar);
  const auto fills = g.Calls(DrawOp::FillRectangle);
  // Order of the fills: body, first button, second button, thumb. Other scroll bar tests read the
  // thumb as index 3 on the strength of this order.
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0].rect, Rect(0, 0, 30, 150));
  EXPECT_EQ(fills[1].rect, Rect(0, 0, 30, 30));  // 150 / 4 = 37, at most 30
  EXPECT_EQ(fills[2].rect, Rect(0, 120, 30, 150));
  EXPECT_EQ(fills[3].rect, Rect(2, 32, 28, 75));  // 5 x 86 / 10 = 43
  for (int i = 1; i < 4; ++i) EXPECT_EQ(fills[i].brush, wd::ButtonGradient());
  const auto heads = g.Calls(DrawOp::DrawArrowHead);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].size, 7.0);
  ExpectNear(heads[0].points[0], 15, 11, "apex");
  EXPECT_NEAR(heads[0].points[1].x, 10.27, kNear);
  EXPECT_NEAR(heads[0].points[1].y, 19.19, kNear);
  EXPECT_NEAR(heads[0].points[2].x, 19.73, kNear);
  EXPECT_NEAR(heads[0].points[2].y, 19.19, kNear);
  // An angle of 150 puts the two base corners 30 degrees to either side of the arrow's axis, since
  // 180 - 150 = 30. The corners above agree: 4.73 across and 8.19 along, a ratio of 0.577, the
  // tangent of 30 degrees.
  EXPECT_EQ(heads[0].angle, 150.0);
  EXPECT_EQ(heads[0].mode, 2);
  EXPECT_EQ(heads[0].brush.color1, wd::kBlack);
  EXPECT_EQ(heads[0].outline.color1, wd::kBlack);
  // The down arrow points down from the button's middle.
  ExpectNear(heads[1].head, 15, 135, "down head");
  EXPECT_GT(heads[1].points[0].y, 135);
  EXPECT_EQ(g.Count(DrawOp::DrawText), 0u);
}

// A button's length is the smaller of 30 and a quarter of the bar: 100 / 4 = 25, 150 / 4 is cut to
// 30, and 60 / 4 = 15. The second button begins that far before the end, for example 60 - 15 = 45.
// Both buttons take the bar's full breadth, even when it is less than their length.
TEST_F(WidgetDrawing, ScrollButtonsAreAQuarterOfTheLengthUpToThirty) {
  const struct {
    bool vertical;
    double w, h;
    Rect firstButton, secondButton;
  } cases[] = {
      {true, 30, 100, Rect(0, 0, 30, 25), Rect(0, 75, 30, 100)},
      {true, 30, 150, Rect(0, 0, 30, 30), Rect(0, 120, 30, 150)},
      {false, 150, 30, Rect(0, 0, 30, 30), Rect(120, 0, 150, 30)},
      {false, 60, 20, Rect(0, 0, 15, 20), Rect(45, 0, 60, 20)},
  };
  for (const auto& c : cases) {
    auto bar = MakeDrawn(WidgetKind::ScrollBar, 0, 0, c.w, c.h);
    bar->m_bVertical = c.vertical;
    auto& g = Draw(*bar);
    const auto fills = g.Calls(DrawOp::FillRectangle);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[1].rect, c.firstButton) << c.w << "x" << c.h;
    EXPECT_EQ(fills[2].rect, c.secondButton) << c.w << "x" << c.h;
  }
}

// The bar is left as MakeDrawn sets it, which is horizontal. The direction of an arrow is read by
// comparing its apex, points[0], with head, the middle of the button. The thumb is the one of the
// vertical 30 by 150 bar with x and y exchanged.
TEST_F(WidgetDrawing, HorizontalScrollBarArrowsPointOutward) {
  auto bar = MakeDrawn(WidgetKind::ScrollBar, 0, 0, 150, 30);
  auto& g = Draw(*bar);
  const auto heads = g.Calls(DrawOp::DrawArrowHead);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_LT(heads[0].points[0].x, heads[0].head.x);  // left
  EXPECT_GT(heads[1].points[0].x, heads[1].head.x);  // right
  EXPECT_EQ(g.Calls(DrawOp::FillRectangle)[3].rect, Rect(32, 2, 75, 28));
}

// The track is 86 long, and the counts are chosen to land on both sides of a limit: 10 x 86 / 43 =
// 20 and 21 x 86 / 86 = 21. Grip lines come in pairs, a dark one followed by a light one, so the
// thumb of 20 has one pair and the thumb of 21 has three.
TEST_F(WidgetDrawing, ThumbOfTwentyHasTwoGripLinesAndOfTwentyOneSix) {
  const struct {
    int view, total;
    double length;
    std::size_t lines;
  } cases[] = {{10, 43, 20, 2}, {21, 86, 21, 6}};
  for (const auto& c : cases) {
    auto bar = MakeDrawn(WidgetKind::ScrollBar, 0, 0, 30, 150);
    bar->m_bVertical = TRUE;
    bar->m_nViewCount = c.view;
    bar->m_nTotalCount = c.total;
    auto& g = Draw(*bar);
    const Rect thumb = g.Calls(DrawOp::FillRectangle)[3].rect;
    EXPECT_DOUBLE_EQ(thumb.Height(), c.length);
    const auto lines = g.Calls(DrawOp::DrawLine);
    ASSERT_EQ(lines.size(), c.lines) << c.length;
    EXPECT_EQ(lines[0].brush.color1, wd::kGripDark);
    EXPECT_EQ(lines[1].brush.color1, wd::kGripLight);
    for (const DrawCall& l : lines) EXPECT_EQ(l.points[0].y, l.points[1].y);  // across
  }
}

// A thumb narrower than 6 has (breadth - 6) >> 1 taken unsigned: its grip
// lines lie far beyond the widget and never cross the canvas; at 6 exactly
// they shrink to a point in the thumb's middle.
TEST_F(WidgetDrawing, GripLinesOfNarrowThumbsStayOffTheCanvas) {
  // Worked through for the scroll bar 8 wide: the inset of 2 on both sides leaves a thumb of 4. 4
  // - 6 wraps to 4294967294 in 32 bits, and shifting right gives 2147483647. The line's ends land
  // at 4 + 1073741823 and 4 + 3221225472, both far to the right, so no part of the line passes
  // through the widget.
  const struct {
    const char* what;
    WidgetKind kind;
    bool vertical;
    double w, h;
    double lo, hi;  // the ends of every grip line across the thumb
    std::size_t lines;
  } cases[] = {
      {"vertical slider 20 wide", WidgetKind::Slider, true, 20, 100, 1073741833.0, 3221225482.0,
       2},
      {"horizontal slider 20 high", WidgetKind::Slider, false, 100, 20, 1073741833.0,
       3221225482.0, 2},
      {"vertical scroll bar 8 wide", WidgetKind::ScrollBar, true, 8, 150, 1073741827.0,
       3221225476.0, 6},
      {"vertical slider 22 wide", WidgetKind::Slider, true, 22, 100, 10.0, 10.0, 2},
  };
  for (const auto& c : cases) {
    auto widget = MakeDrawn(c.kind, 0, 0, c.w, c.h);
    widget->m_bVertical = c.vertical;
    widget->m_strTickType = "";
    auto& g = Draw(*widget);
    std::size_t grips = 0;
    for (const DrawCall& l : g.Calls(DrawOp::DrawLine)) {
      // A slider draws its ticks with DrawLine too, so lines are counted as grips by their two
      // colours and anything else is passed over.
      if (!(l.brush.color1 == wd::kGripDark) && !(l.brush.color1 == wd::kGripLight)) continue;
      ++grips;
      // Looks at the coordinate that runs across the thumb: x for a vertical widget, y for a
      // horizontal one. The smaller and the larger end are compared, so the direction in which the
      // line was drawn does not matter.
      const double a = c.vertical ? l.points[0].x : l.points[0].y;
      const double b = c.vertical ? l.points[1].x : l.points[1].y;
      EXPECT_EQ(std::min(a, b), c.lo) << c.what;
      EXPECT_EQ(std::max(a, b), c.hi) << c.what;
    }
    EXPECT_EQ(grips, c.lines) << c.what;
  }
}

// ---- Sliders

TEST_F(WidgetDrawing, SliderTicksByCountTypeAndOrientation) {
  // A colour that the thumb's grip lines do not use, so WithColour returns ticks alone.
  const kit::Color tickColour = kit::Color::FromRGB(200, 10, 10);
  const struct {
    int count;
    const char* type;
    bool vertical;
    std::size_t nearTicks, farTicks;
  } cases[] = {
      {0, "Both", false, 0, 0},         {5, "Both", false, 6, 6},
      {5, "both", false, 0, 0},         {5, "Top_Left", false, 6, 0},
      {5, "Bottom_Right", false, 0, 6}, {5, "Both", true, 6, 6},
      {3, "Top_Left", true, 4, 0},      {5, "", true, 0, 0},
  };
  for (const auto& c : cases) {
    // The slider is 40 across in either orientation, which keeps the near and far sides
    // comparable.
    auto slider = MakeDrawn(WidgetKind::Slider, 0, 0, c.vertical ? 40 : 100, c.vertical ? 100 : 40);
    slider->m_bVertical = c.vertical;
    slider->m_nTickCount = c.count;
    slider->m_strTickType = c.type;
    slider->m_clrTick = tickColour;
    auto& g = Draw(*slider);
    const auto ticks = WithColour(g.Calls(DrawOp::DrawLine), tickColour);
    std::size_t nearTicks = 0, farTicks = 0;
    for (const DrawCall& t : ticks) {
      // A near tick, at the top or left, starts at 0 on the axis across the slider. A far one
      // starts at 32 and runs to the edge at 40. A count of n gives n + 1 ticks on a side, so 5
      // gives 6 and 3 gives 4, but 0 gives none. The type is compared by exact case: "both" draws
      // no ticks.
      const double across = c.vertical ? t.points[0].x : t.points[0].y;
      (across == 0 ? nearTicks : farTicks)++;
    }
    EXPECT_EQ(nearTicks, c.nearTicks) << c.count << " " << c.type << " " << c.vertical;
    EXPECT_EQ(farTicks, c.farTicks) << c.count << " " << c.type << " " << c.vertical;
    EXPECT_EQ(g.Count(DrawOp::DrawText), 0u);
  }
}

// The step is (100 - 5) / 5 = 19 from the track's start at 5, so the ticks would fall on 5, 24,
// 43, 62, 81 and 100. The track ends at 95, and the last tick is put there, which makes the final
// gap 14 and not 19.
TEST_F(WidgetDrawing, HorizontalSliderTicksRunFromTrackStartToTrackEnd) {
  auto slider = MakeDrawn(WidgetKind::Slider, 0, 0, 100, 40);
  slider->m_strTickType = "Top_Left";
  slider->m_clrTick = kit::Color::FromRGB(1, 2, 3);
  auto& g = Draw(*slider);
  const auto ticks = WithColour(g.Calls(DrawOp::DrawLine), kit::Color::FromRGB(1, 2, 3));
  const double xs[] = {5, 24, 43, 62, 81, 95};
  ASSERT_EQ(ticks.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(ticks[i].points[0].x, xs[i], 1e-9);
    EXPECT_EQ(ticks[i].points[0].y, 0);
    EXPECT_EQ(ticks[i].points[1].y, 8);
  }
  const auto fills = g.Calls(DrawOp::FillRectangle);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, Rect(5, 20, 95, 22));  // track
  EXPECT_EQ(fills[0].brush.color1, wd::kTrackGrey);
  EXPECT_EQ(fills[1].rect, Rect(0, 8, 10, 32));  // thumb
}

// Unlike the horizontal track, which stops 5 short of the far edge, the vertical one runs right to
// the bottom. The step is (105 - 5) / 5 = 20, so the ticks are even and the last one falls on 105
// exactly.
TEST_F(WidgetDrawing, VerticalSliderTicksEndAtTheBottomEdge) {
  auto slider = MakeDrawn(WidgetKind::Slider, 0, 0, 40, 105);
  slider->m_bVertical = TRUE;
  slider->m_strTickType = "Bottom_Right";
  slider->m_clrTick = kit::Color::FromRGB(1, 2, 3);
  auto& g = Draw(*slider);
  const auto ticks = WithColour(g.Calls(DrawOp::DrawLine), kit::Color::FromRGB(1, 2, 3));
  ASSERT_EQ(ticks.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(ticks[i].points[0].y, 5 + i * 20, 1e-9);
  EXPECT_EQ(ticks[5].points[0].y, 105);
  EXPECT_EQ(ticks[0].points[0].x, 32);
  EXPECT_EQ(ticks[0].points[1].x, 40);
  const auto fills = g.Calls(DrawOp::FillRectangle);
  EXPECT_EQ(fills[0].rect, Rect(20, 5, 22, 105));
  EXPECT_EQ(fills[1].rect, Rect(8, 0, 32, 10));
}

// ---- Bar gauges

std::vector<std::string> Texts(const std::vector<DrawCall>& calls) {
  // Keeps the drawing order, so a comparison with a list of labels checks their sequence as well
  // as their content.
  std::vector<std::string> out;
  for (const DrawCall& c : calls) out.push_back(c.text);
  return out;
}

// The default range of 0 to 100 in steps of 5 gives 21 ticks; those at multiples of 10 are long
// and carry a label, which makes 11. The scale keeps a margin of 10 at both ends, so on a length
// of 200 the ticks are 180 / 20 = 9 apart.
TEST_F(WidgetDrawing, DefaultBarGaugeHasTwentyOneTicksElevenLabelled) {
  for (bool vertical : {false, true}) {
    // Width and height are exchanged with the orientation, so the scale is 200 long both ways and
    // the same counts hold.
    auto gauge = MakeDrawn(WidgetKind::BarGauge, 0, 0, vertical ? 50 : 200, vertical ? 200 : 50);
    gauge->m_bVertical = vertical;
    auto& g = Draw(*gauge);
    const auto ticks = g.Calls(DrawOp::DrawLine);
    ASSERT_EQ(ticks.size(), 21u) << vertical;
    int longTicks = 0;
    for (const DrawCall& t : ticks) {
      const double length = vertical ? t.points[1].x - t.points[0].x : t.points[1].y - t.points[0].y;
      EXPECT_TRUE(length == 5 || length == 10) << length;
      if (length == 10) ++longTicks;
    }
    EXPECT_EQ(longTicks, 11);
    const auto labels = g.Calls(DrawOp::DrawText);
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60",
                                                        "70", "80", "90", "100"}));
    EXPECT_TRUE(labels[0].format.clipping);
    EXPECT_EQ(labels[0].format.alignHorz, 0);
    EXPECT_EQ(labels[0].brush.color1, wd::kBlack);
    const auto markers = g.Calls(DrawOp::DrawPolygon);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].brush.color1, wd::kBlue);
    EXPECT_EQ(markers[0].outline.color1, wd::kBlack);
    const auto fills = g.Calls(DrawOp::FillRectangle);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush.type, vertical ? 1 : 2);
    EXPECT_EQ(fills[0].brush.color1, wd::kGaugeLight);
    EXPECT_EQ(fills[0].brush.color2, wd::kGaugeSteel);
    if (vertical) {
      // The minimum at the bottom, where the marker points.
      EXPECT_EQ(ticks[0].points[0], (kit::Point{10, 190}));
      EXPECT_EQ(ticks[20].points[0], (kit::Point{10, 10}));
      EXPECT_EQ(labels[0].rect, Rect(30, 182, 50, 200));
      EXPECT_EQ(markers[0].points[1], (kit::Point{19, 190}));
    } else {
      EXPECT_EQ(ticks[0].points[0], (kit::Point{10, 10}));
      EXPECT_EQ(ticks[0].points[1], (kit::Point{10, 20}));
      EXPECT_EQ(ticks[1].points[1], (kit::Point{19, 15}));
      EXPECT_EQ(ticks[20].points[0], (kit::Point{190, 10}));
      EXPECT_EQ(labels[0].rect, Rect(2, 30, 32, 50));
      EXPECT_EQ(markers[0].points[1], (kit::Point{10, 19}));
    }
  }
}

// Labels that would overlap the next one drawn are left out, every second
// (third, ...) one standing; the ticks stay. The recording graphics measure
// 7 pixels a character and 15 a line; labels side by side keep a gap.
TEST_F(WidgetDrawing, BarGaugeLeavesOutLabelsThatWouldOverlap) {
  const std::vector<std::string> all{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90",
                                     "100"};
  // On the 100 wide gauge neighbouring labels are (100 - 20) / 10 = 8 apart, so dropping every
  // second one leaves 16 between starts, room for two digits of 7 each and the gap. "100" is 21
  // wide, but it comes last, so its width does not push out another label.
  const std::vector<std::string> everySecond{"0", "20", "40", "60", "80", "100"};
  struct Case {
    double width, height;
    bool vertical;
    std::vector<std::string> labels;
  } cases[] = {
      {200, 50, false, all},          // labels 18 apart, the two-digit ones 14 wide
      {50, 200, true, all},           // 18 apart, 15 high
      {100, 20, false, everySecond},  // 8 apart: Make Same Size from a check box
      {20, 100, true, everySecond},
      {120, 50, false, everySecond},  // 10 apart: "10" would run into "20"
      {50, 120, true, everySecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    auto gauge = MakeDrawn(WidgetKind::BarGauge, 0, 0, c.width, c.height);
    gauge->m_bVertical = c.vertical;
    auto& g = Draw(*gauge);
    // Leaving out a label must not remove its tick, so the number of lines is the same for every
    // size in the table.
    EXPECT_EQ(g.Count(DrawOp::DrawLine), 21u);
    const auto labels = g.Calls(DrawOp::DrawText);
    EXPECT_EQ(Texts(labels), c.labels);
    // Compares each label with the one drawn before it, from low to high. The rule concerns
    // neighbours only; nothing here checks the last label against the gauge's own edge.
    for (std::size_t i = 1; i < labels.size(); ++i) {
      // Texts start at their rectangles' left and top edges; higher values
      // lie right of or above lower ones.
      const DrawCall& lower = labels[i - 1];
      const DrawCall& higher = labels[i];
      if (c.vertical)
        EXPECT_LE(higher.rect.top + kit::RecordingGraphics::kLineHeight, lower.rect.top) << i;
      else
        EXPECT_LE(lower.rect.left + kit::RecordingGraphics::kCharWidth * lower.text.size() +
                      widget_geometry::kLabelGap,
                  higher.rect.left)
            << i;
    }
  }
}

// ---- List boxes

TEST_F(WidgetDrawing, ListBoxShowsRowsStartingAboveTheBottomClipped) {
  // The scroll bar takes the right 30 of 140, so rows get the area up to 110, inset by 2. Rows
  // start 25 apart at 2, 27 and 52. The third starts above the inner bottom edge at 58 and is
  // drawn, though it reaches to 67; a fourth would start at 77 and is left out.
  auto list = MakeDrawn(WidgetKind::ListBox, 0, 0, 140, 60);
  list->m_nTotalCount = 40;  // the list's scroll bar keeps its fixed counts
  list->m_nViewCount = 1;
  list->AddTextItem("Four", kit::Color(0, 0, 0, 1));
  list->AddTextItem("Five", kit::Color(0, 0, 0, 1));
  auto& g = Draw(*list);
  const auto fills = g.Calls(DrawOp::FillRectangle);
  EXPECT_EQ(fills[0].rect, Rect(0, 0, 110, 60));
  EXPECT_EQ(fills[0].brush.color1, list->m_clrBackground);
  const auto outlines = g.Calls(DrawOp::DrawRectangle);
  EXPECT_EQ(outlines[0].rect, Rect(0, 0, 110, 60));
  EXPECT_EQ(outlines[0].brush, list->GetOutlineBrush());
  EXPECT_EQ(outlines[0].lineWidth, 1.0);
  EXPECT_EQ(fills[1].rect, Rect(110, 0, 140, 60));  // the fixed scroll bar
  EXPECT_EQ(fills[2].rect, Rect(110, 0, 140, 15));
  // The buttons are 60 / 4 = 15 long, plus the gap of 2, which is 17 at each end. That leaves a
  // track of 26, and 5 of 10 gives a thumb of 13. The counts of 40 and 1 set above have no part in
  // it.
  EXPECT_EQ(fills[4].rect.Height(), 5 * (60 - 2 * 17) / 10.0);
  const auto clips = g.Calls(DrawOp::SetClipRect);
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips[0].rect, Rect(2, 2, 108, 58));
  EXPECT_EQ(clips[0].clipMode, kit::ClipMode::Replace);
  const auto rows = g.Calls(DrawOp::DrawText);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rect, Rect(2, 2, 108, 17));
  EXPECT_EQ(rows[1].rect, Rect(2, 27, 108, 42));
  EXPECT_EQ(rows[2].rect, Rect(2, 52, 108, 67));
  EXPECT_EQ(rows[2].clip, Rect(2, 2, 108, 58));
  // The clip has to be released as the last step. If it stayed set, whatever is drawn next on the
  // same graphics would be cut to the list's inner area.
  EXPECT_EQ(g.Calls().back().op, DrawOp::ReleaseClipArea);
  EXPECT_FALSE(g.CurrentClip().has_value());
  // The items recorded their measured size.
  EXPECT_EQ(list->GetTextItem(0)->GetSize(), (kit::Size{28, 15}));
}

// The two selection colours are set to values used nowhere else in the list, so finding one in a
// call would show that selection is being painted. The properties are kept by the widget but have
// no effect on its look.
TEST_F(WidgetDrawing, SelectionColoursOfListBoxAreNotDrawn) {
  auto list = MakeDrawn(WidgetKind::ListBox, 0, 0, 140, 78);
  list->m_clrSelItem = kit::Color::FromRGB(1, 2, 3);
  list->m_clrSelBackground = kit::Color::FromRGB(4, 5, 6);
  auto& g = Draw(*list);
  for (const DrawCall& c : g.Calls()) {
    EXPECT_NE(c.brush.color1, list->m_clrSelItem);
    EXPECT_NE(c.brush.color1, list->m_clrSelBackground);
  }
}

// ---- Kinds that draw nothing, flags

TEST_F(WidgetDrawing, ImageKindsAndKindThirteenHeldByDrawnWidgetDrawNothing) {
  // These kinds get their look from the image widget class. When a widget made by MakeDrawn holds
  // one of them it records no call at all, yet the changed mark is still cleared, as it is after a
  // real drawing.
  for (WidgetKind kind : {WidgetKind::ImageButton, WidgetKind::ToggleButton,
                          WidgetKind::CircleGauge, WidgetKind::Picture, WidgetKind::None}) {
    auto widget = MakeDrawn(kind, 0, 0, 100, 50);
    auto& g = Draw(*widget);
    EXPECT_TRUE(g.Calls().empty()) << static_cast<int>(kind);
    EXPECT_FALSE(widget->IsChanged());
  }
}

TEST_F(WidgetDrawing, NothingIsDrawnWithoutTheStaticFlagButChangeIsCleared) {
  auto button = MakeDrawn(WidgetKind::Button, 0, 0, 100, 50);
  // Despite its name this is a Picture. A circle gauge would not do here, because its needle is
  // drawn even without the static flag.
  auto gauge = MakeImage(WidgetKind::Picture, 0, 0, 67, 47);
  EXPECT_TRUE(Draw(*button, kit::kDrawDynamic).Calls().empty());
  EXPECT_FALSE(button->IsChanged());
  EXPECT_TRUE(Draw(*gauge, kit::kDrawDynamic).Calls().empty());
  EXPECT_FALSE(gauge->IsChanged());
}

// ---- Image widgets and the needle

TEST_F(WidgetDrawing, DefaultCircleGaugeNeedlePointsDownLeft) {
  // The second origin has fractions to show where truncation happens: the pivot offset is added
  // first, then cut. 10.7 + 113 = 123.7 becomes 123, and 20.2 + 101 = 121.2 becomes 121.
  for (const kit::Point origin : {kit::Point{0, 0}, kit::Point{10.7, 20.2}}) {
    auto gauge = MakeImage(WidgetKind::CircleGauge, origin.x, origin.y, 227, 199);
    auto& g = Draw(*gauge);
    const auto needles = g.Calls(DrawOp::DrawPolygon);
    ASSERT_EQ(needles.size(), 1u);
    const auto& p = needles[0].points;
    ASSERT_EQ(p.size(), 4u);
    const double cx = std::trunc(origin.x + 113), cy = std::trunc(origin.y + 101);
    EXPECT_EQ(p[0], (kit::Point{cx, cy}));
    // y grows downward, so 138 degrees turns clockwise from pointing right: the cosine is
    // negative, to the left, and the sine positive, down. With a length of 80 the tip is at
    // (-59.45, 53.53) from the pivot. The corners run pivot, side, tip, side, with the two sides 5
    // from the pivot.
    EXPECT_NEAR(p[2].x, cx + 80 * std::cos(138 * M_PI / 180), 1e-3);
    EXPECT_NEAR(p[2].y, cy + 80 * std::sin(138 * M_PI / 180), 1e-3);
    EXPECT_NEAR(p[2].x - cx, -59.45, 0.01);
    EXPECT_NEAR(p[2].y - cy, 53.53, 0.01);
    EXPECT_NEAR(std::hypot(p[1].x - cx, p[1].y - cy), 5.0, 1e-5);
    EXPECT_NEAR(std::hypot(p[3].x - cx, p[3].y - cy), 5.0, 1e-5);
    EXPECT_EQ(needles[0].brush.color1, wd::kNeedleRed);
    EXPECT_EQ(needles[0].outline.color1, wd::kTrackGrey);
    // Over the picture.
    EXPECT_EQ(g.Calls().back().op, DrawOp::DrawPolygon);
  }
}

TEST_F(WidgetDrawing, NeedleIgnoresThicknessMaximumAngleAndValues) {
  auto gauge = MakeImage(WidgetKind::CircleGauge, 0, 0, 227, 199);
  // Held by value on purpose: the next Draw clears the recording that these points came from.
  const auto before = Draw(*gauge).Calls(DrawOp::DrawPolygon)[0].points;
  gauge->m_nNeedleThick = 40;
  gauge->m_nMaxAngle = 10;
  gauge->m_nMinValue = 50;
  gauge->m_nMaxValue = 51;
  EXPECT_EQ(Draw(*gauge).Calls(DrawOp::DrawPolygon)[0].points, before);
  // The minimum angle is the one property here that turns the needle. At 0 the tip lies straight
  // left of the pivot, at 113 - 80 = 33 with y still 101.
  gauge->m_nMinAngle = 0;  // now it points left
  const auto left = Draw(*gauge).Calls(DrawOp::DrawPolygon)[0].points;
  EXPECT_NEAR(left[2].x, 113 - 80, 1e-4);
  EXPECT_NEAR(left[2].y, 101, 1e-4);
}

TEST_F(WidgetDrawing, OtherImageKindsNeverDrawANeedle) {
  for (WidgetKind kind : {WidgetKind::ImageButton, WidgetKind::ToggleButton, WidgetKind::Picture,
                          WidgetKind::None}) {
    auto widget = MakeImage(kind, 0, 0, 227, 199);
    // A needle length is set so that the result depends on the kind alone and not on the length
    // being zero.
    widget->m_nNeedleLen = 500;
    EXPECT_EQ(Draw(*widget).Count(DrawOp::DrawPolygon), 0u);
  }
}

// The placeholder is 67 by 47 and keeps its proportions. With one side doubled it cannot grow, so
// it is centred: (134 - 67) / 2 = 33.5, or (94 - 47) / 2 = 23.5. With both sides doubled it is
// scaled by two and fills the widget.
TEST_F(WidgetDrawing, PlaceholderIsUnscaledAtItsSizeAndCentredWhenWider) {
  const struct {
    double w, h;
    Rect placed;
  } cases[] = {
      {67, 47, Rect(0, 0, 67, 47)},
      {134, 47, Rect(33.5, 0, 100.5, 47)},
      {67, 94, Rect(0, 23.5, 67, 70.5)},
      {134, 94, Rect(0, 0, 134, 94)},
  };
  for (const auto& c : cases) {
    auto picture = MakeImage(WidgetKind::Picture, 0, 0, c.w, c.h);
    auto& g = Draw(*picture);
    const auto images = g.Calls(DrawOp::DrawImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, PlaceholderPicture());
    EXPECT_EQ(images[0].rect, c.placed) << c.w << "x" << c.h;
    EXPECT_EQ(images[0].opacity, 1.0);
    EXPECT_EQ(images[0].clip, Rect(0, 0, c.w, c.h));
    EXPECT_EQ(picture->GetImageSize(), (kit::Size{67, 47}));
  }
}

TEST_F(WidgetDrawing, PictureWithoutAspectLockIsPlacedByItsAlignments) {
  const struct {
    int h, v;
    Rect placed;
  } cases[] = {
      {0, 0, Rect(10, 10, 77, 57)},     {1, 1, Rect(76.5, 86.5, 143.5, 133.5)},
      {2, 2, Rect(143, 163, 210, 210)}, {3, 0, Rect(10, 10, 210, 57)},
      {2, 3, Rect(143, 10, 210, 210)},
  };
  for (const auto& c : cases) {
    auto picture = MakeImage(WidgetKind::Picture, 10, 10, 200, 200);
    picture->SetImageAlign(c.h, c.v, false, false);
    EXPECT_EQ(Draw(*picture).Calls(DrawOp::DrawImage)[0].rect, c.placed) << c.h << "," << c.v;
  }
}

// Order matters here: the fill must be the first call and the outline the last, or the fill would
// cover the picture and the picture would cover the inner half of the outline.
TEST_F(WidgetDrawing, FillAndOutlineBrushesOfAnImageWidgetAreDrawn) {
  auto picture = MakeImage(WidgetKind::Picture, 0, 0, 67, 47);
  picture->SetFillBrush(kit::Brush(kit::Color::FromRGB(9, 9, 9)));
  picture->SetOutlineBrush(kit::Brush(kit::Color::FromRGB(8, 8, 8)));
  picture->SetThickness(2);
  auto& g = Draw(*picture);
  ASSERT_EQ(g.Calls().front().op, DrawOp::FillRectangle);
  EXPECT_EQ(g.Calls().front().rect, Rect(0, 0, 67, 47));
  const auto outlines = g.Calls(DrawOp::DrawRectangle);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0].lineWidth, 2.0);
  EXPECT_EQ(g.Calls().back().op, DrawOp::DrawRectangle);
}

// A height of 0 and a hidden widget both end the drawing before the first call. A Picture is used
// because it has no needle.
TEST_F(WidgetDrawing, EmptyOrHiddenImageWidgetDrawsNothing) {
  auto flat = MakeImage(WidgetKind::Picture, 0, 0, 67, 0);
  EXPECT_TRUE(Draw(*flat).Calls().empty());
  auto hidden = MakeImage(WidgetKind::Picture, 0, 0, 67, 47);
  hidden->SetVisible(false, false);
  EXPECT_TRUE(Draw(*hidden).Calls().empty());
}

// The needle does not depend on the picture being drawn: a circle gauge
// whose picture is left out (no static flag, hidden, no height) still shows
// its needle, and only that.
TEST_F(WidgetDrawing, NeedleIsDrawnEvenWhenThePictureIsNot) {
  // The pivot is expected at (113, 101) even for a height of 0, so it is a fixed offset from the
  // widget's corner and is not derived from its size.
  const struct {
    const char* what;
    double h;
    bool visible;
    unsigned flags;
  } cases[] = {
      {"without the static flag", 199, true, kit::kDrawDynamic},
      {"hidden", 199, false, kit::kDrawStatic},
      {"no height", 0, true, kit::kDrawStatic},
  };
  for (const auto& c : cases) {
    auto gauge = MakeImage(WidgetKind::CircleGauge, 0, 0, 227, c.h);
    gauge->SetVisible(c.visible, false);
    auto& g = Draw(*gauge, c.flags);
    ASSERT_EQ(g.Calls().size(), 1u) << c.what;
    EXPECT_EQ(g.Calls()[0].op, DrawOp::DrawPolygon) << c.what;
    EXPECT_EQ(g.Calls()[0].points[0], (kit::Point{113, 101})) << c.what;
    EXPECT_FALSE(gauge->IsChanged()) << c.what;
  }
}

TEST_F(WidgetDrawing, MissingOrUndecodablePictureIsNotDrawnButFillAndOutlineAre) {
  testsupport::TempDir dir;
  // The text starts like a PNG signature but holds no image, so the file opens and then fails to
  // decode. The other path, missing.bmp, is not written, so that one fails on opening. The hex
  // escape ends after 89 because P is not a hex digit.
  testsupport::WriteFile(dir / "broken.png", "\x89PNG but not really");
  const kit::Brush fill(kit::Color::FromRGB(10, 20, 30));
  const kit::Brush outline(kit::Color::FromRGB(200, 0, 0));
  // dir must outlive the loop, since the paths lead into it and the picture is looked up while
  // drawing.
  for (const std::string& path : {(dir / "broken.png").string(), (dir / "missing.bmp").string()}) {
    auto picture = MakeImage(WidgetKind::Picture, 0, 0, 67, 47);
    picture->SetFirstImagePath(path);
    picture->SetFillBrush(fill);
    picture->SetOutlineBrush(outline);
    auto& g = Draw(*picture);
    EXPECT_EQ(g.Count(DrawOp::DrawImage), 0u) << path;
    const auto fills = g.Calls(DrawOp::FillRectangle);
    ASSERT_EQ(fills.size(), 1u) << path;
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 67, 47));
    EXPECT_EQ(fills[0].brush, fill);
    const auto outlines = g.Calls(DrawOp::DrawRectangle);
    ASSERT_EQ(outlines.size(), 1u) << path;
    EXPECT_EQ(outlines[0].brush, outline);
    EXPECT_EQ(picture->GetImage(), kit::Image::FromFile(path));  // the path stays
    EXPECT_EQ(picture->m_strPath, path);
  }
  // A picture that is not set shows the placeholder.
  auto unset = MakeImage(WidgetKind::Picture, 0, 0, 67, 47);
  unset->SetFirstImagePath("");
  const auto images = Draw(*unset).Calls(DrawOp::DrawImage);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].image, PlaceholderPicture());
}

// Plain TEST on purpose: no fixture, no installed drawer and no widget drawn first. A fresh
// graphics manager has to know the sizes of both built-in pictures already.
TEST(WidgetPictures, BuiltInPicturesAreKnownFromStartUp) {
  kit::RecordingGraphics g;
  EXPECT_EQ(g.GetImageSize(PlaceholderPicture()), (kit::Size{67, 47}));
  EXPECT_EQ(g.GetImageSize(kit::Image::FromResource(kGaugePictureId)), (kit::Size{227, 199}));
}

TEST_F(WidgetDrawing, DecodablePictureFileIsDrawn) {
  testsupport::TempDir dir;
  // The gauge picture's own bytes, written out as a file.
  const std::string path = (dir / "gauge.png").string();
  // The length is passed explicitly because PNG data contains zero bytes, and a plain C string
  // would end at the first of them.
  testsupport::WriteFile(path, std::string_view(reinterpret_cast<const char*>(
                                                    widget_pictures::kGaugePng),
                                                widget_pictures::kGaugePngSize));
  auto gauge = MakeImage(WidgetKind::CircleGauge, 0, 0, 227, 199);
  gauge->SetFirstImagePath(path);
  auto& g = Draw(*gauge);
  const auto images = g.Calls(DrawOp::DrawImage);
  ASSERT_EQ(images.size(), 1u);
  // The image must be the file's and not the built-in resource: both have the same pixels and
  // size, so the path is what tells them apart.
  EXPECT_EQ(images[0].image, kit::Image::FromFile(path));
  EXPECT_EQ(images[0].rect, Rect(0, 0, 227, 199));
  EXPECT_EQ(gauge->GetImageSize(), (kit::Size{227, 199}));
}

// ---- Degenerate values: zero and negative counts, steps and sizes

// Zero and negative counts and steps draw no ticks; huge ones draw the
// ticks that fit, at once.
TEST_F(WidgetDrawing, DegenerateAndHugeValuesDrawAtOnceWithBoundedTicks) {
  // One row of the table. The set member is a plain function pointer, which lambdas without
  // captures convert to. maxLines is an upper limit, not an exact count, so a row passes when
  // fewer lines are drawn.
  struct Case {
    const char* what;
    WidgetKind kind;
    bool vertical;
    void (*set)(CVeskCustom&);
    std::size_t maxLines;  // tick or grip lines still drawn
  };
  // Where the limits come from: the slider with INT_MAX may draw 195 / 4 + 2 = 50 ticks a side in
  // whole numbers, plus 2 grip lines, 102 in all. The gauges with huge ranges have 200 - 2 x 10 =
  // 180 pixels of scale, and 180 / 2 + 1 = 91 ticks. A negative tick size leaves the usual 21.
  const Case cases[] = {
      {"scroll total 0", WidgetKind::ScrollBar, true, [](CVeskCustom& w) { w.m_nTotalCount = 0; }, 0},
      {"scroll negative counts", WidgetKind::ScrollBar, false,
       [](CVeskCustom& w) { w.m_nTotalCount = -1; w.m_nViewCount = -7; }, 6},
      {"slider count 0", WidgetKind::Slider, false, [](CVeskCustom& w) { w.m_nTickCount = 0; }, 2},
      {"slider count -1", WidgetKind::Slider, false, [](CVeskCustom& w) { w.m_nTickCount = -1; }, 2},
      {"slider count INT_MIN", WidgetKind::Slider, true,
       [](CVeskCustom& w) { w.m_nTickCount = INT_MIN; }, 2},
      {"slider count INT_MAX", WidgetKind::Slider, true,
       [](CVeskCustom& w) { w.m_nTickCount = INT_MAX; }, 2 + 2 * (195 / 4 + 2)},
      {"gauge step 0", WidgetKind::BarGauge, false, [](CVeskCustom& w) { w.m_nTickStep = 0; }, 0},
      {"gauge step -5", WidgetKind::BarGauge, true, [](CVeskCustom& w) { w.m_nTickStep = -5; }, 0},
      {"gauge min above max", WidgetKind::BarGauge, false,
       [](CVeskCustom& w) { w.m_nMinValue = 100; w.m_nMaxValue = 0; }, 0},
      {"gauge full int range", WidgetKind::BarGauge, true,
       [](CVeskCustom& w) { w.m_nMinValue = INT_MIN; w.m_nMaxValue = INT_MAX; w.m_nTickStep = 1; }, 91},
      {"gauge negative range", WidgetKind::BarGauge, false,
       [](CVeskCustom& w) { w.m_nMinValue = -2000000000; w.m_nMaxValue = 2000000000; }, 91},
      {"gauge tick size -3", WidgetKind::BarGauge, false, [](CVeskCustom& w) { w.m_nTickSize = -3; },
       21},
  };
  for (const Case& c : cases) {
    auto widget = MakeDrawn(c.kind, 0, 0, c.vertical ? 40 : 200, c.vertical ? 200 : 40);
    widget->m_bVertical = c.vertical;
    c.set(*widget);
    // Only the drawing is timed. Stepping through a range from INT_MIN to INT_MAX one by one would
    // take over four thousand million rounds, so the limit of one second catches a loop that
    // follows the values and not the pixels.
    const auto start = std::chrono::steady_clock::now();
    auto& g = Draw(*widget);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(1)) << c.what;
    EXPECT_LE(g.Count(DrawOp::DrawLine), c.maxLines) << c.what;
    EXPECT_GT(g.Calls().size(), 0u) << c.what;  // the body is still drawn
  }
}

// A major step of 0 cannot serve as a divisor, so no tick counts as major: the 21 ticks stay, but
// with the short length of 5, and since labels belong to major ticks there are none. The marker
// does not depend on the step and is still drawn.
TEST_F(WidgetDrawing, GaugeMajorStepZeroGivesShortTicksAndNoLabels) {
  auto gauge = MakeDrawn(WidgetKind::BarGauge, 0, 0, 200, 50);
  gauge->m_nTickMajorStep = 0;
  auto& g = Draw(*gauge);
  const auto ticks = g.Calls(DrawOp::DrawLine);
  ASSERT_EQ(ticks.size(), 21u);
  for (const DrawCall& t : ticks) EXPECT_EQ(t.points[1].y - t.points[0].y, 5);
  EXPECT_EQ(g.Count(DrawOp::DrawText), 0u);
  EXPECT_EQ(g.Count(DrawOp::DrawPolygon), 1u);
}

// The thumb's length is a share of the total, which has no value for a total of 0. The thumb is
// left out, and three fills remain: the body and the two buttons, with their arrows.
TEST_F(WidgetDrawing, ScrollBarWithTotalZeroDrawsButtonsButNoThumb) {
  auto bar = MakeDrawn(WidgetKind::ScrollBar, 0, 0, 30, 150);
  bar->m_bVertical = TRUE;
  bar->m_nTotalCount = 0;
  auto& g = Draw(*bar);
  EXPECT_EQ(g.Count(DrawOp::FillRectangle), 3u);
  EXPECT_EQ(g.Count(DrawOp::DrawArrowHead), 2u);
}

}  // namespace
