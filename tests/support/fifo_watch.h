// A FIFO that notices whether anything opened it to read. A reader that
// opens a FIFO with no writer blocks for ever; the watch opens the writing
// end whenever a reader waits (which a non-blocking open for writing
// finds), so such a reader is let go, and the test can tell that it
// happened instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace testsupport {

class FifoWatch {
 public:
  explicit FifoWatch(const std::filesystem::path& path) : path_(path) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_.string());
    thread_ = std::thread([this] {
      while (!stop_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~FifoWatch() {
    stop_ = true;
    thread_.join();
  }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // True when a reader had the FIFO open at some point.
  bool WasOpened() const { return opened_; }

 private:
  std::filesystem::path path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

}  // namespace testsupport
