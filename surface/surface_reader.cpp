#include "surface/surface_reader.h"

#include "platform/files/host_files.h"

#include <cstring>
#include <limits>
#include <vector>

namespace surface {

namespace {

struct PixelForm {
  QImage::Format format = QImage::Format_Invalid;
  int bytesPerPixel = 0;
};

PixelForm FormOf(int bpp) {
  switch (bpp) {
    case SURF_BPP_INDEXED8:
      return {QImage::Format_Indexed8, 1};
    case SURF_BPP_RGB565:
      return {QImage::Format_RGB16, 2};
    case SURF_BPP_XRGB32:
      return {QImage::Format_RGB32, 4};
    case SURF_BPP_ARGB32:
      return {QImage::Format_ARGB32, 4};
    default:
      return {};
  }
}

// What the header asks for, checked against the length of the stored block
// before anything is allocated. False for another magic, an unknown form,
// an empty picture, a pitch too small for the width, or a block that the
// remaining bytes cannot hold (raw) or cannot expand to (run-length pairs
// give at most 255 bytes each). A run-length block is expanded in memory,
// so its picture may be no larger than any writer makes: a few megabytes
// of pairs could otherwise ask for gigabytes. A raw block is in the file
// already, so the file's length bounds it.
bool CheckHeader(const SurfaceHeader& h, std::uint64_t blockBytes, PixelForm& form,
                 std::size_t& rawSize) {
  if (h.magic != SURF_MAGIC) return false;
  form = FormOf(h.bpp);
  if (form.format == QImage::Format_Invalid) return false;
  if (h.width == 0 || h.height == 0) return false;
  if (h.pitch < std::uint32_t(h.width) * std::uint32_t(form.bytesPerPixel)) return false;
  rawSize = SurfaceDataSize(h);
  if (h.compressed == 1) {
    if (h.width > SURF_MAX_DIMENSION || h.height > SURF_MAX_DIMENSION) return false;
    if (blockBytes / 2 * 255 < rawSize) return false;
    // Pairs count at least 1 each: more pairs than raw bytes cannot expand
    // to the raw size, and the file is not read whole for them.
    if (blockBytes / 2 > rawSize) return false;
  } else if (blockBytes < rawSize) {
    return false;
  }
  return true;
}

// Expands run-length pairs into exactly `rawSize` bytes; false when the
// pairs give fewer or more.
bool ExpandRuns(const std::uint8_t* runs, std::size_t length, std::size_t rawSize,
                std::vector<std::uint8_t>& out) {
  out.assign(rawSize, 0);
  std::size_t at = 0;
  std::size_t i = 0;
  for (; i + 1 < length; i += 2) {
    const std::size_t count = runs[i + 1];
    if (count > rawSize - at) return false;
    std::memset(out.data() + at, runs[i], count);
    at += count;
    if (at == rawSize) {
      i += 2;
      break;
    }
  }
  return at == rawSize && i == length;
}

QImage BitmapFromBlock(const SurfaceHeader& h, const PixelForm& form, const std::uint8_t* block) {
  QImage image(h.width, h.height, form.format);
  if (image.isNull()) return {};
  const std::size_t rowBytes = std::size_t(h.width) * std::size_t(form.bytesPerPixel);
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = block + std::size_t(y) * h.pitch;
    std::uint8_t* dst = image.scanLine(y);
    if (form.bytesPerPixel == 2) {
      auto* words = reinterpret_cast<quint16*>(dst);
      for (int x = 0; x < h.width; ++x) words[x] = quint16(src[2 * x] | src[2 * x + 1] << 8);
    } else if (form.bytesPerPixel == 4) {
      auto* words = reinterpret_cast<quint32*>(dst);
      const bool opaque = h.bpp == SURF_BPP_XRGB32;  // the fourth byte is ignored
      for (int x = 0; x < h.width; ++x) {
        const std::uint8_t* p = src + 4 * x;
        quint32 w = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        words[x] = opaque ? (w | 0xFF000000u) : w;
      }
    } else {
      std::memcpy(dst, src, rowBytes);
    }
  }
  if (h.bpp == SURF_BPP_INDEXED8) {
    const std::uint8_t* palette = block + std::size_t(h.pitch) * h.height;
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
      const std::uint8_t* e = palette + 4 * i;
      table[i] = 0xFF000000u | QRgb(e[2]) << 16 | QRgb(e[1]) << 8 | e[0];
    }
    image.setColorTable(table);
  }
  return image;
}

}  // namespace

QImage DecodeSurfaceBitmap(const std::uint8_t* data, std::size_t size) {
  SurfaceHeader h;
  if (!DecodeSurfaceHeader(data, size, h)) return {};
  PixelForm form;
  std::size_t rawSize = 0;
  const std::size_t blockBytes = size - SURF_HEADER_SIZE;
  if (!CheckHeader(h, blockBytes, form, rawSize)) return {};
  const std::uint8_t* block = data + SURF_HEADER_SIZE;
  if (h.compressed == 1) {
    std::vector<std::uint8_t> raw;
    if (!ExpandRuns(block, blockBytes, rawSize, raw)) return {};
    return BitmapFromBlock(h, form, raw.data());
  }
  return BitmapFromBlock(h, form, block);
}

QImage LoadSurfaceBitmap(const std::string& path) {
  // Only a regular file is opened: a folder, FIFO, socket or device named
  // like a surface is refused at once.
  platform::InputFile file(path);
  if (!file.IsOpen() || file.Size() < SURF_HEADER_SIZE) return {};
  std::uint8_t head[SURF_HEADER_SIZE];
  SurfaceHeader h;
  PixelForm form;
  std::size_t rawSize = 0;
  if (!file.ReadExactly(head, sizeof head) || !DecodeSurfaceHeader(head, sizeof head, h) ||
      !CheckHeader(h, file.Size() - SURF_HEADER_SIZE, form, rawSize)) {
    return {};
  }
  // A raw file is read up to the end of its block; a run-length one whole.
  const std::uint64_t want = h.compressed == 1 ? file.Size() - SURF_HEADER_SIZE : rawSize;
  if (want > std::numeric_limits<std::size_t>::max() - SURF_HEADER_SIZE) return {};
  std::vector<std::uint8_t> bytes(SURF_HEADER_SIZE + std::size_t(want));
  std::memcpy(bytes.data(), head, sizeof head);
  if (!file.ReadExactly(bytes.data() + SURF_HEADER_SIZE, std::size_t(want))) return {};
  return DecodeSurfaceBitmap(bytes.data(), bytes.size());
}

int SurfaceBitmapBytesPerPixel(const QImage& bitmap) {
  switch (bitmap.format()) {
    case QImage::Format_Indexed8:
      return 1;
    case QImage::Format_RGB16:
      return 2;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return 4;
    default:
      return bitmap.isNull() ? 0 : bitmap.depth() / 8;
  }
}

}  // namespace surface
