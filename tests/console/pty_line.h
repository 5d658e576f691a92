// A board simulator serving one end of a serial line (tests/support's socat
// line) from a thread of its own.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tests/console/board_sim.h"
#include "tests/support/socat_line.h"

namespace boardsim {

using testsupport::OpenRaw;
using testsupport::SocatLine;

// Serves `board` on the serial device at `path` until Stop. With a
// `hostToBoardRate` (bytes a second) the board takes the host's bytes no
// faster than that, as a slow serial line would carry them.
class BoardServer {
 public:
  BoardServer(BoardSimulator& board, const std::string& path, int hostToBoardRate = 0);
  ~BoardServer();
  void Stop();
  // Runs f with the simulator locked against the serving thread.
  template <class F>
  auto WithBoard(F f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(board_);
  }

 private:
  void Serve();
  // Writes all of `bytes`; false when stopped.
  bool Send(const std::string& bytes);
  // Waits up to ms for the host to send again; true when it did.
  bool HostSpeaks(int ms);
  BoardSimulator& board_;
  int rate_ = 0;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::thread thread_;
};

}  // namespace boardsim
