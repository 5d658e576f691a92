// The kit's own drawing of plain objects and the picture placement.
#include "platform/kit/graphics/object_drawer.h"
#include "platform/kit/graphics/recording_graphics.h"

#include <gtest/gtest.h>

namespace {

using kit::DrawOp;
using kit::Rect;

// Runs each test with the standard drawer installed and puts the earlier one back afterwards,
// because the drawer is global state that other tests share. SetObjectDrawer returns the drawer it
// replaces, which is what previous_ holds.
class ObjectDrawer : public testing::Test {
 protected:
  void SetUp() override { previous_ = kit::SetObjectDrawer(&kit::InstallStandardObjectDrawer()); }
  void TearDown() override { kit::SetObjectDrawer(previous_); }
  kit::ObjectDrawer* previous_ = nullptr;
  kit::RecordingGraphics g_;
};

// Text gets the bounds shrunk by 2 on each side, so (10, 10, 110, 60) becomes (12, 12, 108, 58),
// and is clipped to the rectangle passed to OnDraw. The drawing has to release its clip again and
// leave the shape marked unchanged.
TEST_F(ObjectDrawer, PlainShapeIsFilledOutlinedAndTitledInsetByTwo) {
  kit::DiagramShape shape(Rect(10, 10, 110, 60), kit::Brush(kit::Color(1, 0, 0)),
                          kit::Brush(kit::Color(0, 0, 1)), kit::Brush());
  shape.SetThickness(3);
  shape.AddTextItem("Hello", kit::Color(0, 0, 0));
  shape.OnDraw(&g_, Rect(0, 0, 50, 50), kit::kDrawStatic);
  ASSERT_EQ(g_.Count(DrawOp::FillRectangle), 1u);
  ASSERT_EQ(g_.Count(DrawOp::DrawRectangle), 1u);
  EXPECT_EQ(g_.Calls(DrawOp::DrawRectangle)[0].lineWidth, 3.0);
  const auto texts = g_.Calls(DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rect, Rect(12, 12, 108, 58));
  EXPECT_EQ(texts[0].clip, Rect(0, 0, 50, 50));
  EXPECT_FALSE(g_.CurrentClip().has_value());
  EXPECT_FALSE(shape.IsChanged());
}

TEST_F(ObjectDrawer, ShapeTextOutsideTheClipAndHiddenShapesAreNotDrawn) {
  kit::DiagramShape shape(Rect(10, 10, 110, 60), kit::Brush(), kit::Brush(), kit::Brush());
  shape.AddTextItem("Hello", kit::Color(0, 0, 0));
  shape.OnDraw(&g_, Rect(200, 200, 300, 300), kit::kDrawStatic);
  EXPECT_EQ(g_.Count(DrawOp::DrawText), 0u);
  // Empties the log so that the hidden shape is judged by its own calls only.
  g_.Clear();
  shape.SetVisible(false, false);
  shape.OnDraw(&g_, Rect(0, 0, 300, 300), kit::kDrawStatic);
  EXPECT_TRUE(g_.Calls().empty());
}

// Code 3 on both axes fills the bounds, or with the lock scales by the smaller factor and centres.
// For 227 x 199 the factors are 3.39 and 4.23, so the picture is 227 wide and 159.2 high around y
// = 99.5. The other codes used keep the picture's own size: h 0 is left, h 1 centred, v 0 top, v 2
// bottom. An empty picture gives an empty rectangle, not a division by zero.
TEST(PlacePicture, ScalesByTheSmallerFactorWithTheLockAndCentres) {
  const struct {
    Rect bounds;
    kit::Size picture;
    int h, v;
    bool lock;
    Rect placed;
  } cases[] = {
      {Rect(0, 0, 67, 47), {67, 47}, 3, 3, true, Rect(0, 0, 67, 47)},
      {Rect(0, 0, 134, 47), {67, 47}, 3, 3, true, Rect(33.5, 0, 100.5, 47)},
      {Rect(0, 0, 227, 199), {67, 47}, 3, 3, true,
       Rect(0, 99.5 - 47 * 227.0 / 67 / 2, 227, 99.5 + 47 * 227.0 / 67 / 2)},
      {Rect(0, 0, 100, 100), {50, 20}, 3, 3, false, Rect(0, 0, 100, 100)},
      {Rect(0, 0, 100, 100), {50, 20}, 0, 2, true, Rect(0, 80, 50, 100)},
      {Rect(0, 0, 100, 100), {50, 20}, 1, 0, false, Rect(25, 0, 75, 20)},
      {Rect(0, 0, 100, 100), {0, 0}, 3, 3, true, Rect(0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    const Rect r = kit::PlacePicture(c.bounds, c.picture, c.h, c.v, c.lock);
    EXPECT_NEAR(r.left, c.placed.left, 1e-9);
    EXPECT_NEAR(r.top, c.placed.top, 1e-9);
    EXPECT_NEAR(r.right, c.placed.right, 1e-9);
    EXPECT_NEAR(r.bottom, c.placed.bottom, 1e-9);
  }
}

// A picture that can't be read drops only the image call; fill and outline still come out, and the
// size reads as 0 x 0.
TEST_F(ObjectDrawer, ImageObjectWithUndecodablePictureKeepsFillAndOutline) {
  kit::DiagramImageObject image(Rect(0, 0, 40, 30), kit::Image::FromFile("/nonexistent/x.png"));
  image.SetFillBrush(kit::Brush(kit::Color(0, 1, 0)));
  image.SetOutlineBrush(kit::Brush(kit::Color(0, 0, 1)));
  image.OnDraw(&g_, Rect(0, 0, 100, 100), kit::kDrawStatic);
  EXPECT_EQ(g_.Count(DrawOp::FillRectangle), 1u);
  EXPECT_EQ(g_.Count(DrawOp::DrawImage), 0u);
  EXPECT_EQ(g_.Count(DrawOp::DrawRectangle), 1u);
  EXPECT_EQ(image.GetImageSize(), (kit::Size{0, 0}));
}

}  // namespace
