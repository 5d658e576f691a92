// The design document records: the byte-exact tagged text of a whole tree,
// the way back to equal records, and the reading rules (what is taken out
// first, what is clamped, what is skipped).
#include "designer/document/records.h"

#include <gtest/gtest.h>

#include <string>

using namespace designer;

using Info = CBCGPVisualInfo;

namespace {

// Lines joined by CR LF, each line's leading "|" marks TABs: "||<A>" is two.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  bool first = true;
  for (const char* line : lines) {
    // The break goes between lines and not after the last one, because the saved text also ends
    // directly after its closing tag.
    if (!first) out += "\r\n";
    first = false;
    // Only bars at the start of a line turn into TABs; one further along stays a bar.
    while (*line == '|') {
      out += '\t';
      ++line;
    }
    out += line;
  }
  return out;
}

// The custom-property text comes back with the indentation it had in the
// document; the widget reads its items by name, so compare without it.
std::string WithoutIndent(std::string text) {
  std::string out;
  // Starting with false means that TABs before the first line break are kept. Only the run of TABs
  // directly after a line feed is dropped: "<A>\r\n\t\t<B>" becomes "<A>\r\n<B>", while a TAB
  // inside a line stays.
  bool lineStart = false;
  for (char c : text) {
    if (c == '\n') {
      lineStart = true;
    } else if (lineStart && c == '\t') {
      continue;
    } else {
      lineStart = false;
    }
    out += c;
  }
  return out;
}

// Fills an empty record tree with one element of each of the three kinds. Some fields are set and
// others keep their defaults, so the expected text shows both which items are written and which
// are left out. A change here needs the matching change in GoldenTree.
void FillTree(Info& info) {
  Info::XContainer& c = info.GetContainer();
  c.m_Rect = {0, 0, 800, 480};
  c.m_brFill = kit::Brush(kit::Color::FromRGB(255, 255, 255));
  // Two colours and a gradient type make the writer use TYPE and a COLORS list in place of a
  // single COLOR. The opacity is a fraction here and a byte in the text: 128 / 255.0 is written as
  // 128.
  c.m_brOutline = kit::Brush(kit::Color::FromRGB(255, 0, 0), kit::Color::FromRGB(0, 0, 255), 1,
                             128 / 255.0);
  c.m_ScrollBars.m_bEnable = TRUE;
  c.m_ScrollBars.m_nStyle = 2;
  // The ampersand in the path has to come out as &amp;amp; in the TEXTURE item. The colour given
  // here is written as well, before the texture.
  c.m_ScrollBars.m_brPressed.SetTextureImage(kit::Image::FromFile("C:\\tex&1.png"),
                                             kit::Color::FromRGB(0, 0, 0), true);

  auto shape = std::make_unique<Info::XElementDiagramShape>();
  shape->m_ID = {"btn", 7};
  shape->m_rectElement = {10, 20, 110, 70};
  // Only this element departs from the default, and so only this one gets an AUTO_DESTROY item in
  // the expected text.
  shape->m_bAutoDestroy = FALSE;
  // Each element gets an item number, because an element read without ITEM_ID loses its rectangle,
  // brushes and data objects, and the comparison after reading back would fail.
  shape->m_idItem.m_nValue = 1;
  shape->m_brFill = kit::Brush(kit::Color::FromRGB(255, 128, 0));
  shape->m_brOutline = kit::Brush(kit::Color::FromRGB(0, 0, 0));
  shape->m_dThickness = 2.0;
  shape->m_StrokeStyle.dashStyle = 1;
  shape->m_strCustomName = "CVeskCustom";
  // Custom properties are ready-made tagged text. The writer puts them in without escaping and
  // indents both lines to the depth of the element, which is why the read-back value differs in
  // its TABs.
  shape->m_strCustomProps = "<SHAPE_TYPE>0</SHAPE_TYPE>\r\n<VERTICAL>TRUE</VERTICAL>";
  auto text = std::make_unique<Info::XDiagramTextData>();
  // Markup characters, a TAB, a line break and the two characters with named escapes sit in one
  // string, so a single TEXT_VALUE covers these escaping cases.
  text->m_strText = "a<b & \"c\"\tTAB\r\nline ^~";
  text->m_brText = kit::Brush(kit::Color::FromRGB(0, 0, 0));
  text->m_TextFormat = kit::TextFormat("Arial", 12.0f);
  shape->m_arDataObjects.push_back(std::move(text));
  // Deliberately unlike the SHAPE_TYPE of 0 in the custom properties: both items carry the same
  // tag at different depths, and a reader that mixed them up would return the wrong number.
  shape->m_nShapeType = 9;
  c.m_arElements.push_back(std::move(shape));

  auto image = std::make_unique<Info::XElementDiagramImage>();
  image->m_rectElement = {200, 10, 300, 110};
  image->m_idItem.m_nValue = 2;
  image->m_strCustomName = "CCustomImageObject";
  // The raw ampersand stays as it is here, whereas the same character in m_strPath below is
  // escaped. The expected text holds both forms.
  image->m_strCustomProps = "<PATH>C:\\a&b.png</PATH>\r\n<SHAPE_TYPE>12</SHAPE_TYPE>";
  image->m_Image.m_ID.m_nValue = 171;
  image->m_Image.m_strType = "PNG";
  image->m_Image.m_strPath = "C:\\pics\\a&b.png";
  image->m_Image.m_sizeIcon = {16, 16};
  image->m_Image.m_bMapTo3D = TRUE;
  image->m_Image.m_dblLightRatio = 2.0;
  image->m_Image.m_clrTheme = kit::Color::FromRGB(255, 0, 0);
  image->m_Image.m_sizeDest = {32.5, 10.0};
  // Only the horizontal alignment is set; the vertical one keeps its default and so has no item in
  // the expected text.
  image->m_nAlignHorz = 2;
  image->m_bLockAspectRatio = FALSE;
  c.m_arElements.push_back(std::move(image));

  // A bare element without custom name, properties or data objects. Its fill and outline are still
  // written, as 0, 0, 0, 0, while a shadow brush appears only here, where one is set.
  auto custom = std::make_unique<Info::XElementDiagramCustom>();
  custom->m_bVisible = FALSE;
  custom->m_idItem.m_nValue = 3;
  custom->m_idItem.m_bConnector = TRUE;
  custom->m_brShadow = kit::Brush(kit::Color::FromRGB(0, 0, 128));
  c.m_arElements.push_back(std::move(custom));
}

const std::string& GoldenTree() {
  // Built on the first call and then shared by reference. The long TEXT_VALUE is one entry made of
  // two adjacent literals with no comma between them; a comma there would turn it into two lines.
  static const std::string text = Lines({
      "<BCGP_CONTAINER>",
      "|<HEADER>",
      "||<VERSION>1</VERSION>",
      "|</HEADER>",
      "|<CONTAINER>",
      "||<ELEMENT_NAME>Container</ELEMENT_NAME>",
      "||<RECT>0, 0, 800, 480</RECT>",
      "||<FILL_BRUSH>",
      "|||<COLOR>255, 255, 255</COLOR>",
      "||</FILL_BRUSH>",
      "||<FILL_OUTLINE>",
      "|||<TYPE>1</TYPE>",
      "|||<COLORS>",
      "||||<COLOR>255, 0, 0</COLOR>",
      "||||<COLOR>0, 0, 255</COLOR>",
      "|||</COLORS>",
      "|||<OPACITY>128</OPACITY>",
      "||</FILL_OUTLINE>",
      "||<SCROLLBARS>",
      "|||<ENABLE>TRUE</ENABLE>",
      "|||<STYLE>2</STYLE>",
      "|||<COLORS>",
      "||||<FILL_BRUSH>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</FILL_BRUSH>",
      "||||<FILL_OUTLINE>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</FILL_OUTLINE>",
      "||||<NORMAL_BRUSH>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</NORMAL_BRUSH>",
      "||||<PRESSED_BRUSH>",
      "|||||<COLOR>0, 0, 0</COLOR>",
      "|||||<TEXTURE>",
      "||||||<PATH>C:\\tex&amp;1.png</PATH>",
      "||||||<WATERMARK>TRUE</WATERMARK>",
      "|||||</TEXTURE>",
      "||||</PRESSED_BRUSH>",
      "|||</COLORS>",
      "||</SCROLLBARS>",
      "||<ELEMENTS>",
      "|||<ELEMENT>",
      "||||<ELEMENT_NAME>DiagramShape</ELEMENT_NAME>",
      "||||<ID>",
      "|||||<NAME>btn</NAME>",
      "|||||<VALUE>7</VALUE>",
      "||||</ID>",
      "||||<RECT>10, 20, 110, 70</RECT>",
      "||||<AUTO_DESTROY>FALSE</AUTO_DESTROY>",
      "||||<ITEM_ID>",
      "|||||<VALUE>1</VALUE>",
      "||||</ITEM_ID>",
      "||||<FILL_BRUSH>",
      "|||||<COLOR>255, 128, 0</COLOR>",
      "||||</FILL_BRUSH>",
      "||||<FILL_OUTLINE>",
      "|||||<COLOR>0, 0, 0</COLOR>",
      "||||</FILL_OUTLINE>",
      "||||<THICKNESS>2.000000</THICKNESS>",
      "||||<STROKESTYLE>",
      "|||||<DASHSTYLE>1</DASHSTYLE>",
      "||||</STROKESTYLE>",
      "||||<CUSTOM_NAME>CVeskCustom</CUSTOM_NAME>",
      "||||<CUSTOM_PROPS>",
      "|||||<SHAPE_TYPE>0</SHAPE_TYPE>",
      "|||||<VERTICAL>TRUE</VERTICAL>",
      "||||</CUSTOM_PROPS>",
      "||||<DATA_OBJECTS>",
      "|||||<DATA_OBJECT>",
      "||||||<DATA_NAME>DataDiagramText</DATA_NAME>",
      "||||||<TEXT_VALUE>a&lt;b &amp; &quot;c&quot;&#09;TAB&#0A;&#0D;line "
      "&circ;&tilde;</TEXT_VALUE>",
      "||||||<TEXT_BRUSH>",
      "|||||||<COLOR>0, 0, 0</COLOR>",
      "||||||</TEXT_BRUSH>",
      "||||||<TEXTFORMAT>",
      "|||||||<FAMILY>Arial</FAMILY>",
      "|||||||<SIZE>12.000000</SIZE>",
      "|||||||<WEIGHT>400</WEIGHT>",
      "||||||</TEXTFORMAT>",
      "|||||</DATA_OBJECT>",
      "||||</DATA_OBJECTS>",
      "||||<SHAPE_TYPE>9</SHAPE_TYPE>",
      "|||</ELEMENT>",
      "|||<ELEMENT>",
      "||||<ELEMENT_NAME>DiagramImage</ELEMENT_NAME>",
      "||||<RECT>200, 10, 300, 110</RECT>",
      "||||<ITEM_ID>",
      "|||||<VALUE>2</VALUE>",
      "||||</ITEM_ID>",
      "||||<FILL_BRUSH>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</FILL_BRUSH>",
      "||||<FILL_OUTLINE>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</FILL_OUTLINE>",
      "||||<CUSTOM_NAME>CCustomImageObject</CUSTOM_NAME>",
      "||||<CUSTOM_PROPS>",
      "|||||<PATH>C:\\a&b.png</PATH>",
      "|||||<SHAPE_TYPE>12</SHAPE_TYPE>",
      "||||</CUSTOM_PROPS>",
      "||||<IMAGE>",
      "|||||<RESOURCE_ID>",
      "||||||<VALUE>171</VALUE>",
      "|||||</RESOURCE_ID>",
      "|||||<RESOURCE_TYPE>PNG</RESOURCE_TYPE>",
      "|||||<PATH>C:\\pics\\a&amp;b.png</PATH>",
      "|||||<ICON_SIZE>16, 16</ICON_SIZE>",
      "|||||<MAPTO3D>TRUE</MAPTO3D>",
      "|||||<LIGHT_RATIO>2.000000</LIGHT_RATIO>",
      "|||||<COLOR_THEME>255, 0, 0</COLOR_THEME>",
      "|||||<SIZE_DEST>32.500000, 10.000000</SIZE_DEST>",
      "||||</IMAGE>",
      "||||<ALIGN_HORZ>2</ALIGN_HORZ>",
      "||||<ASPECT_RATIO>FALSE</ASPECT_RATIO>",
      "|||</ELEMENT>",
      "|||<ELEMENT>",
      "||||<ELEMENT_NAME>DiagramCustom</ELEMENT_NAME>",
      "||||<VISIBLE>FALSE</VISIBLE>",
      "||||<ITEM_ID>",
      "|||||<VALUE>3</VALUE>",
      "|||||<CONNECTOR>TRUE</CONNECTOR>",
      "||||</ITEM_ID>",
      "||||<FILL_BRUSH>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</FILL_BRUSH>",
      "||||<FILL_OUTLINE>",
      "|||||<COLOR>0, 0, 0, 0</COLOR>",
      "||||</FILL_OUTLINE>",
      "||||<SHADOW_BRUSH>",
      "|||||<COLOR>0, 0, 128</COLOR>",
      "||||</SHADOW_BRUSH>",
      "|||</ELEMENT>",
      "||</ELEMENTS>",
      "|</CONTAINER>",
      "</BCGP_CONTAINER>",
  });
  return text;
}

// Compares the common part first, then the diagram part, then whatever the concrete kind adds. An
// ASSERT in here leaves only this function, so a caller's loop goes on to the next element.
void ExpectSameElement(const Info::XElement& a, const Info::XElement& b) {
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_ID, b.m_ID);
  EXPECT_EQ(a.m_rectElement, b.m_rectElement);
  EXPECT_EQ(a.m_bVisible, b.m_bVisible);
  EXPECT_EQ(a.m_bAutoDestroy, b.m_bAutoDestroy);
  // The pointer form of the cast gives null for a wrong type, which the ASSERT below reports
  // before anything is dereferenced.
  auto* da = dynamic_cast<const Info::XDiagramElement*>(&a);
  auto* db = dynamic_cast<const Info::XDiagramElement*>(&b);
  ASSERT_TRUE(da != nullptr && db != nullptr);
  EXPECT_EQ(da->m_idItem.m_nValue, db->m_idItem.m_nValue);
  EXPECT_EQ(da->m_idItem.m_bConnector, db->m_idItem.m_bConnector);
  EXPECT_EQ(da->m_brFill, db->m_brFill);
  EXPECT_EQ(da->m_brOutline, db->m_brOutline);
  EXPECT_EQ(da->m_brShadow, db->m_brShadow);
  EXPECT_EQ(da->m_dThickness, db->m_dThickness);
  EXPECT_EQ(da->m_StrokeStyle, db->m_StrokeStyle);
  EXPECT_EQ(da->m_strCustomName, db->m_strCustomName);
  // The only field not compared exactly: reading keeps the TABs that the writer added in front of
  // the second and later lines.
  EXPECT_EQ(WithoutIndent(da->m_strCustomProps), WithoutIndent(db->m_strCustomProps));
  // Has to stop on a mismatch, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(da->m_arDataObjects.size(), db->m_arDataObjects.size());
  for (std::size_t i = 0; i < da->m_arDataObjects.size(); ++i) {
    auto* ta = dynamic_cast<const Info::XDiagramTextData*>(da->m_arDataObjects[i].get());
    auto* tb = dynamic_cast<const Info::XDiagramTextData*>(db->m_arDataObjects[i].get());
    ASSERT_TRUE(ta != nullptr && tb != nullptr);
    EXPECT_EQ(ta->m_strName, tb->m_strName);
    EXPECT_EQ(ta->m_dValue, tb->m_dValue);
    EXPECT_EQ(ta->m_strText, tb->m_strText);
    EXPECT_EQ(ta->m_brText, tb->m_brText);
    EXPECT_EQ(ta->m_TextFormat, tb->m_TextFormat);
  }
  // The kind of the first element decides which extra fields are compared, and the second must
  // then be of the same kind. A DiagramCustom element passes by both blocks, leaving only the
  // common checks.
  if (auto* sa = dynamic_cast<const Info::XElementDiagramShape*>(&a)) {
    auto* sb = dynamic_cast<const Info::XElementDiagramShape*>(&b);
    ASSERT_NE(sb, nullptr);
    EXPECT_EQ(sa->m_nShapeType, sb->m_nShapeType);
  }
  if (auto* ia = dynamic_cast<const Info::XElementDiagramImage*>(&a)) {
    auto* ib = dynamic_cast<const Info::XElementDiagramImage*>(&b);
    ASSERT_NE(ib, nullptr);
    const Info::XImage& x = ia->m_Image;
    const Info::XImage& y = ib->m_Image;
    EXPECT_EQ(x.m_ID, y.m_ID);
    EXPECT_EQ(x.m_strType, y.m_strType);
    EXPECT_EQ(x.m_strPath, y.m_strPath);
    EXPECT_EQ(x.m_sizeIcon, y.m_sizeIcon);
    EXPECT_EQ(x.m_bIsAlphaIcon, y.m_bIsAlphaIcon);
    EXPECT_EQ(x.m_bIsIgnoreAlphaBitmap, y.m_bIsIgnoreAlphaBitmap);
    EXPECT_EQ(x.m_bMapTo3D, y.m_bMapTo3D);
    EXPECT_EQ(x.m_dblLightRatio, y.m_dblLightRatio);
    EXPECT_EQ(x.m_clrTheme, y.m_clrTheme);
    EXPECT_EQ(x.m_sizeDest, y.m_sizeDest);
    EXPECT_EQ(ia->m_nAlignHorz, ib->m_nAlignHorz);
    EXPECT_EQ(ia->m_nAlignVert, ib->m_nAlignVert);
    EXPECT_EQ(ia->m_bLockAspectRatio, ib->m_bLockAspectRatio);
  }
}

// A document around one element text at the designer's indentation.

std::unique_ptr<Info::XElement> ReadElement(const std::string& element) {
  // Takes what stands between the ELEMENT tags, not the tags themselves. The result is null when
  // the name is missing or unknown, so a test that dereferences it must supply a known
  // ELEMENT_NAME.
  return Info::CreateElementFromTags(element);
}

// The smallest identifier that makes the reader take the diagram part of an element; tests of that
// part have to include it.
const char kItem[] = "<ITEM_ID><VALUE>1</VALUE></ITEM_ID>";

}  // namespace

// ---------------------------------------------------------------------------
// The whole tree

TEST(RecordsText, TreeIsWrittenByteForByte) {
  Info info;
  FillTree(info);
  std::string out;
  info.SaveToTags(out);
  // Compares the whole text at once, so item order, indentation, line breaks and left-out defaults
  // are all fixed by this one check.
  EXPECT_EQ(out, GoldenTree());
}

TEST(RecordsText, TextReadsBackIntoEqualRecords) {
  Info original;
  FillTree(original);
  std::string text;
  original.SaveToTags(text);

  // A fresh object, so that a value missing from the text shows up as a default instead of
  // surviving from the original.
  Info read;
  ASSERT_TRUE(read.LoadFromTags(text));
  EXPECT_EQ(read.m_dwVersion, 1u);
  const Info::XContainer& a = original.GetContainer();
  const Info::XContainer& b = read.GetContainer();
  EXPECT_EQ(b.m_bDynamicObjectsOnTop, a.m_bDynamicObjectsOnTop);
  EXPECT_EQ(b.m_Rect, a.m_Rect);
  EXPECT_EQ(b.m_brFill, a.m_brFill);
  EXPECT_EQ(b.m_brOutline, a.m_brOutline);
  EXPECT_EQ(b.m_ScrollBars.m_bEnable, a.m_ScrollBars.m_bEnable);
  EXPECT_EQ(b.m_ScrollBars.m_nStyle, a.m_ScrollBars.m_nStyle);
  EXPECT_EQ(b.m_ScrollBars.m_brFill, a.m_ScrollBars.m_brFill);
  EXPECT_EQ(b.m_ScrollBars.m_brOutline, a.m_ScrollBars.m_brOutline);
  EXPECT_EQ(b.m_ScrollBars.m_brNormal, a.m_ScrollBars.m_brNormal);
  EXPECT_EQ(b.m_ScrollBars.m_brPressed, a.m_ScrollBars.m_brPressed);
  ASSERT_EQ(b.m_arElements.size(), a.m_arElements.size());
  for (std::size_t i = 0; i < a.m_arElements.size(); ++i) {
    // Adds the element's name to failures reported from the helper, whose own line numbers are the
    // same for all elements.
    SCOPED_TRACE(a.m_arElements[i]->m_strName);
    ExpectSameElement(*a.m_arElements[i], *b.m_arElements[i]);
  }
}

TEST(RecordsText, ReadTreeWritesTheSameTextAgain) {
  // Single-line custom properties, so that no indentation is carried over.
  Info original;
  FillTree(original);
  // With several lines, the TABs kept by reading would be followed by those of the second writing,
  // and the two texts would differ. The element without custom properties is left alone, so that
  // it still gets no CUSTOM_PROPS item.
  for (auto& element : original.GetContainer().m_arElements) {
    auto& diagram = dynamic_cast<Info::XDiagramElement&>(*element);
    if (!diagram.m_strCustomProps.empty()) diagram.m_strCustomProps = "<SHAPE_TYPE>4</SHAPE_TYPE>";
  }
  std::string first;
  original.SaveToTags(first);
  Info read;
  ASSERT_TRUE(read.LoadFromTags(first));
  std::string second;
  read.SaveToTags(second);
  EXPECT_EQ(second, first);
}

TEST(RecordsText, EmptyContainerHasNoElementsItem) {
  Info info;
  std::string out;
  info.SaveToTags(out);
  // The plural is what makes the search work: the container's own ELEMENT_NAME item is still
  // written and does not contain "ELEMENTS".
  EXPECT_EQ(out.find("ELEMENTS"), std::string::npos);
  Info read;
  ASSERT_TRUE(read.LoadFromTags(out));
  EXPECT_TRUE(read.GetContainer().m_arElements.empty());
}

TEST(RecordsText, DeclarationLineBeforeTheRootGetsALineBreak) {
  Info info;
  // SaveToTags appends to the string it is given, and puts the CR LF in front of the root only
  // when something is already there; the golden text starts without one.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
  info.SaveToTags(out);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: 0 on a match, npos otherwise.
  EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<BCGP_CONTAINER>\r\n\t<HEADER>\r\n",
                      0),
            0u);
}

// ---------------------------------------------------------------------------
// Root and container

TEST(RecordsRoot, NeedsTheRootAndItsHeader) {
  struct Case {
    const char* text;
    BOOL result;
    unsigned version;
  };
  // The root and a HEADER are enough for success; the container and the VERSION may be missing.
  // The version stays at 1 when reading fails or no number is given, and text before the root is
  // passed over.
  const Case cases[] = {
      {"", FALSE, 1},
      {"<CONTAINER></CONTAINER>", FALSE, 1},
      {"<BCGP_CONTAINER><CONTAINER></CONTAINER></BCGP_CONTAINER>", FALSE, 1},
      {"<BCGP_CONTAINER><HEADER></HEADER></BCGP_CONTAINER>", TRUE, 1},
      {"<BCGP_CONTAINER><HEADER><VERSION>7</VERSION></HEADER></BCGP_CONTAINER>", TRUE, 7},
      {"<?xml?>junk<BCGP_CONTAINER><HEADER><VERSION>2</VERSION></HEADER></BCGP_CONTAINER>", TRUE,
       2},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps the version read in one from showing up in the next.
    Info info;
    EXPECT_EQ(info.LoadFromTags(c.text), c.result) << c.text;
    EXPECT_EQ(info.m_dwVersion, c.version) << c.text;
    EXPECT_TRUE(info.GetContainer().m_arElements.empty());
  }
}

TEST(RecordsRoot, ContainerBrushesAreNotTakenFromElementsOrScrollBars) {
  Info info;
  // The container has neither RECT nor FILL_BRUSH of its own, but items with those tags stand
  // deeper inside it. A reader that searched the container text before removing SCROLLBARS and
  // ELEMENTS would pick up 1, 2, 3 as its fill and 1, 2, 3, 4 as its rectangle.
  ASSERT_TRUE(info.LoadFromTags(
      "<BCGP_CONTAINER><HEADER></HEADER><CONTAINER>"
      "<SCROLLBARS><STYLE>9</STYLE><COLORS><FILL_BRUSH><COLOR>1, 2, 3</COLOR></FILL_BRUSH>"
      "</COLORS></SCROLLBARS>"
      "<ELEMENTS><ELEMENT><ELEMENT_NAME>DiagramShape</ELEMENT_NAME><RECT>1, 2, 3, 4</RECT>" +
      std::string(kItem) +
      "<FILL_BRUSH><COLOR>255, 0, 0</COLOR></FILL_BRUSH></ELEMENT></ELEMENTS>"
      "</CONTAINER></BCGP_CONTAINER>"));
  const Info::XContainer& c = info.GetContainer();
  EXPECT_EQ(c.m_brFill, kit::Brush());
  EXPECT_EQ(c.m_Rect, kit::IntRect{});
  // The text says 9, which is limited to 3.
  EXPECT_EQ(c.m_ScrollBars.m_nStyle, 3);
  EXPECT_EQ(c.m_ScrollBars.m_brFill, kit::Brush(kit::Color::FromRGB(1, 2, 3)));
  ASSERT_EQ(c.m_arElements.size(), 1u);
  auto& shape = dynamic_cast<Info::XDiagramElement&>(*c.m_arElements[0]);
  EXPECT_EQ(shape.m_brFill, kit::Brush(kit::Color::FromRGB(255, 0, 0)));
  EXPECT_EQ(shape.m_rectElement, (kit::IntRect{1, 2, 3, 4}));
}

TEST(RecordsRoot, ElementsKeepDocumentOrderAndUnknownNamesAreSkipped) {
  Info info;
  const std::string item = kItem;
  // Three of the six elements survive. Names are matched with case, so "diagramshape" is dropped
  // just like the unknown "Chart" and the element without a name, and reading goes on after each.
  // Only the survivors carry an ID, numbered 1 to 3, so the loop at the end proves their order.
  ASSERT_TRUE(info.LoadFromTags(
      "<BCGP_CONTAINER><HEADER></HEADER><CONTAINER><ELEMENTS>"
      "<ELEMENT><ELEMENT_NAME>Shape</ELEMENT_NAME><ID><VALUE>1</VALUE></ID>" + item + "</ELEMENT>"
      "<ELEMENT><ELEMENT_NAME>diagramshape</ELEMENT_NAME>" + item + "</ELEMENT>"
      "<ELEMENT><ELEMENT_NAME>Chart</ELEMENT_NAME>" + item + "</ELEMENT>"
      "<ELEMENT>" + item + "</ELEMENT>"
      "<ELEMENT><ELEMENT_NAME>DiagramImage</ELEMENT_NAME><ID><VALUE>2</VALUE></ID>" + item +
      "</ELEMENT>"
      "<ELEMENT><ELEMENT_NAME>DiagramCustom</ELEMENT_NAME><ID><VALUE>3</VALUE></ID>" + item +
      "</ELEMENT>"
      "</ELEMENTS></CONTAINER></BCGP_CONTAINER>"));
  const auto& elements = info.GetContainer().m_arElements;
  ASSERT_EQ(elements.size(), 3u);
  // "Shape" is accepted as another name for the same record, which then carries the full name and
  // would be saved under it.
  EXPECT_EQ(elements[0]->m_strName, "DiagramShape");
  EXPECT_NE(dynamic_cast<Info::XElementDiagramShape*>(elements[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<Info::XElementDiagramImage*>(elements[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<Info::XElementDiagramCustom*>(elements[2].get()), nullptr);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(elements[i]->m_ID.m_nValue, i + 1);
}

// ---------------------------------------------------------------------------
// Elements

TEST(RecordsElement, ShapeKindIsTheElementsOwnAndClamped) {
  struct Case {
    const char* own;
    int kind;
  };
  // The range is 0 to 9: 12 becomes 9 and -4 becomes 0. With no item of its own the element gets
  // 0, and not the 3 or 5 found deeper down.
  const Case cases[] = {{"<SHAPE_TYPE>9</SHAPE_TYPE>", 9},
                        {"<SHAPE_TYPE>12</SHAPE_TYPE>", 9},
                        {"<SHAPE_TYPE>-4</SHAPE_TYPE>", 0},
                        {"", 0}};
  for (const Case& c : cases) {
    // The element's own item comes last, behind two nested ones with the same tag, so taking the
    // first match in the text would give 3 in each case.
    auto element = ReadElement(
        std::string("<ELEMENT_NAME>DiagramShape</ELEMENT_NAME>") + kItem +
        "<CUSTOM_PROPS><SHAPE_TYPE>3</SHAPE_TYPE></CUSTOM_PROPS>"
        "<DATA_OBJECTS><DATA_OBJECT><DATA_NAME>DataDiagramText</DATA_NAME>"
        "<SHAPE_TYPE>5</SHAPE_TYPE></DATA_OBJECT></DATA_OBJECTS>" +
        c.own);
    auto& shape = dynamic_cast<Info::XElementDiagramShape&>(*element);
    EXPECT_EQ(shape.m_nShapeType, c.kind) << c.own;
    EXPECT_EQ(shape.m_strCustomProps, "<SHAPE_TYPE>3</SHAPE_TYPE>");
  }
}

TEST(RecordsElement, ImagePlacementDefaultsAndClamps) {
  // The missing horizontal alignment reads as 0, the vertical 5 is limited to 3, and the aspect
  // ratio is locked unless the text says otherwise.
  auto element = ReadElement(std::string("<ELEMENT_NAME>DiagramImage</ELEMENT_NAME>") + kItem +
                             "<ALIGN_VERT>5</ALIGN_VERT>"
                             "<IMAGE><RESOURCE_ID><VALUE>171</VALUE></RESOURCE_ID></IMAGE>");
  auto& image = dynamic_cast<Info::XElementDiagramImage&>(*element);
  EXPECT_EQ(image.m_nAlignHorz, 0);
  EXPECT_EQ(image.m_nAlignVert, 3);
  EXPECT_EQ(image.m_bLockAspectRatio, TRUE);
  EXPECT_EQ(image.m_Image.m_ID.m_nValue, 171u);
  EXPECT_EQ(image.m_Image.m_ID.m_strName, "");
  EXPECT_EQ(image.m_Image.m_strPath, "");
}

TEST(RecordsElement, VisibleIsTrueOnlyForTrueInAnyCase) {
  // An element without a VISIBLE item is visible, but an item with any other word, even "yes" or
  // "1", hides it: the value is compared with "true" and not read as a number.
  for (const auto& [text, visible] :
       {std::pair{"true", TRUE}, std::pair{"True", TRUE}, std::pair{"yes", FALSE},
        std::pair{"1", FALSE}}) {
    auto element = ReadElement(std::string("<ELEMENT_NAME>DiagramShape</ELEMENT_NAME>") + kItem +
                               "<VISIBLE>" + text + "</VISIBLE>");
    EXPECT_EQ(element->m_bVisible, visible) << text;
  }
}

TEST(RecordsElement, WithoutItemIdOnlyTheWidgetPartIsRead) {
  // Custom name, custom properties and shape kind are still read. Rectangle, visibility, data
  // objects and fill are passed over although the text has them, so the FALSE in VISIBLE has no
  // effect and the default TRUE remains.
  auto element = ReadElement(
      "<ELEMENT_NAME>DiagramShape</ELEMENT_NAME><RECT>1, 2, 3, 4</RECT>"
      "<VISIBLE>FALSE</VISIBLE><CUSTOM_NAME>CVeskCustom</CUSTOM_NAME>"
      "<CUSTOM_PROPS>\r\n\t<SHAPE_TYPE>6</SHAPE_TYPE>\r\n</CUSTOM_PROPS>"
      "<DATA_OBJECTS><DATA_OBJECT><DATA_NAME>DataDiagramText</DATA_NAME>"
      "<TEXT_VALUE>x</TEXT_VALUE></DATA_OBJECT></DATA_OBJECTS>"
      "<FILL_BRUSH><COLOR>1, 1, 1</COLOR></FILL_BRUSH><SHAPE_TYPE>9</SHAPE_TYPE>");
  ASSERT_NE(element, nullptr);
  auto& shape = dynamic_cast<Info::XElementDiagramShape&>(*element);
  EXPECT_EQ(shape.m_strCustomName, "CVeskCustom");
  // The line breaks and the TAB around the inner item are trimmed off, so a single property line
  // comes back without indentation.
  EXPECT_EQ(shape.m_strCustomProps, "<SHAPE_TYPE>6</SHAPE_TYPE>");
  EXPECT_EQ(shape.m_nShapeType, 9);
  EXPECT_EQ(shape.m_rectElement, kit::IntRect{});
  EXPECT_EQ(shape.m_bVisible, TRUE);
  EXPECT_TRUE(shape.m_arDataObjects.empty());
  EXPECT_EQ(shape.m_brFill, kit::Brush());
}

TEST(RecordsElement, OnlyTextDataObjectsAreKept) {
  // Two of the five objects are kept. The others have an unsupported name, a name in the wrong
  // case or no name, and are skipped without disturbing the order of the rest. A missing
  // DATA_VALUE reads as 0.0.
  auto element = ReadElement(
      std::string("<ELEMENT_NAME>DiagramShape</ELEMENT_NAME>") + kItem +
      "<DATA_OBJECTS>"
      "<DATA_OBJECT><DATA_NAME>DataDiagramText</DATA_NAME><TEXT_VALUE>one</TEXT_VALUE>"
      "</DATA_OBJECT>"
      "<DATA_OBJECT><DATA_NAME>PointerLinear</DATA_NAME><TEXT_VALUE>p</TEXT_VALUE></DATA_OBJECT>"
      "<DATA_OBJECT><DATA_NAME>datadiagramtext</DATA_NAME></DATA_OBJECT>"
      "<DATA_OBJECT><TEXT_VALUE>no name</TEXT_VALUE></DATA_OBJECT>"
      "<DATA_OBJECT><DATA_NAME>DataDiagramText</DATA_NAME><TEXT_VALUE>two</TEXT_VALUE>"
      "<DATA_VALUE>2.5</DATA_VALUE></DATA_OBJECT>"
      "</DATA_OBJECTS>");
  auto& diagram = dynamic_cast<Info::XDiagramElement&>(*element);
  ASSERT_EQ(diagram.m_arDataObjects.size(), 2u);
  auto& first = dynamic_cast<Info::XDiagramTextData&>(*diagram.m_arDataObjects[0]);
  auto& second = dynamic_cast<Info::XDiagramTextData&>(*diagram.m_arDataObjects[1]);
  EXPECT_EQ(first.m_strText, "one");
  EXPECT_EQ(first.m_dValue, 0.0);
  EXPECT_EQ(second.m_strText, "two");
  EXPECT_EQ(second.m_dValue, 2.5);
}

TEST(RecordsElement, IdentifierReadsNameAndValue) {
  struct Case {
    const char* text;
    BOOL result;
    const char* name;
    unsigned value;
  };
  // Either part alone is enough for TRUE, with the other left empty or 0; only a text with neither
  // gives FALSE.
  const Case cases[] = {{"<NAME>a</NAME><VALUE>4</VALUE>", TRUE, "a", 4},
                        {"<VALUE>4</VALUE>", TRUE, "", 4},
                        {"<NAME>a</NAME>", TRUE, "a", 0},
                        {"", FALSE, "", 0}};
  for (const Case& c : cases) {
    CBCGPBaseInfo::XID id;
    EXPECT_EQ(CBCGPBaseInfo::LoadIDFromTags(id, c.text), c.result) << c.text;
    EXPECT_EQ(id.m_strName, c.name);
    EXPECT_EQ(id.m_nValue, c.value);
  }
}

// ---------------------------------------------------------------------------
// Text data and pictures

TEST(RecordsData, EmptyTextIsLeftOutAndReadsBackEmpty) {
  Info::XDiagramTextData data;
  std::string out;
  data.SaveToTags(out);
  // The brush is written even when it is empty, but the default text format is not. Leaving out
  // the empty text loses nothing, because a missing TEXT_VALUE reads as an empty string.
  EXPECT_EQ(out, Lines({"<DATA_NAME>DataDiagramText</DATA_NAME>", "<TEXT_BRUSH>",
                        "|<COLOR>0, 0, 0, 0</COLOR>", "</TEXT_BRUSH>"}));
  std::unique_ptr<Info::XData> read = Info::CreateDataFromTags(out);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(dynamic_cast<Info::XDiagramTextData&>(*read).m_strText, "");
}

TEST(RecordsData, MarkupAndLineBreaksStayOnOneLine) {
  // The first and last text already contain something that looks like an escape. Its ampersand
  // must itself be escaped, or "&circ;" would come back as "^".
  for (const char* text : {"<b>&amp;\"q\"'", "tab\there\r\nnext line", "^~&circ;"}) {
    Info::XDiagramTextData data;
    data.m_strText = text;
    std::string out;
    data.SaveToTags(out);
    const std::size_t begin = out.find("<TEXT_VALUE>");
    ASSERT_NE(begin, std::string::npos);
    const std::string line = out.substr(begin, out.find("</TEXT_VALUE>") - begin);
    // A raw break or TAB inside the value would be mixed up with the document's own layout, so
    // none may appear before the closing tag.
    EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << text;
    std::unique_ptr<Info::XData> read = Info::CreateDataFromTags(out);
    EXPECT_EQ(dynamic_cast<Info::XDiagramTextData&>(*read).m_strText, text);
  }
}

TEST(RecordsData, ListBoxItemsKeepTheirOrder) {
  Info::XElementDiagramShape shape;
  // Without an item number the data objects would not be read back at all.
  shape.m_idItem.m_nValue = 5;
  for (const char* item : {"Item 1", "Item 2", "Item 3"}) {
    auto data = std::make_unique<Info::XDiagramTextData>();
    data->m_strText = item;
    shape.m_arDataObjects.push_back(std::move(data));
  }
  std::string out;
  shape.SaveToTags(out);
  auto read = ReadElement(out);
  auto& diagram = dynamic_cast<Info::XDiagramElement&>(*read);
  ASSERT_EQ(diagram.m_arDataObjects.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dynamic_cast<Info::XDiagramTextData&>(*diagram.m_arDataObjects[i]).m_strText,
              "Item " + std::to_string(i + 1));
  }
}

TEST(RecordsData, FactoriesKnowOnlyTheirNames) {
  EXPECT_NE(Info::CreateDataByName("DataDiagramText"), nullptr);
  // Unknown and empty names give null instead of a generic record, which is how the readers come
  // to skip such items.
  EXPECT_EQ(Info::CreateDataByName("PointerCircular"), nullptr);
  EXPECT_EQ(Info::CreateDataFromTags("<DATA_NAME></DATA_NAME>"), nullptr);
  EXPECT_NE(Info::CreateElementByName("Shape"), nullptr);
  EXPECT_EQ(Info::CreateElementByName("Connector"), nullptr);
  EXPECT_EQ(Info::CreateElementByName(""), nullptr);
  EXPECT_EQ(Info::CreateElementFromTags("<ELEMENT_NAME></ELEMENT_NAME>"), nullptr);
  EXPECT_EQ(Info::CreateElementByName("Shape")->m_strName, "DiagramShape");
}

TEST(RecordsData, PicturePathWithAmpersandIsEscapedAndReadBack) {
  Info::XImage image;
  image.m_strPath = "/pics/a&b <c>.png";
  std::string out;
  image.SaveToTags(out);
  // Only the path differs from the defaults, so it is the only item, with no line break around it.
  EXPECT_EQ(out, "<PATH>/pics/a&amp;b &lt;c&gt;.png</PATH>");
  Info::XImage read;
  ASSERT_TRUE(read.LoadFromTags(out));
  EXPECT_EQ(read.m_strPath, image.m_strPath);
  // A missing LIGHT_RATIO has to read as 1.0, not 0, since the writer leaves that item out at its
  // default.
  EXPECT_EQ(read.m_dblLightRatio, 1.0);
}
