#include "platform/files/host_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

namespace platform {

namespace {

std::string SystemText(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a stat result is no file to read or replace.
std::string NotAFileReason(mode_t mode) {
  return S_ISDIR(mode) ? "is a folder" : "is not a regular file";
}

// A name of the form ".NAME.XXXXXX.SUFFIX" beside `target`, unlikely to exist.
std::string SiblingName(const std::string& target, const char* suffix) {
  static std::atomic<unsigned long long> counter{0};
  static const unsigned long long seed = [] {
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
           static_cast<unsigned long long>(
               std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  unsigned long long value = seed ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
                             (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tail;
  for (int i = 0; i < 8; ++i) {
    tail += kDigits[value % 36];
    value /= 36;
  }
  // Long names are shortened so that the new name still fits a folder entry.
  std::string name = NameOf(target).substr(0, 200);
  return FolderOf(target) + "/." + name + "." + tail + suffix;
}

bool WriteLoop(int fd, const void* data, std::size_t size, int& error) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      error = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// An unnamed temporary file, gone when closed: in the temporary folder
// ($TMPDIR, else /tmp), or in memory where that folder takes none.
int OpenScratchFile(int& error) {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] != '/') folder = "/tmp";
  int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) fd = ::memfd_create("vesk-output", MFD_CLOEXEC);
  if (fd < 0) error = errno;
  return fd;
}

// Copies `length` bytes at `offset` of one file to the same offset of
// another; `done` counts the bytes written, from `offset` on.
bool CopyRange(int from, int to, std::uint64_t offset, std::uint64_t length,
               std::uint64_t& done, int& error) {
  done = 0;
  std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(length, 1 << 20));
  while (done < length) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
    const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : EIO;  // the file ended early
      return false;
    }
    std::size_t put = 0;
    while (put < static_cast<std::size_t>(got)) {
      const ssize_t n = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got) - put,
                                 static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : ENOSPC;
        return false;
      }
      put += static_cast<std::size_t>(n);
      done += static_cast<std::uint64_t>(n);
    }
  }
  return true;
}

// File systems that write every change of a file to new blocks (copy on
// write, or a log of changes): overwriting a file there needs free space,
// so an overwrite on a full disk, and putting the older bytes back after
// it, could fail.
bool WritesChangesToNewBlocks(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9123683EUL:  // btrfs
    case 0x2FC12FC1UL:  // zfs
    case 0xCA451A4EUL:  // bcachefs
    case 0x3434UL:      // nilfs2
    case 0xF2F52010UL:  // f2fs
      return true;
    default:
      return false;
  }
}

}  // namespace

const char kSameFileAsSource[] = "is the same file as its source";

void IgnoreFileSizeSignal() {
  static const bool done = [] {
    struct sigaction old {};
    if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      ::signal(SIGXFSZ, SIG_IGN);
    }
    return true;
  }();
  (void)done;
}

// ---------------------------------------------------------------- InputFile

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), error_(std::move(other.error_)) {
  other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_ = other.size_;
    error_ = std::move(other.error_);
    other.fd_ = -1;
  }
  return *this;
}

bool InputFile::Open(const std::string& path) {
  Close();
  error_.clear();
  size_ = 0;
  if (path.empty()) {
    error_ = SystemText(ENOENT);
    return false;
  }
  // A look before opening keeps devices from seeing an open at all; the
  // non-blocking open keeps a FIFO put in its place meanwhile from blocking.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error_ = SystemText(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error_ = NotAFileReason(info.st_mode);
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_ = SystemText(errno);
    return false;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error_ = NotAFileReason(info.st_mode);
    ::close(fd);
    return false;
  }
  // The file was opened with no other status flag, so clearing them all
  // takes back only the non-blocking one.
  ::fcntl(fd, F_SETFL, 0);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long long InputFile::Read(void* data, std::size_t size) {
  if (fd_ < 0) return -1;
  for (;;) {
    const ssize_t n = ::read(fd_, data, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error_ = SystemText(errno);
      return -1;
    }
  }
}

bool InputFile::ReadExactly(void* data, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const long long n = Read(p, size);
    if (n <= 0) {
      if (n == 0) error_ = "ends early";
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) {
  if (fd_ < 0) return false;
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = SystemText(errno);
      return false;
    }
    if (n == 0) {
      error_ = "ends early";
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool InputFile::Seek(std::uint64_t offset) {
  if (fd_ < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

namespace {

template <typename Buffer>
bool ReadWhole(const std::string& path, Buffer& out, std::string* reason,
               std::uint64_t maxSize) {
  out.clear();
  InputFile file;
  if (!file.Open(path)) {
    if (reason) *reason = file.Error();
    return false;
  }
  if (file.Size() > maxSize) {
    if (reason) *reason = "is too large";
    return false;
  }
  out.resize(static_cast<std::size_t>(file.Size()));
  std::size_t got = 0;
  // The file may grow or shrink while it is read: read until it ends.
  for (;;) {
    if (got == out.size()) {
      if (out.size() >= maxSize) {
        char probe;
        const long long n = file.Read(&probe, 1);
        if (n == 0) break;
        if (reason) *reason = n < 0 ? file.Error() : "is too large";
        out.clear();
        return false;
      }
      out.resize(std::min<std::uint64_t>(maxSize, out.size() + 65536 + out.size() / 2));
    }
    const long long n = file.Read(out.data() + got, out.size() - got);
    if (n < 0) {
      if (reason) *reason = file.Error();
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::string* reason, std::uint64_t maxSize) {
  return ReadWhole(path, out, reason, maxSize);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string* reason,
                   std::uint64_t maxSize) {
  return ReadWhole(path, out, reason, maxSize);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsWriteProtected(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

namespace {

// Where a path that does not exist yet would be made: links followed, its
// folder made absolute. Empty when the folder does not exist.
std::string PlaceOf(const std::string& path) {
  const std::string resolved = ResolveLinks(path);
  char* folder = ::realpath(FolderOf(resolved).c_str(), nullptr);
  if (folder == nullptr) return {};
  std::string place = std::string(folder) + "/" + NameOf(resolved);
  std::free(folder);
  return place;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first {};
  struct stat second {};
  const bool firstExists = ::stat(a.c_str(), &first) == 0;
  const bool secondExists = ::stat(b.c_str(), &second) == 0;
  if (firstExists || secondExists) {
    return firstExists && secondExists && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
  }
  const std::string place = PlaceOf(a);
  return !place.empty() && place == PlaceOf(b);
}

std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return current;
    link.resize(static_cast<std::size_t>(n));
    current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
  }
  return current;
}

// --------------------------------------------------------------- OutputFile

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Record(const std::string& what, int error) {
  if (error_.empty()) error_ = what.empty() ? SystemText(error) : what + ": " + SystemText(error);
}

bool OutputFile::Create(const std::string& target) {
  Discard();
  error_.clear();
  inPlace_ = false;
  hasMode_ = false;
  IgnoreFileSizeSignal();
  if (target.empty()) {
    error_ = SystemText(ENOENT);
    return false;
  }
  target_ = ResolveLinks(target);
  for (const std::string& source : sources_) {
    if (IsSameFile(target_, source)) {
      error_ = kSameFileAsSource;
      return false;
    }
  }

  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists) {
    if (!S_ISREG(info.st_mode)) {
      error_ = NotAFileReason(info.st_mode);
      return false;
    }
    hasMode_ = true;
    mode_ = info.st_mode & 07777;
  }

  int createError = 0;
  for (int attempt = 0; attempt < 32; ++attempt) {
    working_ = SiblingName(target_, ".part");
    // 0666 lets the umask decide for a new file, as any newly created file.
    fd_ = ::open(working_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ >= 0) break;
    createError = errno;
    if (createError != EEXIST) break;
  }
  if (fd_ >= 0) {
    if (hasMode_ && ::fchmod(fd_, mode_) != 0) {
      // Keeping the permission bits matters more than the file itself.
      Record("", errno);
      Discard();
      return false;
    }
    if (exists) {
      // Owner and group stay where we may keep them; refusals are harmless.
      if (::fchown(fd_, info.st_uid, info.st_gid) != 0) {
        (void)0;
      }
    }
    return true;
  }
  working_.clear();

  // A folder that takes no new file: an existing target that may be written
  // is replaced by a copy over it, as a plain save would write it.
  if (exists && (createError == EACCES || createError == EPERM)) {
    return OpenInPlace(createError, info.st_dev, info.st_ino);
  }
  Record("", createError);
  return false;
}

bool OutputFile::OpenInPlace(int createError, dev_t device, ino_t inode) {
  const std::string folder = FolderOf(target_);
  const std::string noNewFile = "the folder " + folder + " takes no new file (" +
                                SystemText(createError) + ")";
  // Read and write: the older bytes are read to be kept. Nothing is changed
  // before Commit().
  targetFd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (targetFd_ < 0) {
    const int error = errno;
    const int writeOnly = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (writeOnly >= 0) {
      ::close(writeOnly);
      error_ = noNewFile + " and the older file cannot be read to keep its bytes";
    } else {
      Record("", error);
    }
    return false;
  }
  struct stat opened {};
  if (::fstat(targetFd_, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != device ||
      opened.st_ino != inode) {
    error_ = "changed while it was opened";
    Discard();
    return false;
  }
  if (WritesChangesToNewBlocks(targetFd_)) {
    error_ = noNewFile + " and its file system cannot overwrite the older file safely";
    Discard();
    return false;
  }
  int scratchError = 0;
  fd_ = OpenScratchFile(scratchError);
  if (fd_ < 0) {
    error_ = noNewFile + " and no temporary file could be made: " + SystemText(scratchError);
    Discard();
    return false;
  }
  inPlace_ = true;
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!error_.empty()) return false;
  if (fd_ < 0) {
    error_ = SystemText(EBADF);
    return false;
  }
  int error = 0;
  if (!WriteLoop(fd_, data, size, error)) {
    Record("", error);
    return false;
  }
  return true;
}

bool OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (!error_.empty()) return false;
  if (fd_ < 0) {
    error_ = SystemText(EBADF);
    return false;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Record("", errno);
      return false;
    }
    if (n == 0) {
      Record("", ENOSPC);
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool OutputFile::WriteAtFromAnyThread(std::uint64_t offset, const void* data, std::size_t size) const {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

void OutputFile::Preallocate(std::uint64_t size) {
  if (fd_ < 0 || !error_.empty() || size == 0) return;
  // Refusals (no support, no room) leave the file as it was; the writes
  // themselves then report a full disk.
  (void)::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
}

void OutputFile::Fail(const std::string& reason) {
  if (error_.empty()) error_ = reason.empty() ? "failed" : reason;
}

bool OutputFile::Truncate(std::uint64_t size) {
  if (!error_.empty() || fd_ < 0) return false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    Record("", errno);
    return false;
  }
  return true;
}

bool OutputFile::Finish() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = SystemText(EBADF);
    return false;
  }
  // In place, the new bytes stay open to be copied.
  if (inPlace_) return error_.empty();
  if (error_.empty() && sync_ && ::fsync(fd_) != 0) Record("", errno);
  // A delayed write error (NFS, a full disk) can still show at close.
  if (::close(fd_) != 0) Record("", errno);
  fd_ = -1;
  return error_.empty();
}

bool OutputFile::Overwrite() {
  struct stat older {};
  struct stat made {};
  if (::fstat(targetFd_, &older) != 0 || ::fstat(fd_, &made) != 0) {
    Record("", errno);
    return false;
  }
  olderSize_ = static_cast<std::uint64_t>(older.st_size);
  newSize_ = static_cast<std::uint64_t>(made.st_size);
  overwritten_ = 0;
  cut_ = false;
  const std::uint64_t overlap = std::min(olderSize_, newSize_);
  int error = 0;
  std::uint64_t done = 0;

  // The older file is kept first, whole: the bytes the copy overwrites, and
  // those past a shorter new file that are cut off at the end.
  keptFd_ = OpenScratchFile(error);
  if (keptFd_ < 0 || !CopyRange(targetFd_, keptFd_, 0, olderSize_, done, error)) {
    Record("cannot keep the older file", error);
    return false;
  }

  // Growth is what a full disk or a file size limit refuses: the space of
  // the whole new length is set aside, holes of the older file included,
  // and bytes past the older end are written, all before an older byte
  // changes. A refusal leaves the older length and bytes.
  auto refuseGrowth = [&](int why) {
    Record("", why);
    struct stat now {};
    if (::fstat(targetFd_, &now) == 0 && static_cast<std::uint64_t>(now.st_size) != olderSize_ &&
        ::ftruncate(targetFd_, static_cast<off_t>(olderSize_)) != 0) {
      error_ += "; the older file could not be put back: " + SystemText(errno);
    }
    return false;
  };
  if (newSize_ > 0 && ::fallocate(targetFd_, 0, 0, static_cast<off_t>(newSize_)) != 0) {
    error = errno;
    // Where space cannot be set aside at all, writing the tail first still
    // finds a refusal before the older bytes change.
    if (error != EOPNOTSUPP && error != ENOSYS) return refuseGrowth(error);
  }
  if (newSize_ > olderSize_ &&
      !CopyRange(fd_, targetFd_, olderSize_, newSize_ - olderSize_, done, error)) {
    return refuseGrowth(error);
  }

  // Only blocks the target already has are written from here on, and only
  // bytes written are put back should this fail anyway.
  const bool copied = CopyRange(fd_, targetFd_, 0, overlap, overwritten_, error);
  if (!copied || ::fdatasync(targetFd_) != 0) {
    if (copied) error = errno;
    Record("", error);
    PutOlderBack();
    return false;
  }
  return true;
}

bool OutputFile::Settle() {
  if (newSize_ >= olderSize_) return true;
  if (::ftruncate(targetFd_, static_cast<off_t>(newSize_)) != 0) {
    Record("", errno);
    PutOlderBack();
    return false;
  }
  cut_ = true;
  return true;
}

void OutputFile::PutOlderBack() {
  if (targetFd_ < 0 || keptFd_ < 0) return;
  std::uint64_t done = 0;
  int error = 0;
  // Only what was overwritten is written back, within blocks the file has;
  // a tail cut off (a later file of a set failed) takes back the blocks
  // the cut has just freed.
  bool back = CopyRange(keptFd_, targetFd_, 0, overwritten_, done, error) &&
              (!cut_ || CopyRange(keptFd_, targetFd_, newSize_, olderSize_ - newSize_, done, error));
  if (back && ::ftruncate(targetFd_, static_cast<off_t>(olderSize_)) != 0) back = false, error = errno;
  if (back && ::fdatasync(targetFd_) != 0) back = false, error = errno;
  if (!back) error_ += "; the older file could not be put back: " + SystemText(error);
  overwritten_ = 0;
  cut_ = false;
}

bool OutputFile::Commit() {
  if (fd_ < 0 && working_.empty()) {
    if (error_.empty()) error_ = SystemText(EBADF);
    return false;
  }
  if (!Finish()) {
    Discard();
    return false;
  }
  if (inPlace_) {
    const bool placed = Overwrite() && Settle();
    Discard();
    return placed;
  }
  if (::rename(working_.c_str(), target_.c_str()) != 0) {
    Record("", errno);
    Discard();
    return false;
  }
  working_.clear();
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  for (int* fd : {&targetFd_, &keptFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!inPlace_ && !working_.empty()) ::unlink(working_.c_str());
  working_.clear();
}

bool CommitTogether(const std::vector<OutputFile*>& files, std::string* reason) {
  auto failAll = [&](const std::string& why) {
    for (OutputFile* f : files) f->Discard();
    if (reason) *reason = why;
    return false;
  };
  for (OutputFile* f : files) {
    if (f->Failed() || (!f->IsOpen() && f->working_.empty())) {
      return failAll(f->Error().empty() ? SystemText(EBADF) : f->Error());
    }
  }
  for (OutputFile* f : files) {
    if (!f->Finish()) return failAll(f->Error());
  }

  // Targets written in place are overwritten first; each keeps its older
  // bytes until the whole set is in place, so that a failure later on can
  // put them back.
  std::vector<OutputFile*> overwritten;
  auto putBack = [&] {
    for (OutputFile* f : overwritten) f->PutOlderBack();
  };
  for (OutputFile* f : files) {
    if (!f->inPlace_) continue;
    if (!f->Overwrite()) {
      putBack();
      return failAll(f->target_ + ": " + f->Error());
    }
    overwritten.push_back(f);
  }

  // Each older file is kept under a second name until every new file is in
  // place, so that a failure halfway can put the older ones back.
  struct Step {
    OutputFile* file;
    std::string backup;
    bool linked = false;   // backup is a second link; the target still exists
    bool moved = false;    // backup took the target's place
    bool placed = false;   // the new file is at the target
  };
  std::vector<Step> steps;
  for (OutputFile* f : files) {
    if (!f->inPlace_) steps.push_back({f, {}, false, false, false});
  }

  auto rollBack = [&](const std::string& why) {
    putBack();
    for (Step& s : steps) {
      if (s.placed) {
        if (!s.backup.empty()) {
          ::rename(s.backup.c_str(), s.file->target_.c_str());
        } else {
          ::unlink(s.file->target_.c_str());
        }
      } else if (s.moved) {
        ::rename(s.backup.c_str(), s.file->target_.c_str());
      } else if (s.linked) {
        ::unlink(s.backup.c_str());
      }
      // A file already renamed has no new file to remove.
      if (s.placed) s.file->working_.clear();
    }
    for (OutputFile* f : files) f->Discard();
    if (reason) *reason = why;
    return false;
  };

  for (Step& s : steps) {
    OutputFile* f = s.file;
    struct stat info {};
    if (::lstat(f->target_.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode)) return rollBack(f->target_ + ": " + NotAFileReason(info.st_mode));
      s.backup = SiblingName(f->target_, ".old");
      if (::link(f->target_.c_str(), s.backup.c_str()) == 0) {
        s.linked = true;
      } else if (::rename(f->target_.c_str(), s.backup.c_str()) == 0) {
        s.moved = true;
      } else {
        const int error = errno;
        s.backup.clear();
        return rollBack(f->target_ + ": " + SystemText(error));
      }
    }
    if (::rename(f->working_.c_str(), f->target_.c_str()) != 0) {
      const int error = errno;
      return rollBack(f->target_ + ": " + SystemText(error));
    }
    s.placed = true;
    s.linked = false;
    s.moved = false;
  }
  // Longer older files written in place are cut to their new length last.
  for (OutputFile* f : overwritten) {
    if (!f->Settle()) return rollBack(f->target_ + ": " + f->Error());
  }
  for (Step& s : steps) {
    if (!s.backup.empty()) ::unlink(s.backup.c_str());
    s.file->working_.clear();
  }
  for (OutputFile* f : files) f->Discard();
  return true;
}

bool WriteWholeFile(const std::string& path, const void* head, std::size_t headSize,
                    const void* body, std::size_t bodySize, std::string* reason) {
  OutputFile file;
  bool ok = file.Create(path) && file.Write(head, headSize) &&
            (bodySize == 0 || file.Write(body, bodySize)) && file.Commit();
  if (!ok && reason) *reason = file.Error();
  return ok;
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string* reason) {
  return WriteWholeFile(path, data, size, nullptr, 0, reason);
}

}  // namespace platform
