#include "surface/surface_format.h"

namespace surface {

void EncodeSurfaceHeader(const SurfaceHeader& header, std::uint8_t out[SURF_HEADER_SIZE]) {
  StoreLe32(out + 0, header.magic);
  StoreLe32(out + 4, header.version);
  StoreLe16(out + 8, header.width);
  StoreLe16(out + 10, header.height);
  StoreLe16(out + 12, header.pitch);
  out[14] = header.compressed;
  out[15] = header.bpp;
}

bool DecodeSurfaceHeader(const std::uint8_t* d, std::size_t size, SurfaceHeader& header) {
  if (!d || size < SURF_HEADER_SIZE) return false;
  auto le16 = [d](int i) { return std::uint16_t(d[i] | d[i + 1] << 8); };
  auto le32 = [d](int i) {
    return std::uint32_t(d[i]) | std::uint32_t(d[i + 1]) << 8 | std::uint32_t(d[i + 2]) << 16 |
           std::uint32_t(d[i + 3]) << 24;
  };
  header.magic = le32(0);
  header.version = le32(4);
  header.width = le16(8);
  header.height = le16(10);
  header.pitch = le16(12);
  header.compressed = d[14];
  header.bpp = d[15];
  return true;
}

int SurfacePitch(int width, int bpp) {
  if (bpp == SURF_BPP_XRGB32) return width * 4;
  return (width * bpp / 8 + 3) & 0xFFFC;
}

std::size_t SurfaceDataSize(int pitch, int height, int bpp) {
  std::size_t size = std::size_t(pitch) * std::size_t(height);
  if (bpp == SURF_BPP_INDEXED8) size += SURF_PALETTE_SIZE;
  return size;
}

std::size_t SurfaceDataSize(const SurfaceHeader& header) {
  return SurfaceDataSize(header.pitch, header.height, header.bpp);
}

void EncodeRuns(std::size_t length, const std::uint8_t* data, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  while (i < length) {
    std::uint8_t value = data[i];
    std::size_t run = 1;
    while (run < 255 && i + run < length && data[i + run] == value) ++run;
    out.push_back(value);
    out.push_back(static_cast<std::uint8_t>(run));
    i += run;
  }
}

}  // namespace surface
