// The serial transport on a socat pseudo-terminal pair, with the simulated
// board on the other end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "console/my_link_warden.h"
#include "platform/serial/serial_port.h"
#include "tests/console/board_sim.h"
#include "tests/console/pty_line.h"
#include "tests/support/temp_dir.h"

using namespace console;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

class ConsoleSerialLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::HaveProgram("socat")) << "install the Debian package socat";
    line = std::make_unique<boardsim::SocatLine>(dir.path());
  }
  testsupport::TempDir dir;
  std::unique_ptr<boardsim::SocatLine> line;
};

TEST(ConsoleSerialName, ComNumberIsTtySOneBelow) {
  EXPECT_EQ(platform::SerialDeviceName(1), "/dev/ttyS0");
  EXPECT_EQ(platform::SerialDeviceName(3), "/dev/ttyS2");
}

TEST_F(ConsoleSerialLine, EveryAcceptedRateIsSetOnTheLine) {
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(line->HostPath()));
  for (int baud : {38400, 57600, 115200, 256000}) {
    EXPECT_TRUE(port.Setup(baud)) << baud;
    EXPECT_EQ(platform::ReadArbitraryBaud(port.Handle()), baud);
  }
}

TEST_F(ConsoleSerialLine, BytesCrossBothWaysUnchanged) {
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(line->HostPath()));
  ASSERT_TRUE(port.Setup(115200));
  const int board = boardsim::OpenRaw(line->BoardPath());
  ASSERT_GE(board, 0);
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  size_t written = 0;
  ASSERT_TRUE(port.Write(all.data(), all.size(), written, 1000));
  EXPECT_EQ(written, 256u);
  std::vector<uint8_t> got;
  const auto start = Clock::now();
  while (got.size() < 256 && SecondsSince(start) < 5) {
    uint8_t b[512];
    const ssize_t n = ::read(board, b, sizeof b);
    if (n > 0) got.insert(got.end(), b, b + n);
    else ::usleep(1000);
  }
  EXPECT_EQ(got, all) << "raw 8-bit line: no byte translated";
  ASSERT_EQ(::write(board, "\r\n\x11\x13\xff", 5), 5);
  std::vector<uint8_t> back;
  while (back.size() < 5 && SecondsSince(start) < 5) {
    uint8_t b[16];
    size_t n = 0;
    ASSERT_TRUE(port.Read(b, sizeof b, n, 1000));
    back.insert(back.end(), b, b + n);
  }
  EXPECT_EQ(back, (std::vector<uint8_t>{'\r', '\n', 0x11, 0x13, 0xff}));
  ::close(board);
}

TEST_F(ConsoleSerialLine, ReadWithNothingArrivingReturnsAtItsTimeLimit) {
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(line->HostPath()));
  uint8_t b[4];
  size_t n = 99;
  const auto start = Clock::now();
  EXPECT_TRUE(port.Read(b, sizeof b, n, 200));
  EXPECT_EQ(n, 0u);
  const double s = SecondsSince(start);
  EXPECT_GE(s, 0.15);
  EXPECT_LT(s, 2.0);
}

TEST(ConsoleSerialOpen, MissingDeviceFailsToOpen) {
  platform::SerialPort port;
  EXPECT_FALSE(port.Open("/nonexistent/tty"));
  EXPECT_FALSE(port.IsOpen());
}

class ConsoleSerialBoard : public ConsoleSerialLine {
 protected:
  void SetUp() override {
    ConsoleSerialLine::SetUp();
    warden.SetOutput([this](std::string_view s) { out += s; });
    warden.SetReplyTimeout(500);
  }
  void Serve() { server = std::make_unique<boardsim::BoardServer>(board, line->BoardPath()); }
  boardsim::BoardSimulator board;
  std::unique_ptr<boardsim::BoardServer> server;
  CMyLinkWarden warden;
  std::string out;
};

TEST_F(ConsoleSerialBoard, ConnectChecksTheLinkAndMemoryRoundTripsInBothModes) {
  Serve();
  ASSERT_TRUE(warden.Connect(TRANSPORT_UART, line->HostPath().c_str(), 256000)) << out;
  EXPECT_TRUE(warden.m_bConnected);
  EXPECT_EQ(warden.m_nTransport, TRANSPORT_UART);
  EXPECT_EQ(warden.m_nTargetVersion, 0x102u);
  for (int binary : {1, 0}) {
    warden.m_bBinaryMode = binary;
    std::vector<BYTE> data(50000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + binary);
    ASSERT_TRUE(warden.WriteMemory(0x30000000, data.data(), static_cast<int>(data.size())));
    std::vector<BYTE> back(data.size());
    ASSERT_TRUE(warden.ReadMemory(0x30000000, back.data(), static_cast<int>(back.size())));
    EXPECT_EQ(back, data) << "binary " << binary;
    EXPECT_EQ(server->WithBoard([](boardsim::BoardSimulator& b) { return b.PeekRange(0x30000000, 50000); }),
              data);
  }
}

TEST_F(ConsoleSerialBoard, UndefinedBaudRateIsRefusedAndThePortStaysClosed) {
  EXPECT_FALSE(warden.Connect(TRANSPORT_UART, line->HostPath().c_str(), 9600));
  EXPECT_EQ(out, "Undefined Baudrate(9600)\n");
  EXPECT_FALSE(warden.m_serial.IsOpen());
  EXPECT_FALSE(warden.m_bConnected);
}

TEST_F(ConsoleSerialBoard, SilentTargetFailsTheLinkCheckWithinItsTimeLimit) {
  board.faults.silent = true;
  Serve();
  const auto start = Clock::now();
  EXPECT_FALSE(warden.Connect(TRANSPORT_UART, line->HostPath().c_str(), 115200));
  const double took = SecondsSince(start);
  EXPECT_GE(took, 0.45);
  EXPECT_LT(took, 3.0);
  EXPECT_EQ(out, "Error : no reply from the target within 500 ms\n");
  EXPECT_FALSE(warden.m_serial.IsOpen());
  EXPECT_FALSE(warden.m_bConnected);
  server->Stop();
  EXPECT_EQ(board.HostLog().substr(0, 12), "$qRcmd,rspv#");
}

TEST_F(ConsoleSerialBoard, FaultsOnTheLineEndInClearFailuresOrAreRecovered) {
  struct Case {
    const char* name;
    void (*set)(boardsim::Faults&);
    bool connects;
  };
  const Case cases[] = {
      {"one nak", [](boardsim::Faults& f) { f.nakRequests = 1; }, true},
      {"one bad checksum", [](boardsim::Faults& f) { f.badChecksumReplies = 1; }, true},
      {"noise", [](boardsim::Faults& f) { f.noise = "\x81junk\xfe"; }, true},
      {"dollar ack", [](boardsim::Faults& f) { f.dollarAck = true; }, true},
      {"endless nak", [](boardsim::Faults& f) { f.nakRequests = 1000000; }, false},
      {"endless bad checksum", [](boardsim::Faults& f) { f.badChecksumReplies = 1000000; }, false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir d;
    boardsim::SocatLine l(d.path());
    boardsim::BoardSimulator b;
    c.set(b.faults);
    boardsim::BoardServer s(b, l.BoardPath());
    CMyLinkWarden w;
    w.SetOutput([](std::string_view) {});
    w.SetReplyTimeout(500);
    const auto start = Clock::now();
    EXPECT_EQ(w.Connect(TRANSPORT_UART, l.HostPath().c_str(), 115200), c.connects) << c.name;
    EXPECT_LT(SecondsSince(start), 5.0) << c.name;
  }
}

}  // namespace
