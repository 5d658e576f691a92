// diskcaster_bench SOURCE OUTPUT SIZE_MIB [--sum]
// Makes a disk image exactly as DiskCaster's "Make" does and reports the time
// taken. Exit status 0 on success; otherwise the dialog's message is printed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/run_program.h"
#include "fatimage/generator.h"
#include "platform/files/host_files.h"

int main(int argc, char** argv) {
  // A file-size limit makes an image write fail with a message, not end us.
  platform::IgnoreFileSizeSignal();
  if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "--sum") != 0)) {
    std::fprintf(stderr, "usage: diskcaster_bench SOURCE OUTPUT SIZE_MIB [--sum]\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long size = std::strtoul(argv[3], &end, 10);
  if (!end || *end || size == 0 || size > 32768) {
    std::fprintf(stderr, "diskcaster_bench: SIZE_MIB must be 1 to 32768\n");
    return 2;
  }
  if (auto refused = fatimage::CheckMakeInputs(argv[1], argv[2])) {
    std::printf("%s\n", refused->c_str());
    return 1;
  }
  const auto start = bench::Clock::now();
  const auto result =
      fatimage::GenerateImage(argv[1], argv[2], static_cast<uint32_t>(size), argc == 5);
  const double seconds = bench::SecondsSince(start);
  if (!result.ok) {
    std::printf("%s\n", result.message.c_str());
    return 1;
  }
  std::fprintf(stderr, "%.3f s\n", seconds);
  return 0;
}
