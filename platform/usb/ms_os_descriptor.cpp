/*
 * Finds the interface GUIDs that a USB device reports through its Microsoft OS descriptors.
 * ReadDeviceInterfaceGuids does the transfers: it tries the 2.0 descriptors first and turns to 1.0
 * only when they yield nothing. The parsing functions work on bytes already received and do no
 * transfers themselves. GUIDs come out with one pair of braces, and SameGuid compares them without
 * regard to braces or letter case.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/usb/usb_device.h"

namespace platform {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
  // int after shifting by 24.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// UTF-16LE text of `bytes` bytes to ASCII-only text, stopping at nothing:
// zero characters are kept so that a multi-string can be split afterwards.
std::string Utf16LeToAscii(const uint8_t* p, size_t bytes) {
  std::string out;
  // An odd last byte is dropped: 5 bytes give 2 characters.
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    const uint16_t c = Le16(p + i);
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

// Strips any mix of braces and white space from both ends, so " {AB} " becomes "AB" and a string
// of blanks becomes empty.
std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == '{' || std::isspace(static_cast<unsigned char>(s[a])))) ++a;
  while (b > a && (s[b - 1] == '}' || std::isspace(static_cast<unsigned char>(s[b - 1])))) --b;
  return s.substr(a, b - a);
}

// Splits a multi-string (zero-separated) into its non-empty parts.
void AddGuids(const std::string& multi, std::vector<std::string>& out) {
  size_t start = 0;
  // A last part without a terminator ends at the string's end. "A", zero, "B", zero yields A, B
  // and an empty part that is dropped.
  while (start <= multi.size()) {
    size_t end = multi.find('\0', start);
    if (end == std::string::npos) end = multi.size();
    const std::string part = Trimmed(multi.substr(start, end - start));
    if (!part.empty()) out.push_back("{" + part + "}");
    start = end + 1;
  }
}

bool IsInterfaceGuidName(const std::string& name) {
  // The stored name may include its terminating zero, which would make the comparison below fail.
  std::string n = name;
  while (!n.empty() && n.back() == '\0') n.pop_back();
  return n == "DeviceInterfaceGUID" || n == "DeviceInterfaceGUIDs";
}

// The MS OS 2.0 platform capability UUID {D8DD60DF-4589-4CC7-9CD2-659D9E648A9F}
// in its little-endian byte form.
constexpr uint8_t kMsOs20Uuid[16] = {0xDF, 0x60, 0xDD, 0xD8, 0x89, 0x45, 0xC7, 0x4C,
                                     0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F};

}  // namespace

bool SameGuid(const std::string& a, const std::string& b) {
  const std::string x = Trimmed(a), y = Trimmed(b);
  // Two empty GUIDs do not count as the same.
  if (x.size() != y.size() || x.empty()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(x[i])) !=
        std::tolower(static_cast<unsigned char>(y[i])))
      return false;
  return true;
}

// The outputs are written only when the capability is found, so on false they keep the caller's
// values.
bool FindMsOs20Capability(const uint8_t* bos, size_t length, uint8_t& vendorCode,
                          uint16_t& setLength) {
  if (length < 5 || bos[1] != 0x0F) return false;
  const size_t total = std::min<size_t>(Le16(bos + 2), length);
  size_t pos = bos[0];
  while (pos + 3 <= total) {
    const uint8_t len = bos[pos];
    // A length below 3 cannot hold the fields tested next, and a length of 0 would keep the loop
    // in place for ever.
    if (len < 3 || pos + len > total) break;
    // Device capability, platform kind, with the MS OS 2.0 UUID and at least
    // one descriptor-set information block (8 bytes).
    if (bos[pos + 1] == 0x10 && bos[pos + 2] == 0x05 && len >= 28 &&
        std::memcmp(bos + pos + 4, kMsOs20Uuid, 16) == 0) {
      // The UUID fills bytes 4 to 19 and the block starts at 20: four bytes of Windows version,
      // the set length at 24, the vendor code at 26.
      setLength = Le16(bos + pos + 24);
      vendorCode = bos[pos + 26];
      return true;
    }
    pos += len;
  }
  return false;
}

// Walks the set as a flat list. A subset header's own length covers just the header, so stepping
// by it enters the subset, and functionEnd remembers where the subset stops.
std::vector<std::string> ParseMsOs20InterfaceGuids(const uint8_t* set, size_t length) {
  std::vector<std::string> guids;
  if (length < 10 || Le16(set + 2) != 0x00) return guids;  // set header
  const size_t total = std::min<size_t>(Le16(set + 8), length);
  size_t pos = Le16(set);
  int function = -1;  // first interface of the current function subset
  size_t functionEnd = 0;
  while (pos + 4 <= total) {
    const uint16_t len = Le16(set + pos);
    const uint16_t type = Le16(set + pos + 2);
    if (len < 4 || pos + len > total) break;
    if (function >= 0 && pos >= functionEnd) function = -1;
    if (type == 0x02 && len >= 8) {  // function subset header
      function = set[pos + 4];
      // A function subset header at 18 with a subset length of 140 covers the records up to 158;
      // from there on function is -1 again.
      functionEnd = pos + Le16(set + pos + 6);
    } else if (type == 0x04 && len >= 10 && function <= 0) {  // registry property
      const uint16_t dataType = Le16(set + pos + 4);
      const uint16_t nameLen = Le16(set + pos + 6);
      // The name and the two-byte data length must fit before that length is read. A property that
      // does not fit is passed over and the walk goes on.
      if (8u + nameLen + 2u <= len) {
        const std::string name = Utf16LeToAscii(set + pos + 8, nameLen);
        const uint16_t dataLen = Le16(set + pos + 8 + nameLen);
        // Registry types 1 and 7 are a single string and a multi-string; AddGuids takes both.
        // Properties outside a function subset, or in one starting at interface 0, get this far.
        if ((dataType == 1 || dataType == 7) && IsInterfaceGuidName(name) &&
            8u + nameLen + 2u + dataLen <= len)
          AddGuids(Utf16LeToAscii(set + pos + 10 + nameLen, dataLen), guids);
      }
    }
    pos += len;
  }
  return guids;
}

bool ParseMsOs10String(const uint8_t* data, size_t length, uint8_t& vendorCode) {
  // 18 bytes are a 2-byte header, 7 UTF-16 characters, the vendor code and one more byte.
  if (length < 18 || data[1] != 0x03) return false;
  if (Utf16LeToAscii(data + 2, 14) != "MSFT100") return false;
  vendorCode = data[16];
  return true;
}

std::vector<std::string> ParseMsOs10InterfaceGuids(const uint8_t* data, size_t length) {
  std::vector<std::string> guids;
  if (length < 10 || Le16(data + 6) != 0x0005) return guids;
  const size_t total = std::min<size_t>(Le32(data), length);
  const uint16_t count = Le16(data + 8);
  size_t pos = 10;
  for (uint16_t i = 0; i < count && pos + 14 <= total; ++i) {
    const uint32_t size = Le32(data + pos);
    // 14 is the size of a property with empty name and data: size, type, name length and data
    // length take 4, 4, 2 and 4 bytes.
    if (size < 14 || pos + size > total) break;
    const uint32_t dataType = Le32(data + pos + 4);
    const uint16_t nameLen = Le16(data + pos + 8);
    if (10u + nameLen + 4u <= size) {
      const std::string name = Utf16LeToAscii(data + pos + 10, nameLen);
      const uint32_t dataLen = Le32(data + pos + 10 + nameLen);
      if ((dataType == 1 || dataType == 7) && IsInterfaceGuidName(name) &&
          14u + nameLen + dataLen <= size)
        AddGuids(Utf16LeToAscii(data + pos + 14 + nameLen, dataLen), guids);
    }
    pos += size;
  }
  return guids;
}

// The device must be open already. A failed transfer is not reported: it leads to the next attempt
// or to an empty result.
std::vector<std::string> ReadDeviceInterfaceGuids(UsbDeviceIo& device) {
  constexpr unsigned kTimeout = 1000;
  std::vector<std::string> guids;
  // MS OS 2.0: the BOS descriptor names the vendor request for the set.
  std::vector<uint8_t> buffer(5);
  if (device.ControlIn(0x80, 6, 0x0F00, 0, buffer.data(), 5, kTimeout) == 5 && buffer[1] == 0x0F) {
    // The first 5 bytes serve only to learn the total length; the second request fetches the whole
    // descriptor.
    const uint16_t total = Le16(buffer.data() + 2);
    buffer.assign(total, 0);
    const int got = device.ControlIn(0x80, 6, 0x0F00, 0, buffer.data(), total, kTimeout);
    uint8_t vendor = 0;
    uint16_t setLength = 0;
    if (got > 0 && FindMsOs20Capability(buffer.data(), static_cast<size_t>(got), vendor, setLength) &&
        setLength >= 10) {
      std::vector<uint8_t> set(setLength);
      const int n = device.ControlIn(0xC0, vendor, 0, 7, set.data(), setLength, kTimeout);
      if (n > 0) guids = ParseMsOs20InterfaceGuids(set.data(), static_cast<size_t>(n));
    }
  }
  // A device that offers both versions is thus asked for 1.0 only if 2.0 gave no GUID.
  if (!guids.empty()) return guids;
  // MS OS 1.0: string descriptor 0xEE, then the extended properties of
  // interface 0 through the vendor request it names.
  uint8_t str[18] = {};
  uint8_t vendor = 0;
  if (device.ControlIn(0x80, 6, 0x03EE, 0, str, sizeof str, kTimeout) == 18 &&
      ParseMsOs10String(str, sizeof str, vendor)) {
    uint8_t head[10] = {};
    if (device.ControlIn(0xC1, vendor, 0, 5, head, sizeof head, kTimeout) == 10) {
      // A control transfer's length has 16 bits. Without the cap, a total of 0x10000 would be cut
      // to 0 by the cast below.
      const uint32_t total = std::min<uint32_t>(Le32(head), 0xFFFF);
      std::vector<uint8_t> props(total);
      const int n = device.ControlIn(0xC1, vendor, 0, 5, props.data(),
                                     static_cast<uint16_t>(total), kTimeout);
      if (n > 0) guids = ParseMsOs10InterfaceGuids(props.data(), static_cast<size_t>(n));
    }
  }
  return guids;
}

}  // namespace platform
