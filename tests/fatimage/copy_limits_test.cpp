// The folder copy at the limits of the volume: a directory that grows after
// the free-space check, and a folder that holds all the entries it can.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fatimage/fat_engine.h"
#include "fatimage/folder_copy.h"
#include "fatimage/image_device.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

namespace fs = std::filesystem;

class FormattedImage {
 public:
  explicit FormattedImage(uint32_t mib) {
    path = dir / "limits.img";
    EXPECT_TRUE(OpenImageDevice(path.string(), mib));
    FatRegisterVolume(&vol);
    EXPECT_EQ(FatFormat(), FAT_OK);
  }
  ~FormattedImage() {
    CloseImageDevice(false);
    FatRegisterVolume(nullptr);
  }
  void EmptyFile(const std::string& p) {
    FatFile f;
    ASSERT_EQ(FatCreateFile(&f, p.c_str()), FAT_OK) << p;
    ASSERT_EQ(FatSync(&f), FAT_OK);
  }
  testsupport::TempDir dir;
  fs::path path;
  FatVolume vol;
};

TEST(CopyLimits, FileCutShortByAGrowingDirectoryFailsTheCopy) {
  FormattedImage img(64);
  ASSERT_EQ(FatMakeDir("d"), FAT_OK);
  // "." and ".." and 30 names fill the folder's one cluster: the next entry
  // needs a new cluster, taken after the free space was checked.
  for (int i = 0; i < 30; ++i) img.EmptyFile("d\\F" + std::to_string(i));
  uint32_t free = 0;
  ASSERT_EQ(FatGetFree(&free), FAT_OK);
  const auto host = img.dir / "big.bin";
  testsupport::WriteFile(host, "head");
  fs::resize_file(host, static_cast<uint64_t>(free) * 1024);
  CopyContext context;
  EXPECT_FALSE(CopyFileToImage(context, host.string(), "d\\BIG.BIN"));
  EXPECT_EQ(context.errorText, "can not write \"" + host.string() + "\" : volume is full");
  // What was written is kept consistently: the volume is full, not broken.
  ASSERT_EQ(FatGetFree(&free), FAT_OK);
  EXPECT_EQ(free, 0u);
  uint64_t where = 0;
  EXPECT_EQ(FatLocate("d\\big.bin", &where), FAT_OK);
  std::string out;
  SyncVolume(&img.vol);
  ASSERT_TRUE(CloseImageDevice(false));
  if (testsupport::HaveProgram("mdir")) {
    ASSERT_EQ(testsupport::RunCommand("MTOOLS_SKIP_CHECK=1 mdir -i '" + img.path.string() +
                                          "'@@32256 ::/d/BIG.BIN",
                                      &out),
              0)
        << out;
  }
}

TEST(CopyLimits, FolderHoldingEveryEntryItCanIsReportedFull) {
  FormattedImage img(64);
  ASSERT_EQ(FatMakeDir("full"), FAT_OK);
  // A directory holds at most 65536 entries; "." and ".." take two.
  for (int i = 0; i < 65534; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "full\\%X", i);
    FatFile f;
    ASSERT_EQ(FatCreateFile(&f, name), FAT_OK) << name;
  }
  SyncVolume(&img.vol);
  const auto host = img.dir / "one.txt";
  testsupport::WriteFile(host, "1");
  CopyContext context;
  EXPECT_FALSE(CopyFileToImage(context, host.string(), "full\\ONE.TXT"));
  EXPECT_EQ(context.errorText, "can not create \"" + host.string() + "\" : directory is full");
}

// Names alike but for their digits take numbered 8.3 names until the folder
// has no entry left: that, and nothing before it, ends the folder.
TEST(CopyLimits, FolderOfAlikeLongNamesFillsUpToItsLastEntry) {
  FormattedImage img(64);
  ASSERT_EQ(FatMakeDir("full"), FAT_OK);
  // 21 characters: two long-name entries and the short one per file, so the
  // 65534 entries after "." and ".." take 21844 files.
  int made = 0;
  int res = FAT_OK;
  for (; made < 30000; ++made) {
    char name[48];
    std::snprintf(name, sizeof name, "full\\file number %05d.dat", made);
    FatFile f;
    res = FatCreateFile(&f, name);
    if (res != FAT_OK) break;
  }
  EXPECT_EQ(res, FAT_ERR_NO_FILE);
  EXPECT_EQ(made, 21844);
  SyncVolume(&img.vol);
  const auto host = img.dir / "last file of all.txt";
  testsupport::WriteFile(host, "1");
  CopyContext context;
  EXPECT_FALSE(CopyFileToImage(context, host.string(), "full\\last file of all.txt"));
  EXPECT_EQ(context.errorText, "can not create \"" + host.string() + "\" : directory is full");
}

struct TooLargeCase {
  uint32_t mib;
  uint64_t length;
};

class TooLargeFiles : public ::testing::TestWithParam<TooLargeCase> {};

// A file larger than the free space, or of 4 GiB or more (FAT sizes are 32
// bits) on any image, is refused before anything is made in the image.
TEST_P(TooLargeFiles, AreRefusedAsNotEnoughFreeSpace) {
  FormattedImage img(GetParam().mib);
  const auto host = img.dir / "huge.bin";
  testsupport::WriteFile(host, "x");
  fs::resize_file(host, GetParam().length);  // sparse: nothing is stored
  CopyContext context;
  EXPECT_FALSE(CopyFileToImage(context, host.string(), "HUGE.BIN"));
  EXPECT_EQ(context.errorText, "Not enuough Free Space");
  uint64_t where = 0;
  EXPECT_EQ(FatLocate("HUGE.BIN", &where), FAT_ERR_NO_FILE);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooLargeFiles,
                         ::testing::Values(TooLargeCase{2048, 3ull << 30},
                                           TooLargeCase{8192, 4ull << 30},
                                           TooLargeCase{8192, 5ull << 30}),
                         [](const auto& info) {
                           return "MiB" + std::to_string(info.param.mib) + "File" +
                                  std::to_string(info.param.length >> 30) + "GiB";
                         });

}  // namespace
}  // namespace fatimage
