// How the benchmarks run the outside programs they compare against: from an
// argument vector, never through a shell, found on the PATH, with standard
// input closed (read from /dev/null), and timed from start to end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds from `start` until now.
double SecondsSince(Clock::time_point start);

// Where a program's output goes: a path for standard output and one for
// standard error (created or emptied; the same path for both gives one file),
// or, left empty, the benchmark's own stream.
struct Streams {
  std::string out;
  std::string err;
};

// Streams that drop everything the program prints.
Streams Quiet();

// What a run ended with: the exit status (-1 when the program did not end by
// itself, 127 when it could not be started) and the wall time it took.
struct RunResult {
  int status = -1;
  double seconds = 0;
  bool Succeeded() const { return status == 0; }
};

// Whether `name` is a program on the PATH.
bool HaveProgram(const std::string& name);

// Starts argv[0] with `argv`; the process id, or -1 after a message on
// standard error naming the program when it cannot be started (not on the
// PATH, or an output file cannot be made).
pid_t Start(const std::vector<std::string>& argv, const Streams& streams = {});

// Waits for a started program: its exit status, or -1 when it did not end by
// itself (or `pid` is -1).
int Wait(pid_t pid);

// Runs a program to its end and times it.
RunResult Run(const std::vector<std::string>& argv, const Streams& streams = {});

// Runs a program to its end and times it; what it writes to standard output
// and standard error is kept in `output` instead of being shown.
RunResult RunKeepingOutput(const std::vector<std::string>& argv, std::string& output);

// Runs a program to its end and gives what it wrote to standard output
// (empty when it could not be started).
std::string Capture(const std::vector<std::string>& argv);

}  // namespace bench
