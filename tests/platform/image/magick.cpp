#include "tests/platform/image/magick.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace magick {

bool Require() {
  if (testsupport::HaveProgram("convert")) return true;
  ADD_FAILURE() << "ImageMagick's convert is missing: install the Debian package imagemagick";
  return false;
}

std::string Quote(const std::filesystem::path& path) {
  std::string s = "'";
  for (char c : path.string()) {
    if (c == '\'') s += "'\\''";
    else s += c;
  }
  return s + "'";
}

bool Convert(const std::string& args) {
  if (!Require()) return false;
  std::string output;
  int rc = testsupport::RunCommand("convert " + args, &output);
  if (rc != 0) {
    ADD_FAILURE() << "convert " << args << " failed (" << rc << "): " << output;
    return false;
  }
  return true;
}

bool Decode(const std::filesystem::path& file, Pixels& out) {
  if (!Require()) return false;
  std::string size;
  if (testsupport::RunCommand("identify -format '%w %h' " + Quote(file) + "[0]", &size) != 0 ||
      std::sscanf(size.c_str(), "%d %d", &out.width, &out.height) != 2) {
    ADD_FAILURE() << "identify could not read " << file << ": " << size;
    return false;
  }
  std::filesystem::path raw = file;
  raw += ".rgba";
  if (!Convert(Quote(file) + "[0] -depth 8 rgba:" + Quote(raw))) return false;
  std::string bytes = testsupport::ReadFile(raw);
  std::filesystem::remove(raw);
  if (bytes.size() != std::size_t(out.width) * out.height * 4) {
    ADD_FAILURE() << "ImageMagick gave " << bytes.size() << " bytes for " << file;
    return false;
  }
  out.rgba.assign(bytes.begin(), bytes.end());
  return true;
}

const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      // 8-bit palette BMP: more than 16 colours, so ImageMagick keeps 8 bits.
      {"palette8.bmp",
       "-seed 8 -size 37x11 plasma:fractal -colors 60 -type Palette -compress None", "BMP3:", 8},
      // 8-bit palette BMP in the run-length form ImageMagick picks by default.
      {"rle8.bmp", "-seed 10 -size 35x12 plasma:fractal -colors 40 -type Palette", "BMP3:", 8},
      // 4-bit palette BMP.
      {"palette4.bmp",
       "-size 21x9 gradient:yellow-green -colors 12 -type Palette -compress None", "BMP3:", 4},
      // 16-bit BMP with RGB565 bit fields.
      {"rgb565.bmp", "-seed 3 -size 33x7 plasma:fractal -define bmp:subtype=RGB565", "BMP:", 32},
      // 24-bit BMP.
      {"rgb24.bmp", "-seed 4 -size 19x13 plasma:fractal -type TrueColor", "BMP3:", 24},
      // Palette PNG with 8-bit indices.
      {"palette8.png", "-seed 9 -size 31x13 plasma:fractal -colors 100", "PNG8:", 8},
      // RGB PNG.
      {"rgb24.png", "-seed 5 -size 29x11 plasma:fractal", "PNG24:", 24},
      // RGBA PNG with an alpha ramp.
      {"rgba32.png",
       "-seed 6 -size 23x9 plasma:fractal ( -size 23x9 gradient:white-black ) -alpha off "
       "-compose CopyOpacity -composite",
       "PNG32:", 32},
      // Grey PNG, 8 bits, no palette.
      {"grey.png",
       "-size 17x10 gradient:black-white -colorspace Gray -define png:color-type=0 "
       "-define png:bit-depth=8",
       "PNG:", 8},
      // Colour JPEG.
      {"colour.jpg", "-seed 7 -size 37x21 plasma:fractal -quality 90", "JPEG:", 24},
      // Palette PNG with a tRNS chunk: still 8-bit indices.
      {"palette8alpha.png",
       "-seed 9 -size 31x13 plasma:fractal ( -size 31x13 gradient:white-black -threshold 50% ) "
       "-alpha off -compose CopyOpacity -composite -colors 50",
       "PNG8:", 8},
      // 16-bit BMP without bit fields (5 bits each).
      {"rgb555.bmp", "-seed 3 -size 33x7 plasma:fractal -define bmp:subtype=RGB555", "BMP:", 32},
      // 32-bit BMP with an alpha channel.
      {"rgba32.bmp",
       "-seed 6 -size 23x9 plasma:fractal ( -size 23x9 gradient:white-black ) -alpha off "
       "-compose CopyOpacity -composite",
       "BMP:", 32},
      // Grey PNG with alpha.
      {"greyalpha.png",
       "-size 17x10 gradient:black-white -colorspace Gray ( -size 17x10 gradient:white-black ) "
       "-alpha off -compose CopyOpacity -composite -depth 8 -define png:color-type=4",
       "PNG:", 32},
      // Grey PNG whose tRNS chunk makes black transparent: a picture with alpha.
      {"greytrns.png",
       "-size 17x10 gradient:black-white -colorspace Gray -depth 8 -transparent black "
       "-define png:color-type=0 -define png:bit-depth=8",
       "PNG:", 32},
      // RGB PNG whose tRNS chunk makes white transparent.
      {"rgbtrns.png",
       "-seed 5 -size 29x11 plasma:fractal -depth 8 -fill white -draw 'point 3,3' -transparent white "
       "-define png:color-type=2",
       "PNG:", 32},
      // Palette PNG with 2-bit indices, widened to 8.
      {"palette2.png", "-size 21x9 gradient:yellow-green -colors 4 -define png:bit-depth=2", "PNG8:", 8},
      // Interlaced RGB PNG.
      {"interlaced.png", "-seed 5 -size 29x11 plasma:fractal -interlace PNG", "PNG24:", 24},
      // Progressive colour JPEG (its frame header is SOF2).
      {"progressive.jpg", "-seed 7 -size 37x21 plasma:fractal -quality 90 -interlace JPEG", "JPEG:", 24},
      // CMYK JPEG, decoded to RGB.
      {"cmyk.jpg", "-seed 7 -size 37x21 plasma:fractal -colorspace CMYK -quality 90", "JPEG:", 24},
      // Grey JPEG.
      {"grey.jpg", "-size 27x15 gradient:white-black -colorspace Gray -quality 90", "JPEG:", 8},
  };
  return fixtures;
}

std::filesystem::path Make(const Fixture& fixture, const std::filesystem::path& folder) {
  std::filesystem::path out = folder / fixture.name;
  std::string args = fixture.arguments;
  // Parentheses are ImageMagick's own; the shell must pass them through.
  std::string quoted;
  for (char c : args) {
    if (c == '(' || c == ')') quoted += '\\';
    quoted += c;
  }
  if (!Convert(quoted + " " + fixture.format + Quote(out))) return {};
  return out;
}

}  // namespace magick
