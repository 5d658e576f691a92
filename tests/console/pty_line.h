// A serial line made of two pseudo-terminals linked by socat, and a board
// simulator serving one end of it from a thread of its own.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tests/console/board_sim.h"

namespace boardsim {

class SocatLine {
 public:
  // Starts socat with the two ends as links in `dir`. Throws when socat is
  // missing or the links do not appear.
  explicit SocatLine(const std::filesystem::path& dir);
  // One pseudo-terminal at `link`, joined to another socat address (for
  // example "tcp:127.0.0.1:1234"); the other end's path stays empty.
  SocatLine(const std::filesystem::path& link, const std::string& other);
  ~SocatLine();
  SocatLine(const SocatLine&) = delete;
  SocatLine& operator=(const SocatLine&) = delete;
  std::string BoardPath() const { return board_.string(); }
  std::string HostPath() const { return host_.string(); }

 private:
  void Start(const std::string& a, const std::string& b);
  std::filesystem::path board_, host_;
  int pid_ = -1;
};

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

// Opens a serial device raw (8N1, no echo); -1 on failure.
int OpenRaw(const std::string& path);

}  // namespace boardsim
