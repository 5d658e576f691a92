// The C source exporter on design documents in the designer's own form:
// golden window and array files, the reading of every widget kind, the
// error texts, and what a failed export leaves on disk.
#include "designer/document/source_generator.h"
#include "tests/support/small_file_system.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "designer/document/records.h"
#include "tests/designer/document/design_text_fixture.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/temp_dir.h"

using namespace designer;

using testsupport::RunAsNobody;

namespace fs = std::filesystem;
using designfixture::DesignXml;
using designfixture::Drawn;
using designfixture::Image;
using designfixture::Widget;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Directory iteration has no set order, so the names are sorted. Comparing this list with a full
// expected list also catches leftovers: a stray temporary or half-written file makes the
// comparison fail. Folders are listed too, but not entered.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the order of the paths, unlike FileNames, so a test can check the order in which the
// exporter reports its files. The folder part is cut off because a temporary folder's path is not
// known beforehand.
std::vector<std::string> BaseNames(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const auto& p : paths) names.push_back(fs::path(p).filename().string());
  return names;
}

// One export in a temporary folder of its own. Design, pictures and generated files share that
// folder, so FileNames(dir.path()) shows everything an export left behind. Pictures a design names
// must be written into dir before Run.
struct Export {
  TempDir dir;
  CVeskSourceGenerator generator;
  bool ok = false;

  // Saves the widgets as <name>.xml and exports it at once. The result is returned and also kept
  // in ok. A second call with the same name overwrites the design, while generated files of the
  // earlier call stay in the folder.
  bool Run(const std::vector<Widget>& widgets, const std::string& name = "screen") {
    WriteFile(dir / (name + ".xml"), DesignXml(widgets));
    ok = generator.Generate((dir / (name + ".xml")).string());
    return ok;
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }
  // The name goes into the file name as it stands, blanks and hyphens included: "my screen-1" is
  // read from "make_window_my screen-1.c", although the function in that file has underscores.
  std::string Window(const std::string& name = "screen") const {
    return ReadFile(dir / ("make_window_" + name + ".c"));
  }
};

const char kHead[] = "\n#include \"sdk.h\"\n\n";

// Puts the same name into the function's identifier and into the window's title string. It
// therefore fits names that are already valid identifiers; a name such as "my screen-1" differs in
// the two places and is checked piece by piece in its own test.
std::string FunctionHead(const std::string& name) {
  return "\nVESK_HANDLE make_window_" + name + "()\n{\n\tVESK_HANDLE hWin; \n\thWin = vesk_create_window(\"" +
         name + "\");\n\n";
}

// The closing lines end with an empty line, which counts because the golden tests compare up to
// the last byte.
const char kTail[] = "\treturn hWin;\n}\n\n";

}  // namespace

// ---------------------------------------------------------------------------
// Window file

TEST(ExporterWindowFile, EmptyElementsGiveTheBareFunction) {
  TempDir dir;
  WriteFile(dir / "blank.xml", DesignXml({}, true));
  CVeskSourceGenerator generator;
  ASSERT_TRUE(generator.Generate((dir / "blank.xml").string()));
  // Without widgets there are no extern lines, no surfaces and no separating blank lines: the
  // head, the function's opening and its tail follow each other directly.
  EXPECT_EQ(ReadFile(dir / "make_window_blank.c"),
            std::string(kHead) + FunctionHead("blank") + kTail);
  EXPECT_EQ(BaseNames(generator.WrittenFiles()), std::vector<std::string>{"make_window_blank.c"});
  EXPECT_EQ(generator.ErrorText(), "");
}

TEST(ExporterWindowFile, EveryWidgetKindIsWrittenWithSharedHandleNumbers) {
  Export e;
  ASSERT_TRUE(e.Run(designfixture::EveryKind(e.dir.path()))) << e.generator.ErrorText();

  // The suffix is the object's place in the design and is shared by its companions, as in
  // gauge_info10 and hcgauge10. The up picture serves both image button 1 and picture 12, yet has
  // one extern pair and one surface. The PNG loader takes a length while the other three take the
  // pointer alone. The extension is matched in any case but copied as written, so dial.PNG gives
  // _dial_PNG and still goes to loadpngp. A bar gauge without a picture gets NULL in its last
  // field.
  const std::string expected =
      std::string(kHead) +
      "extern const unsigned char _up_png[];\n"
      "extern const unsigned int _up_png_len;\n"
      "extern const unsigned char _down_bmp[];\n"
      "extern const unsigned int _down_bmp_len;\n"
      "extern const unsigned char _on_jpg[];\n"
      "extern const unsigned int _on_jpg_len;\n"
      "extern const unsigned char _off_tga[];\n"
      "extern const unsigned int _off_tga_len;\n"
      "extern const unsigned char _dial_PNG[];\n"
      "extern const unsigned int _dial_PNG_len;\n"
      "extern const unsigned char _bar_png[];\n"
      "extern const unsigned int _bar_png_len;\n" +
      FunctionHead("screen") +
      "\tSURFACE* surf_up_png = loadpngp((void*)_up_png,_up_png_len);\n"
      "\tSURFACE* surf_down_bmp = loadbmpp((void*)_down_bmp);\n"
      "\tSURFACE* surf_on_jpg = loadjpgp((void*)_on_jpg);\n"
      "\tSURFACE* surf_off_tga = loadtgap((void*)_off_tga);\n"
      "\tSURFACE* surf_dial_PNG = loadpngp((void*)_dial_PNG,_dial_PNG_len);\n"
      "\tSURFACE* surf_bar_png = loadpngp((void*)_bar_png,_bar_png_len);\n"
      "\n"
      "\tVESK_HANDLE hbtn0;\n"
      "\thbtn0 = vesk_create_button(10,20,100,50,\"OK\");\n"
      "\tvesk_window_add_object(hWin,hbtn0);\n"
      "\n"
      "\tVESK_HANDLE himagebtn1;\n"
      "\thimagebtn1 = vesk_create_image_button(surf_up_png,surf_down_bmp,120,20,100,50);\n"
      "\tvesk_window_add_object(hWin,himagebtn1);\n"
      "\n"
      "\tVESK_HANDLE htogglebtn2;\n"
      "\thtogglebtn2 = vesk_create_toggle_image(surf_on_jpg,surf_off_tga,230,20,100,50);\n"
      "\tvesk_window_add_object(hWin,htogglebtn2);\n"
      "\n"
      "\tVESK_HANDLE hbtn3;\n"
      "\thbtn3 = vesk_create_checkbutton(10,80,100,20,\"Check\",CHECK_STYLE_CHECKBUTTON);\n"
      "\tvesk_window_add_object(hWin,hbtn3);\n"
      "\n"
      "\tVESK_HANDLE hbtn4;\n"
      "\thbtn4 = vesk_create_checkbutton(10,110,100,20,\"Radio\",CHECK_STYLE_RADIOBUTTON);\n"
      "\tvesk_window_add_object(hWin,hbtn4);\n"
      "\n"
      "\tVESK_HANDLE hlistbox5;\n"
      "\thlistbox5 = vesk_create_listbox(0,300,120,100,FALSE);\n"
      "\tvesk_listbox_additem(hlistbox5,\"One\");\n"
      "\tvesk_listbox_additem(hlistbox5,\"Two & three\");\n"
      "\tvesk_listbox_set_textcolor(hlistbox5,MAKE_COLORREF(255,0,0));\n"
      "\tvesk_listbox_set_bgcolor(hlistbox5,MAKE_COLORREF(0,0,255));\n"
      "\tvesk_window_add_object(hWin,hlistbox5);\n"
      "\n"
      "\tVESK_HANDLE hlabel6;\n"
      "\thlabel6 = vesk_create_label(200,10,100,20,\"Title\");\n"
      "\tvesk_window_add_object(hWin,hlabel6);\n"
      "\tvesk_label_set_color(hlabel6,MAKE_COLORREF(0,128,0));\n"
      "\n"
      "\tVESK_HANDLE hslider7;\n"
      "\thslider7 = vesk_create_slider(400,10,20,200,5,TICK_BOTH,TRUE);\n"
      "\tvesk_slider_set_tickcolor(hslider7,MAKE_COLORREF(1,2,3));\n"
      "\tvesk_window_add_object(hWin,hslider7);\n"
      "\n"
      "\tVESK_HANDLE hscrollbar8;\n"
      "\thscrollbar8 = vesk_create_scrollbar(430,10,200,20,100,10,FALSE);\n"
      "\tvesk_window_add_object(hWin,hscrollbar8);\n"
      "\n"
      "\tVESK_HANDLE hprgbar9;\n"
      "\thprgbar9 = vesk_create_progressbar(10,500,200,20,\"50%\",PGBAR_STYLE_DIV,FALSE);\n"
      "\tvesk_progressbar_set_textcolor(hprgbar9,MAKE_COLORREF(1,2,3));\n"
      "\tvesk_progressbar_set_barcolor(hprgbar9,MAKE_COLORREF(10,20,30));\n"
      "\tvesk_window_add_object(hWin,hprgbar9);\n"
      "\n"
      "\tVESK_CIRCLE_GAUGE_INFO gauge_info10={50,60,40,3,-10,100,-45,225};\n"
      "\tVESK_HANDLE hcgauge10;\n"
      "\thcgauge10 = vesk_create_circle_gauge(surf_dial_PNG,500,100,&gauge_info10);\n"
      "\tvesk_window_add_object(hWin,hcgauge10);\n"
      "\n"
      "\tVESK_BAR_GAUGE_INFO gauge_info11={0,50,4,5,10,TRUE,NULL};\n"
      "\tVESK_HANDLE hbgauge11;\n"
      "\thbgauge11 = vesk_create_bar_gauge(700,10,30,200,&gauge_info11);\n"
      "\tvesk_window_add_object(hWin,hbgauge11);\n"
      "\n"
      "\tVESK_HANDLE hpicturebtn12;\n"
      "\thpicturebtn12 = vesk_create_picture(surf_up_png,10,600,50,50);\n"
      "\tvesk_window_add_object(hWin,hpicturebtn12);\n"
      "\n"
      "\tVESK_BAR_GAUGE_INFO gauge_info13={2,0,0,0,0,FALSE,surf_bar_png};\n"
      "\tVESK_HANDLE hbgauge13;\n"
      "\thbgauge13 = vesk_create_bar_gauge(740,10,30,200,&gauge_info13);\n"
      "\tvesk_window_add_object(hWin,hbgauge13);\n"
      "\n" +
      kTail;
  // The file is compared as a whole, so an extra line, a changed order or a lost blank line fails,
  // even where the C would still compile.
  EXPECT_EQ(e.Window(), expected);
  // One array file per distinct path, in the order of first use, the
  // window file last.
  EXPECT_EQ(BaseNames(e.generator.WrittenFiles()),
            (std::vector<std::string>{"_up_png.c", "_down_bmp.c", "_on_jpg.c", "_off_tga.c",
                                      "_dial_PNG.c", "_bar_png.c", "make_window_screen.c"}));
  // WrittenFiles holds full paths, not bare names; the comparison above drops the folders, so this
  // line checks one entry complete.
  EXPECT_EQ(e.generator.WrittenFiles().back(), e.Path("make_window_screen.c"));
}

// The base name is the document's file name up to its last dot; it names
// the window file unchanged and, made an identifier, the function.
TEST(ExporterWindowFile, BaseNameIsTheFileNameUpToItsLastDot) {
  struct Case {
    const char* document;
    const char* windowFile;
    const char* function;
  };
  // For ".xml" the last dot is the first character, so the base name is empty and the file is
  // make_window_.c. std::filesystem's stem() would give ".xml" here and is therefore no
  // replacement for this rule. For "main.v2.xml" the inner dot stays in the file name but becomes
  // an underscore in the function.
  const Case cases[] = {{"screen.xml", "make_window_screen.c", "make_window_screen"},
                        {"main.v2.xml", "make_window_main.v2.c", "make_window_main_v2"},
                        {"noext", "make_window_noext.c", "make_window_noext"},
                        {".xml", "make_window_.c", "make_window_"}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / c.document, DesignXml({}, true));
    CVeskSourceGenerator generator;
    ASSERT_TRUE(generator.Generate((dir / c.document).string())) << c.document;
    EXPECT_EQ(BaseNames(generator.WrittenFiles()), std::vector<std::string>{c.windowFile})
        << c.document;
    // The search text includes the parentheses and the line end, so a function whose name merely
    // starts with the expected one does not match.
    EXPECT_NE(ReadFile(dir / c.windowFile).find(std::string("VESK_HANDLE ") + c.function + "()\n"),
              std::string::npos)
        << c.document;
  }
}

// The forms the every-kind golden file does not show: the other style and
// boolean of each drawn kind, and colour lines left out when the colour is
// missing or does not parse.
TEST(ExporterWindowFile, OtherStylesBooleansAndMissingColours) {
  struct Case {
    const char* what;
    Widget widget;
    const char* lines;  // the object's lines after its declaration
  };
  // The four numbers after the kind are left, top, right and bottom: 1, 2, 11, 22 comes out as
  // position 1,2 and size 10,20. The text colour "1, 2" has two of the three parts, so it does not
  // parse and its line is left out.
  Widget progress = Drawn(9, 1, 2, 11, 22, {"p"}, {{"VERTICAL", "true"}});
  progress.textColor = "1, 2";
  Widget label = Drawn(6, 1, 2, 11, 22, {"l"});
  label.textColor = "";
  // Each case pins one reading rule. VIEW_COUNT keeps its sign, and the count that is not given
  // reads as 0. A colour part above 255 is cut to its low eight bits instead of being refused: 300
  // - 256 = 44. The list box shows that black text still gets its line, since 0 is a colour and
  // not a missing one.
  const Case cases[] = {
      {"progress bar", progress,
       "\thprgbar0 = vesk_create_progressbar(1,2,10,20,\"p\",PGBAR_STYLE_NOMAL,TRUE);\n"
       "\tvesk_window_add_object(hWin,hprgbar0);\n"},
      {"scroll bar", Drawn(8, 1, 2, 11, 22, {""}, {{"VERTICAL", "TRUE"}, {"VIEW_COUNT", "-3"}}),
       "\thscrollbar0 = vesk_create_scrollbar(1,2,10,20,0,-3,TRUE);\n"
       "\tvesk_window_add_object(hWin,hscrollbar0);\n"},
      {"label", label,
       "\thlabel0 = vesk_create_label(1,2,10,20,\"l\");\n"
       "\tvesk_window_add_object(hWin,hlabel0);\n"},
      {"list box", Drawn(5, 1, 2, 11, 22, {""}, {{"BG_COLOR", "300, 2, 3"}}),
       "\thlistbox0 = vesk_create_listbox(1,2,10,20,FALSE);\n"
       "\tvesk_listbox_set_textcolor(hlistbox0,MAKE_COLORREF(0,0,0));\n"
       "\tvesk_listbox_set_bgcolor(hlistbox0,MAKE_COLORREF(44,2,3));\n"
       "\tvesk_window_add_object(hWin,hlistbox0);\n"},
      {"slider", Drawn(7, 1, 2, 11, 22, {""}, {{"TICK_TYPE", "top_left"}, {"TICK_COUNT", "3"}}),
       "\thslider0 = vesk_create_slider(1,2,10,20,3,TICK_TOPLEFT,FALSE);\n"
       "\tvesk_window_add_object(hWin,hslider0);\n"},
  };
  for (const Case& c : cases) {
    Export e;
    ASSERT_TRUE(e.Run({c.widget})) << c.what;
    const std::string text = e.Window();
    // The search starts behind vesk_create_window because "\tVESK_HANDLE hWin" also begins with
    // the text looked for. From the start of the file it would stop at the window's own handle
    // instead of the widget's.
    const std::size_t at = text.find("\tVESK_HANDLE h", text.find("vesk_create_window"));
    ASSERT_NE(at, std::string::npos) << c.what;
    const std::size_t lines = text.find('\n', at) + 1;
    // The rest of the file is compared, not just searched for the lines. A colour line that should
    // have been left out would otherwise go unnoticed.
    EXPECT_EQ(text.substr(lines, text.size() - lines), std::string(c.lines) + "\n" + kTail)
        << c.what;
  }
}

// The label between the two buttons takes number 1, so the second button is hbtn2. A counter for
// each kind would have made it hbtn1.
TEST(ExporterWindowFile, HandleNumbersRunAcrossKinds) {
  Export e;
  ASSERT_TRUE(e.Run({Drawn(0, 0, 0, 10, 10, {"a"}), Drawn(6, 0, 0, 10, 10, {"b"}),
                     Drawn(0, 0, 0, 10, 10, {"c"})}));
  const std::string text = e.Window();
  EXPECT_NE(text.find("\tVESK_HANDLE hbtn0;\n"), std::string::npos);
  EXPECT_NE(text.find("\tVESK_HANDLE hlabel1;\n"), std::string::npos);
  EXPECT_NE(text.find("\tVESK_HANDLE hbtn2;\n"), std::string::npos);
}

TEST(ExporterWindowFile, SliderTickTypesAreReadInAnyCase) {
  struct Case {
    const char* text;
    const char* name;
  };
  // An unknown word and a missing TICK_TYPE both end as TICK_NONE; neither makes the export fail.
  // The null entry stands for the missing property and is left out of the design altogether.
  const Case cases[] = {{"Top_Left", "TICK_TOPLEFT"},   {"BOTTOM_RIGHT", "TICK_BOTTOMRIGHT"},
                        {"both", "TICK_BOTH"},          {"sideways", "TICK_NONE"},
                        {nullptr, "TICK_NONE"}};
  for (const Case& c : cases) {
    Export e;
    std::vector<std::pair<std::string, std::string>> props;
    if (c.text != nullptr) props.push_back({"TICK_TYPE", c.text});
    ASSERT_TRUE(e.Run({Drawn(7, 1, 2, 11, 22, {""}, props)}));
    EXPECT_NE(e.Window().find("vesk_create_slider(1,2,10,20,0," + std::string(c.name) +
                              ",FALSE);\n"),
              std::string::npos)
        << (c.text ? c.text : "(none)");
  }
}

TEST(ExporterWindowFile, ElementWithoutCustomPropsIsAButtonWithItsFirstText) {
  Export e;
  // The widget is set up as kind 6, which would be written as a label. Without its SHAPE_TYPE the
  // kind reads as 0, so a button comes out, and the second text is dropped because a button takes
  // one.
  Widget w = Drawn(6, 5, 5, 15, 15, {"First", "Second"});
  w.writeShapeType = false;  // an empty CUSTOM_PROPS: kind 0
  ASSERT_TRUE(e.Run({w}));
  EXPECT_NE(e.Window().find("\thbtn0 = vesk_create_button(5,5,10,10,\"First\");\n"),
            std::string::npos);
  ASSERT_EQ(e.generator.Objects().size(), 1u);
  EXPECT_EQ(e.generator.Objects()[0]->elementName, "DiagramShape");
}

// An empty text still fills its place in the call as \"\", so the number of arguments stays the
// same.
TEST(ExporterWindowFile, ButtonWithoutTextValueHasAnEmptyText) {
  Export e;
  ASSERT_TRUE(e.Run({Drawn(0, 0, 0, 10, 10, {""})}));
  EXPECT_NE(e.Window().find("vesk_create_button(0,0,10,10,\"\");"), std::string::npos);
}

// The designer escapes texts with its own ten entities; tinyxml2 knows only
// the five of XML. Each value reaches the C text as the designer wrote it.
TEST(ExporterWindowFile, DesignerEntitiesReachTheTextAsWritten) {
  Export e;
  // The last part, &amp;circ;, shows that the text is decoded once. It becomes &circ; and must
  // stay so; a second pass, or decoding &amp; before the others, would turn it into a circumflex.
  ASSERT_TRUE(e.Run({Drawn(0, 0, 0, 10, 10,
                           {"a&circ;b&tilde;c&#09;d&#0A;&#0D;e &lt;&amp;&gt; &apos;x&apos; "
                            "&amp;circ;"})}));
  ASSERT_EQ(e.generator.Objects().size(), 1u);
  // Checked in two stages: first the decoded value with real tab, CR and LF characters, then the C
  // literal, where those three are written as \\t, \\r and \\n while the quotes and angle brackets
  // that C allows are left alone.
  EXPECT_EQ(e.generator.Objects()[0]->text, "a^b~c\td\r\ne <&> 'x' &circ;");
  EXPECT_NE(e.Window().find("\"a^b~c\\td\\r\\ne <&> 'x' &circ;\""), std::string::npos);
}

TEST(ExporterWindowFile, ListBoxTakesEveryItemAndTheFirstItemsColour) {
  Export e;
  // The empty middle text adds no item, so the list holds two entries and not three with a gap.
  Widget w = Drawn(5, 0, 0, 50, 50, {"A", "", "C"});
  ASSERT_TRUE(e.Run({w}));
  const CVeskObject& o = *e.generator.Objects().at(0);
  EXPECT_EQ(o.items, (std::vector<std::string>{"A", "C"}));
  // 0 is black and a real colour, while kNoColor marks a missing one. Treating 0 as "none" would
  // lose the text colour line.
  EXPECT_EQ(o.listTextColor, 0);
  EXPECT_EQ(o.listBackgroundColor, kNoColor);
  EXPECT_EQ(e.Window().find("set_bgcolor"), std::string::npos);
}

// The tag-path lookups: empty names between separators are skipped, a
// missing step or an element without text gives none, integers read like
// atol, booleans are "TRUE" in any case, colours -1 unless they parse.
TEST(ExporterTagPaths, LookupsFollowTheirReadingRules) {
  // Entities are left undecoded and white space is kept, so the lookups see the raw text. With
  // tinyxml2's defaults the entities would already have been replaced before the lookups ran.
  tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
  ASSERT_EQ(document.Parse("<E><P><A> -12x</A><B>x</B><T1>true</T1><T2>TRUE </T2><T3>1</T3>"
                           "<C1>1, 2, 3</C1><C2>1, 2</C2><N></N><S>  spaced </S></P></E>"),
            tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* e = document.FirstChildElement("E");

  struct TextCase {
    const char* path;
    bool found;
    const char* text;
  };
  // P holds child elements but no text of its own, and N is empty: both count as not found, the
  // same as a path with a missing step. Blanks at either end are part of a found text, so callers
  // get " -12x" and "  spaced " untrimmed.
  const TextCase texts[] = {{"P;;A", true, " -12x"}, {";P;A;", true, " -12x"},
                            {"P;S", true, "  spaced "}, {"P;N", false, ""},
                            {"P", false, ""},          {"P;Q", false, ""},
                            {"Q;A", false, ""}};
  for (const TextCase& c : texts) {
    // The output keeps its old value when nothing is found. A caller can therefore set a default
    // first and ignore the result.
    std::string text = "unchanged";
    EXPECT_EQ(CVeskSourceGenerator::FindTagText(e, c.path, text), c.found) << c.path;
    EXPECT_EQ(text, c.found ? c.text : "unchanged") << c.path;
  }

  // Leading blanks are skipped and reading stops at the first character that is no digit: " -12x"
  // gives -12. Text without a number, an empty element and a missing one all give 0, so a caller
  // cannot tell these from a written 0.
  const std::pair<const char*, int> ints[] = {{"P;A", -12}, {"P;B", 0}, {"P;N", 0}, {"P;Q", 0}};
  for (const auto& [path, value] : ints) {
    EXPECT_EQ(CVeskSourceGenerator::FindTagInt(e, path), value) << path;
  }
  // The whole text is compared without trimming, so "TRUE " with its trailing blank is false, and
  // so is "1".
  const std::pair<const char*, bool> bools[] = {
      {"P;T1", true}, {"P;T2", false}, {"P;T3", false}, {"P;Q", false}};
  for (const auto& [path, value] : bools) {
    EXPECT_EQ(CVeskSourceGenerator::FindTagBool(e, path), value) << path;
  }
  // Red is in the lowest byte: "1, 2, 3" becomes 1 + 2 * 256 + 3 * 65536 = 0x030201. An incomplete
  // colour gives the same value as a missing one.
  const std::pair<const char*, VeskColorRef> colors[] = {
      {"P;C1", 0x030201}, {"P;C2", kNoColor}, {"P;Q", kNoColor}};
  for (const auto& [path, value] : colors) {
    EXPECT_EQ(CVeskSourceGenerator::FindTagColor(e, path), value) << path;
  }
}

// ---------------------------------------------------------------------------
// Array files

TEST(ExporterArrayFile, ValuesRunSixteenToALineAndTheLastNeverStandsAlone) {
  struct Case {
    int size;
    std::vector<int> lineLengths;  // values per line
  };
  // A line breaks after sixteen values unless just one would be left over, which then joins the
  // line before. So 17 bytes make a single line of 17 and 33 make 16 + 17, while 18 break normally
  // into 16 + 2.
  const Case cases[] = {{1, {1}}, {16, {16}}, {17, {17}}, {18, {16, 2}}, {33, {16, 17}}};
  for (const Case& c : cases) {
    Export e;
    std::string bytes;
    // The step gives bytes of every sort the format has to cope with: the first is 0xfa, above the
    // signed char range, and the fifteenth is 250 + 14 * 37 = 768, which is 0x00 and needs both
    // its zeros printed.
    for (int i = 0; i < c.size; ++i) bytes += static_cast<char>(i * 37 + 250);
    WriteFile(e.dir / "p.png", bytes);
    ASSERT_TRUE(e.Run({Image(12, 0, 0, 10, 10, {{"PATH", e.Path("p.png")}})}));
    std::string expected = "const unsigned char _p_png[" + std::to_string(c.size) + "]={";
    int index = 0;
    for (std::size_t line = 0; line < c.lineLengths.size(); ++line) {
      // A single byte stays on the declaration's line; from two bytes on, a new line follows the
      // opening brace.
      if (c.size > 1) expected += "\n";
      for (int k = 0; k < c.lineLengths[line]; ++k, ++index) {
        char value[8];
        // The cast to unsigned char is needed where char is signed: 0xfa would otherwise be
        // widened to a negative int and printed as 0xfffffffa.
        std::snprintf(value, sizeof value, "0x%02x", static_cast<unsigned char>(bytes[index]));
        expected += value;
        // Values at the end of a full line keep their comma and blank. The last value closes the
        // array and is followed by a line end and one blank, which the length line below continues
        // from.
        expected += index == c.size - 1 ? "};\n " : ", ";
      }
    }
    expected += "\nconst unsigned int _p_png_len=" + std::to_string(c.size) + ";\n\n";
    EXPECT_EQ(ReadFile(e.dir / "_p_png.c"), expected) << c.size << " bytes";
  }
}

// Spelled out by hand, so this check does not depend on the loop that builds the expected text in
// the test before.
TEST(ExporterArrayFile, OneByteStandsOnTheDeclarationLine) {
  Export e;
  WriteFile(e.dir / "dot.bmp", std::string(1, '\xab'));
  ASSERT_TRUE(e.Run({Image(12, 0, 0, 10, 10, {{"PATH", e.Path("dot.bmp")}})}));
  EXPECT_EQ(ReadFile(e.dir / "_dot_bmp.c"),
            "const unsigned char _dot_bmp[1]={0xab};\n \nconst unsigned int _dot_bmp_len=1;\n\n");
}

TEST(ExporterArrayFile, NamesMakeEveryOtherCharacterAnUnderscore) {
  struct Case {
    const char* path;
    const char* name;
  };
  // The folder is cut off at either kind of slash, one underscore is put in front, and the dot
  // before the extension becomes another. Without an extension that second underscore remains,
  // giving _noext_. In "/a.b/c" the dot belongs to the folder and is not taken for an extension.
  // Replacement works by bytes: each accented letter is two bytes in UTF-8 and gives two
  // underscores.
  const Case cases[] = {{"C:\\img\\btn-up.png", "_btn_up_png"},
                        {"/img/my pic.v2.JPG", "_my_pic_v2_JPG"},
                        {"noext", "_noext_"},
                        {"/a.b/c", "_c_"},
                        {"/x/\xc3\xa9t\xc3\xa9.bmp", "___t___bmp"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CVeskSourceGenerator::MakeArrayName(c.path), c.name) << c.path;
  }
}

TEST(ExporterArrayFile, TwoObjectsSharingAPathShareOneArray) {
  Export e;
  WriteFile(e.dir / "same.png", "xyz");
  ASSERT_TRUE(e.Run({Image(12, 0, 0, 10, 10, {{"PATH", e.Path("same.png")}}),
                     Image(10, 0, 0, 10, 10, {{"PATH", e.Path("same.png")}})}));
  // The first and the last position of a text differ as soon as it occurs twice, so equality rules
  // out a repeated declaration or surface.
  const std::string text = e.Window();
  EXPECT_EQ(text.find("extern const unsigned char _same_png[];"),
            text.rfind("extern const unsigned char _same_png[];"));
  EXPECT_EQ(text.find("SURFACE* surf_same_png"), text.rfind("SURFACE* surf_same_png"));
  EXPECT_EQ(BaseNames(e.generator.WrittenFiles()),
            (std::vector<std::string>{"_same_png.c", "make_window_screen.c"}));
}

// ---------------------------------------------------------------------------
// Error texts

TEST(ExporterErrors, MissingImagesFailWithTheKindsText) {
  struct Case {
    Widget widget;
    const char* error;
  };
  // The picture is kept in a folder of its own, so that the export's folder can be compared with a
  // list holding just screen.xml.
  TempDir images;
  WriteFile(images / "a.png", "a");
  const std::string a = (images / "a.png").string();
  // A picture button or toggle with either one of its two paths missing fails like one with none.
  // The bar gauge is absent from the list because its picture is optional. The texts end in a
  // blank, which belongs to them.
  const Case cases[] = {
      {Image(1, 0, 0, 1, 1, {{"PATH2", a}}), "Image Button: Image Files is not available "},
      {Image(2, 0, 0, 1, 1, {{"PATH", a}}), "Toggle Button: Image Files is not available "},
      {Image(2, 0, 0, 1, 1, {{"PATH2", a}}), "Toggle Button: Image Files is not available "},
      {Image(10, 0, 0, 1, 1, {{"NEEDLE_X", "4"}}), "Circle Gauge: Image Files is not available "},
      {Image(12, 0, 0, 1, 1, {}), "Picture: Image Files is not available "},
      // The board's image button needs two surfaces.
      {Image(1, 0, 0, 1, 1, {{"PATH", a}}), "Image Button: Image Files is not available "},
  };
  for (const Case& c : cases) {
    Export e;
    // A valid button comes first, so the failure is met after another object has already been
    // handled. Still no file may appear and WrittenFiles must stay empty.
    EXPECT_FALSE(e.Run({Drawn(0, 0, 0, 1, 1, {"x"}), c.widget}));
    EXPECT_EQ(e.generator.ErrorText(), c.error);
    EXPECT_EQ(FileNames(e.dir.path()), std::vector<std::string>{"screen.xml"});
    EXPECT_TRUE(e.generator.WrittenFiles().empty());
  }
}

TEST(ExporterErrors, UnreadableImageNamesItsPath) {
  Export e;
  WriteFile(e.dir / "first.png", "1");
  const std::string missing = e.Path("gone.png");
  // The first picture can be read and the second cannot, so the export fails with one array's data
  // already at hand. The error must name the second path.
  EXPECT_FALSE(e.Run({Image(1, 0, 0, 1, 1, {{"PATH", e.Path("first.png")}, {"PATH2", missing}})}));
  EXPECT_EQ(e.generator.ErrorText(), "Faild to Open \"" + missing + "\"");
  // Nothing of the failed export is left, not even the first array.
  EXPECT_EQ(FileNames(e.dir.path()), (std::vector<std::string>{"first.png", "screen.xml"}));
}

TEST(ExporterErrors, DocumentsThatCannotBeReadFailWithoutText) {
  struct Case {
    const char* what;
    std::string xml;
  };
  const std::string good = DesignXml({Drawn(0, 0, 0, 10, 10, {"x"})});
  // Cuts from the start of open to the end of close. Each is looked up from the start of the text,
  // so the first close must lie behind the first open.
  auto without = [&](const std::string& open, const std::string& close) {
    std::string x = good;
    x.erase(x.find(open), x.find(close) + close.size() - x.find(open));
    return x;
  };
  std::string badRect = good;
  // 25 is the length of the replaced element: 6 for the opening tag, 12 for the numbers and 7 for
  // the closing tag. It must change along with the text searched for.
  badRect.replace(badRect.find("<RECT>0, 0, 10, 10</RECT>"), 25, "<RECT>0, 0, 10</RECT>");
  // Every coordinate fits an int but the width does not: 2147483647 - (-2147483648) is 4294967295.
  // The design must be refused, since the width cannot be written as an int.
  std::string wideRect = good;
  wideRect.replace(wideRect.find("<RECT>0, 0, 10, 10</RECT>"), 25,
                   "<RECT>-2147483648, 0, 2147483647, 10</RECT>");
  // The other form of a RECT, offset and size. The height itself fits, but the bottom edge would
  // be 2 + 2147483647, two above the largest int.
  std::string tallOffsetRect = good;
  tallOffsetRect.replace(tallOffsetRect.find("<RECT>0, 0, 10, 10</RECT>"), 25,
                         "<RECT><OFFSET>0, 2</OFFSET><SIZE>1, 2147483647</SIZE></RECT>");
  // A RECT that is present but empty is an error, whereas a RECT that is absent altogether reads
  // as zeros; ItemsTheSaverLeavesOutReadAsTheirDefaults covers the latter.
  std::string emptyRect = good;
  emptyRect.replace(emptyRect.find("<RECT>0, 0, 10, 10</RECT>"), 25, "<RECT></RECT>");
  const Case cases[] = {
      {"empty file", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"not XML", "<BCGP_CONTAINER><CONTAINER></BCGP_CONTAINER>"},
      {"other root", "<?xml version=\"1.0\"?><DESIGN/>"},
      {"no CONTAINER", without("\t<CONTAINER>", "</CONTAINER>")},
      {"bad RECT", badRect},
      {"empty RECT", emptyRect},
      {"RECT wider than an int", wideRect},
      {"RECT whose far edge leaves the int range", tallOffsetRect},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "d.xml", c.xml);
    CVeskSourceGenerator generator;
    // What the generator prints is taken off the test log and dropped, so these tests do not fix
    // its wording. GoogleTest allows one stdout capture at a time, so it has to be ended before
    // the next round starts another.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(generator.Generate((dir / "d.xml").string())) << c.what;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(generator.ErrorText(), "") << c.what;
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"d.xml"}) << c.what;
  }
}

// Both calls go to the same generator, which shows that a failed export can be followed by another
// and that neither leaves an error text.
TEST(ExporterErrors, MissingDocumentAndEmptyPathFail) {
  TempDir dir;
  CVeskSourceGenerator generator;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(generator.Generate((dir / "none.xml").string()));
  EXPECT_FALSE(generator.Generate(""));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(generator.ErrorText(), "");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// 13 is one above the highest kind the other tests use. An unknown kind stops the whole export;
// the object is not skipped and is not exported as a button.
TEST(ExporterErrors, KindOutsideTheTableFailsTheExport) {
  Export e;
  EXPECT_FALSE(e.Run({Drawn(13, 0, 0, 1, 1, {"x"})}));
  EXPECT_EQ(FileNames(e.dir.path()), std::vector<std::string>{"screen.xml"});
}

// ---------------------------------------------------------------------------
// Mended faults

TEST(ExporterMended, FailedExportLeavesTheLastGoodFilesAsTheyWere) {
  Export e;
  WriteFile(e.dir / "a.png", "AAAA");
  WriteFile(e.dir / "b.png", "BBBB");
  ASSERT_TRUE(e.Run({Image(1, 0, 0, 1, 1, {{"PATH", e.Path("a.png")}, {"PATH2", e.Path("b.png")}})}));
  const std::string window = e.Window();
  const std::string arrayA = ReadFile(e.dir / "_a_png.c");
  const std::string arrayB = ReadFile(e.dir / "_b_png.c");

  // The next export changes the first picture and cannot open the second.
  WriteFile(e.dir / "a.png", "changed");
  fs::remove(e.dir / "b.png");
  // A new generator reads the same design again, so no state of the first export can help the
  // second.
  CVeskSourceGenerator again;
  EXPECT_FALSE(again.Generate(e.Path("screen.xml")));
  EXPECT_EQ(again.ErrorText(), "Faild to Open \"" + e.Path("b.png") + "\"");
  EXPECT_EQ(e.Window(), window);
  EXPECT_EQ(ReadFile(e.dir / "_a_png.c"), arrayA);
  EXPECT_EQ(ReadFile(e.dir / "_b_png.c"), arrayB);
  EXPECT_EQ(FileNames(e.dir.path()),
            (std::vector<std::string>{"_a_png.c", "_b_png.c", "a.png", "make_window_screen.c",
                                      "screen.xml"}));
}

TEST(ExporterMended, ItemsTheSaverLeavesOutReadAsTheirDefaults) {
  const std::string good = DesignXml({Drawn(0, 0, 0, 10, 10, {"x"})});
  auto without = [&](const std::string& open, const std::string& close) {
    std::string x = good;
    x.erase(x.find(open), x.find(close) + close.size() - x.find(open));
    return x;
  };
  struct Case {
    const char* what;
    std::string xml;
    std::string body;  // what the window function makes between its head and tail
  } cases[] = {
      // A design without widgets is saved without its element list.
      {"no ELEMENTS", without("\t\t<ELEMENTS>", "</ELEMENTS>"), ""},
      // A widget of 0 x 0 at 0, 0 is saved without its RECT.
      {"no RECT", without("<RECT>0, 0, 10, 10", "10</RECT>"),
       "\tVESK_HANDLE hbtn0;\n\thbtn0 = vesk_create_button(0,0,0,0,\"x\");\n"
       "\tvesk_window_add_object(hWin,hbtn0);\n\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "d.xml", c.xml);
    CVeskSourceGenerator generator;
    ASSERT_TRUE(generator.Generate((dir / "d.xml").string())) << c.what;
    EXPECT_EQ(ReadFile(dir / "make_window_d.c"), kHead + FunctionHead("d") + c.body + kTail)
        << c.what;
  }
}

// The designer keeps a Circle Gauge's needle and range unsigned and writes
// them with %u: the exporter reads their 32 bits, so a needle the designer
// was given as -1 (saved as 4294967295) reaches the C as -1, not as the
// largest int.
TEST(ExporterMended, UnsignedGaugeFieldsKeepTheirThirtyTwoBits) {
  // Numbers above 2147483647 wrap by 4294967296: 4294967295 becomes -1, 2147483648 becomes
  // -2147483648 and 4294967294 becomes -2. Values saved with a sign pass through the same reading
  // unchanged. Stopping at the largest int instead would make the first two equal.
  Export e;
  WriteFile(e.dir / "dial.png", "png bytes");
  ASSERT_TRUE(e.Run({Image(10, 0, 0, 10, 10,
                           {{"PATH", e.Path("dial.png")},
                            {"NEEDLE_X", "4294967295"},
                            {"NEEDLE_Y", "2147483648"},
                            {"NEEDLE_LEN", "2147483647"},
                            {"NEEDLE_THICK", "-2"},
                            {"MIN_VALUE", "-2147483648"},
                            {"MAX_VALUE", "4294967294"}})}))
      << e.generator.ErrorText();
  // The fields follow the order of the gauge structure: needle x, y, length and thickness, then
  // minimum and maximum. The search ends at the comma after them because the two angles that
  // follow are not part of this rule.
  EXPECT_NE(e.Window().find("gauge_info0={-1,-2147483648,2147483647,-2,-2147483648,-2,"), std::string::npos)
      << e.Window();
}

TEST(ExporterMended, PathWithoutFolderWritesIntoTheWorkingFolder) {
  TempDir dir;
  WriteFile(dir / "p.png", "PP");
  WriteFile(dir / "bare.xml", DesignXml({Image(12, 0, 0, 1, 1, {{"PATH", "p.png"}})}));
  // The working folder belongs to the whole process. It is put back before the first assertion,
  // since a failing ASSERT returns at once and would leave later tests in a folder that is about
  // to be deleted.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  CVeskSourceGenerator generator;
  const bool ok = generator.Generate("bare.xml");
  fs::current_path(before);
  ASSERT_TRUE(ok) << generator.ErrorText();
  EXPECT_TRUE(fs::exists(dir / "make_window_bare.c"));
  EXPECT_TRUE(fs::exists(dir / "_p_png.c"));
  // The reported path is complete although the design was given as a bare name. The expected side
  // is made canonical because the temporary folder may itself be reached through a symbolic link.
  EXPECT_EQ(fs::path(generator.WrittenFiles().at(0)).parent_path(), fs::canonical(dir.path()));
}

TEST(ExporterMended, TextsAndNamesAreMadeValidForC) {
  Export e;
  ASSERT_TRUE(e.Run({Drawn(0, 0, 0, 1, 1, {"Say &quot;hi&quot; C:\\dir ?" "?="}),
                     Drawn(6, 0, 0, 1, 1, {"plain text"})},
                    "my screen-1"));
  const std::string text = e.Window("my screen-1");
  // The name is treated in two ways: as an identifier its blank and hyphen become underscores,
  // while in the window's title string it stays as it was.
  EXPECT_NE(text.find("VESK_HANDLE make_window_my_screen_1()\n"), std::string::npos);
  EXPECT_NE(text.find("hWin = vesk_create_window(\"my screen-1\");"), std::string::npos);
  EXPECT_NE(text.find("vesk_create_button(0,0,1,1,\"Say \\\"hi\\\" C:\\\\dir ?\\?=\");"),
            std::string::npos);
  EXPECT_NE(text.find("vesk_create_label(0,0,1,1,\"plain text\");"), std::string::npos);
}

TEST(ExporterMended, EscapedLiteralsKeepPlainTextsUnchanged) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"plain 100%", "plain 100%"},
                        {"\xed\x95\x9c\xea\xb8\x80", "\xed\x95\x9c\xea\xb8\x80"},
                        {"a\"b", "a\\\"b"},
                        {"back\\slash", "back\\\\slash"},
                        {"tab\tcr\rlf\n", "tab\\tcr\\rlf\\n"},
                        {"bell\a1", "bell\\0071"},
                        {"?" "?/", "?\\?/"},
                        {"Why?" "?", "Why?" "?"},
                        {"?" "?x ?" "?" "?=", "?" "?x ?" "?\\?="}};
  for (const Case& c : cases) EXPECT_EQ(CVeskSourceGenerator::EscapeCString(c.in), c.out) << c.in;
}

// The file exists and is not empty, so neither the open error nor the empty file error can hide
// the one expected here.
TEST(ExporterMended, ImageWithoutLoaderIsAnError) {
  Export e;
  WriteFile(e.dir / "pic.gif", "GIF89a");
  EXPECT_FALSE(e.Run({Image(12, 0, 0, 1, 1, {{"PATH", e.Path("pic.gif")}})}));
  EXPECT_EQ(e.generator.ErrorText(), "Image type is not supported \"" + e.Path("pic.gif") + "\"");
  EXPECT_EQ(FileNames(e.dir.path()), (std::vector<std::string>{"pic.gif", "screen.xml"}));
}

// C has no arrays of length zero, so an empty picture cannot be written as an array file and is
// refused.
TEST(ExporterMended, EmptyImageFileIsAnError) {
  Export e;
  WriteFile(e.dir / "zero.png", "");
  EXPECT_FALSE(e.Run({Image(12, 0, 0, 1, 1, {{"PATH", e.Path("zero.png")}})}));
  EXPECT_EQ(e.generator.ErrorText(), "Image File is empty \"" + e.Path("zero.png") + "\"");
}

// The array name leaves out the folder, so one/a.png and two/a.png both become _a_png and would be
// written to the same file. The export stops and names both paths, so the user can see which one
// to rename.
TEST(ExporterMended, DifferentImagesWithOneArrayNameAreAnError) {
  Export e;
  fs::create_directories(e.dir / "one");
  fs::create_directories(e.dir / "two");
  WriteFile(e.dir / "one" / "a.png", "1");
  WriteFile(e.dir / "two" / "a.png", "2");
  const std::string first = (e.dir / "one" / "a.png").string();
  const std::string second = (e.dir / "two" / "a.png").string();
  EXPECT_FALSE(e.Run({Image(12, 0, 0, 1, 1, {{"PATH", first}}),
                      Image(12, 0, 0, 1, 1, {{"PATH", second}})}));
  EXPECT_EQ(e.generator.ErrorText(),
            "Images \"" + first + "\" and \"" + second + "\" get the same array name _a_png");
  EXPECT_FALSE(fs::exists(e.dir / "_a_png.c"));
}

TEST(ExporterMended, ExternDeclarationsAreConst) {
  Export e;
  WriteFile(e.dir / "k.bmp", "k");
  ASSERT_TRUE(e.Run({Image(12, 0, 0, 1, 1, {{"PATH", e.Path("k.bmp")}})}));
  // The declaration has to agree with the array file's definition. The two end up in separate C
  // files, where a compiler would not notice if one had const and the other did not.
  EXPECT_NE(e.Window().find("extern const unsigned char _k_bmp[];\nextern const unsigned int "
                            "_k_bmp_len;\n"),
            std::string::npos);
  // Searching backwards from position 0 can match at the very start alone, so this asks whether
  // the file begins with the text.
  EXPECT_EQ(ReadFile(e.dir / "_k_bmp.c").rfind("const unsigned char _k_bmp[1]={", 0), 0u);
}

TEST(ExporterMended, NoTemporaryFileIsLeftAfterAnExport) {
  Export e;
  WriteFile(e.dir / "a.png", "a");
  ASSERT_TRUE(e.Run({Image(12, 0, 0, 1, 1, {{"PATH", e.Path("a.png")}})}));
  // In byte order the underscore sorts before the small letters, hence _a_png.c comes first in the
  // expected list.
  EXPECT_EQ(FileNames(e.dir.path()),
            (std::vector<std::string>{"_a_png.c", "a.png", "make_window_screen.c", "screen.xml"}));
}

// ---------------------------------------------------------------------------
// The exporter reads what the document records write.

TEST(ExporterWithRecords, ReadsTheTreeTheRecordsWrite) {
  using Info = CBCGPVisualInfo;
  TempDir dir;
  WriteFile(dir / "pic.png", "png!");
  Info info;
  info.GetContainer().m_Rect = {0, 0, 800, 480};

  auto label = std::make_unique<Info::XElementDiagramShape>();
  label->m_rectElement = {10, 20, 110, 40};
  label->m_idItem.m_nValue = 1;
  label->m_strCustomName = "CVeskCustom";
  // The custom properties say 6 and the shape's own type below says 9. The exporter must follow
  // the custom properties, so the object has to come out as a label.
  label->m_strCustomProps = "<SHAPE_TYPE>6</SHAPE_TYPE>";
  auto text = std::make_unique<Info::XDiagramTextData>();
  // Holds characters that are special to XML, to the designer's own escaping or to a C string. The
  // text must survive the records' escaping, the exporter's decoding and the C literal, and is
  // checked after the last two.
  text->m_strText = "Hi & <you> ^\"x\"\r\n";
  text->m_brText = kit::Brush(kit::Color::FromRGB(1, 2, 3));
  label->m_arDataObjects.push_back(std::move(text));
  label->m_nShapeType = 9;
  // The element is moved into the container, which owns it from here on, so label must not be used
  // after this line.
  info.GetContainer().m_arElements.push_back(std::move(label));

  auto picture = std::make_unique<Info::XElementDiagramImage>();
  picture->m_rectElement = {0, 100, 64, 164};
  picture->m_idItem.m_nValue = 2;
  picture->m_strCustomName = "CCustomImageObject";
  picture->m_strCustomProps =
      "<PATH>" + (dir / "pic.png").string() + "</PATH>\r\n<SHAPE_TYPE>12</SHAPE_TYPE>";
  picture->m_Image.m_strPath = (dir / "pic.png").string();
  info.GetContainer().m_arElements.push_back(std::move(picture));

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
  // SaveToTags adds to the string, so the XML declaration has to be in it beforehand.
  info.SaveToTags(xml);
  WriteFile(dir / "design.xml", xml);

  CVeskSourceGenerator generator;
  ASSERT_TRUE(generator.Generate((dir / "design.xml").string())) << generator.ErrorText();
  ASSERT_EQ(generator.Objects().size(), 2u);
  const CVeskObject& l = *generator.Objects()[0];
  EXPECT_EQ(l.kind, 6);
  EXPECT_EQ(l.text, "Hi & <you> ^\"x\"\r\n");
  EXPECT_EQ(l.labelColor, 0x030201);
  // The records keep edges and the exporter keeps sizes: left 10 and right 110 give a width of
  // 100, top 20 and bottom 40 a height of 20.
  EXPECT_EQ(std::make_tuple(l.x, l.y, l.width, l.height), std::make_tuple(10, 20, 100, 20));
  const CVeskObject& p = *generator.Objects()[1];
  EXPECT_EQ(p.kind, 12);
  EXPECT_EQ(p.images, std::vector<std::string>{(dir / "pic.png").string()});
  EXPECT_NE(ReadFile(dir / "make_window_design.c")
                .find("vesk_create_label(10,20,100,20,\"Hi & <you> ^\\\"x\\\"\\r\\n\");"),
            std::string::npos);
}

// Designs saved before kept the image paths of the custom properties raw; an
// ampersand in one reaches the file system as it stands.
TEST(ExporterWindowFile, ImagePathWithAmpersandIsOpenedAsWritten) {
  Export e;
  WriteFile(e.dir / "a&b.png", "ab");
  ASSERT_TRUE(e.Run({Image(12, 0, 0, 1, 1, {{"PATH", e.Path("a&b.png")}})}))
      << e.generator.ErrorText();
  EXPECT_EQ(e.generator.Objects().at(0)->images.at(0), e.Path("a&b.png"));
  EXPECT_TRUE(fs::exists(e.dir / "_a_b_png.c"));
}

// ---------------------------------------------------------------------------
// Host files: what the exporter reads and how its files are put in place.

TEST(ExporterHostFiles, DesignOrPictureThatIsNoRegularFileFailsAtOnce) {
  TempDir dir;
  fs::create_directory(dir / "folder.xml");
  fs::create_directory(dir / "folder.png");
  // Opening a pipe for reading waits until someone opens it for writing, so an exporter that opens
  // first and checks later would hang here. The watches tell at the end whether either pipe was
  // opened.
  testsupport::FifoWatch designFifo(dir / "pipe.xml");
  testsupport::FifoWatch pictureFifo(dir / "pipe.png");

  // The device is no regular file either, and reading it has no end. A design of the wrong sort
  // fails without a text, like any design that cannot be read; a picture of the wrong sort gives
  // the usual open error with its path.
  for (const std::string& design :
       std::vector<std::string>{(dir / "folder.xml").string(), designFifo.path().string(),
                                "/dev/zero"}) {
    CVeskSourceGenerator generator;
    EXPECT_FALSE(generator.Generate(design)) << design;
    EXPECT_EQ(generator.ErrorText(), "") << design;
  }
  for (const std::string& picture :
       std::vector<std::string>{(dir / "folder.png").string(), pictureFifo.path().string()}) {
    // The design is overwritten for each picture, so screen.xml appears once in the final list.
    WriteFile(dir / "screen.xml", DesignXml({Image(12, 0, 0, 1, 1, {{"PATH", picture}})}));
    CVeskSourceGenerator generator;
    EXPECT_FALSE(generator.Generate((dir / "screen.xml").string())) << picture;
    EXPECT_EQ(generator.ErrorText(), "Faild to Open \"" + picture + "\"");
  }
  EXPECT_FALSE(designFifo.WasOpened());
  EXPECT_FALSE(pictureFifo.WasOpened());
  EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{"folder.png", "folder.xml",
                                                             "pipe.png", "pipe.xml", "screen.xml"}));
}

TEST(ExporterHostFiles, FailedWritesKeepEveryOlderFileAndLeaveNoNewOne) {
  struct Case {
    const char* what;
    // An empty function stands for the file size limit, which is set around the export itself and
    // not prepared in the folder.
    std::function<void(Export&)> spoil;  // makes the next export's writing fail
    std::string error;                   // how the error text starts
  };
  const std::vector<Case> cases = {
      {"file size limit", nullptr, "Failed to write \""},
      {"window file is a folder",
       [](Export& e) {
         // A file cannot be put in place over a folder, so this fails at the window file, after
         // the arrays' turn. That makes it a test of whether the array files are kept or undone.
         fs::remove(e.dir / "make_window_screen.c");
         fs::create_directory(e.dir / "make_window_screen.c");
       },
       "Failed to write \""},
  };
  for (const Case& c : cases) {
    Export e;
    WriteFile(e.dir / "a.png", "AAAA");
    WriteFile(e.dir / "b.png", "BBBB");
    const std::vector<Widget> widgets = {
        Image(1, 0, 0, 1, 1, {{"PATH", e.Path("a.png")}, {"PATH2", e.Path("b.png")}}),
        Drawn(0, 0, 0, 10, 10, {std::string(4000, 'x')})};
    ASSERT_TRUE(e.Run(widgets)) << e.generator.ErrorText();
    const std::string arrayA = ReadFile(e.dir / "_a_png.c");
    const std::string arrayB = ReadFile(e.dir / "_b_png.c");
    std::string window;
    if (fs::is_regular_file(e.dir / "make_window_screen.c")) window = e.Window();
    // Both pictures change, so an array file replaced by the failed export would differ from the
    // copy taken before.
    WriteFile(e.dir / "a.png", "new A");
    WriteFile(e.dir / "b.png", "new B");
    if (c.spoil) c.spoil(e);
    // Listed after the folder has been spoiled, so that the folder standing in for the window file
    // is part of the expected names.
    const std::vector<std::string> before = FileNames(e.dir.path());

    CVeskSourceGenerator again;
    bool ok = false;
    if (c.spoil) {
      ok = again.Generate(e.Path("screen.xml"));
    } else {
      // The array files fit under the limit, the window file does not.
      testsupport::FileSizeLimit limit(1000);
      ok = again.Generate(e.Path("screen.xml"));
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(again.ErrorText().rfind(c.error, 0), 0u) << c.what << ": " << again.ErrorText();
    // The error has to name the window file. That proves the export got past the array files, so
    // their old contents are worth checking.
    EXPECT_NE(again.ErrorText().find("make_window_screen.c"), std::string::npos) << c.what;
    EXPECT_EQ(ReadFile(e.dir / "_a_png.c"), arrayA) << c.what;
    EXPECT_EQ(ReadFile(e.dir / "_b_png.c"), arrayB) << c.what;
    // In the other case the window file was replaced by a folder on purpose, so there is no text
    // to compare.
    if (!c.spoil) {
      EXPECT_EQ(e.Window(), window) << c.what;
    }
    EXPECT_EQ(FileNames(e.dir.path()), before) << c.what;
  }
}

// An output that is the design or one of its pictures (through a symbolic
// or a hard link) is refused before a byte is written, and the source stays.
TEST(ExporterHostFiles, AnOutputThatIsItsOwnSourceIsRefused) {
  struct Case {
    const char* what;
    const char* output;
    const char* source;
    // A symbolic link can be followed to its target by path, but a hard link is just a second
    // name. Telling that it is the same file takes the file's identity, not its path, so both
    // kinds are tested.
    bool hard;
  } cases[] = {
      {"array file linked to its picture", "_p_png.c", "p.png", false},
      {"array file a hard link of its picture", "_p_png.c", "p.png", true},
      {"window file linked to the design", "make_window_screen.c", "screen.xml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "p.png", "PP");
    const std::string design = DesignXml({Image(12, 0, 0, 1, 1, {{"PATH", (dir / "p.png").string()}})});
    WriteFile(dir / "screen.xml", design);
    if (c.hard) {
      fs::create_hard_link(dir / c.source, dir / c.output);
    } else {
      fs::create_symlink(dir / c.source, dir / c.output);
    }
    CVeskSourceGenerator generator;
    EXPECT_FALSE(generator.Generate((dir / "screen.xml").string()));
    // Writing through the link would replace the picture or the design with C text, so the export
    // is refused with the output's path, not the source's.
    EXPECT_EQ(generator.ErrorText(),
              "Failed to write \"" + (dir / c.output).string() + "\": is the same file as its source");
    EXPECT_EQ(ReadFile(dir / "p.png"), "PP");
    EXPECT_EQ(ReadFile(dir / "screen.xml"), design);
    // Nothing else of the export is put in place either.
    std::vector<std::string> names{"p.png", "screen.xml", c.output};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FileNames(dir.path()), names);
  }
}

TEST(ExporterHostFiles, FolderThatTakesNoNewFileFailsWithTheReason) {
  TempDir dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  WriteFile(folder / "p.png", "PP");
  WriteFile(folder / "screen.xml", DesignXml({Image(12, 0, 0, 1, 1, {{"PATH", (folder / "p.png").string()}})}));
  // The outer folder must let other users through, or the run as nobody would fail on reaching the
  // design and not on writing beside it. The inner folder can then be read and entered but takes
  // no new file.
  chmod(dir.path().c_str(), 0755);
  chmod(folder.c_str(), 0555);
  // Permission bits do not hold back root, so the export runs as an unprivileged user. The result
  // comes back as a number: 0 for the expected error, 1 if the export succeeded, 2 for a different
  // text.
  const int status = RunAsNobody([&] {
    CVeskSourceGenerator generator;
    if (generator.Generate((folder / "screen.xml").string())) return 1;
    return generator.ErrorText() == "Failed to write \"" + (folder / "_p_png.c").string() +
                                        "\": Permission denied"
               ? 0
               : 2;
  });
  // Write permission is given back before the checks, because the files in the folder cannot be
  // removed without it.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"p.png", "screen.xml"}));
}

// Older exported files in a folder that takes no new file are written in
// place, and an export that fails keeps every one of them byte for byte:
// under a file size limit, and on a full disk where the new files need more
// room than the older ones.
TEST(ExporterHostFiles, OlderFilesInAFolderThatTakesNoNewFileSurviveFailedWrites) {
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "file size limit");
    testsupport::WriteLimitPlace place(fullDisk, 512 << 10);
    // Just this way of limiting is passed over when it cannot be set up here; the loop still runs
    // the other.
    if (place.Skipped()) continue;
    const auto& root = place.Root();
    const fs::path folder = root / "locked";
    fs::create_directory(folder);
    const std::string design = (folder / "screen.xml").string();
    auto widgets = [&](std::size_t textLength) {
      return std::vector<Widget>{Image(12, 0, 0, 1, 1, {{"PATH", (folder / "a.png").string()}}),
                                 Drawn(0, 0, 0, 10, 10, {std::string(textLength, 'x')})};
    };
    WriteFile(folder / "a.png", "AAAA");
    WriteFile(design, DesignXml(widgets(10)));
    CVeskSourceGenerator first;
    ASSERT_TRUE(first.Generate(design)) << first.ErrorText();
    const std::vector<std::string> names = FileNames(folder);
    std::map<std::string, std::string> older;
    for (const char* name : {"_a_png.c", "make_window_screen.c"}) {
      older[name] = ReadFile(folder / name);
      // The files go to the unprivileged user, who may then write into them although the folder
      // takes no new file. Without this the export would fail on permissions and not reach the
      // limit being tested.
      chown((folder / name).c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
    }
    // The next export's files are larger than the older ones.
    WriteFile(folder / "a.png", std::string(8000, 'A'));
    WriteFile(design, DesignXml(widgets(20000)));
    // The disk is filled after the new picture and design are saved, since these need room
    // themselves. The folder is locked last for the same reason.
    place.FillDisk();
    chmod(folder.c_str(), 0555);
    const int status = RunAsNobody([&] {
      // The limit is set inside the run as nobody, so the test's own writing is not held back.
      // With the full disk the optional stays empty.
      std::optional<testsupport::FileSizeLimit> limit;
      if (!fullDisk) limit.emplace(4096);
      CVeskSourceGenerator again;
      if (again.Generate(design)) return 1;
      const std::string reason = fullDisk ? "No space left on device" : "File too large";
      return again.ErrorText().rfind("Failed to write ", 0) == 0 &&
                     again.ErrorText().find(reason) != std::string::npos
                 ? 0
                 : 2;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    // Compared inside EXPECT_TRUE, so that a failure prints the file's name and not the contents
    // of both files.
    for (const auto& [name, bytes] : older) EXPECT_TRUE(ReadFile(folder / name) == bytes) << name << " changed";
    EXPECT_EQ(FileNames(folder), names);
  }
}

TEST(ExporterErrors, WidestRectangleThatFitsIsWrittenAsItStands) {
  Export e;
  // Both sizes come out as exactly the largest int: 2147483646 - (-1) and -1 - (-2147483648) are
  // each 2147483647. One more would be refused, as the wider rectangle in
  // DocumentsThatCannotBeReadFailWithoutText is. The top edge is written as a subtraction because
  // 2147483648 alone does not fit an int.
  ASSERT_TRUE(e.Run({Drawn(0, -1, -2147483647 - 1, 2147483646, -1, {"x"})}))
      << e.generator.ErrorText();
  EXPECT_NE(e.Window().find("vesk_create_button(-1,-2147483648,2147483647,2147483647,\"x\");"),
            std::string::npos);
}
