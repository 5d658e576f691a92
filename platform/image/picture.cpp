#include "platform/image/picture.h"

#include "platform/image/file_out.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  QByteArray bytes;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<qsizetype>(size));
  if (!in.read(bytes.data(), size)) return false;
  return Decode(bytes);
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
