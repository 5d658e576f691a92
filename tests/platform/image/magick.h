// ImageMagick as the peer of the picture tests: making fixtures and decoding
// them independently of our own code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace magick {

// Fails the current test (with what to install) when `convert` is missing.
// Returns false in that case so that the caller can stop.
bool Require();

// Runs `convert ARGS` (ARGS is a shell-quoted argument list); fails the test
// with ImageMagick's output when it does not succeed.
bool Convert(const std::string& args);

// ImageMagick's own decoding of a picture file: width x height pixels of
// red, green, blue, alpha.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return rgba.data() + 4 * (std::size_t(y) * width + x); }
};
bool Decode(const std::filesystem::path& file, Pixels& out);

// Quotes a path for the shell.
std::string Quote(const std::filesystem::path& path);

// The fixtures of the picture tests, made by ImageMagick.
struct Fixture {
  const char* name;       // file name, also the test case's name
  const char* arguments;  // convert arguments before the output file
  const char* format;     // output prefix ("BMP3:", "PNG8:", ...)
  int depth;              // the depth the decoder should report
};
const std::vector<Fixture>& Fixtures();

// Bits of green of a 16-bit BMP fixture (6 for RGB565, 5 for RGB555), 0
// for every other fixture. Decoders widen 5 and 6 bits each their own way,
// so such pixels are compared at their stored precision.
inline int SixteenBitGreenBits(const Fixture& fixture) {
  const std::string name = fixture.name;
  return name == "rgb565.bmp" ? 6 : name == "rgb555.bmp" ? 5 : 0;
}
// Test parameters print as the fixture's name.
inline void PrintTo(const Fixture& fixture, std::ostream* os) { *os << fixture.name; }
// Makes one fixture in `folder` and returns its path (empty on failure).
std::filesystem::path Make(const Fixture& fixture, const std::filesystem::path& folder);

}  // namespace magick
