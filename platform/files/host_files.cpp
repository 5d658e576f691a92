#include "platform/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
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

}  // namespace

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

  // A folder that takes no new file: the target itself is written, as a
  // plain save would, when it exists and may be written.
  if (inPlaceAllowed_ && exists && (createError == EACCES || createError == EPERM)) {
    // Open for reading too where allowed, as the new file is, so that a
    // writer may read back what it wrote.
    fd_ = ::open(target_.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0 && errno == EACCES) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    }
    if (fd_ >= 0) {
      inPlace_ = true;
      working_ = target_;
      return true;
    }
    createError = errno;
  }
  Record("", createError);
  return false;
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
  if (error_.empty() && sync_ && ::fsync(fd_) != 0) Record("", errno);
  // A delayed write error (NFS, a full disk) can still show at close.
  if (::close(fd_) != 0) Record("", errno);
  fd_ = -1;
  return error_.empty();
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
  if (!inPlace_ && ::rename(working_.c_str(), target_.c_str()) != 0) {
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
  for (OutputFile* f : files) steps.push_back({f, {}, false, false, false});

  auto rollBack = [&](const std::string& why) {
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
      // A file written in place, or already renamed, has no new file to remove.
      if (s.file->inPlace_ || s.placed) s.file->working_.clear();
      s.file->Discard();
    }
    if (reason) *reason = why;
    return false;
  };

  for (Step& s : steps) {
    OutputFile* f = s.file;
    if (f->inPlace_) {
      s.placed = false;
      continue;
    }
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
  for (Step& s : steps) {
    if (!s.backup.empty()) ::unlink(s.backup.c_str());
    s.file->working_.clear();
  }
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
