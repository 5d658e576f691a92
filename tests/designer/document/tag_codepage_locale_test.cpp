// Whole-document code-page conversion under a single-byte ANSI character
// set: a Latin-1 locale compiled for the test with localedef.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "designer/document/tags.h"
#include "platform/win/codepage.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

using TM = CBCGPTagManager;

// Every test gets its own temporary directory and its own localedef run. The locale and LOCPATH
// are process-wide, so whatever SetUp changes must be undone in TearDown.
class Latin1Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::HaveProgram("localedef"))
        << "localedef is missing: install the Debian packages libc-bin and locales";
    ASSERT_TRUE(std::filesystem::exists("/usr/share/i18n/locales/en_US"))
        << "locale sources are missing: install the Debian package locales";
    const auto target = dir_ / "vesk_test.ISO-8859-1";
    std::string output;
    const int rc = testsupport::RunCommand(
        "localedef -i en_US -f ISO-8859-1 '" + target.string() + "' 2>&1", &output);
    // The compiled file decides success, not rc, because localedef can return non-zero for mere
    // warnings.
    ASSERT_TRUE(std::filesystem::exists(target / "LC_CTYPE"))
        << "localedef failed (" << rc << "): " << output;
    // LOCPATH has to be set before setlocale, which searches it for the locale name.
    setenv("LOCPATH", dir_.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "vesk_test.ISO-8859-1"), nullptr);
    ASSERT_EQ(platform::AnsiCodeSet(), "ISO-8859-1");
  }
  // Runs even when an assertion in SetUp has failed, and before dir_ is destroyed.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
  testsupport::TempDir dir_;
};

TEST_F(Latin1Locale, AnsiDocumentRoundTripsThroughUtf8) {
  const std::string ansi = "<TEXT_VALUE>caf\xE9 \xA9 &amp;</TEXT_VALUE>";
  std::string utf8;
  // Two characters grow: \xE9 and \xA9 take one byte each in Latin-1 and two in UTF-8, hence the +
  // 2.
  ASSERT_EQ(TM::AnsiToUtf8(ansi.c_str(), utf8), static_cast<int>(ansi.size()) + 2);
  EXPECT_EQ(utf8, "<TEXT_VALUE>caf\xC3\xA9 \xC2\xA9 &amp;</TEXT_VALUE>");
  std::string back;
  ASSERT_EQ(TM::Utf8ToAnsi(utf8.data(), static_cast<int>(utf8.size()), back),
            static_cast<int>(ansi.size()));
  EXPECT_EQ(back, ansi);
}

TEST_F(Latin1Locale, CharactersOutsideTheAnsiSetBecomeTheDefaultCharacter) {
  // "Han" in Korean and a euro sign, neither of which Latin-1 holds.
  const std::string utf8 = "<A>\xED\x95\x9C\xEA\xB8\x80 \xE2\x82\xAC \xC3\xA9</A>";
  std::string ansi;
  ASSERT_GT(TM::Utf8ToAnsi(utf8.data(), static_cast<int>(utf8.size()), ansi), 0);
  EXPECT_EQ(ansi, "<A>?? ? \xE9</A>");
}

}  // namespace
