// Volume format and the engine's files and directories on a formatted image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fatimage/fat_engine.h"
#include "fatimage/fat_internal.h"
#include "fatimage/image_device.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

// std::tm counts years from 1900 and months from 0, so this is 31 December 2026, 12:00:00, which
// packs to 0x5D9F6000. Tests that compare whole sectors or images need a fixed time because the
// clock reaches the formatted bytes.
uint32_t FixedClock() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 12;
  return PackFatTime(t);
}

// Sets the clock for one scope. The destructor installs an empty function, not the clock that was
// set before, so an outer guard's clock does not come back after an inner one. Declare it ahead of
// a Formatted, whose constructor already formats and takes the time.
struct ClockGuard {
  explicit ClockGuard(std::function<uint32_t()> clock) { SetFatClock(std::move(clock)); }
  ~ClockGuard() { SetFatClock({}); }
};

// A freshly formatted image of `sectors` sectors with the volume registered.
class Formatted {
 public:
  // The engine works on the registered address of vol, so the object must stay where it was built,
  // and two of them cannot be in use at once. Without formatResult a failed format fails the test;
  // with it the caller judges the code. ASSERT macros cannot be used in a constructor, hence
  // EXPECT.
  explicit Formatted(uint32_t sectors, int* formatResult = nullptr) {
    path = (dir / "f.img").string();
    EXPECT_TRUE(OpenImageDeviceSectors(path, sectors));
    FatRegisterVolume(&vol);
    const int res = FatFormat();
    if (formatResult) *formatResult = res;
    else EXPECT_EQ(res, FAT_OK);
  }
  // The body runs before the members are destroyed: the image is closed while its temporary
  // directory still exists, and the engine lets go of vol before vol dies. It also runs after
  // Close(), with the device already closed, so the result is not checked.
  ~Formatted() {
    CloseImageDevice(false);
    FatRegisterVolume(nullptr);
  }
  // The bytes are read from the final path, so the device has to be closed first. Call Sector and
  // EntryOf before this, since they read through the open device.
  std::string Close(bool withSum = false) {
    EXPECT_TRUE(CloseImageDevice(withSum));
    return testsupport::ReadFile(path);
  }
  // Flushes the volume's window first; otherwise a change the engine still holds there would not
  // show in the sector read from the device.
  std::vector<uint8_t> Sector(uint32_t s) {
    FlushWindow(&vol);
    std::vector<uint8_t> out(512);
    ReadImageSector(s, out.data());
    return out;
  }
  // FatLocate gives the entry's byte offset in the whole image. For example, 163904 is sector 320,
  // offset 64, the third entry of the root directory on the 64 MiB image. Entries are 32 bytes and
  // 512 is a multiple of 32, so one never crosses into the next sector.
  std::vector<uint8_t> EntryOf(const std::string& p) {
    uint64_t at = 0;
    EXPECT_EQ(FatLocate(p.c_str(), &at), FAT_OK) << p;
    auto s = Sector(static_cast<uint32_t>(at / 512));
    return std::vector<uint8_t>(s.begin() + static_cast<long>(at % 512),
                                s.begin() + static_cast<long>(at % 512) + 32);
  }
  // Creating over an existing name empties that file first, so this also serves to overwrite. The
  // entry is read by tests afterwards, which is why the file is synced here. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  void WriteFile(const std::string& p, const std::string& data) {
    FatFile f;
    ASSERT_EQ(FatCreateFile(&f, p.c_str()), FAT_OK) << p;
    uint32_t written = 0;
    ASSERT_EQ(FatWrite(&f, data.data(), static_cast<uint32_t>(data.size()), &written), FAT_OK);
    ASSERT_EQ(written, data.size());
    ASSERT_EQ(FatSync(&f), FAT_OK);
  }

  testsupport::TempDir dir;
  std::string path;
  FatVolume vol;
};

// Golden sectors are kept as hex text, 32 bytes a line.
std::vector<uint8_t> ReadGolden(const std::string& name) {
  // Reading with >> skips blanks and line ends alike, so the line length is only for the reader. A
  // file that cannot be opened gives an empty vector, which then fails the comparison with a
  // 512-byte sector as well.
  std::ifstream in(std::string(std::getenv("VESK_TEST_DATA")) + "/" + name);
  EXPECT_TRUE(in) << "missing golden file " << name;
  std::vector<uint8_t> out;
  std::string hex;
  while (in >> hex) out.push_back(static_cast<uint8_t>(std::stoul(hex, nullptr, 16)));
  return out;
}

void WriteGolden(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(std::string(std::getenv("VESK_TEST_DATA")) + "/" + name);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Room for two hex digits and the closing zero. A 512-byte sector comes out as 16 lines.
    char b[4];
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    out << b << ((i % 32 == 31) ? "\n" : " ");
  }
}

// An image size and the sectors to compare, each with its golden file. One file may stand for two
// sectors, which then have to be identical.
struct GoldenCase {
  uint32_t mib;
  std::vector<std::pair<uint32_t, const char*>> sectors;
};

class GoldenSectors : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenSectors, EmptyImageMatchesGoldenSectors) {
  // The boot sector carries a serial number made from the clock, so the time must be fixed before
  // the image is formatted.
  ClockGuard clock(FixedClock);
  Formatted img(GetParam().mib * 2048);
  for (const auto& [sector, name] : GetParam().sectors) {
    const auto got = img.Sector(sector);
    // With this variable set the file is rewritten from the current output first, so the
    // comparison below then checks only the round trip through hex text.
    if (std::getenv("FATIMAGE_WRITE_GOLDEN")) WriteGolden(name, got);
    EXPECT_EQ(got, ReadGolden(name)) << "sector " << sector;
  }
}

// On the FAT32 image sectors 69 and 70 are the backups of 63 and 64, six sectors further on, and
// share their golden files.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GoldenSectors,
    ::testing::Values(GoldenCase{64, {{0, "mbr-64.hex"}, {63, "boot-64.hex"}}},
                      GoldenCase{128,
                                 {{0, "mbr-128.hex"},
                                  {63, "boot-128.hex"},
                                  {64, "fsinfo-128.hex"},
                                  {69, "boot-128.hex"},
                                  {70, "fsinfo-128.hex"}}}),
    [](const auto& info) { return "MiB" + std::to_string(info.param.mib); });

// The partition starts at sector 63, leaving 131009 sectors. That is too many for the 16-bit total
// at offset 19, so it is 0 and the 32-bit one at 32 is used. The end address in the MBR is sector
// 63 of cylinder 8, as 131072 / (255 * 63) is 8. One reserved sector, 256 of FAT and 32 of root
// directory leave 130720 sectors, or 65360 clusters of two.
TEST(VolumeFormat, Fat16LayoutOf64MiB) {
  Formatted img(131072);
  const auto mbr = img.Sector(0);
  EXPECT_EQ(mbr[450], 0x06);
  EXPECT_EQ(mbr[452], 0x3F);
  EXPECT_EQ(mbr[453], 8);
  EXPECT_EQ(GetU32(&mbr[458]), 131072u - 63);
  const auto boot = img.Sector(63);
  EXPECT_EQ(GetU16(&boot[14]), 1);
  EXPECT_EQ(GetU16(&boot[22]), 256);
  EXPECT_EQ(GetU16(&boot[19]), 0);
  EXPECT_EQ(GetU32(&boot[32]), 131072u - 63);
  uint32_t free = 0;
  ASSERT_EQ(FatGetFree(&free), FAT_OK);
  EXPECT_EQ(free, 65360u);
  EXPECT_EQ(img.vol.fatType, FAT16);
}

// Of 262081 sectors, 32 are reserved and 1024 hold the FAT, which leaves 261025, or 130512 whole
// clusters of two. The root directory takes one of them, so both the count stored at offset 488 of
// the FSInfo sector and FatGetFree give 130511. The entry count is two higher than the cluster
// count because numbering starts at 2.
TEST(VolumeFormat, Fat32LayoutOf128MiB) {
  Formatted img(262144);
  const auto boot = img.Sector(63);
  EXPECT_EQ(GetU16(&boot[14]), 32);
  EXPECT_EQ(GetU32(&boot[36]), 1024u);
  EXPECT_EQ(img.Sector(64 + 0)[0], 'R');
  EXPECT_EQ(GetU32(&img.Sector(64)[488]), 130512u - 1);
  uint32_t free = 0;
  ASSERT_EQ(FatGetFree(&free), FAT_OK);
  EXPECT_EQ(img.vol.fatType, FAT32);
  EXPECT_EQ(img.vol.fatEntryCount, 130512u + 2);
  EXPECT_EQ(free, 130511u);
}

TEST(VolumeFormat, Fat12LayoutOfASmallDevice) {
  Formatted img(8234);  // 8171 sectors in the partition
  const auto mbr = img.Sector(0);
  EXPECT_EQ(mbr[450], 0x01);
  const auto boot = img.Sector(63);
  EXPECT_EQ(GetU16(&boot[22]), 12);
  EXPECT_EQ(GetU16(&boot[19]), 8171);
  // FAT12 packs two 12-bit entries into three bytes: F8 FF FF holds 0xFF8 and 0xFFF, the reserved
  // entries 0 and 1. The zero after them belongs to cluster 2, still free here; the file written
  // next takes it and marks it 0xFFF, the end of its chain.
  const auto fat = img.Sector(64);
  EXPECT_EQ(std::vector<uint8_t>(fat.begin(), fat.begin() + 4),
            (std::vector<uint8_t>{0xF8, 0xFF, 0xFF, 0x00}));
  img.WriteFile("x.txt", "twelve");
  EXPECT_EQ(img.vol.fatType, FAT12);
  EXPECT_EQ(img.vol.fatEntryCount, (8171u - 1 - 12 - 32) / 2 + 2);
  EXPECT_EQ(GetFatEntry(&img.vol, 2), 0xFFFu);
}

struct RefusedCase {
  uint32_t sectors;
  int result;
};

class RefusedDevices : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDevices, FormatRefusesDevicesTooSmallForTheirLayout) {
  int res = -1;
  // Passing &res keeps the constructor from failing the test on a refused format.
  Formatted img(GetParam().sectors, &res);
  EXPECT_EQ(res, GetParam().result);
}

// Pairs around the limits: 127 sectors are refused and 128 are enough. 8234 sectors format as
// FAT12 in the layout test above, while one more ends in an aborted format.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedDevices,
                         ::testing::Values(RefusedCase{127, FAT_ERR_DEVICE},
                                           RefusedCase{128, FAT_OK},
                                           RefusedCase{8235, FAT_ERR_FORMAT_ABORTED}),
                         [](const auto& info) { return "Sectors" + std::to_string(info.param.sectors); });

TEST(VolumeFormat, SerialNumberIsTheOnlyPartThatFollowsTheClock) {
  std::vector<uint8_t> mbr[2], boot[2];
  for (int i = 0; i < 2; ++i) {
    // In the packed time 0x821 is one hour (0x800), one minute (0x20) and one two-second step (1),
    // so the second image is formatted at 13:01:02.
    ClockGuard clock([i] { return FixedClock() + static_cast<uint32_t>(i) * 0x821; });
    Formatted img(131072);
    mbr[i] = img.Sector(0);
    boot[i] = img.Sector(63);
  }
  EXPECT_EQ(mbr[0], mbr[1]);
  for (size_t b = 0; b < 512; ++b) {
    // Bytes 39 to 42 hold the serial number in a FAT16 boot sector.
    if (b >= 39 && b < 43) continue;
    EXPECT_EQ(boot[0][b], boot[1][b]) << b;
  }
  EXPECT_NE(GetU32(&boot[0][39]), GetU32(&boot[1][39]));
}

struct LengthCase {
  uint32_t mib;
  bool withSum;
  uint64_t length;
};

class EmptyImageLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(EmptyImageLength, EndsAfterTheLastFormattedSector) {
  Formatted img(GetParam().mib * 2048);
  EXPECT_EQ(img.Close(GetParam().withSum).size(), GetParam().length);
}

// The 64 MiB image ends after 63 + 1 + 256 + 32 = 352 sectors, the last being the end of the root
// directory. The 128 MiB one ends after 63 + 32 + 1024 + 2 = 1121, with the root's single cluster
// last. The sum adds four bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, EmptyImageLength,
                         ::testing::Values(LengthCase{64, false, 352 * 512},
                                           LengthCase{64, true, 352 * 512 + 4},
                                           LengthCase{128, false, 1121 * 512},
                                           LengthCase{128, true, 1121 * 512 + 4}),
                         [](const auto& info) {
                           return "MiB" + std::to_string(info.param.mib) +
                                  (info.param.withSum ? "WithSum" : "NoSum");
                         });

TEST(Files, CreatingOverAFileKeepsItsEntryAndReusesItsClusters) {
  Formatted img(131072);
  // 5000 bytes need five clusters of 1024. The second file takes a cluster too, so the test can
  // tell reuse of the old chain from simply going on behind the last file.
  img.WriteFile("\\old.bin", std::string(5000, 'a'));
  img.WriteFile("\\next.bin", "n");
  const auto before = img.EntryOf("old.bin");
  const uint32_t firstCluster = GetU16(&before[26]);
  FatFile f;
  ASSERT_EQ(FatCreateFile(&f, "0:old.bin"), FAT_OK);
  // Read before any write: creating alone has already set size and first cluster to 0 in the
  // entry.
  const auto truncated = img.EntryOf("old.bin");
  EXPECT_EQ(GetU32(&truncated[28]), 0u);
  EXPECT_EQ(GetU16(&truncated[26]), 0u);
  uint32_t written = 0;
  ASSERT_EQ(FatWrite(&f, "xyz", 3, &written), FAT_OK);
  ASSERT_EQ(FatSync(&f), FAT_OK);
  const auto after = img.EntryOf("OLD.BIN");
  EXPECT_EQ(GetU16(&after[26]), firstCluster);
  EXPECT_EQ(GetU32(&after[28]), 3u);
  EXPECT_EQ(after[11], 0x20);
  EXPECT_EQ(GetFatEntry(&img.vol, firstCluster + 1), 0u);  // the rest of the old chain is free
}

TEST(Files, WriteAcrossSectorsAndClustersReadsBack) {
  Formatted img(131072);
  std::string data;
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<char>(i * 31 + 7));
  FatFile f;
  ASSERT_EQ(FatCreateFile(&f, "pieces.dat"), FAT_OK);
  uint32_t written = 0;
  // Pieces that start and end inside sectors and across cluster ends.
  size_t at = 0;
  // The running ends are 100, 512, 513, 2013 and 3000, so one piece stops exactly on a sector end
  // and the next begins there with a single byte.
  for (uint32_t piece : {100u, 412u, 1u, 1500u, 987u}) {
    ASSERT_EQ(FatWrite(&f, data.data() + at, piece, &written), FAT_OK);
    EXPECT_EQ(written, piece);
    at += piece;
  }
  ASSERT_EQ(FatSync(&f), FAT_OK);
  const auto entry = img.EntryOf("pieces.dat");
  ASSERT_EQ(GetU32(&entry[28]), 3000u);
  std::string back;
  // Follows the chain through the FAT itself. The end mark is larger than any valid cluster
  // number, so it fails the comparison with fatEntryCount and stops the loop.
  for (uint32_t c = GetU16(&entry[26]); c < img.vol.fatEntryCount; c = GetFatEntry(&img.vol, c)) {
    for (uint32_t s = 0; s < 2; ++s) {
      const auto sec = img.Sector(ClusterToSector(&img.vol, c) + s);
      back.append(sec.begin(), sec.end());
    }
  }
  ASSERT_GE(back.size(), 3000u);
  EXPECT_EQ(back.substr(0, 3000), data);
  // 3000 bytes fill three clusters, 3072 bytes; the 72 left over in the last sector must be zeros.
  EXPECT_EQ(back.substr(3000), std::string(back.size() - 3000, '\0'));
}

TEST(Directories, MakeDirRefusesExistingAndMissingParents) {
  Formatted img(131072);
  EXPECT_EQ(FatMakeDir("a"), FAT_OK);
  EXPECT_EQ(FatMakeDir("a"), FAT_ERR_EXISTS);
  EXPECT_EQ(FatMakeDir("b\\c"), FAT_ERR_NO_PATH);
  EXPECT_EQ(FatMakeDir("a/b"), FAT_OK);
  EXPECT_EQ(FatMakeDir("a/b/.."), FAT_ERR_EXISTS);
  EXPECT_EQ(FatMakeDir("1:x"), FAT_ERR_BAD_DRIVE);
  const auto a = img.EntryOf("a");
  EXPECT_EQ(a[11], 0x10);
  const uint32_t aCluster = GetU16(&a[26]);
  const auto b = img.EntryOf("a\\b");
  const auto bFirst = img.Sector(ClusterToSector(&img.vol, GetU16(&b[26])));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bFirst[0]), 11), ".          ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bFirst[32]), 11), "..         ");
  // The ".." entry, second in the directory, holds the parent's first cluster.
  EXPECT_EQ(GetU16(&bFirst[32 + 26]), aCluster);
  const auto aFirst = img.Sector(ClusterToSector(&img.vol, aCluster));
  EXPECT_EQ(GetU16(&aFirst[32 + 26]), 0u);  // the parent is the root
  FatDirCursor cur;
  EXPECT_EQ(FatOpenDir(&cur, "a/b"), FAT_OK);
  EXPECT_EQ(FatOpenDir(&cur, "a/zz"), FAT_ERR_NO_PATH);
  // The same cursor was opened successfully just before, so a failed open has to clear it.
  EXPECT_EQ(cur.volume, nullptr);
  img.WriteFile("a/file", "f");
  EXPECT_EQ(FatOpenDir(&cur, "a/file"), FAT_ERR_NO_PATH);
  FatFile f;
  EXPECT_EQ(FatCreateFile(&f, "a/b"), FAT_ERR_DENIED);
  EXPECT_EQ(FatCreateFile(&f, "a/file/x"), FAT_ERR_NO_PATH);
}

TEST(Directories, LossyNamesGetDistinctNumberedShortNames) {
  Formatted img(262144);
  // Every one of these gives the 8.3 form A_B.TXT and so needs a number.
  const char* names[] = {"a+b.txt", "a=b.txt", "a;b.txt", "a,b.txt", "a[b.txt", "a]b.txt", "a+b.TXT.",
                         "A]B.txt"};
  std::vector<std::string> shorts;
  for (const char* n : names) {
    // These two name files made earlier in the list; creating them would reuse an entry and give
    // no new short name.
    if (std::string(n) == "a+b.TXT." || std::string(n) == "A]B.txt") continue;
    img.WriteFile(n, n);
    const auto e = img.EntryOf(n);
    shorts.emplace_back(reinterpret_cast<const char*>(e.data()), 11);
  }
  ASSERT_EQ(shorts.size(), 6u);
  EXPECT_EQ(shorts[0], "A_B~1   TXT");
  EXPECT_EQ(shorts[4], "A_B~5   TXT");
  EXPECT_EQ(shorts[5].substr(0, 4), "A_B~");
  // After ~5 the number is no longer simply the next one, so only the stem and the difference from
  // ~6 are checked.
  EXPECT_NE(shorts[5].substr(4, 4), "6   ");
  for (size_t i = 0; i < shorts.size(); ++i)
    for (size_t j = i + 1; j < shorts.size(); ++j) EXPECT_NE(shorts[i], shorts[j]);
  // Names that differ only in case or in trailing dots are the same name.
  uint64_t a = 0, b = 0;
  ASSERT_EQ(FatLocate("a+b.TXT.", &a), FAT_OK);
  ASSERT_EQ(FatLocate("a+b.txt", &b), FAT_OK);
  EXPECT_EQ(a, b);
  ASSERT_EQ(FatLocate("A]B.TXT", &a), FAT_OK);
  ASSERT_EQ(FatLocate("a]b.txt", &b), FAT_OK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(FatLocate("A_B~1.TXT", &a), FAT_OK);  // the short name finds it too
}

TEST(Directories, LongNamesTakeOneEntryPerThirteenCharacters) {
  Formatted img(131072);
  FatMakeDir("d");
  img.WriteFile("d/abcdefghijklm", "1");               // 13: one long-name entry
  img.WriteFile("d/abcdefghijklmnopqrstuvwxyz", "2");  // 26: two
  const auto d = img.EntryOf("d");
  const auto s = img.Sector(ClusterToSector(&img.vol, GetU16(&d[26])));
  // Entries 0 and 1 are "." and "..". Long-name entries (attribute 0x0F) stand before their short
  // entry, last part first, and 0x40 marks that last part: 0x41 is part 1 of 1, while 0x42 then
  // 0x01 are parts 2 and 1. The zero in entry 7 ends the directory.
  EXPECT_EQ(s[2 * 32 + 11], 0x0F);
  EXPECT_EQ(s[2 * 32], 0x41);
  EXPECT_NE(s[3 * 32 + 11], 0x0F);
  EXPECT_EQ(s[4 * 32], 0x42);
  EXPECT_EQ(s[5 * 32], 0x01);
  EXPECT_NE(s[6 * 32 + 11], 0x0F);
  EXPECT_EQ(s[7 * 32], 0);
}

// The longest long name, 255 characters, ends in the last of its 20 entries
// with a zero: a later lookup in other case finds it both through the
// directory records and through a walk of the sectors.
TEST(Directories, LongestNameIsFoundAgainInOtherCase) {
  for (bool records : {true, false}) {
    // This switch outlives the image, so it is set before the volume is made and turned on again
    // after the loop.
    SetDirectoryIndexEnabled(records);
    Formatted img(131072);
    ASSERT_EQ(FatMakeDir("d"), FAT_OK);
    std::string name(255, 'n');
    for (size_t i = 0; i < name.size(); i += 3) name[i] = 'Q';
    std::string other = name;
    // Turns the case of every letter around, so no character matches without case folding.
    for (char& ch : other) ch = static_cast<char>(ch == 'Q' ? 'q' : 'N');
    img.WriteFile("d/" + name, "first");
    img.WriteFile("d/" + other, "second");
    uint64_t a = 0, b = 0;
    ASSERT_EQ(FatLocate(("d/" + name).c_str(), &a), FAT_OK);
    ASSERT_EQ(FatLocate(("d/" + other).c_str(), &b), FAT_OK);
    EXPECT_EQ(a, b) << (records ? "records" : "walk");
    const auto entry = img.EntryOf("d/" + name);
    EXPECT_EQ(GetU32(&entry[28]), 6u);  // the second write went into the same file
  }
  SetDirectoryIndexEnabled(true);
}

TEST(Directories, RecordsAndWalksMakeTheSameImage) {
  std::string images[2];
  for (int pass = 0; pass < 2; ++pass) {
    ClockGuard clock(FixedClock);
    SetDirectoryIndexEnabled(pass == 0);
    Formatted img(131072);
    FatMakeDir("big");
    // The second 150 names differ from the first only in the ending, so their short names compete.
    // Every 37th step, nine times in all, also writes number 3 again, mixing overwrites with new
    // entries.
    for (int i = 0; i < 300; ++i) {
      const std::string name = "big/Entry number " + std::to_string(i % 150) +
                               (i < 150 ? ".txt" : ".TXT.bak");
      img.WriteFile(name, name);
      if (i % 37 == 0) img.WriteFile("big/Entry number 3.txt", "again");
    }
    images[pass] = img.Close();
  }
  SetDirectoryIndexEnabled(true);
  EXPECT_EQ(images[0].size(), images[1].size());
  // Compared with == inside EXPECT_TRUE so that a difference does not print two whole images.
  EXPECT_TRUE(images[0] == images[1]);
}

TEST(Engine, RefusesToWorkWithoutVolumeOrDevice) {
  FatRegisterVolume(nullptr);
  uint32_t free = 0;
  EXPECT_EQ(FatGetFree(&free), FAT_ERR_NO_VOLUME);
  EXPECT_EQ(FatFormat(), FAT_ERR_NO_VOLUME);
  FatVolume vol;
  FatRegisterVolume(&vol);
  // With a volume registered but no device open the error changes: the volume is checked first,
  // then the device.
  EXPECT_EQ(FatFormat(), FAT_ERR_NOT_READY);
  EXPECT_EQ(FatMakeDir("x"), FAT_ERR_NOT_READY);
  // vol is local, so the engine must drop its address before the function returns.
  FatRegisterVolume(nullptr);
}

}  // namespace
}  // namespace fatimage
