// The serial port on a socat pseudo-terminal pair: line rates, raw bytes both
// ways, read time limits, device names and a missing device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/serial/serial_port.h"
#include "tests/support/socat_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

class ConsoleSerialLine : public testsupport::SocatLineTest {};

TEST(ConsoleSerialName, ComNumberIsTtySOneBelow) {
  EXPECT_EQ(platform::SerialDeviceName(1), "/dev/ttyS0");
  EXPECT_EQ(platform::SerialDeviceName(3), "/dev/ttyS2");
}

TEST_F(ConsoleSerialLine, EveryAcceptedRateIsSetOnTheLine) {
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(line->HostPath()));
  // 256000 has no termios speed constant on Linux, so the rate is read back from the line as a
  // plain number.
  for (int baud : {38400, 57600, 115200, 256000}) {
    EXPECT_TRUE(port.Setup(baud)) << baud;
    EXPECT_EQ(platform::ReadArbitraryBaud(port.Handle()), baud);
  }
}

TEST_F(ConsoleSerialLine, BytesCrossBothWaysUnchanged) {
  platform::SerialPort port;
  ASSERT_TRUE(port.Open(line->HostPath()));
  ASSERT_TRUE(port.Setup(115200));
  const int board = testsupport::OpenRaw(line->BoardPath());
  ASSERT_GE(board, 0);
  // One of each byte value, so any translation or loss on the line shows up in the comparison.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  size_t written = 0;
  ASSERT_TRUE(port.Write(all.data(), all.size(), written, 1000));
  EXPECT_EQ(written, 256u);
  std::vector<uint8_t> got;
  const auto start = Clock::now();
  // A read may bring just part of the data, so pieces are gathered until 256 have come; the time
  // limit ends a failing run.
  while (got.size() < 256 && SecondsSince(start) < 5) {
    uint8_t b[512];
    const ssize_t n = ::read(board, b, sizeof b);
    if (n > 0) got.insert(got.end(), b, b + n);
    else ::usleep(1000);
  }
  EXPECT_EQ(got, all) << "raw 8-bit line: no byte translated";
  // These are bytes a terminal line may alter or swallow: carriage return and line feed, the flow
  // control characters 0x11 and 0x13, and 0xff.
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
  // Read has to overwrite the 99, so the 0 below proves that it sets the count even when nothing
  // came.
  size_t n = 99;
  const auto start = Clock::now();
  // Running out of time is no error: the call succeeds with a count of 0.
  EXPECT_TRUE(port.Read(b, sizeof b, n, 200));
  EXPECT_EQ(n, 0u);
  const double s = SecondsSince(start);
  // The bound sits a little below the 200 ms asked for, leaving room for timer inaccuracy while
  // still showing that the call waited.
  EXPECT_GE(s, 0.15);
  EXPECT_LT(s, 2.0);
}

// A path that is no terminal is no port, and opening it writes nothing.
TEST(ConsoleSerialOpen, PathThatIsNoTerminalFailsToOpen) {
  testsupport::TempDir dir;
  const std::string file = (dir / "firmware.bin").string();
  testsupport::WriteFile(file, "firmware bytes");
  // The two devices can be opened like ordinary files, so a successful open alone does not make a
  // path a port.
  for (const std::string& path : {file, std::string("/dev/null"), std::string("/dev/zero")}) {
    platform::SerialPort port;
    EXPECT_FALSE(port.Open(path)) << path;
    EXPECT_FALSE(port.IsOpen()) << path;
  }
  EXPECT_EQ(testsupport::ReadFile(file), "firmware bytes");
}

TEST(ConsoleSerialOpen, MissingDeviceFailsToOpen) {
  platform::SerialPort port;
  EXPECT_FALSE(port.Open("/nonexistent/tty"));
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
