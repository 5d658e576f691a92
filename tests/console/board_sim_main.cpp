// board_sim: the simulated board on a serial device (one end of a socat
// pseudo-terminal pair), for trying the console and for benchmarks.
//   board_sim DEVICE [--log FILE] [--nak N] [--bad-checksum N] [--noise TEXT]
//             [--silent] [--dollar-ack] [--cap N] [--error-replies]
//             [--delay-reply PREFIX MS] [--silence-once PREFIX MS]
//             [--stream-reads N] [--endless-reply N]
//             [--line-rate BYTES_PER_SECOND] [--flash-read-errors] [--echo]
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/console/board_sim.h"
#include "tests/console/pty_line.h"

namespace {
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: board_sim DEVICE [options]\n");
    return 2;
  }
  boardsim::BoardSimulator board;
  std::string log;
  int rate = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "board_sim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--log") log = next();
    else if (a == "--nak") board.faults.nakRequests = std::atoi(next().c_str());
    else if (a == "--bad-checksum") board.faults.badChecksumReplies = std::atoi(next().c_str());
    else if (a == "--noise") board.faults.noise = next();
    else if (a == "--silent") board.faults.silent = true;
    else if (a == "--dollar-ack") board.faults.dollarAck = true;
    else if (a == "--cap") board.faults.replyCap = std::strtoul(next().c_str(), nullptr, 0);
    else if (a == "--error-replies") board.faults.errorReplies = true;
    else if (a == "--delay-reply") {
      board.faults.delayPrefix = next();
      board.faults.delayMs = std::atoi(next().c_str());
    } else if (a == "--silence-once") {
      board.faults.silencePrefix = next();
      board.faults.silenceMs = std::atoi(next().c_str());
    } else if (a == "--stream-reads") board.faults.streamReads = std::atoi(next().c_str());
    else if (a == "--endless-reply") {
      board.faults.streamReads = std::atoi(next().c_str());
      board.faults.streamHasDollar = true;
    } else if (a == "--line-rate") rate = std::atoi(next().c_str());
    else if (a == "--flash-read-errors") board.faults.flashReadErrors = true;
    else if (a == "--echo") board.faults.echo = true;
    else {
      std::fprintf(stderr, "board_sim: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  boardsim::BoardServer server(board, argv[1], rate);
  while (!g_stop) ::usleep(50000);
  server.Stop();
  if (!log.empty()) {
    std::ofstream out(log, std::ios::binary);
    out << board.HostLog();
  }
  return 0;
}
