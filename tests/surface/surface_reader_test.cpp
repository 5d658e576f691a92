// The .kzs reader: files from our own writer in every form read back pixel
// for pixel, and broken files refused without a crash or an over-read.
#include "platform/image/picture.h"
#include "surface/surface_format.h"
#include "surface/surface_reader.h"
#include "surface/surface_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/surface/bmp_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>

using namespace surface;

namespace {

std::string Header(int width, int height, int pitch, int compressed, int bpp,
                   std::uint32_t magic = SURF_MAGIC) {
  SurfaceHeader h;
  h.magic = magic;
  h.width = std::uint16_t(width);
  h.height = std::uint16_t(height);
  h.pitch = std::uint16_t(pitch);
  h.compressed = std::uint8_t(compressed);
  h.bpp = std::uint8_t(bpp);
  std::uint8_t out[SURF_HEADER_SIZE];
  EncodeSurfaceHeader(h, out);
  return std::string(reinterpret_cast<char*>(out), sizeof out);
}

QImage FromBytes(const std::string& bytes) {
  return DecodeSurfaceBitmap(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Reads `bytes` both from memory and from a file; both must agree.
QImage ReadBoth(const testsupport::TempDir& dir, const std::string& bytes) {
  const QImage memory = FromBytes(bytes);
  testsupport::WriteFile(dir / "t.kzs", bytes);
  const QImage file = LoadSurfaceBitmap((dir / "t.kzs").string());
  EXPECT_EQ(memory.isNull(), file.isNull());
  if (!memory.isNull() && !file.isNull()) {
    EXPECT_TRUE(memory == file);
  }
  return file;
}

// A surface made by our writer from a real picture, in the form `bpp`.
SurfaceImage Build(const testsupport::TempDir& dir, int bpp) {
  const std::string path = (dir / "src").string();
  const int w = 7, h = 5;
  if (bpp == 8) {
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 20; ++i) table.push_back(i * 0x0A0B0C);
    std::vector<std::uint8_t> idx;
    for (int i = 0; i < w * h; ++i) idx.push_back(std::uint8_t(i % 20));
    testsupport::WriteFile(path, bmpfixture::Indexed8(w, h, table, idx));
  } else if (bpp == 32) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgba(30 * x, 40 * y, 5 * x * y, 20 * (x + y)));
    image.save(QString::fromStdString(path), "PNG");
  } else {
    std::vector<bmpfixture::Rgb> px;
    for (int i = 0; i < w * h; ++i) px.push_back({std::uint8_t(i * 9), std::uint8_t(255 - i * 5), std::uint8_t(i * 3)});
    testsupport::WriteFile(path, bmpfixture::Rgb24(w, h, px));
  }
  platform::Picture picture;
  EXPECT_TRUE(picture.Load(path));
  SurfaceBuildResult r = BuildSurfaceImage(path, picture, bpp == 16);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.surface.bpp, bpp);
  return r.surface;
}

TEST(SurfaceReader, ReadsEveryFormOurWriterMakesRawAndRunLength) {
  testsupport::TempDir dir;
  struct Case {
    int bpp;
    QImage::Format format;
    int bytesPerPixel;
  };
  for (const Case& c : {Case{8, QImage::Format_Indexed8, 1}, Case{16, QImage::Format_RGB16, 2},
                        Case{24, QImage::Format_RGB32, 4}, Case{32, QImage::Format_ARGB32, 4}}) {
    const SurfaceImage s = Build(dir, c.bpp);
    for (bool compress : {false, true}) {
      const std::string path = (dir / "made.kzs").string();
      ASSERT_TRUE(WriteSurfaceFile(path, s, compress));
      const QImage image = LoadSurfaceBitmap(path);
      ASSERT_FALSE(image.isNull()) << c.bpp << (compress ? " runs" : " raw");
      EXPECT_EQ(image.format(), c.format);
      EXPECT_EQ(SurfaceBitmapBytesPerPixel(image), c.bytesPerPixel);
      ASSERT_EQ(image.width(), s.width);
      ASSERT_EQ(image.height(), s.height);
      for (int y = 0; y < s.height; ++y) {
        const std::uint8_t* row = s.pixels.data() + std::size_t(y) * s.pitch;
        const std::uint8_t* got = image.constScanLine(y);
        for (int x = 0; x < s.width; ++x) {
          if (c.bpp == 8) {
            ASSERT_EQ(got[x], row[x]);
          } else if (c.bpp == 16) {
            quint16 w;
            std::memcpy(&w, got + 2 * x, 2);
            ASSERT_EQ(w, row[2 * x] | row[2 * x + 1] << 8);
          } else {
            ASSERT_EQ(std::memcmp(got + 4 * x, row + 4 * x, 4), 0) << x << "," << y;
          }
        }
      }
      if (c.bpp == 8) {
        const std::uint8_t* pal = s.pixels.data() + std::size_t(s.pitch) * s.height;
        ASSERT_EQ(image.colorCount(), 256);
        for (int i = 0; i < 256; ++i) {
          ASSERT_EQ(image.color(i), 0xFF000000u | QRgb(pal[4 * i + 2]) << 16 | QRgb(pal[4 * i + 1]) << 8 | pal[4 * i]);
        }
      }
    }
  }
}

TEST(SurfaceReader, DecodesEachPixelFormAsStored) {
  testsupport::TempDir dir;
  // 2 x 1 RGB565 with pitch 4: the word 0xF800 is pure red.
  QImage red = ReadBoth(dir, Header(2, 1, 4, 0, 16) + std::string("\x00\xF8\x1F\x00", 4));
  ASSERT_FALSE(red.isNull());
  EXPECT_EQ(red.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(red.pixel(1, 0), qRgb(0, 0, 255));
  // bpp 24 with pitch 8: two four-byte pixels, the fourth byte ignored.
  QImage xrgb = ReadBoth(dir, Header(2, 1, 8, 0, 24) + std::string("\x01\x02\x03\x00\x04\x05\x06\x7F", 8));
  ASSERT_FALSE(xrgb.isNull());
  EXPECT_EQ(xrgb.pixel(0, 0), 0xFF030201u);
  EXPECT_EQ(xrgb.pixel(1, 0), 0xFF060504u);
  EXPECT_EQ(SurfaceBitmapBytesPerPixel(xrgb), 4);
  // bpp 32 keeps its alpha, not premultiplied.
  QImage argb = ReadBoth(dir, Header(1, 1, 4, 0, 32) + std::string("\x10\x20\x30\x40", 4));
  ASSERT_FALSE(argb.isNull());
  EXPECT_EQ(argb.pixel(0, 0), 0x40302010u);
  // 8 bpp: palette entry 5 stored as 10, 20, 30, 0 reads as 0xFF1E140A.
  std::string palette(1024, '\0');
  palette.replace(20, 4, std::string("\x0A\x14\x1E\x00", 4));
  QImage indexed = ReadBoth(dir, Header(3, 2, 4, 0, 8) + std::string("\x05\x00\x05\x00\x00\x05\x00\x00", 8) + palette);
  ASSERT_FALSE(indexed.isNull());
  EXPECT_EQ(indexed.color(5), 0xFF1E140Au);
  EXPECT_EQ(indexed.pixelIndex(2, 0), 5);
  EXPECT_EQ(indexed.pixel(1, 1), 0xFF1E140Au);
  EXPECT_EQ(indexed.pixel(0, 1), 0xFF000000u);
  // A raw file may run on after its block; the rest is not read.
  EXPECT_FALSE(ReadBoth(dir, Header(1, 1, 4, 0, 32) + std::string(4, '\x11') + "tail").isNull());
  // Version is not looked at.
  std::string other = Header(1, 1, 4, 0, 32) + std::string(4, '\x22');
  other[5] = 9;
  EXPECT_FALSE(ReadBoth(dir, other).isNull());
}

TEST(SurfaceReader, RefusesBrokenFiles) {
  testsupport::TempDir dir;
  const std::string full32 = std::string(64, '\x33');
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"shorter than the header", Header(4, 4, 16, 0, 32).substr(0, 15)},
      {"wrong magic", Header(4, 4, 16, 0, 32, 0x46525554u) + full32},
      {"pixels cut short (60 of 64 bytes)", Header(4, 4, 16, 0, 32) + full32.substr(0, 60)},
      {"palette cut short", Header(4, 1, 4, 0, 8) + std::string(4 + 1023, '\0')},
      {"pitch too small", Header(4, 4, 12, 0, 32) + full32},
      {"pitch too small for RGB565", Header(3, 1, 4, 0, 16) + std::string(8, '\0')},
      {"width 0", Header(0, 4, 16, 0, 32) + full32},
      {"height 0", Header(4, 0, 16, 0, 32) + full32},
      {"bpp 12", Header(4, 4, 16, 0, 12) + full32},
      {"bpp 0", Header(4, 4, 16, 0, 0) + full32},
      {"sizes beyond the file", Header(4096, 4096, 16384, 0, 32) + full32},
      {"largest header, no pixels", Header(65535, 65535, 65535, 0, 8)},
      {"runs expand short", Header(4, 4, 16, 1, 32) + std::string("\x33\xFF\x33\x0F", 4) + std::string("\x33\x01", 0)},
      {"runs expand too long", Header(4, 4, 16, 1, 32) + std::string("\x33\x40\x33\x01", 4)},
      {"runs with a stray byte", Header(4, 4, 16, 1, 32) + std::string("\x33\x40\x00", 3)},
      {"runs that cannot reach the size", Header(4096, 4096, 16384, 1, 32) + std::string("\x00\xFF", 2)},
      // The header says run-length, the file is as long as the raw block:
      // its bytes read as pairs do not give the raw size.
      {"raw block marked run-length", Header(4, 4, 16, 1, 32) + full32},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ReadBoth(dir, c.bytes).isNull()) << c.what;
  }
  EXPECT_TRUE(LoadSurfaceBitmap((dir / "missing.kzs").string()).isNull());
  std::filesystem::create_directory(dir / "folder.kzs");
  EXPECT_TRUE(LoadSurfaceBitmap((dir / "folder.kzs").string()).isNull());
  EXPECT_EQ(SurfaceBitmapBytesPerPixel(QImage()), 0);
}

// A FIFO named like a surface is refused at once: it neither waits for a
// writer nor reads from one.
TEST(SurfaceReader, RefusesAFifoWithoutWaitingForAWriter) {
  testsupport::TempDir dir;
  const std::string fifo = (dir / "pipe.kzs").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&fifo] { return LoadSurfaceBitmap(fifo); });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the waiting open go on so that the test can end.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    ADD_FAILURE() << "opening a FIFO waited for a writer";
  }
  EXPECT_TRUE(read.get().isNull());
}

// Run-length pairs of `value` that expand to exactly `size` bytes.
std::string RunsOf(std::size_t size, char value) {
  std::string runs;
  runs.reserve(size / 255 * 2 + 2);
  for (; size >= 255; size -= 255) runs += {value, '\xFF'};
  if (size > 0) runs += {value, char(size)};
  return runs;
}

// The address space this process takes now, in bytes.
std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

// A run-length header of up to 4096 x 4096 is read; a larger one is refused
// from its header, before anything of its size is allocated: the reads run
// in a child whose address space may grow by 1 GiB only, where a bomb that
// expands to gigabytes would fail to allocate and abort it. Raw surfaces
// are bounded by their file's length and keep any size.
TEST(SurfaceReader, RunLengthSurfacesAreReadUpToTheWritersLimitOnly) {
  testsupport::TempDir dir;
  struct Case {
    const char* what;
    int width, height, pitch, compressed, bpp;
    bool reads;
  };
  const Case cases[] = {
      // 33 MB of pairs that expand to 4.3 GB of pixels.
      {"bomb of 32767 x 65535", 32767, 65535, 65534, 1, 16, false},
      {"run-length 4097 wide", 4097, 1, 4100, 1, 8, false},
      {"run-length 4097 high", 1, 4097, 4, 1, 32, false},
      {"run-length 4096 x 4096", 4096, 4096, 16384, 1, 32, true},
      {"raw 4097 wide", 4097, 1, 4100, 0, 8, true},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    const std::size_t raw = SurfaceDataSize(c.pitch, c.height, c.bpp);
    const std::string block = c.compressed ? RunsOf(raw, '\x5A') : std::string(raw, '\x5A');
    paths.push_back((dir / (std::to_string(paths.size()) + ".kzs")).string());
    testsupport::WriteFile(paths.back(), Header(c.width, c.height, c.pitch, c.compressed, c.bpp) + block);
  }
  // Read from memory too: the whole file is given, the same bound holds.
  const std::string bomb = testsupport::ReadFile(paths[0]);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + (std::uint64_t(1) << 30);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(100);
    int wrong = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const QImage image = LoadSurfaceBitmap(paths[i]);
      if (image.isNull() == cases[i].reads ||
          (!image.isNull() && (image.width() != cases[i].width || image.height() != cases[i].height))) {
        std::fprintf(stderr, "%s: read %s\n", cases[i].what, image.isNull() ? "null" : "whole");
        wrong |= 1 << i;
      }
    }
    if (!DecodeSurfaceBitmap(reinterpret_cast<const std::uint8_t*>(bomb.data()), bomb.size()).isNull()) {
      std::fprintf(stderr, "bomb decoded from memory\n");
      wrong |= 1 << 6;
    }
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the reads ran out of memory (signal " << WTERMSIG(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bit i: case i read wrongly (see the child's output)";
}

TEST(SurfaceReader, RunLengthFileOfExactlyTheRawSizeExpands) {
  testsupport::TempDir dir;
  // 4 x 4 x 4 = 64 bytes in one pair of 64, then nothing more.
  QImage image = ReadBoth(dir, Header(4, 4, 16, 1, 32) + std::string("\x33\x40", 2));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(3, 3), 0x33333333u);
}

}  // namespace
