// Building a surface from a decoded picture and writing it as a .kzs file.
#pragma once

#include "platform/image/picture.h"
#include "surface/surface_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace surface {

// The in-memory record from which a surface is written: the header fields in
// their file order and the raw pixel block (rows of `pitch` bytes, top row
// first, then the palette for 8 bpp). Row y lies at pixels.data() + y x pitch.
struct SurfaceImage {
  std::uint32_t magic = SURF_MAGIC;
  std::uint32_t version = SURF_VERSION;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t pitch = 0;
  std::uint8_t compressed = 0;
  std::uint8_t bpp = 0;
  std::vector<std::uint8_t> pixels;

  SurfaceHeader header() const;
  // pitch x height, plus 1024 for 8 bpp.
  std::size_t dataSize() const { return SurfaceDataSize(pitch, height, bpp); }
};

enum class SurfaceBuildError {
  None,
  TooBig,            // width or height above 4096
  UnsupportedDepth,  // decoded depth not 8, 24 or 32 (see `depth`)
};

struct SurfaceBuildResult {
  SurfaceBuildError error = SurfaceBuildError::None;
  int depth = 0;  // the depth that was refused, for UnsupportedDepth
  SurfaceImage surface;
  bool ok() const { return error == SurfaceBuildError::None; }
};

// Fills a surface from a picture decoded from the file at `path` (the file
// is not read again). depth16: 24-bit pictures become RGB565, otherwise
// 32-bit XRGB words. 32-bit pictures are always ARGB32, 8-bit ones always
// indexed with their palette. A 16-bit BMP that the decoder widened to 32
// bits is treated as 24-bit, as the picture's source depth tells.
SurfaceBuildResult BuildSurfaceImage(const std::string& path, const platform::Picture& picture,
                                     bool depth16);

// The three row fillers of BuildSurfaceImage, for a surface whose header and
// zero-filled block are already set up.
void ConvertPixelsToRgb565(const platform::Picture& picture, SurfaceImage& surface);
void ConvertPixelsToXrgb32(const platform::Picture& picture, SurfaceImage& surface);
void CopyArgb32Rows(const platform::Picture& picture, SurfaceImage& surface);

// The surface file's path for a source picture: the file name's own
// extension (from its last ".") replaced by ".kzs"; a name without one gets
// ".kzs" appended. Dots in folder names are left alone ("/" separates
// folders).
std::string SurfacePathFor(const std::string& sourcePath);

// Writes the header (compressed = 1 when `compress`) and the raw block, or
// its run-length form. An existing file is replaced once the new one is
// complete. False when the file cannot be created or a write fails; an older
// file of that name is then left as it was, and no partial file remains.
bool WriteSurfaceFile(const std::string& path, const SurfaceImage& surface, bool compress);

// The whole file's bytes, as WriteSurfaceFile writes them.
std::vector<std::uint8_t> SurfaceFileBytes(const SurfaceImage& surface, bool compress);

}  // namespace surface
