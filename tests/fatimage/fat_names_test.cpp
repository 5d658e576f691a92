// Short and long names of path segments, numbered names and long-name entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fatimage/fat_engine.h"
#include "fatimage/fat_internal.h"

namespace fatimage {
namespace {

struct Names {
  uint8_t shortName[12] = {};
  char16_t longName[256] = {};
  FatDirCursor cur;
  Names() {
    cur.shortName = shortName;
    cur.longName = longName;
  }
  int Make(const std::string& path, std::string* rest = nullptr) {
    const char* p = path.c_str();
    const int res = MakeEntryName(&cur, &p);
    if (rest) *rest = p;
    return res;
  }
  std::string Short() const { return std::string(reinterpret_cast<const char*>(shortName), 11); }
  uint8_t Status() const { return shortName[11]; }
  std::u16string Long() const { return std::u16string(longName); }
};

struct NameCase {
  const char* segment;
  const char* shortName;  // 11 bytes, code page 437
  uint8_t status;         // without NAME_LAST
  const char16_t* longName;
};

class SegmentNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SegmentNames, GivesShortNameStatusAndLongName) {
  const NameCase& c = GetParam();
  Names n;
  ASSERT_EQ(n.Make(c.segment), FAT_OK);
  EXPECT_EQ(n.Short(), std::string(c.shortName, 11));
  EXPECT_EQ(n.Status() & ~NAME_LAST, c.status);
  EXPECT_TRUE(n.Status() & NAME_LAST);
  EXPECT_EQ(n.Long(), std::u16string(c.longName));
}

constexpr uint8_t kLossyLong = NAME_LOSSY | NAME_NEEDS_LONG;

INSTANTIATE_TEST_SUITE_P(
    Table, SegmentNames,
    ::testing::Values(
        NameCase{"readme.txt", "README  TXT", NAME_BODY_LOWER | NAME_EXT_LOWER, u"readme.txt"},
        NameCase{"ReadMe.txt", "README  TXT", NAME_NEEDS_LONG, u"ReadMe.txt"},
        NameCase{"README.TXT", "README  TXT", 0, u"README.TXT"},
        NameCase{"readme.TXT", "README  TXT", NAME_BODY_LOWER, u"readme.TXT"},
        NameCase{"a+b.txt", "A_B     TXT", kLossyLong, u"a+b.txt"},
        NameCase{"archive.tar.gz", "ARCHIVETGZ ", kLossyLong, u"archive.tar.gz"},
        NameCase{".profile", "PROFILE    ", kLossyLong, u".profile"},
        NameCase{"x.", "X          ", NAME_BODY_LOWER, u"x"},
        NameCase{"long file name.text", "LONGFILETEX", kLossyLong, u"long file name.text"},
        NameCase{"NOEXTENSION", "NOEXTENS   ", kLossyLong, u"NOEXTENSION"},
        // Host names are UTF-8: long names get the real characters, short
        // names their code page 437 capitals, or "_" where it has none.
        NameCase{"Grüße.txt", "GR\x9A\xE1" "E   TXT", NAME_NEEDS_LONG, u"Grüße.txt"},
        NameCase{"café", "CAF\x90       ", NAME_NEEDS_LONG, u"café"},
        NameCase{"日本.txt", "__      TXT", kLossyLong, u"日本.txt"},
        // One character outside the 16-bit plane is one "_", though the long
        // name holds it in two places.
        NameCase{"\xF0\x9F\x98\x80" "a.txt", "_A      TXT", kLossyLong, u"\U0001F600a.txt"},
        NameCase{"ab\xF0\x9F\x98\x80" "cdefgh", "AB_CDEFG   ", kLossyLong, u"ab\U0001F600cdefgh"},
        // A byte that is not UTF-8 is read as code page 437 (0xE5 is sigma,
        // and a first byte 0xE5 is stored as 0x05).
        NameCase{"\xE5x", "\x05X         ", NAME_NEEDS_LONG, u"\u03C3x"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SegmentNames, DotsAndRefusedNames) {
  Names n;
  EXPECT_EQ(n.Make("..."), FAT_ERR_BAD_NAME);
  EXPECT_EQ(n.Make(" . "), FAT_ERR_BAD_NAME);
  for (const char* bad : {"a*b", "a:b", "a<b", "a>b", "a?b", "a|b", "a\"b", "a\x7F"}) {
    EXPECT_EQ(n.Make(bad), FAT_ERR_BAD_NAME) << bad;
  }
  ASSERT_EQ(n.Make(".."), FAT_OK);
  EXPECT_EQ(n.Short(), "..         ");
  EXPECT_EQ(n.Status(), NAME_DOT | NAME_LAST);
  EXPECT_EQ(n.Make(std::string(255, 'a')), FAT_OK);
  EXPECT_EQ(n.Make(std::string(256, 'a')), FAT_ERR_BAD_NAME);
  // A character outside the 16-bit plane takes two places of the long name.
  EXPECT_EQ(n.Make(std::string(253, 'a') + "\xF0\x9F\x98\x80"), FAT_OK);
  EXPECT_EQ(n.Long().size(), 255u);
  EXPECT_EQ(n.Make(std::string(254, 'a') + "\xF0\x9F\x98\x80"), FAT_ERR_BAD_NAME);
}

TEST(SegmentNames, PathIsAdvancedSegmentBySegment) {
  Names n;
  std::string rest;
  ASSERT_EQ(n.Make("\\\\dir//file.txt", &rest), FAT_OK);
  EXPECT_EQ(n.Short(), "DIR        ");
  EXPECT_FALSE(n.Status() & NAME_LAST);
  EXPECT_EQ(rest, "//file.txt");
  ASSERT_EQ(n.Make(rest, &rest), FAT_OK);
  EXPECT_EQ(n.Short(), "FILE    TXT");
  EXPECT_TRUE(n.Status() & NAME_LAST);
  EXPECT_EQ(rest, "");
}

TEST(NumberedNames, TailFollowsTheNameAndTurnsToAHashFromTheSixth) {
  const uint8_t base[] = "A_B     TXT";
  const char16_t* lfn = u"a+b.txt";
  uint8_t out[12] = {};
  MakeNumberedName(out, base, lfn, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "A_B~1   TXT");
  MakeNumberedName(out, base, lfn, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "A_B~5   TXT");
  // Sixth try: the number is hashed with every character of the long name.
  uint32_t n = 6;
  for (const char16_t* p = lfn; *p; ++p) n = ((((n >> 1) | ((n & 1) << 15)) & 0xFFFF) + *p) & 0xFFFF;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", n);
  MakeNumberedName(out, base, lfn, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11),
            ("A_B~" + std::string(hex) + "    ").substr(0, 8) + "TXT");
  const uint8_t full[] = "ARCHIVETGZ ";
  MakeNumberedName(out, full, u"archive.tar.gz", 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "ARCHIV~1GZ ");
  const uint8_t profile[] = "PROFILE    ";
  MakeNumberedName(out, profile, u".profile", 12);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "PRO");
  EXPECT_EQ(out[3], '~');
}

TEST(NumberedNames, WideTailsHaveFiveDigitsAfterACutName) {
  uint8_t out[12] = {};
  const uint8_t numbers[] = "FILENUMBDAT";
  MakeWideNumberedName(out, numbers, 0x3A0F1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "FI~3A0F1DAT");
  MakeWideNumberedName(out, numbers, 0x2A);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "FI~0002ADAT");
  const uint8_t shortBody[] = "A_B     TXT";
  MakeWideNumberedName(out, shortBody, kWideTailCount - 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "A_~FFFFFTXT");
  // Names one digit apart start their search far apart.
  EXPECT_NE(WideNameStart(u"file number 00001.dat"), WideNameStart(u"file number 00002.dat"));
  EXPECT_LT(WideNameStart(u"Holiday photo 0001.jpeg"), kWideTailCount);
}

TEST(LongNameEntries, PartsAreFilledPaddedAndComparedWithoutCase) {
  const char16_t* name = u"Überlänge-Name-26-chars!!x";  // 26 characters: two parts
  ASSERT_EQ(std::u16string(name).size(), 26u);
  uint8_t e1[32] = {}, e2[32] = {};
  FillLongNamePart(name, e1, 1, 0x5A);
  FillLongNamePart(name, e2, 2, 0x5A);
  EXPECT_EQ(e1[0], 1);
  EXPECT_EQ(e2[0], 0x42);  // the end mark on the part holding the end
  EXPECT_EQ(e1[11], 0x0F);
  EXPECT_EQ(e1[13], 0x5A);
  EXPECT_EQ(e1[1] | e1[2] << 8, 0x00DC);  // Ü
  // 26 = 2 x 13 exactly: no zero and no padding after the last character.
  EXPECT_EQ(e2[30] | e2[31] << 8, u'x');
  const char16_t* folded = u"üBERLÄNGE-name-26-CHARS!!X";
  EXPECT_TRUE(CompareLongNamePart(folded, e1));
  EXPECT_TRUE(CompareLongNamePart(folded, e2));
  EXPECT_FALSE(CompareLongNamePart(u"Überlänge-Name-26-chars!!y", e2));
  EXPECT_FALSE(CompareLongNamePart(u"Überlänge-Name-26-chars!!xz", e2));

  uint8_t shortPart[32] = {};
  FillLongNamePart(u"abc", shortPart, 1, 0);
  EXPECT_EQ(shortPart[0], 0x41);
  EXPECT_EQ(shortPart[7] | shortPart[8] << 8, 0);       // the zero after the name
  EXPECT_EQ(shortPart[9] | shortPart[10] << 8, 0xFFFF);  // then padding
  EXPECT_EQ(shortPart[30] | shortPart[31] << 8, 0xFFFF);
  EXPECT_TRUE(CompareLongNamePart(u"ABC", shortPart));
  EXPECT_FALSE(CompareLongNamePart(u"ab", shortPart));
}

TEST(LongNameEntries, ChecksumOfAShortName) {
  // s = (s rotated right by one) + byte, over the 11 bytes.
  const uint8_t name[] = "README  TXT";
  uint8_t s = 0;
  for (int i = 0; i < 11; ++i) s = static_cast<uint8_t>(((s & 1) << 7) + (s >> 1) + name[i]);
  EXPECT_EQ(ShortNameChecksum(name), s);
}

TEST(CaseFolding, TableCoversLatinGreekCyrillicAndFullWidth) {
  EXPECT_EQ(UpperLongNameChar(u'a'), u'A');
  EXPECT_EQ(UpperLongNameChar(u'é'), u'É');
  EXPECT_EQ(UpperLongNameChar(u'ÿ'), u'\u0178');
  EXPECT_EQ(UpperLongNameChar(u'\u0131'), u'\u0130');
  EXPECT_EQ(UpperLongNameChar(u'\u017E'), u'\u017D');
  EXPECT_EQ(UpperLongNameChar(u'\u0138'), u'\u0138');  // no capital partner
  EXPECT_EQ(UpperLongNameChar(u'ω'), u'Ω');
  EXPECT_EQ(UpperLongNameChar(u'ς'), u'ς');
  EXPECT_EQ(UpperLongNameChar(u'я'), u'Я');
  EXPECT_EQ(UpperLongNameChar(u'ё'), u'Ё');
  EXPECT_EQ(UpperLongNameChar(u'ⅰ'), u'Ⅰ');
  EXPECT_EQ(UpperLongNameChar(u'ｚ'), u'Ｚ');
  EXPECT_EQ(UpperLongNameChar(u'ß'), u'ß');
  EXPECT_EQ(UnicodeToCp437(u'ß'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(u'日'), 0);
  EXPECT_EQ(Cp437ToUnicode(0x9A), u'Ü');
}

}  // namespace
}  // namespace fatimage
