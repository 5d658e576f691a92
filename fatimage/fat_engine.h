// DiskCaster's FAT engine: FAT12, FAT16 and FAT32 with long file names, on
// the 512-byte sectors of the image device. It serves one volume (volume 0),
// reached through a registered pointer, and runs on one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fatimage {

enum FatResult : int {
  FAT_OK = 0,
  FAT_ERR_DEVICE = 1,
  FAT_ERR_INTERNAL = 2,
  FAT_ERR_NOT_READY = 3,
  FAT_ERR_NO_FILE = 4,
  FAT_ERR_NO_PATH = 5,
  FAT_ERR_BAD_NAME = 6,
  FAT_ERR_DENIED = 7,
  FAT_ERR_EXISTS = 8,
  FAT_ERR_BAD_OBJECT = 9,
  FAT_ERR_WRITE_PROTECTED = 10,
  FAT_ERR_BAD_DRIVE = 11,
  FAT_ERR_NO_VOLUME = 12,
  FAT_ERR_NO_FILESYSTEM = 13,
  FAT_ERR_FORMAT_ABORTED = 14,
};

// Name-status bits, the twelfth byte of a cursor's short name.
constexpr uint8_t NAME_LOSSY = 0x01;
constexpr uint8_t NAME_NEEDS_LONG = 0x02;
constexpr uint8_t NAME_LAST = 0x04;
constexpr uint8_t NAME_BODY_LOWER = 0x08;
constexpr uint8_t NAME_EXT_LOWER = 0x10;
constexpr uint8_t NAME_DOT = 0x20;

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
  alignas(8) uint8_t window[512] = {};
  // Per-directory lookup tables, so that finding a name and the free entries
  // of a large folder does not walk it from its start every time. They only
  // mirror what the directory sectors hold; the sectors stay the truth.
  std::shared_ptr<DirectoryIndex> index;
};

struct FatDirCursor {
  FatVolume* volume = nullptr;
  uint16_t mountId = 0;
  uint16_t index = 0;
  uint32_t startCluster = 0;
  uint32_t cluster = 0;
  uint32_t sector = 0;
  uint8_t* entry = nullptr;
  uint8_t* shortName = nullptr;  // 11 name bytes and the name-status byte
  char16_t* longName = nullptr;  // 256 elements, zero-ended
  uint16_t longNameIndex = 0xFFFF;
};

struct FatFile {
  FatVolume* volume = nullptr;
  uint16_t mountId = 0;
  uint8_t flags = 0;
  uint32_t position = 0;
  uint32_t size = 0;
  uint32_t startCluster = 0;
  uint32_t cluster = 0;
  uint32_t bufferSector = 0;
  uint32_t entrySector = 0;
  uint8_t* entry = nullptr;
  const uint32_t* linkTable = nullptr;
  alignas(8) uint8_t buffer[512] = {};
};

// Registration of the one volume record (null unregisters it).
void FatRegisterVolume(FatVolume* volume);
FatVolume* FatRegisteredVolume();

// Sector window, FAT entries, chains, directory cursor.
int FlushWindow(FatVolume* vol);
int LoadWindowSector(FatVolume* vol, uint32_t sector);
int SyncVolume(FatVolume* vol);
uint32_t ClusterToSector(const FatVolume* vol, uint32_t cluster);
uint32_t GetFatEntry(FatVolume* vol, uint32_t cluster);
int PutFatEntry(FatVolume* vol, uint32_t cluster, uint32_t value);
int FreeChain(FatVolume* vol, uint32_t cluster);
uint32_t ExtendChain(FatVolume* vol, uint32_t cluster);
int DirSeek(FatDirCursor* cur, uint32_t index);
int DirNext(FatDirCursor* cur, bool stretch);
int DirAllocate(FatDirCursor* cur, uint32_t count);
uint32_t EntryCluster(const FatVolume* vol, const uint8_t* entry);

// Names, files and directories.
bool CompareLongNamePart(const char16_t* longName, const uint8_t* entry);
void FillLongNamePart(const char16_t* longName, uint8_t* entry, uint8_t order, uint8_t checksum);
void MakeNumberedName(uint8_t* out, const uint8_t* shortName, const char16_t* longName,
                      uint32_t number);
// Further numbered names, for when the 99 above are all taken: "~" and
// kWideTailDigits upper-case hexadecimal digits of `number` (below
// kWideTailCount), put into the name part as MakeNumberedName puts its tail.
// WideNameStart gives the number to try first for a long name.
constexpr int kWideTailDigits = 5;
constexpr uint32_t kWideTailBits = 4 * kWideTailDigits;
constexpr uint32_t kWideTailCount = 1u << kWideTailBits;
void MakeWideNumberedName(uint8_t* out, const uint8_t* shortName, uint32_t number);
uint32_t WideNameStart(const char16_t* longName);
uint8_t ShortNameChecksum(const uint8_t* name);
int DirFind(FatDirCursor* cur);
int DirRegister(FatDirCursor* cur);
int MakeEntryName(FatDirCursor* cur, const char** path);
int FollowPath(FatDirCursor* cur, const char* path);
int CheckBootSector(FatVolume* vol, uint32_t sector);
int MountVolume(const char** path, FatVolume** cursorVolume);
int FatCreateFile(FatFile* file, const char* path);
int FatWrite(FatFile* file, const void* data, uint32_t length, uint32_t* written);
// FatWrite with the bytes taken from an open host file, `length` bytes from
// `hostOffset` on: the same image as FatWrite of those bytes, with whole
// sectors copied by the device straight from the host file. A host file that
// cannot be read (or ends early) throws HostReadError.
int FatWriteFromHost(FatFile* file, int hostFd, uint64_t hostOffset, uint32_t length,
                     uint32_t* written);
int FatSync(FatFile* file);
int FatOpenDir(FatDirCursor* cur, const char* path);
int FatGetFree(uint32_t* freeCount);
int FatMakeDir(const char* path);

// Where the short-name entry of a path lies (sector and byte offset), for
// callers that must tell entries apart; FAT_ERR_NO_FILE when it is missing.
int FatLocate(const char* path, uint64_t* location);

// Volume format on the whole device.
int FatFormat();

// Case folding of long-name characters, and code page 437 <-> UTF-16.
char16_t UpperLongNameChar(char16_t c);
char16_t Cp437ToUnicode(uint8_t byte);
// 0 when code page 437 has no form of the character.
uint8_t UnicodeToCp437(char16_t c);

}  // namespace fatimage
