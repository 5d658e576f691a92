// A real peer of the remote serial protocol: qemu-x86_64's GDB stub, on a
// small static program with a buffer at a fixed address. The stub knows no
// board packets, so the serial transport is opened without the link check
// and the hexadecimal memory packets are used directly.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "console/my_link_warden.h"
#include "tests/console/pty_line.h"
#include "tests/support/temp_dir.h"

using console::BYTE;
using console::CMyLinkWarden;
using console::DWORD;

namespace {

using testsupport::HaveProgram;
using testsupport::RunCommand;

// Runs a small program under qemu's GDB stub, joins the stub's TCP port to a tty path through
// socat, and has the link class read and write the program's memory over that line. FreePort finds
// the port by binding to port 0, which lets the kernel choose, and closes the socket so that qemu
// can listen there. The Qemu object owns the child process for the length of the test.
int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

class Qemu {
 public:
  Qemu(const std::string& program, int port) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      // execlp returns only on failure; the child then leaves through _exit, so it runs none of
      // the test program's exit handlers.
      const std::string p = std::to_string(port);
      ::execlp("qemu-x86_64", "qemu-x86_64", "-g", p.c_str(), program.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Qemu() {
    // A failed fork leaves -1 here, and kill(-1, ...) would signal every process the user may
    // reach. waitpid reaps the child so that no zombie stays.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

 private:
  int pid_ = -1;
};

TEST(ConsoleGdbStubPeer, HexMemoryWritesReadBackThroughSerialTransport) {
  for (const char* p : {"qemu-x86_64", "socat", "gcc", "nm"})
    ASSERT_TRUE(HaveProgram(p)) << p << " is missing: install qemu-user, socat and build-essential";
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "buffer.c",
                         "#include <stdio.h>\n"
                         "unsigned char target_buffer[4096] = {1, 2, 3};\n"
                         "int main(void) { printf(\"%d\\n\", target_buffer[0]); return 0; }\n");
  const std::string exe = (dir / "buffer").string();
  ASSERT_EQ(RunCommand("gcc -O0 -static -no-pie -o '" + exe + "' '" + (dir / "buffer.c").string() + "'"), 0);
  std::string symbols;
  ASSERT_EQ(RunCommand("nm '" + exe + "'", &symbols), 0);
  DWORD address = 0;
  std::istringstream in(symbols);
  // An nm line is 16 hex digits, a space, a type letter, a space and the name. " target_buffer" is
  // 14 characters; its leading space keeps out longer names that merely end the same way. The
  // address holds at run time because the program is linked with -no-pie.
  for (std::string line; std::getline(in, line);)
    if (line.size() > 16 && line.substr(line.size() - 14) == " target_buffer")
      address = static_cast<DWORD>(std::stoul(line.substr(0, 16), nullptr, 16));
  ASSERT_NE(address, 0u);

  const int port = FreePort();
  Qemu qemu(exe, port);
  std::unique_ptr<boardsim::SocatLine> line;
  // The Qemu constructor does not wait for the stub to listen, so the connection is tried every
  // 100 ms for up to 10 seconds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!line) {
    try {
      line = std::make_unique<boardsim::SocatLine>(dir / "gdb-tty",
                                                   "tcp:127.0.0.1:" + std::to_string(port));
    } catch (const std::exception&) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "qemu's GDB stub did not listen";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  CMyLinkWarden warden;
  std::string out;
  warden.SetOutput([&](std::string_view s) { out += s; });
  warden.SetReplyTimeout(5000);
  ASSERT_TRUE(warden.OpenSerial((dir / "gdb-tty").string(), 115200));
  warden.m_bBinaryMode = 0;

  BYTE initial[4] = {};
  ASSERT_TRUE(warden.ReadMemory(address, initial, 4)) << out;
  EXPECT_EQ(initial[0], 1);
  EXPECT_EQ(initial[1], 2);
  EXPECT_EQ(initial[2], 3);
  EXPECT_EQ(initial[3], 0);

  std::vector<BYTE> data(1500);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 13 + 5);
  // These three bytes end a packet, start one and mark an escape in the protocol, so as data they
  // must not be taken for framing.
  data[7] = '#';
  data[8] = '$';
  data[9] = '}';
  ASSERT_TRUE(warden.WriteMemory(address + 100, data.data(), static_cast<int>(data.size()))) << out;
  std::vector<BYTE> back(data.size());
  ASSERT_TRUE(warden.ReadMemory(address + 100, back.data(), static_cast<int>(back.size()))) << out;
  EXPECT_EQ(back, data);
  // A single byte and the bytes around the write are as they were.
  BYTE edge[2] = {};
  // The write covered offsets 100 to 1599; 99 and 1600 are its neighbours, still zero from the
  // initialiser.
  ASSERT_TRUE(warden.ReadMemory(address + 99, edge, 1));
  ASSERT_TRUE(warden.ReadMemory(address + 1600, edge + 1, 1));
  EXPECT_EQ(edge[0], 0);
  EXPECT_EQ(edge[1], 0);
}

}  // namespace
