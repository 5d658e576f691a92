// libFuzzer target: any bytes given as the sound file, in memory to the chunk
// walk and as a file to the sound append, must give a refusal or chunks that
// lie inside the file and an audio block of exactly their size, never a
// crash, a read past the input or an allocation larger than it.
#include "movie/movie_format.h"
#include "movie/wave_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace movie;

namespace {

class QuietHost : public PackerHost {
 public:
  void SetProgressRange(int) override {}
  void SetProgressPos(int) override {}
  void ShowMessage(const std::string&, MovieMessageIcon) override {}
  void GiveBack() override {}
};

std::string Scratch(const char* suffix) { return "/tmp/wave_reader_fuzz_" + std::to_string(getpid()) + suffix; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> wav(data, data + size);
  WaveChunks chunks;
  std::string error;
  const bool found = FindWaveChunks(wav, chunks, error);
  if (found) {
    if (chunks.fmtOffset + 8 + chunks.fmtSize > size || chunks.dataOffset + 8 + chunks.dataSize > size)
      __builtin_trap();
    if (std::memcmp(data + chunks.fmtOffset, "fmt ", 4) != 0 || std::memcmp(data + chunks.dataOffset, "data", 4) != 0)
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }

  static const std::string wavPath = Scratch(".wav");
  static const std::string moviePath = Scratch(".movie");
  const int fd = ::open(wavPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 0;
  const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!written) return 0;

  // A movie of a header and one odd-sized record, so that the block needs padding.
  MovieFile movie;
  if (!movie.Create(moviePath)) return 0;
  std::uint8_t head[kMovieHeaderSize + 5] = {};
  MovieHeader header;
  header.frameDataOffset = kMovieHeaderSize;
  EncodeMovieHeader(header, head);
  if (!movie.Append(head, sizeof head)) return 0;
  QuietHost host;
  std::uint64_t wavLength = 0;
  const bool appended = AppendWaveAudio(wavPath, movie, wavLength, host, &error);
  if (appended != found) __builtin_trap();
  if (appended) {
    if (wavLength != size) __builtin_trap();
    if (movie.Length() != 64 + AudioBlockSize(chunks)) __builtin_trap();
    std::uint8_t back[kMovieHeaderSize];
    if (!movie.ReadAt(0, back, sizeof back)) __builtin_trap();
    const MovieHeader after = DecodeMovieHeader(back);
    if (after.audioOffset != 64 || after.audioSize != AudioBlockSize(chunks) + 8) __builtin_trap();
  }
  movie.Discard();
  return 0;
}
