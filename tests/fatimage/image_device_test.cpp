/*
 * Tests the sector device that images are written through, and the packing of FAT times. The
 * device calls take no handle and act on one current device, so a test closes it before another
 * opens it. Writes may be held in memory as runs of sectors and reach the file on FlushImageDevice
 * or on closing. Tests therefore look at the data twice: through ReadImageSector while the device
 * is open, and in the finished file, which appears under its own name only after CloseImageDevice.
 */
#include "fatimage/image_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

std::vector<uint8_t> Sector(uint8_t fill) { return std::vector<uint8_t>(512, fill); }

// Reads just n bytes at the offset, so a 32 GiB image need not be loaded. A short read fails the
// size check.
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
  // Query 1 gives the sector count, 64 MiB / 512 = 131072, and query 2 the sector size. An unknown
  // query such as 7 returns 4.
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
  // The parent directory does not exist, so the new file cannot be made. The call must then
  // explain itself in error and leave no half-open device behind.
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
  // Sector 3 is written with a, then b, then a again, so the last write must win. In the case
  // where lastSector is 3 the first write lands there too, and the file is just four sectors long.
  WriteImageSectors(a.data(), 3, 1);
  ASSERT_TRUE(CloseImageDevice(GetParam().withSum));
  const uint64_t body = (GetParam().lastSector + 1ull) * 512;
  const std::string bytes = testsupport::ReadFile(path);
  ASSERT_EQ(bytes.size(), body + (GetParam().withSum ? 4 : 0));
  EXPECT_EQ(std::memcmp(bytes.data() + 3 * 512, a.data(), 512), 0);
  if (GetParam().withSum) {
    uint32_t sum = 0;
    // The sum adds the body as 32-bit words in the machine's byte order and wraps on overflow.
    // Sectors that were never written count as zeros.
    for (uint64_t i = 0; i < body; i += 4) {
      uint32_t w;
      std::memcpy(&w, bytes.data() + i, 4);
      sum += w;
    }
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + body, 4);
    EXPECT_EQ(stored, sum);
    // Keeps a trailer of zeros from passing as a correct sum.
    EXPECT_NE(sum, 0u);
  }
}

// The file is (lastSector + 1) * 512 bytes long: 180224 for 351 and 10240512 for 20000, plus four
// with the sum.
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
  // Sectors 100 to 103 start as 1, 2, 3, 4. The nines replace 101, then 103 and the new 104, and
  // 105 was never written, so it reads as zeros.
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
  // Sector numbers from GiB: 8 << 21 is 16777216, at byte 2^33. Cut to 32 bits that offset would
  // be 0, so a narrow multiplication would put the data at the start of the file. The last sector
  // of the 32 GiB image gives the file its full length.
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

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> out(n);
  // i * 131 alone repeats every 256 bytes, which would make all sectors alike. Adding i >> 9, the
  // sector's index, makes neighbours differ, so a shifted copy shows up.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return out;
}

// Writes merged across a few unused sectors above everything written: the
// unused sectors stay zeros, and a sector written before is never zeroed.
TEST(ImageDevice, RunsBridgeOnlyNeverWrittenSectors) {
  testsupport::TempDir dir;
  const auto path = dir / "gaps.img";
  ASSERT_TRUE(OpenImageDevice(path.string(), 64));
  const auto a = Pattern(2 * 512, 1), b = Pattern(512, 2), c = Pattern(512, 3);
  WriteImageSectors(a.data(), 3000, 2);
  WriteImageSectors(b.data(), 3005, 1);  // 3002..3004 never written
  WriteImageSectors(c.data(), 3003, 1);  // into the bridged part
  // Sector 4003 written and handed to the file, then runs just below it.
  WriteImageSectors(c.data(), 4003, 1);
  // Once 4003 is in the file it is no longer in a held run. Joining 4000-4001 with 4004 by filling
  // the space between with zeros would then wipe it out.
  FlushImageDevice();
  WriteImageSectors(a.data(), 4000, 2);
  WriteImageSectors(b.data(), 4004, 1);
  std::vector<uint8_t> got(512);
  ReadImageSector(4003, got.data());
  EXPECT_EQ(got, c);
  ASSERT_TRUE(CloseImageDevice(false));
  const std::string bytes = testsupport::ReadFile(path);
  auto sector = [&](uint32_t s) {
    return std::vector<uint8_t>(bytes.begin() + s * 512, bytes.begin() + (s + 1) * 512);
  };
  EXPECT_EQ(sector(3002), Sector(0));
  EXPECT_EQ(sector(3003), c);
  EXPECT_EQ(sector(3004), Sector(0));
  EXPECT_EQ(sector(3005), b);
  EXPECT_EQ(sector(4002), Sector(0));
  EXPECT_EQ(sector(4003), c);
  EXPECT_EQ(sector(4004), b);
}

// Sectors read through the block read ahead from the file show every later
// write, also after the runs that held them went to the file.
TEST(ImageDevice, ReadAheadShowsLaterWrites) {
  testsupport::TempDir dir;
  ASSERT_TRUE(OpenImageDevice((dir / "ahead.img").string(), 64));
  const auto a = Pattern(512, 4), b = Pattern(512, 5), c = Pattern(512, 6);
  WriteImageSectors(a.data(), 5000, 1);  // held in a run
  std::vector<uint8_t> got(512);
  ReadImageSector(5010, got.data());  // read from the file around the run
  EXPECT_EQ(got, Sector(0));
  WriteImageSectors(b.data(), 5010, 1);
  FlushImageDevice();
  ReadImageSector(5000, got.data());
  EXPECT_EQ(got, a);
  ReadImageSector(5010, got.data());
  EXPECT_EQ(got, b);
  // 5011 was not asked for before, but it lies beside 5010 and may be in the block read ahead,
  // which must not return its old zeros.
  WriteImageSectors(c.data(), 5011, 1);
  FlushImageDevice();
  ReadImageSector(5011, got.data());
  EXPECT_EQ(got, c);
  ASSERT_TRUE(CloseImageDevice(false));
}

struct HostCopyCase {
  const char* label;
  uint64_t hostOffset;
  uint32_t sector;
  uint32_t count;
};

class HostCopies : public ::testing::TestWithParam<HostCopyCase> {};

// Host bytes copied into the image, long runs in the kernel (host and image
// offsets agreeing within 64 KiB) or through memory, short ones into the
// held runs: the image holds the host bytes, and later writes win over them.
TEST_P(HostCopies, ImageHoldsTheHostBytes) {
  const HostCopyCase& c = GetParam();
  testsupport::TempDir dir;
  const auto host = dir / "host.bin";
  // The host file goes on 100 bytes past the copied range, so the copy must stop by count and not
  // at the end of the file.
  const auto bytes = Pattern(c.hostOffset + c.count * 512ull + 100, 9);
  testsupport::WriteFile(host, std::string(bytes.begin(), bytes.end()));
  const auto path = dir / "copy.img";
  ASSERT_TRUE(OpenImageDevice(path.string(), 64));
  const auto before = Pattern(512, 10), after = Pattern(512, 11);
  // This write may still be held when the copy arrives; it must not come back over the copied
  // bytes when the runs go to the file.
  WriteImageSectors(before.data(), c.sector + 1, 1);  // replaced by the copy
  const int fd = open(host.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  CopyHostSectors(fd, c.hostOffset, c.sector, c.count);
  WriteImageSectors(after.data(), c.sector + c.count - 1, 1);  // replaces the copy's last
  std::vector<uint8_t> got(512);
  ReadImageSector(c.sector + 1, got.data());
  EXPECT_EQ(got, std::vector<uint8_t>(bytes.begin() + static_cast<long>(c.hostOffset) + 512,
                                      bytes.begin() + static_cast<long>(c.hostOffset) + 1024));
  // Past the host file's end: the copy fails as a host read error.
  EXPECT_THROW(CopyHostSectors(fd, bytes.size() - 100, 60000, c.count), HostReadError);
  // The host file is closed before the image, so the copy may not put off reading from fd.
  close(fd);
  ASSERT_TRUE(CloseImageDevice(false));
  const std::string image = testsupport::ReadFile(path);
  const uint64_t at = c.sector * 512ull;
  // Leaves out the last sector, which holds the later write and is compared on its own.
  const uint64_t n = (c.count - 1) * 512ull;
  for (uint64_t i = 0; i < n; ++i) {
    if (static_cast<uint8_t>(image[at + i]) != bytes[c.hostOffset + i]) {
      ADD_FAILURE() << "image byte " << at + i << " (copy byte " << i << ") differs";
      break;
    }
  }
  EXPECT_TRUE(image.compare(at + n, 512, std::string(after.begin(), after.end())) == 0);
}

// In the kernel case both offsets are multiples of 65536: 7 * 65536 in the host file, and sector
// 1792 at 14 * 65536 in the image. Sector 16479 lies 48640 bytes past such a multiple while its
// host offset is 0, so that copy goes through memory.
INSTANTIATE_TEST_SUITE_P(
    Runs, HostCopies,
    ::testing::Values(HostCopyCase{"ShortIntoHeldRuns", 0, 1000, 9},
                      HostCopyCase{"LongThroughMemory", 0, 16479, 4000},
                      HostCopyCase{"LongInTheKernel", 7 * 65536, 2 * 128 * 7, 4000},
                      HostCopyCase{"LongFromAnOddHostOffset", 1000, 777, 3000}),
    [](const auto& info) { return std::string(info.param.label); });

// From the top bit down: 7 bits of years since 1980 (46), 4 of month counted from 1, 5 of day, 5
// of hour, 6 of minute and 5 of seconds halved. 59 seconds become 29, so the odd second is lost.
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
