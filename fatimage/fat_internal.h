// Helpers shared by the FAT engine's files; not for its callers.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fatimage/fat_engine.h"

namespace fatimage {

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

int DirAllocateByScan(FatDirCursor* cur, uint32_t count, uint32_t from);

}  // namespace fatimage
