// Long-name entries of the FAT engine: the checksum that ties them to their
// short-name entry, filling one entry and comparing one with a wanted name.
#include "fatimage/fat_internal.h"

namespace fatimage {

uint8_t ShortNameChecksum(const uint8_t* name) {
  uint8_t s = 0;
  for (size_t i = 0; i < kShortNameLength; ++i) {
    s = static_cast<uint8_t>(((s & 1) << 7) + (s >> 1) + name[i]);
  }
  return s;
}

bool CompareLongNamePart(const char16_t* longName, const uint8_t* entry) {
  size_t i = static_cast<size_t>((entry[kLfnOrder] & kLfnOrderMask) - 1) * kLfnCharsPerEntry;
  char16_t last = 1;
  for (int k = 0; k < kLfnCharsPerEntry; ++k) {
    const char16_t c = static_cast<char16_t>(GetU16(entry + kLongNameOffsets[k]));
    if (last != 0) {
      if (i > kLongNameMax || UpperLongNameChar(c) != UpperLongNameChar(longName[i++])) {
        return false;
      }
      last = c;
    } else if (c != kLfnPadding) {
      return false;
    }
  }
  return !((entry[kLfnOrder] & kLfnLastPart) && last != 0 && longName[i] != 0);
}

void FillLongNamePart(const char16_t* longName, uint8_t* entry, uint8_t order, uint8_t checksum) {
  entry[kLfnChecksum] = checksum;
  entry[kLfnAttributes] = kAttrLongName;
  entry[kLfnType] = 0;
  PutU16(entry + kLfnCluster, 0);
  size_t i = static_cast<size_t>((order & kLfnOrderMask) - 1) * kLfnCharsPerEntry;
  char16_t c = 0;
  for (int k = 0; k < kLfnCharsPerEntry; ++k) {
    if (c != kLfnPadding) c = longName[i++];
    PutU16(entry + kLongNameOffsets[k], c);
    if (c == 0) c = kLfnPadding;
  }
  if (c == kLfnPadding || longName[i] == 0) order |= kLfnLastPart;
  entry[kLfnOrder] = order;
}

}  // namespace fatimage
