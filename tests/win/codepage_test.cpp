/*
 * Checks the code set conversions with fixed byte strings: those that follow the process locale,
 * those between named sets, and UTF-16. LocaleGuard sets the locale for one test body and puts the
 * old one back when the body ends.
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
    // next setlocale call may overwrite it.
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
  // FF cannot start a character and the final C3 lacks its second byte, so each gives one U+FFFD;
  // the overlong C0 AF gives one per byte.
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
    EXPECT_EQ(platform::Utf8ToAnsi(c.in), c.out) << c.in;
  }
}

TEST(CodePage, Latin1LocaleConvertsAndUsesDefaultCharacter) {
  LocaleGuard guard("C");
  // Explicit sets, so this does not depend on which locales are installed.
  std::string out;
  ASSERT_TRUE(platform::ConvertCodeSet("caf\xE9", "ISO-8859-1", "UTF-8", out));
  EXPECT_EQ(out, "caf\xC3\xA9");
  // The literal is split because the hex escape would take the a as another digit.
  ASSERT_TRUE(platform::ConvertCodeSet("\xED\x95\x9C" "a", "UTF-8", "ISO-8859-1", out));
  EXPECT_EQ(out, "?a");
  ASSERT_TRUE(platform::ConvertCodeSet("\x81", "CP437", "UTF-8", out));
  EXPECT_EQ(out, "\xC3\xBC");
  EXPECT_FALSE(platform::ConvertCodeSet("x", "NO-SUCH-SET", "UTF-8", out));
}

TEST(CodePage, Utf16RoundTripAndSurrogates) {
  const std::string text = "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80";
  const std::u16string wide = platform::Utf8ToUtf16(text);
  ASSERT_EQ(wide.size(), 5u);
  EXPECT_EQ(wide[1], u'\u00E9');
  EXPECT_EQ(wide[2], u'\uD55C');
  // U+1F600 less 0x10000 is 0xF600: its top bits, 0x3D, give 0xD83D and its low ten, 0x200, give
  // 0xDE00.
  EXPECT_EQ(wide[3], 0xD83D);
  EXPECT_EQ(wide[4], 0xDE00);
  EXPECT_EQ(platform::Utf16ToUtf8(wide), text);
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
