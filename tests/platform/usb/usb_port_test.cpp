// The USB port: the interface GUID read from Microsoft OS descriptors, the
// choice of bulk pipes and the device search, against fake devices on a fake
// bus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/usb_device.h"
#include "tests/platform/usb/fake_usb.h"

namespace {

using namespace usbtest;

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

}  // namespace
