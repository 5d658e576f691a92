// The console shell: argument joining, dispatch, the prompt, numbers, the
// coded messages, the dump and the program's exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/messages.h"
#include "console/my_link_warden.h"
#include "platform/win/codepage.h"
#include "tests/support/temp_dir.h"

using namespace console;

namespace {

struct Shell {
  CMyLinkWarden warden;
  std::string out;
  Shell() {
    warden.SetOutput([this](std::string_view s) { out += s; });
    warden.SetKorean(false);
  }
  int Args(std::vector<std::string> args) {
    args.insert(args.begin(), "LinkWardCLI");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return warden.ExecuteArguments(static_cast<int>(args.size()), argv.data());
  }
  void Prompt(const std::string& input) {
    std::FILE* f = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    warden.RunPrompt(f);
    std::fclose(f);
  }
};

const char kVersionBlock[] =
    "LinkWarden(ver 102,cli ver)1.0.5\nTarnvale Inc. \nThis program works with bootloader. \n"
    "what's new\n1.0.5 : if Flash writing, start address was aligned as 4byte\n"
    "1.0.4 : support remote file IO\n";
const char kExitHelp[] = "exit , q \n\t\"exit or q\"\n\t\t--exit\n";

TEST(ConsoleCommandTable, HasTheTwentyTwoCommandsInOrder) {
  CMyLinkWarden w;
  const auto& t = w.Commands();
  ASSERT_EQ(t.size(), 22u);
  EXPECT_STREQ(t[0].name, "help");
  EXPECT_STREQ(t[2].usage,
               "if USB, target NAME or target usb \nif UART, target com PORTNUM BAUDRATE(option)");
  EXPECT_STREQ(t[6].usage, "writeb ADDRESS LENGTH");
  EXPECT_STREQ(t[13].help, "Read FILENAME(TARGET File System) and  save it as LOCAL_FILE_NAME(HOST PC)");
  EXPECT_STREQ(t[21].alias, "v");
  for (const cli_command& c : t) EXPECT_NE(c.handler, nullptr) << c.name;
}

TEST(ConsoleArguments, DashStartsANewCommandAndWordsBeforeItBelongToTheFirst) {
  Shell s;
  EXPECT_EQ(s.Args({"help", "exit", "-help", "q", "-version"}), 1);
  EXPECT_EQ(s.out, std::string(kExitHelp) + kExitHelp + kVersionBlock);
}

TEST(ConsoleArguments, VersionThenExitLeavesWithoutPrompt) {
  Shell s;
  EXPECT_EQ(s.Args({"-version", "-exit"}), -1);
  EXPECT_EQ(s.out, kVersionBlock);
}

TEST(ConsoleArguments, UnknownCommandPrintsTheAssembledTextAndStops) {
  Shell s;
  EXPECT_EQ(s.Args({"-foo", "-version"}), 0);
  EXPECT_EQ(s.out, "Unknown command : \" foo  \"\n");
}

TEST(ConsoleArguments, FailedCommandStopsArgumentMode) {
  Shell s;
  EXPECT_EQ(s.Args({"-help", "nosuch", "-version"}), 0);
  EXPECT_EQ(s.out, "couldn't found \"nosuch\"\n");
}

TEST(ConsoleArguments, JoinedBufferIsBoundedWithoutOverflow) {
  Shell s;
  const std::string huge(5000, 'a');
  EXPECT_EQ(s.Args({"-" + huge, "x", "y"}), 0);
  const std::string prefix = "Unknown command : \" ";
  ASSERT_EQ(s.out.substr(0, prefix.size()), prefix);
  // The assembled command holds at most 1023 characters.
  EXPECT_EQ(s.out.size(), prefix.size() + 1023 + 3);
}

TEST(ConsoleDispatch, NamesAndAliasesMatchInAnyCase) {
  for (const char* line : {"version", "VERSION", "v", "V", "Version extra words"}) {
    Shell s;
    EXPECT_EQ(s.warden.ExecuteLine(line), 1) << line;
    EXPECT_EQ(s.out, kVersionBlock) << line;
  }
  for (const char* line : {"q", "EXIT", "Exit now"}) {
    Shell s;
    EXPECT_EQ(s.warden.ExecuteLine(line), -1) << line;
  }
}

TEST(ConsoleDispatch, UnknownLinesAndSeparators) {
  struct Case {
    const char* line;
    int result;
    const char* out;
  };
  const Case cases[] = {
      {"", 1, ""},
      {" help", 0, "Unknown command : \"  help \"\n"},
      {" ,\t", 0, "Unknown command : \"  ,\t \"\n"},
      {"frobnicate 1 2", 0, "Unknown command : \" frobnicate 1 2 \"\n"},
      {"help,exit", 1, kExitHelp},
      {"help\tq", 1, kExitHelp},
  };
  for (const Case& c : cases) {
    Shell s;
    EXPECT_EQ(s.warden.ExecuteLine(c.line), c.result) << c.line;
    EXPECT_EQ(s.out, c.out) << c.line;
  }
}

TEST(ConsoleHelp, NamesACommandExactlyOrListsAll) {
  Shell s;
  EXPECT_EQ(s.warden.ExecuteLine("help exit"), 1);
  EXPECT_EQ(s.out, kExitHelp);
  s.out.clear();
  EXPECT_EQ(s.warden.ExecuteLine("help EXIT"), 0) << "the word is compared exactly";
  EXPECT_EQ(s.out, "couldn't found \"EXIT\"\n");
  s.out.clear();
  EXPECT_EQ(s.warden.ExecuteLine("HELP"), 1);
  EXPECT_EQ(s.out.substr(0, 56), "help , h \n\t\"help COMMAND(option)\"\n\t\t--Show help message\n");
  EXPECT_NE(s.out.find("version , v \n\t\"version\"\n\t\t--Print Version information\n"),
            std::string::npos);
}

TEST(ConsolePrompt, RunsLinesUntilQAndPromptsBeforeEach) {
  Shell s;
  s.Prompt("version\n\nq\nversion\n");
  const std::string p = "LinkWard('q' to exit) > ";
  EXPECT_EQ(s.out, p + kVersionBlock + p + p);
}

TEST(ConsolePrompt, EndOfInputLeaves) {
  Shell s;
  s.Prompt("version");
  const std::string p = "LinkWard('q' to exit) > ";
  EXPECT_EQ(s.out, p + kVersionBlock + p + "\n");
}

TEST(ConsolePrompt, UpperCaseQLeavesThroughTheTable) {
  Shell s;
  s.Prompt("Q\nversion\n");
  EXPECT_EQ(s.out, "LinkWard('q' to exit) > ");
}

TEST(ConsolePrompt, OverlongLineIsCutAt255Characters) {
  Shell s;
  s.Prompt(std::string(1000, 'z') + "\nq\n");
  const std::string p = "LinkWard('q' to exit) > ";
  EXPECT_EQ(s.out, p + "Unknown command : \" " + std::string(255, 'z') + " \"\n" + p);
}

TEST(ConsoleNumbers, ParseNumberGivesTheWindowsResults) {
  struct Case {
    const char* text;
    bool ok;
    DWORD value;
  };
  const Case cases[] = {
      {"0x10", true, 16},  {"ff", true, 255},   {"010", true, 10},
      {"12ab", true, 12},  {"-1", true, 0xFFFFFFFF}, {"0", true, 0},
      {"16", true, 16},    {"4096", true, 4096}, {"0abc", true, 2748},
      {"", true, 0},       {"000", true, 0},    {"0x", true, 0},
      {"0x1000", true, 4096}, {"99999999999", true, 0xFFFFFFFF}, {"xyz", false, 77},
  };
  for (const Case& c : cases) {
    Shell s;
    DWORD v = 77;
    EXPECT_EQ(s.warden.ParseNumber(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(s.out, c.ok ? "" : "argument is invalid\n") << c.text;
  }
}

TEST(ConsoleMessages, EnglishAndKoreanTexts) {
  struct Case {
    int code;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {3, "Error: Command not completed\n", "에러 : 명령어 수행을 완료하지 못했습니다.\n"},
      {11, "Erro : Failed to erase.\n", "에러 : 지우기에 실패했습니다.\n"},
      {26, "Flash Erase...", "플래쉬 메모리를 지웁니다.\n"},
      {27, "Erase Done\n", "플래쉬 메모리를 지웠습니다.\n"},
      {29, "Erase Done\n", "낸드 메모리를 지웠습니다.\n"},
      {21, "VantorMan('q' to exit) > ", "VantorMan('q' to exit) > "},
      {13, "", ""}, {20, "", ""}, {35, "", ""}, {0, "", ""}, {38, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetMessageTextUtf8(c.code, false), c.english) << c.code;
    EXPECT_STREQ(GetMessageTextUtf8(c.code, true), c.korean) << c.code;
  }
  Shell s;
  s.warden.PrintMessage(Message::TooFewArguments);
  s.warden.SetKorean(true);
  s.warden.PrintMessage(Message::TooFewArguments);
  // The C locale of a test run counts as UTF-8, so the Korean bytes pass as
  // they stand.
  EXPECT_EQ(s.out, "Error: argument is too few\n에러 : 인자가 너무 적습니다.\n");
}

TEST(ConsoleMessages, EachNameGivesTheTextItSaysInEnglish) {
  struct Case {
    Message message;
    const char* english;
  };
  const Case cases[] = {
      {Message::VantorNotFound, "Error : couldn't found Vantor\n"},
      {Message::InvalidJtagId, "Error: Invalid JTAG ID\n"},
      {Message::CommandNotCompleted, "Error: Command not completed\n"},
      {Message::TargetOpenFailed, "Error: Failed to open target\n"},
      {Message::UnknownTarget, "Error: unknown target\n"},
      {Message::TooFewArguments, "Error: argument is too few\n"},
      {Message::TooManyArguments, "Error: argument is too many\n"},
      {Message::InvalidArgument, "Error: argument is invalid\n"},
      {Message::SystemInitFailed, "Error: failed to system initialize\n"},
      {Message::VerifyFailed, "Error: failed to data verify\n"},
      {Message::EraseFailed, "Erro : Failed to erase.\n"},
      {Message::NandInitFailed, "Error : Failed to initialize Nand \n"},
      {Message::FileCreateFailed, "Error : Failed to create file.\n"},
      {Message::FileWriteFailed, "Error : Failed to write file.\n"},
      {Message::FileTooBig, "Error: File is too big\n"},
      {Message::TargetReadFailed, "Error : Failed to read from target.\n"},
      {Message::TargetWriteFailed, "Error : Failed to write from target.\n"},
      {Message::FileNotFound, "Error : File not found.\n"},
      {Message::VantorPrompt, "VantorMan('q' to exit) > "},
      {Message::CheckingTarget, "checking target...\n"},
      {Message::VantorConnected, "Vantor connected \n"},
      {Message::FileWriteStart, "Start file write...\n"},
      {Message::TargetConnected, "Target is connected.\n"},
      {Message::FlashErasing, "Flash Erase..."},
      {Message::FlashEraseDone, "Erase Done\n"},
      {Message::NandErasing, "Nand Erase..."},
      {Message::NandEraseDone, "Erase Done\n"},
      {Message::VerifyStart, "Data verify start.\n"},
      {Message::VerifyOk, "Data verify OK\n"},
      {Message::GdbConnected, "GDB Connected.\n"},
      {Message::GdbDisconnected, "GDB disconnected.\n"},
      {Message::Bye, "Bye\n"},
      {Message::Completed, "Completed\n"},
      {Message::NotCompleted, "Not Completed\n"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(GetMessageTextUtf8(c.message, false), c.english) << static_cast<int>(c.message);
}

TEST(ConsoleDump, FirstRowStartsAtTheAddressColumn) {
  Shell s;
  const BYTE data[] = {'A', 'B', 0x01, 'C', 0xFF};
  s.warden.DumpMemory(0x1003, data, 5);
  std::string header = "         ";
  for (int i = 0; i < 16; ++i) header += " " + std::string(1, "0123456789ABCDEF"[i]) + " ";
  const std::string row = "00001000:" + std::string(9, ' ') + "41 42 01 43 FF " +
                          std::string(24, ' ') + ":   AB.C.\n";
  EXPECT_EQ(s.out, header + "\n" + row);
}

TEST(ConsoleDump, LaterRowsStartAtColumnZero) {
  Shell s;
  std::vector<BYTE> data(20, 'x');
  s.warden.DumpMemory(0x0E, data.data(), 20);
  const auto lines = s.out.substr(s.out.find('\n') + 1);
  EXPECT_EQ(lines.substr(0, 9), "00000000:");
  const auto second = lines.substr(lines.find('\n') + 1);
  EXPECT_EQ(second.substr(0, 12), "00000010:78 ");
  EXPECT_EQ(second.substr(second.find(':', 9), 18), ":" + std::string(16, 'x') + "\n");
  const auto third = second.substr(second.find('\n') + 1);
  EXPECT_EQ(third, "00000020:78 78 " + std::string(42, ' ') + ":xx\n");
}

TEST(ConsoleHostFiles, SaveToFileReportsCreationAndFailure) {
  testsupport::TempDir dir;
  Shell s;
  const std::string path = (dir / "out.bin").string();
  const BYTE data[] = {1, 2, 3};
  EXPECT_TRUE(s.warden.SaveToFile(path.c_str(), data, 3));
  EXPECT_EQ(s.out, path + "  was created\n");
  EXPECT_EQ(testsupport::ReadFile(path), std::string("\x01\x02\x03"));
  // No file can be made there, or the name is no regular file.
  for (const std::string& bad : {(dir / "missing" / "x.bin").string(), dir.path().string(),
                                std::string("/dev/full")}) {
    s.out.clear();
    EXPECT_FALSE(s.warden.SaveToFile(bad.c_str(), data, 3)) << bad;
    EXPECT_EQ(s.out, "Failed to create file(" + bad + ")\n");
  }
}

TEST(ConsoleHostFiles, FailedSaveKeepsTheOlderFileAndLeavesNoOther) {
  testsupport::TempDir dir;
  Shell s;
  const std::string path = (dir / "out.bin").string();
  testsupport::WriteFile(path, "older file");
  std::vector<BYTE> data(5000, 0x5A);
  {
    // A file-size limit makes the write fail part-way.
    testsupport::FileSizeLimit limit(1000);
    EXPECT_FALSE(s.warden.SaveToFile(path.c_str(), data.data(), static_cast<int>(data.size())));
  }
  EXPECT_EQ(s.out, "Failed to write file(" + path + ")\n");
  EXPECT_EQ(testsupport::ReadFile(path), "older file");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += !e.is_directory();
  EXPECT_EQ(files, 1u) << "no new file is left behind";
}

TEST(ConsoleTimer, TimingLinesUseAPointInEveryLocale) {
  EXPECT_EQ(CMyLinkWarden::FormatFixed(10.5871634, 6), "10.587163");
  EXPECT_EQ(CMyLinkWarden::FormatFixed(0.04, 1), "0.0");
  EXPECT_EQ(CMyLinkWarden::FormatFixed(3777.6, 0), "3778");
}

TEST(ConsoleTimer, StopTimerPrintsTheLabelAndSeconds) {
  Shell s;
  s.warden.StartTimer();
  const double t = s.warden.StopTimer("write time");
  EXPECT_GE(t, 0.0);
  EXPECT_EQ(s.out.substr(0, 12), "write time :");
  EXPECT_EQ(s.out.substr(s.out.size() - 5), " sec\n");
}

TEST(ConsoleProgram, ExitCodeIsZeroAndEndOfInputLeaves) {
  std::string out;
  const std::string exe = LINKWARD_CLI;
  EXPECT_EQ(testsupport::RunCommand("'" + exe + "' -version -exit </dev/null", &out), 0);
  EXPECT_EQ(out, std::string("LinkWarden(ver 102,cli ver)1.0.5\nTarnvale Inc. \n"
                             "This program works with bootloader. \n") + kVersionBlock);
  out.clear();
  EXPECT_EQ(testsupport::RunCommand("printf 'v\\n' | '" + exe + "'", &out), 0);
  EXPECT_NE(out.find("LinkWard('q' to exit) > LinkWarden(ver 102"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 25), "LinkWard('q' to exit) > \n");
  out.clear();
  EXPECT_EQ(testsupport::RunCommand("'" + exe + "' -foo </dev/null", &out), 0);
  EXPECT_NE(out.find("Unknown command : \" foo  \"\nLinkWard('q' to exit) > "), std::string::npos);
}

}  // namespace

namespace {

// Builds a Korean locale of the given character set under `dir` (from the
// Debian package locales), for LOCPATH.
bool MakeKoreanLocale(const testsupport::TempDir& dir, const std::string& charset) {
  const std::string out = (dir / ("ko_KR." + charset)).string();
  testsupport::RunCommand("localedef -c -i ko_KR -f " + charset + " '" + out + "' >/dev/null 2>&1");
  return std::filesystem::exists(out);
}

TEST(ConsoleProgram, KoreanLocalePrintsKoreanMessagesInItsCharacterSet) {
  ASSERT_TRUE(testsupport::HaveProgram("localedef")) << "install the Debian package locales";
  testsupport::TempDir dir;
  const std::string exe = LINKWARD_CLI;
  const std::string korean = "에러 : 인자가 너무 적습니다.\n";
  struct Case {
    const char* charset;
    std::string expected;
  };
  std::string euc;
  ASSERT_TRUE(platform::ConvertCodeSet(korean, "UTF-8", "EUC-KR", euc));
  for (const Case& c : {Case{"EUC-KR", euc}, Case{"UTF-8", korean}}) {
    ASSERT_TRUE(MakeKoreanLocale(dir, c.charset)) << "localedef failed: install the Debian package locales";
    std::string out;
    EXPECT_EQ(testsupport::RunCommand("LOCPATH='" + dir.path().string() + "' LC_ALL=ko_KR." + c.charset +
                                          " '" + exe + "' -target </dev/null",
                                      &out),
              0);
    EXPECT_NE(out.find("bootloader. \n" + c.expected + "LinkWard('q' to exit) > "), std::string::npos)
        << c.charset << ": " << out;
  }
  std::string out;
  EXPECT_EQ(testsupport::RunCommand("LC_ALL=C '" + exe + "' -target </dev/null", &out), 0);
  EXPECT_NE(out.find("bootloader. \nError: argument is too few\n"), std::string::npos) << out;
}

}  // namespace

namespace {

// A shell with one more command that records the words it was given.
class RecordingShell : public CMyLinkWarden {
 public:
  RecordingShell() {
    SetOutput([](std::string_view) {});
    CommandTable().push_back({"record", "rec", static_cast<CommandHandler>(&RecordingShell::OnRecord),
                              "record WORDS", "records its words"});
  }
  int OnRecord(int argc, char** argv) {
    std::vector<std::string> w;
    for (int i = 0; i < argc; ++i) w.push_back(argv[i]);
    calls.push_back(w);
    return argv[argc] == nullptr ? 1 : 0;
  }
  std::vector<std::vector<std::string>> calls;
};

std::string Words(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += " w" + std::to_string(i);
  return s;
}

TEST(ConsoleWords, LinesKeepAtMostTenWordsAndArgumentCommandsTwenty) {
  RecordingShell shell;
  const std::string line = "record" + Words(30);
  EXPECT_EQ(shell.ExecuteLine(line.c_str()), 1);
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0].size(), 10u);
  EXPECT_EQ(shell.calls[0].back(), "w9");

  std::vector<std::string> args = {"LinkWardCLI", "-record"};
  for (int i = 1; i <= 30; ++i) args.push_back("a" + std::to_string(i));
  args.push_back("-rec");
  for (int i = 1; i <= 30; ++i) args.push_back("b" + std::to_string(i));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  shell.calls.clear();
  EXPECT_EQ(shell.ExecuteArguments(static_cast<int>(args.size()), argv.data()), 1);
  ASSERT_EQ(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0].size(), 20u) << "a command followed by another keeps 20 words";
  EXPECT_EQ(shell.calls[0].back(), "a19");
  EXPECT_EQ(shell.calls[1].size(), 10u) << "the last command keeps 10";
  EXPECT_EQ(shell.calls[1][0], "rec");
}

}  // namespace
