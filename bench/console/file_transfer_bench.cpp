// Wire bytes and time of the console's filewrite and fileread (binary and
// hexadecimal mode) through the simulated board, against gdb's "restore" and
// "dump binary memory" to gdbserver. Both run over a pair of
// pseudo-terminals joined by a relay that counts every byte on the line.
//   console_file_transfer_bench [SIZE_MIB ...]     (default: 1 16)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/my_link_warden.h"
#include "tests/console/board_sim.h"
#include "tests/console/pty_line.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Two pseudo-terminals whose masters are joined by a thread that copies and
// counts. Each slave is opened here too and set raw, so the line settings
// hold and the masters never see a hang-up between clients.
class CountingLine {
 public:
  // Opens each master, then the slave that ptsname names, and keeps both descriptors for the
  // object's whole life.
  CountingLine() {
    for (int i = 0; i < 2; ++i) {
      master_[i] = posix_openpt(O_RDWR | O_NOCTTY);
      grantpt(master_[i]);
      unlockpt(master_[i]);
      name_[i] = ptsname(master_[i]);
      keep_[i] = ::open(name_[i].c_str(), O_RDWR | O_NOCTTY);
      termios t{};
      tcgetattr(keep_[i], &t);
      cfmakeraw(&t);
      tcsetattr(keep_[i], TCSANOW, &t);
      // Non-blocking masters let a write to a full terminal return at once, so Relay can wait for
      // room in steps of 20 ms instead of being stuck inside write.
      fcntl(master_[i], F_SETFL, O_NONBLOCK);
    }
    // Started last, since Relay uses both masters from its first pass.
    thread_ = std::thread([this] { Relay(); });
  }
  // The order matters: the flag, then the join, then the closing, so that the relay never polls a
  // closed descriptor. An idle relay sees the flag when its poll times out, within about 20 ms.
  ~CountingLine() {
    stop_ = true;
    thread_.join();
    for (int i = 0; i < 2; ++i) {
      ::close(keep_[i]);
      ::close(master_[i]);
    }
  }
  const std::string& Host() const { return name_[0]; }
  const std::string& Board() const { return name_[1]; }
  // The sum of both directions, so acknowledgements and protocol framing count as well as the
  // payload.
  uint64_t Bytes() const { return counted_[0] + counted_[1]; }
  void Reset() { counted_[0] = counted_[1] = 0; }

 private:
  void Relay() {
    std::vector<char> buffer(1 << 16);
    while (!stop_) {
      pollfd p[2] = {{master_[0], POLLIN, 0}, {master_[1], POLLIN, 0}};
      // The timeout bounds how long an idle relay takes to notice stop_; a timeout and a failed
      // poll both simply go round again.
      if (::poll(p, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & POLLIN)) continue;
        const ssize_t n = ::read(master_[i], buffer.data(), buffer.size());
        if (n <= 0) continue;
        // Counted where it is read and not again where it is written, so a byte crossing the line
        // counts once.
        counted_[i] += static_cast<uint64_t>(n);
        ssize_t done = 0;
        // A terminal may take only part of a block. If 4,096 bytes were read and 1,000 written,
        // the next write starts at offset 1,000 with 3,096 left; when nothing is taken, the loop
        // waits for POLLOUT and tries again, so no byte is dropped.
        while (done < n) {
          const ssize_t w = ::write(master_[1 - i], buffer.data() + done, static_cast<size_t>(n - done));
          if (w > 0) {
            done += w;
          } else {
            pollfd q{master_[1 - i], POLLOUT, 0};
            ::poll(&q, 1, 20);
          }
        }
      }
    }
  }
  // Index 0 is the host's end and 1 the board's in all these arrays, which makes 1 - i the
  // opposite end in Relay.
  int master_[2] = {-1, -1};
  int keep_[2] = {-1, -1};
  std::string name_[2];
  // Atomic because the relay thread adds to them while the main thread reads and clears them.
  std::atomic<uint64_t> counted_[2] = {0, 0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Starts a program found through PATH, with empty input and both output streams in the log, and
// returns without waiting. The caller owes a Wait for the returned process id.
int Spawn(const std::vector<std::string>& args, const std::string& log) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // The pointers refer to the strings in args, which stay alive until exec replaces the process;
    // execvp needs the closing null. If the program cannot be started, the child exits with 127,
    // which Wait then returns.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Gives the exit status, or -1 for a process ended by a signal, as the gdbserver killed in
// GdbSession is.
int Wait(int pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command goes through the shell, so builtins such as "command -v" work. A pipe that cannot be
// opened gives the same empty string as a command that prints nothing.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char b[4096];
  size_t n;
  while ((n = std::fread(b, 1, sizeof b, p)) > 0) out.append(b, n);
  ::pclose(p);
  return out;
}

struct Result {
  uint64_t wire = 0;
  double seconds = 0;
  bool ok = false;
};

// One gdb session against a fresh gdbserver: connect, the given commands,
// kill. Wire bytes and wall time of the whole session.
Result GdbSession(const std::string& program, const std::vector<std::string>& commands) {
  CountingLine line;
  const int server = Spawn({"gdbserver", line.Board(), program}, "/dev/null");
  ::usleep(300000);
  // The pause before this gives gdbserver time to open its terminal; clearing here leaves out
  // whatever crossed the line before gdb starts.
  line.Reset();
  // -nx keeps personal gdb start-up files out of the measurement, and the local sysroot stops gdb
  // from fetching library files over the line, which would add to the wire bytes.
  std::vector<std::string> args = {"gdb", "-batch", "-nx", "-ex", "set sysroot /",
                                   "-ex", "target remote " + line.Host()};
  for (const auto& c : commands) {
    args.push_back("-ex");
    args.push_back(c);
  }
  args.push_back("-ex");
  args.push_back("kill");
  const auto start = Clock::now();
  // The time includes gdb's own start and connection, which is why main subtracts a session
  // without commands.
  const int rc = Wait(Spawn(args, "/tmp/console_bench_gdb.log"));
  const auto end = Clock::now();
  Result r{line.Bytes(), Seconds(start, end), rc == 0};
  ::kill(server, SIGKILL);
  // Reaps the killed server; its -1 is of no interest.
  Wait(server);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1, 16};
  for (const char* p : {"gdb", "gdbserver", "gcc", "nm"}) {
    if (Capture(std::string("command -v ") + p).empty()) {
      std::fprintf(stderr, "%s is missing: install gdb, gdbserver and build-essential\n", p);
      return 1;
    }
  }
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/console_bench_XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  {
    std::ofstream c(dir / "target.c");
    // The buffer has 17 MiB, enough for the larger default size of 16.
    c << "#include <stdio.h>\nunsigned char target_buffer[17 << 20];\n"
         "int main(void) { printf(\"%d\\n\", target_buffer[0]); return 0; }\n";
  }
  const std::string program = (dir / "target").string();
  // Static and not position-independent, so the address nm reads from the file is also the address
  // in the running program.
  if (std::system(("gcc -O0 -static -no-pie -o " + program + " " + (dir / "target.c").string()).c_str()) != 0)
    return 1;
  unsigned long address = 0;
  {
    std::istringstream in(Capture("nm " + program));
    // An nm line has 16 hexadecimal digits, a type letter and the name. The suffix compared is 14
    // characters long, the leading space included, so a longer name that merely ends in
    // target_buffer does not match.
    for (std::string l; std::getline(in, l);)
      if (l.size() > 14 && l.substr(l.size() - 14) == " target_buffer") address = std::stoul(l.substr(0, 16), nullptr, 16);
  }
  std::printf("%-10s %6s %-6s %12s %12s %10s %10s %8s\n", "operation", "MiB", "mode", "ours B/B",
              "gdb B/B", "ours s", "gdb s", "ratio");
  for (int mib : sizes) {
    const size_t size = static_cast<size_t>(mib) << 20;
    std::vector<uint8_t> data(size);
    // Seeded anew for each size, so every run transfers the same bytes.
    std::mt19937 rng(12345);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    const std::string file = (dir / "data.bin").string();
    // The temporary stream closes at the end of the statement, so the file is complete before gdb
    // or the console opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(size));

    // gdb: a baseline session, one with restore, one with restore and dump.
    char range[128];
    std::snprintf(range, sizeof range, "0x%lx 0x%lx", address, address + size);
    char at[32];
    std::snprintf(at, sizeof at, "0x%lx", address);
    const std::string dumped = (dir / "gdb_dump.bin").string();
    const Result base = GdbSession(program, {});
    const Result restore = GdbSession(program, {"restore " + file + " binary " + at});
    const Result dump =
        GdbSession(program, {"restore " + file + " binary " + at, "dump binary memory " + dumped + " " + range});
    const bool gdbOk = base.ok && restore.ok && dump.ok && fs::file_size(dumped) == size;
    // Subtracting the shorter session leaves the cost of the one added command. If base took
    // 20,000 bytes and restore 1,120,000 for 1 MiB, the write cost 1,100,000 / 1,048,576, about
    // 1.049 wire bytes per byte of data.
    const double gdbWriteWire = static_cast<double>(restore.wire - base.wire) / static_cast<double>(size);
    const double gdbWriteTime = restore.seconds - base.seconds;
    const double gdbReadWire = static_cast<double>(dump.wire - restore.wire) / static_cast<double>(size);
    const double gdbReadTime = dump.seconds - restore.seconds;

    // Each mode gets its own board, line and console, so the second starts without anything the
    // first wrote.
    for (int binary : {1, 0}) {
      boardsim::BoardSimulator board;
      CountingLine line;
      boardsim::BoardServer server(board, line.Board());
      console::CMyLinkWarden warden;
      // Drops the console's messages, so printing them is not part of the times.
      warden.SetOutput([](std::string_view) {});
      std::string command = "target com " + line.Host() + " 256000";
      if (warden.ExecuteLine(command.c_str()) != 1) {
        std::fprintf(stderr, "the simulated board did not answer\n");
        return 1;
      }
      warden.m_bBinaryMode = binary;
      // Clears the traffic of connecting, so only the filewrite is counted.
      line.Reset();
      command = "filewrite 0x20000000 " + file;
      auto start = Clock::now();
      const bool wrote = warden.ExecuteLine(command.c_str()) == 1;
      const double writeTime = Seconds(start, Clock::now());
      const uint64_t writeWire = line.Bytes();
      line.Reset();
      const std::string back = (dir / "ours_read.bin").string();
      command = "fileread 0x20000000 " + std::to_string(size) + " " + back;
      start = Clock::now();
      const bool read = warden.ExecuteLine(command.c_str()) == 1;
      const double readTime = Seconds(start, Clock::now());
      const uint64_t readWire = line.Bytes();
      // Stopped before the board's memory is compared with the data.
      server.Stop();
      const bool same = wrote && read && board.PeekRange(0x20000000, size) == data &&
                        fs::file_size(back) == size;
      const char* mode = binary ? "binary" : "hex";
      // The last column is our time over gdb's: 0.5 s against 2.0 s prints 0.250, and below 1 the
      // console is faster. One failed step marks both rows of the mode.
      std::printf("%-10s %6d %-6s %12.4f %12.4f %10.3f %10.3f %8.3f%s\n", "filewrite", mib, mode,
                  static_cast<double>(writeWire) / static_cast<double>(size), gdbWriteWire, writeTime,
                  gdbWriteTime, writeTime / gdbWriteTime, same && gdbOk ? "" : "  (FAILED)");
      std::printf("%-10s %6d %-6s %12.4f %12.4f %10.3f %10.3f %8.3f%s\n", "fileread", mib, mode,
                  static_cast<double>(readWire) / static_cast<double>(size), gdbReadWire, readTime,
                  gdbReadTime, readTime / gdbReadTime, same && gdbOk ? "" : "  (FAILED)");
      std::fflush(stdout);
    }
  }
  fs::remove_all(dir);
  return 0;
}
