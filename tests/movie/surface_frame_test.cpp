// Movie frames as surface images: the packer's own variant of the writer.
#include "movie/surface_frame.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace movie;

namespace {

std::vector<uint8_t> Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return {bytes.begin(), bytes.end()};
}

platform::Picture Decode(const std::vector<uint8_t>& file) {
  platform::Picture picture;
  EXPECT_TRUE(picture.LoadFromData(file.data(), file.size()));
  return picture;
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(SurfaceFrame, TwentyFourBitFramesBecomeRgb565Rows) {
  QImage image(3, 2, QImage::Format_RGB888);
  image.setPixelColor(0, 0, QColor(255, 0, 0));
  image.setPixelColor(1, 0, QColor(0, 255, 0));
  image.setPixelColor(2, 0, QColor(0, 0, 255));
  image.setPixelColor(0, 1, QColor(255, 255, 255));
  image.setPixelColor(1, 1, QColor(8, 4, 16));
  image.setPixelColor(2, 1, QColor(0, 0, 0));
  const platform::Picture picture = Decode(Encode(image, "BMP"));
  ASSERT_EQ(picture.bitsPerPixel(), 24);

  std::vector<uint8_t> out = {0xAA};  // appended after what is there
  ASSERT_EQ(WriteSurfaceFrame(picture, out), FrameEncodeStatus::Ok);
  ASSERT_EQ(out.size(), 1u + 16u + 2u * 8u);
  const std::vector<uint8_t> header(out.begin() + 1, out.begin() + 17);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "SURF");
  EXPECT_EQ(U16(header, 4), 0x100);
  EXPECT_EQ(U16(header, 8), 3);   // width
  EXPECT_EQ(U16(header, 10), 2);  // height
  EXPECT_EQ(U16(header, 12), 8);  // pitch: 6 bytes of pixels, 2 of zeros
  EXPECT_EQ(header[14], 0);       // never run-length encoded
  EXPECT_EQ(header[15], 16);
  const size_t row0 = 17, row1 = 25;
  EXPECT_EQ(U16(out, row0), 0xF800);
  EXPECT_EQ(out[row0], 0x00);
  EXPECT_EQ(out[row0 + 1], 0xF8);
  EXPECT_EQ(U16(out, row0 + 2), 0x07E0);
  EXPECT_EQ(U16(out, row0 + 4), 0x001F);
  EXPECT_EQ(U16(out, row0 + 6), 0);
  EXPECT_EQ(U16(out, row1), 0xFFFF);
  EXPECT_EQ(U16(out, row1 + 2), (8 >> 3) << 11 | (4 >> 2) << 5 | (16 >> 3));
}

TEST(SurfaceFrame, EightBitFramesKeepIndicesAndPalette) {
  QImage image(5, 2, QImage::Format_Indexed8);
  QList<QRgb> table;
  // More than 16 colours, so that the BMP is written with 8 bits per pixel.
  for (int i = 0; i < 20; ++i) table << qRgba(i * 10, i * 5, 255 - i, 7);
  image.setColorTable(table);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, uint(x + 5 * y));
  const platform::Picture picture = Decode(Encode(image, "BMP"));
  ASSERT_EQ(picture.bitsPerPixel(), 8);

  std::vector<uint8_t> out;
  ASSERT_EQ(WriteSurfaceFrame(picture, out), FrameEncodeStatus::Ok);
  ASSERT_EQ(out.size(), 16u + 16u + 1024u);
  EXPECT_EQ(out[15], 8);
  EXPECT_EQ(U16(out, 12), 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out[16 + size_t(y) * 8 + size_t(x)], x + 5 * y);
  const size_t palette = 32;
  EXPECT_EQ(out[palette + 4 * 3 + 0], 255 - 3);  // blue
  EXPECT_EQ(out[palette + 4 * 3 + 1], 15);       // green
  EXPECT_EQ(out[palette + 4 * 3 + 2], 30);       // red
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(out[palette + 4 * i + 3], 0xFF) << "entry " << i;
  for (size_t i = 20; i < 256; ++i) EXPECT_EQ(out[palette + 4 * i], 0) << "entry " << i;
}

TEST(SurfaceFrame, ThirtyTwoBitFramesKeepTheirAlpha) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(10, 20, 30, 40));
  image.setPixel(1, 0, qRgba(50, 60, 70, 255));
  const platform::Picture picture = Decode(Encode(image, "PNG"));
  ASSERT_EQ(picture.bitsPerPixel(), 32);
  std::vector<uint8_t> out;
  ASSERT_EQ(WriteSurfaceFrame(picture, out), FrameEncodeStatus::Ok);
  ASSERT_EQ(out.size(), 16u + 8u);
  EXPECT_EQ(out[15], 32);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 16, out.end()), (std::vector<uint8_t>{30, 20, 10, 40, 70, 60, 50, 255}));
}

TEST(SurfaceFrame, FramesAbove4096AreRefusedAndNothingIsWritten) {
  for (const QSize size : {QSize(4097, 1), QSize(1, 4097)}) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::gray);
    const platform::Picture picture = Decode(Encode(image, "BMP"));
    std::vector<uint8_t> out;
    EXPECT_EQ(WriteSurfaceFrame(picture, out), FrameEncodeStatus::TooLarge);
    EXPECT_TRUE(out.empty());
  }
  QImage edge(4096, 1, QImage::Format_RGB888);
  edge.fill(Qt::gray);
  std::vector<uint8_t> out;
  EXPECT_EQ(WriteSurfaceFrame(Decode(Encode(edge, "BMP")), out), FrameEncodeStatus::Ok);
  EXPECT_EQ(out.size(), 16u + 8192u);
}

TEST(SurfaceFrame, SamplesThatAreNoPictureFailWithoutOutput) {
  const std::string junk = "not a picture at all";
  std::vector<uint8_t> out;
  for (const FrameEncoder& encoder : {FrameEncoderFor(MOVIE_FRAME_JPEG), FrameEncoderFor(MOVIE_FRAME_SURF)}) {
    EXPECT_EQ(encoder(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), out), FrameEncodeStatus::Failed);
    EXPECT_TRUE(out.empty());
  }
}

TEST(SurfaceFrame, JpegRecordsAreFreshJpegPicturesOfTheFrame) {
  QImage image(40, 30, QImage::Format_RGB888);
  image.fill(QColor(200, 100, 50));
  const std::vector<uint8_t> source = Encode(image, "JPEG");
  std::vector<uint8_t> out;
  ASSERT_EQ(FrameEncoderFor(MOVIE_FRAME_JPEG)(source.data(), source.size(), out), FrameEncodeStatus::Ok);
  ASSERT_GT(out.size(), 4u);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xD8);
  QImage back;
  ASSERT_TRUE(back.loadFromData(out.data(), int(out.size()), "JPEG"));
  EXPECT_EQ(back.size(), QSize(40, 30));
  const QColor c = back.pixelColor(20, 15);
  EXPECT_NEAR(c.red(), 200, 4);
  EXPECT_NEAR(c.green(), 100, 4);
  EXPECT_NEAR(c.blue(), 50, 4);
}

}  // namespace

namespace {

// A picture with a different colour at every pixel, so that every bit of the
// conversion shows.
QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * y + 11) & 255, (x * 13) ^ y));
  }
  return image;
}

}  // namespace

// Surface records of JPEG frames, decoded row by row, are the bytes
// WriteSurfaceFrame writes for the decoded picture, with the zero bytes at
// the end of odd-width rows; frames too large, grey frames and foreign
// pictures take the picture's way with the same outcome.
TEST(SurfaceFrame, JpegFramesGiveTheDecodedPicturesSurface) {
  const FrameEncoder encode = FrameEncoderFor(MOVIE_FRAME_SURF);
  QImage grey = Pattern(30, 20).convertToFormat(QImage::Format_Grayscale8);
  QImage wide(4097, 2, QImage::Format_RGB888);
  wide.fill(Qt::gray);
  const std::vector<uint8_t> samples[] = {
      Encode(Pattern(640, 480), "JPEG"), Encode(Pattern(161, 97), "JPEG"), Encode(Pattern(1, 1), "JPEG"),
      Encode(grey, "JPEG"),              Encode(Pattern(33, 9), "PNG"),
  };
  for (const std::vector<uint8_t>& sample : samples) {
    const platform::Picture picture = Decode(sample);
    SCOPED_TRACE(std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
    std::vector<uint8_t> expected = {1, 2, 3}, out = {1, 2, 3};
    ASSERT_EQ(WriteSurfaceFrame(picture, expected), FrameEncodeStatus::Ok);
    ASSERT_EQ(encode(sample.data(), sample.size(), out), FrameEncodeStatus::Ok);
    EXPECT_TRUE(out == expected) << "the surfaces differ";
  }
  const std::vector<uint8_t> tooWide = Encode(wide, "JPEG");
  std::vector<uint8_t> out;
  EXPECT_EQ(encode(tooWide.data(), tooWide.size(), out), FrameEncodeStatus::TooLarge);
  EXPECT_TRUE(out.empty());
  // Cut short: refused before decoding, as the picture refuses it.
  const std::vector<uint8_t> cut(samples[0].begin(), samples[0].begin() + samples[0].size() / 2);
  EXPECT_EQ(encode(cut.data(), cut.size(), out), FrameEncodeStatus::Failed);
  EXPECT_TRUE(out.empty());
}

// Encoders made for a clip's size find a frame of another size WrongSize and
// write nothing, in both formats and on both of the surface's ways (a colour
// JPEG decoded row by row, a grey one through the picture); frames of the
// size are encoded.
TEST(SurfaceFrame, FramesOfAnotherSizeThanTheClipsAreWrongSize) {
  const std::vector<uint8_t> colour = Encode(Pattern(160, 120), "JPEG");
  const std::vector<uint8_t> grey = Encode(Pattern(160, 120).convertToFormat(QImage::Format_Grayscale8), "JPEG");
  for (const uint32_t format : {MOVIE_FRAME_JPEG, MOVIE_FRAME_SURF}) {
    for (const std::vector<uint8_t>* sample : {&colour, &grey}) {
      SCOPED_TRACE(std::to_string(format) + (sample == &grey ? " grey" : " colour"));
      for (const FrameSize size : {FrameSize{60000, 60000}, FrameSize{160, 119}, FrameSize{159, 120}}) {
        std::vector<uint8_t> out;
        EXPECT_EQ(FrameEncoderFor(format, size)(sample->data(), sample->size(), out), FrameEncodeStatus::WrongSize);
        EXPECT_TRUE(out.empty());
      }
      std::vector<uint8_t> out;
      EXPECT_EQ(FrameEncoderFor(format, {160, 120})(sample->data(), sample->size(), out), FrameEncodeStatus::Ok);
      EXPECT_FALSE(out.empty());
    }
  }
}
