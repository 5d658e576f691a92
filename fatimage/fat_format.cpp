// Volume format: writes the layout that ChooseVolumeLayout picks for the
// device, one structure at a time: the master boot record, the boot sector
// (and its FAT32 backup), the FAT, the empty root directory and, on FAT32,
// the FSInfo record and its backup.
#include <cstring>

#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"
#include "fatimage/volume_layout.h"

namespace fatimage {

namespace {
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

// Sector 0: one partition entry for the volume, the rest zeros.
void WriteMasterBootRecord(uint8_t* w, const VolumeLayout& l) {
  std::memset(w, 0, kSectorSize);
  uint8_t* part = w + kPartitionTable;
  const uint32_t endCylinder = l.deviceSectors / kCylinderSectors;
  part[kPartBootFlag] = 0x00;
  part[kPartStartHead] = 1;
  part[kPartStartSector] = 1;
  part[kPartStartCylinder] = 0;
  part[kPartType] = l.partitionType;
  part[kPartEndHead] = static_cast<uint8_t>(kHeads - 1);
  part[kPartEndSector] = static_cast<uint8_t>((endCylinder >> 2) | kSectorsPerTrack);
  part[kPartEndCylinder] = static_cast<uint8_t>(endCylinder);
  PutU32(part + kPartFirstSector, kVolumeStart);
  PutU32(part + kPartSectorCount, l.volumeSectors);
  PutU16(w + kBootSignatureOffset, kBootSignature);
  WriteImageSectors(w, 0, 1);
}

// The volume's first sector, and on FAT32 its backup; `serial` is the
// volume serial number.
void WriteBootSector(uint8_t* w, const VolumeLayout& l, uint32_t serial) {
  const bool fat32 = l.fatType == FAT32;
  const uint32_t v = l.volumeSectors;
  std::memset(w, 0, kSectorSize);
  const uint8_t jump[] = {0xEB, 0xFE, 0x90};  // a jump to itself, and a no-op
  std::memcpy(w + kBootJump, jump, sizeof jump);
  std::memcpy(w + kBootOemName, "MSDOS5.0", 8);
  PutU16(w + kBpbBytesPerSector, kSectorSize);
  w[kBpbSectorsPerCluster] = kClusterSectors;
  PutU16(w + kBpbReservedSectors, static_cast<uint16_t>(l.reservedSectors));
  w[kBpbFatCount] = 1;
  PutU16(w + kBpbRootEntries, fat32 ? 0 : kFixedRootEntries);
  PutU16(w + kBpbTotalSectors16, v < kSmallVolumeLimit ? static_cast<uint16_t>(v) : 0);
  w[kBpbMedia] = kMediaFixedDisk;
  PutU16(w + kBpbFatSize16, fat32 ? 0 : static_cast<uint16_t>(l.fatSectors));
  PutU16(w + kBpbSectorsPerTrack, kSectorsPerTrack);
  PutU16(w + kBpbHeads, kHeads);
  PutU32(w + kBpbHiddenSectors, kVolumeStart);
  PutU32(w + kBpbTotalSectors32, v >= kSmallVolumeLimit ? v : 0);
  if (fat32) {
    PutU32(w + kBpb32FatSize, l.fatSectors);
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
  if (fat32) WriteImageSectors(w, kVolumeStart + kBackupBootPlace, 1);
}

// The FAT: the reserved entries (the media byte with the other bits set,
// then an end of chain; on FAT32 also entry 2, the root directory's one
// cluster), then zeros.
void WriteFat(uint8_t* w, const VolumeLayout& l) {
  std::memset(w, 0, kSectorSize);
  const uint8_t fat12[] = {kMediaFixedDisk, 0xFF, 0xFF, 0x00};
  const uint8_t fat16[] = {kMediaFixedDisk, 0xFF, 0xFF, 0xFF};
  const uint8_t fat32[] = {kMediaFixedDisk, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF,            0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  if (l.fatType == FAT12) std::memcpy(w, fat12, sizeof fat12);
  else if (l.fatType == FAT16) std::memcpy(w, fat16, sizeof fat16);
  else std::memcpy(w, fat32, sizeof fat32);
  const uint32_t fatStart = l.FatStart();
  WriteImageSectors(w, fatStart, 1);
  std::memset(w, 0, kSectorSize);
  for (uint32_t s = 1; s < l.fatSectors; ++s) WriteImageSectors(w, fatStart + s, 1);
}

// The empty root directory: the fixed area, or the two sectors of cluster 2.
void WriteRootDirectory(uint8_t* w, const VolumeLayout& l) {
  std::memset(w, 0, kSectorSize);
  const uint32_t rootStart = l.RootStart();
  const uint32_t rootCount = l.fatType == FAT32 ? kClusterSectors : l.rootSectors;
  for (uint32_t s = 0; s < rootCount; ++s) WriteImageSectors(w, rootStart + s, 1);
}

// FAT32's FSInfo record and its backup. The root directory's cluster is
// taken, so one less is free.
void WriteFsInfo(uint8_t* w, const VolumeLayout& l) {
  std::memset(w, 0, kSectorSize);
  std::memcpy(w + kFsInfoLeadSignature, kFsInfoLeadText, 4);
  std::memcpy(w + kFsInfoStructSignature, kFsInfoStructText, 4);
  PutU32(w + kFsInfoFreeCount, l.clusters - 1);
  PutU32(w + kFsInfoNextFree, kFat32RootCluster);
  PutU16(w + kBootSignatureOffset, kBootSignature);
  WriteImageSectors(w, kVolumeStart + kFsInfoPlace, 1);
  WriteImageSectors(w, kVolumeStart + kBackupFsInfoPlace, 1);
}

}  // namespace

FatResult FatFormat() {
  FatVolume* vol = FatRegisteredVolume();
  if (!vol) return FAT_ERR_NO_VOLUME;
  if (!CurrentImageDevice()) return FAT_ERR_NOT_READY;
  vol->fatType = 0;
  vol->index.reset();
  uint32_t sectors = 0;
  if (ImageDeviceControl(kControlSectorCount, &sectors) != 0) return FAT_ERR_DEVICE;
  uint32_t block = 0;
  if (ImageDeviceControl(kControlEraseBlock, &block) != 0) block = 0;
  const VolumeLayout layout = ChooseVolumeLayout(sectors, block);
  if (layout.result != FAT_OK) return layout.result;

  // Everything is written through the volume's window buffer, sector by
  // sector in this order.
  uint8_t* w = vol->window;
  WriteMasterBootRecord(w, layout);
  WriteBootSector(w, layout, GetFatTime());
  WriteFat(w, layout);
  WriteRootDirectory(w, layout);
  if (layout.fatType == FAT32) WriteFsInfo(w, layout);
  uint32_t unused = 0;
  if (ImageDeviceControl(kControlSync, &unused) != 0) return FAT_ERR_DEVICE;
  return FAT_OK;
}

}  // namespace fatimage
