// Tiny BMP files written byte by byte, so that a test controls every pixel,
// palette entry and reserved byte that the surface writer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpfixture {

struct Rgb {
  std::uint8_t red, green, blue;
};

// An uncompressed 8-bit BMP of width x height with the given colour table
// (entries as four bytes blue, green, red, reserved) and one index per pixel,
// rows top first.
std::string Indexed8(int width, int height, const std::vector<std::uint32_t>& table,
                     const std::vector<std::uint8_t>& indices);

// An uncompressed 24-bit BMP, pixels top row first.
std::string Rgb24(int width, int height, const std::vector<Rgb>& pixels);

// An uncompressed 16-bit (5 bits a channel) or 32-bit BMP of the given pixel
// words, top row first: with the 40-byte bitmap header, or with the 12-byte
// OS/2 core header (bits per pixel at byte 24, the pixels from byte 26 on).
std::string Words(int width, int height, int bpp, const std::vector<std::uint32_t>& words,
                  bool coreHeader = false);

}  // namespace bmpfixture
