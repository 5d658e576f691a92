// The AVI reader against the real ffmpeg: clips that ffmpeg writes are read
// with the sizes, rate and packet bytes that ffprobe and ffmpeg report.
#include "platform/avi/avi_reader.h"

#include "tests/support/temp_dir.h"

#include <QCryptographicHash>
#include <QByteArray>

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::AviReader;
using testsupport::TempDir;

// Has ffmpeg write a short MJPEG clip, opens it with the reader and compares the two through text
// reports: ffprobe's stream entries for size, rate and packet count, then ffmpeg's framemd5
// listing for the size and digest of each packet. The commands go through RunOk, which records a
// failing command but does not end the test, so the caller goes on with whatever was printed. The
// same test body runs once for each ClipCase.
std::string RunOk(const std::string& command) {
  std::string out;
  const int rc = testsupport::RunCommand(command, &out);
  EXPECT_EQ(rc, 0) << command << "\n" << out;
  return out;
}

struct ClipCase {
  const char* name;
  const char* videoSource;  // lavfi source
  bool withSound;
};

// gtest prints a parameter without a printer as raw bytes; the name keeps failure messages
// readable.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class AviReaderAgainstFfmpeg : public ::testing::TestWithParam<ClipCase> {};

TEST_P(AviReaderAgainstFfmpeg, AgreesWithFfprobeAndPacketDigests) {
  ASSERT_TRUE(testsupport::HaveProgram("ffmpeg") && testsupport::HaveProgram("ffprobe"))
      << "this test needs ffmpeg and ffprobe: install the Debian package ffmpeg";
  TempDir dir;
  const std::string avi = (dir / "clip.avi").string();
  std::string make = "ffmpeg -nostdin -v error -f lavfi -i " + std::string(GetParam().videoSource);
  if (GetParam().withSound) make += " -f lavfi -i sine=frequency=440:sample_rate=8000";
  // The lavfi sources run without end, so -t 2 is what stops ffmpeg; at rate 15 it leaves 30
  // frames.
  make += " -t 2 -c:v mjpeg -q:v 5";
  if (GetParam().withSound) make += " -c:a pcm_s16le";
  make += " -f avi '" + avi + "'";
  RunOk(make);

  AviReader reader;
  ASSERT_TRUE(reader.Open(avi)) << reader.Error();

  std::istringstream probe(RunOk("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                               "stream=width,height,r_frame_rate,nb_read_packets -of default=nw=1 '" +
                               avi + "'"));
  std::string line;
  // A key that ffprobe does not print leaves its -1 (or the empty rate) in place, so the
  // comparison below fails instead of passing by chance.
  int width = -1, height = -1;
  long packets = -1;
  std::string rate;
  while (std::getline(probe, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "width") width = std::stoi(value);
    if (key == "height") height = std::stoi(value);
    if (key == "nb_read_packets") packets = std::stol(value);
    if (key == "r_frame_rate") rate = value;
  }
  EXPECT_EQ(int(reader.FileInfo().width), width);
  EXPECT_EQ(int(reader.FileInfo().height), height);
  EXPECT_EQ(long(reader.SampleCount()), packets);
  EXPECT_EQ(long(reader.VideoStream().length), packets);
  // ffprobe prints a reduced fraction, so the header's pair is reduced too: rate 30 with scale 2
  // has g = 2 and compares as 15/1. g is 0 only when both are 0, and the check then ends the test
  // before the division.
  const uint32_t g = std::gcd(reader.VideoStream().rate, reader.VideoStream().scale);
  ASSERT_NE(g, 0u);
  EXPECT_EQ(std::to_string(reader.VideoStream().rate / g) + "/" + std::to_string(reader.VideoStream().scale / g), rate);

  // Every video packet, copied out by ffmpeg, has our sample's size and bytes.
  std::istringstream digests(
      RunOk("ffmpeg -nostdin -v error -i '" + avi + "' -map 0:v -c copy -f framemd5 -"));
  size_t index = 0;
  while (std::getline(digests, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream row(line);
    std::string field;
    while (std::getline(row, field, ',')) fields.push_back(field.substr(field.find_first_not_of(' ')));
    // A framemd5 row holds stream, dts, pts, duration, size and hash, hence fields[4] and
    // fields[5] below.
    ASSERT_EQ(fields.size(), 6u) << line;
    ASSERT_LT(index, reader.SampleCount());
    std::vector<uint8_t> sample;
    ASSERT_EQ(reader.ReadSample(index, sample), AviReader::ReadResult::Ok);
    EXPECT_EQ(std::to_string(sample.size()), fields[4]) << "packet " << index;
    const QByteArray md5 =
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(sample.data()), qsizetype(sample.size())),
                                 QCryptographicHash::Md5)
            .toHex();
    EXPECT_EQ(md5.toStdString(), fields[5]) << "packet " << index;
    ++index;
  }
  // The check on index inside the loop catches a reader with too few samples; this one catches
  // samples left over after ffmpeg's last packet.
  EXPECT_EQ(index, reader.SampleCount());
}

INSTANTIATE_TEST_SUITE_P(Clips, AviReaderAgainstFfmpeg,
                         ::testing::Values(ClipCase{"VideoOnly", "testsrc2=size=176x144:rate=15", false},
                                           ClipCase{"FilmRateWithSound", "testsrc2=size=160x90:rate=ntsc-film", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
