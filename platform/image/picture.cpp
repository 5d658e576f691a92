#include "platform/image/picture.h"

#include "platform/files/host_files.h"
#include "platform/image/file_out.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace platform {

namespace {

// Larger picture files are not read: what they decode to would be far beyond
// the decoder's limit on a decoded picture (QImageReader::allocationLimit).
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 30;

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t ReadBe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}

// What the file's own header says about its pixels, before decoding.
struct SourceForm {
  int bitsPerPixel = 0;  // the depth reported to callers; 0 when unknown
  int fileBitsPerPixel = 0;  // the file's own depth where it differs from that
  bool indexed = false;  // keeps its palette indices
  bool grey = false;     // becomes indices into a grey ramp
};

SourceForm BmpForm(const std::uint8_t* d, std::size_t n) {
  SourceForm f;
  if (n < 30) return f;
  std::uint32_t headerSize = ReadLe32(d + 14);
  int bpp = headerSize == 12 ? ReadLe16(d + 24) : ReadLe16(d + 28);
  switch (bpp) {
    case 1:
    case 4:
    case 8:
      f.bitsPerPixel = bpp;
      f.indexed = true;
      break;
    case 16:  // widened to 32-bit words by the decoder
      f.bitsPerPixel = 32;
      f.fileBitsPerPixel = 16;
      break;
    case 32:
      f.bitsPerPixel = 32;
      break;
    case 24:
      f.bitsPerPixel = 24;
      break;
    default:
      break;
  }
  return f;
}

SourceForm PngForm(const std::uint8_t* d, std::size_t n) {
  SourceForm f;
  if (n < 33 || std::memcmp(d + 12, "IHDR", 4) != 0) return f;
  int bitDepth = d[24];
  int colourType = d[25];
  // A tRNS chunk gives grey and RGB files an alpha channel.
  bool transparency = false;
  std::size_t pos = 8;
  while (pos + 8 <= n) {
    std::uint32_t length = ReadBe32(d + pos);
    const std::uint8_t* type = d + pos + 4;
    if (std::memcmp(type, "tRNS", 4) == 0) transparency = true;
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    if (length > n) break;
    pos += 12 + std::size_t(length);
  }
  switch (colourType) {
    case 3:  // palette
      f.indexed = true;
      f.bitsPerPixel = (bitDepth == 1 || bitDepth == 4) ? bitDepth : 8;
      break;
    case 0:  // grey
      if (transparency) {
        f.bitsPerPixel = 32;
      } else {
        f.bitsPerPixel = 8;
        f.grey = true;
      }
      break;
    case 2:  // RGB
      f.bitsPerPixel = transparency ? 32 : 24;
      break;
    case 4:  // grey with alpha
    case 6:  // RGB with alpha
      f.bitsPerPixel = 32;
      break;
    default:
      break;
  }
  return f;
}

SourceForm JpegForm(const std::uint8_t* d, std::size_t n) {
  SourceForm f;
  std::size_t pos = 2;
  while (pos + 4 <= n) {
    if (d[pos] != 0xFF) {
      ++pos;
      continue;
    }
    std::uint8_t marker = d[pos + 1];
    if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      ++pos;
      continue;
    }
    std::size_t length = std::size_t(d[pos + 2]) << 8 | d[pos + 3];
    bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                        marker != 0xCC;
    if (startOfFrame) {
      if (pos + 10 > n) return f;
      int components = d[pos + 9];
      if (components == 1) {
        f.bitsPerPixel = 8;
        f.grey = true;
      } else {
        f.bitsPerPixel = 24;  // colour and CMYK both come out as RGB
      }
      return f;
    }
    if (marker == 0xDA || marker == 0xD9) return f;  // no frame header before the scan
    pos += 2 + length;
  }
  return f;
}

// Whether a BMP file holds all the pixel data its header describes. The
// decoder returns rows it could not read as they were allocated, so a short
// file must be refused before decoding. Headers that the decoder refuses
// anyway are left to it.
bool BmpIsWhole(const std::uint8_t* d, std::size_t n) {
  // A file that ends inside its headers holds no picture at all.
  if (n < 18) return false;
  const std::uint32_t headerSize = ReadLe32(d + 14);
  if (n < 14 + std::size_t(headerSize == 12 ? 12 : 40)) return false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bpp = 0;
  std::uint32_t compression = 0;
  if (headerSize == 12) {
    width = ReadLe16(d + 18);
    height = ReadLe16(d + 20);
    bpp = ReadLe16(d + 24);
  } else {
    width = static_cast<std::int32_t>(ReadLe32(d + 18));
    height = static_cast<std::int32_t>(ReadLe32(d + 22));
    bpp = ReadLe16(d + 28);
    compression = ReadLe32(d + 30);
  }
  height = std::llabs(height);
  if (width <= 0 || height == 0 || bpp == 0) return true;
  std::uint64_t offset = ReadLe32(d + 10);
  if (offset < 14 + std::uint64_t(headerSize)) {
    // No usable offset: the pixels follow the header, the masks and the
    // colour table.
    std::uint64_t colours = 0;
    if (bpp <= 8) {
      const std::uint32_t used = headerSize >= 40 ? ReadLe32(d + 46) : 0;
      colours = used ? used : std::uint64_t(1) << bpp;
    }
    const std::uint64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    offset = 14 + std::uint64_t(headerSize) + masks + colours * (headerSize == 12 ? 3 : 4);
  }

  switch (compression) {
    case 0:  // plain rows
    case 3:  // rows with bit-field masks
    case 6: {
      const std::uint64_t stride = (std::uint64_t(width) * bpp + 31) / 32 * 4;
      return offset <= n && (n - offset) / stride >= std::uint64_t(height);
    }
    case 1:    // RLE8
    case 2: {  // RLE4
      // The codes must give every row before the file ends: an end-of-bitmap
      // code, or the last row filled.
      std::uint64_t x = 0;
      std::uint64_t y = 0;
      std::size_t pos = static_cast<std::size_t>(std::min<std::uint64_t>(offset, n));
      while (pos + 2 <= n && y < std::uint64_t(height)) {
        const std::uint8_t count = d[pos];
        const std::uint8_t code = d[pos + 1];
        pos += 2;
        if (count != 0) {  // a run of one value
          x += count;
        } else if (code == 0) {  // end of row
          x = 0;
          ++y;
        } else if (code == 1) {  // end of bitmap
          return true;
        } else if (code == 2) {  // move right and down
          if (pos + 2 > n) return false;
          x += d[pos];
          y += d[pos + 1];
          pos += 2;
        } else {  // `code` values as they are, padded to a 16-bit boundary
          std::size_t bytes = compression == 1 ? code : (code + 1u) / 2;
          bytes += bytes & 1;
          if (bytes > n - pos) return false;
          pos += bytes;
          x += code;
        }
      }
      return y >= std::uint64_t(height) ||
             (y + 1 == std::uint64_t(height) && x >= std::uint64_t(width));
    }
    default:
      return true;
  }
}

// Whether a JPEG file reaches its end-of-image marker after its scans. The
// decoder fills what a short file lacks with grey and reports success, so a
// file cut off in its scan data (or before it) is refused here. Bytes after
// the end marker are allowed.
bool JpegIsWhole(const std::uint8_t* d, std::size_t n) {
  std::size_t pos = 2;
  bool inScan = false;
  while (pos < n) {
    if (inScan) {
      // Entropy-coded data: 0xFF is followed by 0 (a stuffed byte), a restart
      // marker, more 0xFF fill, or the next marker.
      const void* ff = std::memchr(d + pos, 0xFF, n - pos);
      if (!ff) return false;
      pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - d);
      if (pos + 1 >= n) return false;
      const std::uint8_t next = d[pos + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
        pos += next == 0xFF ? 1 : 2;
        continue;
      }
      inScan = false;
      continue;
    }
    if (d[pos] != 0xFF) {
      // Stray bytes before a marker, which the decoder skips too.
      const void* ff = std::memchr(d + pos, 0xFF, n - pos);
      if (!ff) return false;
      pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - d);
    }
    if (pos + 1 >= n) return false;
    const std::uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {  // fill before a marker
      ++pos;
      continue;
    }
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      pos += 2;
      continue;
    }
    if (pos + 4 > n) return false;
    const std::size_t length = std::size_t(d[pos + 2]) << 8 | d[pos + 3];
    if (length < 2 || length > n - pos - 2) return false;
    pos += 2 + length;
    if (marker == 0xDA) inScan = true;
  }
  return false;
}

std::vector<std::uint32_t> GreyRamp() {
  std::vector<std::uint32_t> ramp(256);
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | i << 16 | i << 8 | i;
  return ramp;
}

}  // namespace

PictureKind PictureKindOf(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureKind::Bmp;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureKind::Jpeg;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return PictureKind::Png;
  return PictureKind::Unknown;
}

bool Picture::Load(const std::string& path) {
  *this = Picture();
  // A folder, FIFO or device is refused at once, without blocking.
  std::vector<std::uint8_t> data;
  if (!ReadWholeFile(path, data, nullptr, kMaxFileSize) || data.empty()) return false;
  return Decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                        static_cast<qsizetype>(data.size())));
}

namespace {

struct JpegErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void LeaveOnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorExit*>(info->err)->jump, 1);
}

// Warnings (damaged data the library mends) are as silent as an error's
// own text: the picture decoder goes on past them too.
void IgnoreJpegMessage(j_common_ptr) {}

// Only plain libjpeg state lives between setjmp() and a longjmp() back to it.
JpegRowsResult DecodeJpegRowsUnchecked(jpeg_decompress_struct& info, JpegErrorExit& error,
                                       const std::uint8_t* data, std::size_t size, JpegRowSink& sink) {
  if (setjmp(error.jump)) return JpegRowsResult::Failed;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return JpegRowsResult::Failed;
  if (info.num_components != 3 || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB))
    return JpegRowsResult::NotHandled;
  // The picture decoder asks for RGB and widens it to these words; asking
  // for them at once gives the same bytes.
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&info);
  if (info.output_width == 0 || info.output_height == 0 || info.output_width > 65535 ||
      info.output_height > 65535 || !sink.Begin(int(info.output_width), int(info.output_height)))
    return JpegRowsResult::NotHandled;
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              info.output_width * 4, 1);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return JpegRowsResult::Failed;
    sink.Row(y, rows[0]);
  }
  // The end of the data is read as the picture decoder reads it.
  jpeg_finish_decompress(&info);
  return JpegRowsResult::Done;
}

}  // namespace

JpegRowsResult DecodeJpegRows(const std::uint8_t* data, std::size_t size, JpegRowSink& sink) {
  if (!data || PictureKindOf(data, size) != PictureKind::Jpeg) return JpegRowsResult::NotHandled;
  const SourceForm form = JpegForm(data, size);
  if (form.bitsPerPixel != 24 || !JpegIsWhole(data, size)) return JpegRowsResult::NotHandled;
  jpeg_decompress_struct info;
  JpegErrorExit error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = LeaveOnJpegError;
  error.manager.output_message = IgnoreJpegMessage;
  jpeg_create_decompress(&info);
  const JpegRowsResult result = DecodeJpegRowsUnchecked(info, error, data, size, sink);
  jpeg_destroy_decompress(&info);
  return result;
}

bool Picture::LoadFromData(const std::uint8_t* data, std::size_t size) {
  *this = Picture();
  if (!data || size == 0) return false;
  return Decode(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

bool Picture::Decode(const QByteArray& bytes) {
  const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  std::size_t n = static_cast<std::size_t>(bytes.size());
  PictureKind kind = PictureKindOf(d, n);
  SourceForm form;
  const char* format = nullptr;
  switch (kind) {
    case PictureKind::Bmp:
      form = BmpForm(d, n);
      format = "bmp";
      break;
    case PictureKind::Jpeg:
      form = JpegForm(d, n);
      format = "jpeg";
      break;
    case PictureKind::Png:
      form = PngForm(d, n);
      format = "png";
      break;
    case PictureKind::Unknown:
      return false;
  }
  // A picture that would decode only in part is refused. A short PNG file
  // makes the decoder itself fail.
  if (kind == PictureKind::Bmp && !BmpIsWhole(d, n)) return false;
  if (kind == PictureKind::Jpeg && !JpegIsWhole(d, n)) return false;

  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull()) return false;

  bool qtIndexed = image.format() == QImage::Format_Indexed8 ||
                   image.format() == QImage::Format_Mono ||
                   image.format() == QImage::Format_MonoLSB;
  if (form.indexed && qtIndexed) {
    image = image.convertToFormat(QImage::Format_Indexed8);
    format_ = Format::Indexed8;
    bitsPerPixel_ = form.bitsPerPixel;
    const QList<QRgb> table = image.colorTable();
    colorTable_.assign(table.begin(), table.end());
    if (colorTable_.size() > 256) colorTable_.resize(256);
  } else if (form.grey || (form.indexed && image.format() == QImage::Format_Grayscale8)) {
    image = image.convertToFormat(QImage::Format_Grayscale8);
    image.reinterpretAsFormat(QImage::Format_Indexed8);
    colorTable_ = GreyRamp();
    image.setColorTable(QList<QRgb>(colorTable_.begin(), colorTable_.end()));
    format_ = Format::Indexed8;
    bitsPerPixel_ = 8;
  } else if (form.bitsPerPixel == 32 && image.hasAlphaChannel()) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    format_ = Format::Argb32;
    bitsPerPixel_ = 32;
  } else {
    image = image.convertToFormat(QImage::Format_RGB32);
    format_ = Format::Rgb32;
    // Unknown header forms fall back to what the decoder gave.
    bitsPerPixel_ = form.bitsPerPixel ? form.bitsPerPixel : (image.hasAlphaChannel() ? 32 : 24);
    if (bitsPerPixel_ < 24) bitsPerPixel_ = 24;
  }
  if (image.isNull()) return false;
  image_ = std::move(image);
  kind_ = kind;
  sourceBitsPerPixel_ = form.fileBitsPerPixel ? form.fileBitsPerPixel : bitsPerPixel_;
  return true;
}

PictureColor Picture::pixel(int x, int y) const {
  PictureColor c;
  if (x < 0 || y < 0 || x >= width() || y >= height()) return c;
  const std::uint8_t* r = row(y);
  std::uint32_t word;
  if (format_ == Format::Indexed8) {
    std::uint8_t index = r[x];
    if (index >= colorTable_.size()) return c;
    word = colorTable_[index];
  } else {
    std::memcpy(&word, r + 4 * std::size_t(x), 4);
    if (format_ == Format::Rgb32) word |= 0xFF000000u;
  }
  c.blue = std::uint8_t(word);
  c.green = std::uint8_t(word >> 8);
  c.red = std::uint8_t(word >> 16);
  c.alpha = std::uint8_t(word >> 24);
  return c;
}

std::vector<std::uint8_t> Picture::EncodeJpeg() const {
  std::vector<std::uint8_t> out;
  if (isNull()) return out;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  if (!writer.write(image_)) return out;
  out.assign(bytes.begin(), bytes.end());
  return out;
}

bool Picture::SaveJpeg(const std::string& path) const {
  std::vector<std::uint8_t> bytes = EncodeJpeg();
  if (bytes.empty()) return false;
  return WriteWholeFile(path, bytes.data(), bytes.size());
}

}  // namespace platform
