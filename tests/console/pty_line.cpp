/*
 * Puts a simulated board behind a terminal device: a thread reads what the host sends, feeds it to
 * the simulator and writes the answer back, at a limited intake rate and with a late or streaming
 * second part where asked. The constructor opens the device before it starts the thread, and Stop
 * joins the thread before it closes the descriptor. The mutex covers only the simulator calls, so
 * sending and waiting never hold it.
 */
#include "tests/console/pty_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace boardsim {

BoardServer::BoardServer(BoardSimulator& board, const std::string& path, int hostToBoardRate)
    : board_(board), rate_(hostToBoardRate) {
  fd_ = OpenRaw(path);
  if (fd_ < 0) throw std::runtime_error("cannot open " + path);
  thread_ = std::thread([this] { Serve(); });
}

BoardServer::~BoardServer() { Stop(); }

void BoardServer::Stop() {
  // A second call, such as the destructor's after an explicit Stop, finds nothing to join or
  // close.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool BoardServer::Send(const std::string& out) {
  size_t done = 0;
  while (done < out.size() && !stop_) {
    const ssize_t w = ::write(fd_, out.data() + done, out.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else {
      // A write that takes nothing is retried once there is room or 20 ms have passed, so stop_ is
      // seen soon even if the host has stopped reading.
      pollfd q{fd_, POLLOUT, 0};
      ::poll(&q, 1, 20);
    }
  }
  return !stop_;
}

bool BoardServer::HostSpeaks(int ms) {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

void BoardServer::Serve() {
  using Clock = std::chrono::steady_clock;
  std::vector<uint8_t> buffer(65536);
  // A slow line: a credit of bytes that grows at the line's rate and holds
  // at most 20 ms of them, so an idle line gives no burst.
  const double most = rate_ > 0 ? std::max(16.0, rate_ / 50.0) : 0;
  double credit = most;
  Clock::time_point last = Clock::now();
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    size_t want = buffer.size();
    if (rate_ > 0) {
      const Clock::time_point now = Clock::now();
      // At 3840 bytes a second the cap is 76.8 bytes, and 5 ms of waiting earn 19.2.
      credit = std::min(most, credit + std::chrono::duration<double>(now - last).count() * rate_);
      last = now;
      if (credit < 1) {
        ::usleep(2000);
        continue;
      }
      want = std::min<size_t>(want, static_cast<size_t>(credit));
    }
    const ssize_t n = ::read(fd_, buffer.data(), want);
    if (n <= 0) {
      ::usleep(2000);
      continue;
    }
    credit -= static_cast<double>(n);
    std::string out;
    BoardSimulator::Later later;
    bool hasLater = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Both calls share one lock, so the late part taken belongs to the bytes just fed.
      out = board_.Feed(buffer.data(), static_cast<size_t>(n));
      hasLater = board_.TakeLater(later);
    }
    if (!Send(out)) break;
    if (!hasLater) continue;
    // The board is busy: it reads nothing until the late part has gone.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(later.delayMs);
    while (!stop_ && Clock::now() < until) ::usleep(5000);
    if (!Send(later.bytes)) break;
    if (later.stream) {
      // Filler at about 25,600 bytes a second until the host sends again.
      const std::string filler(256, 'a');
      const Clock::time_point end = Clock::now() + std::chrono::milliseconds(later.streamMs);
      while (!stop_ && Clock::now() < end && !HostSpeaks(10)) {
        if (!Send(filler)) break;
      }
    }
  }
}

}  // namespace boardsim
