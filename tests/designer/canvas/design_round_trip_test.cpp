// Designs through the real save and open, twice: open, save, open, save. The
// second file equals the first, both are well-formed XML where the design
// holds nothing else, and the exporter reads both and writes the same C.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "designer/document/source_generator.h"
#include "tests/designer/canvas/design_fixture.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The working folder of the test for as long as it lives: the designs name
// their pictures by relative paths, which the exporter opens from there.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : m_previous(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(m_previous); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path m_previous;
};

// A new design holding the widgets that `add` puts on it, saved.
std::string Saved(const std::function<void(CDiagramContainer&)>& add) {
  CDiagramContainer c;
  designfiles::SetUpNewDesign(c);
  if (add) add(c);
  EXPECT_TRUE(c.SaveToXmlFile("built.xml"));
  return ReadFile("built.xml");
}

void AddWidget(CDiagramContainer& c, unsigned item, int x, int y,
               const std::function<void(kit::DiagramObject*)>& change = nullptr) {
  kit::DiagramObject* widget = CreateToolboxWidget(item, x, y);
  if (change) change(widget);
  c.Add(widget);
}

constexpr unsigned kButton = 0, kListBox = 9, kCircleGauge = 10, kPicture = 12;

// A Picture showing the file at `path` (written here, so that the exporter
// finds it).
std::string PictureDesign(const std::string& path) {
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
  WriteFile(path, "picture");
  return Saved([&](CDiagramContainer& c) {
    AddWidget(c, kPicture, 10, 10, [&](kit::DiagramObject* w) {
      static_cast<CCustomImageObject*>(w)->SetFirstImagePath(path);
    });
  });
}

CCustomImageObject& OnlyImage(CDiagramContainer& c) {
  EXPECT_EQ(c.GetCount(), 1);
  auto* widget = dynamic_cast<CCustomImageObject*>(c.GetObject(0));
  if (widget == nullptr) throw std::runtime_error("no image widget");
  return *widget;
}

std::vector<unsigned CCustomImageObject::*> UnsignedFields() {
  std::vector<unsigned CCustomImageObject::*> members;
  for (const auto& field : CCustomImageObject::Fields()) {
    if (field.type == FieldType::UInt)
      members.push_back(std::get<unsigned CCustomImageObject::*>(field.member));
  }
  return members;
}

// A Circle Gauge with every unsigned field at `value`.
std::string GaugeDesign(unsigned value) {
  WriteFile("gauge.png", "gauge");
  return Saved([&](CDiagramContainer& c) {
    AddWidget(c, kCircleGauge, 10, 10, [&](kit::DiagramObject* w) {
      auto* gauge = static_cast<CCustomImageObject*>(w);
      gauge->SetFirstImagePath("gauge.png");
      for (auto member : UnsignedFields()) gauge->*member = value;
    });
  });
}

void ExpectGaugeFields(CDiagramContainer& c, unsigned value) {
  CCustomImageObject& gauge = OnlyImage(c);
  for (auto member : UnsignedFields()) EXPECT_EQ(gauge.*member, value);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The text of an item of the design with its line, taken out.
std::string WithoutItem(std::string text, const std::string& tag) {
  const std::size_t open = text.find("<" + tag + ">");
  const std::string close = "</" + tag + ">\r\n";
  const std::size_t end = text.find(close, open);
  const std::size_t line = text.rfind("\r\n", open) + 2;
  return text.erase(line, end + close.size() - line);
}

std::vector<std::string> Texts(kit::DiagramObject* object) {
  std::vector<std::string> texts;
  for (int i = 0; i < object->GetTextItemCount(); ++i)
    texts.push_back(object->GetTextItem(i)->GetText());
  return texts;
}

bool IsWellFormedXml(const std::string& path) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "xmllint is missing: install libxml2-utils (scripts/test does)";
    return false;
  }
  return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

struct RoundTrip {
  const char* what;
  // The first file's bytes, in the working folder.
  std::function<std::string()> first;
  // What each open must give.
  std::function<void(CDiagramContainer&)> check;
  bool wellFormed = true;  // false: the design holds forms that are no XML references
  bool exports = true;     // false: both exports fail alike
};

TEST(DesignRoundTrip, SecondSaveEqualsTheFirstAndExportsTheSameC) {
  const std::vector<RoundTrip> cases = {
      {"path with <", [] { return PictureDesign("config/a<b.bmp"); },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).m_strPath, "config/a<b.bmp"); }},
      {"path with &", [] { return PictureDesign("p&q.png"); },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).m_strPath, "p&q.png"); }},
      {"path with >", [] { return PictureDesign("x>y.png"); },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).m_strPath, "x>y.png"); }},
      // The image description writes its line breaks in the tagged text's
      // own forms, which are no XML references.
      {"path with a line break", [] { return PictureDesign("two\r\nlines.png"); },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).m_strPath, "two\r\nlines.png"); },
       false},
      {"path with non-ASCII letters",
       [] { return PictureDesign("Bild_\xC3\xA4\xC3\xB6\xC3\xBC.png"); },
       [](CDiagramContainer& c) {
         EXPECT_EQ(OnlyImage(c).m_strPath, "Bild_\xC3\xA4\xC3\xB6\xC3\xBC.png");
       }},
      {"path with spaces at its start", [] { return PictureDesign("  pad .png"); },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).m_strPath, "  pad .png"); }},
      {"caption and list items with spaces at their ends",
       [] {
         return Saved([](CDiagramContainer& c) {
           AddWidget(c, kButton, 10, 10,
                     [](kit::DiagramObject* w) { w->SetTextItem(0, "  OK  ", kit::Color()); });
           AddWidget(c, kListBox, 10, 100, [](kit::DiagramObject* w) {
             w->SetTextItem(0, " one", kit::Color());
             w->SetTextItem(1, "two ", kit::Color());
             w->SetTextItem(2, "  ", kit::Color());
           });
         });
       },
       [](CDiagramContainer& c) {
         ASSERT_EQ(c.GetCount(), 2);
         EXPECT_EQ(Texts(c.GetObject(0)), std::vector<std::string>{"  OK  "});
         EXPECT_EQ(Texts(c.GetObject(1)), (std::vector<std::string>{" one", "two ", "  "}));
       }},
      {"empty design", [] { return Saved(nullptr); },
       [](CDiagramContainer& c) { EXPECT_EQ(c.GetCount(), 0); }},
      {"0 x 0 widget at 0, 0",
       [] {
         return Saved([](CDiagramContainer& c) {
           AddWidget(c, kButton, 0, 0,
                     [](kit::DiagramObject* w) { w->SetRect(kit::Rect(0, 0, 0, 0)); });
         });
       },
       [](CDiagramContainer& c) {
         ASSERT_EQ(c.GetCount(), 1);
         EXPECT_EQ(c.GetObject(0)->GetRect(), kit::Rect(0, 0, 0, 0));
       }},
      {"unsigned fields at 0", [] { return GaugeDesign(0); },
       [](CDiagramContainer& c) { ExpectGaugeFields(c, 0); }},
      {"unsigned fields at 2147483647", [] { return GaugeDesign(2147483647u); },
       [](CDiagramContainer& c) { ExpectGaugeFields(c, 2147483647u); }},
      {"unsigned fields at 2147483648", [] { return GaugeDesign(2147483648u); },
       [](CDiagramContainer& c) { ExpectGaugeFields(c, 2147483648u); }},
      {"unsigned fields at 4294967295", [] { return GaugeDesign(4294967295u); },
       [](CDiagramContainer& c) { ExpectGaugeFields(c, 4294967295u); }},
      {"unsigned fields written as -1",
       [] { return Replaced(GaugeDesign(4294967295u), ">4294967295<", ">-1<"); },
       [](CDiagramContainer& c) { ExpectGaugeFields(c, 4294967295u); }},
      // A foreign element: the picture only in the image description, and
      // no widget kind, which the exporter refuses.
      {"image element without custom properties",
       [] { return WithoutItem(PictureDesign("d.tga"), "CUSTOM_PROPS"); },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).GetImage().path, "d.tga"); }, true,
       false},
      // As the designer saved it before: the path raw in the custom
      // properties.
      {"path with raw < and & saved before",
       [] {
         WriteFile("a<b&c.bmp", "picture");
         return ReadFile(designfiles::DataDir() / "raw_path_saved_before.xml");
       },
       [](CDiagramContainer& c) { EXPECT_EQ(OnlyImage(c).m_strPath, "a<b&c.bmp"); }},
  };

  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WorkingFolder here(dir.path());
    fs::create_directory("one");
    fs::create_directory("two");
    WriteFile("first.xml", c.first());

    CDiagramContainer opened;
    ASSERT_TRUE(opened.LoadFromXmlFile("first.xml"));
    c.check(opened);
    ASSERT_TRUE(opened.SaveToXmlFile("one/d.xml"));
    CDiagramContainer reopened;
    ASSERT_TRUE(reopened.LoadFromXmlFile("one/d.xml"));
    c.check(reopened);
    ASSERT_TRUE(reopened.SaveToXmlFile("two/d.xml"));
    EXPECT_EQ(ReadFile("two/d.xml"), ReadFile("one/d.xml"));
    if (c.wellFormed) {
      EXPECT_TRUE(IsWellFormedXml("one/d.xml"));
    }

    CVeskSourceGenerator first, second;
    testing::internal::CaptureStdout();
    const bool firstExported = first.Generate("one/d.xml");
    const bool secondExported = second.Generate("two/d.xml");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(firstExported, c.exports) << first.ErrorText();
    EXPECT_EQ(secondExported, c.exports) << second.ErrorText();
    EXPECT_EQ(second.ErrorText(), first.ErrorText());
    if (c.exports && firstExported && secondExported) {
      EXPECT_EQ(ReadFile("two/make_window_d.c"), ReadFile("one/make_window_d.c"));
    }
  }
}

}  // namespace
