// USB access for the console: the devices on the bus, their Microsoft OS
// descriptors (where a WinUSB device names its interface GUIDs) and an open
// device's bulk pipes. The bus and device interfaces are the seam between the
// search logic and libusb, so that the logic can run against fake devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct UsbEndpoint {
  uint8_t address = 0;     // bit 7 set: IN
  uint8_t attributes = 0;  // low two bits: transfer type, 2 = bulk
};

// One device on the bus.
class UsbDeviceIo {
 public:
  virtual ~UsbDeviceIo() = default;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // A control transfer from the device into `data`; the byte count, or -1.
  virtual int ControlIn(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                        uint8_t* data, uint16_t length, unsigned timeoutMs) = 0;
  // The endpoints of an interface's alternate setting 0.
  virtual bool InterfaceEndpoints(int interfaceNumber, std::vector<UsbEndpoint>& out) = 0;
  virtual bool ClaimInterface(int interfaceNumber) = 0;
  virtual void ReleaseInterface(int interfaceNumber) = 0;
  // One bulk transfer; `transferred` is set even when the transfer timed out.
  // Returns false on an error other than a time-out.
  virtual bool BulkTransfer(uint8_t endpoint, uint8_t* data, int length, int& transferred,
                            unsigned timeoutMs, bool& timedOut) = 0;
};

// The devices present on the bus, in the bus's order.
class UsbBus {
 public:
  virtual ~UsbBus() = default;
  virtual std::vector<std::unique_ptr<UsbDeviceIo>> ListDevices() = 0;
};

// The bus of the machine, through libusb. Null when libusb cannot start.
std::unique_ptr<UsbBus> OpenSystemUsbBus();

// --- Microsoft OS descriptors -------------------------------------------

// A GUID text compared without regard to case and to surrounding braces.
bool SameGuid(const std::string& a, const std::string& b);

// From a BOS descriptor: the MS OS 2.0 platform capability's vendor code and
// descriptor-set length. False when the BOS has no such capability.
bool FindMsOs20Capability(const uint8_t* bos, size_t length, uint8_t& vendorCode,
                          uint16_t& setLength);
// The DeviceInterfaceGUID(s) registry properties of an MS OS 2.0 descriptor
// set that apply to interface 0 (device-wide, or in the function subset whose
// first interface is 0).
std::vector<std::string> ParseMsOs20InterfaceGuids(const uint8_t* set, size_t length);
// The vendor code of an MS OS 1.0 string descriptor (index 0xEE); false when
// the descriptor is not "MSFT100".
bool ParseMsOs10String(const uint8_t* data, size_t length, uint8_t& vendorCode);
// The DeviceInterfaceGUID(s) properties of an MS OS 1.0 extended-properties
// feature descriptor.
std::vector<std::string> ParseMsOs10InterfaceGuids(const uint8_t* data, size_t length);

// Every interface GUID that the device's Microsoft OS descriptors name for
// interface 0 (2.0 first, then 1.0). The device must be open.
std::vector<std::string> ReadDeviceInterfaceGuids(UsbDeviceIo& device);

// --- An open device with its bulk pipes ---------------------------------

class UsbPort {
 public:
  UsbPort() = default;
  ~UsbPort();
  UsbPort(const UsbPort&) = delete;
  UsbPort& operator=(const UsbPort&) = delete;

  // Opens the first device on the bus whose Microsoft OS descriptor names
  // `guid`, claims interface 0 and finds its bulk pipes (the last bulk IN and
  // the last bulk OUT endpoint win). False when none is found or usable.
  bool OpenByInterface(UsbBus& bus, const std::string& guid);
  // Why the last OpenByInterface failed on a device that names the
  // interface ("" when no such device was found).
  const std::string& LastError() const { return error_; }
  void Close();
  bool IsOpen() const { return device_ != nullptr; }
  uint8_t InPipe() const { return in_; }
  uint8_t OutPipe() const { return out_; }

  // One bulk read of up to `size` bytes. False on error, or on a time-out
  // before any byte came (a time-out after some bytes keeps them).
  bool Read(uint8_t* buffer, int size, int& got, unsigned timeoutMs);
  // One bulk write of the whole run. False on error, time-out or short write.
  bool Write(const uint8_t* data, int length, unsigned timeoutMs);

  // The bulk pipes of an endpoint list; false without both.
  static bool FindBulkPipes(const std::vector<UsbEndpoint>& endpoints, uint8_t& in, uint8_t& out);

 private:
  std::unique_ptr<UsbDeviceIo> device_;
  std::string error_;
  uint8_t in_ = 0;
  uint8_t out_ = 0;
};

}  // namespace platform
