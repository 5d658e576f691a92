// The layout choice on its own, on both sides of every edge it has: the
// smallest device, the FAT12/FAT16 and FAT16/FAT32 type changes and the
// sizes just past them where the chosen type first fits, the small FAT16
// partition type, and erase-block alignment; then the formatted sectors
// against the layout that was chosen for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatimage/fat_engine.h"
#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"
#include "fatimage/volume_layout.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

struct LayoutCase {
  uint32_t deviceSectors;
  uint32_t eraseBlock;
  FatResult result;
  uint8_t fatType;
  uint8_t partitionType;
  uint32_t reserved;
  uint32_t fat;
  uint32_t root;
  uint32_t clusters;
};

void ExpectLayout(const LayoutCase& c) {
  const VolumeLayout l = ChooseVolumeLayout(c.deviceSectors, c.eraseBlock);
  EXPECT_EQ(l.result, c.result);
  EXPECT_EQ(l.deviceSectors, c.deviceSectors);
  if (c.result == FAT_ERR_DEVICE) return;
  EXPECT_EQ(l.volumeSectors, c.deviceSectors - 63);
  EXPECT_EQ(int(l.fatType), int(c.fatType));
  EXPECT_EQ(int(l.partitionType), int(c.partitionType));
  EXPECT_EQ(l.reservedSectors, c.reserved);
  EXPECT_EQ(l.fatSectors, c.fat);
  EXPECT_EQ(l.rootSectors, c.root);
  EXPECT_EQ(l.clusters, c.clusters);
  EXPECT_EQ(l.FatStart(), 63 + c.reserved);
  EXPECT_EQ(l.RootStart(), 63 + c.reserved + c.fat);
  EXPECT_EQ(l.DataStart(), 63 + c.reserved + c.fat + c.root);
}

std::string CaseName(const LayoutCase& c) {
  std::string name = "Sectors" + std::to_string(c.deviceSectors);
  if (c.eraseBlock != 1) name += "Block" + std::to_string(c.eraseBlock);
  return name;
}

class LayoutBoundaries : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutBoundaries, TypeAndAreasFollowTheSizeAlone) { ExpectLayout(GetParam()); }

// The type follows the first estimate of clusters, half the partition's
// sectors: FAT16 from 8172 sectors in the partition, FAT32 from 131052. Just
// past each change the chosen type does not yet fit its minimum number of
// clusters, and the format is aborted until it does.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutBoundaries,
    ::testing::Values(
        LayoutCase{127, 1, FAT_ERR_DEVICE, 0, 0, 0, 0, 0, 0},
        LayoutCase{128, 1, FAT_OK, FAT12, 0x01, 1, 1, 32, 15},
        LayoutCase{8234, 1, FAT_OK, FAT12, 0x01, 1, 12, 32, 4063},
        LayoutCase{8235, 1, FAT_ERR_FORMAT_ABORTED, FAT16, 0x04, 1, 16, 32, 4061},
        LayoutCase{8284, 1, FAT_ERR_FORMAT_ABORTED, FAT16, 0x04, 1, 17, 32, 4085},
        LayoutCase{8285, 1, FAT_OK, FAT16, 0x04, 1, 17, 32, 4086},
        LayoutCase{65598, 1, FAT_OK, FAT16, 0x04, 1, 129, 32, 32686},
        LayoutCase{65599, 1, FAT_OK, FAT16, 0x06, 1, 129, 32, 32687},
        LayoutCase{131072, 1, FAT_OK, FAT16, 0x06, 1, 256, 32, 65360},
        LayoutCase{131114, 1, FAT_OK, FAT16, 0x06, 1, 256, 32, 65381},
        LayoutCase{131115, 1, FAT_ERR_FORMAT_ABORTED, FAT32, 0x0C, 32, 512, 0, 65254},
        LayoutCase{131661, 1, FAT_ERR_FORMAT_ABORTED, FAT32, 0x0C, 32, 515, 0, 65525},
        LayoutCase{131662, 1, FAT_OK, FAT32, 0x0C, 32, 515, 0, 65526},
        LayoutCase{262144, 1, FAT_OK, FAT32, 0x0C, 32, 1024, 0, 130512},
        LayoutCase{32768u * 2048, 1, FAT_OK, FAT32, 0x0C, 32, 262144, 0, 33423312}),
    [](const auto& info) { return CaseName(info.param); });

class LayoutAlignment : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutAlignment, DataAreaStartsOnTheEraseBlock) {
  ExpectLayout(GetParam());
  const VolumeLayout l = ChooseVolumeLayout(GetParam().deviceSectors, GetParam().eraseBlock);
  if (GetParam().eraseBlock >= 1 && GetParam().eraseBlock <= 32768) {
    EXPECT_EQ(l.DataStart() % GetParam().eraseBlock, 0u);
  }
}

// FAT12 and FAT16 grow the FAT, FAT32 its reserved area; blocks of 0 or of
// more than 32768 sectors align to nothing; the growth can take a FAT16
// layout below its minimum of clusters.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LayoutAlignment,
    ::testing::Values(LayoutCase{131072, 8, FAT_OK, FAT16, 0x06, 1, 256, 32, 65360},
                      LayoutCase{131072, 5, FAT_OK, FAT16, 0x06, 1, 259, 32, 65358},
                      LayoutCase{8285, 3, FAT_ERR_FORMAT_ABORTED, FAT16, 0x04, 1, 18, 32, 4085},
                      LayoutCase{262144, 64, FAT_OK, FAT32, 0x0C, 65, 1024, 0, 130496},
                      LayoutCase{262144, 32768, FAT_OK, FAT32, 0x0C, 31681, 1024, 0, 114688},
                      LayoutCase{262144, 32769, FAT_OK, FAT32, 0x0C, 32, 1024, 0, 130512},
                      LayoutCase{262144, 0, FAT_OK, FAT32, 0x0C, 32, 1024, 0, 130512}),
    [](const auto& info) { return CaseName(info.param); });

// The format writes the layout chosen for the device: the boot sector's
// area sizes, the reserved FAT entries at the FAT's start and the cluster
// count the engine mounts.
class FormattedLayout : public ::testing::TestWithParam<uint32_t> {};

// Closes the image and unregisters the volume however the test ends.
struct OpenVolume {
  ~OpenVolume() {
    CloseImageDevice(false);
    FatRegisterVolume(nullptr);
  }
  FatVolume vol;
};

TEST_P(FormattedLayout, BootSectorAndFatLieWhereTheLayoutSays) {
  const uint32_t sectors = GetParam();
  const VolumeLayout l = ChooseVolumeLayout(sectors, 1);
  ASSERT_EQ(l.result, FAT_OK);
  testsupport::TempDir dir;
  ASSERT_TRUE(OpenImageDeviceSectors((dir / "layout.img").string(), sectors));
  OpenVolume open;
  FatVolume& vol = open.vol;
  FatRegisterVolume(&vol);
  ASSERT_EQ(FatFormat(), FAT_OK);
  std::vector<uint8_t> boot(512), fat(512);
  ReadImageSector(63, boot.data());
  ReadImageSector(l.FatStart(), fat.data());
  EXPECT_EQ(GetU16(&boot[kBpbReservedSectors]), l.reservedSectors);
  const uint32_t fatSize =
      l.fatType == FAT32 ? GetU32(&boot[kBpb32FatSize]) : GetU16(&boot[kBpbFatSize16]);
  EXPECT_EQ(fatSize, l.fatSectors);
  EXPECT_EQ(GetU16(&boot[kBpbRootEntries]), l.rootSectors * 16);
  EXPECT_EQ(fat[0], 0xF8);
  EXPECT_EQ(fat[1], 0xFF);
  uint32_t free = 0;
  ASSERT_EQ(FatGetFree(&free), FAT_OK);
  EXPECT_EQ(int(vol.fatType), int(l.fatType));
  EXPECT_EQ(vol.fatEntryCount, l.clusters + 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormattedLayout,
                         ::testing::Values(128u, 8234u, 8285u, 65599u, 131114u, 131662u),
                         [](const auto& info) { return "Sectors" + std::to_string(info.param); });

}  // namespace
}  // namespace fatimage
