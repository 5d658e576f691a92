// Images of fixed trees against digests of the images the generator made for
// them before: any change to the way bytes are moved into the image, to the
// numbered 8.3 names or to the device's trim and sum must leave them alone.
// The files go in through the folder copy's file copy in a fixed order (a
// host's listing order of a folder is its own), and a tree of one entry per
// folder goes through the whole generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "fatimage/fat_engine.h"
#include "fatimage/folder_copy.h"
#include "fatimage/generator.h"
#include "fatimage/image_device.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

namespace fs = std::filesystem;

uint32_t FixedClock() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 14;
  t.tm_hour = 9;
  t.tm_min = 30;
  return PackFatTime(t);
}

struct ClockGuard {
  ClockGuard() { SetFatClock(FixedClock); }
  ~ClockGuard() { SetFatClock({}); }
};

std::string Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// 64-bit FNV-1a of a file, with its length, as hexadecimal text.
std::string Digest(const fs::path& path) {
  const std::string bytes = testsupport::ReadFile(path);
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%zu:%016llx", bytes.size(), static_cast<unsigned long long>(h));
  return text;
}

class FixedOrderImage {
 public:
  explicit FixedOrderImage(uint32_t mib) {
    image = dir / "golden.img";
    EXPECT_TRUE(OpenImageDevice(image.string(), mib));
    FatRegisterVolume(&vol);
    EXPECT_EQ(FatFormat(), FAT_OK);
  }
  ~FixedOrderImage() {
    CloseImageDevice(false);
    FatRegisterVolume(nullptr);
  }
  void Folder(const std::string& imagePath) { ASSERT_EQ(FatMakeDir(imagePath.c_str()), FAT_OK); }
  void File(const std::string& imagePath, const std::string& bytes) {
    const auto host = dir / ("host" + std::to_string(count++));
    testsupport::WriteFile(host, bytes);
    CopyContext context;
    ASSERT_TRUE(CopyFileToImage(context, host.string(), imagePath)) << context.errorText;
    fs::remove(host);
  }
  std::string Close() {
    SyncVolume(&vol);
    EXPECT_TRUE(CloseImageDevice(true));
    FatRegisterVolume(nullptr);
    return Digest(image);
  }

  testsupport::TempDir dir;
  fs::path image;
  FatVolume vol;
  int count = 0;
};

void FillFixedTree(FixedOrderImage& img) {
  img.Folder("docs");
  img.Folder("docs\\deep");
  img.Folder("photos");
  img.Folder("numbers");
  img.File("README.TXT", "upper case name");
  img.File("readme.md", "lower case name");
  img.File("ReadMe First.txt", "mixed case, blank");
  img.File("a+b.txt", "lossy");
  img.File("archive.tar.gz", Random(3000, 1));
  img.File("empty.txt", "");
  img.File("big.bin", Random((3u << 20) + 777, 2));
  img.File("exact.bin", Random(1u << 20, 3));
  for (size_t n : {1u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 2047u, 70000u}) {
    img.File("docs\\deep\\size" + std::to_string(n) + ".bin", Random(n, static_cast<unsigned>(n)));
  }
  for (int i = 1; i <= 100; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "photos\\Holiday photo %04d.jpeg", i);
    img.File(name, Random(100 + static_cast<size_t>(i) * 13, static_cast<unsigned>(i)));
  }
  for (int i = 1; i <= 180; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "numbers\\file number %05d.dat", i);
    img.File(name, std::to_string(i));
  }
}

struct GoldenCase {
  uint32_t mib;
  const char* digest;
};

class GoldenImages : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenImages, FixedTreeGivesTheImageItAlwaysGave) {
  ClockGuard clock;
  FixedOrderImage img(GetParam().mib);
  FillFixedTree(img);
  EXPECT_EQ(img.Close(), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GoldenImages,
                         ::testing::Values(GoldenCase{64, "4809220:82229d4c886dd3b5"},
                                           GoldenCase{128, "5202948:03f0313c0827627a"}),
                         [](const auto& info) { return "MiB" + std::to_string(info.param.mib); });

// One entry per folder, so that the host's listing order cannot matter.
TEST(GoldenImages, GeneratorImageOfAChainOfFolders) {
  ClockGuard clock;
  testsupport::TempDir dir;
  const auto file = dir / "src" / "Only Folder" / "inner" / "Some data file.bin";
  fs::create_directories(file.parent_path());
  testsupport::WriteFile(file, Random((2u << 20) + 100, 9));
  const auto image = dir / "chain.img";
  const auto result = GenerateImage((dir / "src").string(), image.string(), 64, true);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(Digest(image), "2279940:067b61e0950fe815");
}

}  // namespace
}  // namespace fatimage
