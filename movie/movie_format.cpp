#include "movie/movie_format.h"

namespace movie {

void EncodeMovieHeader(const MovieHeader& h, uint8_t out[kMovieHeaderSize]) {
  const uint32_t fields[12] = {h.magic,      h.version,          h.frameFormat,     h.width,
                               h.height,     h.fps,              h.frameCount,      h.frameTableOffset,
                               h.frameDataOffset, h.reserved,    h.audioOffset,     h.audioSize};
  for (int i = 0; i < 12; ++i) PutU32(out + 4 * i, fields[i]);
}

MovieHeader DecodeMovieHeader(const uint8_t in[kMovieHeaderSize]) {
  MovieHeader h;
  uint32_t* fields[12] = {&h.magic,      &h.version,  &h.frameFormat, &h.width,
                          &h.height,     &h.fps,      &h.frameCount,  &h.frameTableOffset,
                          &h.frameDataOffset, &h.reserved, &h.audioOffset, &h.audioSize};
  for (int i = 0; i < 12; ++i) *fields[i] = GetU32(in + 4 * i);
  return h;
}

}  // namespace movie
