// Builds small RIFF AVI files byte by byte, so that tests can make exactly
// the structure they need: interleaved streams, "rec " groups, empty and
// odd-sized samples, index chunks, and broken sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace avitest {

using Bytes = std::string;

inline void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}
inline void PutU16(Bytes& b, uint16_t v) {
  b += char(v & 0xFF);
  b += char(v >> 8);
}

// A chunk: id, size, data and the pad byte an odd size needs.
inline Bytes Chunk(std::string_view id, const Bytes& data, bool pad = true) {
  Bytes b(id);
  PutU32(b, uint32_t(data.size()));
  b += data;
  if (pad && (data.size() & 1)) b += '\0';
  return b;
}

inline Bytes List(std::string_view type, const Bytes& body) { return Chunk("LIST", Bytes(type) + body); }

inline Bytes Riff(std::string_view form, const Bytes& body) { return Chunk("RIFF", Bytes(form) + body); }

// The 56-byte main header.
inline Bytes MainHeader(uint32_t width, uint32_t height, uint32_t streams, uint32_t frames) {
  Bytes b;
  PutU32(b, 100000);  // microseconds per frame
  PutU32(b, 0);       // max bytes per second
  PutU32(b, 0);       // padding granularity
  PutU32(b, 0x10);    // flags: has index
  PutU32(b, frames);
  PutU32(b, 0);  // initial frames
  PutU32(b, streams);
  PutU32(b, 0);  // suggested buffer size
  PutU32(b, width);
  PutU32(b, height);
  for (int i = 0; i < 4; ++i) PutU32(b, 0);
  return Chunk("avih", b);
}

// A 56-byte stream header.
inline Bytes StreamHeader(std::string_view type, std::string_view handler, uint32_t scale, uint32_t rate,
                          uint32_t start, uint32_t length) {
  Bytes b(type);
  b += handler;
  PutU32(b, 0);  // flags
  PutU16(b, 0);  // priority
  PutU16(b, 0);  // language
  PutU32(b, 0);  // initial frames
  PutU32(b, scale);
  PutU32(b, rate);
  PutU32(b, start);
  PutU32(b, length);
  PutU32(b, 0);           // suggested buffer size
  PutU32(b, 0xFFFFFFFF);  // quality
  PutU32(b, 0);           // sample size
  for (int i = 0; i < 4; ++i) PutU16(b, 0);  // frame rectangle
  return Chunk("strh", b);
}

// A 40-byte bitmap header as a video stream's format.
inline Bytes BitmapFormat(int32_t width, int32_t height) {
  Bytes b;
  PutU32(b, 40);
  PutU32(b, uint32_t(width));
  PutU32(b, uint32_t(height));
  PutU16(b, 1);
  PutU16(b, 24);
  b += "MJPG";
  PutU32(b, uint32_t(width) * uint32_t(height > 0 ? height : -height) * 3);
  for (int i = 0; i < 4; ++i) PutU32(b, 0);
  return Chunk("strf", b);
}

inline Bytes WaveFormat() {
  Bytes b;
  PutU16(b, 1);
  PutU16(b, 1);
  PutU32(b, 8000);
  PutU32(b, 16000);
  PutU16(b, 2);
  PutU16(b, 16);
  return Chunk("strf", b);
}

inline Bytes VideoStreamList(uint32_t scale, uint32_t rate, uint32_t length, int32_t width, int32_t height) {
  return List("strl", StreamHeader("vids", "MJPG", scale, rate, 0, length) + BitmapFormat(width, height));
}

inline Bytes AudioStreamList() { return List("strl", StreamHeader("auds", "\0\0\0\0", 1, 8000, 0, 800) + WaveFormat()); }

// A complete file: header list with the given stream lists, then a "movi"
// list with the given body and an "idx1" chunk (left empty: the reader does
// not need it).
inline Bytes AviFile(uint32_t width, uint32_t height, const std::vector<Bytes>& streamLists, const Bytes& movieBody,
                     uint32_t frames) {
  Bytes hdrl = MainHeader(width, height, uint32_t(streamLists.size()), frames);
  for (const Bytes& s : streamLists) hdrl += s;
  return Riff("AVI ", List("hdrl", hdrl) + Chunk("JUNK", Bytes(12, '\0')) + List("movi", movieBody) +
                          Chunk("idx1", Bytes()));
}

}  // namespace avitest
