// LinkWardCLI against a late, chattering, slow or echoing board: the real
// program on one end of a socat pseudo-terminal pair, the board_sim program
// with a fault switch on the other. Each case runs a command that meets the
// fault (it succeeds with the right data, or fails with a clear line within
// the limit) and then commands that must work on the same connection.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>
#include <utility>

#include "tests/console/pty_line.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

struct FaultCase {
  const char* name;
  std::vector<std::string> simArgs;  // board_sim's fault switches
  int baud;
  std::string commands;  // argument commands after -target; HOST and DIR are filled in
  std::string input;     // prompt lines after them
  std::vector<std::string> expected;  // texts that must appear, in this order
  std::vector<std::string> absent;    // texts that must not appear
  int maxSeconds;                     // the whole run, with a generous margin
  bool germanNumbers = false;         // run in a locale with "," as decimal point
  // The port instead of the line; a file under DIR is made first and must
  // keep its bytes.
  std::string port = "";
  // Host files under DIR that the run must leave, with their bytes.
  std::vector<std::pair<std::string, std::string>> files = {};
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::string Fill(std::string text, const std::string& dir) {
  for (size_t p; (p = text.find("DIR")) != std::string::npos;) text.replace(p, 3, dir);
  return text;
}

// The board_sim program on one end of the line, ended with SIGTERM.
class BoardProgram {
 public:
  BoardProgram(const std::string& device, const std::vector<std::string>& args) {
    std::vector<std::string> all = {BOARD_SIM, device};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, BOARD_SIM, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~BoardProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

class ConsoleFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ConsoleFaults, CommandMeetsTheFaultAndTheNextCommandWorks) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(testsupport::HaveProgram("socat")) << "install the Debian package socat";
  testsupport::TempDir dir;
  const std::string d = dir.path().string();
  testsupport::WriteFile(dir / "old.bin", "older file");
  const std::string portFile = "firmware image\n\x01\x02 not a terminal";
  const std::string port = c.port.empty() ? std::string() : Fill(c.port, d);
  if (c.port.rfind("DIR/", 0) == 0) testsupport::WriteFile(port, portFile);
  std::string locale;
  if (c.germanNumbers) {
    ASSERT_TRUE(testsupport::HaveProgram("localedef")) << "install the Debian package locales";
    testsupport::RunCommand("localedef -c -i de_DE -f UTF-8 '" + d + "/de_DE.UTF-8' >/dev/null 2>&1");
    ASSERT_TRUE(std::filesystem::exists(dir / "de_DE.UTF-8")) << "localedef failed: install locales";
    locale = "LOCPATH='" + d + "' LC_ALL=de_DE.UTF-8 ";
  }
  boardsim::SocatLine line(dir.path());
  BoardProgram board(line.BoardPath(), c.simArgs);
  ASSERT_TRUE(board.Running());
  ::usleep(200000);  // the simulator opens its end

  std::string input;
  for (char ch : Fill(c.input, d)) input += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  const std::string command = "printf '" + input + "q\\n' | " + locale + "'" + LINKWARD_CLI +
                              "' -target com " + (port.empty() ? line.HostPath() : port) + " " +
                              std::to_string(c.baud) +
                              " " + Fill(c.commands, d);
  const auto start = std::chrono::steady_clock::now();
  std::string out;
  EXPECT_EQ(testsupport::RunCommand(command, &out), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, c.maxSeconds) << out;

  size_t at = 0;
  for (const std::string& e : c.expected) {
    const size_t found = out.find(Fill(e, d), at);
    ASSERT_NE(found, std::string::npos) << "missing \"" << e << "\" after offset " << at << " in:\n" << out;
    at = found + e.size();
  }
  if (c.germanNumbers) {
    // "write time :10.587163 sec", never "10,587163".
    const size_t time = out.find("write time :");
    ASSERT_NE(time, std::string::npos);
    const std::string seconds = out.substr(time + 12, out.find(" sec", time) - time - 12);
    EXPECT_NE(seconds.find('.'), std::string::npos) << seconds;
    EXPECT_EQ(seconds.find(','), std::string::npos) << seconds;
  }
  for (const std::string& a : c.absent)
    EXPECT_EQ(out.find(Fill(a, d)), std::string::npos) << "\"" << a << "\" in:\n" << out;
  EXPECT_EQ(testsupport::ReadFile(dir / "old.bin"), "older file") << "a failed read keeps the older file";
  if (c.port.rfind("DIR/", 0) == 0) {
    EXPECT_EQ(testsupport::ReadFile(port), portFile) << "nothing written to a file that is no port";
  }
  for (const auto& [name, bytes] : c.files) EXPECT_EQ(testsupport::ReadFile(dir / name), bytes) << name;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

const std::string kConnected = "Target is connected\nSimulated board pellan\n";
const std::string kNoReply = "Error : no reply from the target within 10000 ms\n";
const std::string kPrompt = "LinkWard('q' to exit) > ";

const FaultCase kCases[] = {
    // The erase is answered after 12 s; the read sent after the 10-s limit
    // must still get its own bytes, not the erase's "OK".
    {"LateReply", {"--delay-reply", "vFlashErase", "12000"}, 256000,
     "-writew 0x20000010 0x11223344 -writew 0x20000000 0x55667788 -flash_erase 0 0x1000",
     "read 0x20000010 4\nread 0x20000000 4\n",
     {kConnected, kNoReply, kPrompt, "20000010:44 33 22 11 ", "20000000:88 77 66 55 "},
     {},
     40},
    // Acknowledged, then bytes without "$" for ever: the read fails at the
    // reply limit although bytes keep coming.
    {"StreamWithoutDollar", {"--stream-reads", "1"}, 256000,
     "-writew 0x20000010 0x11223344 -read 0x20000010 4", "read 0x20000010 4\n",
     {kConnected, kNoReply, kPrompt, "20000010:44 33 22 11 "},
     {},
     40},
    // "$" and then a reply that never ends: the reply limit plus the time of
    // a full 64 KiB packet at 256000 baud (2,561 ms).
    {"EndlessReply", {"--endless-reply", "1"}, 256000,
     "-writew 0x20000010 0x11223344 -read 0x20000010 4", "read 0x20000010 4\n",
     {kConnected, "Error : the target's reply did not end within 12561 ms\n", kPrompt,
      "20000010:44 33 22 11 "},
     {},
     45},
    // A 38400-baud line that carries 3,840 bytes a second towards the board:
    // a full-size hexadecimal packet (32,744 bytes, 65,500 on the line) takes
    // 17 s, the whole write 21 s; timing lines keep "." as decimal point
    // under a German locale.
    {"SlowLine", {"--line-rate", "3840"}, 38400, "-binarymode 0 -writetest 0x20000000 40000",
     "read 0x20000000 4\n",
     {kConnected, "write time :", "verify OK\n", kPrompt, "20000000:00 01 02 03 "},
     {"ERROR : UART", "Error :"},
     60,
     true},
    // Flash reads past the end are answered "E01": a failure, and the older
    // host file stays.
    {"FlashReadErrors", {"--flash-read-errors"}, 256000, "-flash_fileread 0xFFFF0 0x20 DIR/old.bin",
     "flash_fileread 0 16 DIR/new.bin\n",
     {kConnected, "Error : Failed to read from target.\n", kPrompt, "DIR/new.bin  was created\n"},
     {"DIR/old.bin  was created"},
     20},
    // Silent for 12 s on the first read of 0x20000000, then its late
    // acknowledgement and reply: the reads after it get their own
    // addresses' bytes, and A.bin is never made.
    {"SilentOnce", {"--silence-once", "x20000000,", "12000"}, 256000,
     "-writew 0x20000000 0x11223344 -writew 0x20000100 0x55667788 -writew 0x20000200 0x99aabbcc "
     "-fileread 0x20000000 4 DIR/A.bin",
     "fileread 0x20000100 4 DIR/B.bin\nread 0x20000200 4\nread 0x20000000 4\n",
     {kConnected, kNoReply, kPrompt, "DIR/B.bin  was created\n", "20000200:CC BB AA 99 ",
      "20000000:44 33 22 11 "},
     {"A.bin  was created"},
     40,
     false,
     "",
     {{"B.bin", "\x88\x77\x66\x55"}}},
    // Paths that are no terminal are no port: nothing is written to them
    // and the connection fails at once.
    {"RegularFileAsPort", {}, 115200, "", "read 0 4\n", {"Failed to connect Target\n", kPrompt},
     {"Target is connected", "Error :"}, 10, false, "DIR/firmware.bin"},
    {"DevZeroAsPort", {}, 256000, "", "read 0 4\n", {"Failed to connect Target\n", kPrompt},
     {"Target is connected", "Error :"}, 10, false, "/dev/zero"},
    {"DevNullAsPort", {}, 256000, "", "read 0 4\n", {"Failed to connect Target\n", kPrompt},
     {"Target is connected", "Error :"}, 10, false, "/dev/null"},
    // A line that echoes: the request comes back as its own reply.
    {"Echo", {"--echo"}, 256000, "-read 0 4", "read 0 4\n",
     {"Error : the reply is the request itself (is the line echoing?)\n", "Failed to connect Target\n",
      kPrompt},
     {"Target is connected", "00000000:"},
     20},
};

INSTANTIATE_TEST_SUITE_P(Table, ConsoleFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
