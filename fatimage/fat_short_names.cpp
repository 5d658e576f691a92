// Short names of the FAT engine: the long and 8.3 names of a path segment,
// and numbered 8.3 names for names that do not fit the 8.3 form.
#include <cstring>

#include "fatimage/fat_internal.h"

namespace fatimage {

namespace {

// Puts "~" and the tail digits into the name part after its last non-blank
// character, cutting the name so that name and tail fill at most 8 bytes.
void PutNumberTail(uint8_t* out, const char* tail, int tailLength) {
  constexpr int kBody = static_cast<int>(kShortBodyLength);
  const int t = kBody - tailLength;
  int j = 0;
  while (j < t && out[j] != ' ') ++j;
  int k = 0;
  while (j < kBody) out[j++] = k < tailLength ? static_cast<uint8_t>(tail[k++]) : ' ';
}

}  // namespace

void MakeNumberedName(uint8_t* out, const uint8_t* shortName, const char16_t* longName,
                      uint32_t number) {
  std::memcpy(out, shortName, kShortNameLength);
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
  PutNumberTail(out, tail + t, 8 - t);
}

uint32_t WideNameStart(const char16_t* longName) {
  // FNV-1a over the characters: names that differ in one digit land far
  // apart, so a folder of numbered names rarely probes more than once.
  uint32_t h = 2166136261u;
  for (const char16_t* p = longName; *p; ++p) {
    h ^= static_cast<uint32_t>(*p);
    h *= 16777619u;
  }
  return (h ^ (h >> kWideTailBits)) & (kWideTailCount - 1);
}

void MakeWideNumberedName(uint8_t* out, const uint8_t* shortName, uint32_t number) {
  std::memcpy(out, shortName, kShortNameLength);
  char tail[1 + kWideTailDigits];
  tail[0] = '~';
  for (int i = kWideTailDigits; i >= 1; --i) {
    const uint32_t digit = number % 16;
    tail[i] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    number /= 16;
  }
  PutNumberTail(out, tail, 1 + kWideTailDigits);
}

namespace {

// Upper-casing of code page 437 bytes 0x80..0xFF for short names.
uint8_t UpperCp437(uint8_t b) {
  switch (b) {
    case 0x81: return 0x9A;
    case 0x82: return 0x90;
    case 0x83: return 0x41;
    case 0x84: return 0x8E;
    case 0x85: return 0x41;
    case 0x86: return 0x8F;
    case 0x87: return 0x80;
    case 0x88: return 0x45;
    case 0x89: return 0x45;
    case 0x8A: return 0x45;
    case 0x8B: return 0x49;
    case 0x8C: return 0x49;
    case 0x8D: return 0x49;
    case 0x91: return 0x92;
    case 0x93: return 0x4F;
    case 0x94: return 0x99;
    case 0x95: return 0x4F;
    case 0x96: return 0x55;
    case 0x97: return 0x55;
    case 0x98: return 0x59;
    case 0xA0: return 0x41;
    case 0xA1: return 0x49;
    case 0xA2: return 0x4F;
    case 0xA3: return 0x55;
    case 0xA4: return 0xA5;
    case 0xAD: return 0x21;
    default: return b;
  }
}

// One character of a host name. Host names are UTF-8; a byte that does not
// start a valid UTF-8 sequence is taken as a code page 437 byte.
uint32_t NextHostChar(const char*& p) {
  const auto* s = reinterpret_cast<const uint8_t*>(p);
  const uint8_t b = s[0];
  if (b < 0x80) {
    ++p;
    return b;
  }
  int length = 0;
  uint32_t c = 0;
  uint32_t min = 0;
  if ((b & 0xE0) == 0xC0) length = 2, c = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0) length = 3, c = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0) length = 4, c = b & 0x07, min = 0x10000;
  bool ok = length > 0;
  for (int i = 1; ok && i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) ok = false;
    else c = c << 6 | (s[i] & 0x3F);
  }
  if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
  if (!ok) {
    ++p;
    return Cp437ToUnicode(b);
  }
  p += length;
  return c;
}

}  // namespace

bool IsPathSeparator(uint32_t c) { return c == '/' || c == '\\'; }

FatResult MakeEntryName(FatDirCursor* cur, const char** path) {
  const char* p = *path;
  char16_t* lfn = cur->longName;
  uint8_t* sfn = cur->shortName;
  while (IsPathSeparator(static_cast<uint8_t>(*p))) ++p;
  size_t di = 0;
  uint32_t c = 0;
  while (true) {
    const uint8_t b = static_cast<uint8_t>(*p);
    if (IsPathEnd(b) || IsPathSeparator(b)) {
      c = b;
      break;
    }
    c = NextHostChar(p);
    if (c < 0x80 && std::strchr("\"*:<>?|\x7F", static_cast<int>(c))) return FAT_ERR_BAD_NAME;
    if (c >= 0x10000) {
      if (di + 2 > kLongNameMax) return FAT_ERR_BAD_NAME;
      c -= 0x10000;
      lfn[di++] = static_cast<char16_t>(0xD800 + (c >> 10));
      lfn[di++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      continue;
    }
    if (di >= kLongNameMax) return FAT_ERR_BAD_NAME;
    lfn[di++] = static_cast<char16_t>(c);
  }
  *path = p;
  uint8_t cf = IsPathEnd(c) ? NAME_LAST : 0;

  std::memset(sfn, ' ', kShortNameLength);
  if ((di == 1 && lfn[0] == '.') || (di == 2 && lfn[0] == '.' && lfn[1] == '.')) {
    lfn[di] = 0;
    for (size_t i = 0; i < di; ++i) sfn[i] = '.';
    sfn[kNameStatus] = cf | NAME_DOT;
    return FAT_OK;
  }
  while (di > 0 && (lfn[di - 1] == ' ' || lfn[di - 1] == '.')) --di;
  lfn[di] = 0;
  if (di == 0) return FAT_ERR_BAD_NAME;

  size_t si = 0;
  while (lfn[si] == ' ' || lfn[si] == '.') ++si;
  if (si > 0) cf |= NAME_LOSSY | NAME_NEEDS_LONG;
  while (di > 0 && lfn[di - 1] != '.') --di;  // just after the last dot (di <= si: none)

  // i: next place of the 8.3 name; ni: end of the part being filled.
  size_t i = 0, ni = kShortBodyLength;
  // The letter cases seen: those of the part being filled in the low bits,
  // those of the name part shifted up once the extension begins.
  constexpr unsigned kSmallSeen = 0x01;
  constexpr unsigned kCapitalSeen = 0x02;
  constexpr unsigned kBothSeen = kSmallSeen | kCapitalSeen;
  constexpr unsigned kPartShift = 2;
  unsigned caseBits = 0;
  while (true) {
    char16_t w = lfn[si++];
    if (w == 0) break;
    if (w == ' ' || (w == '.' && si != di)) {
      cf |= NAME_LOSSY | NAME_NEEDS_LONG;
      continue;
    }
    if (i >= ni || si == di) {
      if (ni == kShortNameLength) {
        cf |= NAME_LOSSY | NAME_NEEDS_LONG;
        break;
      }
      if (si != di) cf |= NAME_LOSSY | NAME_NEEDS_LONG;
      if (si > di) break;
      si = di;
      i = kShortBodyLength;
      ni = kShortNameLength;
      caseBits <<= kPartShift;
      continue;
    }
    if (w >= 0x80) {
      cf |= NAME_NEEDS_LONG;
      // A character outside the 16-bit plane is one character of the name
      // (two places of the long name): it becomes one "_".
      if (w >= 0xD800 && w <= 0xDBFF && lfn[si] >= 0xDC00 && lfn[si] <= 0xDFFF) ++si;
      const uint8_t oem = UnicodeToCp437(w);
      w = oem == 0 ? 0 : UpperCp437(oem);
    }
    if (w == 0 || std::strchr("+,;=[]", static_cast<int>(w))) {
      w = '_';
      cf |= NAME_LOSSY | NAME_NEEDS_LONG;
    } else {
      if (w >= 'A' && w <= 'Z') caseBits |= kCapitalSeen;
      if (w >= 'a' && w <= 'z') {
        caseBits |= kSmallSeen;
        w -= 0x20;
      }
    }
    sfn[i++] = static_cast<uint8_t>(w);
  }
  if (sfn[0] == kEntryDeleted) sfn[0] = kEntryDeletedStandIn;
  if (ni == kShortBodyLength) caseBits <<= kPartShift;
  const unsigned bodyCase = (caseBits >> kPartShift) & kBothSeen;
  const unsigned extCase = caseBits & kBothSeen;
  if (bodyCase == kBothSeen || extCase == kBothSeen) cf |= NAME_NEEDS_LONG;
  if (!(cf & NAME_NEEDS_LONG)) {
    if (extCase & kSmallSeen) cf |= NAME_EXT_LOWER;
    if (bodyCase & kSmallSeen) cf |= NAME_BODY_LOWER;
  }
  sfn[kNameStatus] = cf;
  return FAT_OK;
}

}  // namespace fatimage
