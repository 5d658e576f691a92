/*
 * Checks conversion between the locale's code set, UTF-8 and UTF-16, and the decoding and encoding
 * of single UTF-8 characters. Tests that depend on the locale switch the whole process to "C"
 * through a guard object, which puts the former locale back when the test body ends. Inputs and
 * results are written as escaped bytes, so they do not depend on how this source is encoded.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Runs a test body with LC_ALL switched to a given locale, if the machine has it.
class LocaleGuard {
 public:
  explicit LocaleGuard(const char* name) {
    // A null name only asks for the current locale. The answer is copied into a string because the
    // next setlocale call may overwrite the buffer it points to.
    saved_ = std::setlocale(LC_ALL, nullptr);
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_;
};

TEST(CodePage, AsciiLocaleCountsAsUtf8) {
  LocaleGuard guard("C");
  ASSERT_TRUE(guard.ok());
  EXPECT_EQ(platform::AnsiCodeSet(), "UTF-8");
  EXPECT_TRUE(platform::AnsiIsUtf8());
  EXPECT_FALSE(platform::LocaleIsKorean());
}

TEST(CodePage, Utf8LocaleKeepsValidTextAndReplacesBrokenBytes) {
  LocaleGuard guard("C");
  // Each broken byte becomes one U+FFFD (EF BF BD), so the overlong pair C0 AF gives two. The NUL
  // case passes its length, 7, since a plain literal would end at the zero byte.
  struct Case { std::string in, out; } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xED\x95\x9C", "\xED\x95\x9C"},
      {"bad\xFFz", "bad\xEF\xBF\xBDz"},
      {"cut\xC3", "cut\xEF\xBF\xBD"},
      {"overlong\xC0\xAF", "overlong\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("zero\0in", 7), std::string("zero\0in", 7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiToUtf8(c.in), c.out) << c.in;
    // With UTF-8 on both sides this direction repairs broken bytes too, rather than copying them
    // through.
    EXPECT_EQ(platform::Utf8ToAnsi(c.in), c.out) << c.in;
  }
}

TEST(CodePage, Latin1LocaleConvertsAndUsesDefaultCharacter) {
  LocaleGuard guard("C");
  // Explicit sets, so this does not depend on which locales are installed.
  std::string out;
  ASSERT_TRUE(platform::ConvertCodeSet("caf\xE9", "ISO-8859-1", "UTF-8", out));
  EXPECT_EQ(out, "caf\xC3\xA9");
  // The literal is split so that "a" is not read as another hex digit of \x9C. The three bytes are
  // one character, hence a single "?".
  ASSERT_TRUE(platform::ConvertCodeSet("\xED\x95\x9C" "a", "UTF-8", "ISO-8859-1", out));
  EXPECT_EQ(out, "?a");
  ASSERT_TRUE(platform::ConvertCodeSet("\x81", "CP437", "UTF-8", out));
  EXPECT_EQ(out, "\xC3\xBC");
  EXPECT_FALSE(platform::ConvertCodeSet("x", "NO-SUCH-SET", "UTF-8", out));
}

TEST(CodePage, Utf16RoundTripAndSurrogates) {
  const std::string text = "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80";
  const std::u16string wide = platform::Utf8ToUtf16(text);
  // Three characters take one unit each and U+1F600 takes two: 0x1F600 - 0x10000 = 0xF600, whose
  // upper ten bits give D83D and lower ten DE00.
  ASSERT_EQ(wide.size(), 5u);
  EXPECT_EQ(wide[1], u'\u00E9');
  EXPECT_EQ(wide[2], u'\uD55C');
  EXPECT_EQ(wide[3], 0xD83D);
  EXPECT_EQ(wide[4], 0xDE00);
  EXPECT_EQ(platform::Utf16ToUtf8(wide), text);
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// A length of 0 means no character. The code point alone cannot tell, because a real NUL decodes
// to 0 with length 1.
TEST(CodePage, DecodesOneUtf8CharacterOrNone) {
  struct Case {
    std::string in;
    size_t at;
    char32_t codePoint;
    size_t length;
  } cases[] = {
      {"A", 0, U'A', 1},
      {std::string("\0", 1), 0, 0, 1},
      {"\x7F", 0, 0x7F, 1},
      {"\xC2\x80", 0, 0x80, 2},
      {"caf\xC3\xA9", 3, 0xE9, 2},
      {"\xDF\xBF", 0, 0x7FF, 2},
      {"\xE0\xA0\x80", 0, 0x800, 3},
      {"\xED\x95\x9C", 0, 0xD55C, 3},
      {"\xEF\xBF\xBF", 0, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0, 0x10000, 4},
      {"\xF0\x9F\x98\x80z", 0, 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
      // No character: stray continuation bytes, bytes no sequence starts with,
      // cut sequences, overlong forms, surrogates, values past U+10FFFF.
      {"\x80", 0, 0, 0},
      {"\xBF", 0, 0, 0},
      {"\xF8\x88\x80\x80\x80", 0, 0, 0},
      {"\xFF", 0, 0, 0},
      {"\xC3", 0, 0, 0},
      {"\xE2\x82", 0, 0, 0},
      {"\xF0\x9F\x98", 0, 0, 0},
      {"\xC3z", 0, 0, 0},
      {"\xE2\x82z", 0, 0, 0},
      {"\xC0\xAF", 0, 0, 0},
      {"\xC1\xBF", 0, 0, 0},
      {"\xE0\x9F\xBF", 0, 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0, 0},
      {"\xED\xA0\x80", 0, 0, 0},
      {"\xED\xBF\xBF", 0, 0, 0},
      {"\xF4\x90\x80\x80", 0, 0, 0},
      {"\xF7\xBF\xBF\xBF", 0, 0, 0},
      {"ab", 2, 0, 0},
  };
  for (const Case& c : cases) {
    const platform::Utf8Char got = platform::DecodeUtf8Char(c.in, c.at);
    EXPECT_EQ(got.length, c.length) << c.in;
    EXPECT_EQ(static_cast<uint32_t>(got.codePoint), static_cast<uint32_t>(c.codePoint)) << c.in;
  }
}

TEST(CodePage, AppendsUtf8OfEachLength) {
  std::string out;
  // The values sit on both sides of each change of length: 0x7F/0x80, 0x7FF/0x800 and
  // 0xFFFF/0x10000, then the last code point.
  for (char32_t cp : {U'A', char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800),
                      char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)}) {
    platform::AppendUtf8(out, cp);
  }
  EXPECT_EQ(out, "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
  // What one writes the other reads back.
  size_t at = 0;
  std::u32string back;
  while (at < out.size()) {
    const platform::Utf8Char c = platform::DecodeUtf8Char(out, at);
    // This has to stop the test: with a length of 0 the position would not advance and the loop
    // would never end.
    ASSERT_GT(c.length, 0u);
    back += c.codePoint;
    at += c.length;
  }
  EXPECT_EQ(back, (std::u32string{U'A', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}));
}

}  // namespace
