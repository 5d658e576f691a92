// Volume format: a master boot record with one partition at sector 63 and a
// FAT12, FAT16 or FAT32 volume in it with one FAT and 1 KiB clusters.
#include <cstring>

#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

namespace fatimage {

namespace {
constexpr uint32_t kVolumeStart = 63;
constexpr uint32_t kClusterSectors = 2;
constexpr uint32_t kMinDeviceSectors = 128;
constexpr uint32_t kMaxEraseBlock = 32768;
constexpr uint16_t kFixedRootEntries = 512;
constexpr uint32_t kFixedRootSectors = kFixedRootEntries / kEntriesPerSector;
constexpr uint32_t kFat32ReservedSectors = 32;
constexpr uint16_t kFat32RootCluster = 2;
// Places of the FAT32 reserved sectors, from the boot sector on.
constexpr uint16_t kFsInfoPlace = 1;
constexpr uint16_t kBackupBootPlace = 6;
constexpr uint16_t kBackupFsInfoPlace = kBackupBootPlace + kFsInfoPlace;
// Disk geometry of the partition entry and the boot sector.
constexpr uint32_t kHeads = 255;
constexpr uint32_t kSectorsPerTrack = 63;
constexpr uint32_t kCylinderSectors = kHeads * kSectorsPerTrack;
constexpr uint8_t kMediaFixedDisk = 0xF8;
constexpr uint8_t kHardDiskDrive = 0x80;
// Partition types.
constexpr uint8_t kPartitionFat12 = 0x01;
constexpr uint8_t kPartitionFat16Small = 0x04;  // below 65536 sectors
constexpr uint8_t kPartitionFat16 = 0x06;
constexpr uint8_t kPartitionFat32Lba = 0x0C;
// Volumes of this many sectors or more do not fit the boot sector's 16-bit
// total-sector field.
constexpr uint32_t kSmallVolumeLimit = 65536;
}  // namespace

FatResult FatFormat() {
  FatVolume* vol = FatRegisteredVolume();
  if (!vol) return FAT_ERR_NO_VOLUME;
  if (!CurrentImageDevice()) return FAT_ERR_NOT_READY;
  vol->fatType = 0;
  vol->index.reset();
  uint32_t n = 0;
  if (ImageDeviceControl(kControlSectorCount, &n) != 0 || n < kMinDeviceSectors) {
    return FAT_ERR_DEVICE;
  }
  uint32_t block = 0;
  if (ImageDeviceControl(kControlEraseBlock, &block) != 0 || block < 1 || block > kMaxEraseBlock) {
    block = 1;
  }

  const uint32_t v = n - kVolumeStart;
  uint32_t c = v / kClusterSectors;
  const uint8_t type = c < kMinFat16Clusters ? FAT12 : c < kMinFat32Clusters ? FAT16 : FAT32;
  uint32_t reserved, rootSectors, fatSectors;
  if (type == FAT32) {
    reserved = kFat32ReservedSectors;
    rootSectors = 0;
    fatSectors = (4 * c + 8 + kSectorSize - 1) / kSectorSize;
  } else {
    reserved = 1;
    rootSectors = kFixedRootSectors;
    const uint32_t bytes = type == FAT12 ? (c * 3 + 1) / 2 + 3 : 2 * c + 4;
    fatSectors = (bytes + kSectorSize - 1) / kSectorSize;
  }
  if (v < fatSectors + reserved + rootSectors + 2) return FAT_ERR_FORMAT_ABORTED;
  const uint32_t dataStart = kVolumeStart + reserved + fatSectors + rootSectors;
  const uint32_t shift = (dataStart + block - 1) / block * block - dataStart;
  if (type == FAT32) reserved += shift;
  else fatSectors += shift;
  c = (v - reserved - fatSectors - rootSectors) / kClusterSectors;
  if ((type == FAT16 && c < kMinFat16Clusters) || (type == FAT32 && c < kMinFat32Clusters)) {
    return FAT_ERR_FORMAT_ABORTED;
  }
  const uint8_t partitionType =
      type == FAT12   ? kPartitionFat12
      : type == FAT16 ? (v < kSmallVolumeLimit ? kPartitionFat16Small : kPartitionFat16)
                      : kPartitionFat32Lba;
  uint8_t* w = vol->window;

  // Master boot record.
  std::memset(w, 0, kSectorSize);
  uint8_t* part = w + kPartitionTable;
  const uint32_t endCylinder = n / kCylinderSectors;
  part[kPartBootFlag] = 0x00;
  part[kPartStartHead] = 1;
  part[kPartStartSector] = 1;
  part[kPartStartCylinder] = 0;
  part[kPartType] = partitionType;
  part[kPartEndHead] = static_cast<uint8_t>(kHeads - 1);
  part[kPartEndSector] = static_cast<uint8_t>((endCylinder >> 2) | kSectorsPerTrack);
  part[kPartEndCylinder] = static_cast<uint8_t>(endCylinder);
  PutU32(part + kPartFirstSector, kVolumeStart);
  PutU32(part + kPartSectorCount, v);
  PutU16(w + kBootSignatureOffset, kBootSignature);
  WriteImageSectors(w, 0, 1);

  // Boot sector.
  std::memset(w, 0, kSectorSize);
  const uint8_t jump[] = {0xEB, 0xFE, 0x90};  // a jump to itself, and a no-op
  std::memcpy(w + kBootJump, jump, sizeof jump);
  std::memcpy(w + kBootOemName, "MSDOS5.0", 8);
  PutU16(w + kBpbBytesPerSector, kSectorSize);
  w[kBpbSectorsPerCluster] = kClusterSectors;
  PutU16(w + kBpbReservedSectors, static_cast<uint16_t>(reserved));
  w[kBpbFatCount] = 1;
  PutU16(w + kBpbRootEntries, type == FAT32 ? 0 : kFixedRootEntries);
  PutU16(w + kBpbTotalSectors16, v < kSmallVolumeLimit ? static_cast<uint16_t>(v) : 0);
  w[kBpbMedia] = kMediaFixedDisk;
  PutU16(w + kBpbFatSize16, type == FAT32 ? 0 : static_cast<uint16_t>(fatSectors));
  PutU16(w + kBpbSectorsPerTrack, kSectorsPerTrack);
  PutU16(w + kBpbHeads, kHeads);
  PutU32(w + kBpbHiddenSectors, kVolumeStart);
  PutU32(w + kBpbTotalSectors32, v >= kSmallVolumeLimit ? v : 0);
  const uint32_t serial = GetFatTime();
  if (type == FAT32) {
    PutU32(w + kBpb32FatSize, fatSectors);
    PutU32(w + kBpb32RootCluster, kFat32RootCluster);
    PutU16(w + kBpb32FsInfoSector, kFsInfoPlace);
    PutU16(w + kBpb32BackupBootSector, kBackupBootPlace);
    w[kBs32DriveNumber] = kHardDiskDrive;
    w[kBs32BootSignature] = kExtendedBootSignature;
    PutU32(w + kBs32VolumeId, serial);
    std::memcpy(w + kBs32VolumeLabel, "NO NAME    FAT32   ", kLabelAndTypeLength);
  } else {
    w[kBs16DriveNumber] = kHardDiskDrive;
    w[kBs16BootSignature] = kExtendedBootSignature;
    PutU32(w + kBs16VolumeId, serial);
    std::memcpy(w + kBs16VolumeLabel, "NO NAME    FAT     ", kLabelAndTypeLength);
  }
  PutU16(w + kBootSignatureOffset, kBootSignature);
  WriteImageSectors(w, kVolumeStart, 1);
  if (type == FAT32) WriteImageSectors(w, kVolumeStart + kBackupBootPlace, 1);

  // The FAT: reserved entries, then zeros.
  const uint32_t fatStart = kVolumeStart + reserved;
  std::memset(w, 0, kSectorSize);
  const uint8_t fat12[] = {0xF8, 0xFF, 0xFF, 0x00};
  const uint8_t fat16[] = {0xF8, 0xFF, 0xFF, 0xFF};
  const uint8_t fat32[] = {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  if (type == FAT12) std::memcpy(w, fat12, sizeof fat12);
  else if (type == FAT16) std::memcpy(w, fat16, sizeof fat16);
  else std::memcpy(w, fat32, sizeof fat32);
  WriteImageSectors(w, fatStart, 1);
  std::memset(w, 0, kSectorSize);
  for (uint32_t s = 1; s < fatSectors; ++s) WriteImageSectors(w, fatStart + s, 1);

  // Root directory: the fixed area, or the two sectors of cluster 2.
  const uint32_t rootStart = fatStart + fatSectors;
  const uint32_t rootCount = type == FAT32 ? kClusterSectors : rootSectors;
  for (uint32_t s = 0; s < rootCount; ++s) WriteImageSectors(w, rootStart + s, 1);

  if (type == FAT32) {
    // The root directory's cluster is taken, so one less is free.
    std::memcpy(w + kFsInfoLeadSignature, kFsInfoLeadText, 4);
    std::memcpy(w + kFsInfoStructSignature, kFsInfoStructText, 4);
    PutU32(w + kFsInfoFreeCount, c - 1);
    PutU32(w + kFsInfoNextFree, kFat32RootCluster);
    PutU16(w + kBootSignatureOffset, kBootSignature);
    WriteImageSectors(w, kVolumeStart + kFsInfoPlace, 1);
    WriteImageSectors(w, kVolumeStart + kBackupFsInfoPlace, 1);
  }
  uint32_t unused = 0;
  if (ImageDeviceControl(kControlSync, &unused) != 0) return FAT_ERR_DEVICE;
  return FAT_OK;
}

}  // namespace fatimage
