// The choice of FAT type and the sizes of a fresh volume's areas.
#include "fatimage/volume_layout.h"

#include "fatimage/fat_internal.h"

namespace fatimage {

namespace {

constexpr uint32_t kFixedRootSectors = kFixedRootEntries / kEntriesPerSector;

// Partition types of the master boot record's entry.
constexpr uint8_t kPartitionFat12 = 0x01;
constexpr uint8_t kPartitionFat16Small = 0x04;  // below kSmallVolumeLimit sectors
constexpr uint8_t kPartitionFat16 = 0x06;
constexpr uint8_t kPartitionFat32Lba = 0x0C;

uint32_t WholeSectors(uint32_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }

// Sectors of one FAT for `clusters` data clusters, with the two reserved
// entries: 12 bits an entry (and three bytes more), 16 bits, or 32 bits.
uint32_t FatSectorsFor(uint8_t type, uint32_t clusters) {
  switch (type) {
    case FAT12:
      return WholeSectors((clusters * 3 + 1) / 2 + 3);
    case FAT16:
      return WholeSectors(2 * clusters + 4);
    default:
      return WholeSectors(4 * clusters + 8);
  }
}

uint8_t PartitionTypeOf(uint8_t type, uint32_t volumeSectors) {
  switch (type) {
    case FAT12:
      return kPartitionFat12;
    case FAT16:
      return volumeSectors < kSmallVolumeLimit ? kPartitionFat16Small : kPartitionFat16;
    default:
      return kPartitionFat32Lba;
  }
}

}  // namespace

VolumeLayout ChooseVolumeLayout(uint32_t deviceSectors, uint32_t eraseBlock) {
  VolumeLayout l;
  l.deviceSectors = deviceSectors;
  if (deviceSectors < kMinDeviceSectors) {
    l.result = FAT_ERR_DEVICE;
    return l;
  }
  const uint32_t block = eraseBlock < 1 || eraseBlock > kMaxEraseBlock ? 1 : eraseBlock;
  const uint32_t v = deviceSectors - kVolumeStart;
  l.volumeSectors = v;

  // The type follows the first estimate of clusters, as if the whole
  // partition held data.
  const uint32_t estimate = v / kClusterSectors;
  l.fatType = estimate < kMinFat16Clusters ? FAT12 : estimate < kMinFat32Clusters ? FAT16 : FAT32;
  if (l.fatType == FAT32) {
    l.reservedSectors = kFat32ReservedSectors;
    l.rootSectors = 0;
  } else {
    l.reservedSectors = 1;
    l.rootSectors = kFixedRootSectors;
  }
  l.fatSectors = FatSectorsFor(l.fatType, estimate);
  l.partitionType = PartitionTypeOf(l.fatType, v);
  if (v < l.fatSectors + l.reservedSectors + l.rootSectors + 2) {
    l.result = FAT_ERR_FORMAT_ABORTED;
    return l;
  }

  // The data area starts on an erase block: FAT32 takes the difference into
  // its reserved area, FAT12 and FAT16 into the FAT.
  const uint32_t dataStart = l.DataStart();
  const uint32_t shift = (dataStart + block - 1) / block * block - dataStart;
  if (l.fatType == FAT32) l.reservedSectors += shift;
  else l.fatSectors += shift;

  // What is left for data must still make a volume of the chosen type.
  l.clusters = (v - l.reservedSectors - l.fatSectors - l.rootSectors) / kClusterSectors;
  if ((l.fatType == FAT16 && l.clusters < kMinFat16Clusters) ||
      (l.fatType == FAT32 && l.clusters < kMinFat32Clusters)) {
    l.result = FAT_ERR_FORMAT_ABORTED;
  }
  return l;
}

}  // namespace fatimage
