// The real bus, through libusb-1.0.
#include <libusb.h>

#include "platform/usb/usb_device.h"

namespace platform {

namespace {

// One USB device, usable before it is opened: InterfaceEndpoints needs only device_, while
// transfers and claims need handle_ and fail without it.
class LibusbDevice : public UsbDeviceIo {
 public:
  // The extra reference keeps the device alive after ListDevices frees its list; the destructor
  // gives it back, after closing the handle.
  LibusbDevice(libusb_device* device) : device_(libusb_ref_device(device)) {}
  ~LibusbDevice() override {
    Close();
    libusb_unref_device(device_);
  }
  bool Open() override {
    if (handle_) return true;
    return libusb_open(device_, &handle_) == 0;
  }
  void Close() override {
    if (handle_) libusb_close(handle_);
    handle_ = nullptr;
  }
  int ControlIn(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                uint8_t* data, uint16_t length, unsigned timeoutMs) override {
    if (!handle_) return -1;
    const int r = libusb_control_transfer(handle_, requestType, request, value, index, data,
                                          length, timeoutMs);
    // Every libusb error becomes -1, so 0 still means a transfer that succeeded without data.
    return r < 0 ? -1 : r;
  }
  bool InterfaceEndpoints(int interfaceNumber, std::vector<UsbEndpoint>& out) override {
    libusb_config_descriptor* config = nullptr;
    // Fails when the device is unconfigured. The descriptor is libusb's allocation, so the search
    // below leaves its loops by found and break to reach the free call.
    if (libusb_get_active_config_descriptor(device_, &config) != 0) return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
      const libusb_interface& itf = config->interface[i];
      for (int a = 0; a < itf.num_altsetting; ++a) {
        const libusb_interface_descriptor& alt = itf.altsetting[a];
        // Only the default alternate setting counts. Its endpoints are appended to out, which is
        // not cleared first.
        if (alt.bInterfaceNumber != interfaceNumber || alt.bAlternateSetting != 0) continue;
        for (int e = 0; e < alt.bNumEndpoints; ++e)
          out.push_back({alt.endpoint[e].bEndpointAddress, alt.endpoint[e].bmAttributes});
        found = true;
        break;
      }
    }
    libusb_free_config_descriptor(config);
    return found;
  }
  bool ClaimInterface(int interfaceNumber) override {
    if (!handle_) return false;
    // Lets libusb detach a kernel driver on claiming and reattach it on release. The result is
    // ignored because some platforms lack this; the claim itself decides.
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    return libusb_claim_interface(handle_, interfaceNumber) == 0;
  }
  void ReleaseInterface(int interfaceNumber) override {
    if (handle_) libusb_release_interface(handle_, interfaceNumber);
  }
  bool BulkTransfer(uint8_t endpoint, uint8_t* data, int length, int& transferred,
                    unsigned timeoutMs, bool& timedOut) override {
    transferred = 0;
    timedOut = false;
    if (!handle_) return false;
    const int r = libusb_bulk_transfer(handle_, endpoint, data, length, &transferred, timeoutMs);
    // A time-out returns false too, but transferred may then be above zero, so a caller must look
    // at it before sending or reading again.
    if (r == LIBUSB_ERROR_TIMEOUT) timedOut = true;
    return r == 0;
  }

 private:
  libusb_device* device_;
  libusb_device_handle* handle_ = nullptr;
};

// Owns the libusb context. Devices from ListDevices belong to that context and must be destroyed
// before the bus, whose destructor ends it.
class LibusbBus : public UsbBus {
 public:
  explicit LibusbBus(libusb_context* context) : context_(context) {}
  ~LibusbBus() override { libusb_exit(context_); }
  std::vector<std::unique_ptr<UsbDeviceIo>> ListDevices() override {
    std::vector<std::unique_ptr<UsbDeviceIo>> out;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    // On an error n is negative, so the loop is skipped and the result is empty.
    for (ssize_t i = 0; i < n; ++i) out.push_back(std::make_unique<LibusbDevice>(list[i]));
    if (list) libusb_free_device_list(list, 1);
    return out;
  }

 private:
  libusb_context* context_;
};

}  // namespace

std::unique_ptr<UsbBus> OpenSystemUsbBus() {
  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) return nullptr;
  return std::make_unique<LibusbBus>(context);
}

}  // namespace platform
