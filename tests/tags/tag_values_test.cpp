// Compound tagged values: geometry, colours, brushes, pictures, text formats
// and stroke styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/shell/tags.h"

namespace {

using TM = CBCGPTagManager;

// Left at their defaults, the last two arguments trim each element and drop empty ones. " 1 , 2,,3
// " is cut at its three commas into "1", "2", "" and "3", and the empty third piece is not stored.
// The "stale" entry shows that the list is cleared first, so a caller never gets old elements
// mixed with new ones.
TEST(TagSplit, CommaListsDropEmptyElementsAndNeedASeparator) {
  std::vector<std::string> list{"stale"};
  ASSERT_TRUE(TM::SplitValueList(" 1 , 2,,3 ", ",", list));
  EXPECT_EQ(list, (std::vector<std::string>{"1", "2", "3"}));
  // The fourth argument trims and the fifth keeps empty elements. Keeping them preserves
  // positions, so "3" stays the third element instead of moving up to second.
  ASSERT_TRUE(TM::SplitValueList("1,,3", ",", list, true, true));
  EXPECT_EQ(list, (std::vector<std::string>{"1", "", "3"}));
  // Text without the separator is refused rather than returned as a list of one, and the list
  // still ends up empty. A parser that also accepts a single number, as ParseColorRef does with
  // "255", has to treat that case apart from the split.
  EXPECT_FALSE(TM::SplitValueList("123", ",", list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(TM::SplitValueList("   ", ",", list));
  // An empty separator must be refused before any searching, because a search for it succeeds at
  // position 0 every time and the cutting would make no progress.
  EXPECT_FALSE(TM::SplitValueList("1,2", "", list));
  // The separator is found here, but both elements around it are empty and dropped. The result
  // follows what is left in the list, so it is FALSE.
  EXPECT_FALSE(TM::SplitValueList(",", ",", list));
}

// The tagged form needs both X and Y, in either order. Looking for them takes them out of the
// text: in "<X>7</X> 1, 2" the X item is gone by the time Y turns out to be missing, and " 1, 2"
// is then split into 1 and 2. The comma form needs exactly two numbers, so one or three are
// refused.
TEST(TagGeometry, PointsAndSizesReadFromItemsOrCommaLists) {
  struct Case {
    const char* text;
    BOOL result;
    kit::IntPoint point;
  } cases[] = {
      {"3, 4", TRUE, {3, 4}},
      {"-3,4", TRUE, {-3, 4}},
      {"<X>7</X><Y>8</Y>", TRUE, {7, 8}},
      {"<Y>8</Y> <X> 7 </X>", TRUE, {7, 8}},
      {"<X>7</X> 1, 2", TRUE, {1, 2}},  // only X: the rest is split
      {"5", FALSE, {99, 99}},
      {"1, 2, 3", FALSE, {99, 99}},
      {"", FALSE, {99, 99}},
  };
  for (const auto& c : cases) {
    // The refused rows expect 99, 99 back, so a parser may assign the point only once both numbers
    // are known. Callers can put a default in the variable first and ignore a FALSE result.
    kit::IntPoint point{99, 99};
    EXPECT_EQ(TM::ParsePointValue(c.text, point), c.result) << c.text;
    EXPECT_EQ(point, c.point) << c.text;
  }

  // Sizes use WIDTH and HEIGHT as item names where points use X and Y. The comma form is shared by
  // both.
  kit::IntSize size;
  ASSERT_TRUE(TM::ParseSizeValue("<WIDTH>10</WIDTH><HEIGHT>20</HEIGHT>", size));
  EXPECT_EQ(size, (kit::IntSize{10, 20}));
  kit::Size dsize;
  ASSERT_TRUE(TM::ParseDoubleSizeValue("1.5, 2.25", dsize));
  EXPECT_EQ(dsize, (kit::Size{1.5, 2.25}));
  TM reader("<SIZE_DEST>0.500000, 3.000000</SIZE_DEST>");
  ASSERT_TRUE(reader.ReadDoubleSize("SIZE_DEST", dsize));
  EXPECT_EQ(dsize, (kit::Size{0.5, 3.0}));
}

// The comma form counts elements after empty ones are dropped, so "10, 20,, 110, 70" still has
// four. The offset form adds the size to the corner: 5 + 10 = 15 and 5 + 20 = 25. The sum has to
// be checked in a wider range than 32 bits, since 2 + 2147483647 = 2147483649 does not fit while
// -1 + 2147483647 = 2147483646 does. A right edge smaller than the left is kept as read and not
// swapped.
TEST(TagGeometry, RectanglesReadInAllThreeForms) {
  struct Case {
    const char* text;
    BOOL result;
    kit::IntRect rect;
  } cases[] = {
      {"10, 20, 110, 70", TRUE, {10, 20, 110, 70}},
      {"10,20,110,70", TRUE, {10, 20, 110, 70}},
      {"10, 20,, 110, 70", TRUE, {10, 20, 110, 70}},
      {"10, 20, 110", FALSE, {1, 2, 3, 4}},
      {"10, 20, 110, 70, 5", FALSE, {1, 2, 3, 4}},
      {"<OFFSET>5, 5</OFFSET><SIZE>10, 20</SIZE>", TRUE, {5, 5, 15, 25}},
      {"<OFFSET>5, 5</OFFSET><SIZE><WIDTH>10</WIDTH><HEIGHT>20</HEIGHT></SIZE>", TRUE,
       {5, 5, 15, 25}},
      {"<OFFSET><X>5</X><Y>5</Y></OFFSET><SIZE>10, 20</SIZE>", TRUE, {5, 5, 15, 25}},
      {"<LEFTTOP>1, 2</LEFTTOP><RIGHTBOTTOM>30, 40</RIGHTBOTTOM>", TRUE, {1, 2, 30, 40}},
      {"<LEFT>1</LEFT><TOP>2</TOP><RIGHT>3</RIGHT><BOTTOM>4</BOTTOM>", TRUE, {1, 2, 3, 4}},
      {"<BOTTOM>-4</BOTTOM><RIGHT>-3</RIGHT><TOP>-2</TOP><LEFT>-1</LEFT>", TRUE,
       {-1, -2, -3, -4}},
      // An OFFSET without SIZE falls through to the later forms.
      {"<OFFSET>5, 5</OFFSET>", FALSE, {1, 2, 3, 4}},
      // A far edge beyond the 32-bit range is no rectangle of the offset
      // form; the edge just inside it still is.
      {"<OFFSET>2, 0</OFFSET><SIZE>2147483647, 1</SIZE>", FALSE, {1, 2, 3, 4}},
      {"<OFFSET>0, -2</OFFSET><SIZE>1, -2147483647</SIZE>", FALSE, {1, 2, 3, 4}},
      {"<OFFSET>-1, 0</OFFSET><SIZE>2147483647, 1</SIZE>", TRUE, {-1, 0, 2147483646, 1}},
      {"<OFFSET>-2147483648, 0</OFFSET><SIZE>-1, 1</SIZE>", FALSE, {1, 2, 3, 4}},
      {"<OFFSET>2, 0</OFFSET><SIZE>2147483647, 1</SIZE>"
       "<LEFTTOP>1, 2</LEFTTOP><RIGHTBOTTOM>30, 40</RIGHTBOTTOM>",
       TRUE, {1, 2, 30, 40}},
      {"", FALSE, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // The preset is a rectangle no successful row produces, so a form that fails halfway and
    // leaves one edge behind would show up.
    kit::IntRect rect{1, 2, 3, 4};
    EXPECT_EQ(TM::ParseRectValue(c.text, rect), c.result) << c.text;
    EXPECT_EQ(rect, c.rect) << c.text;
  }
}

// The default is compared with the whole value, not number by number: 1, 0 against a default of 1,
// 1 writes both numbers, because the comma form cannot be read with one missing. Where no default
// is passed, zero is the default. Doubles are written with six decimals.
TEST(TagGeometry, WritersLeaveOutDefaultsAndWriteOneForm) {
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {TM::FormatPoint("P", kit::IntPoint{3, -4}), "<P>3, -4</P>"},
      {TM::FormatPoint("P", kit::IntPoint{0, 0}), ""},
      {TM::FormatPoint("P", kit::IntPoint{1, 1}, kit::IntPoint{1, 1}), ""},
      {TM::FormatPoint("P", kit::IntPoint{1, 0}, kit::IntPoint{1, 1}), "<P>1, 0</P>"},
      {TM::FormatPoint("S", kit::IntSize{640, 480}), "<S>640, 480</S>"},
      {TM::FormatDoublePoint("D", kit::Size{1.5, 0.0}), "<D>1.500000, 0.000000</D>"},
      {TM::FormatDoublePoint("D", kit::Size{}), ""},
      {TM::FormatRect("R", kit::IntRect{10, 20, 110, 70}), "<R>10, 20, 110, 70</R>"},
      {TM::FormatRect("R", kit::IntRect{}), ""},
      {TM::FormatRect("R", kit::IntRect{0, 0, 0, 1}), "<R>0, 0, 0, 1</R>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);

  kit::IntRect back;
  TM reader(TM::FormatRect("R", kit::IntRect{-5, 6, 7, 8}));
  ASSERT_TRUE(reader.ReadRect("R", back));
  EXPECT_EQ(back, (kit::IntRect{-5, 6, 7, 8}));
}

// Red sits in the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 0x0080FF, and a fourth number
// goes into the top byte. Parts are cut to their low eight bits rather than clamped, so 300
// becomes 300 - 256 = 44. A single number is taken as the whole value, which is how -1 sets all 32
// bits.
TEST(TagColors, ColorRefFromOneThreeOrFourNumbers) {
  struct Case {
    const char* text;
    BOOL result;
    COLORREF value;
  } cases[] = {
      {"255", TRUE, 255u},
      {"16777215", TRUE, 0xFFFFFFu},
      {"-1", TRUE, 0xFFFFFFFFu},
      {"255, 128, 0", TRUE, 0x0080FFu},
      {"255, 0, 0, 128", TRUE, 0x800000FFu},
      {"300, 0, 0", TRUE, 44u},
      {"<R>1</R><G>2</G><B>3</B>", TRUE, 0x030201u},
      {"<A>4</A><R>1</R><G>2</G><B>3</B>", TRUE, 0x04030201u},
      {"<R>1</R> 77", TRUE, 77u},  // R alone: the rest is the one number
      {"255, 0", FALSE, 0xABCDu},
      {"1, 2, 3, 4, 5", FALSE, 0xABCDu},
      {"", TRUE, 0u},
  };
  for (const auto& c : cases) {
    // Empty text succeeds with 0 while a wrong count of numbers fails. The non-zero preset keeps
    // those two outcomes apart.
    COLORREF value = 0xABCDu;
    EXPECT_EQ(TM::ParseColorRef(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// These rules differ from ParseColorRef: parts are clamped to 0..255 and divided by 255, so 300
// gives 1.0 and 51 gives 0.2, and a single number is refused. Five numbers are accepted, but the
// fourth then does not count as alpha and the colour is opaque.
TEST(TagColors, KitColorsReadClampedWithAlphaOnlyFromFourNumbers) {
  const kit::Color preset(0.1, 0.2, 0.3, 0.4);
  struct Case {
    const char* text;
    BOOL result;
    kit::Color color;
  } cases[] = {
      {"255, 0, 0", TRUE, {1.0, 0.0, 0.0, 1.0}},
      {"255, 0, 0, 0", TRUE, {1.0, 0.0, 0.0, 0.0}},
      {"300, -5, 0", TRUE, {1.0, 0.0, 0.0, 1.0}},
      {"0, 51, 255, 5, 9", TRUE, {0.0, 0.2, 1.0, 1.0}},
      {"<R>255</R><G>255</G><B>0</B><A>0</A>", TRUE, {1.0, 1.0, 0.0, 0.0}},
      {"255", FALSE, preset},
      {"255, 0", FALSE, preset},
      {"", FALSE, preset},
  };
  for (const auto& c : cases) {
    kit::Color color = preset;
    EXPECT_EQ(TM::ParseColorValue(c.text, color), c.result) << c.text;
    EXPECT_EQ(color, c.color) << c.text;
  }
}

// Each part is multiplied by 255 and rounded, so 0.5 gives 127.5 and is written as 128. Whether
// alpha is written depends on the exact value and not on the rounded one: 0.999 rounds to 255 but
// still appears as a fourth number.
TEST(TagColors, ColorsAreRoundedHalfUpAndAlwaysWritten) {
  struct Case {
    kit::Color color;
    const char* expected;
  } cases[] = {
      {{1.0, 0.5, 0.0, 1.0}, "<C>255, 128, 0</C>"},
      {{1.0, 0.5, 0.0, 0.5}, "<C>255, 128, 0, 128</C>"},
      {{1.0, 0.5, 0.0, 0.999}, "<C>255, 128, 0, 255</C>"},
      {{0.0, 0.0, 0.0, 1.0}, "<C>0, 0, 0</C>"},
      {{0.0, 0.0, 0.0, 0.0}, "<C>0, 0, 0, 0</C>"},
      {{1.5, -0.2, 2.0 / 255.0, 1.0}, "<C>255, 0, 2</C>"},
      {{0.5 / 255.0, 1.49 / 255.0, 0.0, 1.0}, "<C>1, 1, 0</C>"},
  };
  for (const auto& c : cases) EXPECT_EQ(TM::FormatColor("C", c.color), c.expected);

  // FormatColorItem skips a colour equal to the default, whereas FormatColor writes every colour.
  // With no default passed, the transparent black of kit::Color() is the one skipped, so opaque
  // black would still be written.
  EXPECT_EQ(TM::FormatColorItem("C", kit::Color()), "");
  EXPECT_EQ(TM::FormatColorItem("C", kit::Color(1, 1, 1), kit::Color(1, 1, 1)), "");
  EXPECT_EQ(TM::FormatColorItem("C", kit::Color(0, 0, 0, 0.5)), "<C>0, 0, 0, 128</C>");

  // 0.5 is written as 128 and comes back as 128/255.
  TM reader(TM::FormatColor("C", kit::Color(0.5, 0.0, 0.0)));
  kit::Color back;
  ASSERT_TRUE(reader.ReadColor("C", back));
  EXPECT_EQ(back, kit::Color(128 / 255.0, 0.0, 0.0, 1.0));
}

// A solid brush is a bare COLOR without TYPE, and a gradient is TYPE plus both colours inside
// COLORS. Opacity is written on the 0..255 scale and only when it is not 1.0. A gradient is
// written even when both colours are transparent, but an empty solid brush needs the force flag.
// Lines are joined by a line break with none after the last.
TEST(TagBrushes, EachFormIsWrittenByteExact) {
  struct Case {
    const char* name;
    kit::Brush brush;
    bool force;
    const char* expected;
  } cases[] = {
      {"opaque black", kit::Brush(kit::Color(0, 0, 0)), false, "<COLOR>0, 0, 0</COLOR>"},
      {"empty", kit::Brush(), false, ""},
      {"empty forced", kit::Brush(), true, "<COLOR>0, 0, 0, 0</COLOR>"},
      {"solid half opaque", kit::Brush(kit::Color(1, 0, 0), 0.5), false,
       "<COLOR>255, 0, 0</COLOR>\r\n<OPACITY>128</OPACITY>"},
      {"gradient", kit::Brush(kit::Color(1, 1, 1), kit::Color(0, 0, 1), 2), false,
       "<TYPE>2</TYPE>\r\n<COLORS>\r\n\t<COLOR>255, 255, 255</COLOR>\r\n"
       "\t<COLOR>0, 0, 255</COLOR>\r\n</COLORS>"},
      {"transparent gradient", kit::Brush(kit::Color(), kit::Color(), 18, 0.0), false,
       "<TYPE>18</TYPE>\r\n<COLORS>\r\n\t<COLOR>0, 0, 0, 0</COLOR>\r\n"
       "\t<COLOR>0, 0, 0, 0</COLOR>\r\n</COLORS>\r\n<OPACITY>0</OPACITY>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TM::FormatBrush(c.brush, c.force), c.expected) << c.name;
  }
  // When the brush has no text the surrounding item is left out too, so no empty FILL is produced.
  // That matters because an empty FILL does not read the same as a missing one.
  EXPECT_EQ(TM::FormatBrushItem("FILL", kit::Brush(), false), "");
  EXPECT_EQ(TM::FormatBrushItem("FILL", kit::Brush(kit::Color(0, 0, 0)), false),
            "<FILL>\r\n\t<COLOR>0, 0, 0</COLOR>\r\n</FILL>");
}

// A texture makes the brush worth writing even when its colour is transparent, so the resource
// brush below gets its COLOR line without force. The path is escaped when written and restored
// when read, so "&" survives the round trip.
TEST(TagBrushes, TextureBrushNestsPictureAndWatermark) {
  kit::Brush brush(kit::Color(0, 1, 0));
  kit::Image texture = kit::Image::FromFile("C:\\a&b.png");
  brush.SetTextureImage(texture, brush.color1, true);
  EXPECT_EQ(TM::FormatBrush(brush, false),
            "<COLOR>0, 255, 0</COLOR>\r\n<TEXTURE>\r\n\t<PATH>C:\\a&amp;b.png</PATH>\r\n"
            "\t<WATERMARK>TRUE</WATERMARK>\r\n</TEXTURE>");

  kit::Brush back;
  ASSERT_TRUE(TM::ParseBrushValue(TM::FormatBrush(brush, false), back));
  EXPECT_EQ(back.texture.path, "C:\\a&b.png");
  EXPECT_TRUE(back.watermark);
  EXPECT_EQ(back.color1, kit::Color(0, 1, 0));

  kit::Brush resource;
  resource.SetTextureImage(kit::Image::FromResource(130, "PNG"), kit::Color(), false);
  EXPECT_EQ(TM::FormatBrush(resource, false),
            "<COLOR>0, 0, 0, 0</COLOR>\r\n<TEXTURE>\r\n\t<RESOURCE_ID>130</RESOURCE_ID>\r\n"
            "\t<RESOURCE_TYPE>PNG</RESOURCE_TYPE>\r\n</TEXTURE>");
  kit::Brush resourceBack;
  ASSERT_TRUE(TM::ParseBrushValue(TM::FormatBrush(resource, false), resourceBack));
  EXPECT_EQ(resourceBack.texture.resourceId, 130u);
  EXPECT_EQ(resourceBack.texture.resourceType, "PNG");
  EXPECT_FALSE(resourceBack.watermark);
}

// TYPE is limited to 0..18, so 25 becomes 18, and an OPACITY of 300 is limited to 255, which is
// 1.0.
TEST(TagBrushes, ReadingClampsTypeAndOpacityAndKeepsGradientWithoutColors) {
  kit::Brush brush;
  ASSERT_TRUE(TM::ParseBrushValue("<TYPE>25</TYPE><COLORS><COLOR>255, 0, 0</COLOR>"
                                  "<COLOR>0, 0, 255</COLOR></COLORS><OPACITY>300</OPACITY>",
                                  brush));
  EXPECT_EQ(brush.type, 18);
  EXPECT_EQ(brush.color1, kit::Color(1, 0, 0));
  EXPECT_EQ(brush.color2, kit::Color(0, 0, 1));
  EXPECT_EQ(brush.opacity, 1.0);

  kit::Brush gradient(kit::Color(1, 1, 0), kit::Color(0, 1, 1), 3, 0.25);
  const kit::Brush before = gradient;
  // A gradient type without COLORS leaves the brush wholly as it was, including its old type 3 and
  // opacity 0.25, yet the result is TRUE. TRUE therefore does not prove that the brush changed.
  ASSERT_TRUE(TM::ParseBrushValue("<TYPE>5</TYPE><OPACITY>0</OPACITY>", gradient));
  EXPECT_EQ(gradient, before);

  kit::Brush solid(kit::Color(1, 1, 0), kit::Color(0, 1, 1), 3);
  // For a solid brush a missing COLOR is not kept from before: the colour goes back to
  // kit::Color(). The type -4 becomes 0, and opacity 51 gives 51 / 255 = 0.2.
  ASSERT_TRUE(TM::ParseBrushValue("<TYPE>-4</TYPE><OPACITY>51</OPACITY>", solid));
  EXPECT_EQ(solid.type, 0);
  EXPECT_EQ(solid.color1, kit::Color());
  EXPECT_DOUBLE_EQ(solid.opacity, 0.2);

  TM reader("<FILL></FILL>");
  kit::Brush fromEmpty(kit::Color(1, 0, 0));
  // The item is present but empty, which counts as a solid brush with the default colour. Reading
  // also takes the item out of the buffer, so the second read of the same tag finds nothing,
  // returns FALSE and leaves its brush alone.
  ASSERT_TRUE(reader.ReadBrush("FILL", fromEmpty));
  EXPECT_EQ(fromEmpty.color1, kit::Color());
  kit::Brush missing(kit::Color(1, 0, 0));
  EXPECT_FALSE(reader.ReadBrush("FILL", missing));
  EXPECT_EQ(missing.color1, kit::Color(1, 0, 0));
}

// The sample values fall on whole 255ths, such as 0.2 = 51 / 255 and 0.6 = 153 / 255, so rounding
// to a byte loses nothing and exact comparison is possible.
TEST(TagBrushes, EveryFormRoundTrips) {
  const kit::Brush brushes[] = {
      kit::Brush(kit::Color(0, 0, 0)),
      kit::Brush(kit::Color(51 / 255.0, 1, 0, 0.2), 0.6),
      kit::Brush(kit::Color(1, 1, 1), kit::Color(0, 0, 1), 1),
      kit::Brush(kit::Color(0, 0, 0, 0), kit::Color(1, 0, 0, 0), 17, 0.0),
  };
  for (const auto& brush : brushes) {
    TM reader(TM::FormatBrushItem("B", brush, true));
    // The target starts as a grey gradient of type 9, so any member the reader fails to set would
    // differ from the brush that was written.
    kit::Brush back(kit::Color(0.5, 0.5, 0.5), kit::Color(0.5, 0.5, 0.5), 9);
    ASSERT_TRUE(reader.ReadBrush("B", back));
    EXPECT_EQ(back.type, brush.type);
    EXPECT_EQ(back.color1, brush.color1);
    // The solid form holds only one colour, so the second can be compared for gradients alone.
    if (brush.type != 0) {
      EXPECT_EQ(back.color2, brush.color2);
    }
    EXPECT_EQ(back.opacity, brush.opacity);
  }
}

TEST(TagImages, PicturesWriteOnlyWhatDiffersAndReadWithLimits) {
  kit::Image image = kit::Image::FromFile("dir/<a>.png");
  EXPECT_EQ(TM::FormatImage(image, false, false), "<PATH>dir/&lt;a&gt;.png</PATH>");
  EXPECT_EQ(TM::FormatImage(kit::Image(), false, true), "");
  EXPECT_EQ(TM::FormatImage(kit::Image(), true, true), "");
  EXPECT_EQ(TM::FormatImage(kit::Image(), true, false), "");

  // Each of these members is moved off its default, since only such members get an item of their
  // own. The expected text fixes their order as well.
  image.mapTo3D = true;
  image.lightRatio = 2.0;
  image.themeColor = kit::Color(1, 0, 0);
  image.destSize = {16.0, 8.0};
  EXPECT_EQ(TM::FormatImage(image, false, true),
            "<PATH>dir/&lt;a&gt;.png</PATH>\r\n<MAPTO3D>TRUE</MAPTO3D>\r\n"
            "<LIGHT_RATIO>2.000000</LIGHT_RATIO>\r\n<COLOR_THEME>255, 0, 0</COLOR_THEME>\r\n"
            "<SIZE_DEST>16.000000, 8.000000</SIZE_DEST>");
  kit::Image back;
  ASSERT_TRUE(TM::ParseImageValue(TM::FormatImage(image, false, true), back));
  EXPECT_EQ(back, image);

  struct Case {
    const char* text;
    double lightRatio;
  } ratios[] = {{"<PATH>p</PATH><LIGHT_RATIO>5</LIGHT_RATIO>", 3.0},
                {"<PATH>p</PATH><LIGHT_RATIO>0</LIGHT_RATIO>", 0.7},
                {"<PATH>p</PATH><LIGHT_RATIO>-1</LIGHT_RATIO>", 0.7},
                {"<PATH>p</PATH><LIGHT_RATIO>0.25</LIGHT_RATIO>", 0.25}};
  for (const auto& c : ratios) {
    kit::Image picture;
    // The preset of 0.7 shows that a ratio of zero or less is ignored rather than replaced by a
    // fixed value. Large ratios are capped, so 5 becomes 3.0, while a small positive one such as
    // 0.25 is taken as it is.
    picture.lightRatio = 0.7;
    ASSERT_TRUE(TM::ParseImageValue(c.text, picture)) << c.text;
    EXPECT_EQ(picture.lightRatio, c.lightRatio) << c.text;
  }

  kit::Image untouched = kit::Image::FromFile("keep.png");
  // A picture needs a source, so other items alone are refused and the old picture stays complete.
  EXPECT_FALSE(TM::ParseImageValue("<MAPTO3D>TRUE</MAPTO3D>", untouched));
  EXPECT_EQ(untouched, kit::Image::FromFile("keep.png"));

  // A resource identifier given by the caller is taken as it is.
  kit::Image byCaller;
  ASSERT_TRUE(TM::ParseImageValue("<RESOURCE_ID>5</RESOURCE_ID><RESOURCE_TYPE>PNG</RESOURCE_TYPE>",
                                  byCaller, 301));
  EXPECT_EQ(byCaller.resourceId, 301u);
  EXPECT_EQ(byCaller.resourceType, "PNG");
}

// The items follow a fixed order, and those at their default are left out. The full round trip
// below also fills "back" with weight 700 and underline on, which the later checks build on.
TEST(TagTextFormats, WrittenInOrderWithoutDefaultsAndReadWithClamps) {
  kit::TextFormat format("Segoe UI", 12.5f, 700, 1, "ko-KR");
  format.alignHorz = 2;
  format.alignVert = 1;
  format.underline = true;
  format.wordWrap = true;
  format.angle = 90.0;
  EXPECT_EQ(TM::FormatTextFormatItem("FORMAT", format),
            "<FORMAT>\r\n\t<FAMILY>Segoe UI</FAMILY>\r\n\t<SIZE>12.500000</SIZE>\r\n"
            "\t<WEIGHT>700</WEIGHT>\r\n\t<STYLE>1</STYLE>\r\n\t<LOCALE>ko-KR</LOCALE>\r\n"
            "\t<ALIGN_HORZ>2</ALIGN_HORZ>\r\n\t<ALIGN_VERT>1</ALIGN_VERT>\r\n"
            "\t<UNDERLINE>TRUE</UNDERLINE>\r\n\t<WORD_WRAP>TRUE</WORD_WRAP>\r\n"
            "\t<ANGLE>90.000000</ANGLE>\r\n</FORMAT>");
  TM reader(TM::FormatTextFormatItem("FORMAT", format));
  kit::TextFormat back;
  ASSERT_TRUE(reader.ReadTextFormat("FORMAT", back));
  EXPECT_EQ(back, format);

  // Without a family name or with a size of zero there is no format to write, and the surrounding
  // item disappears as well.
  EXPECT_EQ(TM::FormatTextFormat(kit::TextFormat("", 12.0f)), "");
  EXPECT_EQ(TM::FormatTextFormat(kit::TextFormat("Arial", 0.0f)), "");
  EXPECT_EQ(TM::FormatTextFormatItem("FORMAT", kit::TextFormat("Arial", 0.0f)), "");

  // A weight of 0 writes no WEIGHT item and reads back as 100, the lower limit. The 700 left in
  // "back" from the first read is not kept, so a missing WEIGHT is not inherited from the target.
  kit::TextFormat zeroWeight("Arial", 10.0f, 0);
  EXPECT_EQ(TM::FormatTextFormat(zeroWeight), "<FAMILY>Arial</FAMILY>\r\n<SIZE>10.000000</SIZE>");
  ASSERT_TRUE(TM::ParseTextFormatValue(TM::FormatTextFormat(zeroWeight), back));
  EXPECT_EQ(back.weight, 100);

  // Weight is limited to 900 at the top, style to 2 and both alignments to 0..2. Lower-case "true"
  // is accepted for a flag, and flags without an item end up false.
  ASSERT_TRUE(TM::ParseTextFormatValue(
      "<FAMILY>A</FAMILY><SIZE>9</SIZE><WEIGHT>1000</WEIGHT><STYLE>7</STYLE>"
      "<ALIGN_HORZ>-1</ALIGN_HORZ><ALIGN_VERT>5</ALIGN_VERT><CLIPPING>true</CLIPPING>",
      back));
  EXPECT_EQ(back.weight, 900);
  EXPECT_EQ(back.style, 2);
  EXPECT_EQ(back.alignHorz, 0);
  EXPECT_EQ(back.alignVert, 2);
  EXPECT_TRUE(back.clipping);
  EXPECT_FALSE(back.underline);

  // FAMILY must be present and not empty, and SIZE must be present and not zero. Both are checked
  // before anything is stored, so a refused text leaves the earlier format whole.
  const kit::TextFormat kept("Kept", 8.0f, 400);
  const char* refused[] = {"<SIZE>9</SIZE>", "<FAMILY>A</FAMILY>",
                           "<FAMILY></FAMILY><SIZE>9</SIZE>", "<FAMILY>A</FAMILY><SIZE>0</SIZE>"};
  for (const char* text : refused) {
    kit::TextFormat value = kept;
    EXPECT_FALSE(TM::ParseTextFormatValue(text, value)) << text;
    EXPECT_EQ(value, kept) << text;
  }
}

// Leaving out default members works only because the reader puts missing ones back to their
// defaults instead of keeping what the target held. The EMPTY item below checks this: a style with
// three changed members comes back fully reset.
TEST(TagStrokeStyles, OnlyValuesOffTheDefaultAreWritten) {
  EXPECT_EQ(TM::FormatStrokeStyle(kit::StrokeStyle()), "");
  EXPECT_EQ(TM::FormatStrokeStyleItem("STROKE", kit::StrokeStyle()), "");
  kit::StrokeStyle style;
  style.endCap = 2;
  style.dashStyle = 3;
  style.miterLimit = 4.5f;
  EXPECT_EQ(TM::FormatStrokeStyleItem("STROKE", style),
            "<STROKE>\r\n\t<ENDCAP>2</ENDCAP>\r\n\t<MITERLIMIT>4.500000</MITERLIMIT>\r\n"
            "\t<DASHSTYLE>3</DASHSTYLE>\r\n</STROKE>");
  TM reader(TM::FormatStrokeStyleItem("STROKE", style) + "<EMPTY></EMPTY>");
  kit::StrokeStyle back;
  ASSERT_TRUE(reader.ReadStrokeStyle("STROKE", back));
  EXPECT_EQ(back, style);

  kit::StrokeStyle reset = style;
  ASSERT_TRUE(reader.ReadStrokeStyle("EMPTY", reset));
  EXPECT_EQ(reset, kit::StrokeStyle());

  // Unlike the text formats, stroke values are stored without limits, so a STARTCAP of -7 stays
  // -7.
  kit::StrokeStyle unclamped;
  ASSERT_TRUE(TM::ParseStrokeStyleValue("<STARTCAP>-7</STARTCAP><DASHOFFSET>2.5</DASHOFFSET>",
                                        unclamped));
  EXPECT_EQ(unclamped.startCap, -7);
  EXPECT_EQ(unclamped.dashOffset, 2.5f);
}

}  // namespace
