/*
 * Appends the sound of a WAV file to a movie that is already written, then makes the movie's
 * header point at it. The WAV is read whole into memory, FindWaveChunks locates the two chunks
 * that matter, and those are copied behind a fresh RIFF header at a 16-byte boundary. The movie
 * header is changed last, so it refers to the sound only once all its bytes are appended.
 */
#include "movie/wave_audio.h"

#include "movie/movie_format.h"

#include "platform/files/host_files.h"

#include <cstring>

namespace movie {

namespace {

// A movie's offsets are 32-bit: no larger sound file could be appended.
constexpr uint64_t kMaxWaveFileSize = uint64_t(1) << 32;

// The length test comes first, so a tag that would reach past the end simply does not match; an
// empty file therefore fails as no WAVE file.
bool Tag(const std::vector<uint8_t>& b, uint64_t at, const char* tag) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

bool FindWaveChunks(const std::vector<uint8_t>& wav, WaveChunks& chunks, std::string& error) {
  chunks = {};
  const bool riff = Tag(wav, 0, "RIFF") && Tag(wav, 8, "WAVE");
  if (!riff && !Tag(wav, 4, "WAVE")) {
    error = "the sound file is not a RIFF WAVE file";
    return false;
  }
  bool haveFmt = false;
  uint64_t at = 12;
  // With a "fmt " chunk of 16 bytes at 12, the next header is looked for at 12 + 8 + 16 = 36.
  // Fewer than 8 bytes left over end the walk.
  while (at + 8 <= wav.size()) {
    const uint32_t size = GetU32(wav.data() + at + 4);
    // The loop condition keeps at + 8 within the file, so this subtraction cannot wrap.
    if (size > wav.size() - (at + 8)) {
      error = "a chunk of the sound file runs past the end of the file";
      return false;
    }
    if (Tag(wav, at, "fmt ")) {
      chunks.fmtOffset = at;
      chunks.fmtSize = size;
      haveFmt = true;
    } else if (Tag(wav, at, "data")) {
      if (!haveFmt) {
        error = "the sound file has no \"fmt \" chunk before its sound data";
        return false;
      }
      chunks.dataOffset = at;
      chunks.dataSize = size;
      return true;
    }
    at += 8 + uint64_t(size);
  }
  error = "the sound file has no \"data\" chunk";
  return false;
}

bool AppendWaveAudio(const std::filesystem::path& wavPath, MovieFile& movieFile, uint64_t& wavLength,
                     PackerHost& host, std::string* error, uint64_t maxOffset) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };

  // A folder, FIFO or device is refused at once; a file larger than any
  // movie could hold is refused before anything is allocated.
  std::vector<uint8_t> wav;
  std::string reason;
  if (!platform::ReadWholeFile(wavPath.string(), wav, &reason, kMaxWaveFileSize)) {
    host.ShowMessage("Failed to convert(Audio)", MovieMessageIcon::Error);
    return fail("cannot read " + wavPath.string() + ": " + reason);
  }
  // Set before the chunks are checked, so the caller has the length even when a later step fails.
  wavLength = wav.size();

  if (!movieFile.PadTo16()) return fail(movieFile.Error());
  const uint64_t audioOffset = movieFile.Length();

  WaveChunks chunks;
  std::string why;
  if (!FindWaveChunks(wav, chunks, why)) return fail(why);

  const uint64_t blockSize = AudioBlockSize(chunks);
  // Both values are narrowed to 32 bits below; this check keeps the casts from cutting them short.
  if (audioOffset > maxOffset || blockSize + 8 > maxOffset)
    return fail("the movie would be larger than its 32-bit offsets can address (4 GiB)");

  uint8_t head[12];
  std::memcpy(head, "RIFF", 4);
  PutU32(head + 4, uint32_t(blockSize));
  std::memcpy(head + 8, "WAVE", 4);
  if (!movieFile.Append(head, sizeof head) ||
      !movieFile.Append(wav.data() + chunks.fmtOffset, 8 + size_t(chunks.fmtSize)) ||
      !movieFile.Append(wav.data() + chunks.dataOffset, 8 + size_t(chunks.dataSize)))
    return fail(movieFile.Error());

  // Read, change and write back, so that the decoded fields not set here keep their values.
  uint8_t raw[kMovieHeaderSize];
  if (!movieFile.ReadAt(0, raw, sizeof raw)) return fail(movieFile.Error());
  MovieHeader header = DecodeMovieHeader(raw);
  header.reserved = 0;
  header.audioOffset = uint32_t(audioOffset);
  header.audioSize = uint32_t(blockSize + 8);
  EncodeMovieHeader(header, raw);
  if (!movieFile.WriteAt(0, raw, sizeof raw)) return fail(movieFile.Error());
  return true;
}

}  // namespace movie
