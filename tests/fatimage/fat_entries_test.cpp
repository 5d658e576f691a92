// FAT entries, chains and the directory cursor on hand-made volume records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fatimage/fat_engine.h"
#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

// A volume laid out by hand on a fresh image: FAT at sector 1, fixed root
// (FAT12/16) or root cluster 2 (FAT32), then the data area.
class HandVolume {
 public:
  // Sets the fields that mounting would fill, so that entry and directory functions can be tested
  // without formatting. The image is opened before the volume is registered, and the two fields
  // that registration resets are set again afterwards.
  HandVolume(uint8_t type, uint32_t clusters, uint8_t fatCount = 1) {
    // Entries 0 and 1 stand for no cluster, hence the + 2. For FAT12 the + 1 covers an odd half
    // byte: 4000 clusters need 4002 * 3 / 2 + 1 = 6004 bytes, rounded up to 12 sectors.
    const uint32_t fatBytes = type == FAT12 ? (clusters + 2) * 3 / 2 + 1
                              : type == FAT16 ? (clusters + 2) * 2
                                              : (clusters + 2) * 4;
    vol.fatType = type;
    vol.sectorsPerCluster = 2;
    vol.fatCount = fatCount;
    vol.mountId = 1;
    vol.fatEntryCount = clusters + 2;
    vol.fatSectors = (fatBytes + 511) / 512;
    vol.fatStart = 1;
    // Stands for an unknown free count. A test that checks the count sets a real one first.
    vol.freeClusters = 0xFFFFFFFF;
    const uint32_t afterFats = vol.fatStart + fatCount * vol.fatSectors;
    if (type == FAT32) {
      // On FAT32 rootStart is a cluster number, while in the other branch it is a sector number.
      vol.rootStart = 2;
      vol.dataStart = afterFats;
    } else {
      vol.rootEntryCount = 512;
      vol.rootStart = afterFats;
      // 512 root entries of 32 bytes fill 32 sectors, and the data area follows them.
      vol.dataStart = afterFats + 32;
    }
    const uint32_t sectors = vol.dataStart + clusters * 2;
    EXPECT_TRUE(OpenImageDeviceSectors((dir / "v.img").string(), sectors));
    FatRegisterVolume(&vol);
    vol.fatType = type;  // registration marks it unmounted; this one is laid out by hand
    vol.mountId = 1;
  }
  // Runs before the members are destroyed, so the image file is closed before its temporary folder
  // goes and the volume is unregistered while it still exists.
  ~HandVolume() {
    CloseImageDevice(false);
    FatRegisterVolume(nullptr);
  }
  // Reads from the image itself, past the volume's one-sector window. The flush comes first
  // because a changed sector may still be waiting in that window.
  std::vector<uint8_t> ReadSector(uint32_t sector) {
    FlushWindow(&vol);
    std::vector<uint8_t> out(512);
    ReadImageSector(sector, out.data());
    return out;
  }
  // Copies the volume's mountId, which ties the cursor to this mount. A start cluster of 0 selects
  // the fixed root directory.
  FatDirCursor Cursor(uint32_t startCluster) {
    FatDirCursor cur;
    cur.volume = &vol;
    cur.mountId = vol.mountId;
    cur.startCluster = startCluster;
    return cur;
  }

  testsupport::TempDir dir;
  FatVolume vol;
};

TEST(FatEntries, Fat12PacksTwoEntriesIntoThreeBytes) {
  HandVolume h(FAT12, 4000);
  ASSERT_EQ(PutFatEntry(&h.vol, 2, 0xABC), FAT_OK);
  ASSERT_EQ(PutFatEntry(&h.vol, 3, 0x123), FAT_OK);
  const auto fat = h.ReadSector(h.vol.fatStart);
  // Entry 2 starts at byte 2 * 3 / 2 = 3. Byte 3 takes the low eight bits of 0xABC, byte 4 shares
  // its top digit A with the low digit 3 of 0x123, and byte 5 takes the remaining 0x12.
  EXPECT_EQ(fat[3], 0xBC);
  EXPECT_EQ(fat[4], 0x3A);
  EXPECT_EQ(fat[5], 0x12);
  EXPECT_EQ(GetFatEntry(&h.vol, 2), 0xABCu);
  EXPECT_EQ(GetFatEntry(&h.vol, 3), 0x123u);
}

TEST(FatEntries, Fat12EntryAcrossASectorBoundary) {
  HandVolume h(FAT12, 4000);
  // Cluster 341 starts at FAT byte 511: its two bytes lie in two sectors.
  ASSERT_EQ(PutFatEntry(&h.vol, 340, 0xFFF), FAT_OK);
  ASSERT_EQ(PutFatEntry(&h.vol, 342, 0xEEE), FAT_OK);
  // Written after both neighbours, because it shares a byte with 340: the write has to change half
  // of byte 511 and keep the other half.
  ASSERT_EQ(PutFatEntry(&h.vol, 341, 0x5A7), FAT_OK);
  EXPECT_EQ(GetFatEntry(&h.vol, 341), 0x5A7u);
  EXPECT_EQ(GetFatEntry(&h.vol, 340), 0xFFFu);
  EXPECT_EQ(GetFatEntry(&h.vol, 342), 0xEEEu);
  const auto first = h.ReadSector(h.vol.fatStart);
  const auto second = h.ReadSector(h.vol.fatStart + 1);
  EXPECT_EQ(first[511], 0x7F);  // low nibble of 341 over the high nibble of 340
  EXPECT_EQ(second[0], 0x5A);
}

// One entry to write and the place where its little-endian bytes must land, counted from the start
// of the FAT.
struct WidthCase {
  uint8_t type;
  uint32_t cluster;
  uint32_t value;
  uint32_t sectorOffset;  // FAT sector holding the entry
  uint32_t byteOffset;
  std::vector<uint8_t> bytes;
};

class FatEntryWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(FatEntryWidths, EntryLandsAtItsByteOffset) {
  const auto& c = GetParam();
  // 70000 clusters bring entry 65540, the highest in the table, into range.
  HandVolume h(c.type, 70000);
  ASSERT_EQ(PutFatEntry(&h.vol, c.cluster, c.value), FAT_OK);
  EXPECT_EQ(GetFatEntry(&h.vol, c.cluster), c.value);
  const auto fat = h.ReadSector(h.vol.fatStart + c.sectorOffset);
  for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(fat[c.byteOffset + i], c.bytes[i]) << i;
}

// The offsets follow from the entry size. FAT16 cluster 300 is at byte 600, which is sector 1,
// byte 88; FAT32 cluster 65540 is at byte 262160, which is sector 512, byte 16.
INSTANTIATE_TEST_SUITE_P(
    Widths, FatEntryWidths,
    ::testing::Values(WidthCase{FAT16, 2, 0xFFFF, 0, 4, {0xFF, 0xFF}},
                      WidthCase{FAT16, 300, 0x1234, 1, 88, {0x34, 0x12}},
                      WidthCase{FAT32, 130, 0x0ABCDEF1, 1, 8, {0xF1, 0xDE, 0xBC, 0x0A}},
                      WidthCase{FAT32, 65540, 0x0FFFFFFF, 512, 16, {0xFF, 0xFF, 0xFF, 0x0F}}),
    [](const auto& info) {
      return std::string(info.param.type == FAT16 ? "Fat16" : "Fat32") + "Cluster" +
             std::to_string(info.param.cluster);
    });

TEST(FatEntries, Fat32KeepsTheTopFourBitsOfAnEntry) {
  HandVolume h(FAT32, 70000);
  h.ReadSector(0);
  std::vector<uint8_t> fat(512, 0);
  // Entry 7 takes bytes 28 to 31, and the top half of byte 31 is the four reserved bits, set here
  // beforehand.
  fat[4 * 7 + 3] = 0xF0;
  // Goes straight to the image, past the window, so it has to happen before an entry access loads
  // this FAT sector.
  WriteImageSectors(fat.data(), h.vol.fatStart, 1);
  ASSERT_EQ(PutFatEntry(&h.vol, 7, 0x0FFFFFFF), FAT_OK);
  EXPECT_EQ(GetFatEntry(&h.vol, 7), 0x0FFFFFFFu);
  EXPECT_EQ(h.ReadSector(h.vol.fatStart)[4 * 7 + 3], 0xFF);
  ASSERT_EQ(PutFatEntry(&h.vol, 7, 5), FAT_OK);
  // The value 5 clears the lower 28 bits, while the reserved 0xF stays: 0xFF becomes 0xF0.
  EXPECT_EQ(h.ReadSector(h.vol.fatStart)[4 * 7 + 3], 0xF0);
}

TEST(FatEntries, OutOfRangeClustersAreRefused) {
  HandVolume h(FAT16, 5000);
  // 1 serves as the error result, since no chain can link to cluster 1. ClusterToSector() reports
  // a bad cluster with sector 0 instead.
  EXPECT_EQ(GetFatEntry(&h.vol, 1), 1u);
  EXPECT_EQ(GetFatEntry(&h.vol, h.vol.fatEntryCount), 1u);
  EXPECT_EQ(PutFatEntry(&h.vol, 0, 7), FAT_ERR_INTERNAL);
  EXPECT_EQ(PutFatEntry(&h.vol, h.vol.fatEntryCount, 7), FAT_ERR_INTERNAL);
  EXPECT_EQ(ClusterToSector(&h.vol, 1), 0u);
  EXPECT_EQ(ClusterToSector(&h.vol, 0), 0u);
  EXPECT_EQ(ClusterToSector(&h.vol, h.vol.fatEntryCount), 0u);
  EXPECT_EQ(ClusterToSector(&h.vol, 2), h.vol.dataStart);
  // The last cluster is fatEntryCount - 1, and the data area begins with cluster 2, hence the - 3.
  // With 5002 entries that is 4999 clusters of 2 sectors after dataStart.
  EXPECT_EQ(ClusterToSector(&h.vol, h.vol.fatEntryCount - 1),
            h.vol.dataStart + (h.vol.fatEntryCount - 3) * 2);
}

TEST(FatEntries, EveryFatCopyGetsTheSameSector) {
  HandVolume h(FAT16, 5000, 2);
  ASSERT_EQ(PutFatEntry(&h.vol, 10, 0x4321), FAT_OK);
  EXPECT_EQ(h.ReadSector(h.vol.fatStart), h.ReadSector(h.vol.fatStart + h.vol.fatSectors));
  // Entry 10 is at byte 20 and stored low byte first. This check keeps two equally empty copies
  // from passing.
  EXPECT_EQ(h.ReadSector(h.vol.fatStart + h.vol.fatSectors)[20], 0x21);
}

TEST(Chains, ExtendLinksAndFreeReleasesAChain) {
  HandVolume h(FAT16, 5000);
  // A known count, so that taking and giving back clusters can be followed in it.
  h.vol.freeClusters = 5000;
  // 0 starts a new chain. A cluster number extends its chain, or returns the following cluster if
  // there already is one, as the repeated call on a shows.
  const uint32_t a = ExtendChain(&h.vol, 0);
  const uint32_t b = ExtendChain(&h.vol, a);
  const uint32_t c = ExtendChain(&h.vol, b);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(c, 4u);
  EXPECT_EQ(ExtendChain(&h.vol, a), b);  // the chain already goes on
  EXPECT_EQ(GetFatEntry(&h.vol, c), 0xFFFFu);
  EXPECT_EQ(h.vol.freeClusters, 4997u);
  EXPECT_EQ(h.vol.lastAllocated, 4u);
  ASSERT_EQ(FreeChain(&h.vol, a), FAT_OK);
  for (uint32_t n : {a, b, c}) EXPECT_EQ(GetFatEntry(&h.vol, n), 0u);
  EXPECT_EQ(h.vol.freeClusters, 5000u);
  EXPECT_EQ(FreeChain(&h.vol, 1), FAT_ERR_INTERNAL);
}

TEST(Chains, AllocationWrapsToClusterTwoAndEndsOnAFullVolume) {
  HandVolume h(FAT12, 100);
  // The search begins after the last allocated cluster. From the last cluster of the volume, 101,
  // it has to go round to 2.
  h.vol.lastAllocated = h.vol.fatEntryCount - 1;
  EXPECT_EQ(ExtendChain(&h.vol, 0), 2u);
  EXPECT_EQ(GetFatEntry(&h.vol, 2), 0xFFFu);
  // Takes clusters 3 to 101, each as a chain of its own, until nothing is free.
  for (uint32_t n = 3; n < h.vol.fatEntryCount; ++n) ASSERT_EQ(ExtendChain(&h.vol, 0), n);
  // 0 means that the volume is full, both for a new chain and for extending an existing one. A
  // broken FAT gives 1, as the next test shows.
  EXPECT_EQ(ExtendChain(&h.vol, 0), 0u);
  EXPECT_EQ(ExtendChain(&h.vol, 50), 0u);
}

TEST(Chains, BrokenEntryEndsAllocationAsInternalError) {
  HandVolume h(FAT16, 100);
  ASSERT_EQ(PutFatEntry(&h.vol, 5, 1), FAT_OK);  // an entry value that no chain may hold
  // Makes 5 the next candidate, so the search for a new chain meets the broken entry. The second
  // call meets it as the chain to extend.
  h.vol.lastAllocated = 4;
  EXPECT_EQ(ExtendChain(&h.vol, 0), 1u);
  EXPECT_EQ(ExtendChain(&h.vol, 5), 1u);
}

TEST(DirectoryCursor, FixedRootEndsAfter512EntriesEvenWithStretch) {
  HandVolume h(FAT16, 5000);
  FatDirCursor cur = h.Cursor(0);
  ASSERT_EQ(DirSeek(&cur, 0), FAT_OK);
  EXPECT_EQ(cur.sector, h.vol.rootStart);
  // 511 steps lead from entry 0 to entry 511, which is 31 * 16 + 15: slot 15 of the root's last
  // sector, as checked next.
  for (int i = 1; i < 512; ++i) ASSERT_EQ(DirNext(&cur, true), FAT_OK) << i;
  EXPECT_EQ(cur.sector, h.vol.rootStart + 31);
  EXPECT_EQ(cur.entry, h.vol.window + 15 * 32);
  // The fixed root has no cluster chain to lengthen, so even with stretch set the directory ends
  // here.
  EXPECT_EQ(DirNext(&cur, true), FAT_ERR_NO_FILE);
  EXPECT_EQ(DirSeek(&cur, 512), FAT_ERR_INTERNAL);
}

TEST(DirectoryCursor, StretchAddsAZeroedClusterToASubdirectory) {
  HandVolume h(FAT16, 5000);
  // A new volume hands out clusters in rising order, so the directory's next cluster will be
  // dirCluster + 1. The garbage below is placed there on that ground.
  const uint32_t dirCluster = ExtendChain(&h.vol, 0);
  // Leave garbage where the next cluster will be, to see it cleared.
  std::vector<uint8_t> junk(1024, 0x5C);
  WriteImageSectors(junk.data(), ClusterToSector(&h.vol, dirCluster + 1), 2);
  FatDirCursor cur = h.Cursor(dirCluster);
  // A cluster of two sectors holds 32 entries, so 31 is the last one and the next step leaves the
  // cluster.
  ASSERT_EQ(DirSeek(&cur, 31), FAT_OK);
  EXPECT_EQ(DirNext(&cur, false), FAT_ERR_NO_FILE);
  // Sets the position again instead of relying on where the failed step left the cursor.
  ASSERT_EQ(DirSeek(&cur, 31), FAT_OK);
  ASSERT_EQ(DirNext(&cur, true), FAT_OK);
  EXPECT_EQ(cur.index, 32);
  EXPECT_EQ(cur.cluster, dirCluster + 1);
  EXPECT_EQ(GetFatEntry(&h.vol, dirCluster), dirCluster + 1);
  EXPECT_EQ(GetFatEntry(&h.vol, dirCluster + 1), 0xFFFFu);
  const uint32_t first = ClusterToSector(&h.vol, dirCluster + 1);
  EXPECT_EQ(h.ReadSector(first), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(h.ReadSector(first + 1), std::vector<uint8_t>(512, 0));
  // Seeking now follows the longer chain.
  ASSERT_EQ(DirSeek(&cur, 40), FAT_OK);
  // Entry 40 is the ninth of the second cluster, and 16 entries fit in a sector, so it lies in
  // that cluster's first sector.
  EXPECT_EQ(cur.sector, first);
}

TEST(DirectoryCursor, AllocateFindsARunOfFreeEntries) {
  HandVolume h(FAT16, 5000);
  const uint32_t dirCluster = ExtendChain(&h.vol, 0);
  std::vector<uint8_t> dir(1024, 0);
  // Entries 0..2 used, 3 deleted, 4 used, then free.
  for (int i : {0, 1, 2, 4}) std::memcpy(&dir[i * 32], "FILE       ", 11), dir[i * 32] = 'A' + i;
  // 0xE5 as the first byte marks a deleted entry, which may be reused. A zero there means a free
  // entry.
  dir[3 * 32] = 0xE5;
  WriteImageSectors(dir.data(), ClusterToSector(&h.vol, dirCluster), 2);
  FatDirCursor cur = h.Cursor(dirCluster);
  ASSERT_EQ(DirAllocate(&cur, 1), FAT_OK);
  EXPECT_EQ(cur.index, 3);
  // Entry 3 is free but 4 is used, so the first run of three is 5 to 7. The cursor ends on the
  // last entry of the run.
  ASSERT_EQ(DirAllocate(&cur, 3), FAT_OK);
  EXPECT_EQ(cur.index, 7);
  // Allocating writes no entry, so the run starts at 5 again: 30 entries reach 34, three past the
  // 32 of the first cluster.
  ASSERT_EQ(DirAllocate(&cur, 30), FAT_OK);  // runs on into a new cluster
  EXPECT_EQ(cur.index, 34);
  EXPECT_EQ(GetFatEntry(&h.vol, dirCluster), dirCluster + 1);
}

}  // namespace
}  // namespace fatimage
