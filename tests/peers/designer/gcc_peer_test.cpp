// The real compiler as the peer of the exporter: every generated file must
// compile cleanly as strict C99 against a stand-in "sdk.h", and a program
// that links the window file, the array files and a logging stand-in of the
// board's library must build the screen the design describes, with every
// array holding its picture file byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "designer/document/source_generator.h"
#include "tests/designer/document/design_text_fixture.h"
#include "tests/peers/designer/shell_quote.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace fs = std::filesystem;
using designfixture::DesignXml;
using designfixture::Drawn;
using designfixture::Widget;
using designer_peers::Quote;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Exports designs given as XML text, compiles each generated C file with these flags, links the
// objects with a stub library and a generated main, and runs the program. BuildAndRun does the
// whole chain and leaves two results: the stub's log of library calls, which it returns, and one
// .bin file per array in dir_. The tests compare the log with the expected text and each .bin file
// with the picture behind it. A fatal failure inside the chain does not stop the calling test by
// itself, so the tests ask HasFatalFailure before they use the results.
const char kStrict[] = "gcc -std=c99 -Wall -Wextra -pedantic -Werror";

fs::path StubFolder() { return fs::path(VESK_SDK_STUB_DIR); }

class ExporterGccPeer : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so a missing compiler gives
    // this one message.
    ASSERT_TRUE(testsupport::HaveProgram("gcc"))
        << "gcc is needed to check the generated C: install the Debian package gcc";
  }

  // Compiles one file with the strict flags; the compiler's report on failure.
  void Compile(const fs::path& source, const fs::path& object) {
    std::string output;
    const int status = RunCommand(std::string(kStrict) + " -I" + Quote(StubFolder().string()) +
                                      " -c " + Quote(source.string()) + " -o " +
                                      Quote(object.string()),
                                  &output);
    // ASSERT needs a void function and returns only from Compile, so BuildAndRun goes on after it.
    // BuildAndRun returns a string and therefore has to use EXPECT.
    ASSERT_EQ(status, 0) << source.filename() << ":\n" << output;
  }

  // Exports `widgets` as `name`, compiles every written file, links them with
  // the stub library and a main that builds the window and dumps `arrays`
  // into <array>.bin files. Returns the stub's log.
  std::string BuildAndRun(const std::vector<Widget>& widgets, const std::string& name,
                          const std::vector<std::string>& arrays) {
    WriteFile(dir_ / (name + ".xml"), DesignXml(widgets));
    CVeskSourceGenerator generator;
    EXPECT_TRUE(generator.Generate((dir_ / (name + ".xml")).string())) << generator.ErrorText();
    written_ = generator.WrittenFiles();

    std::vector<fs::path> objects;
    int index = 0;
    for (const std::string& file : written_) {
      // Objects are numbered instead of named after their source, so two sources with the same
      // stem cannot overwrite each other's object.
      objects.push_back(dir_ / ("generated" + std::to_string(index++) + ".o"));
      Compile(file, objects.back());
    }
    objects.push_back(dir_ / "stub.o");
    Compile(StubFolder() / "vesk_stub.c", objects.back());

    std::string main = "#include <stdio.h>\n#include \"sdk.h\"\n";
    main += "void stub_open_log(const char* path);\nvoid stub_close_log(void);\n";
    // The window's function carries the design's name made into a C identifier. A name such as "my
    // screen-1" holds a space and a dash, so using it as it stands would not compile; the window
    // title in the log keeps the raw name.
    main += "VESK_HANDLE make_window_" + CVeskSourceGenerator::MakeIdentifier(name) +
            "(void);\n";
    for (const std::string& a : arrays) {
      main += "extern const unsigned char " + a + "[];\nextern const unsigned int " + a +
              "_len;\n";
    }
    // With no arrays nothing would call dump, and an unused static function is a warning that
    // -Wall and -Werror turn into a failed build.
    if (!arrays.empty()) {
      main += "static int dump(const char* path, const unsigned char* data, unsigned int n) {\n"
              "  FILE* f = fopen(path, \"wb\");\n"
              "  if (f == NULL || fwrite(data, 1, n, f) != n) return 1;\n"
              "  return fclose(f) != 0;\n}\n";
    }
    // The log and the .bin files have relative paths, so they land in dir_ only because the
    // program is started after a cd into it.
    main += "int main(void) {\n  int failed = 0;\n  stub_open_log(\"calls.log\");\n";
    main += "  make_window_" + CVeskSourceGenerator::MakeIdentifier(name) + "();\n";
    main += "  stub_close_log();\n";
    // One failed dump is enough to make the exit status non-zero, which the check on the run
    // reports, while the other arrays are still written.
    for (const std::string& a : arrays) {
      main += "  failed |= dump(\"" + a + ".bin\", " + a + ", " + a + "_len);\n";
    }
    main += "  return failed;\n}\n";
    WriteFile(dir_ / "runner.c", main);
    objects.push_back(dir_ / "runner.o");
    Compile(dir_ / "runner.c", objects.back());

    std::string link = "gcc -o " + Quote((dir_ / "runner").string());
    for (const fs::path& o : objects) link += " " + Quote(o.string());
    std::string output;
    EXPECT_EQ(RunCommand(link, &output), 0) << output;
    EXPECT_EQ(RunCommand("cd " + Quote(dir_.path().string()) + " && ./runner", &output), 0)
        << output;
    // A run that left no log gives an empty string, so the caller's comparison fails.
    return fs::exists(dir_ / "calls.log") ? ReadFile(dir_ / "calls.log") : std::string();
  }

  TempDir dir_;
  std::vector<std::string> written_;
};

}  // namespace

TEST_F(ExporterGccPeer, EveryWidgetKindCompilesAndBuildsTheDesignedScreen) {
  const std::vector<Widget> widgets = designfixture::EveryKind(dir_.path());
  // An array is named after its picture file: an underscore in front, the dot replaced by another,
  // the case kept, so dial.PNG becomes _dial_PNG. The order must match the pictures list further
  // down, since the two are paired by index.
  const std::vector<std::string> arrays = {"_up_png",  "_down_bmp", "_on_jpg",
                                           "_off_tga", "_dial_PNG", "_bar_png"};
  // In the log the window and the widgets share one count of handles, with the window as 1 and the
  // first widget as 2, while surfaces have a count of their own. All surfaces are loaded after the
  // window and before the first widget. Surface 0 in a gauge line means that it has no picture.
  const std::string log = BuildAndRun(widgets, "screen", arrays);
  if (HasFatalFailure()) return;

  // Surfaces are loaded in the order of first use; the first byte of each
  // picture is its number, so surface N is the picture numbered N.
  EXPECT_EQ(log,
            "window [screen] -> 1\n"
            "loadpngp(01,11) -> surface 1\n"
            "loadbmpp(02,-1) -> surface 2\n"
            "loadjpgp(03,-1) -> surface 3\n"
            "loadtgap(04,-1) -> surface 4\n"
            "loadpngp(05,13) -> surface 5\n"
            "loadpngp(06,12) -> surface 6\n"
            "button 10 20 100 50 [OK] -> 2\n"
            "add 2 to 1\n"
            "image button surfaces 1 2 at 120 20 100 50 -> 3\n"
            "add 3 to 1\n"
            "toggle surfaces 3 4 at 230 20 100 50 -> 4\n"
            "add 4 to 1\n"
            "check 10 80 100 20 [Check] style 1 -> 5\n"
            "add 5 to 1\n"
            "check 10 110 100 20 [Radio] style 2 -> 6\n"
            "add 6 to 1\n"
            "listbox 0 300 120 100 flag 0 -> 7\n"
            "item of 7 [One]\n"
            "item of 7 [Two & three]\n"
            "list text colour of 7 0000ff\n"
            "list background of 7 ff0000\n"
            "add 7 to 1\n"
            "label 200 10 100 20 [Title] -> 8\n"
            "add 8 to 1\n"
            "label colour of 8 008000\n"
            "slider 400 10 20 200 ticks 5 type 3 vertical 1 -> 9\n"
            "tick colour of 9 030201\n"
            "add 9 to 1\n"
            "scrollbar 430 10 200 20 total 100 view 10 vertical 0 -> 10\n"
            "add 10 to 1\n"
            "progress 10 500 200 20 [50%] style 1 vertical 0 -> 11\n"
            "progress text colour of 11 030201\n"
            "progress bar colour of 11 1e140a\n"
            "add 11 to 1\n"
            "circle gauge surface 5 at 500 100 needle 50 60 40 3 range -10 100 angles -45 225"
            " -> 12\n"
            "add 12 to 1\n"
            "bar gauge 700 10 30 200 range 0 50 ticks 4 5 10 vertical 1 surface 0 -> 13\n"
            "add 13 to 1\n"
            "picture surface 1 at 10 600 50 50 -> 14\n"
            "add 14 to 1\n"
            "bar gauge 740 10 30 200 range 2 0 ticks 0 0 0 vertical 0 surface 6 -> 15\n"
            "add 15 to 1\n");

  const char* pictures[] = {"up.png", "down.bmp", "on.jpg", "off.tga", "dial.PNG", "bar.png"};
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    // A .bin file holds as many bytes as the array's _len says, so a wrong length shows here as
    // well as a wrong byte.
    EXPECT_EQ(ReadFile(dir_ / (arrays[i] + ".bin")), ReadFile(dir_ / pictures[i])) << arrays[i];
  }
}

TEST_F(ExporterGccPeer, ArraysOfEveryLineLayoutHoldTheirPictureExactly) {
  std::vector<Widget> widgets;
  std::vector<std::string> arrays;
  std::vector<std::string> pictures;
  // The sizes lie on and around 16 and 32, where a row of 16 values would be just short, full or
  // just begun; 1 and 4099 add a lone byte and a long array.
  for (int size : {1, 15, 16, 17, 18, 32, 33, 34, 4099}) {
    std::string bytes;
    // Since 131 is odd, 256 successive bytes take every value once, so the largest file holds them
    // all. Adding the size gives each file a different first byte, and mixed-up arrays would show:
    // size 17 starts 17, 148, 23.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((i * 131 + size) & 0xff);
    const std::string picture = "p" + std::to_string(size) + ".bmp";
    WriteFile(dir_ / picture, bytes);
    widgets.push_back(designfixture::Image(12, 0, 0, 1, 1, {{"PATH", (dir_ / picture).string()}}));
    arrays.push_back("_p" + std::to_string(size) + "_bmp");
    pictures.push_back(picture);
  }
  // The returned log is not needed here; only the dumped arrays are compared.
  BuildAndRun(widgets, "sizes", arrays);
  if (HasFatalFailure()) return;
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    EXPECT_EQ(ReadFile(dir_ / (arrays[i] + ".bin")), ReadFile(dir_ / pictures[i])) << arrays[i];
  }
}

TEST_F(ExporterGccPeer, QuotesBackslashesAndOddNamesCompileToTheSameText) {
  const std::string log = BuildAndRun(
      {Drawn(0, 1, 2, 3, 4, {"Say &quot;hi&quot; C:\\dir\\ ?" "?= 100% &#09;&#0A;&#0D;end"}),
       Drawn(6, 1, 2, 3, 4, {"\xed\x95\x9c\xea\xb8\x80 &lt;b&gt; &amp;&amp; &apos;q&apos;"}),
       Drawn(5, 1, 2, 3, 4, {"back\\", "\"quoted\"", "Why?" "? a?" "?b?" "?(c?" "?-"})},
      "my screen-1", {});
  if (HasFatalFailure()) return;
  // Drawn takes two corners and the log shows position and size: corners 1,2 and 3,4 give "1 2 2
  // 2", with width 3 - 1 and height 4 - 2.
  EXPECT_EQ(log,
            "window [my screen-1] -> 1\n"
            "button 1 2 2 2 [Say \"hi\" C:\\dir\\ ?" "?= 100% \t\r\nend] -> 2\n"
            "add 2 to 1\n"
            "label 1 2 2 2 [\xed\x95\x9c\xea\xb8\x80 <b> && 'q'] -> 3\n"
            "add 3 to 1\n"
            "label colour of 3 000000\n"
            "listbox 1 2 2 2 flag 0 -> 4\n"
            "item of 4 [back\\]\n"
            "item of 4 [\"quoted\"]\n"
            "item of 4 [Why?" "? a?" "?b?" "?(c?" "?-]\n"
            "list text colour of 4 000000\n"
            "add 4 to 1\n");
}

// Hand-written documents: XML's five entities and its character references
// are decoded in every value, picture paths and keys included; the texts the
// designer escapes also lose its own forms, in the same pass, so what was
// typed comes out as typed; what is no reference stays as it stands.
TEST_F(ExporterGccPeer, ReferencesInHandWrittenDocumentsAreDecodedInEveryValue) {
  // The first byte tells the pictures apart in the log, and for PNG files the second number there
  // is the length: 0x21 followed by "p&q" is 4 bytes, logged as (21,4). The other formats log -1.
  WriteFile(dir_ / "p&q.png", std::string("\x21") + "p&q");
  WriteFile(dir_ / "up.png", std::string("\x22") + "up");
  WriteFile(dir_ / "down.bmp", std::string("\x23") + "down");
  WriteFile(dir_ / "a&b.png", std::string("\x24") + "a&b");
  const std::string folder = dir_.path().string() + "/";
  struct Case {
    const char* what;
    std::vector<Widget> widgets;
    std::vector<std::string> arrays;
    std::vector<std::string> pictures;  // the files the arrays hold, in order
    std::string log;                    // after the window line
  };
  std::vector<Case> cases;
  // &#X43; stays as it is because XML allows only a small x. 233 becomes the two UTF-8 bytes c3
  // a9, and 0x1F600 becomes four. The decoded colour "0, 0, 255" is logged as ff0000, because red
  // is the lowest byte.
  cases.push_back({"character references in texts",
                   {Drawn(0, 1, 2, 3, 4, {"&#65;&#x42;&#X43;&#x44;"}),
                    Drawn(6, 1, 2, 3, 4, {"caf&#233; &#x1F600; &#60;b&#x3e;"}),
                    Drawn(5, 1, 2, 3, 4, {"&lt;i&gt;", "&#x26;&#38;"},
                          {{"BG_COLOR", "&#48;, 0, &#x32;55"}})},
                   {},
                   {},
                   "button 1 2 2 2 [AB&#X43;D] -> 2\n"
                   "add 2 to 1\n"
                   "label 1 2 2 2 [caf\xc3\xa9 \xf0\x9f\x98\x80 <b>] -> 3\n"
                   "add 3 to 1\n"
                   "label colour of 3 000000\n"
                   "listbox 1 2 2 2 flag 0 -> 4\n"
                   "item of 4 [<i>]\n"
                   "item of 4 [&&]\n"
                   "list text colour of 4 000000\n"
                   "list background of 4 ff0000\n"
                   "add 4 to 1\n"});
  // Paths are decoded before the file is opened and before the array is named: "p&amp;q.png" opens
  // p&q.png and gives _p_q_png, not a name with "amp" in it. Number and keyword values follow the
  // same rule, so "&#55;" counts as 7 ticks.
  cases.push_back({"entities and references in picture paths and keys",
                   {designfixture::Image(12, 5, 6, 15, 16, {{"PATH", folder + "p&amp;q.png"}}),
                    designfixture::Image(1, 5, 6, 15, 16,
                                         {{"PATH", folder + "&#x75;p.png"},
                                          {"PATH2", folder + "d&#111;wn&#46;bmp"}}),
                    Drawn(7, 1, 2, 3, 4, {""},
                          {{"TICK_COUNT", "&#55;"}, {"TICK_COLOR", "&#49;, 2, 3"},
                           {"TICK_TYPE", "Top&#95;Left"}})},
                   {"_p_q_png", "_up_png", "_down_bmp"},
                   {"p&q.png", "up.png", "down.bmp"},
                   "loadpngp(21,4) -> surface 1\n"
                   "loadpngp(22,3) -> surface 2\n"
                   "loadbmpp(23,-1) -> surface 3\n"
                   "picture surface 1 at 5 6 10 10 -> 2\n"
                   "add 2 to 1\n"
                   "image button surfaces 2 3 at 5 6 10 10 -> 3\n"
                   "add 3 to 1\n"
                   "slider 1 2 2 2 ticks 7 type 1 vertical 0 -> 4\n"
                   "tick colour of 4 030201\n"
                   "add 4 to 1\n"});
  // The second text shows why there may be only one pass: "&amp;circ;" becomes "&circ;" and must
  // stop there, as a second pass would make it ^, and "&amp;#65;" would end as A.
  cases.push_back({"the designer's own escapes, typed texts unchanged",
                   {Drawn(0, 1, 2, 3, 4, {"&circ;&tilde;|&#09;|&#0A;&#0D;|"}),
                    Drawn(0, 1, 2, 3, 4, {"&amp;circ; &amp;#65; &amp;lt; &amp;amp;"})},
                   {},
                   {},
                   "button 1 2 2 2 [^~|\t|\r\n|] -> 2\n"
                   "add 2 to 1\n"
                   "button 1 2 2 2 [&circ; &#65; &lt; &amp;] -> 3\n"
                   "add 3 to 1\n"});
  // 1114112 is 0x110000, one past the last Unicode code point, so neither spelling names a
  // character, and neither does 0. The bare & in the path also has to survive, or a&b.png would
  // not be found.
  cases.push_back({"what is no reference stays",
                   {Drawn(0, 1, 2, 3, 4, {"AT&T &nbsp; &#; &#xZZ; &#0; &#1114112; &#x110000; &"}),
                    designfixture::Image(12, 5, 6, 15, 16, {{"PATH", folder + "a&b.png"}})},
                   {"_a_b_png"},
                   {"a&b.png"},
                   "loadpngp(24,4) -> surface 1\n"
                   "button 1 2 2 2 [AT&T &nbsp; &#; &#xZZ; &#0; &#1114112; &#x110000; &] -> 2\n"
                   "add 2 to 1\n"
                   "picture surface 1 at 5 6 10 10 -> 3\n"
                   "add 3 to 1\n"});
  int index = 0;
  for (const Case& c : cases) {
    // The cases share one folder, so each design gets a name of its own, doc0, doc1 and so on,
    // which is also the window title put in front of the expected log.
    const std::string name = "doc" + std::to_string(index++);
    const std::string log = BuildAndRun(c.widgets, name, c.arrays);
    // Ends the whole test, so later cases do not run on files left behind by a broken build.
    if (HasFatalFailure()) return;
    EXPECT_EQ(log, "window [" + name + "] -> 1\n" + c.log) << c.what;
    for (std::size_t i = 0; i < c.arrays.size(); ++i)
      EXPECT_EQ(ReadFile(dir_ / (c.arrays[i] + ".bin")), ReadFile(dir_ / c.pictures[i]))
          << c.what << ": " << c.arrays[i];
  }
}
