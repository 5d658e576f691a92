#include "tests/support/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace testsupport {

namespace {

// A mount namespace of this process's own, whose mounts do not reach the
// rest of the system; made once, by the thread that first needs it (threads
// started later share it).
bool OwnMountNamespace(std::string& why) {
  static std::string failure = [] {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("private mounts: ") + std::strerror(errno);
    return std::string();
  }();
  why = failure;
  return failure.empty();
}

}  // namespace

SmallFileSystem::SmallFileSystem(std::size_t bytes) : root_(dir_ / "fs") {
  std::filesystem::create_directory(root_);
  // Unprivileged children (RunAsNobody) reach it too.
  ::chmod(dir_.path().c_str(), 0755);
  if (!OwnMountNamespace(why_)) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("mount tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill(std::string_view name) {
  const int fd = ::open((root_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // A last part of a block, where one is left.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

WriteLimitPlace::WriteLimitPlace(bool fullDisk, std::size_t bytes)
    : fullDisk_(fullDisk), small_(bytes), root_(fullDisk ? small_.path() : plain_.path()) {
  if (fullDisk && !small_.Available()) {
    std::cout << "[  SKIPPED ] full disk: " << small_.Why() << "; run the tests as root\n";
    skipped_ = true;
    return;
  }
  ::chmod(root_.c_str(), 0755);
}

}  // namespace testsupport
