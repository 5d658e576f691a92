#include "surface/surface_writer.h"

#include "platform/image/file_out.h"

#include <algorithm>
#include <cstring>

namespace surface {

using platform::Picture;

SurfaceHeader SurfaceImage::header() const {
  SurfaceHeader h;
  h.magic = magic;
  h.version = version;
  h.width = width;
  h.height = height;
  h.pitch = pitch;
  h.compressed = compressed;
  h.bpp = bpp;
  return h;
}

namespace {

// Calls fn(x, red, green, blue) for every pixel of row y.
template <typename Fn>
void ForEachPixelOfRow(const Picture& picture, int y, int width, Fn fn) {
  if (picture.format() != Picture::Format::Indexed8) {
    const std::uint8_t* p = picture.row(y);
    for (int x = 0; x < width; ++x, p += 4) fn(x, p[2], p[1], p[0]);
  } else {
    for (int x = 0; x < width; ++x) {
      platform::PictureColor c = picture.pixel(x, y);
      fn(x, c.red, c.green, c.blue);
    }
  }
}

}  // namespace

void ConvertPixelsToRgb565(const Picture& picture, SurfaceImage& surface) {
  const int width = std::min<int>(surface.width, picture.width());
  const int height = std::min<int>(surface.height, picture.height());
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = surface.pixels.data() + std::size_t(y) * surface.pitch;
    ForEachPixelOfRow(picture, y, width, [out](int x, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      StoreLe16(out + 2 * x, PackRgb565(r, g, b));
    });
  }
}

void ConvertPixelsToXrgb32(const Picture& picture, SurfaceImage& surface) {
  const int width = std::min<int>(surface.width, picture.width());
  const int height = std::min<int>(surface.height, picture.height());
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = surface.pixels.data() + std::size_t(y) * surface.pitch;
    ForEachPixelOfRow(picture, y, width, [out](int x, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      StoreLe32(out + 4 * x, PackXrgb32(r, g, b));
    });
  }
}

void CopyArgb32Rows(const Picture& picture, SurfaceImage& surface) {
  const int height = std::min<int>(surface.height, picture.height());
  const std::size_t bytes =
      std::min<std::size_t>(std::size_t(surface.width) * 4, picture.rowBytes());
  for (int y = 0; y < height; ++y) {
    std::memcpy(surface.pixels.data() + std::size_t(y) * surface.pitch, picture.row(y), bytes);
  }
}

SurfaceBuildResult BuildSurfaceImage(const std::string& /*path*/, const Picture& picture,
                                     bool depth16) {
  SurfaceBuildResult result;
  if (picture.width() > SURF_MAX_DIMENSION || picture.height() > SURF_MAX_DIMENSION) {
    result.error = SurfaceBuildError::TooBig;
    return result;
  }
  // A 16-bit BMP, which the decoder widens to 32-bit words, goes through
  // the 24-bit conversion.
  int depth = picture.bitsPerPixel();
  if (depth == 32 && picture.sourceBitsPerPixel() == 16) depth = 24;
  if (depth != 8 && depth != 24 && depth != 32) {
    result.error = SurfaceBuildError::UnsupportedDepth;
    result.depth = depth;
    return result;
  }

  SurfaceImage& s = result.surface;
  s.width = static_cast<std::uint16_t>(picture.width());
  s.height = static_cast<std::uint16_t>(picture.height());
  s.compressed = 0;
  if (depth == 8) {
    s.bpp = SURF_BPP_INDEXED8;
  } else if (depth == 24) {
    s.bpp = depth16 ? SURF_BPP_RGB565 : SURF_BPP_XRGB32;
  } else {
    s.bpp = SURF_BPP_ARGB32;
  }
  s.pitch = static_cast<std::uint16_t>(SurfacePitch(s.width, s.bpp));
  s.pixels.assign(s.dataSize(), 0);

  if (depth == 32) {
    CopyArgb32Rows(picture, s);
  } else if (depth == 24) {
    if (depth16) {
      ConvertPixelsToRgb565(picture, s);
    } else {
      ConvertPixelsToXrgb32(picture, s);
    }
  } else {
    const std::size_t rowBytes = std::min<std::size_t>(s.width, picture.rowBytes());
    for (int y = 0; y < s.height; ++y) {
      std::memcpy(s.pixels.data() + std::size_t(y) * s.pitch, picture.row(y), rowBytes);
    }
    std::uint8_t* palette = s.pixels.data() + std::size_t(s.pitch) * s.height;
    const auto& table = picture.colorTable();
    const std::size_t entries = std::min<std::size_t>(table.size(), SURF_PALETTE_ENTRIES);
    for (std::size_t i = 0; i < entries; ++i) StoreLe32(palette + 4 * i, table[i]);
    for (std::size_t i = 0; i < SURF_PALETTE_ENTRIES; ++i) palette[4 * i + 3] = 0xFF;
  }
  return result;
}

std::string SurfacePathFor(const std::string& sourcePath) {
  const std::size_t nameStart = sourcePath.find_last_of('/') == std::string::npos
                                    ? 0
                                    : sourcePath.find_last_of('/') + 1;
  const std::size_t dot = sourcePath.find_last_of('.');
  std::string base = (dot != std::string::npos && dot >= nameStart) ? sourcePath.substr(0, dot)
                                                                    : sourcePath;
  return base + ".kzs";
}

std::vector<std::uint8_t> SurfaceFileBytes(const SurfaceImage& surface, bool compress) {
  SurfaceHeader h = surface.header();
  h.compressed = compress ? 1 : 0;
  std::vector<std::uint8_t> out(SURF_HEADER_SIZE);
  EncodeSurfaceHeader(h, out.data());
  const std::size_t size = std::min(surface.dataSize(), surface.pixels.size());
  if (compress) {
    EncodeRuns(size, surface.pixels.data(), out);
  } else {
    out.insert(out.end(), surface.pixels.begin(), surface.pixels.begin() + std::ptrdiff_t(size));
  }
  return out;
}

bool WriteSurfaceFile(const std::string& path, const SurfaceImage& surface, bool compress) {
  SurfaceHeader h = surface.header();
  h.compressed = compress ? 1 : 0;
  std::uint8_t head[SURF_HEADER_SIZE];
  EncodeSurfaceHeader(h, head);
  const std::size_t size = std::min(surface.dataSize(), surface.pixels.size());
  if (compress) {
    std::vector<std::uint8_t> runs;
    EncodeRuns(size, surface.pixels.data(), runs);
    return platform::WriteWholeFile(path, head, sizeof head, runs.data(), runs.size());
  }
  return platform::WriteWholeFile(path, head, sizeof head, surface.pixels.data(), size);
}

}  // namespace surface
