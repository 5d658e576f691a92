// The sound of a movie: finding the "fmt " and "data" chunks of a PCM WAV
// file and appending them to the movie as its audio block.
#pragma once

#include "movie/movie_file.h"
#include "movie/packer_host.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace movie {

struct WaveChunks {
  uint64_t fmtOffset = 0;  // of the chunk's 8-byte header
  uint32_t fmtSize = 0;    // of its data
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
};

// Walks the chunks of a WAV file held in memory. Accepts "RIFF" with "WAVE"
// at offset 8, or "WAVE" at offset 4; walks from offset 12, each chunk taking
// 8 + its size bytes, keeps the last "fmt " chunk and stops at the first
// "data" chunk. False, with `error` set, when the file is not such a WAV,
// has no "data" chunk, no "fmt " chunk before it, or a chunk whose size runs
// past the end of the file.
bool FindWaveChunks(const std::vector<uint8_t>& wav, WaveChunks& chunks, std::string& error);

// The length of the audio block for these chunks: its RIFF size field.
constexpr uint64_t AudioBlockSize(const WaveChunks& c) { return uint64_t(c.fmtSize) + c.dataSize + 28; }

// Reads the WAV file, pads the movie to a multiple of 16 and appends the
// audio block, then records its place and size in the movie's header.
// `wavLength` gets the WAV file's length. False on failure, with `error`
// (when given) saying why; a WAV file that cannot be read is also shown
// through `host`. `maxOffset` is the largest value that the header's 32-bit
// offset and size fields may take.
bool AppendWaveAudio(const std::filesystem::path& wavPath, MovieFile& movieFile, uint64_t& wavLength,
                     PackerHost& host, std::string* error = nullptr, uint64_t maxOffset = 0xFFFFFFFFu);

}  // namespace movie
