#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

std::string SerialDeviceName(int port) {
  return "/dev/ttyS" + std::to_string(port - 1);
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& device) {
  Close();
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A regular file, /dev/null or /dev/zero is no line: what was written to
  // it would be data, and what it gives back no board's reply.
  if (!::isatty(fd)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool SerialPort::Setup(int baud) {
  if (fd_ < 0) return false;
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return false;
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
  // Every rate, the standard ones and 256000 alike, goes through the
  // arbitrary-rate call so that one path sets them all.
  return SetArbitraryBaud(fd_, baud);
}

void SerialPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

int RemainingMs(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      end - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool SerialPort::Read(uint8_t* buffer, size_t size, size_t& got, int timeout_ms) {
  got = 0;
  if (fd_ < 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n > 0) {
      got = static_cast<size_t>(n);
      return true;
    }
    if (n == 0) return false;  // the other side hung up
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const int left = RemainingMs(end);
    if (left == 0) return true;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, left);
    if (r < 0 && errno != EINTR) return false;
    if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) return false;
    if (r > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) return false;
  }
}

bool SerialPort::Write(const uint8_t* data, size_t length, size_t& written, int timeout_ms) {
  written = 0;
  if (fd_ < 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (written < length) {
    const ssize_t n = ::write(fd_, data + written, length - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const int left = RemainingMs(end);
    if (left == 0) return true;  // the line took no more in time
    pollfd p{fd_, POLLOUT, 0};
    const int r = ::poll(&p, 1, left);
    if (r < 0 && errno != EINTR) return false;
    if (r > 0 && (p.revents & (POLLERR | POLLNVAL | POLLHUP))) return false;
  }
  return true;
}

}  // namespace platform
