// Lowest layer of the FAT engine: the one-sector window, FAT entries of the
// three widths, cluster chains and the directory cursor.
#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

#include <algorithm>
#include <cstring>

namespace fatimage {

namespace {
FatVolume* g_volume = nullptr;
}

void FatRegisterVolume(FatVolume* volume) {
  g_volume = volume;
  if (volume) {
    volume->fatType = 0;
    volume->index.reset();
  }
}

FatVolume* FatRegisteredVolume() { return g_volume; }

FatResult FlushWindow(FatVolume* vol) {
  if (!vol->windowDirty) return FAT_OK;
  const uint32_t sector = vol->windowSector;
  WriteImageSectors(vol->window, sector, 1);
  vol->windowDirty = 0;
  if (sector >= vol->fatStart && sector < vol->fatStart + vol->fatSectors) {
    for (uint32_t copy = 1; copy < vol->fatCount; ++copy) {
      WriteImageSectors(vol->window, sector + copy * vol->fatSectors, 1);
    }
  }
  return FAT_OK;
}

FatResult LoadWindowSector(FatVolume* vol, uint32_t sector) {
  if (vol->windowSector == sector) return FAT_OK;
  if (FlushWindow(vol) != FAT_OK) return FAT_ERR_DEVICE;
  ReadImageSector(sector, vol->window);
  vol->windowSector = sector;
  return FAT_OK;
}

FatResult SyncVolume(FatVolume* vol) {
  const FatResult res = FlushWindow(vol);
  if (res != FAT_OK) return res;
  if (vol->fatType == FAT32 && vol->fsInfoDirty) {
    std::memset(vol->window, 0, kSectorSize);
    std::memcpy(vol->window + kFsInfoLeadSignature, kFsInfoLeadText, 4);
    std::memcpy(vol->window + kFsInfoStructSignature, kFsInfoStructText, 4);
    PutU32(vol->window + kFsInfoFreeCount, vol->freeClusters);
    PutU32(vol->window + kFsInfoNextFree, vol->lastAllocated);
    PutU16(vol->window + kBootSignatureOffset, kBootSignature);
    vol->windowSector = 0;
    WriteImageSectors(vol->window, vol->fsInfoSector, 1);
    vol->fsInfoDirty = 0;
  }
  uint32_t unused = 0;
  if (ImageDeviceControl(kControlSync, &unused) != 0) return FAT_ERR_DEVICE;
  return FAT_OK;
}

uint32_t ClusterToSector(const FatVolume* vol, uint32_t cluster) {
  const uint32_t n = cluster - 2;
  if (n >= vol->fatEntryCount - 2) return 0;
  return n * vol->sectorsPerCluster + vol->dataStart;
}

uint32_t GetFatEntry(FatVolume* vol, uint32_t cluster) {
  if (cluster < 2 || cluster >= vol->fatEntryCount) return kBrokenChain;
  switch (vol->fatType) {
    case FAT12: {
      const uint32_t o = cluster + cluster / 2;
      if (LoadWindowSector(vol, vol->fatStart + o / kSectorSize) != FAT_OK) return kDeviceFailure;
      const uint32_t low = vol->window[o % kSectorSize];
      if (LoadWindowSector(vol, vol->fatStart + (o + 1) / kSectorSize) != FAT_OK)
        return kDeviceFailure;
      const uint32_t v = low | static_cast<uint32_t>(vol->window[(o + 1) % kSectorSize]) << 8;
      return (cluster & 1) ? v >> 4 : v & 0xFFF;
    }
    case FAT16:
      if (LoadWindowSector(vol, vol->fatStart + cluster / (kSectorSize / 2)) != FAT_OK)
        return kDeviceFailure;
      return GetU16(vol->window + (2 * cluster) % kSectorSize);
    case FAT32:
      if (LoadWindowSector(vol, vol->fatStart + cluster / (kSectorSize / 4)) != FAT_OK)
        return kDeviceFailure;
      return GetU32(vol->window + (4 * cluster) % kSectorSize) & kFat32EntryMask;
    default:
      return kBrokenChain;
  }
}

FatResult PutFatEntry(FatVolume* vol, uint32_t cluster, uint32_t value) {
  FatResult res = FAT_ERR_INTERNAL;
  if (cluster >= 2 && cluster < vol->fatEntryCount) {
    switch (vol->fatType) {
      case FAT12: {
        const uint32_t o = cluster + cluster / 2;
        res = LoadWindowSector(vol, vol->fatStart + o / kSectorSize);
        if (res != FAT_OK) break;
        uint8_t* p = vol->window + o % kSectorSize;
        *p = (cluster & 1) ? static_cast<uint8_t>(((value << 4) & 0xF0) | (*p & 0x0F))
                           : static_cast<uint8_t>(value);
        vol->windowDirty = 1;
        res = LoadWindowSector(vol, vol->fatStart + (o + 1) / kSectorSize);
        if (res != FAT_OK) break;
        p = vol->window + (o + 1) % kSectorSize;
        *p = (cluster & 1) ? static_cast<uint8_t>(value >> 4)
                           : static_cast<uint8_t>((*p & 0xF0) | ((value >> 8) & 0x0F));
        break;
      }
      case FAT16:
        res = LoadWindowSector(vol, vol->fatStart + cluster / (kSectorSize / 2));
        if (res != FAT_OK) break;
        PutU16(vol->window + (2 * cluster) % kSectorSize, static_cast<uint16_t>(value));
        break;
      case FAT32: {
        res = LoadWindowSector(vol, vol->fatStart + cluster / (kSectorSize / 4));
        if (res != FAT_OK) break;
        uint8_t* p = vol->window + (4 * cluster) % kSectorSize;
        PutU32(p, (value & kFat32EntryMask) | (GetU32(p) & ~kFat32EntryMask));
        break;
      }
      default:
        res = FAT_ERR_INTERNAL;
        break;
    }
    if (res != FAT_OK && res != FAT_ERR_INTERNAL) res = FAT_ERR_DEVICE;
  }
  vol->windowDirty = 1;
  return res;
}

FatResult FreeChain(FatVolume* vol, uint32_t cluster) {
  if (cluster < 2 || cluster >= vol->fatEntryCount) return FAT_ERR_INTERNAL;
  while (true) {
    const uint32_t next = GetFatEntry(vol, cluster);
    if (next == 0) return FAT_OK;
    if (next == kBrokenChain) return FAT_ERR_INTERNAL;
    if (next == kDeviceFailure) return FAT_ERR_DEVICE;
    const FatResult res = PutFatEntry(vol, cluster, 0);
    if (res != FAT_OK) return res;
    if (vol->freeClusters != kUnknownFreeCount) {
      ++vol->freeClusters;
      vol->fsInfoDirty = 1;
    }
    if (next >= vol->fatEntryCount) return FAT_OK;
    cluster = next;
  }
}

uint32_t ExtendChain(FatVolume* vol, uint32_t cluster) {
  uint32_t start;
  if (cluster == 0) {
    start = vol->lastAllocated;
    if (start == 0 || start >= vol->fatEntryCount) start = 1;
  } else {
    const uint32_t entry = GetFatEntry(vol, cluster);
    if (entry < 2) return kBrokenChain;
    if (entry == kDeviceFailure) return entry;
    if (entry < vol->fatEntryCount) return entry;
    start = cluster;
  }
  uint32_t found = start;
  while (true) {
    ++found;
    if (found >= vol->fatEntryCount) {
      found = 2;
      if (start < 2) return kNoCluster;
    }
    const uint32_t entry = GetFatEntry(vol, found);
    if (entry == 0) break;
    if (entry == kBrokenChain || entry == kDeviceFailure) return entry;
    if (found == start) return kNoCluster;
  }
  FatResult res = PutFatEntry(vol, found, kEndOfChain);
  if (res == FAT_OK && cluster != 0) res = PutFatEntry(vol, cluster, found);
  if (res != FAT_OK) return res == FAT_ERR_DEVICE ? kDeviceFailure : kBrokenChain;
  vol->lastAllocated = found;
  if (vol->freeClusters != kUnknownFreeCount) {
    --vol->freeClusters;
    vol->fsInfoDirty = 1;
  }
  return found;
}

FatResult DirSeek(FatDirCursor* cur, uint32_t index) {
  FatVolume* vol = cur->volume;
  cur->index = static_cast<uint16_t>(index);
  uint32_t cluster = cur->startCluster;
  if (cluster == 1 || cluster >= vol->fatEntryCount) return FAT_ERR_INTERNAL;
  if (cluster == 0 && vol->fatType == FAT32) cluster = vol->rootStart;
  uint32_t sector;
  if (cluster == 0) {
    if (index >= vol->rootEntryCount) return FAT_ERR_INTERNAL;
    sector = vol->rootStart + index / kEntriesPerSector;
  } else {
    const uint32_t perCluster = kEntriesPerSector * vol->sectorsPerCluster;
    DirectoryRecord* rec = PeekDirectoryRecord(cur);
    if (rec && !rec->chain.empty() && rec->chain[0] == cluster) {
      const size_t known = std::min<size_t>(index / perCluster, rec->chain.size() - 1);
      cluster = rec->chain[known];
      index -= static_cast<uint32_t>(known) * perCluster;
    }
    while (index >= perCluster) {
      const uint32_t next = GetFatEntry(vol, cluster);
      if (next == kDeviceFailure) return FAT_ERR_DEVICE;
      if (next < 2 || next >= vol->fatEntryCount) return FAT_ERR_INTERNAL;
      NoteDirectoryCluster(cur, cluster, next);
      cluster = next;
      index -= perCluster;
    }
    sector = ClusterToSector(vol, cluster) + index / kEntriesPerSector;
  }
  cur->cluster = cluster;
  cur->sector = sector;
  cur->entry = vol->window + (index % kEntriesPerSector) * kEntrySize;
  return FAT_OK;
}

FatResult DirNext(FatDirCursor* cur, bool stretch) {
  FatVolume* vol = cur->volume;
  const uint16_t i = static_cast<uint16_t>(cur->index + 1);
  if (i == 0 || cur->sector == 0) return FAT_ERR_NO_FILE;
  if (i % kEntriesPerSector == 0) {
    ++cur->sector;
    if (cur->cluster == 0) {
      if (i >= vol->rootEntryCount) return FAT_ERR_NO_FILE;
    } else if ((i / kEntriesPerSector) % vol->sectorsPerCluster == 0) {
      uint32_t next = GetFatEntry(vol, cur->cluster);
      if (next < 2) return FAT_ERR_INTERNAL;
      if (next == kDeviceFailure) return FAT_ERR_DEVICE;
      if (next >= vol->fatEntryCount) {
        if (!stretch) return FAT_ERR_NO_FILE;
        next = ExtendChain(vol, cur->cluster);
        if (next == kNoCluster) return FAT_ERR_DENIED;
        if (next == kBrokenChain) return FAT_ERR_INTERNAL;
        if (next == kDeviceFailure) return FAT_ERR_DEVICE;
        if (FlushWindow(vol) != FAT_OK) return FAT_ERR_DEVICE;
        std::memset(vol->window, 0, kSectorSize);
        const uint32_t first = ClusterToSector(vol, next);
        for (uint32_t s = 0; s < vol->sectorsPerCluster; ++s) {
          vol->windowSector = first + s;
          vol->windowDirty = 1;
          if (FlushWindow(vol) != FAT_OK) return FAT_ERR_DEVICE;
        }
        vol->windowSector = first;
      }
      NoteDirectoryCluster(cur, cur->cluster, next);
      cur->cluster = next;
      cur->sector = ClusterToSector(vol, next);
    }
  }
  cur->index = i;
  cur->entry = vol->window + (i % kEntriesPerSector) * kEntrySize;
  return FAT_OK;
}

FatResult DirAllocateByScan(FatDirCursor* cur, uint32_t count, uint32_t from) {
  FatVolume* vol = cur->volume;
  // Start on the entry before `from` and step onto it, so that a directory
  // whose used entries fill its last cluster grows as the walk would.
  FatResult res = DirSeek(cur, from == 0 ? 0 : from - 1);
  if (res == FAT_OK && from > 0) res = DirNext(cur, true);
  if (res != FAT_OK) return res;
  uint32_t run = 0;
  while (true) {
    res = LoadWindowSector(vol, cur->sector);
    if (res != FAT_OK) return res;
    const uint8_t first = cur->entry[kEntryName];
    if (first == kEntryDeleted || first == kEntryEnd) {
      if (++run == count) return FAT_OK;
    } else {
      run = 0;
    }
    res = DirNext(cur, true);
    if (res != FAT_OK) return res;
  }
}

FatResult DirAllocate(FatDirCursor* cur, uint32_t count) {
  DirectoryRecord* rec = FindDirectoryRecord(cur);
  // Without free entries among the used ones, a run of free entries can only
  // begin where the used ones end.
  return DirAllocateByScan(cur, count, rec ? rec->usedEnd : 0);
}

uint32_t EntryCluster(const FatVolume* vol, const uint8_t* entry) {
  uint32_t cluster = GetU16(entry + kEntryClusterLow);
  if (vol->fatType == FAT32) {
    cluster |= static_cast<uint32_t>(GetU16(entry + kEntryClusterHigh)) << 16;
  }
  return cluster;
}

void SetEntryCluster(const FatVolume* vol, uint8_t* entry, uint32_t cluster) {
  PutU16(entry + kEntryClusterLow, static_cast<uint16_t>(cluster));
  if (vol->fatType == FAT32) {
    PutU16(entry + kEntryClusterHigh, static_cast<uint16_t>(cluster >> 16));
  }
}

}  // namespace fatimage
