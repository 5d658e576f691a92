// Collecting a canvas into document records and rebuilding a canvas from
// them, record by record.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "designer/document/info_files.h"
#include "designer/document/visual_collector.h"
#include "designer/document/visual_constructor.h"
#include "tests/design_files/design_fixture.h"

namespace {

using Info = CBCGPVisualInfo;

// The record set lives on the heap and the collector is bound to it by reference, so the caller
// gets the very object that was filled, after the collector itself is gone.
std::unique_ptr<Info> Collect(kit::DiagramContainer& c) {
  auto info = std::make_unique<Info>();
  CBCGPVisualCollector collector(*info);
  collector.CollectContainer(c);
  return info;
}

// The lookup uses at(), so an object that left no record ends the test with an exception instead
// of a read past the end.
kit::IntRect ElementRect(const Info& info, size_t i) {
  return info.GetContainer().m_arElements.at(i)->m_rectElement;
}

// An expected edge is the object's edge minus the canvas corner, with the fraction cut towards
// zero. In the second row 120.7 - 100 = 20.7 gives 20 and 110.5 - 50 = 60.5 gives 60; in the
// fourth, -5.5 gives -5, not -6. The shift can itself leave the range: 2147483646 + 2 is one more
// than INT_MAX and is held there, while -2147483648 - 5 stays at INT_MIN.
TEST(Collector, ElementRectanglesAreTruncatedAndRelativeToTheCanvasCorner) {
  struct Case {
    kit::Rect canvas;
    kit::Rect object;
    kit::IntRect element;
  } cases[] = {
      {kit::Rect(0, 0, 800, 480), kit::Rect(120.7, 60.2, 220.9, 110.5), {120, 60, 220, 110}},
      {kit::Rect(100, 50, 900, 530), kit::Rect(120.7, 60.2, 220.9, 110.5), {20, 10, 120, 60}},
      {kit::Rect(0, 0, 0, 480), kit::Rect(120.7, 60.2, 220.9, 110.5), {120, 60, 220, 110}},
      {kit::Rect(0, 0, 800, 480), kit::Rect(-5.5, 3.9, 10.2, 20.0), {-5, 3, 10, 20}},
      // Edges beyond the 32-bit range are written as the nearest limit, also
      // once they are made relative to the canvas corner.
      {kit::Rect(0, 0, 800, 480), kit::Rect(-3e9, 1, 2147483648.0, 2), {INT_MIN, 1, INT_MAX, 2}},
      {kit::Rect(-2, -3, 800, 480), kit::Rect(0, 0, 2147483646.0, 1), {2, 3, INT_MAX, 4}},
      {kit::Rect(5, 0, 800, 480), kit::Rect(-2147483648.0, 0, 1, 1), {INT_MIN, 0, -4, 1}},
  };
  // A new container per row keeps the object at index 0 and lets no earlier canvas corner carry
  // over.
  for (const auto& t : cases) {
    kit::DiagramContainer c;
    c.SetRect(t.canvas);
    auto shape = std::make_unique<kit::DiagramShape>();
    shape->SetRect(t.object, false);
    c.Add(std::move(shape));
    auto info = Collect(c);
    EXPECT_EQ(ElementRect(*info, 0), t.element);
  }
}

// The two factors differ so that a mix-up of X and Y on restoring would show. Redraw has to be on
// again as well, or the canvas would stay frozen after a save.
TEST(Collector, ScaleIsOneToOneWhileCollectingAndRestoredAfter) {
  kit::DiagramContainer c;
  c.SetScale(2.0, 1.5);
  auto info = Collect(c);
  EXPECT_EQ(c.GetScaleX(), 2.0);
  EXPECT_EQ(c.GetScaleY(), 1.5);
  EXPECT_TRUE(c.IsRedrawOn());
}

// The record type follows the object's class: a shape, an image, or the custom record for an
// object that is neither. The custom name is filled for the two widget classes and stays empty for
// the plain kit object.
TEST(Collector, RecordsFollowTheObjectClasses) {
  CDiagramContainer c;
  c.Add(CreateToolboxWidget(9, 0, 0));   // a List Box
  c.Add(CreateToolboxWidget(12, 0, 0));  // a Picture
  c.Add(new kit::DiagramObject(kit::Rect(1, 1, 2, 2)));
  auto info = Collect(c);
  const auto& elements = info->GetContainer().m_arElements;
  ASSERT_EQ(elements.size(), 3u);
  auto* list = dynamic_cast<Info::XElementDiagramShape*>(elements[0].get());
  ASSERT_NE(list, nullptr);
  // This is the kit shape number, not the widget's own kind: a List Box has kind 5 but is drawn on
  // kit shape 9.
  EXPECT_EQ(list->m_nShapeType, 9);
  EXPECT_EQ(list->m_strCustomName, "CVeskCustom");
  // One data record per text item; a new List Box has three.
  ASSERT_EQ(list->m_arDataObjects.size(), 3u);
  EXPECT_EQ(list->m_idItem.m_nValue, 1);
  auto* picture = dynamic_cast<Info::XElementDiagramImage*>(elements[1].get());
  ASSERT_NE(picture, nullptr);
  // A picture that comes from a resource is recorded by its number alone, which is why the path
  // beside it is empty.
  EXPECT_EQ(picture->m_Image.m_ID.m_nValue, 171u);  // the placeholder
  EXPECT_TRUE(picture->m_Image.m_strPath.empty());
  EXPECT_EQ(picture->m_nAlignHorz, 3);
  EXPECT_EQ(picture->m_strCustomName, "CCustomImageObject");
  auto* plain = dynamic_cast<Info::XElementDiagramCustom*>(elements[2].get());
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->m_strCustomName.empty());
  EXPECT_TRUE(plain->m_strCustomProps.empty());
}

// Element records for a rebuild.
std::unique_ptr<Info::XElementDiagramShape> ShapeElement(const std::string& customName,
                                                         int itemId, const std::string& text,
                                                         const std::string& props = {}) {
  // The left edge is taken from the item id, so records with different ids lie at different
  // places: id 5 gives 5, 0, 15, 10. Shape 9 is the kit shape; a widget's own kind can come only
  // through the custom properties.
  auto e = std::make_unique<Info::XElementDiagramShape>();
  e->m_strCustomName = customName;
  e->m_strCustomProps = props;
  e->m_idItem.m_nValue = itemId;
  e->m_rectElement = {itemId, 0, itemId + 10, 10};
  e->m_nShapeType = 9;
  auto data = std::make_unique<Info::XDiagramTextData>();
  data->m_strText = text;
  e->m_arDataObjects.push_back(std::move(data));
  return e;
}

// Five records give four objects, since a class name the container can't create drops its record
// and the later ones move up. An empty name isn't unknown: it asks for a plain kit shape.
TEST(Constructor, KeepsOrderIdsAndTextsAndSkipsUnknownClasses) {
  Info info;
  auto& elements = info.GetContainer().m_arElements;
  elements.push_back(ShapeElement("CVeskCustom", 5, "first", "<SHAPE_TYPE>6</SHAPE_TYPE>"));
  elements.push_back(ShapeElement("CNoSuchWidget", 6, "unknown"));
  elements.push_back(ShapeElement("", 2, "plain"));
  elements.push_back(ShapeElement("CVeskCustom", -1, "new id"));
  elements.push_back(ShapeElement("CVeskCustom", 5, "same id"));
  CDiagramContainer c;
  // The constructor object is needed only for this one call; the container keeps the objects after
  // it is gone.
  CBCGPVisualConstructor(info).BuildContainer(c);
  ASSERT_EQ(c.GetCount(), 4);
  const char* texts[] = {"first", "plain", "new id", "same id"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.GetObject(i)->GetTextItem(0)->GetText(), texts[i]);
  EXPECT_EQ(c.GetObject(0)->GetItemID().value, 5);
  EXPECT_EQ(c.GetObject(1)->GetItemID().value, 2);
  // An id of -1 asks for a new one. With 5 and 2 already placed the result is 1, so the new id
  // isn't simply one more than the highest.
  EXPECT_EQ(c.GetObject(2)->GetItemID().value, 1);  // given anew
  EXPECT_EQ(c.GetObject(3)->GetItemID().value, 5);  // kept, though shared
  auto* widget = dynamic_cast<CVeskCustom*>(c.GetObject(0));
  ASSERT_NE(widget, nullptr);
  // The two numbers come from different places: 6 from SHAPE_TYPE in the custom properties, 9 from
  // the record's own shape field. Loading one must not overwrite the other.
  EXPECT_EQ(widget->m_nShapeType, 6);
  EXPECT_EQ(widget->GetShape(), 9);
  EXPECT_EQ(dynamic_cast<CVeskCustom*>(c.GetObject(1)), nullptr);  // a plain kit shape
  EXPECT_NE(dynamic_cast<kit::DiagramShape*>(c.GetObject(1)), nullptr);
  auto* noProps = dynamic_cast<CVeskCustom*>(c.GetObject(2));
  ASSERT_NE(noProps, nullptr);
  EXPECT_EQ(noProps->m_nShapeType, 13);  // LoadCustomProps not called: the constructor's value
}

// The container is built twice from the same record, first with an all-zero rectangle and then
// with a real one, to show when the canvas keeps its own rectangle and when it takes the recorded
// one.
TEST(Constructor, AppliesContainerSettings) {
  Info info;
  auto& record = info.GetContainer();
  record.m_ScrollBars.m_bEnable = FALSE;
  record.m_ScrollBars.m_nStyle = 2;
  record.m_ScrollBars.m_brFill = kit::Brush(kit::Color(1, 0, 0, 1));
  record.m_bDynamicObjectsOnTop = FALSE;
  record.m_brFill = kit::Brush(kit::Color(0, 1, 0, 1));
  record.m_arElements.push_back(ShapeElement("CVeskCustom", 1, "x"));

  CDiagramContainer c;
  c.SetRect(kit::Rect(0, 0, 640, 200));
  CBCGPVisualConstructor(info).BuildContainer(c);
  EXPECT_FALSE(c.IsScrollBarsEnabled());
  EXPECT_EQ(c.GetScrollBarsStyle(), 2);
  EXPECT_EQ(c.GetScrollBarsColorTheme().fill, kit::Brush(kit::Color(1, 0, 0, 1)));
  EXPECT_FALSE(c.IsDynamicObjectsOnTop());
  EXPECT_EQ(c.GetFillBrush(), kit::Brush(kit::Color(0, 1, 0, 1)));
  EXPECT_EQ(c.GetRect(), kit::Rect(0, 0, 640, 200));  // RECT 0, 0, 0, 0 keeps it

  // `record` refers into `info`, so the next build sees this change without any copying back.
  record.m_Rect = {100, 50, 900, 530};
  CDiagramContainer moved;
  CBCGPVisualConstructor(info).BuildContainer(moved);
  EXPECT_EQ(moved.GetRect(), kit::Rect(100, 50, 900, 530));
  // Element rectangles are relative to the canvas corner, the reverse of what the collector does:
  // 1, 0, 11, 10 moved by 100, 50 gives 101, 50, 111, 60.
  EXPECT_EQ(moved.GetObject(0)->GetRect(), kit::Rect(101, 50, 111, 60));
}

// Order matters here. Applying a picture record with a resource number empties the path, so the
// custom properties must be read after it; the other way round, resource 171 would wipe out
// pic.png.
TEST(Constructor, ImageElementTakesPictureAlignmentAndThenItsPaths) {
  Info info;
  auto e = std::make_unique<Info::XElementDiagramImage>();
  e->m_strCustomName = "CCustomImageObject";
  e->m_idItem.m_nValue = 1;
  e->m_rectElement = {0, 0, 67, 47};
  e->m_nAlignHorz = 3;
  e->m_nAlignVert = 1;
  e->m_bLockAspectRatio = FALSE;
  e->m_Image.m_ID.m_nValue = 171;
  e->m_Image.m_dblLightRatio = 7.0;
  e->m_strCustomProps = "<PATH>pic.png</PATH>\r\n<SHAPE_TYPE>12</SHAPE_TYPE>";
  info.GetContainer().m_arElements.push_back(std::move(e));
  // Without a custom name the image record becomes the kit's own image object, and the path comes
  // from the picture record.
  auto plain = std::make_unique<Info::XElementDiagramImage>();
  plain->m_idItem.m_nValue = 2;
  plain->m_Image.m_strPath = "plain.png";
  info.GetContainer().m_arElements.push_back(std::move(plain));

  CDiagramContainer c;
  CBCGPVisualConstructor(info).BuildContainer(c);
  ASSERT_EQ(c.GetCount(), 2);
  auto* widget = dynamic_cast<CCustomImageObject*>(c.GetObject(0));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->m_nShapeType, 12);
  EXPECT_EQ(widget->GetImage().path, "pic.png");  // the custom path wins
  EXPECT_EQ(widget->GetHorzAlign(), 3);
  EXPECT_EQ(widget->GetVertAlign(), 1);
  EXPECT_FALSE(widget->IsLockAspectRatio());
  auto* image = dynamic_cast<kit::DiagramImageObject*>(c.GetObject(1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(dynamic_cast<CCustomImageObject*>(image), nullptr);
  EXPECT_EQ(image->GetImage().path, "plain.png");
}

// The same image goes through both calls. The first cuts 7.0 down to 3.0; the second, with zero
// meaning "not set", must leave that 3.0 and not go back to a default.
TEST(Constructor, LightRatioIsLimitedAndZeroKeepsIt) {
  Info info;
  CBCGPVisualConstructor constructor(info);
  kit::Image image;
  Info::XImage record;
  record.m_dblLightRatio = 7.0;
  constructor.ApplyImageInfo(image, record);
  EXPECT_EQ(image.lightRatio, 3.0);
  record.m_dblLightRatio = 0.0;
  constructor.ApplyImageInfo(image, record);
  EXPECT_EQ(image.lightRatio, 3.0);
}

TEST(Constructor, PictureSettingsApplyOnlyWhenSet) {
  // The members after `record` are the state expected once that record has been applied to the
  // `before` picture.
  struct Case {
    const char* name;
    Info::XImage record;
    unsigned resourceId;
    std::string resourceType;
    std::string path;
    kit::Color theme;
    kit::Size dest;
    bool mapTo3D;
  };
  // The picture before each case: a file with a theme colour and a size.
  kit::Image before = kit::Image::FromFile("old.png");
  // Values that differ from an empty record, so that a setting wrongly copied over shows up.
  before.themeColor = kit::Color(0.5, 0.5, 0.5, 1);
  before.destSize = kit::Size{10, 20};
  before.mapTo3D = true;

  std::vector<Case> cases;
  {
    // The 3-D flag has no "not set" state: a default record holds false, and this replaces the
    // true in the picture.
    Case c{"nothing set keeps the picture but not its 3-D mapping", {}, 0, "", "old.png",
           before.themeColor, before.destSize, false};
    cases.push_back(c);
  }
  {
    // Taking the resource also clears the old path, so a picture has one source and not two.
    Case c{"resource wins over the path", {}, 185, "PNG", "", before.themeColor,
           before.destSize, false};
    c.record.m_ID.m_nValue = 185;
    c.record.m_strType = "PNG";
    c.record.m_strPath = "ignored.png";
    cases.push_back(c);
  }
  {
    Case c{"a path without a resource", {}, 0, "", "new.png", before.themeColor, before.destSize,
           true};
    c.record.m_strPath = "new.png";
    c.record.m_bMapTo3D = TRUE;
    cases.push_back(c);
  }
  {
    // One component other than zero is enough for the colour to count as set, and then the whole
    // colour is taken: black at half alpha replaces the grey.
    Case c{"only alpha of the theme colour set", {}, 0, "", "old.png", kit::Color(0, 0, 0, 0.5),
           before.destSize, false};
    c.record.m_clrTheme = kit::Color(0, 0, 0, 0.5);
    cases.push_back(c);
  }
  {
    // The size is taken as a pair as soon as one side is set, so the width goes from 10 to 0 and
    // isn't kept.
    Case c{"one side of the size set", {}, 0, "", "old.png", before.themeColor,
           kit::Size{0, 33}, false};
    c.record.m_sizeDest = kit::Size{0, 33};
    cases.push_back(c);
  }
  Info info;
  CBCGPVisualConstructor constructor(info);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, because ApplyImageInfo changes the image in place.
    kit::Image image = before;
    constructor.ApplyImageInfo(image, c.record);
    EXPECT_EQ(image.resourceId, c.resourceId);
    EXPECT_EQ(image.resourceType, c.resourceType);
    EXPECT_EQ(image.path, c.path);
    EXPECT_EQ(image.themeColor, c.theme);
    EXPECT_EQ(image.destSize, c.dest);
    EXPECT_EQ(image.mapTo3D, c.mapTo3D);
  }
}

}  // namespace
