// The .kzs surface image: a 16-byte little-endian header followed by the
// picture's rows in one of four pixel forms, stored raw or run-length
// encoded. This header holds the file layout and the pixel forms shared by
// every program that writes or reads surfaces; it needs nothing but the C++
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace surface {

// Magic 0x46525553, the bytes "SURF" in the file.
inline constexpr std::uint32_t SURF_MAGIC = 0x46525553u;
// Every writer stores this version.
inline constexpr std::uint32_t SURF_VERSION = 0x100u;

// Pixel forms (the header's bpp byte).
inline constexpr std::uint8_t SURF_BPP_INDEXED8 = 8;  // byte index into the palette
inline constexpr std::uint8_t SURF_BPP_RGB565 = 16;   // u16: R 15..11, G 10..5, B 4..0
inline constexpr std::uint8_t SURF_BPP_XRGB32 = 24;   // bytes B, G, R, 0xFF
inline constexpr std::uint8_t SURF_BPP_ARGB32 = 32;   // bytes B, G, R, A

inline constexpr int SURF_MAX_DIMENSION = 4096;          // width and height limit
inline constexpr std::size_t SURF_HEADER_SIZE = 16;      // bytes of SurfaceHeader in a file
inline constexpr std::size_t SURF_PALETTE_ENTRIES = 256;
inline constexpr std::size_t SURF_PALETTE_SIZE = 1024;   // 256 entries of B, G, R, 0xFF

// Byte offsets of the header's fields in the file.
inline constexpr std::size_t SURF_OFFSET_MAGIC = 0;        // u32
inline constexpr std::size_t SURF_OFFSET_VERSION = 4;      // u32
inline constexpr std::size_t SURF_OFFSET_WIDTH = 8;        // u16
inline constexpr std::size_t SURF_OFFSET_HEIGHT = 10;      // u16
inline constexpr std::size_t SURF_OFFSET_PITCH = 12;       // u16
inline constexpr std::size_t SURF_OFFSET_COMPRESSED = 14;  // u8
inline constexpr std::size_t SURF_OFFSET_BPP = 15;         // u8

// The header as it lies in the file (natural layout has no padding).
struct SurfaceHeader {
  std::uint32_t magic = SURF_MAGIC;
  std::uint32_t version = SURF_VERSION;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t pitch = 0;       // bytes of one stored row
  std::uint8_t compressed = 0;   // 1: the block follows as SurfaceRun pairs
  std::uint8_t bpp = 0;          // one of the SURF_BPP_ values
};
static_assert(sizeof(SurfaceHeader) == SURF_HEADER_SIZE);
static_assert(offsetof(SurfaceHeader, magic) == SURF_OFFSET_MAGIC);
static_assert(offsetof(SurfaceHeader, version) == SURF_OFFSET_VERSION);
static_assert(offsetof(SurfaceHeader, width) == SURF_OFFSET_WIDTH);
static_assert(offsetof(SurfaceHeader, height) == SURF_OFFSET_HEIGHT);
static_assert(offsetof(SurfaceHeader, pitch) == SURF_OFFSET_PITCH);
static_assert(offsetof(SurfaceHeader, compressed) == SURF_OFFSET_COMPRESSED);
static_assert(offsetof(SurfaceHeader, bpp) == SURF_OFFSET_BPP);

// One pair of the run-length form: `count` (1 to 255) copies of `value`.
struct SurfaceRun {
  std::uint8_t value = 0;
  std::uint8_t count = 0;
};
static_assert(sizeof(SurfaceRun) == 2);

// The palette behind the rows of an 8-bit surface: 256 entries of blue,
// green, red and a fourth byte the writer sets to 0xFF.
struct SurfacePalette {
  std::uint8_t entries[SURF_PALETTE_ENTRIES][4] = {};
};
static_assert(sizeof(SurfacePalette) == SURF_PALETTE_SIZE);

// The 16 file bytes of a header, little-endian whatever the host.
void EncodeSurfaceHeader(const SurfaceHeader& header, std::uint8_t out[SURF_HEADER_SIZE]);
// Reads 16 file bytes back. False when fewer than 16 bytes are given; the
// fields are taken as they stand (the magic is not checked here).
bool DecodeSurfaceHeader(const std::uint8_t* data, std::size_t size, SurfaceHeader& header);

// The pitch rule: (width x bpp / 8 + 3) AND 0xFFFC, except width x 4 for
// SURF_BPP_XRGB32. Width up to 4096 always fits 16 bits.
int SurfacePitch(int width, int bpp);

// Bytes of the raw pixel block: pitch x height, plus the palette for 8 bpp.
std::size_t SurfaceDataSize(int pitch, int height, int bpp);
std::size_t SurfaceDataSize(const SurfaceHeader& header);

// Pixel words.
constexpr std::uint16_t PackRgb565(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}
constexpr std::uint32_t PackXrgb32(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue;
}
// Stores a 16-bit or 32-bit word little-endian at `out`.
inline void StoreLe16(std::uint8_t* out, std::uint16_t v) {
  out[0] = std::uint8_t(v);
  out[1] = std::uint8_t(v >> 8);
}
inline void StoreLe32(std::uint8_t* out, std::uint32_t v) {
  out[0] = std::uint8_t(v);
  out[1] = std::uint8_t(v >> 8);
  out[2] = std::uint8_t(v >> 16);
  out[3] = std::uint8_t(v >> 24);
}

// Appends the SurfaceRun pairs of `length` bytes of `data` to `out`. Runs
// hold up to 255 equal bytes; the counts add up to `length`.
void EncodeRuns(std::size_t length, const std::uint8_t* data, std::vector<std::uint8_t>& out);

}  // namespace surface
