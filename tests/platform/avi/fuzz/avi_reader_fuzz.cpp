// libFuzzer target: any bytes given to the AVI reader as a file must give a
// refusal or a reader whose every sample can be read whole, never a crash,
// a read past the file or an allocation larger than the file.
#include "platform/avi/avi_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string& ScratchFile() {
  static const std::string path = "/tmp/avi_reader_fuzz_" + std::to_string(getpid()) + ".avi";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(ScratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 0;
  const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!written) return 0;

  platform::AviReader reader;
  if (!reader.Open(ScratchFile())) {
    if (reader.Error().empty() || reader.IsOpen() || reader.SampleCount() != 0) __builtin_trap();
    return 0;
  }
  std::uint64_t total = 0;
  std::vector<std::uint8_t> sample;
  for (std::size_t i = 0; i < reader.SampleCount(); ++i) {
    if (reader.SampleSize(i) > size) __builtin_trap();
    total += reader.SampleSize(i);
    if (reader.ReadSample(i, sample) != platform::AviReader::ReadResult::Ok) __builtin_trap();
    if (sample.size() != reader.SampleSize(i)) __builtin_trap();
  }
  // Samples are chunks of the file: together they are never larger than it.
  if (total > size) __builtin_trap();
  std::uint8_t small[16];
  std::size_t got = 0;
  if (reader.SampleCount() > 0 &&
      reader.ReadSample(0, small, sizeof small, &got) == platform::AviReader::ReadResult::TooLarge &&
      reader.SampleSize(0) <= sizeof small)
    __builtin_trap();
  return 0;
}
