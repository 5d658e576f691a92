// The .kzs writer: byte-exact files for every pixel form, the run-length
// form, output paths, and failures that must leave nothing behind.
#include "platform/image/picture.h"
#include "surface/surface_format.h"
#include "surface/surface_writer.h"
#include "tests/platform/image/magick.h"
#include "tests/support/temp_dir.h"
#include "tests/surface/bmp_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/resource.h>

#include <cstring>

using namespace surface;

using platform::Picture;

namespace {

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The 16 header bytes as the format lays them out, built by hand.
std::string HeaderBytes(int width, int height, int pitch, int compressed, int bpp) {
  std::string s = "SURF";
  // The length is given because the first byte is zero, where a plain C string would end.
  s += std::string("\x00\x01\x00\x00", 4);
  s += char(width & 0xFF);
  s += char(width >> 8);
  s += char(height & 0xFF);
  s += char(height >> 8);
  s += char(pitch & 0xFF);
  s += char(pitch >> 8);
  s += char(compressed);
  s += char(bpp);
  return s;
}

// Loads a picture file written from `bytes` and builds its surface.
SurfaceBuildResult BuildFrom(const testsupport::TempDir& dir, const std::string& name,
                             const std::string& bytes, bool depth16, Picture* out = nullptr) {
  const std::string path = (dir / name).string();
  testsupport::WriteFile(path, bytes);
  Picture picture;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with a
  // result does not allow.
  EXPECT_TRUE(picture.Load(path)) << name;
  SurfaceBuildResult result = BuildSurfaceImage(path, picture, depth16);
  if (out) *out = picture;
  return result;
}

// The file name is the same on each call, so a second write replaces the first; callers compare
// the returned bytes, not the file.
std::string WriteAndRead(const testsupport::TempDir& dir, const SurfaceImage& s, bool compress) {
  const std::string path = (dir / "out.kzs").string();
  EXPECT_TRUE(WriteSurfaceFile(path, s, compress));
  return testsupport::ReadFile(path);
}

// Undoes the run-length form independently of the reader: pairs of value and count, so 04 FF 04 01
// becomes 256 bytes of 4. A last byte without a partner is ignored.
std::vector<std::uint8_t> ExpandRuns(const std::string& runs) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
    // The count goes through unsigned char, since 255 held in a signed char is -1 and would turn
    // into a huge length.
    out.insert(out.end(), static_cast<unsigned char>(runs[i + 1]),
               static_cast<std::uint8_t>(runs[i]));
  }
  return out;
}

// ---------------------------------------------------------------- pitch

TEST(SurfacePitch, FollowsThePitchRuleForWidthsOneToFive) {
  struct Case {
    int width, p8, p16, p24, p32;
  };
  // Rows are rounded up to four bytes: width 3 at 16 bits needs 6 and gets 8, width 5 at 8 bits
  // gets 8. The 24-bit column equals the 32-bit one because that form also stores four bytes a
  // pixel.
  const Case cases[] = {
      {1, 4, 4, 4, 4}, {2, 4, 4, 8, 8}, {3, 4, 8, 12, 12}, {4, 4, 8, 16, 16}, {5, 8, 12, 20, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SurfacePitch(c.width, 8), c.p8) << c.width;
    EXPECT_EQ(SurfacePitch(c.width, 16), c.p16) << c.width;
    EXPECT_EQ(SurfacePitch(c.width, 24), c.p24) << c.width;
    EXPECT_EQ(SurfacePitch(c.width, 32), c.p32) << c.width;
  }
  // The widest surface the writer accepts, 4096 * 4 = 16384 bytes a row, still fits the 16-bit
  // pitch field.
  EXPECT_EQ(SurfacePitch(4096, 32), 16384);
  EXPECT_EQ(SurfacePitch(4096, 24), 16384);
}

// ---------------------------------------------------------------- header

// Fields of distinct values, so that two fields that trade places or overlap
// show; the bytes are laid out by hand.
TEST(SurfaceHeaderBytes, EncoderAndDecoderPutEachFieldAtItsOffset) {
  // The two bytes of each size differ as well, so a swapped byte order shows: 0x0102 must be
  // stored as 02 01.
  const std::string bytes = HeaderBytes(0x0102, 0x0304, 0x0506, 1, 32);
  SurfaceHeader decoded;
  ASSERT_TRUE(DecodeSurfaceHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size(), decoded));
  EXPECT_EQ(decoded.magic, SURF_MAGIC);
  EXPECT_EQ(decoded.version, SURF_VERSION);
  EXPECT_EQ(decoded.width, 0x0102);
  EXPECT_EQ(decoded.height, 0x0304);
  EXPECT_EQ(decoded.pitch, 0x0506);
  EXPECT_EQ(decoded.compressed, 1);
  EXPECT_EQ(decoded.bpp, 32);

  std::uint8_t encoded[SURF_HEADER_SIZE];
  // Encoding the decoded fields must give the input back. The field checks above are still needed,
  // because an encoder and a decoder with the same wrong offsets would agree with each other.
  EncodeSurfaceHeader(decoded, encoded);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded), sizeof encoded), bytes);

  // One byte less than a header must be refused, and the 7 shows that the caller's struct is then
  // left as it was.
  SurfaceHeader untouched;
  untouched.width = 7;
  EXPECT_FALSE(DecodeSurfaceHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   SURF_HEADER_SIZE - 1, untouched));
  EXPECT_EQ(untouched.width, 7);
}

// Every width from 1 to 5 and all three 24-bit forms: the whole file is
// compared byte for byte with one built here from the same pixels.
TEST(SurfaceWriter, TrueColourFilesAreByteExactAtWidthsOneToFive) {
  testsupport::TempDir dir;
  for (int width = 1; width <= 5; ++width) {
    const int height = 2;
    std::vector<bmpfixture::Rgb> px;
    for (int i = 0; i < width * height; ++i) {
      // The casts wrap modulo 256: at i = 9 red is 367, kept as 111, and green is -15, kept as
      // 241. The channels change at different rates, so swapped channels or pixels show.
      px.push_back({std::uint8_t(40 * i + 7), std::uint8_t(255 - 30 * i), std::uint8_t(13 * i)});
    }
    const std::string bmp = bmpfixture::Rgb24(width, height, px);
    for (bool depth16 : {true, false}) {
      SurfaceBuildResult r = BuildFrom(dir, "in.bmp", bmp, depth16);
      ASSERT_TRUE(r.ok());
      const int bpp = depth16 ? 16 : 24;
      // The pitch is worked out here and not taken from SurfacePitch, so a wrong rule there cannot
      // hide. Width 3 at 16 bits gives (6 + 3) / 4 * 4 = 8.
      const int pitch = depth16 ? (width * 2 + 3) / 4 * 4 : width * 4;
      std::string want = HeaderBytes(width, height, pitch, 0, bpp);
      for (int y = 0; y < height; ++y) {
        // Starting from zeros puts the padding into the comparison too; 16-bit rows of odd width
        // have two such bytes.
        std::string row(pitch, '\0');
        for (int x = 0; x < width; ++x) {
          const bmpfixture::Rgb& p = px[std::size_t(y) * width + x];
          if (depth16) {
            // For i = 1 the colour is 47, 225, 13: the top bits 5, 56 and 1 make 0x2F01, stored as
            // 01 2F.
            const int w = (p.red >> 3) << 11 | (p.green >> 2) << 5 | (p.blue >> 3);
            row[2 * x] = char(w & 0xFF);
            row[2 * x + 1] = char(w >> 8);
          } else {
            row[4 * x] = char(p.blue);
            row[4 * x + 1] = char(p.green);
            row[4 * x + 2] = char(p.red);
            // A 24-bit source has no alpha, and the writer must fill the fourth byte with 0xFF.
            row[4 * x + 3] = char(0xFF);
          }
        }
        want += row;
      }
      EXPECT_EQ(WriteAndRead(dir, r.surface, false), want)
          << "width " << width << (depth16 ? " RGB565" : " XRGB32");
    }
  }
}

TEST(SurfaceWriter, Rgb565PacksTheTopBitsOfEachChannel) {
  struct Case {
    bmpfixture::Rgb colour;
    std::uint16_t word;
  };
  // The last case tells cutting from rounding: 0x0F, 0x0B and 0xF7 give 1, 2 and 30 when the low
  // bits are dropped, which is 0x085E, but would round to 2, 3 and 31.
  const Case cases[] = {
      {{255, 0, 0}, 0xF800}, {{0, 255, 0}, 0x07E0}, {{0, 0, 255}, 0x001F},
      {{255, 255, 255}, 0xFFFF}, {{0, 0, 0}, 0x0000}, {{0x0F, 0x0B, 0xF7}, 0x085E},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SurfaceBuildResult r = BuildFrom(dir, "one.bmp", bmpfixture::Rgb24(1, 1, {c.colour}), true);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.surface.bpp, SURF_BPP_RGB565);
    // The low byte comes first, so 0xF800 is stored as 00 F8.
    EXPECT_EQ(r.surface.pixels[0], c.word & 0xFF);
    EXPECT_EQ(r.surface.pixels[1], c.word >> 8);
  }
}

// 5 x 2 with a 16-colour table: pitch 8, 16 + 16 + 1024 bytes, entries past
// the table 00 00 00 FF, and the fourth byte of the table's own entries
// forced to 0xFF whatever the file held.
TEST(SurfaceWriter, IndexedFileKeepsIndicesAndFillsThePalette) {
  std::vector<std::uint32_t> table;
  // Blue is the lowest byte of the word, then green and red. The top byte i * 7 reaches 105 at
  // most, so a 0xFF in the surface cannot have been copied from the file.
  for (std::uint32_t i = 0; i < 16; ++i) table.push_back((i * 7) << 24 | (i * 16) << 16 | (255 - i) << 8 | i);
  // Ten different indices, five to a row, so that rows in the wrong order or a shifted pixel show.
  const std::vector<std::uint8_t> indices = {0, 1, 2, 3, 15, 9, 8, 7, 6, 5};
  testsupport::TempDir dir;
  SurfaceBuildResult r = BuildFrom(dir, "pal.bmp", bmpfixture::Indexed8(5, 2, table, indices), false);
  ASSERT_TRUE(r.ok());
  std::string want = HeaderBytes(5, 2, 8, 0, 8);
  want += std::string("\x00\x01\x02\x03\x0F\x00\x00\x00", 8);
  want += std::string("\x09\x08\x07\x06\x05\x00\x00\x00", 8);
  for (std::uint32_t i = 0; i < 256; ++i) {
    // The table has 16 entries; a zero colour stands in past its end, where table[i] must not be
    // read.
    const std::uint32_t e = i < 16 ? table[i] : 0;
    want += char(e & 0xFF);
    want += char((e >> 8) & 0xFF);
    want += char((e >> 16) & 0xFF);
    want += char(0xFF);
  }
  const std::string got = WriteAndRead(dir, r.surface, false);
  EXPECT_EQ(got.size(), 16u + 16u + 1024u);
  EXPECT_EQ(got, want);
}

TEST(SurfaceWriter, ArgbSourcesKeepTheirAlphaWhateverTheDepthChoice) {
  QImage image(3, 2, QImage::Format_ARGB32);
  // Alpha 0 and 1 beside strong colours show whether the samples stay as they are: premultiplied,
  // the red of the first pixel would become 0.
  const QRgb colours[6] = {qRgba(255, 0, 0, 0),   qRgba(1, 2, 3, 128), qRgba(9, 8, 7, 255),
                           qRgba(0, 255, 0, 17), qRgba(50, 60, 70, 1), qRgba(0, 0, 255, 254)};
  for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, colours[i]);
  testsupport::TempDir dir;
  const std::string path = (dir / "alpha.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
  // The 16-bit choice must not apply to a source with alpha, so both passes expect the same
  // surface.
  for (bool depth16 : {true, false}) {
    Picture picture;
    ASSERT_TRUE(picture.Load(path));
    SurfaceBuildResult r = BuildSurfaceImage(path, picture, depth16);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.surface.bpp, SURF_BPP_ARGB32);
    EXPECT_EQ(r.surface.pitch, 12);
    for (int i = 0; i < 6; ++i) {
      // Three pixels of four bytes fill the pitch of 12 without padding. Pixel 4 is at x = 1, y =
      // 1, so at byte 12 + 4 = 16.
      const std::uint8_t* p = r.surface.pixels.data() + (i / 3) * 12 + (i % 3) * 4;
      EXPECT_EQ(p[0], qBlue(colours[i])) << i;
      EXPECT_EQ(p[1], qGreen(colours[i])) << i;
      EXPECT_EQ(p[2], qRed(colours[i])) << i;
      EXPECT_EQ(p[3], qAlpha(colours[i])) << i;
    }
  }
}

TEST(SurfaceWriter, AcceptsFourThousandNinetySixAndRefusesOneMore) {
  testsupport::TempDir dir;
  struct Case {
    int width, height;
    bool ok;
  };
  // The refused pictures are one pixel thin and far smaller in area than the accepted one, so it
  // must be the single side that is limited, not the number of pixels.
  for (const Case& c : {Case{4096, 4096, true}, Case{4097, 1, false}, Case{1, 4097, false}}) {
    QImage image(c.width, c.height, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const std::string path = (dir / "big.png").string();
    // Quality 100 asks Qt for the least PNG compression.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG", 100));
    Picture picture;
    ASSERT_TRUE(picture.Load(path));
    SurfaceBuildResult r = BuildSurfaceImage(path, picture, true);
    if (c.ok) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(r.surface.width, 4096);
      EXPECT_EQ(r.surface.pitch, 8192);
      EXPECT_EQ(r.surface.pixels.size(), 8192u * 4096u);
      const std::uint16_t word = PackRgb565(10, 20, 30);
      // 4096 pixels of two bytes fill the pitch and no palette follows, so the last byte of the
      // block is the high byte of the last pixel. This shows that the picture was converted to its
      // very end.
      EXPECT_EQ(r.surface.pixels.back(), word >> 8);
    } else {
      EXPECT_EQ(r.error, SurfaceBuildError::TooBig) << c.width << "x" << c.height;
      // A refused build must not hand out a partly filled surface.
      EXPECT_TRUE(r.surface.pixels.empty());
    }
  }
}

TEST(SurfaceWriter, RefusesDepthsOtherThanEightTwentyFourAndThirtyTwo) {
  magick::Require();
  testsupport::TempDir dir;
  struct Case {
    const char* args;
    int depth;
  };
  for (const Case& c : {Case{"-size 9x4 gradient:red-blue -colors 12 -type Palette -compress None BMP3:", 4},
                        Case{"-size 9x4 pattern:checkerboard -monochrome BMP3:", 1}}) {
    const std::filesystem::path file = dir / "low.bmp";
    // The arguments end in the format prefix, so the path joined to them becomes the output file.
    ASSERT_TRUE(magick::Convert(std::string(c.args) + magick::Quote(file)));
    Picture picture;
    // Loading has to succeed, so that the refusal below comes from BuildSurfaceImage and not from
    // the decoder.
    ASSERT_TRUE(picture.Load(file.string()));
    SurfaceBuildResult r = BuildSurfaceImage(file.string(), picture, true);
    EXPECT_EQ(r.error, SurfaceBuildError::UnsupportedDepth);
    // The result also carries the depth that was refused.
    EXPECT_EQ(r.depth, c.depth);
  }
}

// Whether a 32-bit picture came from a 16-bit BMP is the picture's own
// knowledge, taken from the file's header when it was decoded: here it is
// decoded from memory and the path names no file. The OS/2 header keeps the
// depth at byte 24; its byte 28 is already pixel data.
TEST(SurfaceWriter, SixteenBitBmpsTakeTheTwentyFourBitFormsByTheirHeader) {
  testsupport::TempDir dir;
  // 5 bits a channel: red 14..10, green 9..5, blue 4..0.
  const std::vector<std::uint32_t> words16 = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
  // Bytes B, G, R, 0; the bottom row's first pixel has a red of 16.
  const std::vector<std::uint32_t> words32 = {0x00405060, 0x00708090, 0x00102030, 0x00A0B0C0};
  struct Case {
    const char* name;
    std::string bytes;
    int bppWithDepth16;
    int bppWithout;
  };
  const Case cases[] = {
      {"16-bit", bmpfixture::Words(2, 2, 16, words16), SURF_BPP_RGB565, SURF_BPP_XRGB32},
      {"16-bit OS/2", bmpfixture::Words(2, 2, 16, words16, true), SURF_BPP_RGB565, SURF_BPP_XRGB32},
      {"32-bit OS/2", bmpfixture::Words(2, 2, 32, words32, true), SURF_BPP_ARGB32, SURF_BPP_ARGB32},
  };
  // Guards the test data. The OS/2 pixels start at byte 26 with 0x00102030, stored as 30 20 10 00,
  // so byte 28 is 0x10 = 16. Code that looks for the depth at byte 28, where the 40-byte header
  // has it, would take this 32-bit file for a 16-bit one.
  ASSERT_EQ(std::uint8_t(cases[2].bytes[28]), 16);
  for (const Case& c : cases) {
    for (bool depth16 : {true, false}) {
      Picture picture;
      ASSERT_TRUE(picture.LoadFromData(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                       c.bytes.size()))
          << c.name;
      // All three pictures report 32 bits once decoded, so this number cannot tell the 16-bit
      // sources apart.
      ASSERT_EQ(picture.bitsPerPixel(), 32) << c.name;
      SurfaceBuildResult r = BuildSurfaceImage((dir / "gone.bmp").string(), picture, depth16);
      ASSERT_TRUE(r.ok()) << c.name;
      // The 16-bit sources follow the depth choice, while the 32-bit one keeps its form in both
      // passes.
      EXPECT_EQ(r.surface.bpp, depth16 ? c.bppWithDepth16 : c.bppWithout) << c.name;
      if (r.surface.bpp == SURF_BPP_RGB565) {
        const std::uint8_t* p = r.surface.pixels.data();
        // The mask 0xF81F keeps red and blue and leaves green out. Byte 0 starts the first pixel
        // of the top row, byte 4 that of the next row, as two 16-bit pixels make a pitch of 4.
        EXPECT_EQ((p[0] | p[1] << 8) & 0xF81F, 0xF800) << c.name;  // red, no blue
        EXPECT_EQ((p[4] | p[5] << 8) & 0xF81F, 0x001F) << c.name;  // blue, no red
      }
    }
  }
}

// ---------------------------------------------------------------- runs

TEST(SurfaceRuns, SplitsLongRunsAtTwoHundredFiftyFive) {
  struct Case {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> runs;
  };
  // Runs are pairs of value and count, and a count is one byte: 300 zeros become 255 and 45. Equal
  // values that are not neighbours stay apart, as the two 1s around the 2s show, and empty data
  // adds no pair.
  const Case cases[] = {
      {std::vector<std::uint8_t>(1, 9), {9, 1}},
      {std::vector<std::uint8_t>(255, 0), {0, 255}},
      {std::vector<std::uint8_t>(256, 4), {4, 255, 4, 1}},
      {std::vector<std::uint8_t>(300, 0), {0, 255, 0, 45}},
      {{7, 7, 7, 1}, {7, 3, 1, 1}},
      {{1, 2, 2, 1}, {1, 1, 2, 2, 1, 1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out = {0xAA};  // appended to, not replaced
    EncodeRuns(c.data.size(), c.data.data(), out);
    // The first element keeps the 0xAA that was in the output before the call; the copy replaces
    // the rest.
    std::vector<std::uint8_t> want(1 + c.runs.size(), 0xAA);
    std::copy(c.runs.begin(), c.runs.end(), want.begin() + 1);
    EXPECT_EQ(out, want) << c.data.size() << " bytes";
  }
}

TEST(SurfaceRuns, CompressedFileExpandsToTheRawBlockWithRawHeaderFields) {
  testsupport::TempDir dir;
  std::vector<std::uint32_t> table(3, 0x00FF0000u);
  std::vector<std::uint8_t> indices(600, 1);
  // Pixel 299 is the last one of row 9 (9 * 30 + 29), so one run is broken just before the row's
  // padding.
  indices[299] = 2;
  SurfaceBuildResult r = BuildFrom(dir, "runs.bmp", bmpfixture::Indexed8(30, 20, table, indices), false);
  ASSERT_TRUE(r.ok());
  const std::string raw = WriteAndRead(dir, r.surface, false);
  const std::string packed = WriteAndRead(dir, r.surface, true);
  // The header itself is not packed, and its pitch stays that of the raw rows, 30 rounded up to
  // 32. The compressed field alone differs from the raw file.
  EXPECT_EQ(packed.substr(0, 16), HeaderBytes(30, 20, 32, 1, 8));
  // The raw part after the header includes the palette, so this checks that the runs cover it too.
  EXPECT_EQ(Bytes(ExpandRuns(packed.substr(16))), raw.substr(16));
  // The gain comes from the pixels: a palette entry 00 00 00 FF takes two pairs, which is four
  // bytes again.
  EXPECT_LT(packed.size(), raw.size());
  // The bytes built in memory must equal the written file in both forms.
  EXPECT_EQ(Bytes(SurfaceFileBytes(r.surface, true)), packed);
  EXPECT_EQ(Bytes(SurfaceFileBytes(r.surface, false)), raw);
}

// ---------------------------------------------------------------- paths and files

TEST(SurfacePath, ReplacesOnlyTheFileNamesOwnExtension) {
  struct Case {
    const char* source;
    const char* surface;
  };
  // The cut is made at the last dot of the file name: a dot in a folder name does not count, a
  // name without a dot gets the extension added, and a leading dot counts like any other, so
  // .hidden becomes .kzs.
  const Case cases[] = {
      {"/pics/logo.bmp", "/pics/logo.kzs"},
      {"a.b.png", "a.b.kzs"},
      {"/home/me/.cache/photo.jpg", "/home/me/.cache/photo.kzs"},
      {"/img.old/photo", "/img.old/photo.kzs"},
      {"photo", "photo.kzs"},
      {"/pics/.hidden", "/pics/.kzs"},
      {"/pics/trailing.", "/pics/trailing.kzs"},
      {"rel/dir.v2/x.y.z", "rel/dir.v2/x.y.kzs"},
  };
  for (const Case& c : cases) EXPECT_EQ(SurfacePathFor(c.source), c.surface) << c.source;
}

TEST(SurfaceFile, OverwritesAnExistingFile) {
  testsupport::TempDir dir;
  SurfaceBuildResult r = BuildFrom(dir, "one.bmp", bmpfixture::Rgb24(1, 1, {{255, 0, 0}}), true);
  ASSERT_TRUE(r.ok());
  // The old file is much longer than the new one of 16 + 4 = 20 bytes, so a write that did not
  // truncate would leave a tail of x behind.
  testsupport::WriteFile(dir / "out.kzs", std::string(5000, 'x'));
  EXPECT_EQ(WriteAndRead(dir, r.surface, false),
            HeaderBytes(1, 1, 4, 0, 16) + std::string("\x00\xF8\x00\x00", 4));
}

TEST(SurfaceFile, FailedWriteReportsFailureAndLeavesNoFile) {
  testsupport::TempDir dir;
  // 200 * 200 pixels of four bytes are 160000 bytes, far above the limit of 4096 set below.
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  const std::string png = (dir / "in.png").string();
  ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
  Picture picture;
  ASSERT_TRUE(picture.Load(png));
  SurfaceBuildResult r = BuildSurfaceImage(png, picture, false);
  ASSERT_TRUE(r.ok());

  // The folder does not exist; the write has to fail without creating it.
  EXPECT_FALSE(WriteSurfaceFile((dir / "missing" / "x.kzs").string(), r.surface, false));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  // A size limit makes writes fail after the file was created, like a full disk.
  const std::filesystem::path out = dir / "full.kzs";
  {
    // The limit holds for the whole process, so the block ends it as soon as the write is over.
    testsupport::FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteSurfaceFile(out.string(), r.surface, false));
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// ---------------------------------------------------------------- real pictures

// Every ImageMagick fixture is converted by our code and each surface pixel
// is compared with ImageMagick's own decoding of the same file.
class SurfaceFromImageMagick : public testing::TestWithParam<magick::Fixture> {};

TEST_P(SurfaceFromImageMagick, SurfacePixelsMatchImageMagicksDecoding) {
  const magick::Fixture& fixture = GetParam();
  testsupport::TempDir dir;
  const std::filesystem::path file = magick::Make(fixture, dir.path());
  ASSERT_FALSE(file.empty());
  magick::Pixels want;
  ASSERT_TRUE(magick::Decode(file, want));
  const bool jpeg = std::string(fixture.name).ends_with(".jpg");
  const int greenBits = magick::SixteenBitGreenBits(fixture);
  // A green width of 0 means that the fixture does not hold 16-bit pixels.
  const bool fromSixteenBits = greenBits != 0;

  for (bool depth16 : {true, false}) {
    Picture picture;
    ASSERT_TRUE(picture.Load(file.string()));
    SurfaceBuildResult r = BuildSurfaceImage(file.string(), picture, depth16);
    // A depth of 4 is refused whichever form is asked for, and there are no pixels to compare.
    if (fixture.depth == 4) {
      EXPECT_EQ(r.error, SurfaceBuildError::UnsupportedDepth);
      EXPECT_EQ(r.depth, 4);
      continue;
    }
    ASSERT_TRUE(r.ok()) << fixture.name;
    const SurfaceImage& s = r.surface;
    ASSERT_EQ(s.width, want.width);
    ASSERT_EQ(s.height, want.height);
    // Depth 8 stays indexed and a true 32-bit picture keeps its alpha. What remains, including
    // 16-bit sources whose depth is given as 32, follows the choice between 16 and 24.
    int expectedBpp = fixture.depth == 8 ? 8 : fixture.depth == 32 && !fromSixteenBits ? 32 : depth16 ? 16 : 24;
    ASSERT_EQ(s.bpp, expectedBpp) << fixture.name;
    ASSERT_EQ(s.pitch, SurfacePitch(s.width, s.bpp));
    ASSERT_EQ(s.pixels.size(), SurfaceDataSize(s.pitch, s.height, s.bpp));

    // JPEG decoders may round differently by one step. One step is also enough after the reduction
    // to 565: 7 and 8 differ by one, and 7 >> 3 = 0 and 8 >> 3 = 1 do as well.
    const int tolerance = jpeg ? 1 : 0;
    for (int y = 0; y < s.height; ++y) {
      const std::uint8_t* row = s.pixels.data() + std::size_t(y) * s.pitch;
      for (int x = 0; x < s.width; ++x) {
        const std::uint8_t* m = want.at(x, y);
        int r8, g8, b8, a8 = 255;
        if (s.bpp == 8) {
          // The palette follows the pitch * height index bytes, four bytes an entry with blue
          // first: index 5 is found 20 bytes into it.
          const std::uint8_t* e = s.pixels.data() + std::size_t(s.pitch) * s.height + 4 * row[x];
          b8 = e[0], g8 = e[1], r8 = e[2];
          ASSERT_EQ(e[3], 0xFF);
        } else if (s.bpp == 16) {
          const int w = row[2 * x] | row[2 * x + 1] << 8;
          // ImageMagick's samples reduced to 565 the same way.
          ASSERT_NEAR(w >> 11, m[0] >> 3, tolerance) << x << "," << y;
          if (greenBits == 5) {  // a 5-bit source green fills the top 5 of the 6 bits
            // Shifting by 6 drops the lowest of the six green bits, which the source did not have.
            ASSERT_EQ((w >> 6) & 0x1F, m[1] >> 3) << x << "," << y;
          } else {
            ASSERT_NEAR((w >> 5) & 0x3F, m[1] >> 2, tolerance) << x << "," << y;
          }
          ASSERT_NEAR(w & 0x1F, m[2] >> 3, tolerance) << x << "," << y;
          // The 565 word has been compared in full, and r8, g8 and b8 are not set on this path.
          continue;
        } else {
          b8 = row[4 * x], g8 = row[4 * x + 1], r8 = row[4 * x + 2], a8 = row[4 * x + 3];
        }
        if (fromSixteenBits) {  // both decoders widen 5 and 6 bits their own way
          ASSERT_EQ(r8 >> 3, m[0] >> 3);
          // Only the bits the source held are compared: with 5 green bits both samples are shifted
          // by 3, with 6 by 2.
          ASSERT_EQ(g8 >> (8 - greenBits), m[1] >> (8 - greenBits));
          ASSERT_EQ(b8 >> 3, m[2] >> 3);
          ASSERT_EQ(a8, 0xFF);
          continue;
        }
        ASSERT_NEAR(r8, m[0], tolerance) << fixture.name << " " << x << "," << y;
        ASSERT_NEAR(g8, m[1], tolerance) << fixture.name << " " << x << "," << y;
        ASSERT_NEAR(b8, m[2], tolerance) << fixture.name << " " << x << "," << y;
        // The palette's fourth byte is always 0xFF, whatever alpha the source had.
        if (s.bpp != 8) {
          // Alpha gets no tolerance, not even for JPEG.
          ASSERT_EQ(a8, m[3]) << fixture.name << " " << x << "," << y;
        }
      }
    }
    // Row padding is zero.
    const int used = s.bpp == 8 ? s.width : s.bpp == 16 ? 2 * s.width : 4 * s.width;
    for (int y = 0; y < s.height; ++y) {
      // At 8 bits and width 5 the pitch is 8, so bytes 5 to 7 are checked; four-byte pixels fill
      // their rows, and the loop does nothing.
      for (int i = used; i < s.pitch; ++i) ASSERT_EQ(s.pixels[std::size_t(y) * s.pitch + i], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ImageMagickFixtures, SurfaceFromImageMagick,
                         testing::ValuesIn(magick::Fixtures()),
                         [](const testing::TestParamInfo<magick::Fixture>& info) {
                           std::string n = info.param.name;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so the dot before a file extension has to go.
                           for (char& c : n) if (c == '.') c = '_';
                           return n;
                         });

}  // namespace
