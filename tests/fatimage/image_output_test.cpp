// The image file and the host files on the way in: a run that fails leaves
// an older image exactly as it was and no new or partial file beside it; a
// host path that is no regular file is refused at once, never read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "fatimage/folder_copy.h"
#include "fatimage/fat_engine.h"
#include "fatimage/generator.h"
#include "fatimage/image_device.h"
#include "tests/support/small_file_system.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

namespace fs = std::filesystem;

// Free bytes of a freshly formatted 64 MiB image: its last cluster ends in
// the device's last sector.
constexpr uint64_t kFree64 = 65360ull * 1024;

void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  testsupport::WriteFile(path, bytes);
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

struct FailedRunCase {
  const char* label;
  // Fills the source folder; may return a file-size limit for the run (0: none).
  std::function<rlim_t(const fs::path& src)> build;
  bool withSum;
  std::string text;  // "%o" is the output path, "%s" the source folder
};

class FailedRuns : public ::testing::TestWithParam<FailedRunCase> {};

TEST_P(FailedRuns, LeaveAnOlderImageAsItWasAndNoFileBeside) {
  const FailedRunCase& c = GetParam();
  for (bool older : {true, false}) {
    testsupport::TempDir dir;
    const auto out = dir / "out";
    fs::create_directories(out);
    const auto image = out / "disk.img";
    std::string before;
    if (older) {
      Put(dir / "old" / "kept.txt", "the older image");
      const auto made = GenerateImage((dir / "old").string(), image.string(), 64, true);
      ASSERT_TRUE(made.ok) << made.message;
      before = testsupport::ReadFile(image);
    }
    const auto src = dir / "src";
    fs::create_directories(src);
    const rlim_t limit = c.build(src);
    GenerateResult result;
    {
      std::unique_ptr<testsupport::FileSizeLimit> guard;
      if (limit) guard = std::make_unique<testsupport::FileSizeLimit>(limit);
      result = GenerateImage(src.string(), image.string(), 64, c.withSum);
    }
    EXPECT_FALSE(result.ok);
    std::string want = c.text;
    for (size_t at; (at = want.find("%o")) != std::string::npos;) want.replace(at, 2, image.string());
    for (size_t at; (at = want.find("%s")) != std::string::npos;) want.replace(at, 2, src.string());
    EXPECT_EQ(result.message, want) << (older ? "over an older image" : "without one");
    EXPECT_EQ(CurrentImageDevice(), nullptr);
    if (older) {
      EXPECT_EQ(NamesIn(out), std::set<std::string>{"disk.img"});
      EXPECT_TRUE(testsupport::ReadFile(image) == before) << "the older image changed";
    } else {
      EXPECT_EQ(NamesIn(out), std::set<std::string>{});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRuns,
    ::testing::Values(
        // A source the copy refuses part-way, after files went in.
        FailedRunCase{"NameRefusedAfterOtherFiles",
                      [](const fs::path& s) {
                        for (int i = 0; i < 20; ++i) Put(s / "a" / ("f" + std::to_string(i)), "x");
                        Put(s / "zz" / "what?.txt", "q");
                        return rlim_t{0};
                      },
                      false, "can not create \"%s/zz/what?.txt\" : name not allowed"},
        FailedRunCase{"SourceLargerThanTheImage",
                      [](const fs::path& s) {
                        Put(s / "big.bin", "");
                        fs::resize_file(s / "big.bin", kFree64 + 1);
                        return rlim_t{0};
                      },
                      true, "Not enuough Free Space"},
        FailedRunCase{"MissingSource",
                      [](const fs::path& s) {
                        fs::remove(s);
                        return rlim_t{0};
                      },
                      false, "can not open \"%s\""},
        // A limit below the image's size: the file cannot even be sized
        // (what a full disk does to a file that must grow).
        FailedRunCase{"FileSizeLimitBelowTheImage",
                      [](const fs::path& s) {
                        Put(s / "one.txt", "1");
                        return rlim_t{1 << 20};
                      },
                      false, "can not create \"%o\" : File too large"},
        // A full image with the sum: the sum's 4 bytes pass a limit of the
        // image's size, a write error at the very end of the run.
        FailedRunCase{"WriteErrorAtTheLastBytes",
                      [](const fs::path& s) {
                        Put(s / "fill.bin", "start");
                        fs::resize_file(s / "fill.bin", kFree64);
                        return rlim_t{64u << 20};
                      },
                      true, "can not write \"%o\" : File too large"}),
    [](const auto& info) { return std::string(info.param.label); });

// The same full image without the sum fits the limit exactly and is made.
TEST(FailedRuns, FullImageAtTheLimitWithoutTheSumIsMade) {
  testsupport::TempDir dir;
  Put(dir / "src" / "fill.bin", "start");
  fs::resize_file(dir / "src" / "fill.bin", kFree64);
  const auto image = dir / "full.img";
  testsupport::FileSizeLimit limit(64u << 20);
  const auto result = GenerateImage((dir / "src").string(), image.string(), 64, false);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(fs::file_size(image), 64u << 20);
}

// The image is written beside its target: the target appears only when the
// image is complete, with the older file's permission bits.
TEST(ImageOutput, TargetIsReplacedOnlyWhenComplete) {
  testsupport::TempDir dir;
  const auto image = dir / "disk.img";
  Put(image, "older");
  ASSERT_EQ(chmod(image.c_str(), 0640), 0);
  ASSERT_TRUE(OpenImageDevice(image.string(), 64));
  const std::string working = CurrentImageDevice()->output->WorkingPath();
  EXPECT_NE(working, image.string());
  EXPECT_EQ(fs::path(working).parent_path(), dir.path());
  EXPECT_EQ(fs::file_size(working), 64u << 20);
  const uint8_t sector[512] = {1, 2, 3};
  WriteImageSectors(sector, 10, 1);
  EXPECT_EQ(testsupport::ReadFile(image), "older");
  ASSERT_TRUE(CloseImageDevice(false));
  EXPECT_EQ(fs::file_size(image), 11u * 512);
  EXPECT_EQ(fs::status(image).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"disk.img"});

  ASSERT_TRUE(OpenImageDevice(image.string(), 64));
  WriteImageSectors(sector, 20, 1);
  DiscardImageDevice();
  EXPECT_EQ(CurrentImageDevice(), nullptr);
  EXPECT_EQ(fs::file_size(image), 11u * 512);
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"disk.img"});
}

// A folder that takes no new file, holding an image the user may write: the
// image is written in place, and the engine reads back what it wrote there.
TEST(ImageOutput, FolderThatTakesNoNewFileGetsTheImageInPlace) {
  testsupport::TempDir dir;
  const auto locked = dir / "locked";
  fs::create_directories(locked);
  Put(dir / "src" / "inner" / "file.txt", "in place");
  const auto image = locked / "disk.img";
  Put(image, "older");
  chmod(dir.path().c_str(), 0755);
  chown(image.c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
  chmod(locked.c_str(), 0555);
  // As an unprivileged user, so that the folder's permissions hold for root
  // too; with the sum, which is computed from the sectors in the file.
  const int status = testsupport::RunAsNobody([&] {
    const auto result = GenerateImage((dir / "src").string(), image.string(), 64, true);
    return result.ok ? 0 : 1;
  });
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(status, 0);
  const std::string bytes = testsupport::ReadFile(image);
  EXPECT_EQ(bytes.size() % 512, 4u);
  EXPECT_NE(bytes.find("in place"), std::string::npos);
  EXPECT_EQ(NamesIn(locked), std::set<std::string>{"disk.img"});
}

// An older image in a folder that takes no new file is written in place, and
// a run that fails keeps it byte for byte: a write error at the very end of a
// full image (a file size limit), and a full disk where the new image needs
// more room than the older one.
TEST(ImageOutput, OlderImageInAFolderThatTakesNoNewFileSurvivesFailedRuns) {
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "file size limit");
    testsupport::WriteLimitPlace place(fullDisk, 2 << 20);
    if (place.Skipped()) continue;
    const auto& root = place.Root();
    const auto& plain = place.Plain();
    const fs::path locked = root / "locked";
    fs::create_directories(locked);
    Put(plain / "old" / "kept.txt", "the older image");
    const auto image = locked / "disk.img";
    const auto made = GenerateImage((plain / "old").string(), image.string(), 64, true);
    ASSERT_TRUE(made.ok) << made.message;
    const std::string before = testsupport::ReadFile(image);
    const auto src = plain / "src";
    if (fullDisk) {
      Put(src / "big.bin", std::string(1 << 20, 'b'));  // more than the space left
    } else {
      Put(src / "fill.bin", "start");
      fs::resize_file(src / "fill.bin", kFree64);
    }
    chmod(plain.path().c_str(), 0755);
    chmod(root.c_str(), 0755);
    chown(image.c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
    place.FillDisk();
    chmod(locked.c_str(), 0555);
    const int status = testsupport::RunAsNobody([&] {
      std::unique_ptr<testsupport::FileSizeLimit> limit;
      if (!fullDisk) limit = std::make_unique<testsupport::FileSizeLimit>(64u << 20);
      const auto result = GenerateImage(src.string(), image.string(), 64, true);
      const std::string reason = fullDisk ? "No space left on device" : "File too large";
      return !result.ok && result.message.find(reason) != std::string::npos ? 0 : 1;
    });
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(testsupport::ReadFile(image) == before) << "the older image changed";
    EXPECT_EQ(NamesIn(locked), std::set<std::string>{"disk.img"});
  }
}

// An output that is one of the files the copy reads is refused before the
// run, like one inside the source folder: a link to a file of the tree, a
// hard link of one, the file a link in the tree names, and a dangling link
// into the tree. The files stay as they were.
TEST(ImageOutput, AnImageThatIsAFileOfItsSourceIsRefused) {
  testsupport::TempDir dir;
  const auto src = dir / "src";
  Put(src / "inner" / "data.bin", "source data");
  Put(dir / "outside.img", "an older image");
  fs::create_symlink(dir / "outside.img", src / "inner" / "to-image");
  fs::create_symlink(src / "inner" / "data.bin", dir / "link.img");
  fs::create_hard_link(src / "inner" / "data.bin", dir / "hard.img");
  fs::create_symlink(src / "new.img", dir / "dangling.img");
  fs::create_symlink(src, dir / "linked-src");
  Put(dir / "free.img", "another image");
  const std::string refused = "Error : Please select other Directory for destination!";
  const struct {
    std::string source;
    const char* output;
    bool refuse;
  } cases[] = {
      {src.string(), "link.img", true},
      {src.string(), "hard.img", true},
      {src.string(), "outside.img", true},
      {src.string(), "dangling.img", true},
      {(dir / "linked-src").string(), "hard.img", true},
      {src.string(), "free.img", false},
      {src.string(), "missing.img", false},
  };
  for (const auto& c : cases) {
    const auto check = CheckMakeInputs(c.source, (dir / c.output).string());
    EXPECT_EQ(check.has_value(), c.refuse) << c.output;
    if (check) {
      EXPECT_EQ(*check, refused) << c.output;
    }
  }
  EXPECT_EQ(testsupport::ReadFile(src / "inner" / "data.bin"), "source data");
  EXPECT_EQ(testsupport::ReadFile(dir / "outside.img"), "an older image");
  EXPECT_EQ(NamesIn(src), (std::set<std::string>{"inner"}));
}

// Host paths that name no regular file, where the copy expects one: each is
// refused with the copy's text without being read (a FIFO would block a
// plain open, a device would never end), and nothing is made in the image.
TEST(HostInputs, FolderFifoAndDeviceAreRefusedAtOnce) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  fs::create_symlink("/dev/zero", dir / "link-to-device");
  ASSERT_TRUE(OpenImageDevice((dir / "in.img").string(), 64));
  FatVolume vol;
  FatRegisterVolume(&vol);
  ASSERT_EQ(FatFormat(), FAT_OK);
  for (const std::string name : {"folder", "fifo", "link-to-fifo", "link-to-device", "missing"}) {
    CopyContext context;
    const std::string host = (dir / name).string();
    EXPECT_FALSE(CopyFileToImage(context, host, "X.BIN")) << name;
    EXPECT_EQ(context.errorText, "can not open \"" + host + "\"");
    uint64_t where = 0;
    EXPECT_EQ(FatLocate("X.BIN", &where), FAT_ERR_NO_FILE) << name;
  }
  DiscardImageDevice();
  FatRegisterVolume(nullptr);
}

}  // namespace
}  // namespace fatimage
