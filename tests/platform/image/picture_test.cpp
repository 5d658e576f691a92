// Decoding pictures made by ImageMagick and comparing them pixel by pixel
// with ImageMagick's own decoding of the same files.
#include "platform/image/file_out.h"
#include "platform/image/picture.h"
#include "tests/platform/image/magick.h"
#include "tests/support/not_a_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

using platform::Picture;

namespace {

std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

class PictureFixtureTest : public testing::TestWithParam<magick::Fixture> {};

TEST_P(PictureFixtureTest, DecodesLikeImageMagickWithTheSourceDepth) {
  const magick::Fixture& fixture = GetParam();
  testsupport::TempDir dir;
  std::filesystem::path file = magick::Make(fixture, dir.path());
  ASSERT_FALSE(file.empty());
  magick::Pixels expected;
  ASSERT_TRUE(magick::Decode(file, expected));

  Picture picture;
  ASSERT_TRUE(picture.Load(file.string()));
  EXPECT_EQ(picture.bitsPerPixel(), fixture.depth);
  ASSERT_EQ(picture.width(), expected.width);
  ASSERT_EQ(picture.height(), expected.height);

  const std::string name = fixture.name;
  const int greenBits = magick::SixteenBitGreenBits(fixture);
  const bool jpeg = name.ends_with(".jpg");
  int worst = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      platform::PictureColor got = picture.pixel(x, y);
      const std::uint8_t* want = expected.at(x, y);
      if (greenBits) {
        // Both decoders widen 5 and 6 bits their own way; the stored values agree.
        ASSERT_EQ(got.red >> 3, want[0] >> 3) << x << "," << y;
        ASSERT_EQ(got.green >> (8 - greenBits), want[1] >> (8 - greenBits)) << x << "," << y;
        ASSERT_EQ(got.blue >> 3, want[2] >> 3) << x << "," << y;
        continue;
      }
      const int diffs[4] = {got.red - want[0], got.green - want[1], got.blue - want[2],
                            got.alpha - want[3]};
      for (int d : diffs) worst = std::max(worst, std::abs(d));
      if (!jpeg) {
        ASSERT_EQ(got.red, want[0]) << x << "," << y;
        ASSERT_EQ(got.green, want[1]) << x << "," << y;
        ASSERT_EQ(got.blue, want[2]) << x << "," << y;
        ASSERT_EQ(got.alpha, want[3]) << x << "," << y;
      }
    }
  }
  // Both sides use libjpeg; its integer transform gives the same samples.
  if (jpeg) {
    EXPECT_LE(worst, 1);
    std::printf("largest JPEG sample difference: %d\n", worst);
  }
  if (fixture.depth <= 8) {
    EXPECT_EQ(picture.format(), Picture::Format::Indexed8);
    EXPECT_FALSE(picture.colorTable().empty());
    EXPECT_LE(picture.colorTable().size(), 256u);
  }
}

// A 16-bit BMP is reported as 32 bits, the words it is widened to, yet still
// tells the 16 bits its file holds, decoded from a file or from memory.
TEST_P(PictureFixtureTest, TellsTheBitsPerPixelItsFileStores) {
  const magick::Fixture& fixture = GetParam();
  testsupport::TempDir dir;
  std::filesystem::path file = magick::Make(fixture, dir.path());
  ASSERT_FALSE(file.empty());
  const int want = magick::SixteenBitGreenBits(fixture) ? 16 : fixture.depth;
  Picture picture;
  ASSERT_TRUE(picture.Load(file.string()));
  EXPECT_EQ(picture.sourceBitsPerPixel(), want);
  const std::string bytes = testsupport::ReadFile(file);
  Picture fromMemory;
  ASSERT_TRUE(fromMemory.LoadFromData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()));
  EXPECT_EQ(fromMemory.sourceBitsPerPixel(), want);
  EXPECT_EQ(fromMemory.bitsPerPixel(), fixture.depth);
}

INSTANTIATE_TEST_SUITE_P(ImageMagickFixtures, PictureFixtureTest,
                         testing::ValuesIn(magick::Fixtures()),
                         [](const testing::TestParamInfo<magick::Fixture>& info) {
                           std::string n = info.param.name;
                           for (char& c : n) if (c == '.') c = '_';
                           return n;
                         });

// A BMP's own palette and indices are kept: the table equals the file's
// colour table and every row holds the file's index bytes.
TEST(PictureTest, PaletteBmpKeepsTheFilesIndicesAndColourTable) {
  testsupport::TempDir dir;
  for (const char* name : {"palette8.bmp", "palette4.bmp"}) {
    const magick::Fixture* fixture = nullptr;
    for (const auto& f : magick::Fixtures()) {
      if (std::string(f.name) == name) fixture = &f;
    }
    ASSERT_NE(fixture, nullptr);
    std::filesystem::path file = magick::Make(*fixture, dir.path());
    ASSERT_FALSE(file.empty());
    const std::string bytes = testsupport::ReadFile(file);
    const int bpp = static_cast<unsigned char>(bytes[28]);
    ASSERT_EQ(bpp, fixture->depth) << "ImageMagick wrote another depth";
    ASSERT_EQ(Le32(bytes, 30), 0u) << "expected an uncompressed BMP";
    const std::uint32_t headerSize = Le32(bytes, 14);
    const std::uint32_t offBits = Le32(bytes, 10);
    std::uint32_t colours = Le32(bytes, 46);
    if (colours == 0) colours = 1u << bpp;

    Picture picture;
    ASSERT_TRUE(picture.Load(file.string()));
    ASSERT_EQ(picture.colorTable().size(), colours) << name;
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint32_t entry = Le32(bytes, 14 + headerSize + 4 * i) & 0x00FFFFFFu;
      EXPECT_EQ(picture.colorTable()[i] & 0x00FFFFFFu, entry) << name << " entry " << i;
    }
    const int height = picture.height();
    const std::size_t stride = ((std::size_t(picture.width()) * bpp + 31) / 32) * 4;
    for (int y = 0; y < height; ++y) {
      const std::size_t fileRow = offBits + stride * std::size_t(height - 1 - y);  // bottom-up
      for (int x = 0; x < picture.width(); ++x) {
        int index = bpp == 8 ? static_cast<unsigned char>(bytes[fileRow + x])
                             : (static_cast<unsigned char>(bytes[fileRow + x / 2]) >>
                                (x % 2 ? 0 : 4)) & 0x0F;
        ASSERT_EQ(picture.row(y)[x], index) << name << " " << x << "," << y;
      }
    }
  }
}

TEST(PictureTest, GreySourcesBecomeIndicesIntoAGreyRamp) {
  testsupport::TempDir dir;
  for (const auto& f : magick::Fixtures()) {
    if (std::string(f.name) != "grey.png" && std::string(f.name) != "grey.jpg") continue;
    std::filesystem::path file = magick::Make(f, dir.path());
    ASSERT_FALSE(file.empty());
    Picture picture;
    ASSERT_TRUE(picture.Load(file.string()));
    ASSERT_EQ(picture.colorTable().size(), 256u);
    for (std::uint32_t i = 0; i < 256; ++i) {
      ASSERT_EQ(picture.colorTable()[i], 0xFF000000u | i << 16 | i << 8 | i);
    }
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        ASSERT_EQ(picture.row(y)[x], picture.pixel(x, y).red);
      }
    }
  }
}

TEST(PictureTest, KindComesFromTheContentNotTheName) {
  testsupport::TempDir dir;
  ASSERT_TRUE(magick::Convert("-size 5x3 xc:red PNG24:" + magick::Quote(dir / "really-png.bmp")));
  Picture picture;
  ASSERT_TRUE(picture.Load((dir / "really-png.bmp").string()));
  EXPECT_EQ(picture.kind(), platform::PictureKind::Png);
  EXPECT_EQ(picture.bitsPerPixel(), 24);
  EXPECT_EQ(picture.pixel(4, 2).red, 255);

  // The same bytes from memory.
  const std::string bytes = testsupport::ReadFile(dir / "really-png.bmp");
  Picture fromMemory;
  ASSERT_TRUE(fromMemory.LoadFromData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()));
  EXPECT_EQ(fromMemory.width(), 5);
  EXPECT_EQ(fromMemory.pixel(0, 0).red, 255);
}

TEST(PictureTest, UnreadableOrForeignFilesDoNotLoad) {
  testsupport::TempDir dir;
  ASSERT_TRUE(magick::Convert("-size 8x8 xc:blue PNG24:" + magick::Quote(dir / "ok.png")));
  const std::string png = testsupport::ReadFile(dir / "ok.png");
  testsupport::WriteFile(dir / "cut.png", png.substr(0, png.size() / 2));
  testsupport::WriteFile(dir / "text.bmp", "hello, not a picture");
  testsupport::WriteFile(dir / "empty.png", "");
  ASSERT_TRUE(magick::Convert("-size 4x4 xc:red GIF:" + magick::Quote(dir / "gif.png")));
  for (const char* name : {"cut.png", "text.bmp", "empty.png", "gif.png", "missing.png"}) {
    Picture picture;
    EXPECT_FALSE(picture.Load((dir / name).string())) << name;
    EXPECT_TRUE(picture.isNull()) << name;
  }
}

// A picture file cut short decodes only in part (the decoders return the
// missing rows as allocated, or grey): every kind is refused, whatever the
// cut, and the whole file still loads.
TEST_P(PictureFixtureTest, TruncatedFileIsRefused) {
  const magick::Fixture& fixture = GetParam();
  testsupport::TempDir dir;
  const std::filesystem::path file = magick::Make(fixture, dir.path());
  ASSERT_FALSE(file.empty());
  const std::string whole = testsupport::ReadFile(file);
  Picture picture;
  ASSERT_TRUE(picture.Load(file.string()));
  ASSERT_GT(whole.size(), 100u);
  // The header and a few bytes, half the file, all but its last bytes.
  for (std::size_t keep : {std::size_t(60), whole.size() / 2, whole.size() - 16}) {
    const std::filesystem::path cut = dir / ("cut-" + std::to_string(keep));
    testsupport::WriteFile(cut, whole.substr(0, keep));
    EXPECT_FALSE(picture.Load(cut.string())) << fixture.name << " cut to " << keep << " bytes";
    EXPECT_TRUE(picture.isNull());
    const auto* data = reinterpret_cast<const std::uint8_t*>(whole.data());
    EXPECT_FALSE(picture.LoadFromData(data, keep)) << fixture.name << " cut to " << keep;
  }
}

TEST(PictureTest, TruncatedJpegAndBmpOfEveryFormAreRefused) {
  testsupport::TempDir dir;
  // Larger pictures, so that a cut falls inside the scan data of each form:
  // baseline and progressive JPEG, 24-bit, 16-bit and run-length BMP.
  // `ends`: the bytes after the last pixel (a run-length file's end codes),
  // without which the picture is still whole.
  struct Case {
    const char* name;
    const char* arguments;
    std::size_t ends;
  };
  const Case cases[] = {
      {"baseline.jpg", "-seed 3 -size 160x120 plasma:fractal -quality 85 JPEG:", 0},
      {"progressive.jpg", "-seed 3 -size 160x120 plasma:fractal -interlace JPEG JPEG:", 0},
      {"grey.jpg", "-size 160x120 gradient:black-white -colorspace Gray JPEG:", 0},
      {"rgb24.bmp", "-seed 3 -size 161x120 plasma:fractal -type TrueColor BMP3:", 0},
      {"rgb565.bmp", "-seed 3 -size 161x120 plasma:fractal -define bmp:subtype=RGB565 BMP:", 0},
      {"rle8.bmp", "-size 160x120 gradient:red-blue -colors 64 -compress RLE BMP3:", 4},
      {"os2.bmp", "-seed 3 -size 40x30 plasma:fractal -type TrueColor BMP2:", 0},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir / c.name;
    ASSERT_TRUE(magick::Convert(std::string(c.arguments) + magick::Quote(file)));
    const std::string whole = testsupport::ReadFile(file);
    Picture picture;
    ASSERT_TRUE(picture.Load(file.string())) << c.name;
    for (std::size_t keep : {std::size_t(40), std::size_t(200), whole.size() / 3,
                             whole.size() - c.ends - 2, whole.size() - c.ends - 1}) {
      const std::filesystem::path cut = dir / "cut";
      testsupport::WriteFile(cut, whole.substr(0, keep));
      EXPECT_FALSE(picture.Load(cut.string())) << c.name << " cut to " << keep << " bytes";
    }
    if (c.ends > 0) {
      testsupport::WriteFile(dir / "ends", whole.substr(0, whole.size() - c.ends));
      EXPECT_TRUE(picture.Load((dir / "ends").string())) << c.name;
    }
    // Bytes after the end of the picture do no harm.
    testsupport::WriteFile(dir / "padded", whole + std::string(64, '\0'));
    EXPECT_TRUE(picture.Load((dir / "padded").string())) << c.name;
    if (whole.substr(0, 4) == "\xFF\xD8\xFF\xE0") {
      // Nor do stray bytes between two segments, which the decoder skips.
      const std::size_t afterApp0 = 4 + (std::size_t(std::uint8_t(whole[4])) << 8 | std::uint8_t(whole[5]));
      std::string stray = whole;
      stray.insert(afterApp0, std::string(3, '\0'));
      testsupport::WriteFile(dir / "stray", stray);
      EXPECT_TRUE(picture.Load((dir / "stray").string())) << c.name;
    }
  }
}

// Anything but a regular file is refused at once: a folder is not taken for
// a huge file, a FIFO or a socket does not block, a device is not read.
TEST(PictureTest, FoldersFifosSocketsAndDevicesAreRefusedAtOnce) {
  testsupport::TempDir dir;
  for (const testsupport::NotAFile& input : testsupport::MakeNotAFiles(dir.path(), ".png")) {
    testsupport::ExpectReturnsPromptly(input, [&input] {
      Picture picture;
      EXPECT_FALSE(picture.Load(input.path.string())) << input.what;
    });
  }
}

TEST(PictureTest, JpegIsWrittenWithTheEncodersDefaultQuality) {
  testsupport::TempDir dir;
  ASSERT_TRUE(magick::Convert("-seed 2 -size 40x30 plasma:fractal PNG24:" +
                              magick::Quote(dir / "in.png")));
  Picture picture;
  ASSERT_TRUE(picture.Load((dir / "in.png").string()));
  const std::string out = (dir / "out.jpg").string();
  ASSERT_TRUE(picture.SaveJpeg(out));
  std::string quality;
  ASSERT_EQ(testsupport::RunCommand("identify -format '%m %w %h %Q' " + magick::Quote(out), &quality), 0);
  EXPECT_EQ(quality, "JPEG 40 30 75");
  Picture back;
  ASSERT_TRUE(back.Load(out));
  EXPECT_EQ(back.bitsPerPixel(), 24);
}

TEST(FileOutTest, FailedWriteKeepsTheOlderFile) {
  testsupport::TempDir dir;
  const std::string path = (dir / "big.bin").string();
  std::vector<std::uint8_t> data(1 << 16, 0xAB);
  // Overwrites an existing file.
  testsupport::WriteFile(path, "old contents that are longer than four");
  ASSERT_TRUE(platform::WriteWholeFile(path, data.data(), 4));
  EXPECT_EQ(testsupport::ReadFile(path), std::string(4, '\xAB'));
  // A folder that does not exist: nothing is created.
  EXPECT_FALSE(platform::WriteWholeFile((dir / "no" / "x.bin").string(), data.data(), 4));
  // A file size limit makes the writes fail after the file was created, as a
  // full disk does: the call fails, the older file stays as it was and no
  // partial file is left beside it.
  {
    testsupport::FileSizeLimit limit(1000);
    EXPECT_FALSE(platform::WriteWholeFile(path, data.data(), data.size()));
  }
  EXPECT_EQ(testsupport::ReadFile(path), std::string(4, '\xAB'));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace

namespace {

// Keeps every row it is given.
class KeptRows : public platform::JpegRowSink {
 public:
  bool Begin(int width, int height) override {
    width_ = width;
    rows_.assign(size_t(height), {});
    return true;
  }
  void Row(int y, const std::uint8_t* bgrx) override { rows_.at(size_t(y)).assign(bgrx, bgrx + 4 * size_t(width_)); }
  int width_ = 0;
  std::vector<std::vector<std::uint8_t>> rows_;
};

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  const std::string text = testsupport::ReadFile(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

// The rows decoded one by one are the decoded picture's rows, byte for byte,
// for every form of colour JPEG; other pictures are left to Picture.
TEST(JpegRowsTest, RowsAreThePicturesRows) {
  ASSERT_TRUE(magick::Require());
  testsupport::TempDir dir;
  struct Form {
    const char* name;
    const char* size;
    const char* options;
  };
  const Form forms[] = {
      {"420", "64x48", "-sampling-factor 2x2 -quality 75"},
      {"422OddSize", "161x97", "-sampling-factor 2x1 -quality 90"},
      {"444", "33x17", "-sampling-factor 1x1 -quality 100"},
      {"Progressive", "80x60", "-interlace JPEG -quality 60"},
      {"RestartMarkers", "96x40", "-define jpeg:restart-interval=1 -quality 50"},
      {"OnePixel", "1x1", "-quality 75"},
      {"RgbComponents", "40x30", "-colorspace sRGB -define jpeg:colorspace=2 -sampling-factor 1x1"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const auto path = dir / (std::string(form.name) + ".jpg");
    ASSERT_TRUE(magick::Convert(std::string("-seed 3 -size ") + form.size + " plasma:fractal " + form.options +
                                " JPEG:" + magick::Quote(path)));
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    Picture picture;
    ASSERT_TRUE(picture.LoadFromData(bytes.data(), bytes.size()));
    KeptRows rows;
    ASSERT_EQ(platform::DecodeJpegRows(bytes.data(), bytes.size(), rows), platform::JpegRowsResult::Done);
    ASSERT_EQ(rows.width_, picture.width());
    ASSERT_EQ(int(rows.rows_.size()), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
      ASSERT_EQ(std::memcmp(rows.rows_[size_t(y)].data(), picture.row(y), 4 * size_t(picture.width())), 0)
          << "row " << y;
    }
  }

  // Grey, truncated and foreign data, and a picture declined by its size.
  ASSERT_TRUE(magick::Convert("-size 20x10 gradient: -colorspace Gray JPEG:" + magick::Quote(dir / "grey.jpg")));
  const std::vector<std::uint8_t> grey = FileBytes(dir / "grey.jpg");
  const std::vector<std::uint8_t> colour = FileBytes(dir / "420.jpg");
  const std::vector<std::uint8_t> cut(colour.begin(), colour.begin() + colour.size() / 2);
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& data : {grey, cut, png}) {
    KeptRows rows;
    EXPECT_EQ(platform::DecodeJpegRows(data.data(), data.size(), rows), platform::JpegRowsResult::NotHandled);
    EXPECT_TRUE(rows.rows_.empty());
  }
  class Declines : public platform::JpegRowSink {
   public:
    bool Begin(int, int) override { return false; }
    void Row(int, const std::uint8_t*) override { ADD_FAILURE() << "a row of a declined picture"; }
  } declines;
  EXPECT_EQ(platform::DecodeJpegRows(colour.data(), colour.size(), declines), platform::JpegRowsResult::NotHandled);
}

// Damaged scan data that the decoder cannot get past fails both ways.
TEST(JpegRowsTest, DataThePictureCannotDecodeFails) {
  ASSERT_TRUE(magick::Require());
  testsupport::TempDir dir;
  ASSERT_TRUE(magick::Convert("-seed 4 -size 64x48 plasma:fractal -quality 75 JPEG:" + magick::Quote(dir / "a.jpg")));
  std::vector<std::uint8_t> bytes = FileBytes(dir / "a.jpg");
  // A start-of-frame of height 0.
  for (size_t i = 2; i + 10 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = 0;  // with no DNL marker the decoder refuses it
      bytes[i + 6] = 0;
      break;
    }
  }
  Picture picture;
  EXPECT_FALSE(picture.LoadFromData(bytes.data(), bytes.size()));
  KeptRows rows;
  EXPECT_EQ(platform::DecodeJpegRows(bytes.data(), bytes.size(), rows), platform::JpegRowsResult::Failed);
}
