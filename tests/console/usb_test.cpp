// The console over the USB transport: board names to interface GUIDs, the
// receive cache and connecting, against fake devices on a fake bus (some of
// them wired to the simulated board).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/my_link_warden.h"
#include "platform/usb/usb_device.h"
#include "tests/console/board_sim.h"
#include "tests/platform/usb/fake_usb.h"

using namespace console;

namespace {

using usbtest::DeviceLog;
using usbtest::Ep;
using usbtest::FakeBus;
using usbtest::FakeDevice;
using usbtest::kGeneric;
using usbtest::kPellan;

// Wires a fake device's bulk pipes to the simulated board.
FakeDevice::Answer BoardAnswers(boardsim::BoardSimulator& board) {
  return [&board](const uint8_t* data, size_t length) { return board.Feed(data, length); };
}

TEST(ConsoleUsbGuid, NamesAreLookedUpWithoutRegardToCase) {
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("PELLAN"), kPellan);
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("usb"), kGeneric);
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("Verano"), "{FEA0E67F-CED4-4CF7-BCE1-78366DFD29FC}");
  EXPECT_STREQ(CLinkWarden::GetInterfaceGuid("ostral"), "{B91D9E33-6927-4B4D-A40D-484C312B8C26}");
  EXPECT_EQ(CLinkWarden::GetInterfaceGuid("com"), nullptr);
  EXPECT_TRUE(platform::SameGuid("b35924d6-3e16-4a9e-9782-5524a4b79bac", kPellan));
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
    return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kPellan, &log, BoardAnswers(board));
  });
  CMyLinkWarden warden;
  warden.SetOutput([](std::string_view) {});
  warden.SetUsbBus(std::move(bus));
  ASSERT_TRUE(warden.Connect(TRANSPORT_USB, "Pellan", 0));
  EXPECT_TRUE(warden.m_bConnected);
  EXPECT_EQ(warden.usb().pipeIn, 0x81);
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
    return std::make_unique<FakeDevice>(FakeDevice::Kind::MsOs20, kGeneric, &log, BoardAnswers(board));
  });
  CMyLinkWarden warden;
  warden.SetOutput([](std::string_view) {});
  warden.SetUsbBus(std::move(bus));
  EXPECT_FALSE(warden.Connect(TRANSPORT_USB, "usb", 0));
  EXPECT_FALSE(warden.m_bConnected);
  EXPECT_FALSE(warden.usb().port.IsOpen());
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
    EXPECT_FALSE(warden.usb().port.IsOpen());
  }
}

}  // namespace
