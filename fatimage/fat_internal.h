// The FAT engine's inner layers, shared by its files and by its tests; not
// for the engine's callers, which use fat_engine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fatimage/fat_engine.h"

namespace fatimage {

// ---------------------------------------------------------------------------
// On-disk layout. Byte offsets are from the start of their sector or entry;
// all multi-byte fields are little-endian.

// Both the master boot record and the boot sector end with this signature.
constexpr size_t kBootSignatureOffset = 510;
constexpr uint16_t kBootSignature = 0xAA55;

// Master boot record: the first entry of the partition table.
constexpr size_t kPartitionTable = 446;
constexpr size_t kPartBootFlag = 0;
constexpr size_t kPartStartHead = 1;
constexpr size_t kPartStartSector = 2;  // with the start cylinder's bits 8 and 9
constexpr size_t kPartStartCylinder = 3;
constexpr size_t kPartType = 4;
constexpr size_t kPartEndHead = 5;
constexpr size_t kPartEndSector = 6;  // with the end cylinder's bits 8 and 9
constexpr size_t kPartEndCylinder = 7;
constexpr size_t kPartFirstSector = 8;   // u32
constexpr size_t kPartSectorCount = 12;  // u32

// Boot sector, the fields of every FAT type.
constexpr size_t kBootJump = 0;  // 3 bytes
constexpr size_t kBootOemName = 3;  // 8 bytes
constexpr size_t kBpbBytesPerSector = 11;  // u16
constexpr size_t kBpbSectorsPerCluster = 13;
constexpr size_t kBpbReservedSectors = 14;  // u16
constexpr size_t kBpbFatCount = 16;
constexpr size_t kBpbRootEntries = 17;   // u16
constexpr size_t kBpbTotalSectors16 = 19;  // u16, 0 when the u32 field holds the total
constexpr size_t kBpbMedia = 21;
constexpr size_t kBpbFatSize16 = 22;  // u16, 0 on FAT32
constexpr size_t kBpbSectorsPerTrack = 24;  // u16
constexpr size_t kBpbHeads = 26;  // u16
constexpr size_t kBpbHiddenSectors = 28;  // u32
constexpr size_t kBpbTotalSectors32 = 32;  // u32
// FAT12 and FAT16 go on with these.
constexpr size_t kBs16DriveNumber = 36;
constexpr size_t kBs16BootSignature = 38;
constexpr size_t kBs16VolumeId = 39;     // u32
constexpr size_t kBs16VolumeLabel = 43;  // 11 bytes, then the 8-byte type text
constexpr size_t kBs16FileSystemType = 54;
// FAT32 goes on with these.
constexpr size_t kBpb32FatSize = 36;  // u32
constexpr size_t kBpb32RootCluster = 44;  // u32
constexpr size_t kBpb32FsInfoSector = 48;  // u16
constexpr size_t kBpb32BackupBootSector = 50;  // u16
constexpr size_t kBs32DriveNumber = 64;
constexpr size_t kBs32BootSignature = 66;
constexpr size_t kBs32VolumeId = 67;     // u32
constexpr size_t kBs32VolumeLabel = 71;  // 11 bytes, then the 8-byte type text
constexpr size_t kBs32FileSystemType = 82;
// The volume label and the file-system type text, one after the other.
constexpr size_t kLabelAndTypeLength = 19;
// Value of the boot signature fields: serial number and label follow.
constexpr uint8_t kExtendedBootSignature = 0x29;

// FAT32 FSInfo record.
constexpr size_t kFsInfoLeadSignature = 0;      // "RRaA"
constexpr size_t kFsInfoStructSignature = 484;  // "rrAa"
constexpr size_t kFsInfoFreeCount = 488;        // u32
constexpr size_t kFsInfoNextFree = 492;         // u32, the cluster last allocated
constexpr const char* kFsInfoLeadText = "RRaA";
constexpr const char* kFsInfoStructText = "rrAa";

// Directory entry.
constexpr size_t kEntrySize = 32;
constexpr uint32_t kEntriesPerSector = kSectorSize / kEntrySize;
constexpr size_t kEntryName = 0;  // 11 bytes: name padded to 8, extension to 3
constexpr size_t kShortNameLength = 11;
constexpr size_t kShortBodyLength = 8;  // the name part; the extension follows
constexpr size_t kEntryAttributes = 11;
constexpr size_t kEntryNtCase = 12;  // NAME_BODY_LOWER and NAME_EXT_LOWER bits
constexpr size_t kEntryCreateTime = 14;  // u32: time, then date
constexpr size_t kEntryAccessDate = 18;  // u16
constexpr size_t kEntryClusterHigh = 20;  // u16, FAT32 only
constexpr size_t kEntryWriteTime = 22;  // u32: time, then date
constexpr size_t kEntryClusterLow = 26;  // u16
constexpr size_t kEntryFileSize = 28;  // u32
// First name byte: end of the used entries, a deleted entry, and the stored
// form of a name that begins with the deleted mark.
constexpr uint8_t kEntryEnd = 0x00;
constexpr uint8_t kEntryDeleted = 0xE5;
constexpr uint8_t kEntryDeletedStandIn = 0x05;

// Attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolumeId = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
// A long-name entry has exactly these four bits of the six set.
constexpr uint8_t kAttrLongName = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrVolumeId;
constexpr uint8_t kAttrMask = 0x3F;

// Long-name entry.
constexpr size_t kLfnOrder = 0;
constexpr size_t kLfnAttributes = 11;
constexpr size_t kLfnType = 12;
constexpr size_t kLfnChecksum = 13;
constexpr size_t kLfnCluster = 26;  // u16, always 0
constexpr uint8_t kLfnLastPart = 0x40;  // on the order of the entry holding the name's end
constexpr uint8_t kLfnOrderMask = 0x3F;
constexpr int kLfnCharsPerEntry = 13;
// Byte offsets of the 13 UTF-16 characters.
constexpr int kLongNameOffsets[kLfnCharsPerEntry] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
// A long name holds at most 255 characters and a zero.
constexpr size_t kLongNameMax = 255;
// Places after a long name's zero hold this.
constexpr char16_t kLfnPadding = 0xFFFF;

// Cluster counts at which the FAT type changes.
constexpr uint32_t kMinFat16Clusters = 4086;
constexpr uint32_t kMinFat32Clusters = 65526;

// FAT entry values. A FAT32 entry keeps its top four bits as they are.
constexpr uint32_t kFat32EntryMask = 0x0FFFFFFF;
constexpr uint32_t kEndOfChain = 0x0FFFFFFF;

// What GetFatEntry and ExtendChain give besides cluster numbers.
constexpr uint32_t kNoCluster = 0;        // ExtendChain: the volume is full
constexpr uint32_t kBrokenChain = 1;      // an invalid cluster or a broken FAT
constexpr uint32_t kDeviceFailure = 0xFFFFFFFF;  // a sector could not be read

// FatVolume::freeClusters when the count is not known.
constexpr uint32_t kUnknownFreeCount = 0xFFFFFFFF;

// FatFile::flags bits.
constexpr uint8_t kFileWrite = 0x02;        // open for writing
constexpr uint8_t kFileCreated = 0x08;      // created or truncated
constexpr uint8_t kFileModified = 0x20;     // written since the last sync
constexpr uint8_t kFileBufferDirty = 0x40;  // `buffer` holds unwritten data
constexpr uint8_t kFileFailed = 0x80;       // refuses further writes

// Name-status bits, the twelfth byte of a cursor's short name.
constexpr uint8_t NAME_LOSSY = 0x01;
constexpr uint8_t NAME_NEEDS_LONG = 0x02;
constexpr uint8_t NAME_LAST = 0x04;
constexpr uint8_t NAME_BODY_LOWER = 0x08;
constexpr uint8_t NAME_EXT_LOWER = 0x10;
constexpr uint8_t NAME_DOT = 0x20;
constexpr size_t kNameStatus = kShortNameLength;

// ---------------------------------------------------------------------------
// Little-endian fields.

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// ---------------------------------------------------------------------------
// The directory cursor: a directory being walked, on the caller's stack.

// FatDirCursor::longNameIndex of an entry without long-name entries.
constexpr uint16_t kNoLongNameEntry = 0xFFFF;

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
  uint16_t longNameIndex = kNoLongNameEntry;
};

// The names a cursor looks for or creates, on the stack of the operation.
struct NameBuffers {
  uint8_t shortName[kShortNameLength + 1];
  char16_t longName[kLongNameMax + 1];
  void Attach(FatDirCursor& cur) {
    cur.shortName = shortName;
    cur.longName = longName;
  }
};

// Sector window, FAT entries, chains, directory cursor.
FatResult FlushWindow(FatVolume* vol);
FatResult LoadWindowSector(FatVolume* vol, uint32_t sector);
uint32_t ClusterToSector(const FatVolume* vol, uint32_t cluster);
uint32_t GetFatEntry(FatVolume* vol, uint32_t cluster);
FatResult PutFatEntry(FatVolume* vol, uint32_t cluster, uint32_t value);
FatResult FreeChain(FatVolume* vol, uint32_t cluster);
uint32_t ExtendChain(FatVolume* vol, uint32_t cluster);
FatResult DirSeek(FatDirCursor* cur, uint32_t index);
FatResult DirNext(FatDirCursor* cur, bool stretch);
FatResult DirAllocate(FatDirCursor* cur, uint32_t count);
FatResult DirAllocateByScan(FatDirCursor* cur, uint32_t count, uint32_t from);
uint32_t EntryCluster(const FatVolume* vol, const uint8_t* entry);
// Puts a start cluster into an entry: the low word, and on FAT32 the high one.
void SetEntryCluster(const FatVolume* vol, uint8_t* entry, uint32_t cluster);

// Long names.
bool CompareLongNamePart(const char16_t* longName, const uint8_t* entry);
void FillLongNamePart(const char16_t* longName, uint8_t* entry, uint8_t order, uint8_t checksum);
uint8_t ShortNameChecksum(const uint8_t* name);

// Short names and path segments.
bool IsPathSeparator(uint32_t c);
// A character below the blank ends a path.
inline bool IsPathEnd(uint32_t c) { return c < 0x20; }
FatResult MakeEntryName(FatDirCursor* cur, const char** path);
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

// Directories.
FatResult DirFind(FatDirCursor* cur);
FatResult DirRegister(FatDirCursor* cur);
FatResult FollowPath(FatDirCursor* cur, const char* path);
FatResult FatOpenDir(FatDirCursor* cur, const char* path);

// Mounting.
enum BootSectorKind : int {
  kFatBootSector = 0,
  kOtherBootRecord = 1,
  kNoBootRecord = 2,
};
BootSectorKind CheckBootSector(FatVolume* vol, uint32_t sector);
FatResult MountVolume(const char** path, FatVolume** cursorVolume);

// Case folding of long-name characters, and code page 437 <-> UTF-16.
char16_t UpperLongNameChar(char16_t c);
char16_t Cp437ToUnicode(uint8_t byte);
// 0 when code page 437 has no form of the character.
uint8_t UnicodeToCp437(char16_t c);

// ---------------------------------------------------------------------------
// Directory records.

// What one directory holds, as a directory walk from its first entry would
// find it: the first short-name entry of each 8.3 name, the first entry of
// each complete long name (folded to capitals), and the end of the used
// entries. Kept only for directories whose used entries have no free entry
// among them; for any other directory the engine walks the sectors.
struct DirectoryRecord {
  struct LongHit {
    uint16_t shortIndex;
    uint16_t firstIndex;
  };
  bool usable = false;
  uint32_t usedEnd = 0;
  std::unordered_map<std::string, uint16_t> shortNames;
  std::unordered_map<std::u16string, LongHit> longNames;
  // The directory's clusters in chain order, as far as they are known, so
  // that placing a cursor deep in a large folder does not follow the FAT
  // from the folder's first cluster each time.
  std::vector<uint32_t> chain;
};

struct DirectoryIndex {
  uint16_t mountId = 0;
  std::unordered_map<uint32_t, DirectoryRecord> records;  // by first cluster
};

// The record of the cursor's directory, built on first use; null when the
// directory cannot be indexed or indexing is off.
DirectoryRecord* FindDirectoryRecord(FatDirCursor* cur);
// The record of the cursor's directory when one is already built, else null.
DirectoryRecord* PeekDirectoryRecord(const FatDirCursor* cur);
// Notes that the cluster after `cluster` in the cursor's directory is `next`.
void NoteDirectoryCluster(const FatDirCursor* cur, uint32_t cluster, uint32_t next);
// Notes entries written by DirRegister.
void NoteRegisteredEntries(FatDirCursor* cur, uint16_t firstIndex, uint16_t shortIndex,
                           bool withLongName);
std::u16string FoldLongName(const char16_t* name);
// Drops the record of a directory whose first cluster is being reused.
void ForgetDirectoryRecord(FatVolume* vol, uint32_t startCluster);

// Switches the directory records off (every lookup walks the sectors); the
// images are the same either way, which tests check.
void SetDirectoryIndexEnabled(bool enabled);

}  // namespace fatimage
