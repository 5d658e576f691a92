#include "platform/image/file_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A file size limit would otherwise end the program with SIGXFSZ instead of
// letting the write fail like a full disk does.
void IgnoreFileSizeSignal() {
  static const bool done = [] {
    struct sigaction old {};
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      signal(SIGXFSZ, SIG_IGN);
    }
    return true;
  }();
  (void)done;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::uint8_t* head, std::size_t headSize,
                    const std::uint8_t* body, std::size_t bodySize) {
  IgnoreFileSizeSignal();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  bool ok = WriteAll(fd, head, headSize) && WriteAll(fd, body, bodySize);
  if (::close(fd) != 0) ok = false;
  // Only a regular file that we were writing is removed, never a device.
  if (!ok && regular) ::unlink(path.c_str());
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  return WriteWholeFile(path, data, size, nullptr, 0);
}

}  // namespace platform
