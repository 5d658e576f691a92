// Mounting the FAT volume from its boot sector, and counting its free
// clusters.
#include <cstring>

#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

namespace fatimage {

namespace {

uint16_t g_mountCounter = 0;

}  // namespace

BootSectorKind CheckBootSector(FatVolume* vol, uint32_t sector) {
  vol->windowDirty = 0;
  ReadImageSector(sector, vol->window);
  const uint8_t* w = vol->window;
  if (GetU16(w + kBootSignatureOffset) != kBootSignature) return kNoBootRecord;
  if (std::memcmp(w + kBs16FileSystemType, "FAT", 3) == 0 ||
      std::memcmp(w + kBs32FileSystemType, "FAT", 3) == 0) {
    return kFatBootSector;
  }
  return kOtherBootRecord;
}

FatResult MountVolume(const char** path, FatVolume** cursorVolume) {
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
  BootSectorKind kind = CheckBootSector(vol, 0);
  if (kind == kOtherBootRecord) {
    const uint8_t* part = vol->window + kPartitionTable;
    if (part[kPartType] == 0) return FAT_ERR_NO_FILESYSTEM;
    boot = GetU32(part + kPartFirstSector);
    kind = CheckBootSector(vol, boot);
  }
  if (kind != kFatBootSector) return FAT_ERR_NO_FILESYSTEM;
  const uint8_t* w = vol->window;
  if (GetU16(w + kBpbBytesPerSector) != kSectorSize) return FAT_ERR_NO_FILESYSTEM;
  uint32_t fatSize = GetU16(w + kBpbFatSize16);
  if (fatSize == 0) fatSize = GetU32(w + kBpb32FatSize);
  const uint8_t fats = w[kBpbFatCount];
  if (fats != 1 && fats != 2) return FAT_ERR_NO_FILESYSTEM;
  const uint8_t spc = w[kBpbSectorsPerCluster];
  if (spc == 0 || (spc & (spc - 1))) return FAT_ERR_NO_FILESYSTEM;
  const uint16_t rootEntries = GetU16(w + kBpbRootEntries);
  if (rootEntries % kEntriesPerSector) return FAT_ERR_NO_FILESYSTEM;
  uint32_t total = GetU16(w + kBpbTotalSectors16);
  if (total == 0) total = GetU32(w + kBpbTotalSectors32);
  const uint16_t reserved = GetU16(w + kBpbReservedSectors);
  if (reserved == 0) return FAT_ERR_NO_FILESYSTEM;
  const uint64_t system =
      reserved + static_cast<uint64_t>(fats) * fatSize + rootEntries / kEntriesPerSector;
  if (total < system) return FAT_ERR_NO_FILESYSTEM;
  const uint32_t clusters = static_cast<uint32_t>((total - system) / spc);
  if (clusters == 0) return FAT_ERR_NO_FILESYSTEM;
  const uint8_t type = clusters < kMinFat16Clusters   ? FAT12
                       : clusters < kMinFat32Clusters ? FAT16
                                                      : FAT32;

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
    vol->rootStart = GetU32(w + kBpb32RootCluster);
    fatBytes = vol->fatEntryCount * 4ull;
  } else {
    if (rootEntries == 0) return FAT_ERR_NO_FILESYSTEM;
    vol->rootStart = vol->fatStart + fats * fatSize;
    fatBytes = type == FAT16 ? vol->fatEntryCount * 2ull
                             : vol->fatEntryCount * 3ull / 2 + (vol->fatEntryCount & 1);
  }
  if (fatSize < (fatBytes + kSectorSize - 1) / kSectorSize) return FAT_ERR_NO_FILESYSTEM;

  vol->freeClusters = kUnknownFreeCount;
  vol->lastAllocated = 0;
  vol->fsInfoDirty = 0;
  if (type == FAT32) {
    vol->fsInfoSector = boot + GetU16(w + kBpb32FsInfoSector);
    ReadImageSector(vol->fsInfoSector, vol->window);
    if (GetU16(w + kBootSignatureOffset) == kBootSignature &&
        std::memcmp(w + kFsInfoLeadSignature, kFsInfoLeadText, 4) == 0 &&
        std::memcmp(w + kFsInfoStructSignature, kFsInfoStructText, 4) == 0) {
      vol->lastAllocated = GetU32(w + kFsInfoNextFree);
      vol->freeClusters = GetU32(w + kFsInfoFreeCount);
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

FatResult FatGetFree(uint32_t* freeCount) {
  const char* path = "0:";
  FatVolume* vol = nullptr;
  FatResult res = MountVolume(&path, &vol);
  if (res != FAT_OK) return res;
  if (vol->freeClusters <= vol->fatEntryCount - 2) {
    *freeCount = vol->freeClusters;
    return FAT_OK;
  }
  uint32_t count = 0;
  if (vol->fatType == FAT12) {
    for (uint32_t c = 2; c < vol->fatEntryCount; ++c) {
      const uint32_t v = GetFatEntry(vol, c);
      if (v == kDeviceFailure) return FAT_ERR_DEVICE;
      if (v == kBrokenChain) return FAT_ERR_INTERNAL;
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
        if ((GetU32(vol->window + i) & kFat32EntryMask) == 0) ++count;
        i += 4;
      }
      i %= kSectorSize;
    }
  }
  vol->freeClusters = count;
  if (vol->fatType == FAT32) vol->fsInfoDirty = 1;
  *freeCount = count;
  return FAT_OK;
}

}  // namespace fatimage
