// Directories of the FAT engine: finding and creating entries, following a
// path, opening and making directories.
#include <cstring>

#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

namespace fatimage {

namespace {

// The expected long-name order while no long name is being matched.
constexpr int kNoMatch = 0xFF;
// DirRegister tries the numbered short names ~1 to ~99 first.
constexpr uint32_t kNumberedNames = 99;

FatResult DirFindByScan(FatDirCursor* cur) {
  FatVolume* vol = cur->volume;
  FatResult res = DirSeek(cur, 0);
  if (res != FAT_OK) return res;
  int order = kNoMatch;
  uint8_t sum = 0xFF;
  cur->longNameIndex = kNoLongNameEntry;
  const bool withLong = cur->longName && cur->longName[0];
  do {
    res = LoadWindowSector(vol, cur->sector);
    if (res != FAT_OK) return res;
    const uint8_t* e = cur->entry;
    uint8_t c = e[kEntryName];
    if (c == kEntryEnd) return FAT_ERR_NO_FILE;
    const uint8_t a = e[kEntryAttributes] & kAttrMask;
    if (c == kEntryDeleted || ((a & kAttrVolumeId) && a != kAttrLongName)) {
      order = kNoMatch;
      cur->longNameIndex = kNoLongNameEntry;
    } else if (a == kAttrLongName) {
      if (withLong) {
        if (c & kLfnLastPart) {
          sum = e[kLfnChecksum];
          c &= static_cast<uint8_t>(~kLfnLastPart);
          order = c;
          cur->longNameIndex = cur->index;
        }
        order = (c == order && sum == e[kLfnChecksum] && CompareLongNamePart(cur->longName, e))
                    ? order - 1
                    : kNoMatch;
      }
    } else {
      if (order == 0 && sum == ShortNameChecksum(e)) return FAT_OK;
      if (!(cur->shortName[kNameStatus] & NAME_LOSSY) &&
          std::memcmp(e, cur->shortName, kShortNameLength) == 0) {
        cur->longNameIndex = kNoLongNameEntry;
        return FAT_OK;
      }
      order = kNoMatch;
      cur->longNameIndex = kNoLongNameEntry;
    }
    res = DirNext(cur, false);
  } while (res == FAT_OK);
  return res;
}

}  // namespace

FatResult DirFind(FatDirCursor* cur) {
  DirectoryRecord* rec = FindDirectoryRecord(cur);
  if (!rec) return DirFindByScan(cur);
  // The first entry that a walk from entry 0 would stop at.
  constexpr uint32_t kNotFound = 0x10000;  // past every entry index
  uint32_t found = kNotFound;
  uint16_t firstIndex = kNoLongNameEntry;
  if (cur->longName && cur->longName[0]) {
    auto it = rec->longNames.find(FoldLongName(cur->longName));
    if (it != rec->longNames.end()) {
      found = it->second.shortIndex;
      firstIndex = it->second.firstIndex;
    }
  }
  if (!(cur->shortName[kNameStatus] & NAME_LOSSY)) {
    auto it = rec->shortNames.find(
        std::string(reinterpret_cast<const char*>(cur->shortName), kShortNameLength));
    if (it != rec->shortNames.end() && it->second < found) {
      found = it->second;
      firstIndex = kNoLongNameEntry;
    }
  }
  if (found == kNotFound) return FAT_ERR_NO_FILE;
  FatResult res = DirSeek(cur, found);
  if (res == FAT_OK) res = LoadWindowSector(cur->volume, cur->sector);
  cur->longNameIndex = firstIndex;
  return res;
}

FatResult DirRegister(FatDirCursor* cur) {
  FatVolume* vol = cur->volume;
  uint8_t* fn = cur->shortName;
  if (fn[kNameStatus] & NAME_DOT) return FAT_ERR_BAD_NAME;
  size_t length = 0;
  while (cur->longName[length]) ++length;
  uint8_t saved[kShortNameLength + 1];
  std::memcpy(saved, fn, sizeof saved);
  if (saved[kNameStatus] & NAME_LOSSY) {
    // Numbered names are looked for by their short name alone: the name on
    // trial is exact, so an entry that already holds it is found.
    char16_t* longName = cur->longName;
    cur->longName = nullptr;
    fn[kNameStatus] = 0;
    FatResult res = FAT_OK;
    uint32_t n;
    for (n = 1; n <= kNumberedNames; ++n) {
      MakeNumberedName(fn, saved, longName, n);
      res = DirFind(cur);
      if (res != FAT_OK) break;
    }
    if (n > kNumberedNames) {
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
    fn[kNameStatus] = saved[kNameStatus];
    if (res != FAT_ERR_NO_FILE) return res;
  }
  // The long-name entries (13 characters each, the last one partly filled)
  // and the short-name entry.
  const uint32_t count =
      (saved[kNameStatus] & NAME_NEEDS_LONG)
          ? static_cast<uint32_t>(length + 2 * kLfnCharsPerEntry - 1) / kLfnCharsPerEntry
          : 1;
  FatResult res = DirAllocate(cur, count);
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
  std::memset(cur->entry, 0, kEntrySize);
  std::memcpy(cur->entry + kEntryName, fn, kShortNameLength);
  cur->entry[kEntryNtCase] = fn[kNameStatus] & (NAME_BODY_LOWER | NAME_EXT_LOWER);
  vol->windowDirty = 1;
  NoteRegisteredEntries(cur, firstIndex, shortIndex, count > 1);
  return FAT_OK;
}

FatResult FollowPath(FatDirCursor* cur, const char* path) {
  FatVolume* vol = cur->volume;
  if (IsPathSeparator(static_cast<uint8_t>(*path))) {
    ++path;
    cur->startCluster = 0;
  } else {
    cur->startCluster = vol->currentDir;
  }
  if (IsPathEnd(static_cast<uint8_t>(*path))) {
    const FatResult res = DirSeek(cur, 0);
    cur->entry = nullptr;
    return res;
  }
  while (true) {
    FatResult res = MakeEntryName(cur, &path);
    if (res != FAT_OK) return res;
    res = DirFind(cur);
    const uint8_t ns = cur->shortName[kNameStatus];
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
    if (!(cur->entry[kEntryAttributes] & kAttrDirectory)) return FAT_ERR_NO_PATH;
    cur->startCluster = EntryCluster(vol, cur->entry);
  }
}

FatResult FatOpenDir(FatDirCursor* cur, const char* path) {
  NameBuffers names;
  names.Attach(*cur);
  FatResult res = MountVolume(&path, &cur->volume);
  if (res == FAT_OK) {
    cur->mountId = cur->volume->mountId;
    res = FollowPath(cur, path);
    if (res == FAT_OK) {
      if (cur->entry) {
        if (cur->entry[kEntryAttributes] & kAttrDirectory) {
          cur->startCluster = EntryCluster(cur->volume, cur->entry);
        } else {
          res = FAT_ERR_NO_PATH;
        }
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

FatResult FatMakeDir(const char* path) {
  const uint32_t stamp = GetFatTime();
  FatDirCursor cur;
  NameBuffers names;
  names.Attach(cur);
  FatResult res = MountVolume(&path, &cur.volume);
  if (res != FAT_OK) return res;
  FatVolume* vol = cur.volume;
  cur.mountId = vol->mountId;
  res = FollowPath(&cur, path);
  if (res == FAT_OK) return FAT_ERR_EXISTS;
  if (res != FAT_ERR_NO_FILE) return res;
  if (cur.shortName[kNameStatus] & NAME_DOT) return FAT_ERR_BAD_NAME;
  const uint32_t cluster = ExtendChain(vol, 0);
  if (cluster == kNoCluster) return FAT_ERR_DENIED;
  if (cluster == kBrokenChain) return FAT_ERR_INTERNAL;
  if (cluster == kDeviceFailure) return FAT_ERR_DEVICE;
  res = FlushWindow(vol);
  if (res != FAT_OK) return res;
  const uint32_t first = ClusterToSector(vol, cluster);
  ForgetDirectoryRecord(vol, cluster);
  // Entry 0 ".", entry 1 "..", nothing else in the first sector.
  std::memset(vol->window, 0, kSectorSize);
  uint8_t* dot = vol->window;
  uint8_t* dotDot = vol->window + kEntrySize;
  std::memset(dot + kEntryName, ' ', kShortNameLength);
  dot[kEntryName] = '.';
  dot[kEntryAttributes] = kAttrDirectory;
  PutU32(dot + kEntryWriteTime, stamp);
  SetEntryCluster(vol, dot, cluster);
  std::memcpy(dotDot, dot, kEntrySize);
  dotDot[kEntryName + 1] = '.';
  SetEntryCluster(vol, dotDot, cur.startCluster);
  vol->windowSector = first;
  vol->windowDirty = 1;
  FlushWindow(vol);
  std::memset(vol->window, 0, kSectorSize);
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
  PutU32(cur.entry + kEntryWriteTime, stamp);
  SetEntryCluster(vol, cur.entry, cluster);
  cur.entry[kEntryAttributes] = kAttrDirectory;
  vol->windowDirty = 1;
  return SyncVolume(vol);
}

FatResult FatLocate(const char* path, uint64_t* location) {
  FatDirCursor cur;
  NameBuffers names;
  names.Attach(cur);
  FatResult res = MountVolume(&path, &cur.volume);
  if (res != FAT_OK) return res;
  cur.mountId = cur.volume->mountId;
  res = FollowPath(&cur, path);
  if (res != FAT_OK) return res;
  if (!cur.entry) return FAT_ERR_BAD_NAME;
  *location = static_cast<uint64_t>(cur.sector) * kSectorSize +
              static_cast<uint64_t>(cur.entry - cur.volume->window);
  return FAT_OK;
}

}  // namespace fatimage
