/*
 * Checks reading and writing of host files through platform::InputFile, platform::OutputFile and
 * the free functions beside them, against real files, links, pipes, sockets and devices. A writer
 * is opened on a target, filled through Write or WriteAt, then ended by Commit, Discard or
 * CommitTogether; until a commit succeeds the target must keep its older bytes. Where the folder
 * accepts new files, the bytes gather under a separate working path; where it does not, InPlace()
 * is true and the older file itself is rewritten at commit. Failure tests compare both the
 * target's contents and the folder's listing, so damage and leftover files both show. Permission
 * tests run their body through RunAsNobody and report the outcome as a number.
 */
#include "platform/files/host_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/small_file_system.h"
#include "tests/support/temp_dir.h"

using testsupport::RunAsNobody;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Directory iteration has no fixed order, so the names are sorted before a test compares them with
// a literal list. Comparing the whole listing is what reveals a working file left behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The mask drops the file type bits that st_mode also carries, leaving the permission, set-id and
// sticky bits. stat follows links, so a link yields the mode of what it points to.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}


}  // namespace

// Each path goes through both InputFile::Open and ReadWholeFile, which must agree on the result
// and on the exact reason. An accepted file leaves the reason empty.
TEST(InputFileTest, RefusesEverythingButARegularFileAtOnce) {
  TempDir dir;
  WriteFile(dir / "plain.bin", "abc");
  fs::create_directory(dir / "folder.png");
  // Nothing ever opens this pipe for writing, so a plain blocking open for reading would wait
  // forever.
  ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  fs::create_symlink(dir / "plain.bin", dir / "link.bin");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "sock").string();
  // sun_path is a fixed array. The strict comparison keeps one byte free for the terminating zero,
  // which comes from the zero-initialized address because the copy below does not add one.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is what creates the socket's entry in the folder, giving the table a path of that type
  // to refuse.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  struct Case {
    std::string path;
    bool opens;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {(dir / "plain.bin").string(), true, ""},
      {(dir / "link.bin").string(), true, ""},
      {(dir / "folder.png").string(), false, "is a folder"},
      {(dir / "pipe.png").string(), false, "is not a regular file"},
      {socketPath, false, "is not a regular file"},
      {"/dev/null", false, "is not a regular file"},
      {"/dev/zero", false, "is not a regular file"},
      {(dir / "missing").string(), false, "No such file or directory"},
      {"", false, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    platform::InputFile file;
    EXPECT_EQ(file.Open(c.path), c.opens) << c.path;
    EXPECT_EQ(file.Error(), c.reason) << c.path;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    EXPECT_EQ(platform::ReadWholeFile(c.path, bytes, &reason), c.opens) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    // The limit covers both calls above. It matters for the pipe, where an open could block, and
    // for /dev/zero, which never reaches an end if read whole.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
  }
  close(sock);
}

TEST(InputFileTest, ReadsWholeFilesAndRefusesTooLargeOnes) {
  TempDir dir;
  std::string content(200000, '\0');
  // The pattern repeats only after 256 bytes, since 7 shares no factor with 256, so a read from a
  // slightly wrong offset gives different bytes. Byte 100, for instance, is 700 mod 256 = 188.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  WriteFile(dir / "data", content);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile((dir / "data").string(), bytes));
  EXPECT_EQ(bytes, content);

  std::string reason;
  // The limit of 1000 is far below the 200000 bytes present. The string still holds the contents
  // of the earlier successful read, so finding it empty proves that a refusal clears the output.
  EXPECT_FALSE(platform::ReadWholeFile((dir / "data").string(), bytes, &reason, 1000));
  EXPECT_EQ(reason, "is too large");
  EXPECT_TRUE(bytes.empty());

  platform::InputFile file((dir / "data").string());
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), content.size());
  char part[4];
  ASSERT_TRUE(file.ReadAt(100, part, 4));
  EXPECT_EQ(std::string(part, 4), content.substr(100, 4));
  // The read starts at 199998 and asks for 4 bytes where 2 remain: a partial read counts as a
  // failure, not as a short success.
  EXPECT_FALSE(file.ReadAt(content.size() - 2, part, 4));
  EXPECT_EQ(file.Error(), "ends early");
}

TEST(OutputFileTest, PutsTheNewFileInPlaceOnlyWhenComplete) {
  TempDir dir;
  const fs::path target = dir / "out.bin";
  WriteFile(target, "older");
  {
    platform::OutputFile file(target.string());
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    // Writing under another name is what lets the older file stay readable and whole until the
    // commit.
    EXPECT_NE(file.WorkingPath(), target.string());
    ASSERT_TRUE(file.Write("new ", 4));
    ASSERT_TRUE(file.Write("bytes", 5));
    EXPECT_EQ(ReadFile(target), "older");  // not yet in place
    ASSERT_TRUE(file.Commit()) << file.Error();
  }
  EXPECT_EQ(ReadFile(target), "new bytes");
  // Only the target may remain: the working file must be gone once it has been put in place.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.bin"});
}

// Threads write their own parts at their offsets while the owner appends;
// space set aside beforehand changes neither the length nor the bytes.
TEST(OutputFileTest, ThreadsWriteTheirPartsAtTheirPlaces) {
  TempDir dir;
  const fs::path target = dir / "out.bin";
  platform::OutputFile file(target.string());
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  // The layout is 4 bytes of head, then eight parts, part t starting at 4 + t * 10000. Part 3
  // therefore fills 30004 to 40003, no two parts overlap, and the whole is 80004 bytes.
  const size_t part = 10000;
  file.Preallocate(8 * part + 4);
  ASSERT_TRUE(file.Write("head", 4));
  std::vector<std::thread> threads;
  for (int t = 1; t < 8; ++t) {
    // The part number is captured by value because the loop changes t while threads are already
    // running; the file and the part size are shared by reference and must outlive the threads.
    threads.emplace_back([&, t] {
      const std::string bytes(part, char('a' + t));
      EXPECT_TRUE(file.WriteAtFromAnyThread(4 + t * part, bytes.data(), bytes.size()));
    });
  }
  // The owner writes part 0 while the threads may still be busy. The temporary string lives until
  // the end of the full expression, so its data stays valid during the call.
  ASSERT_TRUE(file.WriteAt(4, std::string(part, 'a').data(), part));
  // Every part must be written before the commit, and the lambdas use locals of this test, so the
  // threads are joined first.
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(file.Commit()) << file.Error();
  std::string expected = "head";
  for (int t = 0; t < 8; ++t) expected += std::string(part, char('a' + t));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 80004 bytes.
  EXPECT_TRUE(ReadFile(target) == expected);
}

TEST(OutputFileTest, AWriteFromAnyThreadFailsWithoutMarkingTheFile) {
  TempDir dir;
  platform::OutputFile file((dir / "out.bin").string());
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  {
    testsupport::FileSizeLimit limit(100);
    // Bytes 50 to 149 straddle the limit of 100, so the first half could still fit. The call must
    // report failure even if part of the data was written.
    EXPECT_FALSE(file.WriteAtFromAnyThread(50, std::string(100, 'x').data(), 100));
  }
  // The owner writes the bytes again and learns why it failed.
  EXPECT_FALSE(file.Failed());
  {
    testsupport::FileSizeLimit limit(100);
    // The same write through WriteAt does record its error, which is how the owner obtains a
    // message that the threaded call does not leave in the file.
    EXPECT_FALSE(file.WriteAt(50, std::string(100, 'x').data(), 100));
  }
  EXPECT_NE(file.Error().find("File too large"), std::string::npos) << file.Error();
  file.Discard();
  // A default-constructed OutputFile has no file open, and a threaded write to it must simply
  // return false.
  platform::OutputFile closed;
  EXPECT_FALSE(closed.WriteAtFromAnyThread(0, "x", 1));
}

TEST(OutputFileTest, EveryFailureKeepsTheOlderFileAndLeavesNoNewFile) {
  const std::string older = "older good contents";
  struct Case {
    const char* name;
    // Each case spoils the writer in its own way and then still calls Commit, which must return
    // false however the failure came about.
    std::function<bool(platform::OutputFile&)> run;  // returns what Commit gave
  };
  const std::vector<Case> cases = {
      {"file size limit",
       [](platform::OutputFile& f) {
         testsupport::FileSizeLimit limit(10);
         const std::string big(100, 'x');
         EXPECT_FALSE(f.Write(big.data(), big.size()));
         EXPECT_NE(f.Error().find("File too large"), std::string::npos) << f.Error();
         return f.Commit();
       }},
      {"failed source",
       [](platform::OutputFile& f) {
         // This write succeeds, so only the mark set by Fail can make the commit refuse. It stands
         // for a source that breaks off after part of the output was made.
         f.Write("partial", 7);
         f.Fail("source broken");
         return f.Commit();
       }},
      {"dropped before commit",
       [](platform::OutputFile& f) {
         f.Write("partial", 7);
         f.Discard();
         return f.Commit();
       }},
      {"full disk", [](platform::OutputFile& f) {
         // /dev/full stands in for a disk with no room left.
         const int full = open("/dev/full", O_WRONLY);
         EXPECT_GE(full, 0);
         // The device takes the place of the working file under the descriptor number the writer
         // already holds, so its next write fails for lack of space without the writer being told
         // of the change.
         dup2(full, f.Descriptor());
         close(full);
         EXPECT_FALSE(f.Write("abc", 3));
         EXPECT_NE(f.Error().find("No space left"), std::string::npos) << f.Error();
         return f.Commit();
       }}};
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path target = dir / "image.img";
    WriteFile(target, older);
    platform::OutputFile file(target.string());
    ASSERT_TRUE(file.IsOpen()) << c.name;
    EXPECT_FALSE(c.run(file)) << c.name;
    EXPECT_EQ(ReadFile(target), older) << c.name;
    // The writer is still in scope here, so the working file must have been removed by the failing
    // or discarding calls themselves, not later by the destructor.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"image.img"}) << c.name;
  }
}

TEST(OutputFileTest, WritesThroughLinksAndKeepsPermissionBits) {
  TempDir dir;
  fs::create_directory(dir / "real");
  WriteFile(dir / "real" / "design.xml", "old");
  chmod((dir / "real" / "design.xml").c_str(), 0640);
  // The link's text is relative and is resolved from the folder that holds the link, not from the
  // current directory.
  fs::create_symlink("real/design.xml", dir / "link.xml");

  ASSERT_TRUE(platform::WriteWholeFile((dir / "link.xml").string(), "new", 3));
  // Renaming a new file onto the link's own name would have replaced the link by a plain file, so
  // the writer has to resolve the link first.
  EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));
  EXPECT_EQ(ReadFile(dir / "real" / "design.xml"), "new");
  EXPECT_EQ(ModeOf(dir / "real" / "design.xml"), 0640u);
  EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"design.xml"});

  // A dangling link names the file to create.
  fs::create_symlink("real/fresh.xml", dir / "fresh.xml");
  ASSERT_TRUE(platform::WriteWholeFile((dir / "fresh.xml").string(), "made", 4));
  EXPECT_TRUE(fs::is_symlink(dir / "fresh.xml"));
  EXPECT_EQ(ReadFile(dir / "real" / "fresh.xml"), "made");
}

// A file with no write bit at all counts as protected even for root, whom the system would let
// write to it. Links are judged by their target, and a path where nothing exists is not protected.
TEST(HostFilesTest, WriteProtectedMeansNoOneMayWriteOrThisUserMayNot) {
  TempDir dir;
  WriteFile(dir / "open.xml", "x");
  chmod((dir / "open.xml").c_str(), 0644);
  WriteFile(dir / "locked.xml", "x");
  chmod((dir / "locked.xml").c_str(), 0444);
  WriteFile(dir / "mine.xml", "x");
  chmod((dir / "mine.xml").c_str(), 0400);
  fs::create_symlink("locked.xml", dir / "to-locked.xml");
  fs::create_symlink("nowhere.xml", dir / "dangling.xml");
  const struct {
    const char* name;
    bool protectedFile;
  } cases[] = {
      {"open.xml", false},   {"locked.xml", true},     {"mine.xml", true},
      {"to-locked.xml", true}, {"dangling.xml", false}, {"missing.xml", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::IsWriteProtected((dir / c.name).string()), c.protectedFile) << c.name;
  EXPECT_FALSE(platform::IsWriteProtected(""));
  // Asking never changes the file.
  EXPECT_EQ(ModeOf(dir / "locked.xml"), 0444u);
  EXPECT_EQ(ReadFile(dir / "locked.xml"), "x");
}

TEST(OutputFileTest, RefusesAFolderOrDeviceAsTarget) {
  TempDir dir;
  fs::create_directory(dir / "out.kzs");
  platform::OutputFile folder((dir / "out.kzs").string());
  EXPECT_FALSE(folder.IsOpen());
  EXPECT_EQ(folder.Error(), "is a folder");
  platform::OutputFile device("/dev/null");
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.Error(), "is not a regular file");
  // A folder put where the file was after the file was started is not replaced.
  WriteFile(dir / "later.bin", "x");
  platform::OutputFile later((dir / "later.bin").string());
  ASSERT_TRUE(later.IsOpen());
  fs::remove(dir / "later.bin");
  fs::create_directory(dir / "later.bin");
  // The writer opened while a plain file was there, so the target's type has to hold at commit
  // time too. The empty folder must survive the refusal.
  EXPECT_FALSE(platform::CommitTogether({&later}));
  EXPECT_TRUE(fs::is_directory(dir / "later.bin"));
  platform::OutputFile nowhere((dir / "no" / "such" / "file").string());
  EXPECT_FALSE(nowhere.IsOpen());
  EXPECT_EQ(nowhere.Error(), "No such file or directory");
}

TEST(OutputFileTest, WritesInPlaceWhereTheFolderTakesNoNewFile) {
  TempDir dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  WriteFile(folder / "design.xml", "older");
  WriteFile(folder / "readonly.xml", "keep");
  WriteFile(folder / "writeonly.xml", "unread");
  // The other user has to pass through the parent folder to reach the files.
  chmod(dir.path().c_str(), 0755);
  // design.xml and writeonly.xml go to the other user, while readonly.xml keeps its owner. With
  // the modes below, that user can read and write the first, only write the second and only read
  // the third.
  for (const char* name : {"design.xml", "writeonly.xml"})
    chown((folder / name).c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
  chmod((folder / "design.xml").c_str(), 0644);
  chmod((folder / "readonly.xml").c_str(), 0444);
  chmod((folder / "writeonly.xml").c_str(), 0200);
  // Without write permission on the folder no entry can be added or renamed in it, though existing
  // files can still be opened for writing by those their modes allow.
  chmod(folder.c_str(), 0555);

  // The body reports by number instead of by gtest checks: 0 means every step held, and 1 to 8
  // name the step that did not.
  const int status = RunAsNobody([&] {
    platform::OutputFile file((folder / "design.xml").string());
    if (!file.IsOpen() || !file.InPlace() || !file.WorkingPath().empty()) return 1;
    if (!file.Write("new", 3)) return 2;
    char back[3] = {};  // a writer can read back what it wrote, as in a new file
    // Reading back needs a descriptor open for both directions, and pread takes its own offset, so
    // the write position does not move.
    if (pread(file.Descriptor(), back, 3, 0) != 3 || std::string(back, 3) != "new") return 3;
    // Nothing reaches the target before Commit().
    std::string now;
    if (!platform::ReadWholeFile((folder / "design.xml").string(), now) || now != "older") return 4;
    if (!file.Commit()) return 5;
    platform::OutputFile refused((folder / "readonly.xml").string());
    // Here the older file itself refuses writing, so writing in place is no way out either.
    if (refused.IsOpen() || refused.Error() != "Permission denied") return 6;
    // Older bytes that cannot be read cannot be kept: refused, naming the folder.
    platform::OutputFile unread((folder / "writeonly.xml").string());
    if (unread.IsOpen() ||
        unread.Error() != "the folder " + folder.string() +
                              " takes no new file (Permission denied) and the older file "
                              "cannot be read to keep its bytes")
      return 7;
    platform::OutputFile fresh((folder / "fresh.xml").string());
    // With no older file to write into and no new file allowed, nothing is left to open.
    if (fresh.IsOpen()) return 8;
    return 0;
  });
  // Write permission is given back so that the folder's entries can be removed again after the
  // test.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(folder / "design.xml"), "new");
  EXPECT_EQ(ReadFile(folder / "readonly.xml"), "keep");
  EXPECT_EQ(ReadFile(folder / "writeonly.xml"), "unread");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"design.xml", "readonly.xml", "writeonly.xml"}));
}

// A folder that takes no new file, its older file written in place: every
// failure (a file size limit while writing or when the file grows at the
// end, a full disk, a failed source) leaves the older file byte for byte,
// also one with holes, which even a shorter new file would need new blocks
// to fill. A shorter new file over a whole older one needs no new block and
// is written on a full disk too.
TEST(OutputFileTest, EveryFailureInAFolderThatTakesNoNewFileKeepsTheOlderFile) {
  struct Case {
    const char* name;
    bool fullDisk;
    bool sparseOlder;
    std::size_t newSize;
    std::function<bool(platform::OutputFile&, const std::string&)> run;  // what Commit gave
    // Tells whether the commit is expected to succeed, and so whether the target should end with
    // the new bytes or the older ones.
    bool commits;
  };
  auto writeAndCommit = [](platform::OutputFile& f, const std::string& bytes) {
    return f.Write(bytes.data(), bytes.size()) && f.Commit();
  };
  const std::vector<Case> cases = {
      {"file size limit while writing", false, false, 20000,
       [](platform::OutputFile& f, const std::string& bytes) {
         testsupport::FileSizeLimit limit(8192);
         // Returning true reports a commit that should not have happened, so a write that wrongly
         // succeeds under the limit makes the case fail.
         if (f.Write(bytes.data(), bytes.size())) return true;
         return f.Commit();
       },
       false},
      {"file size limit when the older file grows", false, false, 20000,
       [](platform::OutputFile& f, const std::string& bytes) {
         // Here the write has to succeed, since the case is about the commit; a failed write
         // returns true to make the case fail.
         if (!f.Write(bytes.data(), bytes.size())) return true;
         // The limit equals the older file's 12000 bytes and is set only after the writing.
         // Overwriting the existing bytes would fit, and only growing to 20000 does not, so the
         // commit must not overwrite first and find out later.
         testsupport::FileSizeLimit limit(12000);
         return f.Commit();
       },
       false},
      {"failed source", false, false, 20000,
       [](platform::OutputFile& f, const std::string& bytes) {
         f.Write(bytes.data(), bytes.size());
         f.Fail("source broken");
         return f.Commit();
       },
       false},
      {"dropped before commit", false, false, 20000,
       [](platform::OutputFile& f, const std::string& bytes) {
         f.Write(bytes.data(), bytes.size());
         f.Discard();
         return f.Commit();
       },
       false},
      {"full disk, longer new file", true, false, 40000, writeAndCommit, false},
      {"full disk, older file with holes", true, true, 30000, writeAndCommit, false},
      {"full disk, shorter new file", true, false, 5000, writeAndCommit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteLimitPlace place(c.fullDisk, 256 << 10);
    // A place that reports itself skipped ends this case without a failure, so a passing test does
    // not prove that each case ran.
    if (place.Skipped()) continue;
    const auto& root = place.Root();
    const fs::path folder = root / "locked";
    fs::create_directory(folder);
    const fs::path target = folder / "out.kzs";
    std::string older(12000, '\0');
    // The older bytes run through the alphabet while the new ones are all 'n', so even a partial
    // overwrite shows in the final comparison.
    for (std::size_t i = 0; i < older.size(); ++i) older[i] = char('a' + i % 26);
    if (c.sparseOlder) {
      // Bytes at the two ends of 64 KiB, a hole between them.
      older = std::string(65536, '\0');
      older.replace(0, 5, "start");
      older.replace(older.size() - 3, 3, "end");
      WriteFile(target, "start");
      const int fd = open(target.c_str(), O_WRONLY);
      // The 3 bytes end at 65536, leaving 5 to 65532 never written. They read as zeros, which
      // matches the string built above, but a new file of 30000 bytes would need blocks there.
      ASSERT_EQ(pwrite(fd, "end", 3, 65533), 3);
      close(fd);
    } else {
      WriteFile(target, older);
    }
    chown(target.c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
    chmod(target.c_str(), 0644);
    // The older file is complete by now and owns its blocks. That is why 5000 new bytes can
    // replace 12000 on a full disk, while 40000 cannot.
    place.FillDisk();
    chmod(folder.c_str(), 0555);
    const std::string bytes(c.newSize, 'n');
    const int status = RunAsNobody([&] {
      platform::OutputFile file(target.string());
      // A status of 2 means the writer did not open in place, so the case never tested what it is
      // for; 0 and 1 are the commit's result.
      if (!file.IsOpen() || !file.InPlace()) return 2;
      return c.run(file, bytes) ? 1 : 0;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, c.commits ? 1 : 0);
    EXPECT_TRUE(ReadFile(target) == (c.commits ? bytes : older)) << "the older file changed";
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.kzs"});
  }
}

// A target that is one of the run's sources is refused before anything is
// written, also through a symbolic link or as a hard link of it.
TEST(OutputFileTest, RefusesATargetThatIsOneOfItsSources) {
  TempDir dir;
  WriteFile(dir / "pic.kzs", "a picture");
  fs::create_symlink("pic.kzs", dir / "link.kzs");
  fs::create_hard_link(dir / "pic.kzs", dir / "hard.kzs");
  WriteFile(dir / "other.kzs", "another file");
  fs::create_directory(dir / "sub");
  // Seen from sub, the link leads to made.kzs in the parent folder, a file that does not exist in
  // this test except as a writer's target.
  fs::create_symlink("../made.kzs", dir / "sub" / "dangling.kzs");
  const struct {
    const char* target;
    const char* source;
    bool same;
  } cases[] = {
      {"pic.kzs", "pic.kzs", true},
      {"link.kzs", "pic.kzs", true},
      {"pic.kzs", "link.kzs", true},
      {"hard.kzs", "pic.kzs", true},
      {"other.kzs", "pic.kzs", false},
      {"made.kzs", "pic.kzs", false},
      // Neither exists yet: one place once the link is followed.
      {"sub/dangling.kzs", "made.kzs", true},
      {"sub/../made.kzs", "made.kzs", true},
      {"sub/made.kzs", "made.kzs", false},
  };
  for (const auto& c : cases) {
    const std::string target = (dir / c.target).string();
    const std::string source = (dir / c.source).string();
    EXPECT_EQ(platform::IsSameFile(target, source), c.same) << c.target << " " << c.source;
    platform::OutputFile file;
    // The sources must be known before the target is opened, so the writer is built empty and
    // Create is called afterwards. The real source comes second, behind a missing one, to show
    // that the check goes past the first entry.
    file.SetSources({(dir / "unrelated").string(), source});
    EXPECT_EQ(file.Create(target), !c.same) << c.target;
    if (c.same) {
      EXPECT_EQ(file.Error(), platform::kSameFileAsSource);
    } else {
      // Dropping the writer keeps made.kzs from coming into being, so the later cases still find
      // neither path existing.
      file.Discard();
    }
  }
  EXPECT_FALSE(platform::IsSameFile("", (dir / "pic.kzs").string()));
  EXPECT_EQ(ReadFile(dir / "pic.kzs"), "a picture");
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"hard.kzs", "link.kzs", "other.kzs", "pic.kzs", "sub"}));
}

TEST(OutputFileTest, CommitsASetOfFilesAllOrNone) {
  TempDir dir;
  WriteFile(dir / "a.c", "old a");
  WriteFile(dir / "b.c", "old b");
  {
    // a.c and b.c replace older files, while c.c is new, so the set covers both kinds of target.
    platform::OutputFile a((dir / "a.c").string()), b((dir / "b.c").string()),
        c((dir / "c.c").string());
    a.Write("new a", 5);
    b.Write("new b", 5);
    c.Write("new c", 5);
    ASSERT_TRUE(platform::CommitTogether({&a, &b, &c}));
  }
  EXPECT_EQ(ReadFile(dir / "a.c"), "new a");
  EXPECT_EQ(ReadFile(dir / "c.c"), "new c");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.c", "b.c", "c.c"}));

  {
    // The last rename fails (its new file was taken away): the files
    // already put in place get their older contents back.
    platform::OutputFile a((dir / "a.c").string()), d((dir / "d.c").string()),
        b((dir / "b.c").string());
    a.Write("newer a", 7);
    d.Write("new d", 5);
    b.Write("newer b", 7);
    // With its working file gone, the rename for b has nothing to move. b stands last in the set,
    // so a and d are already in place when it fails.
    fs::remove(b.WorkingPath());
    std::string reason;
    EXPECT_FALSE(platform::CommitTogether({&a, &d, &b}, &reason));
    // The reason has to name the file that failed, since the caller handed over several.
    EXPECT_NE(reason.find("b.c"), std::string::npos) << reason;
  }
  EXPECT_EQ(ReadFile(dir / "a.c"), "new a");
  EXPECT_EQ(ReadFile(dir / "b.c"), "new b");
  // d.c had no older contents to return to, so undoing it means removing it.
  EXPECT_FALSE(fs::exists(dir / "d.c"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.c", "b.c", "c.c"}));

  {
    platform::OutputFile a((dir / "a.c").string()), c((dir / "c.c").string());
    a.Write("x", 1);
    // c is marked as failed before the set is committed, and a, though complete and listed first,
    // must not be put in place either.
    c.Fail("source broken");
    EXPECT_FALSE(platform::CommitTogether({&a, &c}));
  }
  EXPECT_EQ(ReadFile(dir / "a.c"), "new a");
  EXPECT_EQ(ReadFile(dir / "c.c"), "new c");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.c", "b.c", "c.c"}));
}

// A set whose first file is written in place over a longer older file, and
// whose later rename fails: the file written in place gets its older bytes
// back, its whole length included.
TEST(OutputFileTest, ASetPutsAFileWrittenInPlaceBackWhenALaterOneFails) {
  TempDir dir;
  const fs::path locked = dir / "locked";
  const fs::path writable = dir / "open";
  fs::create_directory(locked);
  fs::create_directory(writable);
  // The new contents are only 5 bytes long, so an undo that restored those bytes but not the
  // length would leave a file shorter than 9000.
  const std::string older(9000, 'o');
  WriteFile(locked / "a.c", older);
  WriteFile(writable / "b.c", "old b");
  chmod(dir.path().c_str(), 0755);
  // The other user owns the open folder and can create a file there, so b goes through a working
  // file and a rename, while a in the locked folder has to be written in place.
  for (const fs::path& p : {locked / "a.c", writable, writable / "b.c"})
    chown(p.c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
  chmod(locked.c_str(), 0555);
  const int status = RunAsNobody([&] {
    platform::OutputFile a((locked / "a.c").string()), b((writable / "b.c").string());
    // The test only means something if the two files take different ways, so this is checked
    // before anything is written.
    if (!a.InPlace() || b.InPlace()) return 1;
    a.Write("new a", 5);
    b.Write("new b", 5);
    unlink(b.WorkingPath().c_str());
    std::string reason;
    if (platform::CommitTogether({&a, &b}, &reason)) return 2;
    return reason.find("b.c") == std::string::npos ? 3 : 0;
  });
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ReadFile(locked / "a.c") == older);
  EXPECT_EQ(ReadFile(writable / "b.c"), "old b");
  EXPECT_EQ(Names(locked), std::vector<std::string>{"a.c"});
  EXPECT_EQ(Names(writable), std::vector<std::string>{"b.c"});
}
