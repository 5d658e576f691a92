// Volume format: a master boot record with one partition at sector 63 and a
// FAT12, FAT16 or FAT32 volume in it with one FAT and 1 KiB clusters.
#include <cstring>

#include "fatimage/fat_engine.h"
#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

namespace fatimage {

namespace {
constexpr uint32_t kVolumeStart = 63;
constexpr uint32_t kClusterSectors = 2;
}  // namespace

int FatFormat() {
  FatVolume* vol = FatRegisteredVolume();
  if (!vol) return FAT_ERR_NO_VOLUME;
  if (!CurrentImageDevice()) return FAT_ERR_NOT_READY;
  vol->fatType = 0;
  vol->index.reset();
  uint32_t n = 0;
  if (ImageDeviceControl(1, &n) != 0 || n < 128) return FAT_ERR_DEVICE;
  uint32_t block = 0;
  if (ImageDeviceControl(3, &block) != 0 || block < 1 || block > 32768) block = 1;

  const uint32_t v = n - kVolumeStart;
  uint32_t c = v / kClusterSectors;
  const uint8_t type = c < 4086 ? FAT12 : c < 65526 ? FAT16 : FAT32;
  uint32_t reserved, rootSectors, fatSectors;
  if (type == FAT32) {
    reserved = 32;
    rootSectors = 0;
    fatSectors = (4 * c + 8 + 511) / 512;
  } else {
    reserved = 1;
    rootSectors = 32;
    const uint32_t bytes = type == FAT12 ? (c * 3 + 1) / 2 + 3 : 2 * c + 4;
    fatSectors = (bytes + 511) / 512;
  }
  if (v < fatSectors + reserved + rootSectors + 2) return FAT_ERR_FORMAT_ABORTED;
  const uint32_t dataStart = kVolumeStart + reserved + fatSectors + rootSectors;
  const uint32_t shift = (dataStart + block - 1) / block * block - dataStart;
  if (type == FAT32) reserved += shift;
  else fatSectors += shift;
  c = (v - reserved - fatSectors - rootSectors) / kClusterSectors;
  if ((type == FAT16 && c < 4086) || (type == FAT32 && c < 65526)) return FAT_ERR_FORMAT_ABORTED;
  const uint8_t partitionType = type == FAT12 ? 0x01 : type == FAT16 ? (v < 65536 ? 0x04 : 0x06)
                                                                     : 0x0C;
  uint8_t* w = vol->window;

  // Master boot record.
  std::memset(w, 0, 512);
  uint8_t* part = w + 446;
  part[0] = 0x00;
  part[1] = 1;
  part[2] = 1;
  part[3] = 0;
  part[4] = partitionType;
  part[5] = 254;
  part[6] = static_cast<uint8_t>(((n / 16065) >> 2) | 63);
  part[7] = static_cast<uint8_t>(n / 16065);
  PutU32(part + 8, kVolumeStart);
  PutU32(part + 12, v);
  PutU16(w + 510, 0xAA55);
  WriteImageSectors(w, 0, 1);

  // Boot sector.
  std::memset(w, 0, 512);
  w[0] = 0xEB;
  w[1] = 0xFE;
  w[2] = 0x90;
  std::memcpy(w + 3, "MSDOS5.0", 8);
  PutU16(w + 11, 512);
  w[13] = kClusterSectors;
  PutU16(w + 14, static_cast<uint16_t>(reserved));
  w[16] = 1;
  PutU16(w + 17, type == FAT32 ? 0 : 512);
  PutU16(w + 19, v < 65536 ? static_cast<uint16_t>(v) : 0);
  w[21] = 0xF8;
  PutU16(w + 22, type == FAT32 ? 0 : static_cast<uint16_t>(fatSectors));
  PutU16(w + 24, 63);
  PutU16(w + 26, 255);
  PutU32(w + 28, kVolumeStart);
  PutU32(w + 32, v >= 65536 ? v : 0);
  const uint32_t serial = GetFatTime();
  if (type == FAT32) {
    PutU32(w + 36, fatSectors);
    PutU32(w + 44, 2);
    PutU16(w + 48, 1);
    PutU16(w + 50, 6);
    w[64] = 0x80;
    w[66] = 0x29;
    PutU32(w + 67, serial);
    std::memcpy(w + 71, "NO NAME    FAT32   ", 19);
  } else {
    w[36] = 0x80;
    w[38] = 0x29;
    PutU32(w + 39, serial);
    std::memcpy(w + 43, "NO NAME    FAT     ", 19);
  }
  PutU16(w + 510, 0xAA55);
  WriteImageSectors(w, kVolumeStart, 1);
  if (type == FAT32) WriteImageSectors(w, kVolumeStart + 6, 1);

  // The FAT: reserved entries, then zeros.
  const uint32_t fatStart = kVolumeStart + reserved;
  std::memset(w, 0, 512);
  const uint8_t fat12[] = {0xF8, 0xFF, 0xFF, 0x00};
  const uint8_t fat16[] = {0xF8, 0xFF, 0xFF, 0xFF};
  const uint8_t fat32[] = {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  if (type == FAT12) std::memcpy(w, fat12, sizeof fat12);
  else if (type == FAT16) std::memcpy(w, fat16, sizeof fat16);
  else std::memcpy(w, fat32, sizeof fat32);
  WriteImageSectors(w, fatStart, 1);
  std::memset(w, 0, 512);
  for (uint32_t s = 1; s < fatSectors; ++s) WriteImageSectors(w, fatStart + s, 1);

  // Root directory: the fixed area, or the two sectors of cluster 2.
  const uint32_t rootStart = fatStart + fatSectors;
  const uint32_t rootCount = type == FAT32 ? kClusterSectors : rootSectors;
  for (uint32_t s = 0; s < rootCount; ++s) WriteImageSectors(w, rootStart + s, 1);

  if (type == FAT32) {
    std::memcpy(w, "RRaA", 4);
    std::memcpy(w + 484, "rrAa", 4);
    PutU32(w + 488, c - 1);
    PutU32(w + 492, 2);
    PutU16(w + 510, 0xAA55);
    WriteImageSectors(w, kVolumeStart + 1, 1);
    WriteImageSectors(w, kVolumeStart + 7, 1);
  }
  uint32_t unused = 0;
  if (ImageDeviceControl(0, &unused) != 0) return FAT_ERR_DEVICE;
  return FAT_OK;
}

}  // namespace fatimage
