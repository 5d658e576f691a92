// tilebake_bench [--16bit] PICTURE...
// Converts each picture to a .kzs surface beside it exactly as a "Tile Bake"
// run does (24-bit sources as 32-bit words, or as RGB565 with --16bit) and
// prints the run's log lines. Exit status 1 when any picture failed.
#include "tilebake/tilebake_batch.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool depth16 = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--16bit") == 0) {
    depth16 = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: tilebake_bench [--16bit] PICTURE...\n");
    return 2;
  }
  bool allCreated = true;
  for (int i = first; i < argc; ++i) {
    tilebake::FileOutcome outcome = tilebake::MakeSurfaceFile(argv[i], depth16);
    std::fputs(outcome.logLine.c_str(), stdout);
    allCreated = allCreated && outcome.created;
  }
  return allCreated ? 0 : 1;
}
