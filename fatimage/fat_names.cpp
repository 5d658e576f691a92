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

namespace {

// Puts "~" and the tail digits into the name part after its last non-blank
// character, cutting the name so that name and tail fill at most 8 bytes.
void PutNumberTail(uint8_t* out, const char* tail, int tailLength) {
  const int t = 8 - tailLength;
  int j = 0;
  while (j < t && out[j] != ' ') ++j;
  int k = 0;
  while (j < 8) out[j++] = k < tailLength ? static_cast<uint8_t>(tail[k++]) : ' ';
}

}  // namespace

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
  std::memcpy(out, shortName, 11);
  char tail[1 + kWideTailDigits];
  tail[0] = '~';
  for (int i = kWideTailDigits; i >= 1; --i) {
    const uint32_t digit = number % 16;
    tail[i] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    number /= 16;
  }
  PutNumberTail(out, tail, 1 + kWideTailDigits);
}

}  // namespace fatimage

namespace fatimage {

namespace {

uint16_t g_mountCounter = 0;

bool IsSeparator(uint32_t c) { return c == '/' || c == '\\'; }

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

void SetEntryCluster(const FatVolume* vol, uint8_t* entry, uint32_t cluster) {
  PutU16(entry + 26, static_cast<uint16_t>(cluster));
  if (vol->fatType == FAT32) PutU16(entry + 20, static_cast<uint16_t>(cluster >> 16));
}

struct NameBuffers {
  uint8_t shortName[12];
  char16_t longName[256];
  void Attach(FatDirCursor& cur) {
    cur.shortName = shortName;
    cur.longName = longName;
  }
};

int DirFindByScan(FatDirCursor* cur) {
  FatVolume* vol = cur->volume;
  int res = DirSeek(cur, 0);
  if (res != FAT_OK) return res;
  int order = 0xFF;
  uint8_t sum = 0xFF;
  cur->longNameIndex = 0xFFFF;
  const bool withLong = cur->longName && cur->longName[0];
  do {
    res = LoadWindowSector(vol, cur->sector);
    if (res != FAT_OK) return res;
    const uint8_t* e = cur->entry;
    uint8_t c = e[0];
    if (c == 0) return FAT_ERR_NO_FILE;
    const uint8_t a = e[11] & 0x3F;
    if (c == 0xE5 || ((a & 0x08) && a != 0x0F)) {
      order = 0xFF;
      cur->longNameIndex = 0xFFFF;
    } else if (a == 0x0F) {
      if (withLong) {
        if (c & 0x40) {
          sum = e[13];
          c &= 0xBF;
          order = c;
          cur->longNameIndex = cur->index;
        }
        order = (c == order && sum == e[13] && CompareLongNamePart(cur->longName, e)) ? order - 1
                                                                                       : 0xFF;
      }
    } else {
      if (order == 0 && sum == ShortNameChecksum(e)) return FAT_OK;
      if (!(cur->shortName[11] & NAME_LOSSY) && std::memcmp(e, cur->shortName, 11) == 0) {
        cur->longNameIndex = 0xFFFF;
        return FAT_OK;
      }
      order = 0xFF;
      cur->longNameIndex = 0xFFFF;
    }
    res = DirNext(cur, false);
  } while (res == FAT_OK);
  return res;
}

}  // namespace

int MakeEntryName(FatDirCursor* cur, const char** path) {
  const char* p = *path;
  char16_t* lfn = cur->longName;
  uint8_t* sfn = cur->shortName;
  while (IsSeparator(static_cast<uint8_t>(*p))) ++p;
  size_t di = 0;
  uint32_t c = 0;
  while (true) {
    const uint8_t b = static_cast<uint8_t>(*p);
    if (b < 0x20 || IsSeparator(b)) {
      c = b;
      break;
    }
    c = NextHostChar(p);
    if (c < 0x80 && std::strchr("\"*:<>?|\x7F", static_cast<int>(c))) return FAT_ERR_BAD_NAME;
    if (c >= 0x10000) {
      if (di + 2 > 255) return FAT_ERR_BAD_NAME;
      c -= 0x10000;
      lfn[di++] = static_cast<char16_t>(0xD800 + (c >> 10));
      lfn[di++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      continue;
    }
    if (di >= 255) return FAT_ERR_BAD_NAME;
    lfn[di++] = static_cast<char16_t>(c);
  }
  *path = p;
  uint8_t cf = c < 0x20 ? NAME_LAST : 0;

  std::memset(sfn, ' ', 11);
  if ((di == 1 && lfn[0] == '.') || (di == 2 && lfn[0] == '.' && lfn[1] == '.')) {
    lfn[di] = 0;
    for (size_t i = 0; i < di; ++i) sfn[i] = '.';
    sfn[11] = cf | NAME_DOT;
    return FAT_OK;
  }
  while (di > 0 && (lfn[di - 1] == ' ' || lfn[di - 1] == '.')) --di;
  lfn[di] = 0;
  if (di == 0) return FAT_ERR_BAD_NAME;

  size_t si = 0;
  while (lfn[si] == ' ' || lfn[si] == '.') ++si;
  if (si > 0) cf |= NAME_LOSSY | NAME_NEEDS_LONG;
  while (di > 0 && lfn[di - 1] != '.') --di;  // just after the last dot (di <= si: none)

  size_t i = 0, ni = 8;
  unsigned caseBits = 0;  // per part: 2 capitals, 1 small letters; name part shifted up by 2
  while (true) {
    char16_t w = lfn[si++];
    if (w == 0) break;
    if (w == ' ' || (w == '.' && si != di)) {
      cf |= NAME_LOSSY | NAME_NEEDS_LONG;
      continue;
    }
    if (i >= ni || si == di) {
      if (ni == 11) {
        cf |= NAME_LOSSY | NAME_NEEDS_LONG;
        break;
      }
      if (si != di) cf |= NAME_LOSSY | NAME_NEEDS_LONG;
      if (si > di) break;
      si = di;
      i = 8;
      ni = 11;
      caseBits <<= 2;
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
      if (w >= 'A' && w <= 'Z') caseBits |= 2;
      if (w >= 'a' && w <= 'z') {
        caseBits |= 1;
        w -= 0x20;
      }
    }
    sfn[i++] = static_cast<uint8_t>(w);
  }
  if (sfn[0] == 0xE5) sfn[0] = 0x05;
  if (ni == 8) caseBits <<= 2;
  if ((caseBits & 0x0C) == 0x0C || (caseBits & 0x03) == 0x03) cf |= NAME_NEEDS_LONG;
  if (!(cf & NAME_NEEDS_LONG)) {
    if (caseBits & 0x01) cf |= NAME_EXT_LOWER;
    if (caseBits & 0x04) cf |= NAME_BODY_LOWER;
  }
  sfn[11] = cf;
  return FAT_OK;
}

int DirFind(FatDirCursor* cur) {
  DirectoryRecord* rec = FindDirectoryRecord(cur);
  if (!rec) return DirFindByScan(cur);
  // The first entry that a walk from entry 0 would stop at.
  uint32_t found = 0x10000;
  uint16_t firstIndex = 0xFFFF;
  if (cur->longName && cur->longName[0]) {
    auto it = rec->longNames.find(FoldLongName(cur->longName));
    if (it != rec->longNames.end()) {
      found = it->second.shortIndex;
      firstIndex = it->second.firstIndex;
    }
  }
  if (!(cur->shortName[11] & NAME_LOSSY)) {
    auto it = rec->shortNames.find(std::string(reinterpret_cast<const char*>(cur->shortName), 11));
    if (it != rec->shortNames.end() && it->second < found) {
      found = it->second;
      firstIndex = 0xFFFF;
    }
  }
  if (found == 0x10000) return FAT_ERR_NO_FILE;
  int res = DirSeek(cur, found);
  if (res == FAT_OK) res = LoadWindowSector(cur->volume, cur->sector);
  cur->longNameIndex = firstIndex;
  return res;
}

int DirRegister(FatDirCursor* cur) {
  FatVolume* vol = cur->volume;
  uint8_t* fn = cur->shortName;
  if (fn[11] & NAME_DOT) return FAT_ERR_BAD_NAME;
  size_t length = 0;
  while (cur->longName[length]) ++length;
  uint8_t saved[12];
  std::memcpy(saved, fn, 12);
  if (saved[11] & NAME_LOSSY) {
    // Numbered names are looked for by their short name alone: the name on
    // trial is exact, so an entry that already holds it is found.
    char16_t* longName = cur->longName;
    cur->longName = nullptr;
    fn[11] = 0;
    int res = FAT_OK;
    uint32_t n;
    for (n = 1; n < 100; ++n) {
      MakeNumberedName(fn, saved, longName, n);
      res = DirFind(cur);
      if (res != FAT_OK) break;
    }
    if (n == 100) {
      // All 99 numbered names are taken (names alike but for a few digits
      // give nearly the same hash tails): go on with five-digit tails, from a
      // place that depends on the long name, through all of them. A folder
      // holds at most 65536 entries, far fewer than there are such tails, so
      // only a folder that is really full ends up without a name.
      const uint32_t start = WideNameStart(longName);
      uint32_t k;
      for (k = 0; k < kWideTailCount; ++k) {
        MakeWideNumberedName(fn, saved, (start + k) & (kWideTailCount - 1));
        res = DirFind(cur);
        if (res != FAT_OK) break;
      }
      if (k == kWideTailCount) res = FAT_ERR_DENIED;
    }
    cur->longName = longName;
    fn[11] = saved[11];
    if (res != FAT_ERR_NO_FILE) return res;
  }
  uint32_t count = (saved[11] & NAME_NEEDS_LONG) ? static_cast<uint32_t>(length + 25) / 13 : 1;
  int res = DirAllocate(cur, count);
  if (res != FAT_OK) return res;
  const uint16_t shortIndex = cur->index;
  const uint16_t firstIndex = static_cast<uint16_t>(shortIndex - (count - 1));
  if (count > 1) {
    res = DirSeek(cur, firstIndex);
    if (res != FAT_OK) return res;
    const uint8_t sum = ShortNameChecksum(fn);
    for (uint32_t order = count - 1; order > 0; --order) {
      res = LoadWindowSector(vol, cur->sector);
      if (res != FAT_OK) return res;
      FillLongNamePart(cur->longName, cur->entry, static_cast<uint8_t>(order), sum);
      vol->windowDirty = 1;
      res = DirNext(cur, false);
      if (res != FAT_OK) return res;
    }
  }
  res = LoadWindowSector(vol, cur->sector);
  if (res != FAT_OK) return res;
  std::memset(cur->entry, 0, 32);
  std::memcpy(cur->entry, fn, 11);
  cur->entry[12] = fn[11] & (NAME_BODY_LOWER | NAME_EXT_LOWER);
  vol->windowDirty = 1;
  NoteRegisteredEntries(cur, firstIndex, shortIndex, count > 1);
  return FAT_OK;
}

int FollowPath(FatDirCursor* cur, const char* path) {
  FatVolume* vol = cur->volume;
  if (IsSeparator(static_cast<uint8_t>(*path))) {
    ++path;
    cur->startCluster = 0;
  } else {
    cur->startCluster = vol->currentDir;
  }
  if (static_cast<uint8_t>(*path) < 0x20) {
    const int res = DirSeek(cur, 0);
    cur->entry = nullptr;
    return res;
  }
  while (true) {
    int res = MakeEntryName(cur, &path);
    if (res != FAT_OK) return res;
    res = DirFind(cur);
    const uint8_t ns = cur->shortName[11];
    if (res != FAT_OK) {
      if (res == FAT_ERR_NO_FILE) {
        if (ns & NAME_DOT) {
          if (!(ns & NAME_LAST)) continue;
          cur->entry = nullptr;
          return FAT_OK;
        }
        if (!(ns & NAME_LAST)) return FAT_ERR_NO_PATH;
      }
      return res;
    }
    if (ns & NAME_LAST) return FAT_OK;
    if (!(cur->entry[11] & 0x10)) return FAT_ERR_NO_PATH;
    cur->startCluster = EntryCluster(vol, cur->entry);
  }
}

int CheckBootSector(FatVolume* vol, uint32_t sector) {
  vol->windowDirty = 0;
  ReadImageSector(sector, vol->window);
  if (GetU16(vol->window + 510) != 0xAA55) return 2;
  if (std::memcmp(vol->window + 54, "FAT", 3) == 0 || std::memcmp(vol->window + 82, "FAT", 3) == 0)
    return 0;
  return 1;
}

int MountVolume(const char** path, FatVolume** cursorVolume) {
  const char* p = *path;
  if (p[0] >= '0' && p[0] <= '9' && p[1] == ':') {
    if (p[0] != '0') return FAT_ERR_BAD_DRIVE;
    *path = p + 2;
  }
  FatVolume* vol = FatRegisteredVolume();
  *cursorVolume = vol;
  if (!vol) return FAT_ERR_NO_VOLUME;
  if (!CurrentImageDevice()) return FAT_ERR_NOT_READY;
  if (vol->fatType != 0) return FAT_OK;

  uint32_t boot = 0;
  int kind = CheckBootSector(vol, 0);
  if (kind == 1) {
    const uint8_t* part = vol->window + 446;
    if (part[4] == 0) return FAT_ERR_NO_FILESYSTEM;
    boot = GetU32(part + 8);
    kind = CheckBootSector(vol, boot);
  }
  if (kind != 0) return FAT_ERR_NO_FILESYSTEM;
  const uint8_t* w = vol->window;
  if (GetU16(w + 11) != 512) return FAT_ERR_NO_FILESYSTEM;
  uint32_t fatSize = GetU16(w + 22);
  if (fatSize == 0) fatSize = GetU32(w + 36);
  const uint8_t fats = w[16];
  if (fats != 1 && fats != 2) return FAT_ERR_NO_FILESYSTEM;
  const uint8_t spc = w[13];
  if (spc == 0 || (spc & (spc - 1))) return FAT_ERR_NO_FILESYSTEM;
  const uint16_t rootEntries = GetU16(w + 17);
  if (rootEntries % 16) return FAT_ERR_NO_FILESYSTEM;
  uint32_t total = GetU16(w + 19);
  if (total == 0) total = GetU32(w + 32);
  const uint16_t reserved = GetU16(w + 14);
  if (reserved == 0) return FAT_ERR_NO_FILESYSTEM;
  const uint64_t system = reserved + static_cast<uint64_t>(fats) * fatSize + rootEntries / 16;
  if (total < system) return FAT_ERR_NO_FILESYSTEM;
  const uint32_t clusters = static_cast<uint32_t>((total - system) / spc);
  if (clusters == 0) return FAT_ERR_NO_FILESYSTEM;
  const uint8_t type = clusters < 4086 ? FAT12 : clusters < 65526 ? FAT16 : FAT32;

  vol->fatEntryCount = clusters + 2;
  vol->volumeStart = boot;
  vol->fatStart = boot + reserved;
  vol->dataStart = boot + static_cast<uint32_t>(system);
  vol->fatSectors = fatSize;
  vol->fatCount = fats;
  vol->sectorsPerCluster = spc;
  vol->rootEntryCount = rootEntries;
  uint64_t fatBytes;
  if (type == FAT32) {
    if (rootEntries != 0) return FAT_ERR_NO_FILESYSTEM;
    vol->rootStart = GetU32(w + 44);
    fatBytes = vol->fatEntryCount * 4ull;
  } else {
    if (rootEntries == 0) return FAT_ERR_NO_FILESYSTEM;
    vol->rootStart = vol->fatStart + fats * fatSize;
    fatBytes = type == FAT16 ? vol->fatEntryCount * 2ull
                             : vol->fatEntryCount * 3ull / 2 + (vol->fatEntryCount & 1);
  }
  if (fatSize < (fatBytes + 511) / 512) return FAT_ERR_NO_FILESYSTEM;

  vol->freeClusters = 0xFFFFFFFF;
  vol->lastAllocated = 0;
  vol->fsInfoDirty = 0;
  if (type == FAT32) {
    vol->fsInfoSector = boot + GetU16(w + 48);
    ReadImageSector(vol->fsInfoSector, vol->window);
    if (GetU16(vol->window + 510) == 0xAA55 && std::memcmp(vol->window, "RRaA", 4) == 0 &&
        std::memcmp(vol->window + 484, "rrAa", 4) == 0) {
      vol->lastAllocated = GetU32(vol->window + 492);
      vol->freeClusters = GetU32(vol->window + 488);
    }
  }
  vol->fatType = type;
  vol->mountId = ++g_mountCounter;
  vol->windowSector = 0;
  vol->windowDirty = 0;
  vol->currentDir = 0;
  vol->index.reset();
  return FAT_OK;
}

int FatCreateFile(FatFile* file, const char* path) {
  file->volume = nullptr;
  FatDirCursor cur;
  NameBuffers names;
  names.Attach(cur);
  int res = MountVolume(&path, &cur.volume);
  if (res != FAT_OK) return res;
  FatVolume* vol = cur.volume;
  cur.mountId = vol->mountId;
  res = FollowPath(&cur, path);
  if (res == FAT_OK && !cur.entry) res = FAT_ERR_BAD_NAME;
  if (res == FAT_ERR_NO_FILE) {
    res = DirRegister(&cur);
  } else if (res == FAT_OK && (cur.entry[11] & (0x01 | 0x10))) {
    res = FAT_ERR_DENIED;
  }
  if (res != FAT_OK) return res;
  uint8_t* e = cur.entry;
  PutU32(e + 14, GetFatTime());
  e[11] = 0;
  const uint32_t oldChain = EntryCluster(vol, e);
  SetEntryCluster(vol, e, 0);
  PutU32(e + 28, 0);
  vol->windowDirty = 1;
  const uint32_t entrySector = vol->windowSector;
  if (oldChain != 0) {
    res = FreeChain(vol, oldChain);
    if (res != FAT_OK) return res;
    res = LoadWindowSector(vol, entrySector);
    if (res != FAT_OK) return res;
    vol->lastAllocated = oldChain - 1;
  }
  file->volume = vol;
  file->mountId = vol->mountId;
  file->flags = 0x2A;
  file->entrySector = entrySector;
  file->entry = e;
  file->startCluster = EntryCluster(vol, e);
  file->size = GetU32(e + 28);
  file->position = 0;
  file->cluster = 0;
  file->bufferSector = 0;
  file->linkTable = nullptr;
  return FAT_OK;
}

namespace {
int CheckFile(const FatFile* file) {
  if (!file->volume || !file->volume->fatType || file->volume->mountId != file->mountId ||
      !CurrentImageDevice())
    return FAT_ERR_BAD_OBJECT;
  return FAT_OK;
}
}  // namespace

namespace {

// Where FatWrite's bytes come from: the caller's memory, or a host file that
// the device copies from directly. `offset` counts bytes from the start of
// what this call writes.
struct MemorySource {
  const uint8_t* data;
  void WriteSectors(uint64_t offset, uint32_t sector, uint32_t count) const {
    WriteImageSectors(data + offset, sector, count);
  }
  void Read(uint64_t offset, uint8_t* out, uint32_t n) const { std::memcpy(out, data + offset, n); }
};

struct HostSource {
  int fd;
  uint64_t base;
  void WriteSectors(uint64_t offset, uint32_t sector, uint32_t count) const {
    CopyHostSectors(fd, base + offset, sector, count);
  }
  void Read(uint64_t offset, uint8_t* out, uint32_t n) const {
    ReadHostBytes(fd, base + offset, out, n);
  }
};

template <typename Source>
int WriteFrom(FatFile* file, const Source& source, uint32_t length, uint32_t* written) {
  *written = 0;
  int res = CheckFile(file);
  if (res != FAT_OK) return res;
  if (file->flags & 0x80) return FAT_ERR_INTERNAL;
  if (!(file->flags & 0x02)) return FAT_ERR_DENIED;
  FatVolume* vol = file->volume;
  if (static_cast<uint64_t>(file->size) + length > 0xFFFFFFFFull) return FAT_OK;
  uint64_t offset = 0;  // bytes of the source taken so far
  const uint32_t spc = vol->sectorsPerCluster;
  // Whole sectors of clusters that follow each other on the volume reach the
  // device as one write; the bytes written are the same as cluster by cluster.
  struct PendingSectors {
    const Source& source;
    uint64_t offset = 0;
    uint32_t sector = 0;
    uint32_t count = 0;
    void Flush() {
      if (count) source.WriteSectors(offset, sector, count);
      count = 0;
    }
  } pending{source};
  while (length > 0) {
    uint32_t count;
    if (file->position % 512 == 0) {
      const uint32_t inCluster = (file->position / 512) & (spc - 1);
      if (inCluster == 0) {
        uint32_t cluster;
        if (file->position == 0) {
          cluster = file->startCluster;
          if (cluster == 0) cluster = ExtendChain(vol, 0);
        } else {
          cluster = ExtendChain(vol, file->cluster);
        }
        if (cluster == 0) break;
        if (cluster == 1 || cluster == 0xFFFFFFFF) {
          pending.Flush();
          file->flags |= 0x80;
          return cluster == 1 ? FAT_ERR_INTERNAL : FAT_ERR_DEVICE;
        }
        file->cluster = cluster;
        if (file->startCluster == 0) file->startCluster = cluster;
      }
      if (file->flags & 0x40) {
        pending.Flush();
        WriteImageSectors(file->buffer, file->bufferSector, 1);
        file->flags &= ~0x40;
      }
      uint32_t sector = ClusterToSector(vol, file->cluster);
      if (sector == 0) {
        pending.Flush();
        file->flags |= 0x80;
        return FAT_ERR_INTERNAL;
      }
      sector += inCluster;
      uint32_t whole = length / 512;
      if (whole > 0) {
        if (inCluster + whole > spc) whole = spc - inCluster;
        if (pending.count && pending.sector + pending.count == sector &&
            pending.offset + pending.count * 512ull == offset) {
          pending.count += whole;
        } else {
          pending.Flush();
          pending.offset = offset;
          pending.sector = sector;
          pending.count = whole;
        }
        if (file->bufferSector - sector < whole) {
          source.Read(offset + (file->bufferSector - sector) * 512ull, file->buffer, 512);
          file->flags &= ~0x40;
        }
        count = whole * 512;
        offset += count;
        file->position += count;
        *written += count;
        length -= count;
        if (file->position > file->size) file->size = file->position;
        continue;
      }
      pending.Flush();
      if (file->bufferSector != sector) {
        if (file->position < file->size) {
          ReadImageSector(sector, file->buffer);
        } else {
          // A sector past the end of the file starts as zeros, so the slack
          // after its last byte never carries stale bytes into the image.
          std::memset(file->buffer, 0, 512);
        }
      }
      file->bufferSector = sector;
    }
    count = 512 - file->position % 512;
    if (count > length) count = length;
    source.Read(offset, file->buffer + file->position % 512, count);
    file->flags |= 0x40;
    offset += count;
    file->position += count;
    *written += count;
    length -= count;
    if (file->position > file->size) file->size = file->position;
  }
  pending.Flush();
  file->flags |= 0x20;
  return FAT_OK;
}

}  // namespace

int FatWrite(FatFile* file, const void* data, uint32_t length, uint32_t* written) {
  return WriteFrom(file, MemorySource{static_cast<const uint8_t*>(data)}, length, written);
}

int FatWriteFromHost(FatFile* file, int hostFd, uint64_t hostOffset, uint32_t length,
                     uint32_t* written) {
  return WriteFrom(file, HostSource{hostFd, hostOffset}, length, written);
}

int FatSync(FatFile* file) {
  int res = CheckFile(file);
  if (res != FAT_OK) return res;
  if (!(file->flags & 0x20)) return FAT_OK;
  FatVolume* vol = file->volume;
  if (file->flags & 0x40) {
    WriteImageSectors(file->buffer, file->bufferSector, 1);
    file->flags &= ~0x40;
  }
  const uint32_t stamp = GetFatTime();
  const size_t offset = static_cast<size_t>(file->entry - vol->window);
  res = LoadWindowSector(vol, file->entrySector);
  if (res != FAT_OK) return res;
  uint8_t* e = vol->window + offset;
  e[11] |= 0x20;
  SetEntryCluster(vol, e, file->startCluster);
  PutU32(e + 28, file->size);
  PutU32(e + 22, stamp);
  PutU16(e + 18, 0);
  vol->windowDirty = 1;
  res = SyncVolume(vol);
  file->flags &= ~0x20;
  return res;
}

int FatOpenDir(FatDirCursor* cur, const char* path) {
  NameBuffers names;
  names.Attach(*cur);
  int res = MountVolume(&path, &cur->volume);
  if (res == FAT_OK) {
    cur->mountId = cur->volume->mountId;
    res = FollowPath(cur, path);
    if (res == FAT_OK) {
      if (cur->entry) {
        if (cur->entry[11] & 0x10) cur->startCluster = EntryCluster(cur->volume, cur->entry);
        else res = FAT_ERR_NO_PATH;
      }
      if (res == FAT_OK) res = DirSeek(cur, 0);
    }
    if (res == FAT_ERR_NO_FILE) res = FAT_ERR_NO_PATH;
  }
  cur->shortName = nullptr;
  cur->longName = nullptr;
  if (res != FAT_OK) cur->volume = nullptr;
  return res;
}

int FatGetFree(uint32_t* freeCount) {
  const char* path = "0:";
  FatVolume* vol = nullptr;
  int res = MountVolume(&path, &vol);
  if (res != FAT_OK) return res;
  if (vol->freeClusters <= vol->fatEntryCount - 2) {
    *freeCount = vol->freeClusters;
    return FAT_OK;
  }
  uint32_t count = 0;
  if (vol->fatType == FAT12) {
    for (uint32_t c = 2; c < vol->fatEntryCount; ++c) {
      const uint32_t v = GetFatEntry(vol, c);
      if (v == 0xFFFFFFFF) return FAT_ERR_DEVICE;
      if (v == 1) return FAT_ERR_INTERNAL;
      if (v == 0) ++count;
    }
  } else {
    uint32_t sector = vol->fatStart;
    uint32_t i = 0;
    for (uint32_t left = vol->fatEntryCount; left > 0; --left) {
      if (i == 0) {
        res = LoadWindowSector(vol, sector++);
        if (res != FAT_OK) return res;
      }
      if (vol->fatType == FAT16) {
        if (GetU16(vol->window + i) == 0) ++count;
        i += 2;
      } else {
        if ((GetU32(vol->window + i) & 0x0FFFFFFF) == 0) ++count;
        i += 4;
      }
      i %= 512;
    }
  }
  vol->freeClusters = count;
  if (vol->fatType == FAT32) vol->fsInfoDirty = 1;
  *freeCount = count;
  return FAT_OK;
}

int FatMakeDir(const char* path) {
  const uint32_t stamp = GetFatTime();
  FatDirCursor cur;
  NameBuffers names;
  names.Attach(cur);
  int res = MountVolume(&path, &cur.volume);
  if (res != FAT_OK) return res;
  FatVolume* vol = cur.volume;
  cur.mountId = vol->mountId;
  res = FollowPath(&cur, path);
  if (res == FAT_OK) return FAT_ERR_EXISTS;
  if (res != FAT_ERR_NO_FILE) return res;
  if (cur.shortName[11] & NAME_DOT) return FAT_ERR_BAD_NAME;
  const uint32_t cluster = ExtendChain(vol, 0);
  if (cluster == 0) return FAT_ERR_DENIED;
  if (cluster == 1) return FAT_ERR_INTERNAL;
  if (cluster == 0xFFFFFFFF) return FAT_ERR_DEVICE;
  res = FlushWindow(vol);
  if (res != FAT_OK) return res;
  const uint32_t first = ClusterToSector(vol, cluster);
  ForgetDirectoryRecord(vol, cluster);
  std::memset(vol->window, 0, 512);
  std::memset(vol->window, ' ', 11);
  vol->window[0] = '.';
  vol->window[11] = 0x10;
  PutU32(vol->window + 22, stamp);
  SetEntryCluster(vol, vol->window, cluster);
  std::memcpy(vol->window + 32, vol->window, 32);
  vol->window[33] = '.';
  SetEntryCluster(vol, vol->window + 32, cur.startCluster);
  vol->windowSector = first;
  vol->windowDirty = 1;
  FlushWindow(vol);
  std::memset(vol->window, 0, 512);
  for (uint32_t s = 1; s < vol->sectorsPerCluster; ++s) {
    vol->windowSector = first + s;
    vol->windowDirty = 1;
    FlushWindow(vol);
  }
  res = DirRegister(&cur);
  if (res != FAT_OK) {
    FreeChain(vol, cluster);
    return res;
  }
  PutU32(cur.entry + 22, stamp);
  SetEntryCluster(vol, cur.entry, cluster);
  cur.entry[11] = 0x10;
  vol->windowDirty = 1;
  return SyncVolume(vol);
}

int FatLocate(const char* path, uint64_t* location) {
  FatDirCursor cur;
  NameBuffers names;
  names.Attach(cur);
  int res = MountVolume(&path, &cur.volume);
  if (res != FAT_OK) return res;
  cur.mountId = cur.volume->mountId;
  res = FollowPath(&cur, path);
  if (res != FAT_OK) return res;
  if (!cur.entry) return FAT_ERR_BAD_NAME;
  *location = static_cast<uint64_t>(cur.sector) * 512 + static_cast<uint64_t>(cur.entry - cur.volume->window);
  return FAT_OK;
}

}  // namespace fatimage
