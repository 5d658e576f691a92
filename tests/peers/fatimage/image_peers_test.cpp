// Whole images checked by real outside programs: fsck.fat from dosfstools
// reads the partition, mtools extracts the tree, diff compares it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "fatimage/fat_engine.h"
#include "fatimage/folder_copy.h"
#include "fatimage/generator.h"
#include "fatimage/image_device.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

namespace fs = std::filesystem;
using testsupport::RunCommand;

// 63 sectors of 512 bytes put the partition at byte 32256. The minfo and mdir commands below write
// that number out as "@@32256", and LayoutEdges repeats 63 * 512, so a change here must reach them
// too.
constexpr uint64_t kPartitionOffset = 63 * 512;

// The single quotes keep blanks, '$' and '&' from the shell. A path passed here must hold no
// single quote itself, since that would end the quoting.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// A missing program fails the test instead of skipping it. ASSERT_TRUE needs a function that
// returns void, and it leaves only this function, not the calling test.
void RequirePeers() {
  for (const char* p : {"fsck.fat", "mcopy", "mdir", "minfo", "diff"}) {
    ASSERT_TRUE(testsupport::HaveProgram(p))
        << p << " is missing: install dosfstools and mtools (apt-get install dosfstools mtools)";
  }
}

// Parent folders are made on the way, so a test can describe a whole tree by its file paths alone.
void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  testsupport::WriteFile(path, bytes);
}

// The standard fixes the sequence of mt19937 for a given seed, so the same size and seed give the
// same bytes in every run and a failure can be repeated. Each draw gives one byte, its low 8 bits.
std::string Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// The partition of an image, at its full length as the board's storage has
// it (the image itself ends after its last written sector), for fsck.fat.
int Fsck(const fs::path& image, const fs::path& work, std::string* output) {
  const auto part = work / "partition.img";
  const uint64_t length = fs::file_size(image);
  std::string bytes = testsupport::ReadFile(image);
  // The first partition entry of the MBR starts at byte 446 and holds its sector count at offset
  // 12, little-endian, hence bytes 458 to 461. The casts to uint8_t stop a char of 0x80 or more
  // from being sign-extended, and the top byte is widened first so that the shift by 24 stays
  // unsigned.
  const uint32_t sectors = static_cast<uint32_t>(
      static_cast<uint8_t>(bytes[458]) | static_cast<uint8_t>(bytes[459]) << 8 |
      static_cast<uint8_t>(bytes[460]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[461])) << 24);
  // Rounding down to whole sectors drops the 4 bytes that follow the last sector when an image is
  // made with its sum: 1028 bytes after the offset give 1028 / 512 * 512 = 1024.
  const uint64_t body = (length - kPartitionOffset) / 512 * 512;
  testsupport::WriteFile(part, std::string_view(bytes).substr(kPartitionOffset, body));
  // The added tail reads as zeros and normally takes no disk space, which matters for partitions
  // of many GiB. Without it fsck.fat would find the file shorter than the size the boot sector
  // states.
  fs::resize_file(part, static_cast<uint64_t>(sectors) * 512);
  // With -n fsck.fat only reports and repairs nothing, so a status of 0 means it found the
  // partition in order as written.
  const int status = RunCommand("fsck.fat -n " + Q(part), output);
  fs::remove(part);
  return status;
}

// Copies the whole tree out of the image: -s goes into subfolders, -n overwrites without asking,
// and "@@" gives mtools the byte offset of the partition. The UTF-8 locale is needed for names
// outside ASCII to come out as they are in the source.
int Extract(const fs::path& image, const fs::path& out, std::string* output) {
  fs::create_directories(out);
  return RunCommand("LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 mcopy -s -n -i " + Q(image) +
                        "@@" + std::to_string(kPartitionOffset) + " ::/ " + Q(out),
                    output);
}

// The full check of an image, to be called only once its device is closed. A bad fsck.fat result
// still lets the extraction run, so that one failure shows both views, but a failed extraction
// stops here because diff would then only repeat it.
void ExpectReadableCopyOf(const fs::path& image, const fs::path& source, const fs::path& work) {
  std::string out;
  EXPECT_EQ(Fsck(image, work, &out), 0) << out;
  const auto extracted = work / "extracted";
  // Files left from an earlier call with the same work folder would show up in diff as extra
  // entries.
  fs::remove_all(extracted);
  ASSERT_EQ(Extract(image, extracted, &out), 0) << out;
  // diff -r ends with 0 only if both sides hold the same names and the same bytes, so a lost empty
  // folder or a surplus file fails as well.
  EXPECT_EQ(RunCommand("diff -r " + Q(source) + " " + Q(extracted), &out), 0) << out;
}

// A tree with what users keep: hidden and empty files, deep folders, long,
// short, mixed-case and non-ASCII names, sizes around sector and cluster ends.
void MixedTree(const fs::path& root) {
  Put(root / ".hidden", "dot file");
  Put(root / "empty.txt", "");
  Put(root / "README.TXT", "upper");
  Put(root / "readme.md", "lower");
  Put(root / "MixedCase.Txt", "mixed");
  // Neither '+' nor '=' is allowed in an 8.3 name, so this file and the next compete for the same
  // short name and must be told apart.
  Put(root / "a+b.txt", "lossy one");
  Put(root / "a=b.txt", "lossy two");
  Put(root / "archive.tar.gz", Random(3000, 1));
  Put(root / "A long file name with spaces and more than thirteen characters.data",
      Random(70000, 2));
  Put(root / "Grüße aus Köln.txt", "umlauts");
  Put(root / "日本語のファイル.txt", "cjk");
  Put(root / "Ελληνικά" / "αρχείο.txt", "greek");
  fs::path deep = root / "deep";
  for (int i = 0; i < 50; ++i) deep /= "level" + std::to_string(i);
  Put(deep / "bottom.bin", Random(1025, 3));
  fs::create_directories(root / "empty folder");
  // The sizes lie on, just below and just above one sector (512) and one 1 KiB cluster (1024).
  // Using the size as the seed gives each file its own content, so a mix-up between them shows in
  // diff.
  for (size_t n : {1u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 2048u, 100000u}) {
    Put(root / "sizes" / ("size" + std::to_string(n) + ".bin"), Random(n, static_cast<unsigned>(n)));
  }
  // Each of these names has 21 to 23 characters, so it takes two long-name entries and one short
  // one, 96 bytes. 120 of them need 11520 bytes, which makes the folder itself grow over several 1
  // KiB clusters.
  for (int i = 0; i < 120; ++i) {
    Put(root / "many" / ("Document number " + std::to_string(i) + ".txt"), std::to_string(i));
  }
}

// The parameter is the size of the device in MiB.
class MixedTreeImage : public ::testing::TestWithParam<uint32_t> {};

TEST_P(MixedTreeImage, IsFsckCleanAndExtractsIdentical) {
  RequirePeers();
  testsupport::TempDir dir;
  MixedTree(dir / "src");
  const auto image = dir / "disk.img";
  const auto result = GenerateImage((dir / "src").string(), image.string(), GetParam(), false);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.message, "\"" + image.string() + "\" was generated");
  // The last argument of GenerateImage was false, so no sum follows the sectors and the file ends
  // on a sector boundary.
  EXPECT_EQ(fs::file_size(image) % 512, 0u);
  ExpectReadableCopyOf(image, dir / "src", dir.path());
  std::string info;
  ASSERT_EQ(RunCommand("MTOOLS_SKIP_CHECK=1 minfo -i " + Q(image) + "@@32256 ::", &info), 0) << info;
  // From 128 MiB on the volume must be FAT32. Below that the type text in the boot sector is the
  // general "FAT", padded with blanks to its 8 characters.
  EXPECT_NE(info.find(GetParam() >= 128 ? "disk type=\"FAT32   \"" : "disk type=\"FAT     \""),
            std::string::npos)
      << info;
  // The boot sector must name the same 63 sectors before the partition as the MBR layout uses.
  EXPECT_NE(info.find("hidden sectors: 63"), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MixedTreeImage,
                         ::testing::Values(64u, 128u, 512u, 8192u, 16384u, 32768u),
                         [](const auto& info) { return "MiB" + std::to_string(info.param); });

// Drives the device and the FAT engine directly, because the size is given in sectors and not in
// whole MiB. The order counts: open the device, register the volume, format, copy, close, and only
// then read the image file with the peers.
TEST(ImagePeers, SmallFat12DeviceIsFsckCleanAndExtractsIdentical) {
  RequirePeers();
  testsupport::TempDir dir;
  Put(dir / "src" / "one.txt", "one");
  Put(dir / "src" / "Sub Folder" / "two.bin", Random(20000, 9));
  Put(dir / "src" / "Sub Folder" / "x" / "three", "");
  const auto image = dir / "small.img";
  // 8234 sectors give 4063 clusters, as the first row of LayoutEdges states, which is few enough
  // for FAT12.
  ASSERT_TRUE(OpenImageDeviceSectors(image.string(), 8234));
  FatVolume vol;
  FatRegisterVolume(&vol);
  ASSERT_EQ(FatFormat(), FAT_OK);
  CopyContext context;
  ASSERT_TRUE(CopyFolderToImage(context, (dir / "src").string(), "")) << context.errorText;
  EXPECT_EQ(vol.fatType, FAT12);
  ASSERT_TRUE(CloseImageDevice(false));
  // The engine was given the address of the local vol, so it is withdrawn before vol goes out of
  // scope.
  FatRegisterVolume(nullptr);
  ExpectReadableCopyOf(image, dir / "src", dir.path());
}

// Long names whose length is at or next to a multiple of the 13 characters of
// a long-name entry (the end mark with or without a terminating zero and
// padding), up to the longest of 255, in the fixed root and in a folder whose
// entries run across its 1 KiB clusters.
TEST(ImagePeers, LongNamesAtEntryEdgesExtractIdentical) {
  RequirePeers();
  testsupport::TempDir dir;
  const auto src = dir / "src";
  // 13, 26 and 247 (19 x 13) fill their last entry exactly and have no end mark, while 12, 25 and
  // 246 leave room for just the mark. 14, 27 and 248 put a single character into a further entry,
  // and 255 needs 20 entries.
  for (size_t length : {12u, 13u, 14u, 25u, 26u, 27u, 246u, 247u, 248u, 254u, 255u}) {
    std::string name;
    // The length shifts the letters, so names of different lengths also start to differ early:
    // with length 12 the letter for i = 1 is 'a' + 19, with length 13 it is 'a' + 20.
    for (size_t i = 0; i < length; ++i) name.push_back(static_cast<char>('a' + (i * 7 + length) % 26));
    name[0] = 'N';
    Put(src / name, name);
    Put(src / "folder" / name, name);
    // Replaces the last four letters, so the name keeps its total length but now has an extension
    // and needs a short name of another form.
    if (length > 4) Put(src / "folder" / (name.substr(0, length - 4) + ".Txt"), "ext");
  }
  const auto image = dir / "names.img";
  const auto result = GenerateImage(src.string(), image.string(), 64, false);
  ASSERT_TRUE(result.ok) << result.message;
  ExpectReadableCopyOf(image, src, dir.path());
}

// The 8.3 names of one image folder, as mdir lists them ("NAME     EXT").
std::vector<std::string> ShortNamesOf(const fs::path& image, const std::string& folder) {
  std::string listing;
  EXPECT_EQ(RunCommand("MTOOLS_SKIP_CHECK=1 mdir -a -i " + Q(image) + "@@32256 ::/" + folder,
                       &listing),
            0)
      << listing;
  std::vector<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // Only lines of entries begin with a name. Headings and the closing totals start with a blank,
    // are too short or begin with "Directory for".
    if (line.size() < 13 || line[0] == ' ' || line.rfind("Directory for", 0) == 0) continue;
    if (line.compare(0, 2, ". ") == 0 || line.compare(0, 3, ".. ") == 0) continue;
    // Eight characters of name, a blank and three of extension make 12, as in "FILENU~1 DAT".
    names.push_back(line.substr(0, 12));
  }
  return names;
}

// The label serves both as the folder name in the image and as the suffix of the test name, so it
// may hold only letters and digits.
struct AlikeNamesCase {
  const char* label;
  const char* pattern;  // printf form of the names, from number 1
  int count;
};

class AlikeNames : public ::testing::TestWithParam<AlikeNamesCase> {};

// Long names that differ only in a few digits: the numbered 8.3 names of the
// usual rule run out after some hundreds of them, and the folder still goes
// in whole, every file with an 8.3 name of its own.
TEST_P(AlikeNames, FolderOfThousandsIsImagedWithDistinctShortNames) {
  RequirePeers();
  testsupport::TempDir dir;
  const auto src = dir / "src";
  const std::string folder = GetParam().label;
  fs::create_directories(src / folder);
  for (int i = 1; i <= GetParam().count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, GetParam().pattern, i);
    // Each file has its own number as content, so two files swapped in the image are caught by
    // diff and not only by their names.
    testsupport::WriteFile(src / folder / name, std::to_string(i * 7919));
  }
  const auto image = dir / "alike.img";
  const auto result = GenerateImage(src.string(), image.string(), 64, false);
  ASSERT_TRUE(result.ok) << result.message;
  ExpectReadableCopyOf(image, src, dir.path());
  auto names = ShortNamesOf(image, folder);
  EXPECT_EQ(names.size(), static_cast<size_t>(GetParam().count));
  std::sort(names.begin(), names.end());
  // After sorting, equal names would stand next to each other, so finding no such pair proves them
  // all distinct.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  // None of these long names fits 8.3, so each short name must carry a '~' tail, including those
  // made after the usual numbers run out.
  for (const auto& n : names) EXPECT_NE(n.find('~'), std::string::npos) << n;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, AlikeNames,
    ::testing::Values(AlikeNamesCase{"numbers", "file number %05d.dat", 5000},
                      AlikeNamesCase{"photos", "Holiday photo %04d.jpeg", 1000}),
    [](const auto& info) { return std::string(info.param.label); });

// Devices at the edges of the FAT type choice, of the two total-sector fields
// and of the MBR's cylinder byte: formatted, filled and read by the peers.
struct LayoutCase {
  uint32_t sectors;
  int result;
  uint8_t fatType;
  uint8_t partitionType;
  uint32_t clusters;
  uint8_t mbr452;  // end sector with the end cylinder's bits 8 and 9
  uint8_t mbr453;  // end cylinder, low 8 bits
};

class LayoutEdges : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutEdges, FormatsOrRefusesAndIsReadByThePeers) {
  RequirePeers();
  const LayoutCase& c = GetParam();
  testsupport::TempDir dir;
  const auto image = dir / "edge.img";
  ASSERT_TRUE(OpenImageDeviceSectors(image.string(), c.sectors));
  FatVolume vol;
  FatRegisterVolume(&vol);
  const int res = FatFormat();
  EXPECT_EQ(res, c.result);
  // A refused format leaves nothing to compare, but the device and the registered volume are still
  // released so that the next test starts without them.
  if (res != FAT_OK) {
    CloseImageDevice(false);
    FatRegisterVolume(nullptr);
    return;
  }
  Put(dir / "src" / "file.txt", "edge");
  Put(dir / "src" / "Folder" / "inner.bin", Random(5000, 4));
  CopyContext context;
  EXPECT_TRUE(CopyFolderToImage(context, (dir / "src").string(), "")) << context.errorText;
  EXPECT_EQ(vol.fatType, c.fatType);
  // The first two entries of a FAT stand for no cluster, so the number of clusters is two less
  // than the number of entries.
  EXPECT_EQ(vol.fatEntryCount - 2, c.clusters);
  ASSERT_TRUE(CloseImageDevice(false));
  FatRegisterVolume(nullptr);
  const std::string bytes = testsupport::ReadFile(image);
  auto u8 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(u8(at) | u8(at + 1) << 8); };
  // The partition entry starts at byte 446: its type is at offset 4 (450), and the end sector and
  // end cylinder are at offsets 6 and 7 (452 and 453).
  EXPECT_EQ(u8(450), c.partitionType);
  EXPECT_EQ(u8(452), c.mbr452);
  EXPECT_EQ(u8(453), c.mbr453);
  const uint32_t v = c.sectors - 63;
  const size_t boot = 63 * 512;
  // A sector count below 65536 belongs in the 16-bit field at offset 19, a larger one in the
  // 32-bit field at offset 32, and the other field must be 0. 65598 - 63 = 65535 still fits the
  // first; one sector more moves to the second.
  EXPECT_EQ(u16(boot + 19), v < 65536 ? v : 0u);
  EXPECT_EQ(u16(boot + 32) | u16(boot + 34) << 16, v >= 65536 ? v : 0u);
  ExpectReadableCopyOf(image, dir / "src", dir.path());
}

// Neighbouring rows stand on both sides of a change: 8284 is refused and 8285 is FAT16, and 131115
// to 131661 are the ends of the refused gap before FAT32. With 255 heads and 63 sectors the last
// row ends in cylinder 8388608 / 16065 = 522, that is 2 x 256 + 10, so 0xBF holds sector 63 with
// the high bits 10.
INSTANTIATE_TEST_SUITE_P(
    Devices, LayoutEdges,
    ::testing::Values(LayoutCase{8234, FAT_OK, FAT12, 0x01, 4063, 0x3F, 0},
                      LayoutCase{8284, FAT_ERR_FORMAT_ABORTED, 0, 0, 0, 0, 0},
                      LayoutCase{8285, FAT_OK, FAT16, 0x04, 4086, 0x3F, 0},
                      LayoutCase{65598, FAT_OK, FAT16, 0x04, 32686, 0x3F, 4},
                      LayoutCase{65599, FAT_OK, FAT16, 0x06, 32687, 0x3F, 4},
                      LayoutCase{131114, FAT_OK, FAT16, 0x06, 65381, 0x3F, 8},
                      LayoutCase{131115, FAT_ERR_FORMAT_ABORTED, 0, 0, 0, 0, 0},
                      LayoutCase{131661, FAT_ERR_FORMAT_ABORTED, 0, 0, 0, 0, 0},
                      LayoutCase{131662, FAT_OK, FAT32, 0x0C, 65526, 0x3F, 8},
                      LayoutCase{4096u * 2048, FAT_OK, FAT32, 0x0C, 4177872, 0xBF, 10}),
    [](const auto& info) { return "Sectors" + std::to_string(info.param.sectors); });

struct FreeSpaceCase {
  uint32_t mib;
  uint64_t freeBytes;  // free clusters x 1024 right after the format
};

class FreeSpace : public ::testing::TestWithParam<FreeSpaceCase> {};

TEST_P(FreeSpace, FileOfExactlyTheFreeSpaceFitsAndOneByteMoreIsRefused) {
  RequirePeers();
  testsupport::TempDir dir;
  const uint64_t size = GetParam().freeBytes;
  // Sparse source with marks at its start, middle and end.
  const auto src = dir / "src";
  fs::create_directories(src);
  {
    std::ofstream out(src / "fill.bin", std::ios::binary);
    out << "start";
    out.seekp(static_cast<std::streamoff>(size / 2));
    out << "middle";
    // Three bytes written at size - 3 make the file end at exactly size.
    out.seekp(static_cast<std::streamoff>(size - 3));
    out << "end";
  }
  ASSERT_EQ(fs::file_size(src / "fill.bin"), size);
  const auto image = dir / "full.img";
  auto result = GenerateImage(src.string(), image.string(), GetParam().mib, true);
  ASSERT_TRUE(result.ok) << result.message;
  // With the sum: 4 bytes after the last sector.
  EXPECT_EQ(fs::file_size(image) % 512, 4u);
  ExpectReadableCopyOf(image, src, dir.path());
  const std::string made = testsupport::ReadFile(image);

  // The free space is a whole number of clusters and the file filled all of it, so one byte more
  // needs a cluster that is not there.
  fs::resize_file(src / "fill.bin", size + 1);
  result = GenerateImage(src.string(), image.string(), GetParam().mib, true);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Not enuough Free Space");
  // EXPECT_TRUE on the comparison is used for whole images because EXPECT_EQ would print both of
  // them on a failure.
  EXPECT_TRUE(testsupport::ReadFile(image) == made);  // the image made before stays
}

INSTANTIATE_TEST_SUITE_P(Sizes, FreeSpace,
                         ::testing::Values(FreeSpaceCase{64, 65360ull * 1024},
                                           FreeSpaceCase{128, 130511ull * 1024}),
                         [](const auto& info) { return "MiB" + std::to_string(info.param.mib); });

TEST(ImagePeers, FailedCopyLeavesTheOlderImageReadableAsItWas) {
  RequirePeers();
  testsupport::TempDir dir;
  const auto src = dir / "src";
  for (int i = 0; i < 40; ++i) Put(src / "part" / ("f" + std::to_string(i)), Random(3000, i));
  const auto image = dir / "cut.img";
  auto result = GenerateImage(src.string(), image.string(), 64, true);
  ASSERT_TRUE(result.ok) << result.message;
  const std::string made = testsupport::ReadFile(image);
  Put(src / "zz-too-big.bin", "");
  // 70 MiB cannot fit a 64 MiB device wherever the host lists this file, and growing an empty file
  // avoids writing that much data.
  fs::resize_file(src / "zz-too-big.bin", 70ull << 20);
  result = GenerateImage(src.string(), image.string(), 64, true);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Not enuough Free Space");
  EXPECT_TRUE(testsupport::ReadFile(image) == made);
  fs::remove(src / "zz-too-big.bin");
  // With the large file gone the source is again the tree that the first image was made from, so
  // diff can compare the two.
  ExpectReadableCopyOf(image, src, dir.path());
}

struct FailureCase {
  const char* label;
  std::function<void(const fs::path&)> build;
  // The whole text, or (when the host's listing order decides which name
  // comes first) the pieces it must hold; "%s" is the source folder.
  std::vector<std::string> pieces;
  // When true, the message must equal each piece in full, so such a case lists just one piece.
  bool exact = true;
};

class CopyFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CopyFailures, FailWithAClearTextNamingTheHostPath) {
  testsupport::TempDir dir;
  const auto src = dir / "src";
  fs::create_directories(src);
  GetParam().build(src);
  const auto result = GenerateImage(src.string(), (dir / "o.img").string(), 64, false);
  EXPECT_FALSE(result.ok);
  // Each piece is taken by value because the loop below replaces its "%s" in place.
  for (std::string want : GetParam().pieces) {
    for (size_t at; (at = want.find("%s")) != std::string::npos;) want.replace(at, 2, src.string());
    if (GetParam().exact) EXPECT_EQ(result.message, want);
    else EXPECT_NE(result.message.find(want), std::string::npos) << result.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFailures,
    ::testing::Values(
        FailureCase{"NameFatRefuses", [](const fs::path& s) { Put(s / "what?.txt", "q"); },
                    {"can not create \"%s/what?.txt\" : name not allowed"}},
        FailureCase{"BackslashInName", [](const fs::path& s) { Put(s / "a\\b", "q"); },
                    {"can not create \"%s/a\\b\" : name not allowed"}},
        FailureCase{"ControlCharacterInName", [](const fs::path& s) { Put(s / "a\tb", "q"); },
                    {"can not create \"%s/a\tb\" : name not allowed"}},
        // At the top of the image a leading "0:" would be taken as the drive.
        FailureCase{"DrivePrefixInName", [](const fs::path& s) { Put(s / "0:abc", "q"); },
                    {"can not create \"%s/0:abc\" : name not allowed"}},
        FailureCase{"OtherDrivePrefixInName", [](const fs::path& s) { Put(s / "1:abc", "q"); },
                    {"can not create \"%s/1:abc\" : name not allowed"}},
        FailureCase{"OnlyDots", [](const fs::path& s) { Put(s / "...", "q"); },
                    {"can not create \"%s/...\" : name not allowed"}},
        FailureCase{"SameNameButCase",
                    [](const fs::path& s) {
                      // Both names can exist side by side only on a host file system that tells
                      // upper from lower case. FAT does not.
                      Put(s / "dir" / "Notes.TXT", "1");
                      Put(s / "dir" / "NOTES.txt", "2");
                    },
                    {"\"%s/dir/Notes.TXT\"", "\"%s/dir/NOTES.txt\"", " have the same name in the image"},
                    false},
        FailureCase{"SameNameButTrailingDotsAndBlanks",
                    [](const fs::path& s) {
                      // FAT drops dots and blanks at the end of a name, so "report. ." becomes
                      // "report" and meets the other file.
                      Put(s / "report", "1");
                      Put(s / "report. .", "2");
                    },
                    {"\"%s/report\"", "\"%s/report. .\"", " have the same name in the image"},
                    false},
        FailureCase{"FolderAndFileOfOneName",
                    [](const fs::path& s) {
                      // Case and the trailing blank are both ignored here, and one of the two is a
                      // folder: the collision counts across kinds.
                      Put(s / "Data" / "x", "1");
                      Put(s / "data ", "2");
                    },
                    {"\"%s/Data\"", "\"%s/data \"", " have the same name in the image"},
                    false}),
    [](const auto& info) { return std::string(info.param.label); });

// Cases whose text depends on which of two names the host lists first.
TEST(CopyFailureTexts, CollisionsAndFullRootNameTheirPaths) {
  testsupport::TempDir dir;
  const auto src = dir / "src";
  Put(src / "dir" / "Notes.TXT", "1");
  Put(src / "dir" / "NOTES.txt", "2");
  auto result = GenerateImage(src.string(), (dir / "o.img").string(), 64, false);
  EXPECT_FALSE(result.ok);
  const std::string a = "\"" + (src / "dir" / "Notes.TXT").string() + "\"";
  const std::string b = "\"" + (src / "dir" / "NOTES.txt").string() + "\"";
  EXPECT_TRUE(result.message == a + " and " + b + " have the same name in the image" ||
              result.message == b + " and " + a + " have the same name in the image")
      << result.message;

  fs::remove_all(src);
  // Names such as "F0" are valid 8.3 names in capitals and take one entry each, so 513 of them go
  // one past the usual 512 entries of a fixed FAT16 root.
  for (int i = 0; i < 513; ++i) Put(src / ("F" + std::to_string(i)), "");
  result = GenerateImage(src.string(), (dir / "o.img").string(), 64, false);
  EXPECT_FALSE(result.ok);
  // Only the beginning and the end of the text are compared, since the host's listing order
  // decides which file is the one that no longer fits.
  EXPECT_EQ(result.message.rfind("can not create \"" + src.string() + "/F", 0), 0u) << result.message;
  EXPECT_NE(result.message.find("\" : root directory is full"), std::string::npos) << result.message;
  // On FAT32 the root grows instead.
  result = GenerateImage(src.string(), (dir / "o.img").string(), 128, false);
  EXPECT_TRUE(result.ok) << result.message;
}

// Joining the given folder and the name without care would give "src//bad|name" in the message.
TEST(CopyFailureTexts, SourceGivenWithATrailingSlashNamesPathsOnce) {
  testsupport::TempDir dir;
  Put(dir / "src" / "bad|name", "x");
  const auto result =
      GenerateImage((dir / "src").string() + "/", (dir / "o.img").string(), 64, false);
  EXPECT_EQ(result.message,
            "can not create \"" + (dir / "src" / "bad|name").string() + "\" : name not allowed");
}

// Runs in another working folder for the lifetime of the object.
class WorkingFolder {
 public:
  // The old folder is saved in the initializer list, before the body changes it. The working
  // folder belongs to the whole process, so objects of this class must be nested and not overlap
  // between threads.
  explicit WorkingFolder(const fs::path& folder) : saved_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// Outputs named relative to the working folder are placed before the check,
// as the generator's command line and the dialog take them.
TEST(CopyFailureTexts, RelativeOutputInsideTheSourceIsRefused) {
  testsupport::TempDir dir;
  const auto src = dir / "src";
  Put(src / "inner" / "file.txt", "x");
  const std::string refused = "Error : Please select other Directory for destination!";
  struct Case {
    fs::path workingFolder;
    std::string source, output;
    bool refuse;
  } cases[] = {
      {src, ".", "out.img", true},
      {src, src.string(), "out.img", true},
      {src, src.string(), "./inner/out.img", true},
      {src / "inner", "..", "out.img", true},
      {dir.path(), "src", "src/out.img", true},
      {src, src.string(), "../out.img", false},
      {dir.path(), "src", "out.img", false},
  };
  // Each pass enters its own folder and leaves it again at the end of the pass. From src/inner,
  // for example, the source ".." is src and "out.img" lies inside it, so it is refused, while
  // "../out.img" seen from src lies beside the source and is accepted.
  for (const auto& c : cases) {
    WorkingFolder here(c.workingFolder);
    const auto check = CheckMakeInputs(c.source, c.output);
    // An empty result means that the inputs are accepted; otherwise it holds the text of the
    // refusal.
    EXPECT_EQ(check.has_value(), c.refuse) << c.source << " " << c.output;
    if (check) {
      EXPECT_EQ(*check, refused);
    }
  }
  // Checking must not create the output, not even for the accepted rows.
  EXPECT_FALSE(fs::exists(src / "out.img"));
  EXPECT_FALSE(fs::exists(src / "inner" / "out.img"));
}

TEST(CopyFailureTexts, MissingSourceAndUncreatableOutput) {
  testsupport::TempDir dir;
  auto result = GenerateImage((dir / "nothere").string(), (dir / "o.img").string(), 64, false);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "can not open \"" + (dir / "nothere").string() + "\"");
  EXPECT_FALSE(fs::exists(dir / "o.img"));
  fs::create_directories(dir / "src");
  result = GenerateImage((dir / "src").string(), (dir / "no" / "o.img").string(), 64, false);
  EXPECT_FALSE(result.ok);
  // Only the start of the text is compared; what follows the colon is the reason and is left open.
  EXPECT_EQ(result.message.rfind("can not create \"" + (dir / "no" / "o.img").string() + "\" : ", 0),
            0u)
      << result.message;
  // A failed run must not leave a device open, or it would still be there for the next one.
  EXPECT_EQ(CurrentImageDevice(), nullptr);
}

TEST(ImagePeers, LinksFifosAndDevicesAreLeftOutWithoutBlocking) {
  RequirePeers();
  testsupport::TempDir dir;
  const auto src = dir / "src";
  Put(src / "real" / "file.txt", "real");
  fs::create_directory_symlink(src, src / "real" / "loop");  // back to the top
  // A link to a regular file is followed and its content copied, unlike the link to a folder
  // above, which would lead round in circles.
  fs::create_symlink(src / "real" / "file.txt", src / "alias.txt");
  ASSERT_EQ(mkfifo((src / "pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", src / "endless");  // a device file: never read
  const auto image = dir / "links.img";
  const auto result = GenerateImage(src.string(), image.string(), 64, false);
  ASSERT_TRUE(result.ok) << result.message;
  std::string out;
  // The tree is checked file by file and not with diff, because the image leaves out entries that
  // the source has.
  ASSERT_EQ(Extract(image, dir / "x", &out), 0) << out;
  EXPECT_EQ(testsupport::ReadFile(dir / "x" / "alias.txt"), "real");
  EXPECT_EQ(testsupport::ReadFile(dir / "x" / "real" / "file.txt"), "real");
  EXPECT_FALSE(fs::exists(dir / "x" / "real" / "loop"));
  EXPECT_FALSE(fs::exists(dir / "x" / "pipe"));
  EXPECT_FALSE(fs::exists(dir / "x" / "endless"));
  EXPECT_EQ(Fsck(image, dir.path(), &out), 0) << out;
}

TEST(ImagePeers, SameTreeGivesTheSameImageWithZeroSlack) {
  testsupport::TempDir dir;
  const auto src = dir / "src";
  // A long random file, then short ones: their last sectors must not carry
  // bytes of the file before them.
  Put(src / "first.bin", Random(1000, 5));
  Put(src / "second.txt", "MARK-SECOND");
  Put(src / "third.txt", "MARK-THIRD");
  // Directory entries carry times, so with the real clock two runs could differ in those bytes
  // alone. The clock is shared by the whole process and is reset after the loop.
  SetFatClock([] { return 0x5D9F4D80u; });
  std::string images[2];
  for (auto& img : images) {
    const auto result = GenerateImage(src.string(), (dir / "same.img").string(), 64, false);
    ASSERT_TRUE(result.ok) << result.message;
    img = testsupport::ReadFile(dir / "same.img");
  }
  SetFatClock({});
  EXPECT_TRUE(images[0] == images[1]);
  for (const std::string mark : {"MARK-SECOND", "MARK-THIRD"}) {
    const size_t at = images[0].find(mark);
    ASSERT_NE(at, std::string::npos);
    // File data starts on a cluster, and so on a sector boundary. The next check relies on this
    // when it takes the rest of the sector after the mark.
    ASSERT_EQ(at % 512, 0u);
    // "MARK-SECOND" has 11 characters, so the 501 bytes after it must all be zero.
    EXPECT_EQ(images[0].substr(at + mark.size(), 512 - mark.size()),
              std::string(512 - mark.size(), '\0'));
  }
}

}  // namespace
}  // namespace fatimage
