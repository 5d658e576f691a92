// Tagged text: items, nesting, scalars, escaping and the code-page helpers.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <type_traits>

#include "designer/document/tags.h"

using namespace designer;

namespace {

using TM = CBCGPTagManager;

// Reads `tag` out of `text` with `read`: it is found, gives `value`, and
// leaves `rest` behind.
void ExpectCut(BOOL (TM::*read)(const char*, std::string&), const char* text, const char* tag,
               const std::string& value, const std::string& rest) {
  // The buffer is checked on the same reader that did the read, because a successful read also
  // removes the item from it.
  TM reader(text);
  std::string read_value;
  ASSERT_TRUE((reader.*read)(tag, read_value));
  EXPECT_EQ(read_value, value);
  EXPECT_EQ(reader.GetBuffer(), rest);
}

// One row of a parser table: the text handed in and the value it must give.
template <typename T>
struct ParseCase {
  const char* text;
  T value;
};

// `parse` reads every case's text as its value, over a value preset to
// `preset`; an empty text is refused and leaves the preset value alone.
template <typename T>
void ExpectParsedAndEmptyRefused(BOOL (*parse)(const std::string&, T&),
                                 std::type_identity_t<std::span<const ParseCase<T>>> cases,
                                 T preset) {
  // T is deduced from parse and preset alone; type_identity_t keeps cases out of the deduction, so
  // a plain array can convert to the span. The value is preset afresh for every row, so a parser
  // that returns TRUE without storing anything is caught, provided preset is not itself an
  // expected value.
  for (const auto& c : cases) {
    T value = preset;
    ASSERT_TRUE(parse(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  T value = preset;
  EXPECT_FALSE(parse("", value));
  EXPECT_EQ(value, preset);
}

// A successful read cuts its item out, which is how the same call moves on to the next COLOR. The
// line break between the two items belongs to neither and stays.
TEST(TagReader, RepeatedTagsAreReadInOrderThenMissing) {
  TM reader("<COLOR>1</COLOR>\r\n<COLOR>2</COLOR>");
  std::string value;
  ASSERT_TRUE(reader.ReadString("COLOR", value));
  EXPECT_EQ(value, "1");
  ASSERT_TRUE(reader.ReadString("COLOR", value));
  EXPECT_EQ(value, "2");
  value = "kept";
  EXPECT_FALSE(reader.ReadString("COLOR", value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(reader.GetBuffer(), "\r\n");
}

// The first closing tag belongs to the inner COLORS, so the reader has to pair opening and closing
// tags instead of stopping at the first close.
TEST(TagReader, NestedItemOfSameNameIsReadWhole) {
  ExpectCut(&TM::CutTagContent, "<COLORS><COLORS>a</COLORS><X>b</X></COLORS>tail", "COLORS",
            "<COLORS>a</COLORS><X>b</X>", "tail");
}

// The search is not limited to the outermost level: B is taken from within OUTER, whose own tags
// stay in place.
TEST(TagReader, ItemInsideAnotherItemIsFoundAndCutOut) {
  ExpectCut(&TM::ReadString, "<OUTER><A>1</A><B>2</B></OUTER>", "B", "2",
            "<OUTER><A>1</A></OUTER>");
}

// A name has to match up to its closing bracket and in the same case, so neither COLORS nor color
// counts as COLOR.
TEST(TagReader, LongerNamesAndOtherCaseDoNotMatch) {
  ExpectCut(&TM::ReadString, "<COLORS>x</COLORS><color>y</color><COLOR>z</COLOR>", "COLOR", "z",
            "<COLORS>x</COLORS><color>y</color>");
}

// The text opens A twice and never closes it. A failed cut must change neither the output value
// nor the buffer, so a caller's preset default survives.
TEST(TagReader, MissingCloseNullAndEmptyTagsLeaveBufferAlone) {
  const std::string text = "<A>1</B><A>";
  TM reader(text);
  std::string value = "preset";
  EXPECT_FALSE(reader.CutTagContent("A", value));
  EXPECT_FALSE(reader.CutTagContent(nullptr, value));
  EXPECT_FALSE(reader.CutTagContent("", value));
  EXPECT_EQ(value, "preset");
  EXPECT_EQ(reader.GetBuffer(), text);

  // A null text counts as an empty buffer, on which reads simply fail.
  TM empty(static_cast<const char*>(nullptr));
  EXPECT_EQ(empty.GetBuffer(), "");
  EXPECT_FALSE(empty.ReadString("A", value));
}

// Just the bytes from the opening to the closing tag go, so the breaks before and after B end up
// next to each other.
TEST(TagReader, CuttingKeepsLineBreakInFront) {
  TM reader("<A>1</A>\r\n<B>2</B>\r\n<C>3</C>");
  std::string value;
  ASSERT_TRUE(reader.ReadString("B", value));
  EXPECT_EQ(reader.GetBuffer(), "<A>1</A>\r\n\r\n<C>3</C>");
}

// FALSE from ReadInt does not mean the item is still there: the empty N is removed although n
// keeps its 7. For a string, blank content is a valid value and overwrites the old one with an
// empty text.
TEST(TagReader, EmptyContentIsTrueForStringsFalseForNumbersAndIsRemoved) {
  TM reader("<N></N><S>  </S>");
  int n = 7;
  EXPECT_FALSE(reader.ReadInt("N", n));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(reader.GetBuffer(), "<S>  </S>");
  std::string s = "x";
  EXPECT_TRUE(reader.ReadString("S", s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(reader.GetBuffer(), "");
}

// Trimming covers tab, line break, vertical tab and form feed as well as the space.
TEST(TagReader, WhiteSpaceAroundValueIsTrimmed) {
  TM reader("<N>  12  </N><S>\t\r\n 12 \v\f</S>");
  int n = 0;
  ASSERT_TRUE(reader.ReadInt("N", n));
  EXPECT_EQ(n, 12);
  std::string s;
  ASSERT_TRUE(reader.ReadString("S", s));
  EXPECT_EQ(s, "12");
}

TEST(TagReader, SetBufferReplacesText) {
  TM reader("<A>1</A>");
  reader.SetBuffer("<A>2</A>");
  std::string s;
  ASSERT_TRUE(reader.ReadString("A", s));
  EXPECT_EQ(s, "2");
  // Null empties the buffer; the earlier text does not stay.
  reader.SetBuffer(static_cast<const char*>(nullptr));
  EXPECT_EQ(reader.GetBuffer(), "");
}

// The return value tells whether there was any text, and the output tells whether it spelled TRUE.
// So "yes" gives FALSE in the output but still succeeds. The preset 5 is neither TRUE nor FALSE,
// which shows that an empty text stores nothing.
TEST(TagScalars, BooleansReadTrueInAnyCaseOnly) {
  struct Case {
    const char* text;
    BOOL parsed;
    BOOL result;
  } cases[] = {
      {"TRUE", TRUE, TRUE},   {"true", TRUE, TRUE},  {"True", TRUE, TRUE},
      {"tRuE", TRUE, TRUE},   {"FALSE", FALSE, TRUE}, {"1", FALSE, TRUE},
      {"TRUE1", FALSE, TRUE}, {"yes", FALSE, TRUE},  {"", 5, FALSE},
  };
  for (const auto& c : cases) {
    BOOL value = 5;
    EXPECT_EQ(TM::ParseBoolValue(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, c.parsed) << c.text;
  }
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// no digit. Text without digits, such as "abc", still succeeds and gives 0; only an empty text is
// refused. The lowest int is spelled as a subtraction because 2147483648 does not fit an int.
TEST(TagScalars, IntegersReadLikeAtol) {
  const ParseCase<int> cases[] = {
      {"42", 42},      {"-17", -17},     {"+5", 5},     {"  \t 8", 8},   {"12abc", 12},
      {"abc", 0},      {"-", 0},         {"3.9", 3},    {" -0012 ", -12}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  ExpectParsedAndEmptyRefused(&TM::ParseIntValue, cases, 99);
}

// A negative text gives its two's complement pattern: -1 becomes 4294967295, and casting the
// result for -42 back to int gives -42 again. Too large a number stops at the maximum: 99999999999
// reads as 4294967295, where wrapping would give 1215752191.
TEST(TagScalars, UnsignedKeepsThe32BitPattern) {
  unsigned value = 0;
  ASSERT_TRUE(TM::ParseUIntValue("-1", value));
  EXPECT_EQ(value, 4294967295u);
  // The whole unsigned range reads as written ("%u"), and so does every
  // negative int as its pattern.
  const ParseCase<unsigned> cases[] = {
      {"0", 0u},
      {"2147483647", 2147483647u},
      {"2147483648", 2147483648u},
      {"4294967295", 4294967295u},
      {"-2147483648", 2147483648u},
      {"99999999999", 4294967295u},
      {" 12abc", 12u},
  };
  ExpectParsedAndEmptyRefused(&TM::ParseUIntValue, cases, 99u);
  TM reader("<U>-1</U><V>-42</V>");
  ASSERT_TRUE(reader.ReadUInt("U", value));
  EXPECT_EQ(value, 4294967295u);
  ASSERT_TRUE(reader.ReadUInt("V", value));
  EXPECT_EQ(static_cast<int>(value), -42);
}

// The decimal sign is the point, so "1,5" ends at the comma and reads as 1.0.
TEST(TagScalars, DoublesReadLikeAtofWithPoint) {
  const ParseCase<double> cases[] = {
      {"1.5", 1.5}, {"-2.25e2", -225.0}, {"  3", 3.0}, {"7.5px", 7.5},
      {"abc", 0.0}, {"+.5", 0.5},        {"1,5", 1.0},
  };
  ExpectParsedAndEmptyRefused(&TM::ParseDoubleValue, cases, 99.0);
}

// A value equal to its default yields no text at all, so the reading side must preset the same
// default. Doubles are compared exactly but written with six decimals: 1.0000000000000002 differs
// from 1.0 and is written, yet its text says 1.000000. An empty string that differs from its
// default is written only when the last argument is true.
TEST(TagWriters, ScalarItemsAreLeftOutAtTheirDefaults) {
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {TM::FormatInt("N", 5, 0), "<N>5</N>"},
      {TM::FormatInt("N", 0, 0), ""},
      {TM::FormatInt("N", -1, 0), "<N>-1</N>"},
      {TM::FormatInt("N", 0, -1), "<N>0</N>"},
      {TM::FormatUInt("U", 4294967295u, 0), "<U>4294967295</U>"},
      {TM::FormatUIntValue("U", 7, 7), ""},
      {TM::FormatBool("B", TRUE, FALSE), "<B>TRUE</B>"},
      {TM::FormatBool("B", FALSE, TRUE), "<B>FALSE</B>"},
      {TM::FormatBool("B", TRUE, TRUE), ""},
      {TM::FormatDouble("D", 1.5, 0.0), "<D>1.500000</D>"},
      {TM::FormatDouble("D", -0.25, 1.0), "<D>-0.250000</D>"},
      {TM::FormatDouble("D", 1.0, 1.0), ""},
      {TM::FormatDouble("D", 1.0000000000000002, 1.0), "<D>1.000000</D>"},
      {TM::FormatItem("S", "abc", ""), "<S>abc</S>"},
      {TM::FormatItem("S", "abc", "abc", true), ""},
      {TM::FormatItem("S", "Abc", "abc"), "<S>Abc</S>"},
      {TM::FormatItem("S", "", "", true), ""},
      {TM::FormatItem("S", "", "x", false), ""},
      {TM::FormatItem("S", "", "x", true), "<S></S>"},
      {TM::FormatEscapedString("S", "a<b", ""), "<S>a&lt;b</S>"},
      {TM::FormatEscapedString("S", "a<b", "a<b"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(TagWriters, AppendItemSkipsEmptyItemsAndSeparatesWithCrLf) {
  std::string list;
  TM::AppendItem(list, TM::FormatInt("A", 1));
  // B equals the default of 0 and formats to an empty text, so no stray separator may appear
  // between A and C.
  TM::AppendItem(list, TM::FormatInt("B", 0));
  TM::AppendItem(list, "");
  TM::AppendItem(list, TM::FormatInt("C", 3));
  EXPECT_EQ(list, "<A>1</A>\r\n<C>3</C>");
}

// Text is built from the inside out. Each FormatNested call puts one more tab before every line of
// its content, so the COLOR lines carry one, two and then three tabs.
TEST(TagWriters, NestingAtTwoAndThreeLevelsIsByteExact) {
  std::string inner;
  TM::AppendItem(inner, TM::FormatItem("COLOR", "1, 2, 3"));
  TM::AppendItem(inner, TM::FormatItem("COLOR", "4, 5, 6"));
  std::string one;
  TM::FormatNested(one, "COLORS", inner);
  EXPECT_EQ(one,
            "<COLORS>\r\n\t<COLOR>1, 2, 3</COLOR>\r\n\t<COLOR>4, 5, 6</COLOR>\r\n</COLORS>");

  // This list already holds an item, so the nested block must start after a line break; an empty
  // list gets none.
  std::string two = "<TYPE>1</TYPE>";
  TM::FormatNested(two, "BRUSH", one);
  EXPECT_EQ(two,
            "<TYPE>1</TYPE>\r\n<BRUSH>\r\n\t<COLORS>\r\n\t\t<COLOR>1, 2, 3</COLOR>\r\n"
            "\t\t<COLOR>4, 5, 6</COLOR>\r\n\t</COLORS>\r\n</BRUSH>");

  std::string three;
  TM::FormatNested(three, "ROOT", two);
  EXPECT_EQ(three,
            "<ROOT>\r\n\t<TYPE>1</TYPE>\r\n\t<BRUSH>\r\n\t\t<COLORS>\r\n"
            "\t\t\t<COLOR>1, 2, 3</COLOR>\r\n\t\t\t<COLOR>4, 5, 6</COLOR>\r\n"
            "\t\t</COLORS>\r\n\t</BRUSH>\r\n</ROOT>");

  // The three-level text reads back level by level.
  TM root(three);
  // Each level is cut out and handed to a new reader. The tabs and breaks around the items need no
  // handling, since the search passes over them.
  std::string content;
  ASSERT_TRUE(root.CutTagContent("ROOT", content));
  TM brushReader(content);
  ASSERT_TRUE(brushReader.CutTagContent("BRUSH", content));
  TM colorsReader(content);
  ASSERT_TRUE(colorsReader.CutTagContent("COLORS", content));
  TM colorReader(content);
  std::string color;
  ASSERT_TRUE(colorReader.ReadString("COLOR", color));
  EXPECT_EQ(color, "1, 2, 3");
  ASSERT_TRUE(colorReader.ReadString("COLOR", color));
  EXPECT_EQ(color, "4, 5, 6");
}

// Without force, empty content adds neither the item nor a separator. With it, the tags stand on
// one line with no break between them.
TEST(TagWriters, NestedEmptyContentNeedsForce) {
  std::string list = "<A>1</A>";
  TM::FormatNested(list, "N", "");
  EXPECT_EQ(list, "<A>1</A>");
  TM::FormatNested(list, "N", "", true);
  EXPECT_EQ(list, "<A>1</A>\r\n<N></N>");
  std::string fresh;
  TM::FormatNested(fresh, "N", "", true);
  EXPECT_EQ(fresh, "<N></N>");
}

TEST(TagWriters, LayoutSwitchOffJoinsWithoutSeparators) {
  // The switch is static and shared by all tests in the process, so it is turned back on before
  // the check. It governs just the separators and tabs that the writers add: the line break
  // already inside the content of N stays.
  TM::s_bFormatLayout = false;
  std::string list;
  TM::AppendItem(list, "<A>1</A>");
  TM::AppendItem(list, "<B>2</B>");
  TM::FormatNested(list, "N", "<C>3</C>\r\n<D>4</D>");
  TM::s_bFormatLayout = true;
  EXPECT_EQ(list, "<A>1</A><B>2</B><N><C>3</C>\r\n<D>4</D></N>");
}

// Carriage return is hex 0D, yet it is written as &#0A;, and line feed as &#0D;. Writer and reader
// must keep the same swap, or line ends come back reversed. Only the outermost space at each end
// becomes a reference, which is enough to shield those further in: "  OK  " gives "&#32; OK
// &#32;". A lone space gives one reference, not two.
TEST(TagEscaping, EntitiesAreFixedAndCrLfAreSwapped) {
  struct Case {
    std::string plain;
    const char* escaped;
  } cases[] = {
      {"a&b<c>d", "a&amp;b&lt;c&gt;d"},
      {"\"'^~", "&quot;&apos;&circ;&tilde;"},
      {"\t", "&#09;"},
      {"\r", "&#0A;"},
      {"\n", "&#0D;"},
      {"line1\r\nline2", "line1&#0A;&#0D;line2"},
      {"&lt;", "&amp;lt;"},
      {"&amp;", "&amp;amp;"},
      {"&#0A;", "&amp;#0A;"},
      {"&#32;", "&amp;#32;"},
      {"", ""},
      {"plain text", "plain text"},
      // Spaces at the ends, which the reader's trimming would drop.
      {"  OK  ", "&#32; OK &#32;"},
      {" ", "&#32;"},
      {"\tx ", "&#09;x&#32;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TM::EscapeString(c.plain), c.escaped) << c.plain;
    std::string back = TM::EscapeString(c.plain);
    // Unescaping works in place and in a single pass: "&amp;lt;" must come back as "&lt;" and not
    // go on to "<".
    TM::UnescapeString(back);
    EXPECT_EQ(back, c.plain);
  }
}

// The reader has to trim before it resolves references. In the other order the restored end spaces
// and the final line break would be trimmed away.
TEST(TagEscaping, EscapedTextSurvivesItemRoundTripEndSpacesIncluded) {
  for (const std::string text : {"x < y & \"q\"\tend\r\n", "  padded  ", " "}) {
    TM reader(TM::FormatEscapedString("T", text));
    std::string back;
    ASSERT_TRUE(reader.ReadEscapedString("T", back));
    EXPECT_EQ(back, text);
  }
  // A text written without references reads as it always did.
  TM spaces("<T>  padded  </T>");
  std::string back;
  ASSERT_TRUE(spaces.ReadEscapedString("T", back));
  EXPECT_EQ(back, "padded");
}

// EscapeMarkup replaces just the ampersand, the opening bracket, line breaks and end spaces. Its
// line breaks use the decimal codes 13 and 10 in their usual meaning, unlike EscapeString, so
// UnescapeString must accept both notations: &#13; and &#0A; each give a carriage return.
TEST(TagEscaping, MarkupFormsKeepOtherCharactersAndReadBackWithRawForms) {
  struct Case {
    std::string plain;
    const char* escaped;
  } cases[] = {
      {"config/a<b.bmp", "config/a&lt;b.bmp"},
      {"p&q.png", "p&amp;q.png"},
      {"a>b \"'^~\t.png", "a>b \"'^~\t.png"},
      {"two\r\nlines", "two&#13;&#10;lines"},
      {" end ", "&#32;end&#32;"},
      {"&lt;", "&amp;lt;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TM::EscapeMarkup(c.plain), c.escaped) << c.plain;
    std::string back = TM::EscapeMarkup(c.plain);
    TM::UnescapeString(back);
    EXPECT_EQ(back, c.plain);
  }
  // The raw forms written before read as the same texts.
  for (const std::string raw : {"config/a<b.bmp", "p&q.png", "a>b.png"}) {
    // An ampersand that starts no known reference, as in "p&q.png", is kept as it is.
    std::string back = raw;
    TM::UnescapeString(back);
    EXPECT_EQ(back, raw);
  }
}

TEST(TagCodePage, AnsiTextRoundTripsAndEmptyGivesNothing) {
  const char* text = "<A>caf\xC3\xA9 &amp;</A>\r\n";
  std::string utf8;
  // The returned count is the number of bytes written, without a terminating zero.
  ASSERT_EQ(TM::AnsiToUtf8(text, utf8), static_cast<int>(std::string(text).size()));
  std::string ansi;
  ASSERT_EQ(TM::Utf8ToAnsi(utf8.data(), static_cast<int>(utf8.size()), ansi),
            static_cast<int>(utf8.size()));
  EXPECT_EQ(ansi, text);

  // Empty, null and zero-length input all return 0 and leave the output alone, so a caller must
  // test the count before using the string.
  std::string untouched = "keep";
  EXPECT_EQ(TM::AnsiToUtf8("", untouched), 0);
  EXPECT_EQ(TM::AnsiToUtf8(nullptr, untouched), 0);
  EXPECT_EQ(TM::Utf8ToAnsi("abc", 0, untouched), 0);
  EXPECT_EQ(TM::Utf8ToAnsi(nullptr, 3, untouched), 0);
  EXPECT_EQ(untouched, "keep");
}

// The explicit length of 5 keeps the zero byte and "cd" in the input. Conversion ends at the zero
// and returns 2, not 5. Input that begins with the zero counts as empty, so the output keeps its
// old text.
TEST(TagCodePage, Utf8ToAnsiStopsAtFirstZeroCharacter) {
  const std::string bytes("ab\0cd", 5);
  std::string ansi;
  ASSERT_EQ(TM::Utf8ToAnsi(bytes.data(), 5, ansi), 2);
  EXPECT_EQ(ansi, "ab");
  std::string untouched = "keep";
  EXPECT_EQ(TM::Utf8ToAnsi(bytes.data() + 2, 1, untouched), 0);
  EXPECT_EQ(untouched, "keep");
}

}  // namespace
