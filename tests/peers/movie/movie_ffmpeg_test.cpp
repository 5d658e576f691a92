// The movie packer with the real ffmpeg as its peer: clips from ffmpeg's test
// sources converted by the converter's own command line, packed, and the
// result checked against what ffmpeg itself extracts and decodes.
#include "movie/converter_command.h"
#include "movie/frame_packer.h"
#include "movie/surface_frame.h"
#include "platform/image/picture.h"
#include "platform/avi/avi_reader.h"

#include "tests/movie/ffmpeg_clips.h"
#include "tests/movie/recording_host.h"
#include "tests/support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

using namespace movie;

namespace {

using movietest::RecordingHost;
using movietest::ShellQuoted;
using movietest::Shell;
using testsupport::ReadFile;
using testsupport::TempDir;

uint32_t U32At(const std::string& b, size_t at) { return GetU32(reinterpret_cast<const uint8_t*>(b.data()) + at); }

struct Movie {
  std::string bytes;
  uint32_t field[12] = {};
  std::vector<std::string> records;
};

Movie ParseMovie(const std::filesystem::path& path) {
  Movie m;
  m.bytes = ReadFile(path);
  EXPECT_GE(m.bytes.size(), 48u);
  if (m.bytes.size() < 48) return m;
  for (int i = 0; i < 12; ++i) m.field[i] = U32At(m.bytes, 4 * size_t(i));
  const uint32_t count = m.field[6], data = m.field[8];
  const size_t end = m.field[10] ? m.field[10] : m.bytes.size();
  for (uint32_t i = 0; i < count; ++i) {
    const size_t start = data + U32At(m.bytes, 48 + 4 * size_t(i));
    const size_t next = i + 1 < count ? data + U32At(m.bytes, 48 + 4 * size_t(i + 1)) : end;
    m.records.push_back(m.bytes.substr(start, next - start));
  }
  return m;
}

// Mean difference of the colour channels of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const uchar* p = x.constScanLine(row);
    const uchar* q = y.constScanLine(row);
    for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(int(p[i]) - int(q[i]));
  }
  return sum / (double(x.width()) * x.height() * 3);
}

// Converts `source` with the converter's command line, then keeps copies of
// the intermediate files (the worker removes them).
ConverterCommand Convert(const ConverterOptions& options, const std::filesystem::path& keepAvi,
                         const std::filesystem::path& keepWav) {
  const ConverterCommand command = BuildConverterCommand(options);
  const ProgramResult result = RunProgram(kConverterProgram, command.arguments);
  EXPECT_TRUE(result.Succeeded()) << command.commandLine << "\n" << result.outputTail;
  std::filesystem::copy_file(command.aviPath, keepAvi);
  if (!command.wavPath.empty()) std::filesystem::copy_file(command.wavPath, keepWav);
  return command;
}

ConvertJob JobFor(const ConverterCommand& command, uint32_t format, int fps) {
  ConvertJob job;
  job.aviPath = command.aviPath;
  job.wavPath = command.wavPath;
  job.moviePath = command.moviePath;
  job.frameFormat = format;
  job.fps = fps;
  return job;
}

TEST(MovieWithFfmpeg, JpegMovieHoldsTheCopiedFramesAndTheWavSamples) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  const auto source = dir / "clip one.mkv";
  movietest::MakeSourceClip(source, "160x120", 25, 1.5, true);
  ConverterOptions options;  // the dialog's defaults
  options.sourcePath = source.string();
  const ConverterCommand command = Convert(options, dir / "ref.avi", dir / "ref.wav");

  // Our reader sees the intermediate AVI as ffprobe does.
  auto probe = movietest::ProbeVideo(dir / "ref.avi");
  platform::AviReader reader;
  ASSERT_TRUE(reader.Open(dir / "ref.avi")) << reader.Error();
  EXPECT_EQ(std::to_string(reader.FileInfo().width), probe["width"]);
  EXPECT_EQ(std::to_string(reader.FileInfo().height), probe["height"]);
  EXPECT_EQ(std::to_string(reader.VideoStream().length), probe["nb_read_packets"]);
  const uint32_t g = std::gcd(reader.VideoStream().rate, reader.VideoStream().scale);
  EXPECT_EQ(std::to_string(reader.VideoStream().rate / g) + "/" + std::to_string(reader.VideoStream().scale / g),
            probe["r_frame_rate"]);
  reader.Close();

  RecordingHost host;
  ASSERT_TRUE(ConvertThreadProc(JobFor(command, MOVIE_FRAME_JPEG, 24), host));
  EXPECT_FALSE(std::filesystem::exists(command.aviPath));
  EXPECT_FALSE(std::filesystem::exists(command.wavPath));
  const Movie movie = ParseMovie(command.moviePath);
  EXPECT_EQ(movie.field[0], 0x53474D49u);
  EXPECT_EQ(movie.field[2], MOVIE_FRAME_JPEG);
  EXPECT_EQ(movie.field[3], 160u);
  EXPECT_EQ(movie.field[4], 120u);
  EXPECT_EQ(movie.field[5], 24u);
  EXPECT_EQ(std::to_string(movie.field[6]), probe["nb_read_packets"]);

  // Every record decodes to the frame that ffmpeg copies out of the AVI.
  Shell("ffmpeg -nostdin -v error -i " + ShellQuoted((dir / "ref.avi").string()) + " -c:v copy -f image2 " +
        ShellQuoted((dir / "frame%04d.jpg").string()));
  ASSERT_EQ(movie.records.size(), movie.field[6]);
  ASSERT_GT(movie.records.size(), 12u);
  std::vector<QImage> copied;
  for (size_t i = 0; i < movie.records.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04zu.jpg", i + 1);
    copied.emplace_back(QString::fromStdString((dir / name).string()));
    ASSERT_FALSE(copied.back().isNull()) << name;
  }
  for (size_t i = 0; i < movie.records.size(); ++i) {
    const std::string& record = movie.records[i];
    QImage packed;
    ASSERT_TRUE(packed.loadFromData(reinterpret_cast<const uchar*>(record.data()), int(record.size()), "JPEG"))
        << "record " << i;
    ASSERT_EQ(packed.size(), copied[i].size());
    // Re-encoding at the encoder's default quality loses a little; the
    // record is still its own frame and no other.
    const double own = MeanDifference(packed, copied[i]);
    EXPECT_LT(own, 8.0) << "record " << i;
    const size_t other = (i + movie.records.size() / 2) % movie.records.size();
    EXPECT_LT(own * 1.5, MeanDifference(packed, copied[other])) << "record " << i << " against frame " << other;
  }

  // The audio block: PCM 16-bit mono at 11025 Hz, its samples those of the WAV.
  const uint32_t audio = movie.field[10];
  ASSERT_NE(audio, 0u);
  EXPECT_EQ(audio % 16, 0u);
  const std::string& b = movie.bytes;
  EXPECT_EQ(b.substr(audio, 4), "RIFF");
  EXPECT_EQ(movie.field[11], U32At(b, audio + 4) + 8);
  EXPECT_EQ(b.size(), audio + U32At(b, audio + 4));
  EXPECT_EQ(b.substr(audio + 8, 8), "WAVEfmt ");
  const uint32_t fmtSize = U32At(b, audio + 16);
  EXPECT_EQ(uint16_t(U32At(b, audio + 20) >> 16), 1);  // channels
  EXPECT_EQ(U32At(b, audio + 24), 11025u);
  const size_t dataAt = audio + 20 + fmtSize;
  EXPECT_EQ(b.substr(dataAt, 4), "data");
  const uint32_t dataSize = U32At(b, dataAt + 4);
  EXPECT_EQ(U32At(b, audio + 4), fmtSize + dataSize + 28);
  Shell("ffmpeg -nostdin -v error -i " + ShellQuoted((dir / "ref.wav").string()) + " -f s16le -c:a pcm_s16le " +
        ShellQuoted((dir / "ref.raw").string()));
  const std::string samples = ReadFile(dir / "ref.raw");
  EXPECT_GT(samples.size(), 11025u);  // 1.5 s of 16-bit mono
  EXPECT_EQ(b.substr(dataAt + 8, dataSize), samples);

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("converting was completed"), std::string::npos);
  EXPECT_NE(host.messages[0].text.find("Audio size : " + std::to_string(std::filesystem::file_size(dir / "ref.wav"))),
            std::string::npos)
      << host.messages[0].text;
}

TEST(MovieWithFfmpeg, SurfaceMovieHoldsRgb565FramesOfTheResizedClip) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  const auto source = dir / "clip.mkv";
  movietest::MakeSourceClip(source, "320x240", 10, 1.0, false);
  ConverterOptions options;
  options.sourcePath = source.string();
  options.fps = 5;
  options.resize = true;
  options.width = 64;
  options.height = 48;
  options.disableAudio = true;
  const ConverterCommand command = Convert(options, dir / "ref.avi", {});

  RecordingHost host;
  ASSERT_TRUE(ConvertThreadProc(JobFor(command, MOVIE_FRAME_SURF, 5), host));
  const Movie movie = ParseMovie(command.moviePath);
  EXPECT_EQ(movie.field[2], MOVIE_FRAME_SURF);
  EXPECT_EQ(movie.field[3], 64u);
  EXPECT_EQ(movie.field[4], 48u);
  EXPECT_EQ(movie.field[5], 5u);
  EXPECT_EQ(movie.field[10], 0u);
  EXPECT_EQ(movie.field[11], 0u);
  const std::string frames = movietest::ProbeVideo(dir / "ref.avi")["nb_read_packets"];
  ASSERT_EQ(std::to_string(movie.records.size()), frames);

  // ffmpeg's own decoding of the same frames, as RGB.
  Shell("ffmpeg -nostdin -v error -i " + ShellQuoted((dir / "ref.avi").string()) +
        " -f rawvideo -pix_fmt rgb24 " + ShellQuoted((dir / "ref.rgb").string()));
  const std::string rgb = ReadFile(dir / "ref.rgb");
  ASSERT_EQ(rgb.size(), movie.records.size() * 64 * 48 * 3);
  for (size_t i = 0; i < movie.records.size(); ++i) {
    const std::string& r = movie.records[i];
    ASSERT_EQ(r.size(), 16u + 128u * 48u) << "record " << i;  // already a multiple of 16
    EXPECT_EQ(r.substr(0, 4), "SURF");
    EXPECT_EQ(uint8_t(r[15]), 16);
    EXPECT_EQ(uint8_t(r[14]), 0);
    double sum = 0;
    for (size_t p = 0; p < 64u * 48u; ++p) {
      const uint16_t w = uint16_t(uint8_t(r[16 + 2 * p]) | uint8_t(r[17 + 2 * p]) << 8);
      const uint8_t* f = reinterpret_cast<const uint8_t*>(rgb.data()) + i * 64 * 48 * 3 + 3 * p;
      sum += std::abs(int(w >> 11) - (f[0] >> 3)) + std::abs(int((w >> 5) & 63) - (f[1] >> 2)) +
             std::abs(int(w & 31) - (f[2] >> 3));
    }
    EXPECT_LT(sum / (64.0 * 48 * 3), 1.5) << "record " << i;
  }
}

// The movie's header gives the board its frames' size from the AVI file's
// main header. A header whose size is not that of the frames (set here in
// ffmpeg's own file), or a surface movie larger than a surface may be
// (ffmpeg's honest 5000 x 16 clip), is reported and packs nothing: an older
// movie stays as it was.
TEST(MovieWithFfmpeg, FramesOfAnotherSizeThanTheHeaderOrTooLargeForSurfacesAreReported) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  struct Case {
    const char* what;
    const char* clipSize;
    uint32_t headerWidth, headerHeight;  // 0: as ffmpeg wrote it
    uint32_t frameFormat;
    const char* reason;
  };
  const Case cases[] = {
      {"lying header, JPEG frames", "160x120", 60000, 60000, MOVIE_FRAME_JPEG,
       "frame 0 is not of the size the AVI file's header gives (60000 x 60000)"},
      {"lying header, surface frames", "160x120", 60000, 60000, MOVIE_FRAME_SURF,
       "the AVI file's header gives frames of 60000 x 60000, larger than a surface may be (4096 x 4096)"},
      {"smaller header, surface frames", "160x120", 100, 100, MOVIE_FRAME_SURF,
       "frame 0 is not of the size the AVI file's header gives (100 x 100)"},
      {"header one row off, JPEG frames", "160x120", 160, 119, MOVIE_FRAME_JPEG,
       "frame 0 is not of the size the AVI file's header gives (160 x 119)"},
      {"5000 wide, surface frames", "5000x16", 0, 0, MOVIE_FRAME_SURF,
       "the AVI file's header gives frames of 5000 x 16, larger than a surface may be (4096 x 4096)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto avi = dir / "clip.avi";
    Shell(std::string("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=") + c.clipSize +
          ":rate=5 -t 0.6 -c:v mjpeg -f avi " + ShellQuoted(avi.string()));
    if (c.headerWidth != 0) {
      std::string bytes = ReadFile(avi);
      const size_t avih = bytes.find("avih");
      ASSERT_NE(avih, std::string::npos);
      for (int i = 0; i < 4; ++i) {
        bytes[avih + 8 + 32 + i] = char(c.headerWidth >> (8 * i));
        bytes[avih + 8 + 36 + i] = char(c.headerHeight >> (8 * i));
      }
      testsupport::WriteFile(avi, bytes);
    }
    ConvertJob job;
    job.aviPath = avi;
    job.moviePath = dir / "clip.movie";
    job.frameFormat = c.frameFormat;
    testsupport::WriteFile(job.moviePath, "an older movie");
    RecordingHost host;
    EXPECT_FALSE(ConvertThreadProc(job, host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, std::string("Failed to convert \n") + c.reason);
    EXPECT_EQ(host.messages[0].icon, MovieMessageIcon::Error);
    EXPECT_EQ(host.givenBack, 1);
    EXPECT_EQ(ReadFile(job.moviePath), "an older movie");
    EXPECT_FALSE(std::filesystem::exists(avi));  // the intermediate file goes
  }
}

TEST(MovieWithFfmpeg, ConverterReportsItsProgressAndExitStatus) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  const auto source = dir / "clip.mkv";
  movietest::MakeSourceClip(source, "64x48", 25, 2.0, false);
  ConverterOptions options;
  options.sourcePath = source.string();
  options.disableAudio = true;
  const ConverterCommand command = BuildConverterCommand(options);

  ConverterProcess process;
  std::vector<int> progress;
  QObject::connect(&process, &ConverterProcess::ProgressChanged, [&](int p) { progress.push_back(p); });
  ASSERT_TRUE(process.Start(kConverterProgram, command.arguments));
  process.WaitForFinished();
  EXPECT_TRUE(process.Result().Succeeded()) << process.Result().outputTail;
  ASSERT_FALSE(progress.empty());
  EXPECT_GE(progress.back(), 900);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  // A source that is no video: ffmpeg fails, and says why.
  testsupport::WriteFile(dir / "junk.mkv", "this is not a video");
  options.sourcePath = (dir / "junk.mkv").string();
  const ProgramResult failed = RunProgram(kConverterProgram, BuildConverterCommand(options).arguments);
  EXPECT_TRUE(failed.started);
  EXPECT_FALSE(failed.Succeeded());
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_NE(failed.LastLine().find("junk.mkv"), std::string::npos) << failed.outputTail;
}

// Motion-JPEG clips made by ffmpeg in the forms FilmPress meets: the
// converter's own command line, odd sizes (rows whose surface pitch has
// padding, records whose length is no multiple of 16), every chroma
// subsampling, a frame of one pixel, grey video (ffmpeg keeps three
// components), and grey pictures of one component (as ImageMagick, or a
// camera, stores them) among colour ones, put into an AVI by ffmpeg as they
// are. All of them at least 40 frames, more than the frames in flight.
struct MjpegClip {
  std::string name;
  std::filesystem::path avi;
};

std::vector<MjpegClip> MakeMjpegClips(const std::filesystem::path& dir) {
  std::vector<MjpegClip> clips;
  const auto encode = [&](const std::string& name, const std::string& filters, const std::string& options) {
    const auto avi = dir / (name + ".avi");
    Shell("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25 -t 1.6 -vf " + filters + " " +
          options + " -c:v mjpeg -f avi " + ShellQuoted(avi.string()));
    clips.push_back({name, avi});
  };
  encode("OddSize420", "scale=161:97", "-pix_fmt yuvj420p -q:v 3");
  encode("OddSize422", "scale=75:33", "-pix_fmt yuvj422p -q:v 2");
  encode("OddSize444", "scale=33:17", "-pix_fmt yuvj444p -q:v 1");
  encode("OnePixel", "scale=1:1", "-pix_fmt yuvj420p -q:v 5");
  encode("GreyVideo", "scale=64:47,format=gray", "-q:v 4");
  encode("GreyVideo420", "scale=63:48,hue=s=0", "-pix_fmt yuvj420p -q:v 8");

  ConverterOptions options;
  movietest::MakeSourceClip(dir / "source.mkv", "320x240", 25, 1.6, false);
  options.sourcePath = (dir / "source.mkv").string();
  options.quality = 4;
  options.fps = 25;
  options.resize = true;
  options.width = 97;
  options.height = 61;
  options.disableAudio = true;
  Convert(options, dir / "FilmPressCommand.avi", {});
  clips.push_back({"FilmPressCommand", dir / "FilmPressCommand.avi"});

  EXPECT_TRUE(testsupport::HaveProgram("convert"))
      << "this test needs ImageMagick's convert: install the Debian package imagemagick";
  Shell("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 6 -vf scale=161:97 "
        "-pix_fmt yuvj420p -q:v 3 -c:v mjpeg " +
        ShellQuoted((dir / "colour%d.jpg").string()));
  Shell("convert -size 161x97 gradient:white-black -colorspace Gray -quality 80 " +
        ShellQuoted((dir / "grey.jpg").string()));
  for (int i = 0; i < 40; ++i) {
    const bool grey = i % 7 == 3 || i % 11 == 5 || i == 39;
    std::filesystem::copy_file(grey ? dir / "grey.jpg" : dir / ("colour" + std::to_string(1 + i % 6) + ".jpg"),
                               dir / ("mixed" + std::to_string(i) + ".jpg"));
  }
  Shell("ffmpeg -nostdin -v error -framerate 25 -i " + ShellQuoted((dir / "mixed%d.jpg").string()) +
        " -c:v copy -f avi " + ShellQuoted((dir / "GreyFramesAmongColour.avi").string()));
  clips.push_back({"GreyFramesAmongColour", dir / "GreyFramesAmongColour.avi"});
  return clips;
}

// Keeps every row it is given.
class KeptRows : public platform::JpegRowSink {
 public:
  bool Begin(int width, int height) override {
    width_ = width;
    rows_.assign(size_t(height), {});
    return true;
  }
  void Row(int y, const uint8_t* bgrx) override { rows_.at(size_t(y)).assign(bgrx, bgrx + 4 * size_t(width_)); }
  int width_ = 0;
  std::vector<std::vector<uint8_t>> rows_;
};

// The rows libjpeg gives one by one are, for every frame of those clips,
// byte for byte the rows of the picture Qt decodes (which the row decoding
// replaces for colour frames), and the surface records made from them are
// the picture's surfaces. Grey one-component frames take the picture's way.
TEST(MovieWithFfmpeg, FramesDecodedRowByRowAreTheDecodedPictures) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  for (const MjpegClip& clip : MakeMjpegClips(dir.path())) {
    SCOPED_TRACE(clip.name);
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(clip.avi)) << avi.Error();
    ASSERT_GE(avi.SampleCount(), 40u);
    size_t byRows = 0, byPicture = 0;
    for (size_t i = 0; i < avi.SampleCount(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      std::vector<uint8_t> sample;
      ASSERT_EQ(avi.ReadSample(i, sample), platform::AviReader::ReadResult::Ok);
      platform::Picture picture;
      ASSERT_TRUE(picture.LoadFromData(sample.data(), sample.size()));
      KeptRows rows;
      const platform::JpegRowsResult result = platform::DecodeJpegRows(sample.data(), sample.size(), rows);
      if (picture.bitsPerPixel() == 24) {
        ASSERT_EQ(result, platform::JpegRowsResult::Done);
        ASSERT_EQ(rows.width_, picture.width());
        ASSERT_EQ(int(rows.rows_.size()), picture.height());
        for (int y = 0; y < picture.height(); ++y) {
          ASSERT_EQ(std::memcmp(rows.rows_[size_t(y)].data(), picture.row(y), 4 * size_t(picture.width())), 0)
              << "row " << y;
        }
        ++byRows;
      } else {
        EXPECT_EQ(picture.bitsPerPixel(), 8);
        EXPECT_EQ(result, platform::JpegRowsResult::NotHandled);
        EXPECT_TRUE(rows.rows_.empty());
        ++byPicture;
      }
      std::vector<uint8_t> expected = {7}, made = {7};
      ASSERT_EQ(WriteSurfaceFrame(picture, expected), FrameEncodeStatus::Ok);
      ASSERT_EQ(EncodeSurfaceFrame(sample.data(), sample.size(), made), FrameEncodeStatus::Ok);
      EXPECT_TRUE(made == expected) << "the surfaces differ";
    }
    EXPECT_GT(byRows, 0u);
    EXPECT_EQ(byPicture > 0, clip.name == "GreyFramesAmongColour") << byPicture;
  }
}

// Frames decoded and encoded on every core give the file a one-thread run
// writes, byte for byte, with the same progress and messages: JPEG and
// surface frames, also where surface records of two sizes (colour and grey
// frames) take turns, so that records placed ahead are written again.
TEST(MovieWithFfmpeg, PackingOnEveryCoreWritesTheOneThreadFile) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  Shell("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x120:rate=25 -t 2 -c:v mjpeg -q:v 3 -f avi " +
        ShellQuoted((dir / "clip.avi").string()));
  std::vector<MjpegClip> clips = {{"Clip160x120", dir / "clip.avi"}};
  for (MjpegClip& clip : MakeMjpegClips(dir.path())) clips.push_back(clip);
  for (const MjpegClip& clip : clips) {
    SCOPED_TRACE(clip.name);
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(clip.avi)) << avi.Error();
    const uint32_t count = uint32_t(avi.SampleCount());
    for (const uint32_t format : {MOVIE_FRAME_JPEG, MOVIE_FRAME_SURF}) {
      SCOPED_TRACE(format == MOVIE_FRAME_JPEG ? "JPEG frames" : "surface frames");
      const unsigned threads[] = {1, 2, 6, 0};  // 0: one per core
      std::string bytes[4];
      RecordingHost hosts[4];
      for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(threads[run]);
        const auto path = dir / ("run" + std::to_string(run) + ".movie");
        MovieFile movie;
        ASSERT_TRUE(movie.Create(path));
        platform::AviFileInfo info;
        uint32_t frames = 0;
        PackOptions options;
        options.threads = threads[run];
        ASSERT_TRUE(PackVideoFrames(clip.avi, movie, info, frames, format, hosts[run], options));
        ASSERT_TRUE(movie.Commit());
        EXPECT_EQ(frames, count);
        bytes[run] = ReadFile(path);
        EXPECT_GT(bytes[run].size(), 64u + count * 16u);
        EXPECT_TRUE(bytes[run] == bytes[0]) << "the movies differ";
        EXPECT_EQ(hosts[run].ranges, hosts[0].ranges);
        EXPECT_EQ(hosts[run].positions, hosts[0].positions);
        EXPECT_EQ(hosts[run].messages.size(), hosts[0].messages.size());
      }
      if (format == MOVIE_FRAME_SURF) {
        // Each record is the surface of the frame's decoded picture.
        const Movie movie = ParseMovie(dir / "run0.movie");
        ASSERT_EQ(movie.records.size(), count);
        for (uint32_t i = 0; i < count; ++i) {
          std::vector<uint8_t> sample, expected;
          ASSERT_EQ(avi.ReadSample(i, sample), platform::AviReader::ReadResult::Ok);
          platform::Picture picture;
          ASSERT_TRUE(picture.LoadFromData(sample.data(), sample.size()));
          ASSERT_EQ(WriteSurfaceFrame(picture, expected), FrameEncodeStatus::Ok);
          expected.resize(expected.size() + MoviePadding(expected.size()), 0);
          EXPECT_TRUE(movie.records[i] == std::string(expected.begin(), expected.end())) << "frame " << i;
        }
      }
    }
  }
}

}  // namespace
