// Files of the FAT engine: creating or truncating, writing and syncing.
#include <cstring>

#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"

namespace fatimage {

FatResult FatCreateFile(FatFile* file, const char* path) {
  file->volume = nullptr;
  FatDirCursor cur;
  NameBuffers names;
  names.Attach(cur);
  FatResult res = MountVolume(&path, &cur.volume);
  if (res != FAT_OK) return res;
  FatVolume* vol = cur.volume;
  cur.mountId = vol->mountId;
  res = FollowPath(&cur, path);
  if (res == FAT_OK && !cur.entry) res = FAT_ERR_BAD_NAME;
  if (res == FAT_ERR_NO_FILE) {
    res = DirRegister(&cur);
  } else if (res == FAT_OK && (cur.entry[kEntryAttributes] & (kAttrReadOnly | kAttrDirectory))) {
    res = FAT_ERR_DENIED;
  }
  if (res != FAT_OK) return res;
  uint8_t* e = cur.entry;
  PutU32(e + kEntryCreateTime, GetFatTime());
  e[kEntryAttributes] = 0;
  const uint32_t oldChain = EntryCluster(vol, e);
  SetEntryCluster(vol, e, 0);
  PutU32(e + kEntryFileSize, 0);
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
  file->flags = kFileWrite | kFileCreated | kFileModified;
  file->entrySector = entrySector;
  file->entry = e;
  file->startCluster = EntryCluster(vol, e);
  file->size = GetU32(e + kEntryFileSize);
  file->position = 0;
  file->cluster = 0;
  file->bufferSector = 0;
  file->linkTable = nullptr;
  return FAT_OK;
}

namespace {

FatResult CheckFile(const FatFile* file) {
  if (!file->volume || !file->volume->fatType || file->volume->mountId != file->mountId ||
      !CurrentImageDevice())
    return FAT_ERR_BAD_OBJECT;
  return FAT_OK;
}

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
FatResult WriteFrom(FatFile* file, const Source& source, uint32_t length, uint32_t* written) {
  *written = 0;
  FatResult res = CheckFile(file);
  if (res != FAT_OK) return res;
  if (file->flags & kFileFailed) return FAT_ERR_INTERNAL;
  if (!(file->flags & kFileWrite)) return FAT_ERR_DENIED;
  FatVolume* vol = file->volume;
  // A file of FAT holds at most 2^32 - 1 bytes.
  if (static_cast<uint64_t>(file->size) + length > UINT32_MAX) return FAT_OK;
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
    if (file->position % kSectorSize == 0) {
      const uint32_t inCluster = (file->position / kSectorSize) & (spc - 1);
      if (inCluster == 0) {
        uint32_t cluster;
        if (file->position == 0) {
          cluster = file->startCluster;
          if (cluster == 0) cluster = ExtendChain(vol, 0);
        } else {
          cluster = ExtendChain(vol, file->cluster);
        }
        if (cluster == kNoCluster) break;
        if (cluster == kBrokenChain || cluster == kDeviceFailure) {
          pending.Flush();
          file->flags |= kFileFailed;
          return cluster == kBrokenChain ? FAT_ERR_INTERNAL : FAT_ERR_DEVICE;
        }
        file->cluster = cluster;
        if (file->startCluster == 0) file->startCluster = cluster;
      }
      if (file->flags & kFileBufferDirty) {
        pending.Flush();
        WriteImageSectors(file->buffer, file->bufferSector, 1);
        file->flags &= ~kFileBufferDirty;
      }
      uint32_t sector = ClusterToSector(vol, file->cluster);
      if (sector == 0) {
        pending.Flush();
        file->flags |= kFileFailed;
        return FAT_ERR_INTERNAL;
      }
      sector += inCluster;
      uint32_t whole = length / kSectorSize;
      if (whole > 0) {
        if (inCluster + whole > spc) whole = spc - inCluster;
        if (pending.count && pending.sector + pending.count == sector &&
            pending.offset + static_cast<uint64_t>(pending.count) * kSectorSize == offset) {
          pending.count += whole;
        } else {
          pending.Flush();
          pending.offset = offset;
          pending.sector = sector;
          pending.count = whole;
        }
        if (file->bufferSector - sector < whole) {
          source.Read(offset + static_cast<uint64_t>(file->bufferSector - sector) * kSectorSize,
                      file->buffer, kSectorSize);
          file->flags &= ~kFileBufferDirty;
        }
        count = whole * kSectorSize;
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
          std::memset(file->buffer, 0, kSectorSize);
        }
      }
      file->bufferSector = sector;
    }
    count = kSectorSize - file->position % kSectorSize;
    if (count > length) count = length;
    source.Read(offset, file->buffer + file->position % kSectorSize, count);
    file->flags |= kFileBufferDirty;
    offset += count;
    file->position += count;
    *written += count;
    length -= count;
    if (file->position > file->size) file->size = file->position;
  }
  pending.Flush();
  file->flags |= kFileModified;
  return FAT_OK;
}

}  // namespace

FatResult FatWrite(FatFile* file, const void* data, uint32_t length, uint32_t* written) {
  return WriteFrom(file, MemorySource{static_cast<const uint8_t*>(data)}, length, written);
}

FatResult FatWriteFromHost(FatFile* file, int hostFd, uint64_t hostOffset, uint32_t length,
                           uint32_t* written) {
  return WriteFrom(file, HostSource{hostFd, hostOffset}, length, written);
}

FatResult FatSync(FatFile* file) {
  FatResult res = CheckFile(file);
  if (res != FAT_OK) return res;
  if (!(file->flags & kFileModified)) return FAT_OK;
  FatVolume* vol = file->volume;
  if (file->flags & kFileBufferDirty) {
    WriteImageSectors(file->buffer, file->bufferSector, 1);
    file->flags &= ~kFileBufferDirty;
  }
  const uint32_t stamp = GetFatTime();
  const size_t offset = static_cast<size_t>(file->entry - vol->window);
  res = LoadWindowSector(vol, file->entrySector);
  if (res != FAT_OK) return res;
  uint8_t* e = vol->window + offset;
  e[kEntryAttributes] |= kAttrArchive;
  SetEntryCluster(vol, e, file->startCluster);
  PutU32(e + kEntryFileSize, file->size);
  PutU32(e + kEntryWriteTime, stamp);
  PutU16(e + kEntryAccessDate, 0);
  vol->windowDirty = 1;
  res = SyncVolume(vol);
  file->flags &= ~kFileModified;
  return res;
}

}  // namespace fatimage
