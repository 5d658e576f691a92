// The layout of a freshly formatted disk, chosen from the device's size
// alone: one partition from sector 63 to the end, holding a FAT12, FAT16 or
// FAT32 volume with one FAT and 1 KiB clusters. FatFormat writes what this
// record says; nothing here touches a device.
#pragma once

#include <cstdint>

#include "fatimage/fat_engine.h"

namespace fatimage {

// The partition starts one track of 63 sectors into the disk.
constexpr uint32_t kVolumeStart = 63;
// Two sectors per cluster: 1 KiB clusters on every FAT type.
constexpr uint32_t kClusterSectors = 2;
// Devices of fewer sectors are refused.
constexpr uint32_t kMinDeviceSectors = 128;
// Erase blocks of more sectors than this (or none) are not aligned to.
constexpr uint32_t kMaxEraseBlock = 32768;
// The fixed root directory of FAT12 and FAT16.
constexpr uint16_t kFixedRootEntries = 512;
// Reserved sectors of a FAT32 volume before its FAT (before alignment).
constexpr uint32_t kFat32ReservedSectors = 32;
// Volumes of this many sectors or more do not fit the boot sector's 16-bit
// total-sector field (and take the large FAT16 partition type).
constexpr uint32_t kSmallVolumeLimit = 65536;

struct VolumeLayout {
  // FAT_OK; FAT_ERR_DEVICE for a device of fewer than kMinDeviceSectors
  // sectors (nothing else is filled in); FAT_ERR_FORMAT_ABORTED when the
  // chosen type does not fit (the fields hold what was worked out).
  FatResult result = FAT_OK;
  uint8_t fatType = 0;  // FAT12, FAT16 or FAT32
  uint8_t partitionType = 0;    // of the master boot record's entry
  uint32_t deviceSectors = 0;
  uint32_t volumeSectors = 0;    // the partition: deviceSectors - kVolumeStart
  uint32_t reservedSectors = 0;  // from the boot sector on, before the FAT
  uint32_t fatSectors = 0;       // the one FAT copy
  uint32_t rootSectors = 0;      // the fixed root directory; 0 on FAT32
  uint32_t clusters = 0;         // data clusters after alignment

  // Absolute sectors of the areas.
  uint32_t FatStart() const { return kVolumeStart + reservedSectors; }
  uint32_t RootStart() const { return FatStart() + fatSectors; }
  uint32_t DataStart() const { return RootStart() + rootSectors; }
};

// The layout for a device of `deviceSectors` sectors: the FAT type from the
// first estimate of clusters, the sizes of the reserved area, the FAT and
// the root directory, the data area moved to start on a multiple of
// `eraseBlock` sectors (the device's erase-block answer; a value outside 1
// to kMaxEraseBlock, such as 0 for a device that gives none, moves
// nothing), the final cluster count and the partition type.
VolumeLayout ChooseVolumeLayout(uint32_t deviceSectors, uint32_t eraseBlock);

}  // namespace fatimage
