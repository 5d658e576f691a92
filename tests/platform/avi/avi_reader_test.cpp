#include "platform/avi/avi_reader.h"

#include "tests/platform/avi/avi_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using avitest::Bytes;
using avitest::Chunk;
using avitest::List;
using platform::AviReader;
using testsupport::TempDir;
using testsupport::WriteFile;

std::string SampleText(AviReader& reader, size_t index) {
  std::vector<uint8_t> out;
  EXPECT_EQ(reader.ReadSample(index, out), AviReader::ReadResult::Ok) << "sample " << index;
  return std::string(out.begin(), out.end());
}

// Audio is stream 0 and video stream 1, so the video samples are "01dc" and
// "01db" chunks; everything else in "movi" must be passed over.
Bytes InterleavedFile() {
  const Bytes movie = Chunk("00wb", Bytes(6, 'a')) + Chunk("01dc", "abc") + Chunk("01dc", "") +
                      List("rec ", Chunk("01dc", "defg") + Chunk("00wb", "zz")) + Chunk("ix01", Bytes(24, '\0')) +
                      Chunk("01db", "h") + Chunk("JUNK", "xxxx");
  return avitest::AviFile(320, 240, {avitest::AudioStreamList(), avitest::VideoStreamList(1001, 24000, 4, 320, -240)},
                          movie, 4);
}

TEST(AviReader, ReadsFirstVideoStreamInfoAndItsSamplesInOrder) {
  TempDir dir;
  WriteFile(dir / "a.avi", InterleavedFile());
  AviReader reader;
  ASSERT_TRUE(reader.Open(dir / "a.avi")) << reader.Error();

  EXPECT_EQ(reader.FileInfo().width, 320u);
  EXPECT_EQ(reader.FileInfo().height, 240u);
  EXPECT_EQ(reader.FileInfo().streams, 2u);
  const platform::AviStreamInfo& v = reader.VideoStream();
  EXPECT_EQ(v.streamNumber, 1);
  EXPECT_EQ(v.scale, 1001u);
  EXPECT_EQ(v.rate, 24000u);
  EXPECT_EQ(v.start, 0u);
  EXPECT_EQ(v.length, 4u);
  EXPECT_EQ(v.handler, platform::FourCC("MJPG"));
  EXPECT_EQ(v.frameWidth, 320u);
  EXPECT_EQ(v.frameHeight, 240u);  // a top-down bitmap header has a negative height

  ASSERT_EQ(reader.SampleCount(), 4u);
  EXPECT_EQ(SampleText(reader, 0), "abc");   // odd size: the pad byte is not part of it
  EXPECT_EQ(SampleText(reader, 1), "");      // an empty sample still counts
  EXPECT_EQ(SampleText(reader, 2), "defg");  // inside a "rec " group
  EXPECT_EQ(SampleText(reader, 3), "h");     // uncompressed-frame chunk id
  EXPECT_EQ(reader.SampleSize(1), 0u);
}

// Files past 1 GiB continue in further "RIFF" "AVIX" parts, each with its
// own "movi" list; their samples follow those of the first part.
TEST(AviReader, ReadsSamplesOfFollowingAvixParts) {
  const Bytes first = avitest::AviFile(16, 16, {avitest::VideoStreamList(1, 10, 3, 16, 16)},
                                       Chunk("00dc", "one") + Chunk("ix00", Bytes(8, '\0')), 3);
  const Bytes second = avitest::Riff("AVIX", List("movi", Chunk("00dc", "two") + Chunk("00dc", "three!")));
  TempDir dir;
  WriteFile(dir / "big.avi", first + second);
  AviReader reader;
  ASSERT_TRUE(reader.Open(dir / "big.avi")) << reader.Error();
  ASSERT_EQ(reader.SampleCount(), 3u);
  EXPECT_EQ(SampleText(reader, 0), "one");
  EXPECT_EQ(SampleText(reader, 1), "two");
  EXPECT_EQ(SampleText(reader, 2), "three!");

  // A following part cut short is a broken file, not a shorter movie.
  WriteFile(dir / "cut.avi", first + second.substr(0, second.size() - 3));
  EXPECT_FALSE(reader.Open(dir / "cut.avi"));
  EXPECT_NE(reader.Error().find("\"AVIX\" part runs past the end of the file"), std::string::npos) << reader.Error();
}

TEST(AviReader, ReadSampleRefusesTooSmallBufferAndUnknownIndex) {
  TempDir dir;
  WriteFile(dir / "a.avi", InterleavedFile());
  AviReader reader;
  ASSERT_TRUE(reader.Open(dir / "a.avi")) << reader.Error();

  char buffer[4] = {'x', 'x', 'x', 'x'};
  size_t n = 99;
  EXPECT_EQ(reader.ReadSample(2, buffer, 3, &n), AviReader::ReadResult::TooLarge);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");  // nothing was read
  EXPECT_EQ(reader.ReadSample(2, buffer, 4, &n), AviReader::ReadResult::Ok);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(buffer, 4), "defg");
  EXPECT_EQ(reader.ReadSample(4, buffer, 4, &n), AviReader::ReadResult::OutOfRange);
  reader.Close();
  EXPECT_EQ(reader.ReadSample(0, buffer, 4, &n), AviReader::ReadResult::OutOfRange);
}

// A file whose declared sizes are made to match a cut: every enclosing size
// is set so that only the innermost chunk is wrong.
Bytes WithRiffSize(Bytes file, uint32_t size) {
  Bytes field;
  avitest::PutU32(field, size);
  file.replace(4, 4, field);
  return file;
}

struct BrokenCase {
  const char* name;
  Bytes bytes;
  const char* error;  // part of the expected message
};

std::vector<BrokenCase> BrokenCases() {
  const Bytes video = avitest::VideoStreamList(1, 10, 1, 16, 16);
  const Bytes good = avitest::AviFile(16, 16, {video}, Chunk("00dc", "frame"), 1);
  Bytes shortAvih = avitest::Riff("AVI ", List("hdrl", Chunk("avih", Bytes(20, '\0')) + video) +
                                               List("movi", Chunk("00dc", "x")));
  Bytes shortStrh = avitest::Riff(
      "AVI ", List("hdrl", avitest::MainHeader(16, 16, 1, 1) + List("strl", Chunk("strh", Bytes("vids") + "MJPG"))) +
                  List("movi", Chunk("00dc", "x")));
  // A sample chunk that claims 1000 bytes inside a list that holds 4.
  Bytes sampleTooLong = Bytes("00dc");
  avitest::PutU32(sampleTooLong, 1000);
  sampleTooLong += "abcd";
  const Bytes badSample = avitest::AviFile(16, 16, {video}, sampleTooLong, 1);
  // The file cut in the middle of its "movi" list, the RIFF size made to match.
  Bytes cut = good.substr(0, good.size() - 14);
  cut = WithRiffSize(cut, uint32_t(cut.size() - 8));

  return {
      {"Empty", Bytes(), "not an AVI file"},
      {"ShorterThanRiffHeader", Bytes("RIFF\x04\0\0\0AV", 10), "not an AVI file"},
      {"WaveNotAvi", avitest::Riff("WAVE", Chunk("fmt ", Bytes(16, '\0'))), "not an AVI file"},
      {"RiffSizePastEndOfFile", WithRiffSize(good, uint32_t(good.size() + 92)), "past the end of the file"},
      {"ListCutShort", cut, "runs past the end of its list"},
      {"SampleSizePastItsList", badSample, "runs past the end of its list"},
      {"NoHeaderList", avitest::Riff("AVI ", Chunk("JUNK", "abcd")), "no \"hdrl\""},
      {"MovieBeforeHeader", avitest::Riff("AVI ", List("movi", Chunk("00dc", "x"))), "\"movi\" before \"hdrl\""},
      {"NoVideoStream", avitest::AviFile(16, 16, {avitest::AudioStreamList()}, Chunk("00wb", "ab"), 0),
       "no video stream"},
      {"NoMovieList",
       avitest::Riff("AVI ", List("hdrl", avitest::MainHeader(16, 16, 1, 1) + video)), "no \"movi\""},
      {"MainHeaderTooShort", shortAvih, "main header is too short"},
      {"StreamHeaderTooShort", shortStrh, "stream header is too short"},
  };
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class AviReaderBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AviReaderBroken, FailsWithClearMessage) {
  TempDir dir;
  WriteFile(dir / "b.avi", GetParam().bytes);
  AviReader reader;
  EXPECT_FALSE(reader.Open(dir / "b.avi"));
  EXPECT_NE(reader.Error().find(GetParam().error), std::string::npos) << reader.Error();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(reader.SampleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, AviReaderBroken, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Anything but a regular file is refused at once, before a read: a FIFO
// with no writer must not block the reader.
TEST(AviReader, RefusesMissingFileFolderAndFifoAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.avi").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.avi");
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"missing.avi", "No such file"}, {"folder.avi", "is a folder"}, {"fifo.avi", "is not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AviReader reader;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.Open(dir / c.name));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(reader.Error().rfind("cannot open " + (dir / c.name).string() + ": ", 0), 0u) << reader.Error();
    EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << reader.Error();
    EXPECT_FALSE(reader.IsOpen());
  }
}

}  // namespace
