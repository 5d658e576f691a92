// Upper layer of the FAT engine: names of a path segment, finding and
// creating directory entries, mounting, files and directories.
#include <cstring>

#include "fatimage/fat_engine.h"
#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

namespace fatimage {

namespace {
constexpr int kLongNameOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
}  // namespace

uint8_t ShortNameChecksum(const uint8_t* name) {
  uint8_t s = 0;
  for (int i = 0; i < 11; ++i) s = static_cast<uint8_t>(((s & 1) << 7) + (s >> 1) + name[i]);
  return s;
}

bool CompareLongNamePart(const char16_t* longName, const uint8_t* entry) {
  size_t i = static_cast<size_t>((entry[0] & 0x3F) - 1) * 13;
  char16_t last = 1;
  for (int k = 0; k < 13; ++k) {
    const char16_t c = static_cast<char16_t>(GetU16(entry + kLongNameOffsets[k]));
    if (last != 0) {
      if (i >= 256 || UpperLongNameChar(c) != UpperLongNameChar(longName[i++])) return false;
      last = c;
    } else if (c != 0xFFFF) {
      return false;
    }
  }
  return !((entry[0] & 0x40) && last != 0 && longName[i] != 0);
}

void FillLongNamePart(const char16_t* longName, uint8_t* entry, uint8_t order, uint8_t checksum) {
  entry[13] = checksum;
  entry[11] = 0x0F;
  entry[12] = 0;
  PutU16(entry + 26, 0);
  size_t i = static_cast<size_t>((order & 0x3F) - 1) * 13;
  char16_t c = 0;
  for (int k = 0; k < 13; ++k) {
    if (c != 0xFFFF) c = longName[i++];
    PutU16(entry + kLongNameOffsets[k], c);
    if (c == 0) c = 0xFFFF;
  }
  if (c == 0xFFFF || longName[i] == 0) order |= 0x40;
  entry[0] = order;
}

void MakeNumberedName(uint8_t* out, const uint8_t* shortName, const char16_t* longName,
                      uint32_t number) {
  std::memcpy(out, shortName, 11);
  uint32_t n = number;
  if (n > 5) {
    for (const char16_t* p = longName; *p; ++p) {
      n = ((n >> 1) | ((n & 1) << 15)) & 0xFFFF;
      n = (n + *p) & 0xFFFF;
    }
  }
  // "~" and the number in upper-case hexadecimal, at the end of an 8-byte field.
  char tail[9];
  int t = 8;
  do {
    const uint32_t digit = n % 16;
    tail[--t] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    n /= 16;
  } while (n != 0 && t > 1);
  tail[--t] = '~';
  // The name part up to its last non-blank character, cut to leave room.
  int j = 0;
  while (j < t && out[j] != ' ') ++j;
  int k = t;
  while (j < 8) out[j++] = k < 8 ? static_cast<uint8_t>(tail[k++]) : ' ';
}

}  // namespace fatimage
