/*
 * Builds BMP files in memory as strings: headers, a colour table where there is one, then the
 * rows. Callers give pixels top row first, and the builders walk y down from height - 1, because a
 * positive height in the header means that the bottom row is stored first. Rows are filled with
 * zeros to a multiple of four bytes, and the pixel vectors must hold width * height entries.
 */
#include "tests/surface/bmp_fixture.h"

namespace bmpfixture {

namespace {

void Le16(std::string& s, std::uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}
void Le32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

std::string Headers(int width, int height, int bpp, std::uint32_t colours, std::uint32_t stride) {
  // The pixels start after both headers and the table: 54 without a table, 1078 with 256 entries.
  const std::uint32_t offBits = 14 + 40 + 4 * colours;
  std::string s = "BM";
  Le32(s, offBits + stride * std::uint32_t(height));
  Le32(s, 0);
  Le32(s, offBits);
  Le32(s, 40);
  Le32(s, std::uint32_t(width));
  Le32(s, std::uint32_t(height));  // positive: rows bottom-up
  Le16(s, 1);
  Le16(s, std::uint16_t(bpp));
  Le32(s, 0);  // BI_RGB
  Le32(s, stride * std::uint32_t(height));
  Le32(s, 2835);
  Le32(s, 2835);
  Le32(s, colours);
  Le32(s, 0);
  return s;
}

std::string CoreHeaders(int width, int height, int bpp, std::uint32_t stride) {
  const std::uint32_t offBits = 14 + 12;
  std::string s = "BM";
  Le32(s, offBits + stride * std::uint32_t(height));
  Le32(s, 0);
  Le32(s, offBits);
  Le32(s, 12);
  // This header has 16-bit sizes, so a value above 65535 would lose its upper bits.
  Le16(s, std::uint16_t(width));
  Le16(s, std::uint16_t(height));  // rows bottom-up
  Le16(s, 1);
  Le16(s, std::uint16_t(bpp));
  return s;
}

}  // namespace

std::string Indexed8(int width, int height, const std::vector<std::uint32_t>& table,
                     const std::vector<std::uint8_t>& indices) {
  // Rounds up to a multiple of four: width 5 gives 8, width 4 stays 4.
  const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u;
  std::string s = Headers(width, height, 8, std::uint32_t(table.size()), stride);
  for (std::uint32_t entry : table) Le32(s, entry);
  for (int y = height - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) row[x] = char(indices[std::size_t(y) * width + x]);
    s += row;
  }
  return s;
}

std::string Rgb24(int width, int height, const std::vector<Rgb>& pixels) {
  const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
  std::string s = Headers(width, height, 24, 0, stride);
  for (int y = height - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      const Rgb& p = pixels[std::size_t(y) * width + x];
      row[3 * x] = char(p.blue);
      row[3 * x + 1] = char(p.green);
      row[3 * x + 2] = char(p.red);
    }
    s += row;
  }
  return s;
}

std::string Words(int width, int height, int bpp, const std::vector<std::uint32_t>& words,
                  bool coreHeader) {
  const std::uint32_t bytes = std::uint32_t(bpp) / 8;
  const std::uint32_t stride = (std::uint32_t(width) * bytes + 3) & ~3u;
  std::string s = coreHeader ? CoreHeaders(width, height, bpp, stride)
                             : Headers(width, height, bpp, 0, stride);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t w = words[std::size_t(y) * width + x];
      // Whatever is not two bytes wide is written as four, so bpp must be 16 or 32.
      if (bytes == 2) Le16(row, std::uint16_t(w));
      else Le32(row, w);
    }
    row.resize(stride, '\0');
    s += row;
  }
  return s;
}

}  // namespace bmpfixture
