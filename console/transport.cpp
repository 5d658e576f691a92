#include "console/transport.h"

#include <cstdio>

bool SerialTransport::ReadByte(uint8_t& byte, int timeoutMs) {
  if (!port_.IsOpen()) return false;
  if (pos_ < fill_) {
    byte = cache_[pos_++];
    return true;
  }
  size_t got = 0;
  if (!port_.Read(cache_, sizeof cache_, got, timeoutMs) || got == 0) return false;
  fill_ = got;
  pos_ = 1;
  byte = cache_[0];
  return true;
}

bool SerialTransport::WriteBytes(const uint8_t* data, size_t length, int timeoutMs) {
  size_t written = 0;
  const bool ok = port_.Write(data, length, written, timeoutMs);
  if (written != length) {
    std::fputs("ERROR : UART Device is not works\n", stdout);
    std::fflush(stdout);
  }
  // A short run without a port error still counts as written; the missing
  // acknowledgement then fails the request.
  return ok;
}

bool UsbTransport::ReadUsbBulk(int& count, int timeoutMs) {
  count = 0;
  ++bulkReads_;
  return usb_.port.Read(cache_.data(), static_cast<int>(cache_.size()), count,
                        static_cast<unsigned>(timeoutMs));
}

bool UsbTransport::ReadByte(uint8_t& byte, int timeoutMs) {
  if (pos_ < fill_) {
    byte = cache_[pos_++];
    return true;
  }
  int count = 0;
  if (!ReadUsbBulk(count, timeoutMs) || count <= 0) return false;
  fill_ = count;
  pos_ = 1;
  byte = cache_[0];
  return true;
}

bool UsbTransport::WriteBytes(const uint8_t* data, size_t length, int timeoutMs) {
  return usb_.port.Write(data, static_cast<int>(length), static_cast<unsigned>(timeoutMs));
}
