// A file system of a few pages, for tests of what a full disk does to a
// write. It is mounted (tmpfs) at a fresh folder in this process's own mount
// namespace, made at first use, so that nothing outside the test sees it and
// it is gone when the process ends; the object unmounts it when it ends.
// Mounting needs the superuser: where it is refused, Available() is false and
// Why() says why, and the test skips its full-disk cases.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace testsupport {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Available() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path operator/(std::string_view name) const { return root_ / name; }

  // Takes the space left with a file `name`, so that the next block any
  // file needs is refused (ENOSPC).
  void Fill(std::string_view name = "filler");

 private:
  TempDir dir_;
  std::filesystem::path root_;
  bool mounted_ = false;
  std::string why_;
};

// Where a test meets one of the two ways a write runs out of room: a file
// size limit (which the test sets) in an ordinary folder, or a full disk on
// a small file system of `bytes`. Skipped() is true, after a line saying
// why, where the full disk cannot be had here. Root() is the folder to write
// in, open to unprivileged children; Plain() an ordinary folder beside it.
class WriteLimitPlace {
 public:
  WriteLimitPlace(bool fullDisk, std::size_t bytes);

  bool Skipped() const { return skipped_; }
  const std::filesystem::path& Root() const { return root_; }
  const TempDir& Plain() const { return plain_; }
  // Takes the space left on the small file system; nothing for the size limit.
  void FillDisk() {
    if (fullDisk_) small_.Fill();
  }

 private:
  bool fullDisk_;
  TempDir plain_;
  SmallFileSystem small_;
  std::filesystem::path root_;
  bool skipped_ = false;
};

}  // namespace testsupport
