// The .movie container for the board: a 48-byte header, a table of frame
// offsets, the frame records (each padded to 16 bytes) and, optionally, the
// sound as one RIFF/WAVE block. All fields are little-endian u32.
#pragma once

#include <cstddef>
#include <cstdint>

namespace movie {

constexpr uint32_t MOVIE_MAGIC = 0x53474D49;  // "IMGS"
constexpr uint32_t MOVIE_VERSION = 0x100;
constexpr uint32_t MOVIE_FRAME_SURF = 0;
constexpr uint32_t MOVIE_FRAME_JPEG = 1;
constexpr uint32_t kMovieHeaderSize = 48;
constexpr uint32_t kMovieFrameTableOffset = 48;

struct MovieHeader {
  uint32_t magic = MOVIE_MAGIC;
  uint32_t version = MOVIE_VERSION;
  uint32_t frameFormat = MOVIE_FRAME_JPEG;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t fps = 0;
  uint32_t frameCount = 0;
  uint32_t frameTableOffset = kMovieFrameTableOffset;
  uint32_t frameDataOffset = 0;
  uint32_t reserved = 0;
  uint32_t audioOffset = 0;  // 0 without sound
  uint32_t audioSize = 0;    // the audio block's RIFF size field + 8; 0 without sound
};

// The first multiple of 16 after a table of `frameCount` entries that starts
// at offset 48: (4 * frameCount + 63) AND NOT 15. Wider than the field so that
// callers can see when it does not fit.
constexpr uint64_t MovieFrameDataOffset(uint64_t frameCount) { return (4 * frameCount + 63) & ~uint64_t(15); }

// Bytes of zeros that bring `length` up to the next multiple of 16.
constexpr uint64_t MoviePadding(uint64_t length) { return (16 - (length & 15)) & 15; }

void EncodeMovieHeader(const MovieHeader& header, uint8_t out[kMovieHeaderSize]);
MovieHeader DecodeMovieHeader(const uint8_t in[kMovieHeaderSize]);

inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace movie
