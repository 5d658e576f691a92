// Fake USB devices on a fake bus for the suites of platform/usb and of the
// console: devices that name their interface GUID through a Microsoft OS 2.0
// or 1.0 descriptor (or not at all), with bulk pipes that can be wired to an
// answering party such as the simulated board.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/usb/usb_device.h"

namespace usbtest {

using platform::UsbEndpoint;

// Low byte first, the order USB uses for its multi-byte fields; the 32-bit form below builds on
// it.
inline void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, unsigned x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Widens one char to one 16-bit unit, which is right for ASCII alone; the names and GUIDs here are
// ASCII.
inline std::vector<uint8_t> Utf16(const std::string& s) {
  std::vector<uint8_t> v;
  for (char c : s) Put16(v, static_cast<unsigned char>(c));
  return v;
}

// An MS OS 2.0 descriptor set with one DeviceInterfaceGUIDs property.
inline std::vector<uint8_t> MsOs20Set(const std::string& guid, bool inFunctionOfInterface1 = false) {
  const auto name = Utf16(std::string("DeviceInterfaceGUIDs") + '\0');
  const auto data = Utf16(guid + '\0' + '\0');
  std::vector<uint8_t> prop;
  // The 10 covers the five 16-bit fields of this property. With a GUID of 38 characters the name
  // takes 42 bytes and the data 80, so the length is 132.
  Put16(prop, static_cast<unsigned>(10 + name.size() + data.size()));
  Put16(prop, 4);
  Put16(prop, 7);
  Put16(prop, static_cast<unsigned>(name.size()));
  prop.insert(prop.end(), name.begin(), name.end());
  Put16(prop, static_cast<unsigned>(data.size()));
  prop.insert(prop.end(), data.begin(), data.end());
  std::vector<uint8_t> body;
  if (inFunctionOfInterface1) {
    // The optional header is 8 bytes long, and its last field counts the header plus the property,
    // 8 + 132 = 140 for a 38-character GUID.
    Put16(body, 8);
    Put16(body, 2);
    body.push_back(1);
    body.push_back(0);
    Put16(body, static_cast<unsigned>(8 + prop.size()));
  }
  body.insert(body.end(), prop.begin(), prop.end());
  std::vector<uint8_t> set;
  Put16(set, 10);
  Put16(set, 0);
  Put32(set, 0x06030000);
  Put16(set, static_cast<unsigned>(10 + body.size()));
  set.insert(set.end(), body.begin(), body.end());
  return set;
}

inline std::vector<uint8_t> Bos(uint16_t setLength, uint8_t vendor) {
  static const uint8_t uuid[16] = {0xDF, 0x60, 0xDD, 0xD8, 0x89, 0x45, 0xC7, 0x4C,
                                   0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F};
  std::vector<uint8_t> bos = {5, 0x0F, 0, 0, 1};
  std::vector<uint8_t> cap = {28, 0x10, 0x05, 0};
  cap.insert(cap.end(), uuid, uuid + 16);
  Put32(cap, 0x06030000);
  Put16(cap, setLength);
  cap.push_back(vendor);
  cap.push_back(0);
  bos.insert(bos.end(), cap.begin(), cap.end());
  // The length is filled in last, once it is known: 5 + 28 = 33. It fits the low byte, so the high
  // one stays 0.
  bos[2] = static_cast<uint8_t>(bos.size());
  return bos;
}

inline std::vector<uint8_t> MsOs10Properties(const std::string& guid) {
  const auto name = Utf16(std::string("DeviceInterfaceGUID") + '\0');
  const auto data = Utf16(guid + '\0');
  std::vector<uint8_t> section;
  // Here 14 is the size of the section's four fixed fields, 4 + 4 + 2 + 4. A 38-character GUID
  // gives 14 + 40 + 78 = 132, and 142 with the 10 bytes put in front below.
  Put32(section, static_cast<unsigned>(14 + name.size() + data.size()));
  Put32(section, 1);
  Put16(section, static_cast<unsigned>(name.size()));
  section.insert(section.end(), name.begin(), name.end());
  Put32(section, static_cast<unsigned>(data.size()));
  section.insert(section.end(), data.begin(), data.end());
  std::vector<uint8_t> out;
  Put32(out, static_cast<unsigned>(10 + section.size()));
  Put16(out, 0x0100);
  Put16(out, 5);
  Put16(out, 1);
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

inline UsbEndpoint Ep(uint8_t address, uint8_t attributes) {
  UsbEndpoint e;
  e.address = address;
  e.attributes = attributes;
  return e;
}

struct DeviceLog {
  int opened = 0;
  int claimed = 0;
  int bulkReads = 0;
};

class FakeDevice : public platform::UsbDeviceIo {
 public:
  enum class Kind { MsOs20, MsOs10, None };
  // What the device answers to the bytes written to it (none when empty).
  using Answer = std::function<std::string(const uint8_t* data, size_t length)>;
  // The log is borrowed and used without a null check, so it must be given and must outlive the
  // device. Being outside, it can be read after the device is destroyed.
  FakeDevice(Kind kind, std::string guid, DeviceLog* log, Answer answer = {})
      : kind_(kind), guid_(std::move(guid)), log_(log), answer_(std::move(answer)) {}
  // The 0x80 bit of an address marks the direction towards the host: 0x81 and 0x83 are read from
  // and 0x02 is written to.
  std::vector<UsbEndpoint> endpoints = {Ep(0x81, 2), Ep(0x02, 2), Ep(0x83, 3)};
  std::string pendingIn;  // bytes the device has for the next bulk reads
  // Reads end in a time-out after the bytes they carried, as libusb reports
  // a transfer that the device did not complete in time.
  bool timeOutAfterBytes = false;

  bool Open() override {
    ++log_->opened;
    open_ = true;
    return true;
  }
  void Close() override { open_ = false; }
  // Answers just the requests that fit the device's kind. Discovery takes two steps: the first
  // reply carries a vendor code, 0x42 or 0x21, and the second request must use that code to get
  // the properties. Anything else, and any request to a device of kind None, fails with -1.
  int ControlIn(uint8_t type, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, unsigned) override {
    std::vector<uint8_t> reply;
    if (kind_ == Kind::MsOs20 && type == 0x80 && request == 6 && value == 0x0F00) {
      reply = Bos(static_cast<uint16_t>(MsOs20Set(guid_).size()), 0x42);
    } else if (kind_ == Kind::MsOs20 && type == 0xC0 && request == 0x42 && index == 7) {
      reply = MsOs20Set(guid_);
    } else if (kind_ == Kind::MsOs10 && type == 0x80 && request == 6 && value == 0x03EE) {
      reply = {18, 3};
      const auto s = Utf16("MSFT100");
      reply.insert(reply.end(), s.begin(), s.end());
      reply.push_back(0x21);
      reply.push_back(0);
    } else if (kind_ == Kind::MsOs10 && type == 0xC1 && request == 0x21 && index == 5) {
      reply = MsOs10Properties(guid_);
    } else {
      return -1;
    }
    // A short buffer gets the beginning of the reply, so a caller may fetch a header first and
    // then ask for the full length.
    const size_t n = std::min<size_t>(reply.size(), length);
    std::memcpy(data, reply.data(), n);
    return static_cast<int>(n);
  }
  bool InterfaceEndpoints(int number, std::vector<UsbEndpoint>& out) override {
    if (number != 0) return false;
    out = endpoints;
    return true;
  }
  bool ClaimInterface(int) override {
    ++log_->claimed;
    return claimable;
  }
  bool claimable = true;
  void ReleaseInterface(int) override {}
  bool BulkTransfer(uint8_t endpoint, uint8_t* data, int length, int& transferred, unsigned,
                    bool& timedOut) override {
    timedOut = false;
    transferred = 0;
    // A closed device fails without reporting a time-out, while an open one with nothing to send
    // reports one.
    if (!open_) return false;
    if (endpoint & 0x80) {
      ++log_->bulkReads;
      if (pendingIn.empty()) {
        timedOut = true;
        return false;
      }
      // What does not fit stays for the next read: 10 bytes waiting and a length of 4 come out as
      // 4, 4 and 2.
      const size_t n = std::min<size_t>(pendingIn.size(), static_cast<size_t>(length));
      std::memcpy(data, pendingIn.data(), n);
      pendingIn.erase(0, n);
      transferred = static_cast<int>(n);
      // Failure comes together with a non-zero count here; a caller that looks at the result alone
      // would lose these bytes, which are already off the queue.
      if (timeOutAfterBytes) {
        timedOut = true;
        return false;
      }
      return true;
    }
    // The answer is made during the write itself, so it is waiting before the next read; answers
    // to several writes queue up in order.
    if (answer_) pendingIn += answer_(data, static_cast<size_t>(length));
    transferred = length;
    return true;
  }

 private:
  Kind kind_;
  std::string guid_;
  DeviceLog* log_;
  Answer answer_;
  bool open_ = false;
};

class FakeBus : public platform::UsbBus {
 public:
  std::vector<std::function<std::unique_ptr<platform::UsbDeviceIo>()>> makers;
  std::vector<std::unique_ptr<platform::UsbDeviceIo>> ListDevices() override {
    std::vector<std::unique_ptr<platform::UsbDeviceIo>> out;
    // The makers run again on each listing, so a device's state need not carry over from one
    // listing to the next.
    for (auto& m : makers) out.push_back(m());
    return out;
  }
};

inline const char kPellan[] = "{B35924D6-3E16-4A9E-9782-5524A4B79BAC}";
inline const char kGeneric[] = "{0F288B0C-E4A4-4166-9C2C-B23CF0310199}";

}  // namespace usbtest
