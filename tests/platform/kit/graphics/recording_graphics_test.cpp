// The recording graphics manager that drawing tests read back.
#include "platform/kit/graphics/recording_graphics.h"

#include <gtest/gtest.h>

namespace {

using kit::Brush;
using kit::DrawOp;
using kit::Rect;

// Calls are kept in the order made, so an index identifies a call. Arguments that do not apply to
// a call are left at their defaults, which the last line's record shows.
TEST(RecordingGraphics, RecordsCallsInOrderWithTheirArguments) {
  kit::RecordingGraphics g;
  kit::StrokeStyle style;
  style.lineJoin = kit::stroke::kJoinRound;
  g.FillRectangle(Rect(1, 2, 3, 4), Brush(kit::Color(1, 0, 0)));
  g.DrawPolyline({{0, 0}, {5, 5}, {9, 0}}, Brush(), 2.6, &style);
  g.DrawLine({0, 0}, {1, 1}, Brush());
  ASSERT_EQ(g.Calls().size(), 3u);
  EXPECT_EQ(g.Calls()[0].op, DrawOp::FillRectangle);
  EXPECT_EQ(g.Calls()[0].rect, Rect(1, 2, 3, 4));
  EXPECT_EQ(g.Calls()[1].points.size(), 3u);
  EXPECT_EQ(g.Calls()[1].lineWidth, 2.6);
  ASSERT_TRUE(g.Calls()[1].strokeStyle.has_value());
  EXPECT_EQ(g.Calls()[1].strokeStyle->lineJoin, kit::stroke::kJoinRound);
  // Without a style argument the record holds no style at all, and the width falls back to 1.0.
  EXPECT_FALSE(g.Calls()[2].strokeStyle.has_value());
  EXPECT_EQ(g.Calls()[2].lineWidth, 1.0);
  EXPECT_EQ(g.Count(DrawOp::DrawLine), 1u);
}

TEST(RecordingGraphics, KeepsTheClipInForceWithEachCall) {
  kit::RecordingGraphics g;
  g.FillRectangle(Rect(0, 0, 1, 1), Brush());
  g.SetClipRect(Rect(0, 0, 50, 50));
  // Without a mode the new rectangle is cut against the clip in force: (20,20,80,80) within
  // (0,0,50,50) leaves (20,20,50,50).
  g.SetClipRect(Rect(20, 20, 80, 80));
  g.FillRectangle(Rect(0, 0, 1, 1), Brush());
  g.SetClipRect(Rect(60, 60, 70, 70), kit::ClipMode::Replace);
  g.FillRectangle(Rect(0, 0, 1, 1), Brush());
  // A Replace is stacked like the other sets, so two releases undo the third and the second and
  // bring back (0,0,50,50).
  g.ReleaseClipArea();
  g.ReleaseClipArea();
  g.FillRectangle(Rect(0, 0, 1, 1), Brush());
  g.ReleaseClipArea();
  // The release above undid the last of the three sets; this extra one must leave no clip in
  // force.
  g.ReleaseClipArea();
  const auto fills = g.Calls(DrawOp::FillRectangle);
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_FALSE(fills[0].clip.has_value());
  EXPECT_EQ(fills[1].clip, Rect(20, 20, 50, 50));
  EXPECT_EQ(fills[2].clip, Rect(60, 60, 70, 70));
  EXPECT_EQ(fills[3].clip, Rect(0, 0, 50, 50));
  EXPECT_FALSE(g.CurrentClip().has_value());
}

TEST(RecordingGraphics, ArrowHeadRecordsItsCornersApexFirst) {
  kit::RecordingGraphics g;
  g.DrawArrowHead({15, 33}, {15, 18}, 7, Brush(), Brush(), 150, 2);
  const auto heads = g.Calls(DrawOp::DrawArrowHead);
  ASSERT_EQ(heads.size(), 1u);
  ASSERT_EQ(heads[0].points.size(), 3u);
  EXPECT_NEAR(heads[0].points[0].x, 15.0, 1e-9);
  // The line runs from y 33 to 18 and the apex lies the size of 7 beyond its end: 18 - 7 = 11. The
  // other corners stand 4.73 to either side of x 15.
  EXPECT_NEAR(heads[0].points[0].y, 11.0, 1e-9);
  EXPECT_NEAR(heads[0].points[1].x, 10.27, 0.005);
  EXPECT_NEAR(heads[0].points[2].x, 19.73, 0.005);
  EXPECT_EQ(heads[0].mode, 2);
}

TEST(RecordingGraphics, MeasuresTextWithFixedMetrics) {
  kit::RecordingGraphics g;
  const kit::TextFormat f;
  EXPECT_EQ(g.MeasureText("Data", f), (kit::Size{28, 15}));
  // The metrics are 7 per character and 15 per line, with the widest line deciding: 6 * 7 = 42 and
  // 2 * 15 = 30. Bytes do not count, so the six UTF-8 bytes below give 14.
  EXPECT_EQ(g.MeasureText("ab\nabcdef", f), (kit::Size{42, 30}));
  EXPECT_EQ(g.MeasureText("\xed\x95\x9c\xea\xb8\x80", f), (kit::Size{14, 15}));  // two Hangul
  EXPECT_EQ(g.MeasureText("", f), (kit::Size{0, 0}));
}

}  // namespace
