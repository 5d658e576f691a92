#include "platform/usb/usb_device.h"

namespace platform {

UsbPort::~UsbPort() { Close(); }

bool UsbPort::FindBulkPipes(const std::vector<UsbEndpoint>& endpoints, uint8_t& in, uint8_t& out) {
  bool haveIn = false, haveOut = false;
  for (const UsbEndpoint& e : endpoints) {
    if ((e.attributes & 0x03) != 2) continue;
    if (e.address & 0x80) {
      in = e.address;
      haveIn = true;
    } else {
      out = e.address;
      haveOut = true;
    }
  }
  return haveIn && haveOut;
}

bool UsbPort::OpenByInterface(UsbBus& bus, const std::string& guid) {
  Close();
  error_.clear();
  for (auto& device : bus.ListDevices()) {
    if (!device->Open()) continue;
    bool match = false;
    for (const std::string& g : ReadDeviceInterfaceGuids(*device))
      if (SameGuid(g, guid)) match = true;
    if (!match) {
      device->Close();
      continue;
    }
    // The first device that names the interface is the one; a fault further
    // on ends the search rather than opening a second board.
    std::vector<UsbEndpoint> endpoints;
    uint8_t in = 0, out = 0;
    if (!device->InterfaceEndpoints(0, endpoints) || !FindBulkPipes(endpoints, in, out)) {
      error_ = "interface 0 has no bulk IN and OUT pipes";
      device->Close();
      return false;
    }
    if (!device->ClaimInterface(0)) {
      error_ = "interface 0 cannot be claimed (in use, or no permission)";
      device->Close();
      return false;
    }
    device_ = std::move(device);
    in_ = in;
    out_ = out;
    return true;
  }
  return false;
}

void UsbPort::Close() {
  if (device_) {
    device_->ReleaseInterface(0);
    device_->Close();
  }
  device_.reset();
  in_ = out_ = 0;
}

bool UsbPort::Read(uint8_t* buffer, int size, int& got, unsigned timeoutMs) {
  got = 0;
  if (!device_) return false;
  bool timedOut = false;
  const bool ok = device_->BulkTransfer(in_, buffer, size, got, timeoutMs, timedOut);
  // A read that timed out part-way still delivered the bytes it carried.
  return (ok || timedOut) && got > 0;
}

bool UsbPort::Write(const uint8_t* data, int length, unsigned timeoutMs) {
  if (!device_) return false;
  int done = 0;
  bool timedOut = false;
  const bool ok = device_->BulkTransfer(out_, const_cast<uint8_t*>(data), length, done,
                                        timeoutMs, timedOut);
  return ok && done == length;
}

}  // namespace platform
