// Directory records: one walk over a directory, then lookups by name.
#include <cstring>

#include "fatimage/fat_internal.h"

namespace fatimage {

namespace {

// Gates FindDirectoryRecord, PeekDirectoryRecord and NoteRegisteredEntries for every volume at
// once; ForgetDirectoryRecord works regardless.
bool g_indexEnabled = true;

// Long names longer than this many entries never match a walk's comparison.
constexpr int kMaxLongNameEntries = 20;

// A FAT32 root can be named by start cluster 0 or by its real cluster; both map to rootStart, so
// the root has one record. On other FAT types the root keeps key 0.
uint32_t RecordKey(const FatDirCursor* cur) {
  const FatVolume* vol = cur->volume;
  if (cur->startCluster == 0 && vol->fatType == FAT32) return vol->rootStart;
  return cur->startCluster;
}

// Walks the whole directory once, collecting what DirFind would match.
void BuildRecord(FatDirCursor* dir, DirectoryRecord& rec) {
  // The record becomes usable only on the last line, so each early return leaves a partial walk
  // that lookups will not use.
  FatVolume* vol = dir->volume;
  // Walks on a copy, so the caller's cursor keeps its position.
  FatDirCursor cur = *dir;
  if (DirSeek(&cur, 0) != FAT_OK) return;
  if (cur.cluster != 0) rec.chain.push_back(cur.cluster);
  bool sawFree = false;
  int want = -1;  // long-name order expected next; -1 no match, 0 complete
  uint8_t checksum = 0;
  uint16_t firstIndex = 0;
  char16_t name[kMaxLongNameEntries * kLfnCharsPerEntry + 1];
  size_t nameLength = 0;
  while (true) {
    if (LoadWindowSector(vol, cur.sector) != FAT_OK) return;
    const uint8_t* e = cur.entry;
    const uint8_t first = e[kEntryName];
    // An end mark does not stop the walk: it goes on to the directory's last entry so that the
    // chain holds every cluster. Once one free entry is seen, only free ones may follow, which
    // makes usedEnd a clean boundary.
    if (first == kEntryEnd || first == kEntryDeleted) {
      sawFree = true;
      want = -1;
    } else if (sawFree) {
      return;  // a free entry among used ones: not indexed
    } else if ((e[kEntryAttributes] & kAttrMask) == kAttrLongName) {
      rec.usedEnd = cur.index + 1u;
      // Parts are stored last first. For a 20-character name, order 2 comes first with base 13 and
      // ends at k = 7, giving length 20; order 1 then fills places 0 to 12 and want drops to 0.
      const int order = first & static_cast<uint8_t>(~kLfnLastPart);
      if (first & kLfnLastPart) {
        want = order;
        checksum = e[kLfnChecksum];
        firstIndex = cur.index;
        nameLength = 0;
      }
      if (want <= 0 || order != want || order > kMaxLongNameEntries ||
          e[kLfnChecksum] != checksum) {
        want = -1;
      } else {
        // The 13 characters of this part; after the end of the name every
        // place must hold 0xFFFF, as the walk's comparison requires.
        const size_t base = static_cast<size_t>(order - 1) * kLfnCharsPerEntry;
        bool ok = true;
        bool ended = false;
        for (int k = 0; k < kLfnCharsPerEntry; ++k) {
          const char16_t c = static_cast<char16_t>(GetU16(e + kLongNameOffsets[k]));
          if (ended) {
            if (c != kLfnPadding) ok = false;
          } else if (c == 0) {
            ended = true;
            // Only the last part may hold the terminator; an earlier end would leave a hole in the
            // name.
            if (!(first & kLfnLastPart)) ok = false;
            nameLength = base + k;
          } else {
            name[base + k] = c;
          }
        }
        // A name that fills its last part exactly has no terminator: 13 characters in a single
        // part give length 13.
        if ((first & kLfnLastPart) && !ended) nameLength = base + kLfnCharsPerEntry;
        if (nameLength == 0 || nameLength > kLongNameMax) ok = false;
        want = ok ? order - 1 : -1;
      }
    } else if (e[kEntryAttributes] & kAttrVolumeId) {
      rec.usedEnd = cur.index + 1u;
      want = -1;
    } else {
      rec.usedEnd = cur.index + 1u;
      rec.shortNames.emplace(std::string(reinterpret_cast<const char*>(e), kShortNameLength),
                             cur.index);
      // The long name counts only if all its parts were seen and their checksum fits this short
      // entry. Otherwise the file is indexed by its short name alone.
      if (want == 0 && ShortNameChecksum(e) == checksum) {
        name[nameLength] = 0;
        rec.longNames.emplace(FoldLongName(name),
                              DirectoryRecord::LongHit{cur.index, firstIndex});
      }
      want = -1;
    }
    const uint32_t before = cur.cluster;
    const FatResult res = DirNext(&cur, false);
    // Running out of entries is the normal end of the walk; other errors abandon the record.
    if (res == FAT_ERR_NO_FILE) break;
    if (res != FAT_OK) return;
    if (cur.cluster != before) rec.chain.push_back(cur.cluster);
  }
  rec.usable = true;
}

}  // namespace

void SetDirectoryIndexEnabled(bool enabled) { g_indexEnabled = enabled; }

// The key is taken as given, without RecordKey's mapping, so a FAT32 root is forgotten by its real
// start cluster and not by 0.
void ForgetDirectoryRecord(FatVolume* vol, uint32_t startCluster) {
  if (vol->index) vol->index->records.erase(startCluster);
}

// Long-name keys are stored folded, so a lookup must fold its name the same way.
std::u16string FoldLongName(const char16_t* name) {
  std::u16string folded;
  for (const char16_t* p = name; *p; ++p) folded.push_back(UpperLongNameChar(*p));
  return folded;
}

// The first call for a directory pays for the walk. An unusable record is kept too, so a failed
// walk is not repeated on each lookup. The returned pointer refers into the cache and dies when
// ForgetDirectoryRecord erases that entry.
DirectoryRecord* FindDirectoryRecord(FatDirCursor* cur) {
  if (!g_indexEnabled) return nullptr;
  FatVolume* vol = cur->volume;
  // A changed mount id means the records describe an earlier mount, so all of them are replaced.
  if (!vol->index || vol->index->mountId != vol->mountId) {
    vol->index = std::make_shared<DirectoryIndex>();
    vol->index->mountId = vol->mountId;
  }
  const uint32_t key = RecordKey(cur);
  auto it = vol->index->records.find(key);
  if (it == vol->index->records.end()) {
    DirectoryRecord rec;
    BuildRecord(cur, rec);
    it = vol->index->records.emplace(key, std::move(rec)).first;
  }
  return it->second.usable ? &it->second : nullptr;
}

// Never starts a walk: returns null when no usable record exists yet.
DirectoryRecord* PeekDirectoryRecord(const FatDirCursor* cur) {
  const FatVolume* vol = cur->volume;
  if (!g_indexEnabled || !vol->index || vol->index->mountId != vol->mountId) return nullptr;
  auto it = vol->index->records.find(RecordKey(cur));
  return it != vol->index->records.end() && it->second.usable ? &it->second : nullptr;
}

void NoteDirectoryCluster(const FatDirCursor* cur, uint32_t cluster, uint32_t next) {
  DirectoryRecord* rec = PeekDirectoryRecord(cur);
  // Appends only behind the known tail: with chain 5, 9, the call (9, 12) gives 5, 9, 12, while
  // (5, 12) changes nothing.
  if (rec && !rec->chain.empty() && rec->chain.back() == cluster) rec->chain.push_back(next);
}

// Keeps an existing record in step with newly written entries, saving a new walk. Without a record
// there is nothing to do, as the next lookup builds one from the directory itself.
void NoteRegisteredEntries(FatDirCursor* cur, uint16_t firstIndex, uint16_t shortIndex,
                           bool withLongName) {
  if (!g_indexEnabled || !cur->volume->index) return;
  auto& records = cur->volume->index->records;
  auto it = records.find(RecordKey(cur));
  if (it == records.end() || !it->second.usable) return;
  DirectoryRecord& rec = it->second;
  rec.shortNames.emplace(
      std::string(reinterpret_cast<const char*>(cur->shortName), kShortNameLength), shortIndex);
  if (withLongName && cur->longName[0]) {
    rec.longNames.emplace(FoldLongName(cur->longName),
                          DirectoryRecord::LongHit{shortIndex, firstIndex});
  }
  // The boundary only grows: with usedEnd 6, a short entry at 8 moves it to 9, while one at 3
  // leaves it.
  if (shortIndex + 1u > rec.usedEnd) rec.usedEnd = shortIndex + 1u;
}

}  // namespace fatimage
