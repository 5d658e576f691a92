#include "movie/movie_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

MovieFile::~MovieFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MovieFile::Fail(const char* what, int error) {
  if (error_.empty()) error_ = std::string(what) + " " + path_.string() + ": " + std::strerror(error);
  return false;
}

bool MovieFile::Create(const std::filesystem::path& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  length_ = 0;
  writeFailed_ = false;
  error_.clear();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return Fail("cannot create", errno);
  return true;
}

bool MovieFile::WriteFully(uint64_t offset, const void* data, size_t size) {
  if (fd_ < 0) return Fail("not open:", EBADF);
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeFailed_ = true;
      return Fail("cannot write", n < 0 ? errno : ENOSPC);
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool MovieFile::Append(const void* data, size_t size) {
  if (writeFailed_) return false;
  if (!WriteFully(length_, data, size)) return false;
  length_ += size;
  return true;
}

bool MovieFile::AppendZeros(uint64_t count) {
  static const uint8_t zeros[4096] = {};
  while (count > 0) {
    const size_t n = count < sizeof zeros ? size_t(count) : sizeof zeros;
    if (!Append(zeros, n)) return false;
    count -= n;
  }
  return true;
}

bool MovieFile::PadTo16() { return AppendZeros((16 - (length_ & 15)) & 15); }

bool MovieFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (writeFailed_) return false;
  if (!WriteFully(offset, data, size)) return false;
  if (offset + size > length_) length_ = offset + size;
  return true;
}

bool MovieFile::ReadAt(uint64_t offset, void* data, size_t size) {
  if (fd_ < 0) return Fail("not open:", EBADF);
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot read", n < 0 ? errno : EIO);
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool MovieFile::Close() {
  if (fd_ < 0) return !writeFailed_;
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) {
    writeFailed_ = true;
    return Fail("cannot write", errno);
  }
  return !writeFailed_;
}
