#include "movie/surface_frame.h"

#include "surface/surface_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace movie {

FrameEncodeStatus WriteSurfaceFrame(const platform::Picture& picture, std::vector<uint8_t>& stream) {
  const int width = picture.width();
  const int height = picture.height();
  if (width > surface::SURF_MAX_DIMENSION || height > surface::SURF_MAX_DIMENSION) {
    return FrameEncodeStatus::TooLarge;
  }
  if (picture.isNull() || width <= 0 || height <= 0) return FrameEncodeStatus::Failed;

  uint8_t bpp = 0;
  switch (picture.bitsPerPixel()) {
    case 24: bpp = surface::SURF_BPP_RGB565; break;
    case 32: bpp = surface::SURF_BPP_ARGB32; break;
    case 8: bpp = surface::SURF_BPP_INDEXED8; break;
    default: return FrameEncodeStatus::Failed;
  }
  // A picture kept in another storage form than its depth suggests cannot
  // be read row by row below.
  const bool indexed = picture.format() == platform::Picture::Format::Indexed8;
  if ((bpp == surface::SURF_BPP_INDEXED8) != indexed) return FrameEncodeStatus::Failed;

  surface::SurfaceHeader header;
  header.width = uint16_t(width);
  header.height = uint16_t(height);
  header.pitch = uint16_t(surface::SurfacePitch(width, bpp));
  header.compressed = 0;
  header.bpp = bpp;

  const size_t start = stream.size();
  stream.resize(start + surface::SURF_HEADER_SIZE + surface::SurfaceDataSize(header), 0);
  surface::EncodeSurfaceHeader(header, stream.data() + start);
  uint8_t* block = stream.data() + start + surface::SURF_HEADER_SIZE;

  for (int y = 0; y < height; ++y) {
    const uint8_t* in = picture.row(y);
    uint8_t* out = block + size_t(y) * header.pitch;
    if (bpp == surface::SURF_BPP_RGB565) {
      // Rows hold blue, green, red (and one unused byte) per pixel.
      for (int x = 0; x < width; ++x, in += 4) {
        surface::StoreLe16(out + 2 * size_t(x), surface::PackRgb565(in[2], in[1], in[0]));
      }
    } else if (bpp == surface::SURF_BPP_ARGB32) {
      std::memcpy(out, in, size_t(width) * 4);
    } else {
      std::memcpy(out, in, size_t(width));
    }
  }
  if (bpp == surface::SURF_BPP_INDEXED8) {
    uint8_t* palette = block + size_t(height) * header.pitch;
    const std::vector<uint32_t>& table = picture.colorTable();
    for (size_t i = 0; i < surface::SURF_PALETTE_ENTRIES; ++i) {
      if (i < table.size()) surface::StoreLe32(palette + 4 * i, table[i]);
      palette[4 * i + 3] = 0xFF;
    }
  }
  return FrameEncodeStatus::Ok;
}

namespace {

bool IsExpectedSize(FrameSize expected, int width, int height) {
  if (expected.width == 0 && expected.height == 0) return true;
  return uint32_t(width) == expected.width && uint32_t(height) == expected.height;
}

}  // namespace

FrameEncodeStatus EncodeJpegFrame(const uint8_t* data, size_t size, std::vector<uint8_t>& out, FrameSize expected) {
  platform::Picture picture;
  if (!picture.LoadFromData(data, size)) return FrameEncodeStatus::Failed;
  if (!IsExpectedSize(expected, picture.width(), picture.height())) return FrameEncodeStatus::WrongSize;
  std::vector<uint8_t> jpeg = picture.EncodeJpeg();
  if (jpeg.empty()) return FrameEncodeStatus::Failed;
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  return FrameEncodeStatus::Ok;
}

namespace {

// A colour JPEG frame turned into an RGB565 surface row by row as it is
// decoded, straight into the stream: the bytes WriteSurfaceFrame writes for
// the decoded picture, without the picture.
class Rgb565Rows : public platform::JpegRowSink {
 public:
  Rgb565Rows(std::vector<uint8_t>& stream, FrameSize expected)
      : stream_(stream), start_(stream.size()), expected_(expected) {}

  bool Begin(int width, int height) override {
    // Frames too large for a surface, or not of the expected size, take the
    // picture's way, which says so.
    if (width > surface::SURF_MAX_DIMENSION || height > surface::SURF_MAX_DIMENSION) return false;
    if (!IsExpectedSize(expected_, width, height)) return false;
    surface::SurfaceHeader header;
    header.width = uint16_t(width);
    header.height = uint16_t(height);
    header.pitch = uint16_t(surface::SurfacePitch(width, surface::SURF_BPP_RGB565));
    header.compressed = 0;
    header.bpp = surface::SURF_BPP_RGB565;
    width_ = width;
    pitch_ = header.pitch;
    stream_.resize(start_ + surface::SURF_HEADER_SIZE + surface::SurfaceDataSize(header), 0);
    surface::EncodeSurfaceHeader(header, stream_.data() + start_);
    return true;
  }

  void Row(int y, const uint8_t* in) override {
    uint8_t* out = stream_.data() + start_ + surface::SURF_HEADER_SIZE + size_t(y) * pitch_;
    if constexpr (std::endian::native == std::endian::little) {
      // The same words as PackRgb565, taken from whole pixels 0xXXRRGGBB,
      // in a loop the compiler turns into vector code.
      const size_t n = size_t(width_);
      uint32_t pixels[kChunk] = {};
      uint16_t words[kChunk];
      for (size_t x = 0; x < n; x += kChunk) {
        const size_t m = std::min(kChunk, n - x);
        std::memcpy(pixels, in + 4 * x, 4 * m);
        for (size_t i = 0; i < kChunk; ++i) {
          const uint32_t p = pixels[i];
          words[i] = uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
        }
        std::memcpy(out + 2 * x, words, 2 * m);
      }
    } else {
      for (int x = 0; x < width_; ++x, in += 4) surface::StoreLe16(out + 2 * size_t(x), surface::PackRgb565(in[2], in[1], in[0]));
    }
  }

  void Undo() { stream_.resize(start_); }

 private:
  static constexpr size_t kChunk = 64;
  std::vector<uint8_t>& stream_;
  const size_t start_;
  const FrameSize expected_;
  int width_ = 0;
  size_t pitch_ = 0;
};

}  // namespace

FrameEncodeStatus EncodeSurfaceFrame(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                                     FrameSize expected) {
  Rgb565Rows rows(out, expected);
  switch (platform::DecodeJpegRows(data, size, rows)) {
    case platform::JpegRowsResult::Done: return FrameEncodeStatus::Ok;
    case platform::JpegRowsResult::Failed: rows.Undo(); return FrameEncodeStatus::Failed;
    case platform::JpegRowsResult::NotHandled: rows.Undo(); break;
  }
  platform::Picture picture;
  if (!picture.LoadFromData(data, size)) return FrameEncodeStatus::Failed;
  if (!IsExpectedSize(expected, picture.width(), picture.height())) return FrameEncodeStatus::WrongSize;
  return WriteSurfaceFrame(picture, out);
}

FrameEncoder FrameEncoderFor(uint32_t frameFormat, FrameSize expected) {
  if (frameFormat == MOVIE_FRAME_SURF) {
    return [expected](const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
      return EncodeSurfaceFrame(data, size, out, expected);
    };
  }
  return [expected](const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    return EncodeJpegFrame(data, size, out, expected);
  };
}

}  // namespace movie
