/*
 * Converts surface headers to and from file bytes, computes row and block sizes, and packs bytes
 * into runs. The functions keep no state, and sizes follow from the pitch, which callers pass in
 * or the header carries.
 */
#include "surface/surface_format.h"

namespace surface {

void EncodeSurfaceHeader(const SurfaceHeader& header, std::uint8_t out[SURF_HEADER_SIZE]) {
  StoreLe32(out + SURF_OFFSET_MAGIC, header.magic);
  StoreLe32(out + SURF_OFFSET_VERSION, header.version);
  StoreLe16(out + SURF_OFFSET_WIDTH, header.width);
  StoreLe16(out + SURF_OFFSET_HEIGHT, header.height);
  StoreLe16(out + SURF_OFFSET_PITCH, header.pitch);
  out[SURF_OFFSET_COMPRESSED] = header.compressed;
  out[SURF_OFFSET_BPP] = header.bpp;
}

bool DecodeSurfaceHeader(const std::uint8_t* d, std::size_t size, SurfaceHeader& header) {
  // A refusal leaves the caller's header untouched.
  if (!d || size < SURF_HEADER_SIZE) return false;
  auto le16 = [d](std::size_t i) { return std::uint16_t(d[i] | d[i + 1] << 8); };
  // Each byte is widened before its shift; as a plain int, a high byte shifted by 24 could
  // overflow the sign bit.
  auto le32 = [d](std::size_t i) {
    return std::uint32_t(d[i]) | std::uint32_t(d[i + 1]) << 8 | std::uint32_t(d[i + 2]) << 16 |
           std::uint32_t(d[i + 3]) << 24;
  };
  header.magic = le32(SURF_OFFSET_MAGIC);
  header.version = le32(SURF_OFFSET_VERSION);
  header.width = le16(SURF_OFFSET_WIDTH);
  header.height = le16(SURF_OFFSET_HEIGHT);
  header.pitch = le16(SURF_OFFSET_PITCH);
  header.compressed = d[SURF_OFFSET_COMPRESSED];
  header.bpp = d[SURF_OFFSET_BPP];
  return true;
}

int SurfacePitch(int width, int bpp) {
  if (bpp == SURF_BPP_XRGB32) return width * 4;
  // Rounds up to a multiple of 4: width 3 at 16 bpp gives 6 + 3 = 9, masked to 8.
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
    // The cap keeps the count within one byte: 300 equal bytes become runs of 255 and 45.
    std::size_t run = 1;
    while (run < 255 && i + run < length && data[i + run] == value) ++run;
    out.push_back(value);
    out.push_back(static_cast<std::uint8_t>(run));
    i += run;
  }
}

}  // namespace surface
