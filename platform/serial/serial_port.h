// A serial port over POSIX termios: a COM port of the boards' tools, a USB
// serial adapter or a pseudo-terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The device that stands for COM<port>: /dev/ttyS<port-1>.
std::string SerialDeviceName(int port);

// Sets the line's input and output speed to any rate through the kernel's
// arbitrary-rate call (termios2 with BOTHER). False when the call fails.
bool SetArbitraryBaud(int fd, int baud);
// Reads the output speed that the line is set to (0 when it cannot be read).
int ReadArbitraryBaud(int fd);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device for reading and writing. False when it cannot be opened
  // or is no terminal.
  bool Open(const std::string& device);
  // Raw 8 data bits, no parity, one stop bit at the given rate.
  bool Setup(int baud);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }

  // Reads what has arrived, at most `size` bytes; waits up to timeout_ms for
  // the first byte. False on a port error; true with got == 0 on time-out.
  bool Read(uint8_t* buffer, size_t size, size_t& got, int timeout_ms);
  // Writes all bytes, waiting up to timeout_ms for the line to take each
  // part. False on a port error; `written` says how many went out.
  bool Write(const uint8_t* data, size_t length, size_t& written, int timeout_ms);

 private:
  int fd_ = -1;
};

}  // namespace platform
