// The byte transports under the console's packet layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/serial/serial_port.h"
#include "platform/usb/usb_device.h"

namespace console {

// What the packet layer needs of a link to the board: bytes in, bytes out.
class ByteTransport {
 public:
  virtual ~ByteTransport() = default;
  // The next received byte; false when none arrived within timeoutMs or the
  // link failed. A timeout of 0 still serves a byte that is already there.
  virtual bool ReadByte(uint8_t& byte, int timeoutMs) = 0;
  // The next byte when one was already received and is waiting; false
  // (without waiting) when a read would be needed.
  virtual bool ReadWaitingByte(uint8_t& byte) {
    (void)byte;
    return false;
  }
  // Writes a run of bytes in one transfer; false when it did not go out.
  virtual bool WriteBytes(const uint8_t* data, size_t length, int timeoutMs) = 0;
  // Drops every byte received and not yet read. When something was there,
  // goes on dropping until the line has been quiet for quietMs, at most
  // maxMs in all. Returns the number of bytes dropped.
  virtual size_t Discard(int quietMs, int maxMs) {
    (void)quietMs;
    (void)maxMs;
    return 0;
  }
  // How many bytes a second the line carries; 0 when that is not limited
  // by the line (an in-process link).
  virtual int BytesPerSecond() const { return 0; }
};

// The serial port. Input is taken in as large reads as the line offers and
// served a byte at a time.
class SerialTransport : public ByteTransport {
 public:
  explicit SerialTransport(platform::SerialPort& port) : port_(port) {}
  bool ReadByte(uint8_t& byte, int timeoutMs) override;
  bool ReadWaitingByte(uint8_t& byte) override {
    if (pos_ >= fill_) return false;
    byte = cache_[pos_++];
    return true;
  }
  bool WriteBytes(const uint8_t* data, size_t length, int timeoutMs) override;
  size_t Discard(int quietMs, int maxMs) override;
  // 8 data bits, no parity, one stop bit: ten bit times a byte.
  int BytesPerSecond() const override { return baud_ / 10; }
  void SetBaud(int baud) { baud_ = baud; }
  void Reset() { pos_ = fill_ = 0; }

 private:
  platform::SerialPort& port_;
  uint8_t cache_[4096];
  size_t pos_ = 0;
  size_t fill_ = 0;
  int baud_ = 115200;
};

// The USB device record: the open device and its two bulk pipes.
struct usb_device {
  platform::UsbPort port;
  uint8_t pipeIn = 0;
  uint8_t pipeOut = 0;
};

// USB bulk pipes with the 65536-byte receive cache: one bulk read refills it
// and bytes are served from it one at a time.
class UsbTransport : public ByteTransport {
 public:
  explicit UsbTransport(usb_device& usb) : usb_(usb), cache_(65536) {}
  bool ReadByte(uint8_t& byte, int timeoutMs) override;
  bool ReadWaitingByte(uint8_t& byte) override {
    if (pos_ >= fill_) return false;
    byte = cache_[pos_++];
    return true;
  }
  bool WriteBytes(const uint8_t* data, size_t length, int timeoutMs) override;
  size_t Discard(int quietMs, int maxMs) override;
  // A full-speed bulk pipe carries about a megabyte a second.
  int BytesPerSecond() const override { return 1000000; }
  // One bulk read of up to 65536 bytes into the cache.
  bool ReadUsbBulk(int& count, int timeoutMs);
  void Reset() { pos_ = fill_ = 0; }
  int BulkReads() const { return bulkReads_; }

 private:
  usb_device& usb_;
  std::vector<uint8_t> cache_;
  int pos_ = 0;
  int fill_ = 0;
  int bulkReads_ = 0;
};

}  // namespace console
