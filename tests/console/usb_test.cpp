// The USB transport: the device search through Microsoft OS descriptors, the
// bulk pipes and the receive cache, against fake devices on a fake bus (one
// of them wired to the simulated board).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/my_link_warden.h"
#include "platform/usb/usb_device.h"
#include "tests/console/board_sim.h"

using namespace console;

namespace {

using platform::UsbEndpoint;

void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, unsigned x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
std::vector<uint8_t> Utf16(const std::string& s) {
  std::vector<uint8_t> v;
  for (char c : s) Put16(v, static_cast<unsigned char>(c));
  return v;
}

// An MS OS 2.0 descriptor set with one DeviceInterfaceGUIDs property.
std::vector<uint8_t> MsOs20Set(const std::string& guid, bool inFunctionOfInterface1 = false) {
  const auto name = Utf16(std::string("DeviceInterfaceGUIDs") + '\0');
  const auto data = Utf16(guid + '\0' + '\0');
  std::vector<uint8_t> prop;
  Put16(prop, static_cast<unsigned>(10 + name.size() + data.size()));
  Put16(prop, 4);
  Put16(prop, 7);
  Put16(prop, static_cast<unsigned>(name.size()));
  prop.insert(prop.end(), name.begin(), name.end());
  Put16(prop, static_cast<unsigned>(data.size()));
  prop.insert(prop.end(), data.begin(), data.end());
  std::vector<uint8_t> body;
  if (inFunctionOfInterface1) {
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

std::vector<uint8_t> Bos(uint16_t setLength, uint8_t vendor) {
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
  bos[2] = static_cast<uint8_t>(bos.size());
  return bos;
}

std::vector<uint8_t> MsOs10Properties(const std::string& guid) {
  const auto name = Utf16(std::string("DeviceInterfaceGUID") + '\0');
  const auto data = Utf16(guid + '\0');
  std::vector<uint8_t> section;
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

UsbEndpoint Ep(uint8_t address, uint8_t attributes) {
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
  FakeDevice(Kind kind, std::string guid, DeviceLog* log, boardsim::BoardSimulator* board = nullptr)
      : kind_(kind), guid_(std::move(guid)), log_(log), board_(board) {}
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
    if (!open_) return false;
    if (endpoint & 0x80) {
      ++log_->bulkReads;
      if (pendingIn.empty()) {
        timedOut = true;
        return false;
      }
      const size_t n = std::min<size_t>(pendingIn.size(), static_cast<size_t>(length));
      std::memcpy(data, pendingIn.data(), n);
      pendingIn.erase(0, n);
      transferred = static_cast<int>(n);
      if (timeOutAfterBytes) {
        timedOut = true;
        return false;
      }
      return true;
    }
    if (board_) pendingIn += board_->Feed(data, static_cast<size_t>(length));
    transferred = length;
    return true;
  }

 private:
  Kind kind_;
  std::string guid_;
  DeviceLog* log_;
  boardsim::BoardSimulator* board_;
  bool open_ = false;
};

class FakeBus : public platform::UsbBus {
 public:
  std::vector<std::function<std::unique_ptr<platform::UsbDeviceIo>()>> makers;
  std::vector<std::unique_ptr<platform::UsbDeviceIo>> ListDevices() override {
    std::vector<std::unique_ptr<platform::UsbDeviceIo>> out;
    for (auto& m : makers) out.push_back(m());
    return out;
  }
};

const char kPellan[] = "{B35924D6-3E16-4A9E-9782-5524A4B79BAC}";
const char kGeneric[] = "{0F288B0C-E4A4-4166-9C2C-B23CF0310199}";

TEST(ConsoleUsbGuid, NamesAreLookedUpWithoutRegardToCase) {
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("PELLAN"), kPellan);
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("usb"), kGeneric);
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("Verano"), "{FEA0E67F-CED4-4CF7-BCE1-78366DFD29FC}");
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("ostral"), "{B91D9E33-6927-4B4D-A40D-484C312B8C26}");
  EXPECT_EQ(CLinkWarden::GetInterfaceGuid("com"), nullptr);
  EXPECT_TRUE(platform::SameGuid("b35924d6-3e16-4a9e-9782-5524a4b79bac", kPellan));
}

TEST(ConsoleUsbDescriptors, InterfaceGuidIsReadFromMsOs20AndMsOs10) {
  DeviceLog log;
  FakeDevice v2(FakeDevice::Kind::MsOs20, kPellan, &log);
  FakeDevice v1(FakeDevice::Kind::MsOs10, kGeneric, &log);
  FakeDevice none(FakeDevice::Kind::None, kGeneric, &log);
  EXPECT_EQ(platform::ReadDeviceInterfaceGuids(v2), std::vector<std::string>{kPellan});
  EXPECT_EQ(platform::ReadDeviceInterfaceGuids(v1), std::vector<std::string>{kGeneric});
  EXPECT_TRUE(platform::ReadDeviceInterfaceGuids(none).empty());
  // A property inside the function subset of interface 1 is not interface 0's.
  const auto set = MsOs20Set(kPellan, true);
  EXPECT_TRUE(platform::ParseMsOs20InterfaceGuids(set.data(), set.size()).empty());
  // Truncated descriptors give nothing rather than reading past their end.
  for (size_t cut = 0; cut < MsOs20Set(kPellan).size(); cut += 7) {
    const auto s = MsOs20Set(kPellan);
    platform::ParseMsOs20InterfaceGuids(s.data(), cut);
    const auto p = MsOs10Properties(kPellan);
    platform::ParseMsOs10InterfaceGuids(p.data(), std::min(cut, p.size()));
  }
}

TEST(ConsoleUsbPipes, LastBulkInAndOutWinAndInterruptPipesAreSkipped) {
  uint8_t in = 0, out = 0;
  EXPECT_TRUE(platform::UsbPort::FindBulkPipes({{0x81, 2}, {0x01, 2}, {0x85, 2}, {0x86, 3}, {0x04, 2}},
                                               in, out));
  EXPECT_EQ(in, 0x85);
  EXPECT_EQ(out, 0x04);
  EXPECT_FALSE(platform::UsbPort::FindBulkPipes({{0x81, 2}, {0x02, 3}}, in, out));
}

TEST(ConsoleUsbSearch, FirstDeviceNamingTheInterfaceIsOpened) {
  DeviceLog a, b, c;
  FakeBus bus;
  bus.makers.push_back([&] { return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kGeneric, &a); });
  bus.makers.push_back([&] { return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs10, kPellan, &b); });
  bus.makers.push_back([&] { return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kPellan, &c); });
  platform::UsbPort port;
  ASSERT_TRUE(port.OpenByInterface(bus, kPellan));
  EXPECT_EQ(b.claimed, 1);
  EXPECT_EQ(c.claimed, 0);
  EXPECT_EQ(port.InPipe(), 0x81);
  EXPECT_EQ(port.OutPipe(), 0x02);
  platform::UsbPort other;
  EXPECT_FALSE(other.OpenByInterface(bus, "{00000000-0000-0000-0000-000000000001}"));
}

TEST(ConsoleUsbCache, OneBulkReadServesTheFollowingBytes) {
  DeviceLog log;
  FakeBus bus;
  FakeDevice* device = nullptr;
  bus.makers.push_back([&] {
    auto d = std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kGeneric, &log);
    d->pendingIn = "0123456789";
    device = d.get();
    return d;
  });
  usb_device usb;
  ASSERT_TRUE(usb.port.OpenByInterface(bus, kGeneric));
  UsbTransport transport(usb);
  uint8_t b = 0;
  ASSERT_TRUE(transport.ReadByte(b, 100));
  EXPECT_EQ(b, '0');
  for (int i = 1; i < 10; ++i) {
    ASSERT_TRUE(transport.ReadByte(b, 100));
    EXPECT_EQ(b, '0' + i);
  }
  EXPECT_EQ(log.bulkReads, 1);
  EXPECT_FALSE(transport.ReadByte(b, 100)) << "an empty pipe times out";
  EXPECT_EQ(log.bulkReads, 2);
  (void)device;
}

TEST(ConsoleUsbCache, ReadThatTimesOutPartWayKeepsTheBytesItCarried) {
  DeviceLog log;
  FakeBus bus;
  bus.makers.push_back([&] {
    auto d = std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kGeneric, &log);
    d->pendingIn = "+$OK#9a";
    d->timeOutAfterBytes = true;
    return d;
  });
  usb_device usb;
  ASSERT_TRUE(usb.port.OpenByInterface(bus, kGeneric));
  UsbTransport transport(usb);
  std::string got;
  uint8_t b = 0;
  while (transport.ReadByte(b, 100)) got += static_cast<char>(b);
  EXPECT_EQ(got, "+$OK#9a");
  EXPECT_EQ(log.bulkReads, 2) << "one read carried the bytes, the next found none";
}

TEST(ConsoleUsbConnect, BoardOnUsbAnswersTheLinkCheckAndMemory) {
  DeviceLog log;
  boardsim::BoardSimulator board;
  auto bus = std::make_unique<FakeBus>();
  bus->makers.push_back([&] {
    return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kPellan, &log, &board);
  });
  CMyLinkWarden warden;
  warden.SetOutput([](std::string_view) {});
  warden.SetUsbBus(std::move(bus));
  ASSERT_TRUE(warden.Connect(TRANSPORT_USB, "Pellan", 0));
  EXPECT_TRUE(warden.m_bConnected);
  EXPECT_EQ(warden.m_usb.pipeIn, 0x81);
  std::vector<BYTE> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i ^ (i >> 8));
  ASSERT_TRUE(warden.WriteMemory(0x1000, data.data(), static_cast<int>(data.size())));
  std::vector<BYTE> back(data.size());
  ASSERT_TRUE(warden.ReadMemory(0x1000, back.data(), static_cast<int>(back.size())));
  EXPECT_EQ(back, data);
}

TEST(ConsoleUsbConnect, FailedLinkCheckLeavesTheDeviceClosed) {
  DeviceLog log;
  boardsim::BoardSimulator board;
  board.faults.silent = true;
  auto bus = std::make_unique<FakeBus>();
  bus->makers.push_back([&] {
    return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kGeneric, &log, &board);
  });
  CMyLinkWarden warden;
  warden.SetOutput([](std::string_view) {});
  warden.SetUsbBus(std::move(bus));
  EXPECT_FALSE(warden.Connect(TRANSPORT_USB, "usb", 0));
  EXPECT_FALSE(warden.m_bConnected);
  EXPECT_FALSE(warden.m_usb.port.IsOpen());
  EXPECT_FALSE(warden.Connect(TRANSPORT_USB, "nosuchboard", 0));
}

}  // namespace

namespace {

TEST(ConsoleUsbConnect, DeviceThatCannotBeUsedIsReported) {
  struct Case {
    bool claimable;
    bool bulkPipes;
    const char* out;
  };
  const Case cases[] = {
      {false, true, "USB device error: interface 0 cannot be claimed (in use, or no permission).\n"},
      {true, false, "USB device error: interface 0 has no bulk IN and OUT pipes.\n"},
  };
  for (const Case& c : cases) {
    DeviceLog log;
    auto bus = std::make_unique<FakeBus>();
    bus->makers.push_back([&] {
      auto d = std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs10, kPellan, &log);
      d->claimable = c.claimable;
      if (!c.bulkPipes) d->endpoints = {Ep(0x81, 3)};
      return d;
    });
    CMyLinkWarden warden;
    std::string out;
    warden.SetOutput([&](std::string_view s) { out += s; });
    warden.SetUsbBus(std::move(bus));
    EXPECT_FALSE(warden.Connect(TRANSPORT_USB, "pellan", 0));
    EXPECT_EQ(out, c.out);
    EXPECT_FALSE(warden.m_usb.port.IsOpen());
  }
}

}  // namespace
