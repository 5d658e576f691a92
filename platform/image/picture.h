// Picture files (BMP, JPEG, PNG) decoded with the depth their source has.
//
// A Picture keeps what the surface writer and the movie packer read of a
// decoded picture: width, height, the bits per pixel of the source as the
// Windows imaging library reports them, top-down rows, the colour of each
// pixel and, for indexed sources, the file's own indices and colour table
// (palettes are never expanded).
//
// Depths reported by bitsPerPixel():
//   BMP   1, 4, 8 (indexed), 24, 32 for a 16-bit file (it is widened to
//         32-bit words as the Windows decoder does; sourceBitsPerPixel()
//         still says 16), 32 for 32-bit files.
//   PNG   1, 4 or 8 for palette files (2-bit palettes are widened to 8),
//         8 for grey files (as indices with a grey ramp), 24 for RGB,
//         32 for anything with alpha (an alpha channel or a tRNS chunk on a
//         grey or RGB file).
//   JPEG  24 for colour (and CMYK, converted), 8 for grey with a grey ramp.
//
// Storage, whatever the depth: format() Indexed8 keeps one byte per pixel
// (an index into colorTable()); Rgb32 keeps 32-bit words 0xFFRRGGBB (bytes
// B, G, R, 0xFF); Argb32 keeps bytes B, G, R, A, not premultiplied.
//
// Uses QtGui's QImage only; safe to use from any thread (one Picture per
// thread at a time).
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class PictureKind { Unknown, Bmp, Jpeg, Png };

// The kind of picture from the first bytes of its data ("BM", the JPEG
// start-of-image marker, the PNG signature).
PictureKind PictureKindOf(const std::uint8_t* data, std::size_t size);

struct PictureColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0xFF;
};

// Decodes a colour JPEG row by row for a caller that turns each row into a
// form of its own at once, without keeping the whole picture: the rows are
// byte for byte those Picture::LoadFromData gives for the same data (blue,
// green, red, 0xFF per pixel; the same decoding library with the same
// settings). `begin` gets the width and height first and may decline the
// picture; `row` then gets the rows from the top.
//   Done        every row was given
//   Failed      the data cannot be decoded (LoadFromData fails on it too);
//               rows given before the failure are of no use
//   NotHandled  nothing was decoded: not a whole colour JPEG of three
//               components, or declined by `begin`; decode it with Picture
class JpegRowSink {
 public:
  virtual ~JpegRowSink() = default;
  virtual bool Begin(int width, int height) = 0;
  virtual void Row(int y, const std::uint8_t* bgrx) = 0;
};
enum class JpegRowsResult { Done, Failed, NotHandled };
JpegRowsResult DecodeJpegRows(const std::uint8_t* data, std::size_t size, JpegRowSink& sink);

class Picture {
 public:
  enum class Format { Indexed8, Rgb32, Argb32 };

  Picture() = default;

  // Decodes a BMP, JPEG or PNG file, chosen by its content (not its name).
  // False when the file cannot be read or decoded; the picture is then null.
  bool Load(const std::string& path);
  // The same for a picture held in memory (a movie frame, for example).
  bool LoadFromData(const std::uint8_t* data, std::size_t size);

  // Writes the picture as a JPEG file with the encoder's default settings.
  bool SaveJpeg(const std::string& path) const;
  // The same into memory; empty on failure.
  std::vector<std::uint8_t> EncodeJpeg() const;

  bool isNull() const { return image_.isNull(); }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  int bitsPerPixel() const { return bitsPerPixel_; }
  // The bits per pixel the file's own header gives, where the decoder widens
  // them: 16 for a 16-bit BMP, whose bitsPerPixel() is 32. For every other
  // picture, bitsPerPixel().
  int sourceBitsPerPixel() const { return sourceBitsPerPixel_; }
  PictureKind kind() const { return kind_; }
  Format format() const { return format_; }

  // Row y, counted from the top, and the length of a row in bytes (at least
  // width bytes for Indexed8, width x 4 for the others).
  const std::uint8_t* row(int y) const { return image_.constScanLine(y); }
  std::size_t rowBytes() const { return static_cast<std::size_t>(image_.bytesPerLine()); }

  // Colour of the pixel at column x, row y (through the colour table for
  // indexed pictures).
  PictureColor pixel(int x, int y) const;

  // The colour table of an indexed picture, up to 256 entries as 0xAARRGGBB
  // words (in memory: blue, green, red, alpha); empty for the others.
  const std::vector<std::uint32_t>& colorTable() const { return colorTable_; }

  // The decoded image itself, in the storage format above.
  const QImage& image() const { return image_; }

 private:
  bool Decode(const QByteArray& bytes);

  QImage image_;
  int bitsPerPixel_ = 0;
  int sourceBitsPerPixel_ = 0;
  PictureKind kind_ = PictureKind::Unknown;
  Format format_ = Format::Rgb32;
  std::vector<std::uint32_t> colorTable_;
};

}  // namespace platform
