/*
 * Checks copying of diagram objects, the list of text items they carry and the hand-over of
 * default drawing to a replaceable drawer. Copies are held through the base type and cast back to
 * see that kind and values survive. The installed drawer is shared state, so the last test puts
 * the earlier one back before its own goes out of scope.
 */
#include <gtest/gtest.h>

#include "platform/kit/model/diagram_container.h"
#include "platform/kit/model/diagram_object.h"

namespace {

using kit::Brush;
using kit::Color;
using kit::Rect;

TEST(DiagramObject, CopyCarriesValuesAndTextsWithTheCopyAsOwner) {
  kit::DiagramShape shape(Rect(1, 2, 3, 4), Brush(Color(1, 0, 0)), Brush(Color(0, 1, 0)),
                          Brush(), 9);
  shape.SetName("n");
  shape.SetID(7);
  shape.SetThickness(2.5);
  shape.AddTextItem("one", Color(0, 0, 0));
  shape.AddTextItem("two", Color(0, 0, 1));

  std::unique_ptr<kit::DiagramObject> copy(shape.CreateCopy());
  auto* copied = dynamic_cast<kit::DiagramShape*>(copy.get());
  // A copy cut down to the base class would fail the cast, so this check proves the real type was
  // kept.
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetShape(), 9);
  EXPECT_EQ(copied->GetRect(), shape.GetRect());
  EXPECT_EQ(copied->GetFillBrush(), shape.GetFillBrush());
  EXPECT_EQ(copied->GetOutlineBrush(), shape.GetOutlineBrush());
  EXPECT_EQ(copied->GetName(), "n");
  EXPECT_EQ(copied->GetID(), 7u);
  EXPECT_EQ(copied->GetThickness(), 2.5);
  ASSERT_EQ(copied->GetTextItemCount(), 2);
  EXPECT_EQ(copied->GetTextItem(1)->GetText(), "two");
  EXPECT_EQ(copied->GetTextItem(1)->GetTextColor(), Color(0, 0, 1));
  // Texts point back at the object that holds them; a pointer copied as it stands would still lead
  // to the original and dangle once that is deleted.
  EXPECT_EQ(copied->GetTextItem(0)->GetOwner(), copied);
  EXPECT_EQ(shape.GetTextItem(0)->GetOwner(), &shape);
  EXPECT_EQ(copied->GetContainer(), nullptr);
}

TEST(DiagramObject, TextItemOperationsKeepOrderAndRangeChecks) {
  kit::DiagramObject object;
  EXPECT_FALSE(object.SetTextItem(1, "x", Color()));  // beyond the end
  EXPECT_TRUE(object.SetTextItem(0, "a", Color(0, 0, 0)));  // at the end: appends
  object.AddTextItem("b", Color(0, 0, 0));
  object.AddTextItem("c", Color(0, 0, 0));
  EXPECT_TRUE(object.RemoveTextItem(1));
  // Removing b moved c down from 2 to 1, so index 2 is now past the end.
  EXPECT_FALSE(object.RemoveTextItem(2));
  EXPECT_FALSE(object.SetTextColor(-1, Color()));
  ASSERT_EQ(object.GetTextItemCount(), 2);
  EXPECT_EQ(object.GetTextItem(0)->GetText(), "a");
  EXPECT_EQ(object.GetTextItem(1)->GetText(), "c");
  EXPECT_EQ(object.GetTextItem(2), nullptr);
}

TEST(DiagramObject, ImageObjectCopyKeepsPictureAndAlignment) {
  kit::DiagramImageObject image(Rect(0, 0, 67, 47), kit::Image::FromResource(171));
  image.SetImageAlign(3, 3, true, false);
  image.SetImageSize({67, 47});
  std::unique_ptr<kit::DiagramObject> copy(image.CreateCopy());
  auto* copied = dynamic_cast<kit::DiagramImageObject*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetImage().resourceId, 171u);
  EXPECT_EQ(copied->GetHorzAlign(), 3);
  EXPECT_EQ(copied->GetVertAlign(), 3);
  EXPECT_TRUE(copied->IsLockAspectRatio());
  // The size 67 by 47 belonged to the old picture, so setting another clears it, and the file path
  // takes the place of the resource number.
  copied->SetImage(kit::Image::FromFile("a.png"));
  EXPECT_EQ(copied->GetImageSize(), kit::Size());  // a new picture is decoded again
  EXPECT_EQ(copied->GetImage().path, "a.png");
  EXPECT_EQ(copied->GetImage().resourceId, 0u);
}

// A drawer that records what the default hooks hand over.
struct RecordingDrawer : kit::ObjectDrawer {
  int shapes = 0, shapeTexts = 0, images = 0, texts = 0;
  void DrawShape(kit::DiagramShape&, kit::GraphicsManager*, const Rect&, unsigned) override {
    ++shapes;
  }
  void DrawShapeText(kit::DiagramShape&, kit::GraphicsManager*, const Rect&) override {
    ++shapeTexts;
  }
  void DrawImage(kit::DiagramImageObject&, kit::GraphicsManager*, const Rect&, unsigned) override {
    ++images;
  }
  kit::Size MeasureText(const kit::TextItem&, kit::GraphicsManager*) override { return {30, 12}; }
  void DrawText(const kit::TextItem&, kit::GraphicsManager*, const Rect&, const Rect&) override {
    ++texts;
  }
};

TEST(DiagramObject, DefaultDrawingGoesToTheInstalledDrawerAndClearsChanged) {
  RecordingDrawer drawer;
  // The call returns the drawer it replaces. The checks up to the restoring call are EXPECTs,
  // which go on after a failure, so later tests do not inherit a pointer to this local drawer.
  kit::ObjectDrawer* previous = kit::SetObjectDrawer(&drawer);
  kit::DiagramShape shape;
  kit::DiagramImageObject image;
  EXPECT_TRUE(shape.IsChanged());
  // A null graphics manager will do because the recording drawer merely counts and does not touch
  // it.
  shape.OnDraw(nullptr, Rect(), kit::kDrawStatic);
  shape.OnDrawText(nullptr, Rect());
  image.OnDraw(nullptr, Rect(), kit::kDrawStatic);
  kit::TextItem& item = shape.AddTextItem("t", Color(0, 0, 0));
  // Measuring asks the drawer and also stores the answer in the item, where the next line reads it
  // back.
  EXPECT_EQ(item.Measure(nullptr), (kit::Size{30, 12}));
  EXPECT_EQ(item.GetSize(), (kit::Size{30, 12}));
  item.Draw(nullptr, Rect(), Rect());
  EXPECT_EQ(drawer.shapes, 1);
  EXPECT_EQ(drawer.shapeTexts, 1);
  EXPECT_EQ(drawer.images, 1);
  EXPECT_EQ(drawer.texts, 1);
  EXPECT_FALSE(image.IsChanged());
  kit::SetObjectDrawer(previous);
}

}  // namespace
