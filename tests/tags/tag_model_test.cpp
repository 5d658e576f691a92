// The reader's cutting and the comma-list split against a plain model of
// them: on texts made of tags that nest, overlap, begin other tags and join
// into new tags once an item is cut out, every result, every value and what
// remains of the buffer are the same as the model's.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "designer/shell/tags.h"
#include "tests/tags/reference_reader.h"

namespace {

using TM = CBCGPTagManager;

const std::vector<std::string> kPieces = {"<A>", "</A>", "<AB>", "</AB>", "<B>", "</B>",
                                          "<",   ">",    "</",   "A",    "B",   "x",
                                          " ",   "\r\n", "\t",   ",",    "<A",  "B>"};
const std::vector<std::string> kTags = {"A", "AB", "B", "A", "A"};

std::string RandomText(std::mt19937& random, int pieces) {
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  for (int i = 0; i < pieces; ++i) text += kPieces[pick(random)];
  return text;
}

TEST(TagReaderModel, CuttingGivesWhatThePlainModelGives) {
  std::mt19937 random(20261231);
  std::uniform_int_distribution<std::size_t> pickTag(0, kTags.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  std::uniform_int_distribution<int> look(0, 7);
  for (int round = 0; round < 20000; ++round) {
    // Every fourth text is long, so that items holding most of the text are
    // met as well as small ones.
    const int pieces = length(random) * (round % 4 == 0 ? 5 : 1);
    const std::string text = RandomText(random, pieces);
    TM reader(text);
    tagmodel::Reader model(text);
    for (int step = 0; step < 12; ++step) {
      const std::string& tag = kTags[pickTag(random)];
      std::string got = "preset", expected = "preset";
      const bool cut = reader.CutTagContent(tag.c_str(), got) != FALSE;
      ASSERT_EQ(cut, model.Cut(tag, expected)) << "text: " << text << " step " << step;
      ASSERT_EQ(got, expected) << "text: " << text << " step " << step;
      // Looking at the buffer in between must not change what follows.
      if (look(random) == 0) {
        ASSERT_EQ(reader.GetBuffer(), model.Buffer()) << "text: " << text;
      }
    }
    ASSERT_EQ(reader.GetBuffer(), model.Buffer()) << "text: " << text;
  }
}

TEST(TagReaderModel, ListOfManyItemsIsReadInOrderWithEverythingBetweenKept) {
  std::string text = "head";
  std::vector<std::string> values;
  for (int i = 0; i < 5000; ++i) {
    values.push_back(std::to_string(i));
    text += "\r\n\t<ELEMENT><ELEMENT_NAME>" + values.back() + "</ELEMENT_NAME></ELEMENT>,";
  }
  TM reader(text);
  std::string value;
  for (const std::string& expected : values) {
    ASSERT_TRUE(reader.CutTagContent("ELEMENT", value));
    TM inner(value);
    std::string name;
    ASSERT_TRUE(inner.ReadString("ELEMENT_NAME", name));
    ASSERT_EQ(name, expected);
  }
  EXPECT_FALSE(reader.CutTagContent("ELEMENT", value));
  std::string rest = "head";
  for (int i = 0; i < 5000; ++i) rest += "\r\n\t,";
  EXPECT_EQ(reader.GetBuffer(), rest);
}

TEST(TagSplitModel, SplitGivesWhatThePlainModelGives) {
  std::mt19937 random(1231);
  std::uniform_int_distribution<int> length(0, 40);
  const std::vector<std::string> separators = {",", ", ", "x", "A>"};
  for (int round = 0; round < 20000; ++round) {
    const std::string text = RandomText(random, length(random));
    const std::string& separator = separators[static_cast<std::size_t>(round) % separators.size()];
    const bool trim = (round / 4) % 2 == 0;
    const bool keepEmpty = (round / 8) % 2 == 0;
    std::vector<std::string> got{"stale"}, expected;
    const bool split = TM::SplitValueList(text, separator, got, trim, keepEmpty) != FALSE;
    ASSERT_EQ(split, tagmodel::Split(text, separator, expected, trim, keepEmpty)) << text;
    ASSERT_EQ(got, expected) << text;
  }
}

TEST(TagSplitModel, LongCommaListsAreSplitWhole) {
  std::string text;
  for (int i = 0; i < 80000; ++i) text += std::to_string(i) + (i % 3 == 0 ? ", " : ",");
  std::vector<std::string> list;
  ASSERT_TRUE(TM::SplitValueList(text, ",", list));
  ASSERT_EQ(list.size(), 80000u);
  EXPECT_EQ(list.front(), "0");
  EXPECT_EQ(list.back(), "79999");
  kit::IntRect rect{1, 2, 3, 4};
  EXPECT_FALSE(TM::ParseRectValue(text, rect));
  EXPECT_EQ(rect, (kit::IntRect{1, 2, 3, 4}));
}

}  // namespace
