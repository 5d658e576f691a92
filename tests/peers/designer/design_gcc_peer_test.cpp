// gcc as the peer of a design saved through the canvas's container: a design
// holding every widget kind, its image widgets with picture files to embed,
// exports to C that compiles cleanly against the stand-in "sdk.h".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "designer/document/source_generator.h"
#include "tests/designer/canvas/design_fixture.h"
#include "tests/peers/designer/shell_quote.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace fs = std::filesystem;
using designer_peers::Quote;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

TEST(DesignFile, SavedDesignExportsToCThatCompiles) {
  ASSERT_TRUE(testsupport::HaveProgram("gcc"))
      << "gcc is needed to compile the exported C: install the Debian package gcc";
  const std::string stub = VESK_SDK_STUB_DIR;
  ASSERT_TRUE(fs::exists(fs::path(stub) / "sdk.h")) << stub;
  TempDir dir;
  // Image widgets need picture files to embed.
  fs::create_directories(dir / "images");
  for (int salt : {1, 2, 10, 12}) {
    WriteFile(dir / "images" / ("first" + std::to_string(salt) + ".png"), "PNG" + std::to_string(salt));
    WriteFile(dir / "images" / ("second&" + std::to_string(salt) + ".png"), "2ND");
  }
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  designfiles::AddEveryKind(c, true);
  for (int i = 0; i < c.GetCount(); ++i) {
    if (auto* image = dynamic_cast<CCustomImageObject*>(c.GetObject(i))) {
      image->SetSecondImagePath((dir / "images" / ("second&" + std::to_string(i) + ".png")).string());
      image->SetFirstImagePath((dir / "images" / ("first" + std::to_string(i) + ".png")).string());
    }
  }
  std::string path = (dir / "screen.xml").string();
  ASSERT_TRUE(c.SaveToXmlFile(path));
  CVeskSourceGenerator generator;
  ASSERT_TRUE(generator.Generate(path)) << generator.ErrorText();
  ASSERT_FALSE(generator.WrittenFiles().empty());
  for (const std::string& file : generator.WrittenFiles()) {
    std::string output;
    int status = testsupport::RunCommand("gcc -std=c99 -Wall -Wextra -Werror -I" + Quote(stub) +
                                             " -c " + Quote(file) + " -o " +
                                             Quote((dir / "out.o").string()),
                                         &output);
    EXPECT_EQ(status, 0) << file << ":\n" << output;
  }
}

}  // namespace
