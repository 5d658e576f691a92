#include "console/transport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace console {

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool SerialTransport::ReadByte(uint8_t& byte, int timeoutMs) {
  if (!port_.IsOpen()) return false;
  if (pos_ < fill_) {
    byte = cache_[pos_++];
    return true;
  }
  size_t got = 0;
  if (!port_.Read(cache_, sizeof cache_, got, std::max(timeoutMs, 0)) || got == 0) return false;
  fill_ = got;
  pos_ = 1;
  byte = cache_[0];
  return true;
}

bool SerialTransport::WriteBytes(const uint8_t* data, size_t length, int timeoutMs) {
  size_t written = 0;
  const bool ok = port_.Write(data, length, written, std::max(timeoutMs, 0));
  if (written != length) {
    std::fputs("ERROR : UART Device is not works\n", stdout);
    std::fflush(stdout);
  }
  // A short run without a port error still counts as written; the missing
  // acknowledgement then fails the request.
  return ok;
}

size_t SerialTransport::Discard(int quietMs, int maxMs) {
  size_t dropped = fill_ - pos_;
  pos_ = fill_ = 0;
  if (!port_.IsOpen()) return dropped;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(maxMs);
  for (;;) {
    // Nothing dropped yet: only what is already there. Else wait for the
    // line to fall quiet.
    const int wait = dropped == 0 ? 0 : std::min(quietMs, MsLeft(end));
    size_t got = 0;
    if (!port_.Read(cache_, sizeof cache_, got, wait) || got == 0) break;
    dropped += got;
    if (MsLeft(end) == 0) break;
  }
  return dropped;
}

bool UsbTransport::ReadUsbBulk(int& count, int timeoutMs) {
  count = 0;
  ++bulkReads_;
  // A pipe time-out of 0 would mean no limit at all.
  return usb_.port.Read(cache_.data(), static_cast<int>(cache_.size()), count,
                        static_cast<unsigned>(std::max(timeoutMs, 1)));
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
  return usb_.port.Write(data, static_cast<int>(length),
                         static_cast<unsigned>(std::max(timeoutMs, 1)));
}

size_t UsbTransport::Discard(int quietMs, int maxMs) {
  size_t dropped = static_cast<size_t>(fill_ - pos_);
  pos_ = fill_ = 0;
  if (!usb_.port.IsOpen()) return dropped;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(maxMs);
  for (;;) {
    const int wait = dropped == 0 ? 1 : std::max(1, std::min(quietMs, MsLeft(end)));
    int count = 0;
    if (!ReadUsbBulk(count, wait) || count <= 0) break;
    dropped += static_cast<size_t>(count);
    if (MsLeft(end) == 0) break;
  }
  pos_ = fill_ = 0;
  return dropped;
}

}  // namespace console
