// DiskCaster's FAT engine: FAT12, FAT16 and FAT32 with long file names, on
// the 512-byte sectors of the image device. It serves one volume (volume 0),
// reached through a registered pointer, and runs on one thread.
//
// This is what the generator and the folder copy use: the volume record, the
// format, and files and folders by path. The engine's inner layers (sector
// window, FAT entries, directory cursor, names) are in fat_internal.h.
#pragma once

#include <cstdint>
#include <memory>

namespace fatimage {

// Result of every engine operation. None is ever shown to the user as it is.
enum FatResult : int {
  FAT_OK = 0,
  FAT_ERR_DEVICE = 1,           // a device operation reported failure
  FAT_ERR_INTERNAL = 2,         // broken chain, invalid cluster, file marked failed
  FAT_ERR_NOT_READY = 3,        // no image device is open
  FAT_ERR_NO_FILE = 4,          // name not found, or the end of the directory
  FAT_ERR_NO_PATH = 5,          // a directory on the path is missing or is a file
  FAT_ERR_BAD_NAME = 6,         // empty, too long, refused character, "." or ".."
  FAT_ERR_DENIED = 7,           // read-only, directory, volume full, no numbered name left
  FAT_ERR_EXISTS = 8,           // the directory to be made exists
  FAT_ERR_BAD_OBJECT = 9,       // a file without a volume, or of an older mount
  FAT_ERR_WRITE_PROTECTED = 10,
  FAT_ERR_BAD_DRIVE = 11,       // the path names a drive other than 0
  FAT_ERR_NO_VOLUME = 12,       // no volume record is registered
  FAT_ERR_NO_FILESYSTEM = 13,   // no valid FAT volume was found
  FAT_ERR_FORMAT_ABORTED = 14,  // the device is too small for the layout
};

// Every sector of the device, and so the window and a file's buffer, holds
// this many bytes.
constexpr uint32_t kSectorSize = 512;

// Values of FatVolume::fatType (0: not mounted).
constexpr uint8_t FAT12 = 1;
constexpr uint8_t FAT16 = 2;
constexpr uint8_t FAT32 = 3;

struct DirectoryIndex;

struct FatVolume {
  uint8_t fatType = 0;  // 0 not mounted, 1 FAT12, 2 FAT16, 3 FAT32
  uint8_t drive = 0;
  uint8_t sectorsPerCluster = 0;
  uint8_t fatCount = 0;
  uint8_t windowDirty = 0;
  uint8_t fsInfoDirty = 0;
  uint16_t mountId = 0;
  uint16_t rootEntryCount = 0;
  uint32_t lastAllocated = 0;
  uint32_t freeClusters = 0;
  uint32_t fsInfoSector = 0;
  uint32_t currentDir = 0;
  uint32_t fatEntryCount = 0;
  uint32_t fatSectors = 0;
  uint32_t volumeStart = 0;
  uint32_t fatStart = 0;
  uint32_t rootStart = 0;
  uint32_t dataStart = 0;
  uint32_t windowSector = 0;
  alignas(8) uint8_t window[kSectorSize] = {};
  // Per-directory lookup tables, so that finding a name and the free entries
  // of a large folder does not walk it from its start every time. They only
  // mirror what the directory sectors hold; the sectors stay the truth.
  std::shared_ptr<DirectoryIndex> index;
};

// An open file; it lives on the caller's stack from FatCreateFile to FatSync.
struct FatFile {
  FatVolume* volume = nullptr;
  uint16_t mountId = 0;
  uint8_t flags = 0;  // the kFile* bits of fat_internal.h
  uint32_t position = 0;
  uint32_t size = 0;
  uint32_t startCluster = 0;
  uint32_t cluster = 0;
  uint32_t bufferSector = 0;
  uint32_t entrySector = 0;
  uint8_t* entry = nullptr;
  const uint32_t* linkTable = nullptr;
  alignas(8) uint8_t buffer[kSectorSize] = {};
};

// Registration of the one volume record (null unregisters it). Registering
// marks the volume as not mounted; the first path operation mounts it.
void FatRegisterVolume(FatVolume* volume);
FatVolume* FatRegisteredVolume();

// Volume format on the whole device.
FatResult FatFormat();

// Writes the window and, on FAT32, the FSInfo record; then syncs the device.
FatResult SyncVolume(FatVolume* vol);

// Paths: an optional "0:" drive prefix, segments separated by "/" or "\".
FatResult FatCreateFile(FatFile* file, const char* path);
FatResult FatWrite(FatFile* file, const void* data, uint32_t length, uint32_t* written);
// FatWrite with the bytes taken from an open host file, `length` bytes from
// `hostOffset` on: the same image as FatWrite of those bytes, with whole
// sectors copied by the device straight from the host file. A host file that
// cannot be read (or ends early) throws HostReadError.
FatResult FatWriteFromHost(FatFile* file, int hostFd, uint64_t hostOffset, uint32_t length,
                           uint32_t* written);
FatResult FatSync(FatFile* file);
FatResult FatGetFree(uint32_t* freeCount);
FatResult FatMakeDir(const char* path);

// Where the short-name entry of a path lies (sector and byte offset), for
// callers that must tell entries apart; FAT_ERR_NO_FILE when it is missing.
FatResult FatLocate(const char* path, uint64_t* location);

}  // namespace fatimage
