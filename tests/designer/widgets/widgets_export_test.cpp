// From the widgets to C: each widget's custom-property text, carried by the
// document records into a saved design, is read by the exporter into the
// values the widget holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "designer/document/records.h"
#include "designer/document/source_generator.h"
#include "designer/widgets/widgets.h"
#include "tests/support/temp_dir.h"

using namespace designer;

using Info = CBCGPVisualInfo;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// What the canvas collector puts into an element for one widget: the
// rectangle, an item identifier, the class name and custom properties, and
// one text.
template <typename Element, typename Widget>
std::unique_ptr<Element> Collect(const Widget& widget, int id, const kit::IntRect& rect,
                                 const std::string& text, const kit::Color& textColor) {
  // The text is optional: an empty one adds no data object, so the exporter sees an element
  // without text rather than one with an empty text. The same code serves both element types,
  // because each offers the rectangle, identifier, custom fields and data object list used here.
  auto element = std::make_unique<Element>();
  element->m_rectElement = rect;
  element->m_idItem.m_nValue = id;
  // The widget fills both strings itself. From here on its settings exist just as text, so a value
  // the exporter reads back has passed through this form.
  widget.SaveCustomProps(element->m_strCustomName, element->m_strCustomProps);
  if (!text.empty()) {
    auto data = std::make_unique<Info::XDiagramTextData>();
    data->m_strText = text;
    data->m_brText = kit::Brush(textColor);
    element->m_arDataObjects.push_back(std::move(data));
  }
  return element;
}

// Elements added during a test stay in info_, and Export() saves the whole container but hands
// back the last object. A test therefore adds one widget, exports, checks it, and may then add the
// next without clearing.
class ExporterFromWidgets : public testing::Test {
 protected:
  // Saves info_ as XML into the temporary folder, runs the generator on that file and returns the
  // object of the newest widget. The reference points into generator_, so finish reading it before
  // the next Export() runs Generate() again.
  const CVeskObject& Export() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    info_.SaveToTags(xml);
    WriteFile(dir_ / "widgets.xml", xml);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot stand
    // in a function that returns one.
    EXPECT_TRUE(generator_.Generate((dir_ / "widgets.xml").string())) << generator_.ErrorText();
    // Static, so that the returned reference stays valid after the call when a failed export
    // leaves no objects. The checks of the test then fail on its values instead of reading past an
    // empty list.
    static const CVeskObject none("", -1, 0, 0, 0, 0, "");
    return generator_.Objects().empty() ? none : *generator_.Objects().back();
  }

  // Adds a widget drawn as a shape. The text colour matters just when there is a text, because
  // Collect() stores the colour in the text's data object.
  void AddDrawn(const CVeskCustom& widget, const std::string& text = "",
                const kit::Color& textColor = kit::Color::FromRGB(0, 0, 0)) {
    auto e = Collect<Info::XElementDiagramShape>(widget, next_++, {10, 20, 110, 70}, text,
                                                 textColor);
    e->m_nShapeType = 9;
    info_.GetContainer().m_arElements.push_back(std::move(e));
  }

  void AddImage(const CCustomImageObject& widget) {
    info_.GetContainer().m_arElements.push_back(Collect<Info::XElementDiagramImage>(
        widget, next_++, {0, 0, 50, 50}, "", kit::Color()));
  }

  // Creates the picture in the temporary folder and returns its full path. The content is merely
  // the file name, so these tests rest on the path and not on a decodable image.
  std::string Picture(const char* name) {
    WriteFile(dir_ / name, name);
    return (dir_ / name).string();
  }

  TempDir dir_;
  Info info_;
  CVeskSourceGenerator generator_;
  // Counts on through a whole test, even when the elements are cleared, so no two widgets of one
  // test share an identifier.
  int next_ = 1;
};

}  // namespace

TEST_F(ExporterFromWidgets, SliderTickTypesCountsAndColour) {
  for (const char* type : {"Both", "Top_Left", "Bottom_Right", ""}) {
    info_.GetContainer().m_arElements.clear();
    CVeskCustom slider;
    slider.m_nShapeType = static_cast<int>(WidgetKind::Slider);
    slider.m_strTickType = type;
    // Zero has to arrive as zero, not be taken for a value left out and replaced.
    slider.m_nTickCount = 0;
    slider.m_bVertical = TRUE;
    slider.m_clrTick = kit::Color::FromRGB(9, 8, 7);
    AddDrawn(slider);
    const CVeskObject& o = Export();
    // The exported number for each text: none is 0, Top_Left 1, Bottom_Right 2, and Both 3, the
    // sum of the two sides.
    const int expected = std::string(type) == "Both"       ? 3
                         : std::string(type) == "Top_Left" ? 1
                         : std::string(type).empty()       ? 0
                                                           : 2;
    EXPECT_EQ(o.tickType, expected) << type;
    EXPECT_EQ(o.tickCount, 0);
    EXPECT_TRUE(o.vertical);
    // Exported colours hold red in the lowest byte: 9 | 8 << 8 | 7 << 16 gives 0x070809.
    EXPECT_EQ(o.tickColor, 0x070809);
  }
}

// The container is not cleared between the four widgets, so the later exports also write the
// earlier ones again, and the newest is the one checked.
TEST_F(ExporterFromWidgets, DrawnKindsCarryTheirValues) {
  CVeskCustom scroll;
  scroll.m_nShapeType = static_cast<int>(WidgetKind::ScrollBar);
  scroll.m_nTotalCount = 40;
  scroll.m_nViewCount = 0;
  AddDrawn(scroll);
  const CVeskObject& s = Export();
  EXPECT_EQ(s.kind, 8);
  EXPECT_EQ(std::make_pair(s.totalCount, s.viewCount), std::make_pair(40, 0));
  EXPECT_FALSE(s.vertical);

  CVeskCustom progress;
  progress.m_nShapeType = static_cast<int>(WidgetKind::ProgressBar);
  progress.m_bDivide = TRUE;
  progress.m_clrBar = kit::Color::FromRGB(1, 2, 3);
  // The caption's colour travels with the text, not with the custom properties, and comes out
  // below as progressTextColor.
  AddDrawn(progress, "50 %", kit::Color::FromRGB(4, 5, 6));
  const CVeskObject& p = Export();
  EXPECT_TRUE(p.divide);
  EXPECT_EQ(p.barColor, 0x030201);
  EXPECT_EQ(p.progressTextColor, 0x060504);
  EXPECT_EQ(p.text, "50 %");

  CVeskCustom gauge;
  gauge.m_nShapeType = static_cast<int>(WidgetKind::BarGauge);
  // A negative minimum and a zero maximum show that sign and zero both survive the way through
  // text.
  gauge.m_nMinValue = -5;
  gauge.m_nMaxValue = 0;
  gauge.m_nTickSize = 7;
  gauge.m_bVertical = TRUE;
  AddDrawn(gauge);
  const CVeskObject& g = Export();
  EXPECT_EQ(g.barMinimum, -5);
  EXPECT_EQ(g.barMaximum, 0);
  EXPECT_EQ(g.tickSize, 7);
  // The test sets neither step: 5 and 10 are what a gauge exports when they are left alone.
  EXPECT_EQ(g.tickStep, 5);
  EXPECT_EQ(g.majorTickStep, 10);
  EXPECT_TRUE(g.barVertical);
  // A bar gauge exports without pictures, whereas the Picture widget further down fails without
  // one.
  EXPECT_TRUE(g.images.empty());

  CVeskCustom list;
  list.m_nShapeType = static_cast<int>(WidgetKind::ListBox);
  list.m_clrBackground = kit::Color::FromRGB(200, 100, 50);
  AddDrawn(list, "first", kit::Color::FromRGB(0, 0, 255));
  const CVeskObject& l = Export();
  // 200, 100 and 50 are 0xc8, 0x64 and 0x32, written with blue first. The pure blue of the text
  // likewise becomes 0xff0000 in the next check.
  EXPECT_EQ(l.listBackgroundColor, 0x3264c8);
  EXPECT_EQ(l.listTextColor, 0xff0000);
  // For a list box the element's text becomes its one list item.
  EXPECT_EQ(l.items, std::vector<std::string>{"first"});
}

TEST_F(ExporterFromWidgets, ImageKindsCarryTheirPictures) {
  CCustomImageObject toggle;
  toggle.m_nShapeType = static_cast<int>(WidgetKind::ToggleButton);
  toggle.SetFirstImagePath(Picture("off.png"));
  toggle.SetSecondImagePath(Picture("on.bmp"));
  AddImage(toggle);
  const CVeskObject& t = Export();
  // The order counts: the first path comes before the second in the exported list.
  EXPECT_EQ(t.images, (std::vector<std::string>{(dir_ / "off.png").string(),
                                                (dir_ / "on.bmp").string()}));

  CCustomImageObject gauge;
  gauge.m_nShapeType = static_cast<int>(WidgetKind::CircleGauge);
  gauge.SetFirstImagePath(Picture("dial.jpg"));
  gauge.m_nMinAngle = 0;
  gauge.m_nNeedleLen = 60;
  AddImage(gauge);
  const CVeskObject& c = Export();
  EXPECT_EQ(c.kind, 10);
  EXPECT_EQ(c.images, std::vector<std::string>{(dir_ / "dial.jpg").string()});
  EXPECT_EQ(c.minimumAngle, 0);
  // The test sets just the minimum angle and the needle length. The maximum angle, the gauge
  // maximum and the needle position are values the widget has without being told.
  EXPECT_EQ(c.maximumAngle, 222);
  EXPECT_EQ(c.gaugeMaximum, 120);
  EXPECT_EQ(c.needleLength, 60);
  EXPECT_EQ(std::make_pair(c.needleX, c.needleY), std::make_pair(113, 101));
  // Checks the generated C as well as the object: the needle position 113,101 and length 60 come
  // first, while the maximum 120 and the angles 0 and 222 close the initializer. The source lies
  // in the same folder as the design.
  EXPECT_NE(ReadFile(dir_ / "make_window_widgets.c")
                .find("\tVESK_CIRCLE_GAUGE_INFO gauge_info1={113,101,60,3,0,120,0,222};\n"),
            std::string::npos);
}

// A new image widget shows the placeholder and has no path: the export
// names the widget's kind in its error.
TEST_F(ExporterFromWidgets, ImageWidgetWithoutPictureFailsTheExport) {
  CCustomImageObject picture;
  picture.m_nShapeType = static_cast<int>(WidgetKind::Picture);
  AddImage(picture);
  // Saved and generated by hand, because Export() itself expects Generate() to succeed.
  std::string xml;
  info_.SaveToTags(xml);
  WriteFile(dir_ / "widgets.xml", xml);
  EXPECT_FALSE(generator_.Generate((dir_ / "widgets.xml").string()));
  EXPECT_EQ(generator_.ErrorText(), "Picture: Image Files is not available ");
}

// Whatever a user types as a caption, entity-like texts included, the saved
// design carries to the exporter unchanged; so does a picture path with an
// ampersand.
TEST_F(ExporterFromWidgets, TypedTextsAndPathsComeOutAsTyped) {
  const std::string typed[] = {
      "a&b",   "&lt;",        "&amp;",     "&#65;", "&#x42;", "&circ;&tilde;", "^~",
      "<b>\"'", "tab\there", "two\r\nlines", "&#0A;", "x&y;z",  "&&;;",
  };
  // Escaping and reading must be exact inverses. "&lt;" has to come back as four characters, not
  // as "<", and "\r\n" has to keep both characters although an XML parser turns a raw pair into a
  // single line feed.
  for (const std::string& text : typed) {
    info_.GetContainer().m_arElements.clear();
    CVeskCustom button;
    button.m_nShapeType = static_cast<int>(WidgetKind::Button);
    AddDrawn(button, text);
    EXPECT_EQ(Export().text, text);
  }
  info_.GetContainer().m_arElements.clear();
  CCustomImageObject picture;
  picture.m_nShapeType = static_cast<int>(WidgetKind::Picture);
  // The ampersand is in the real file name too, so a path unescaped wrongly would no longer match
  // the file on disk.
  picture.SetFirstImagePath(Picture("p&q.png"));
  AddImage(picture);
  EXPECT_EQ(Export().images, std::vector<std::string>{(dir_ / "p&q.png").string()});
}
