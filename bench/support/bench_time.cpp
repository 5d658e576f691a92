// bench_time [--out FILE] [--err FILE] PROGRAM [ARGUMENT...]
// Runs PROGRAM from the PATH with its arguments (no shell, standard input
// closed), its standard output and error to the files given (the same file
// for both when both name it), and prints the seconds it took on standard
// output. The exit status is the program's (127 when it could not be run).
#include "bench/support/run_program.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  bench::Streams streams;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) {
      streams.out = argv[i + 1];
    } else if (std::strcmp(argv[i], "--err") == 0) {
      streams.err = argv[i + 1];
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: bench_time [--out FILE] [--err FILE] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const bench::RunResult result = bench::Run(std::vector<std::string>(argv + i, argv + argc), streams);
  std::printf("%.9f\n", result.seconds);
  return result.status < 0 ? 1 : result.status;
}
