#include "fatimage/image_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

std::vector<uint8_t> Sector(uint8_t fill) { return std::vector<uint8_t>(512, fill); }

std::vector<uint8_t> ReadAt(const std::filesystem::path& path, uint64_t offset, size_t n) {
  std::vector<uint8_t> out(n);
  const int fd = open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(pread(fd, out.data(), n, static_cast<off_t>(offset)), static_cast<ssize_t>(n));
  close(fd);
  return out;
}

TEST(ImageDevice, OpenSizesFileAndAnswersControlQueries) {
  testsupport::TempDir dir;
  ASSERT_TRUE(OpenImageDevice((dir / "a.img").string(), 64));
  // Sized in the new file that takes the image's place when it is closed.
  EXPECT_EQ(std::filesystem::file_size(CurrentImageDevice()->output->WorkingPath()), 64u << 20);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.img"));
  uint32_t v = 0;
  EXPECT_EQ(ImageDeviceControl(1, &v), 0);
  EXPECT_EQ(v, 131072u);
  EXPECT_EQ(ImageDeviceControl(2, &v), 0);
  EXPECT_EQ(v, 512u);
  EXPECT_EQ(ImageDeviceControl(3, &v), 0);
  EXPECT_EQ(v, 131072u);
  EXPECT_EQ(ImageDeviceControl(0, &v), 0);
  EXPECT_EQ(ImageDeviceControl(7, &v), 4);
  EXPECT_TRUE(CloseImageDevice(false));
  EXPECT_EQ(CurrentImageDevice(), nullptr);
}

TEST(ImageDevice, OutputThatCannotBeCreatedLeavesNoDevice) {
  testsupport::TempDir dir;
  std::string error;
  EXPECT_FALSE(OpenImageDevice((dir / "missing" / "a.img").string(), 64, &error));
  EXPECT_EQ(CurrentImageDevice(), nullptr);
  EXPECT_FALSE(error.empty());
}

struct TrimCase {
  bool withSum;
  uint32_t lastSector;
};

class ImageTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(ImageTrim, FileEndsAfterHighestSectorAndOptionalSum) {
  testsupport::TempDir dir;
  const auto path = dir / "t.img";
  ASSERT_TRUE(OpenImageDevice(path.string(), 64));
  // Scattered writes, out of order, one of them re-written.
  std::vector<uint8_t> a = Sector(0), b = Sector(0);
  for (int i = 0; i < 512; ++i) a[i] = static_cast<uint8_t>(i * 7 + 1);
  for (int i = 0; i < 512; ++i) b[i] = static_cast<uint8_t>(255 - i);
  WriteImageSectors(a.data(), GetParam().lastSector, 1);
  WriteImageSectors(b.data(), 3, 1);
  WriteImageSectors(a.data(), 3, 1);
  ASSERT_TRUE(CloseImageDevice(GetParam().withSum));
  const uint64_t body = (GetParam().lastSector + 1ull) * 512;
  const std::string bytes = testsupport::ReadFile(path);
  ASSERT_EQ(bytes.size(), body + (GetParam().withSum ? 4 : 0));
  EXPECT_EQ(std::memcmp(bytes.data() + 3 * 512, a.data(), 512), 0);
  if (GetParam().withSum) {
    uint32_t sum = 0;
    for (uint64_t i = 0; i < body; i += 4) {
      uint32_t w;
      std::memcpy(&w, bytes.data() + i, 4);
      sum += w;
    }
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + body, 4);
    EXPECT_EQ(stored, sum);
    EXPECT_NE(sum, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ImageTrim,
                         ::testing::Values(TrimCase{false, 351}, TrimCase{true, 351},
                                           TrimCase{false, 3}, TrimCase{true, 20000}),
                         [](const auto& info) {
                           return std::string(info.param.withSum ? "WithSum" : "NoSum") +
                                  "Last" + std::to_string(info.param.lastSector);
                         });

TEST(ImageDevice, ReadsSeeWritesNotYetInTheFile) {
  testsupport::TempDir dir;
  ASSERT_TRUE(OpenImageDevice((dir / "r.img").string(), 64));
  std::vector<uint8_t> data(512 * 4);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 512 + 1);
  WriteImageSectors(data.data(), 100, 4);
  const std::vector<uint8_t> nines(1024, 9);
  WriteImageSectors(nines.data(), 101, 1);  // inside the run just written
  WriteImageSectors(nines.data(), 103, 2);  // across its end
  std::vector<uint8_t> got(512);
  const uint8_t want[] = {1, 9, 3, 9, 9, 0};
  for (uint32_t s = 0; s < 6; ++s) {
    ReadImageSector(100 + s, got.data());
    EXPECT_EQ(got[0], want[s]) << "sector " << 100 + s;
    EXPECT_EQ(got[511], want[s]) << "sector " << 100 + s;
  }
  ASSERT_TRUE(CloseImageDevice(false));
}

TEST(ImageDevice, SectorsAboveFourGibLandAtTheirTrueOffset) {
  testsupport::TempDir dir;
  const auto path = dir / "big.img";
  ASSERT_TRUE(OpenImageDevice(path.string(), 32768));
  const uint32_t sectors[] = {8u << 21 /* 8 GiB */, (16u << 21) + 5, (32u << 21) - 1};
  uint8_t mark = 1;
  for (uint32_t s : sectors) {
    auto data = Sector(mark++);
    WriteImageSectors(data.data(), s, 1);
  }
  ASSERT_TRUE(CloseImageDevice(false));
  EXPECT_EQ(std::filesystem::file_size(path), 32768ull << 20);
  mark = 1;
  for (uint32_t s : sectors) {
    EXPECT_EQ(ReadAt(path, s * 512ull, 512), Sector(mark++)) << s;
  }
}

TEST(FatTime, PacksLocalTimeWithHalvedSeconds) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 59;
  const uint32_t v = PackFatTime(t);
  EXPECT_EQ(v >> 25, 46u);
  EXPECT_EQ((v >> 21) & 0xF, 12u);
  EXPECT_EQ((v >> 16) & 0x1F, 31u);
  EXPECT_EQ((v >> 11) & 0x1F, 13u);
  EXPECT_EQ((v >> 5) & 0x3F, 45u);
  EXPECT_EQ(v & 0x1F, 29u);
}

}  // namespace
}  // namespace fatimage
