// The .movie container byte for byte, the WAV walk and the worker's paths,
// with AVI files built in the test and a stand-in record encoder.
#include "movie/frame_packer.h"
#include "movie/movie_format.h"
#include "movie/wave_audio.h"

#include "tests/platform/avi/avi_builder.h"
#include "tests/movie/recording_host.h"
#include "tests/support/small_file_system.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <string>
#include <vector>

using namespace movie;

namespace {

using avitest::Bytes;
using avitest::Chunk;
using movietest::RecordingHost;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Decodes one 32-bit field of the finished file at byte offset `at`, as the .movie header and
// table store it. The offset isn't checked against the size of b, so at + 4 bytes must exist; that
// is why many tests check the file size first.
uint32_t U32At(const std::string& b, size_t at) {
  return GetU32(reinterpret_cast<const uint8_t*>(b.data()) + at);
}

// An AVI whose samples are the given byte strings (the packer's stand-in
// encoder below copies them into the records as they are).
Bytes AviWithSamples(const std::vector<Bytes>& samples, uint32_t scale = 1, uint32_t rate = 25, uint32_t width = 64,
                     uint32_t height = 48) {
  // Every sample becomes one "00dc" chunk, an empty one included, so the stream length equals
  // samples.size(). The width and height parameters reach only the file's main header, while the
  // stream list keeps 64 x 48. A test that passes 320 x 200 therefore also shows which of the two
  // sizes the packer copies into the movie.
  Bytes movie;
  for (const Bytes& s : samples) movie += Chunk("00dc", s);
  return avitest::AviFile(width, height, {avitest::VideoStreamList(scale, rate, uint32_t(samples.size()), 64, 48)},
                          movie, uint32_t(samples.size()));
}

// Leaves every other option at its default. Because a record equals its sample, a test can work
// out each offset from the sample lengths alone.
PackOptions CopyingEncoder() {
  PackOptions options;
  options.encoder = [](const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    out.insert(out.end(), data, data + size);
    return FrameEncodeStatus::Ok;
  };
  return options;
}

// A packer run: the AVI file written from `avi` in a temporary folder, the
// movie packed into out.movie there, and what the packer told the window.
struct PackRun {
  // The members are built before this body runs, so dir already exists when the AVI is written.
  // dir is declared first and so is destroyed last, after the MovieFile that works inside it.
  explicit PackRun(const Bytes& avi) { WriteFile(dir / "in.avi", avi); }
  bool Create() { return movie.Create(dir / "out.movie"); }
  // Create() must have succeeded before this is called. On failure the reason is left in error,
  // and frames receives the count the packer reports.
  bool Pack(uint32_t frameFormat, const PackOptions& options) {
    return PackVideoFrames(dir / "in.avi", movie, info, frames, frameFormat, host, options, &error);
  }
  // Reads the final name, so call movie.Commit() first; the tests that look at bytes do so in that
  // order.
  std::string MovieBytes() const { return ReadFile(dir / "out.movie"); }

  TempDir dir;
  MovieFile movie;
  RecordingHost host;
  platform::AviFileInfo info;
  uint32_t frames = 0;
  PackError error;
};

// One expected layout: the record sizes that go in, and the offsets, table and file length that
// must come out.
struct ContainerCase {
  const char* name;
  // Sizes before padding; 0 stands for an empty sample.
  std::vector<size_t> recordSizes;
  // The table starts at 48 with 4 bytes a frame, and this is its end rounded up to 16. Five frames
  // give 48 + 20 = 68, so 80.
  uint32_t frameDataOffset;
  // Record starts counted from frameDataOffset, not from the start of the file. An empty record
  // has the same offset as the one after it, since it takes no space.
  std::vector<uint32_t> table;
  size_t fileSize;
};

// GoogleTest finds this overload by argument type and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

class MovieContainer : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(MovieContainer, IsLaidOutByteForByte) {
  const ContainerCase& c = GetParam();
  std::vector<Bytes> samples;
  // Each record is filled with its own letter, 'A' for the first, 'B' for the second, so a record
  // written at the wrong offset can't pass for another one.
  for (size_t i = 0; i < c.recordSizes.size(); ++i) samples.push_back(Bytes(c.recordSizes[i], char('A' + i)));
  // 30000 / 1001 is 29.97, and the whole-number division leaves the 29 expected in the header
  // below.
  PackRun run(AviWithSamples(samples, 1001, 30000, 320, 200));
  ASSERT_TRUE(run.Create());
  // A wrong value on purpose: the packer has to overwrite the count, not add to it or leave it,
  // which matters most in the case without frames.
  run.frames = 99;
  ASSERT_TRUE(run.Pack(MOVIE_FRAME_JPEG, CopyingEncoder())) << run.error.message;
  ASSERT_TRUE(run.movie.Commit());
  EXPECT_EQ(run.frames, c.recordSizes.size());

  const std::string b = run.MovieBytes();
  ASSERT_EQ(b.size(), c.fileSize);
  EXPECT_EQ(b.substr(0, 4), "IMGS");
  // Twelve 32-bit fields make the 48 bytes in front of the table. The first is "IMGS" read as a
  // little-endian number. Then come, among others, the frame format, width, height, rate, frame
  // count, table offset and frame data offset. The last two fields, at 40 and 44, describe the
  // sound and stay 0 because none was appended.
  const uint32_t expectedHeader[12] = {0x53474D49, 0x100, 1,  320, 200, 29, uint32_t(c.recordSizes.size()),
                                       48,         c.frameDataOffset, 0,   0,   0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(U32At(b, 4 * size_t(i)), expectedHeader[i]) << "header field " << i;
  for (size_t i = 0; i < c.table.size(); ++i) EXPECT_EQ(U32At(b, 48 + 4 * i), c.table[i]) << "table entry " << i;
  // The gap between the table and the first record must be zeros. With three frames it is bytes 60
  // to 63; with four the table ends exactly at 64 and the loop does nothing.
  for (size_t at = 48 + 4 * c.table.size(); at < c.frameDataOffset; ++at) EXPECT_EQ(b[at], '\0') << "table pad " << at;
  for (size_t i = 0; i < c.recordSizes.size(); ++i) {
    const size_t start = c.frameDataOffset + c.table[i];
    // The table has no closing entry, so the last record runs to the end of the file. This makes
    // the padding after the last record part of the check too.
    const size_t end = i + 1 < c.table.size() ? c.frameDataOffset + c.table[i + 1] : b.size();
    EXPECT_EQ(b.substr(start, c.recordSizes[i]), samples[i]) << "record " << i;
    EXPECT_EQ(b.substr(start + c.recordSizes[i], end - start - c.recordSizes[i]),
              Bytes(end - start - c.recordSizes[i], '\0'))
        << "record padding " << i;
    // The two checks together demand the smallest padding that reaches a multiple of 16: a record
    // of 17 bytes gets 15, one of 16 gets none, and an empty one stays at length 0 instead of
    // growing to 16.
    EXPECT_LT(end - start - c.recordSizes[i], 16u);
    EXPECT_EQ((end - start) % 16, 0u);
  }
  // The progress range is set once, to the frame count. Positions begin at 0 and end at the count,
  // also when both are 0.
  EXPECT_EQ(run.host.ranges, std::vector<int>{int(c.recordSizes.size())});
  ASSERT_FALSE(run.host.positions.empty());
  EXPECT_EQ(run.host.positions.front(), 0);
  EXPECT_EQ(run.host.positions.back(), int(c.recordSizes.size()));
}

// The cases cover a table that needs padding and one that doesn't, and records just below, at and
// just above 16 bytes. Four frames: the sizes 16, 15, 0 and 1000 take 16, 16, 0 and 1008 bytes,
// which gives the offsets 0, 16, 32, 32. The case names become part of the test names, where
// GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FrameCounts, MovieContainer,
    ::testing::Values(ContainerCase{"NoFrames", {}, 48, {}, 48},
                      // 12 bytes of table and 4 of padding.
                      ContainerCase{"ThreeFrames", {1, 0, 17}, 64, {0, 16, 16}, 64 + 16 + 32},
                      ContainerCase{"FourFrames", {16, 15, 0, 1000}, 64, {0, 16, 32, 32}, 64 + 16 + 16 + 1008},
                      ContainerCase{"FiveFrames", {3, 3, 3, 3, 32}, 80, {0, 16, 32, 48, 64}, 80 + 64 + 32}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty sample and a failed encoding both keep their table entry, so frame numbers don't shift.
// "abc" takes bytes 0 to 15 of the frame data, the next two records take nothing, and "de" starts
// at 16 like them.
TEST(MoviePacker, EmptySamplesAndUndecodableFramesGiveEmptyRecords) {
  PackRun run(AviWithSamples({"abc", "", "bad", "de"}));
  PackOptions options;
  options.encoder = [](const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    if (std::string(reinterpret_cast<const char*>(data), size) == "bad") {
      out.push_back('x');  // a half-written record is dropped
      return FrameEncodeStatus::Failed;
    }
    out.insert(out.end(), data, data + size);
    return FrameEncodeStatus::Ok;
  };
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Pack(MOVIE_FRAME_JPEG, options));
  run.movie.Commit();
  const std::string b = run.MovieBytes();
  EXPECT_EQ(run.frames, 4u);
  EXPECT_EQ(U32At(b, 48), 0u);
  EXPECT_EQ(U32At(b, 52), 16u);
  EXPECT_EQ(U32At(b, 56), 16u);  // the empty sample
  EXPECT_EQ(U32At(b, 60), 16u);  // the frame that could not be encoded
  // 48 bytes of header and 16 of table, then two padded records of 16 bytes.
  EXPECT_EQ(b.size(), 64u + 32u);
  // A frame that fails to encode is passed over silently; only a result of TooLarge brings up a
  // message.
  EXPECT_TRUE(run.host.messages.empty());
}

TEST(MoviePacker, RateIsRateOverScaleAndZeroWithoutScale) {
  struct Case {
    // The quotient is cut, not rounded: 24000 / 1001 is 23.98 and gives 23, 2997 / 100 gives 29. A
    // scale of 0 must give 0 instead of a division by zero.
    uint32_t scale, rate, fps;
  } cases[] = {{1, 25, 25}, {1001, 24000, 23}, {100, 2997, 29}, {0, 25, 0}};
  for (const Case& c : cases) {
    PackRun run(AviWithSamples({"a"}, c.scale, c.rate));
    ASSERT_TRUE(run.Create());
    ASSERT_TRUE(run.Pack(MOVIE_FRAME_SURF, CopyingEncoder()));
    run.movie.Commit();
    const std::string b = run.MovieBytes();
    EXPECT_EQ(U32At(b, 20), c.fps) << c.rate << "/" << c.scale;
    EXPECT_EQ(U32At(b, 8), MOVIE_FRAME_SURF);
  }
}

TEST(MoviePacker, ProgressMovesEvery200Frames) {
  // 401 frames put the last multiple of 200 just before the end, so the closing position, 401, can
  // be told apart from the regular step at 400.
  std::vector<Bytes> samples(401, "x");
  PackRun run(AviWithSamples(samples));
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Pack(MOVIE_FRAME_JPEG, CopyingEncoder()));
  // The whole sequence is compared, with the repeated 0 at the start, so an extra or dropped
  // update fails as well as a wrong one.
  EXPECT_EQ(run.host.positions, (std::vector<int>{0, 0, 200, 400, 401}));
}

TEST(MoviePacker, OversizedFramesShowOneMessageForTheRun) {
  PackRun run(AviWithSamples({"a", "b", "c"}));
  PackOptions options;
  // Every frame is refused, which would give three messages if the packer showed one for each
  // frame. The run itself still succeeds.
  options.encoder = [](const uint8_t*, size_t, std::vector<uint8_t>&) { return FrameEncodeStatus::TooLarge; };
  ASSERT_TRUE(run.Create());
  ASSERT_TRUE(run.Pack(MOVIE_FRAME_SURF, options));
  ASSERT_EQ(run.host.messages.size(), 1u);
  EXPECT_EQ(run.host.messages[0].text, "\"\":Imge Width or Height is too big  (>4096) is too big\n");
  EXPECT_EQ(run.host.messages[0].icon, MovieMessageIcon::Error);
  // A table of 12 bytes ends at 60 and is padded to 64; the empty records add nothing to that.
  EXPECT_EQ(run.movie.Length(), 64u);  // three empty records
}

TEST(MoviePacker, RefusesFrameLargerThanTheFrameBuffer) {
  // One byte over the limit, and in the second frame, so the refusal comes after a good frame has
  // gone through.
  PackRun run(AviWithSamples({"a", Bytes(kFrameBufferSize + 1, 'b')}));
  ASSERT_TRUE(run.Create());
  EXPECT_FALSE(run.Pack(MOVIE_FRAME_JPEG, CopyingEncoder()));
  // A frame too big for the buffer counts as a problem of the AVI. PackFailure::TooLarge is kept
  // for offsets that pass maxOffset.
  EXPECT_EQ(run.error.kind, PackFailure::Avi);
  EXPECT_NE(run.error.message.find("larger than the frame buffer"), std::string::npos) << run.error.message;
}

TEST(MoviePacker, FewerSamplesThanTheStreamLengthIsAFailure) {
  // The stream header promises 3 frames; the file holds 2.
  const Bytes file = avitest::AviFile(16, 16, {avitest::VideoStreamList(1, 10, 3, 16, 16)},
                                      Chunk("00dc", "a") + Chunk("00dc", "b"), 3);
  PackRun run(file);
  ASSERT_TRUE(run.Create());
  EXPECT_FALSE(run.Pack(MOVIE_FRAME_JPEG, CopyingEncoder()));
  // The packer doesn't settle for the two frames it found: a short file fails as a whole, with the
  // kind used for bad AVI input.
  EXPECT_EQ(run.error.kind, PackFailure::Avi);
}

// Offsets that would not fit their 32-bit fields stop the packer; the limit
// is lowered so that the test needs no 4 GiB file.
TEST(MoviePacker, StopsBeforeAnOffsetWouldWrap) {
  // Each record of 100 bytes takes 112 with its padding. The table for three frames ends at 60, so
  // the records start at 64, 176 and 288 in the file.
  PackRun run(AviWithSamples({Bytes(100, 'a'), Bytes(100, 'b'), Bytes(100, 'c')}));
  PackOptions options = CopyingEncoder();
  options.maxOffset = 64 + 112 + 50;  // the third record would start past it
  ASSERT_TRUE(run.Create());
  EXPECT_FALSE(run.Pack(MOVIE_FRAME_JPEG, options));
  EXPECT_EQ(run.error.kind, PackFailure::TooLarge);
  EXPECT_NE(run.error.message.find("4 GiB"), std::string::npos) << run.error.message;
}

// Records placed by other threads count once taken; bytes placed past the
// end and space set aside but not used are cut off.
TEST(MoviePacker, PlacedBytesAndSetAsideSpaceEndAtTheLength) {
  TempDir dir;
  MovieFile movie;
  ASSERT_TRUE(movie.Create(dir / "out.movie"));
  // Appending moves the length to 16, which is where the first placed record below has to start.
  ASSERT_TRUE(movie.Append("0123456789abcdef", 16));
  // Sets aside 64 MiB without changing the length; the block count at the end of the test shows
  // whether the unused part was given back.
  movie.Reserve(64 << 20);
  std::thread other([&] {
    // WritePlaced takes an explicit file position and leaves the length alone. The first write
    // fills bytes 16 to 31, the second 48 to 63, with a hole between them.
    EXPECT_TRUE(movie.WritePlaced(16, "placed..........", 16));
    EXPECT_TRUE(movie.WritePlaced(48, "past the end....", 16));
  });
  // The other thread must be done before its bytes are taken over, or the length could cover bytes
  // that aren't written yet.
  other.join();
  // NotePlaced gets the end of the placed bytes, here 16 + 16 = 32, and TakePlaced moves the
  // length over them from 16 to 32. The write that ends at 64 is noted but not taken, so the
  // append lands at 32 and the length becomes 40.
  movie.NotePlaced(32);
  movie.TakePlaced(16);
  movie.NotePlaced(64);
  ASSERT_TRUE(movie.Append("appended", 8));
  EXPECT_EQ(movie.Length(), 40u);
  // Cuts away the bytes at 48 to 63 and the space set aside, and has to come after the last
  // append.
  ASSERT_TRUE(movie.CutToLength()) << movie.Error();
  ASSERT_TRUE(movie.Commit()) << movie.Error();
  EXPECT_EQ(ReadFile(dir / "out.movie"), "0123456789abcdefplaced..........appended");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "out.movie").c_str(), &info), 0);
  // st_blocks counts units of 512 bytes. Space set aside can lie past the end of a file, so the
  // size alone wouldn't reveal it; 64 MiB still held would be far over this limit of 1 MiB.
  EXPECT_LT(uint64_t(info.st_blocks) * 512, uint64_t(1) << 20);
}

// Frames encoded on several threads finish in any order; the movie, the
// progress and the messages are still those of a one-thread run, also when
// the run fails part-way.
struct ThreadedRun {
  bool ok = false;
  uint32_t frames = 0;
  PackError error;
  // Filled only after a successful run. Two failed runs both leave it empty, and their comparison
  // then rests on the error, the progress and the messages.
  std::string movie;
  RecordingHost host;
};

// The cases are written as plain lists, with the fields left out at the end taking the defaults
// below. The order of the fields therefore matters, and a new one belongs at the end.
struct ThreadedCase {
  const char* name;
  Bytes avi;
  // The default is the largest value a 32-bit offset field can hold.
  uint64_t maxOffset = 0xFFFFFFFFu;
  PackFailure failure = PackFailure::None;
  size_t placedRecordSize = 0;  // records of this size are placed by the encoder threads
  rlim_t fileSizeLimit = 0;     // 0: none
};

// Fills run instead of returning it because GoogleTest's ASSERT macros need a function that
// returns void. Each call uses a folder of its own, so runs can't see each other's files.
void PackWithThreads(const ThreadedCase& c, unsigned threads, ThreadedRun& run) {
  TempDir dir;
  WriteFile(dir / "in.avi", c.avi);
  PackOptions options;
  options.threads = threads;
  options.maxOffset = c.maxOffset;
  options.placedRecordSize = c.placedRecordSize;
  // Sample "T..." is too large, "F..." fails, others are copied; a made-up
  // delay from the bytes shuffles the order in which threads finish, and
  // "S..." takes long, so that the packer is past the frame before it first.
  options.encoder = [](const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    // The delay depends only on the sample's last byte, so every run of a case gets the same
    // delays whatever its thread count. A last byte of 25 gives 925 % 900 = 25 microseconds, one
    // of 24 gives 888, so a later frame can finish first. Reading data[size - 1] relies on a
    // sample of at least one byte.
    std::this_thread::sleep_for(std::chrono::microseconds((data[size - 1] * 37) % 900));
    if (data[0] == 'S') std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (data[0] == 'T') return FrameEncodeStatus::TooLarge;
    if (data[0] == 'F') return FrameEncodeStatus::Failed;
    out.insert(out.end(), data, data + size);
    return FrameEncodeStatus::Ok;
  };
  MovieFile movie;
  ASSERT_TRUE(movie.Create(dir / "out.movie"));
  platform::AviFileInfo info;
  {
    // The limit is held in this inner block so that it covers the packing alone. The AVI is
    // written and the movie created before it starts, and the commit and the reading come after it
    // has ended.
    std::optional<testsupport::FileSizeLimit> limit;
    if (c.fileSizeLimit) limit.emplace(c.fileSizeLimit);
    run.ok = PackVideoFrames(dir / "in.avi", movie, info, run.frames, MOVIE_FRAME_SURF, run.host, options, &run.error);
  }
  // A write error names the file, which lies in another folder each run.
  for (size_t at; (at = run.error.message.find(dir.path().string())) != std::string::npos;)
    run.error.message.replace(at, dir.path().string().size(), "DIR");
  if (run.ok) {
    ASSERT_TRUE(movie.Commit());
    run.movie = ReadFile(dir / "out.movie");
  }
}

std::vector<Bytes> MixedSamples(size_t count) {
  std::vector<Bytes> samples;
  // The tests for the kind are tried in order, so a frame that meets both, such as 38, is 'T'.
  // Being empty overrides either kind. The other samples are 2 to 71 bytes long: the filler plus
  // one byte holding the low 8 bits of the index, which marks the record's place and sets the
  // encoder's delay.
  for (size_t i = 0; i < count; ++i) {
    const char kind = i % 11 == 5 ? 'T' : i % 7 == 3 ? 'F' : 'a';
    samples.push_back(i % 13 == 8 ? Bytes() : Bytes(1 + (i * 29) % 70, kind) + char(i));
  }
  return samples;
}

// Mostly records of `size` bytes (which encoder threads place themselves),
// with runs broken by empty, failed and too large frames and by records of
// other sizes: larger, smaller, and smaller with the same padded size.
std::vector<Bytes> SameSizeSamples(size_t count, size_t size) {
  std::vector<Bytes> samples;
  for (size_t i = 0; i < count; ++i) {
    const char kind = i % 37 == 5 ? 'T' : i % 41 == 3 ? 'F' : 'a';
    // The checks below run in order and a later match wins. With a size of 100 they give 140
    // bytes, which pads to 144; 98, which pads to 112 just as 100 does; and 1. The size must be at
    // least 3, because n - 1 is used as a count after 2 has been taken off.
    size_t n = size;
    if (i % 43 == 9) n = size + 40;
    if (i % 47 == 4) n = size - 2;
    if (i % 53 == 7) n = 1;
    samples.push_back(i % 59 == 8 ? Bytes() : Bytes(n - 1, kind) + char(i));
  }
  return samples;
}

// Records of `size` bytes, but a larger and a smaller one, each followed by
// a slow one: that one is placed only once the packer has written the record
// of the other size, which moved it.
std::vector<Bytes> SlowAfterOtherSizes(size_t size) {
  std::vector<Bytes> samples;
  for (size_t i = 0; i < 60; ++i) {
    // With a size of 100, record 10 takes 144 bytes instead of 112, so record 11 starts at 1120 +
    // 144 = 1264 in the frame data and not at 11 * 112 = 1232. Record 30 takes only 64 and shifts
    // the later ones the other way. The size must be more than 40, or the subtraction wraps.
    const size_t n = i == 10 ? size + 40 : i == 30 ? size - 40 : size;
    samples.push_back(Bytes(n - 1, i == 11 || i == 31 ? 'S' : 'a') + char(i));
  }
  return samples;
}

TEST(MoviePacker, EveryThreadCountWritesTheOneThreadResult) {
  std::vector<Bytes> tooBig = MixedSamples(300);
  // The oversized frame sits well inside the run, so several threads can already be working on
  // later frames when it is met. Those must not change the reported frames, progress or error.
  tooBig[217] = Bytes(kFrameBufferSize + 1, 'b');
  std::vector<Bytes> placedTooBig = SameSizeSamples(300, 100);
  placedTooBig[217] = Bytes(kFrameBufferSize + 1, 'b');
  const Bytes placed = AviWithSamples(SameSizeSamples(600, 100));
  // The field after the failure kind is the size that encoder threads place themselves; without it
  // records aren't placed. A size of 112 matches no record, as it is only the padded length of the
  // records of 100 bytes. The 600 placed samples make a movie of over 60000 bytes, so an offset
  // limit of 30000 and a file size limit of 40000 both stop it part-way.
  const ThreadedCase cases[] = {
      {"MixedFrames", AviWithSamples(MixedSamples(450))},
      {"OneFrame", AviWithSamples({"abc"})},
      {"FrameLargerThanTheBuffer", AviWithSamples(tooBig), 0xFFFFFFFFu, PackFailure::Avi},
      {"OffsetsRunOut", AviWithSamples(MixedSamples(450)), 4000, PackFailure::TooLarge},
      {"PlacedRecords", placed, 0xFFFFFFFFu, PackFailure::None, 100},
      {"PlacedSizeNeverMet", placed, 0xFFFFFFFFu, PackFailure::None, 112},
      {"PlacedFirstRecordOnly", AviWithSamples({Bytes(99, 'a') + 'x', Bytes(7, 'b'), Bytes(100, 'c')}), 0xFFFFFFFFu,
       PackFailure::None, 100},
      {"PlacedFrameLargerThanTheBuffer", AviWithSamples(placedTooBig), 0xFFFFFFFFu, PackFailure::Avi, 100},
      {"PlacedOffsetsRunOut", placed, 30000, PackFailure::TooLarge, 100},
      {"PlacedLateAfterOtherSizes", AviWithSamples(SlowAfterOtherSizes(100)), 0xFFFFFFFFu, PackFailure::None, 100},
      {"PlacedWriteFails", placed, 0xFFFFFFFFu, PackFailure::Write, 100, 40000},
      {"OrderedWriteFails", placed, 0xFFFFFFFFu, PackFailure::Write, 0, 40000},
  };
  for (const ThreadedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadedRun one;
    // The one-thread run is the reference and is checked against the case first. Otherwise all
    // thread counts could agree on the same wrong result and the test would pass.
    PackWithThreads(c, 1, one);
    EXPECT_EQ(one.ok, c.failure == PackFailure::None);
    EXPECT_EQ(one.error.kind, c.failure);
    if (c.failure == PackFailure::None) {
      EXPECT_FALSE(one.movie.empty());
    }
    if (c.failure == PackFailure::Write) {
      // This is the system's text for EFBIG, the error of a write past the file size limit.
      EXPECT_NE(one.error.message.find("File too large"), std::string::npos) << one.error.message;
    }
    for (unsigned threads : {2u, 3u, 8u}) {
      SCOPED_TRACE(threads);
      ThreadedRun many;
      PackWithThreads(c, threads, many);
      EXPECT_EQ(many.ok, one.ok);
      EXPECT_EQ(many.frames, one.frames);
      // Compared inside EXPECT_TRUE so that a mismatch prints this short text and not two whole
      // binary movies.
      EXPECT_TRUE(many.movie == one.movie) << "the movies differ";
      EXPECT_EQ(many.error.kind, one.error.kind);
      EXPECT_EQ(many.error.message, one.error.message);
      EXPECT_EQ(many.host.ranges, one.host.ranges);
      // The positions must match one by one, so progress has to follow the frame order and not the
      // order in which threads finish.
      EXPECT_EQ(many.host.positions, one.host.positions);
      ASSERT_EQ(many.host.messages.size(), one.host.messages.size());
    }
  }
}

// --- the sound ---------------------------------------------------------------

Bytes FmtChunk(uint16_t channels = 1, uint32_t rate = 11025, uint16_t bits = 16) {
  // Builds a 16-byte body, which makes 24 bytes with the chunk header; the offsets in the sound
  // tests count on that length. The leading 1 is the format tag for PCM. The defaults give 11025 *
  // 1 * 16 / 8 = 22050 bytes a second and 2 bytes a sample frame.
  Bytes f;
  avitest::PutU16(f, 1);
  avitest::PutU16(f, channels);
  avitest::PutU32(f, rate);
  avitest::PutU32(f, rate * channels * bits / 8);
  avitest::PutU16(f, uint16_t(channels * bits / 8));
  avitest::PutU16(f, bits);
  return Chunk("fmt ", f);
}

Bytes SoundData(size_t size) {
  Bytes d;
  // The pattern starts 11, 48, 85 and repeats only after 256 bytes, since 37 is odd. Data copied
  // from a position a few bytes off therefore doesn't match.
  for (size_t i = 0; i < size; ++i) d += char((i * 37 + 11) & 0xFF);
  return d;
}

// A movie of three frames, then the sound appended to it.
struct AudioRun {
  bool ok = false;
  std::string error;
  uint64_t wavLength = 0;
  std::string movie;
  RecordingHost host;
};

// maxOffset applies to the sound only; the frames are packed with the default limit. This lets a
// test run out of offsets in the sound while the frames are complete.
void RunAudio(const Bytes& wav, AudioRun& run, uint64_t maxOffset = 0xFFFFFFFFu) {
  TempDir dir;
  // Records of 1, 2 and 20 bytes take 16, 16 and 32, so the frame data runs from 64 to 128 in each
  // sound test.
  WriteFile(dir / "in.avi", AviWithSamples({"a", "bb", Bytes(20, 'c')}));
  WriteFile(dir / "in.wav", wav);
  MovieFile movie;
  ASSERT_TRUE(movie.Create(dir / "out.movie"));
  platform::AviFileInfo info;
  uint32_t frames = 0;
  ASSERT_TRUE(PackVideoFrames(dir / "in.avi", movie, info, frames, MOVIE_FRAME_JPEG, run.host, CopyingEncoder()));
  run.ok = AppendWaveAudio(dir / "in.wav", movie, run.wavLength, run.host, &run.error, maxOffset);
  // Commits even when the sound has failed, so that the tests can read the header and check that
  // it still says there is no sound.
  movie.Commit();
  run.movie = ReadFile(dir / "out.movie");
}

TEST(MovieAudio, BlockHoldsFmtAndDataChunksWithTheirSizes) {
  const Bytes data = SoundData(4000);
  const Bytes wav = avitest::Riff("WAVE", FmtChunk() + Chunk("data", data));
  AudioRun run;
  RunAudio(wav, run);
  ASSERT_TRUE(run.ok) << run.error;
  // The length reported is that of the whole .wav file, not of the block written to the movie.
  EXPECT_EQ(run.wavLength, wav.size());
  const std::string& b = run.movie;
  // Frames end at 64 + 16 + 16 + 32 = 128, already a multiple of 16.
  EXPECT_EQ(U32At(b, 40), 128u);
  // The size field is 8 more than the bytes in the file: the block has 12 + 24 + 8 + 4000 = 4044
  // bytes and the header says 4052. The expression 16 + data + 28 + 8 in the later tests is the
  // same sum.
  EXPECT_EQ(U32At(b, 44), 4052u);
  EXPECT_EQ(U32At(b, 36), 0u);
  ASSERT_EQ(b.size(), 128u + 4044u);  // nothing after the block
  EXPECT_EQ(b.substr(128, 4), "RIFF");
  // The size inside the block is its full length, with the eight bytes of the RIFF tag and size
  // counted in.
  EXPECT_EQ(U32At(b, 132), 4044u);
  EXPECT_EQ(b.substr(136, 4), "WAVE");
  // The "fmt " chunk is copied unchanged right after the 12-byte RIFF header, and the "data" chunk
  // follows it at 128 + 36 = 164.
  EXPECT_EQ(b.substr(140, 24), FmtChunk());
  EXPECT_EQ(b.substr(164, 4), "data");
  EXPECT_EQ(U32At(b, 168), 4000u);
  EXPECT_EQ(b.substr(172), data);
}

TEST(MovieAudio, BlockStartsOnA16ByteBoundaryAndSkipsOtherChunks) {
  // An odd length shows that the end of the block isn't rounded up, neither in the header's size
  // field nor in the file.
  const Bytes data = SoundData(7);
  Bytes info = Chunk("LIST", Bytes("INFO") + Chunk("ISFT", "Lavf59"));
  // Two "fmt " chunks: the last one before "data" is taken.
  const Bytes wav = avitest::Riff("WAVE", FmtChunk(2, 8000, 8) + info + FmtChunk(1, 22050, 16) + Chunk("data", data, false) +
                                              Chunk("data", "later"));
  AudioRun run;
  RunAudio(wav, run);
  ASSERT_TRUE(run.ok) << run.error;
  const std::string& b = run.movie;
  const uint32_t offset = U32At(b, 40);
  EXPECT_EQ(offset % 16, 0u);
  EXPECT_EQ(b.substr(offset + 12, 24), FmtChunk(1, 22050, 16));
  EXPECT_EQ(b.substr(offset + 36, 8 + 7), Chunk("data", data, false));
  EXPECT_EQ(U32At(b, 44), 16u + 7u + 28u + 8u);
  // The file ends with the last sound byte: 12 + 24 + 8 + 7 = 51 bytes. The LIST chunk, the first
  // "fmt " and the second "data" left no trace.
  EXPECT_EQ(b.size(), offset + 16u + 7u + 28u);
}

// Chunks take 8 + their size bytes and no pad byte after an odd size: an
// odd-sized chunk is directly followed by the next one.
TEST(MovieAudio, OddSizedChunksAreNotFollowedByAPadByte) {
  const Bytes data = SoundData(10);
  // "JUNK" starts at 12 and takes 8 + 3 bytes, so "fmt " starts at 23. A walk that rounded up to
  // an even position would go on at 24, read a tag that begins with "mt " and lose the format.
  const Bytes wav = avitest::Riff("WAVE", Chunk("JUNK", "abc", false) + FmtChunk() + Chunk("data", data));
  AudioRun run;
  RunAudio(wav, run);
  ASSERT_TRUE(run.ok) << run.error;
  const uint32_t offset = U32At(run.movie, 40);
  EXPECT_EQ(run.movie.substr(offset + 12, 24), FmtChunk());
  EXPECT_EQ(run.movie.substr(offset + 36), Chunk("data", data));
}

TEST(MovieAudio, AcceptsWaveTagAtOffsetFour) {
  // The text in front is 12 bytes long like a normal RIFF header, so the chunks start at the same
  // position; only the tag has moved from 8 to 4. The first four bytes don't have to be "RIFF"
  // here.
  Bytes wav = "xxxxWAVEyyyy" + FmtChunk() + Chunk("data", "abcd");
  AudioRun run;
  RunAudio(wav, run);
  EXPECT_TRUE(run.ok) << run.error;
  EXPECT_EQ(U32At(run.movie, 44), 16u + 4u + 28u + 8u);
}

struct BrokenWave {
  const char* name;
  Bytes bytes;
  // A part of the expected message, searched for anywhere in the text.
  const char* error;
};

void PrintTo(const BrokenWave& c, std::ostream* os) { *os << c.name; }

std::vector<BrokenWave> BrokenWaves() {
  // The tag goes in without a size. The size and the few bytes behind it are added by hand,
  // because the Chunk helper would write a size that matches its data.
  Bytes sizePastEnd = avitest::Riff("WAVE", FmtChunk() + Bytes("data"));
  avitest::PutU32(sizePastEnd, 5000);
  sizePastEnd += "only a few bytes";
  // A chunk before "data" whose size runs past the end: the walk must not
  // jump over it and read what lies beyond the file.
  Bytes skipPastEnd = avitest::Riff("WAVE", FmtChunk() + Bytes("JUNK"));
  // The chunk starts at 36, so the next position would be 36 + 8 + 0xFFFFFFF0. In 32-bit
  // arithmetic that wraps to 28, back inside the file, so a bounds check on the wrapped sum would
  // miss it.
  avitest::PutU32(skipPastEnd, 0xFFFFFFF0u);
  skipPastEnd += "abcdefgh";
  // A "fmt " chunk placed after "data" counts as absent, since the format must be known when
  // "data" is reached. In the last case three bytes are too few for an 8-byte chunk header, so the
  // walk ends as if no chunk were there.
  return {
      {"Empty", Bytes(), "not a RIFF WAVE file"},
      {"NotWave", avitest::Riff("AVI ", FmtChunk()), "not a RIFF WAVE file"},
      {"NoDataChunk", avitest::Riff("WAVE", FmtChunk() + Chunk("LIST", "INFOabcd")), "no \"data\" chunk"},
      {"NoFmtBeforeData", avitest::Riff("WAVE", Chunk("data", "abcd") + FmtChunk()), "no \"fmt \" chunk"},
      {"DataSizePastEnd", sizePastEnd, "runs past the end of the file"},
      {"ChunkSizePastEnd", skipPastEnd, "runs past the end of the file"},
      {"CutInAChunkHeader", avitest::Riff("WAVE", FmtChunk()) + "dat", "no \"data\" chunk"},
  };
}

class MovieAudioBroken : public ::testing::TestWithParam<BrokenWave> {};

TEST_P(MovieAudioBroken, IsAFailureWithAClearMessage) {
  AudioRun run;
  RunAudio(GetParam().bytes, run);
  EXPECT_FALSE(run.ok);
  EXPECT_NE(run.error.find(GetParam().error), std::string::npos) << run.error;
  EXPECT_EQ(U32At(run.movie, 40), 0u);  // the header says: no sound
  EXPECT_EQ(U32At(run.movie, 44), 0u);
  // 128 is where the frames end, so a broken sound file must be found out before the first byte of
  // its block is written.
  EXPECT_LE(run.movie.size(), 128u);  // nothing of the sound was appended
}

INSTANTIATE_TEST_SUITE_P(Files, MovieAudioBroken, ::testing::ValuesIn(BrokenWaves()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieAudio, StopsWhenTheBlockWouldPassTheOffsetLimit) {
  AudioRun run;
  // The block would start at 128, below the limit of 300, but its 12 + 24 + 8 + 400 = 444 bytes
  // would end at 572. The limit thus has to hold for the end of the block and not only for its
  // start.
  RunAudio(avitest::Riff("WAVE", FmtChunk() + Chunk("data", SoundData(400))), run, 300);
  EXPECT_FALSE(run.ok);
  EXPECT_NE(run.error.find("4 GiB"), std::string::npos) << run.error;
  EXPECT_EQ(U32At(run.movie, 44), 0u);
}

// --- the worker ----------------------------------------------------------------

struct WorkerFiles {
  TempDir dir;
  ConvertJob job;
  // A null wav leaves job.wavPath empty, which is how a job says that it has no sound.
  explicit WorkerFiles(const Bytes& avi, const Bytes* wav) {
    job.aviPath = dir / "clip.mp4.avi";
    job.moviePath = dir / "clip.mp4.movie";
    job.fps = 24;
    job.options = CopyingEncoder();
    WriteFile(job.aviPath, avi);
    if (wav) {
      job.wavPath = dir / "clip.mp4.wav";
      WriteFile(job.wavPath, *wav);
    }
  }
  // A job without sound has only the AVI to remove, so an empty wavPath counts as gone.
  bool IntermediatesGone() const {
    return !std::filesystem::exists(job.aviPath) && (job.wavPath.empty() || !std::filesystem::exists(job.wavPath));
  }
};

TEST(MovieWorker, PacksFramesAndSoundThenReportsAndRemovesIntermediates) {
  std::vector<Bytes> samples(10, Bytes(1000, 'f'));
  const Bytes wav = avitest::Riff("WAVE", FmtChunk() + Chunk("data", SoundData(4000)));
  WorkerFiles f(AviWithSamples(samples, 1, 24, 640, 480), &wav);
  RecordingHost host;
  EXPECT_TRUE(ConvertThreadProc(f.job, host));
  EXPECT_EQ(host.givenBack, 1);
  EXPECT_TRUE(f.IntermediatesGone());
  const std::string movie = ReadFile(f.job.moviePath);
  // 96 bytes of header and table, 10 records of 1008, then the 4044-byte block.
  ASSERT_EQ(movie.size(), 96u + 10080u + 4044u);
  ASSERT_EQ(host.messages.size(), 1u);
  // The divisions come first and each drops its remainder: 14220 - 4044 = 10176, then 1017 bytes a
  // frame, then 1, times 24 gives 24. The test repeats this order of steps to get the same number
  // as the message.
  const long long rate = (long long)(movie.size() - wav.size()) / 10 / 1000 * 24;
  EXPECT_EQ(host.messages[0].text, "Frame Count : 10, width(640),height(480)," + std::to_string(rate) +
                                       " Kbps\nAudio size : " + std::to_string(wav.size()) +
                                       "\nconverting was completed");
  EXPECT_EQ(host.messages[0].icon, MovieMessageIcon::Information);
  // The worker sets the progress back to 0 when it is done, while the packer on its own leaves it
  // at the frame count.
  EXPECT_EQ(host.positions.back(), 0);
}

TEST(MovieWorker, WithoutSoundTheFileEndsAfterTheLastFrame) {
  WorkerFiles f(AviWithSamples({"abc"}), nullptr);
  RecordingHost host;
  EXPECT_TRUE(ConvertThreadProc(f.job, host));
  const std::string movie = ReadFile(f.job.moviePath);
  // One table entry ends at 52 and is padded to 64; the three bytes of the frame take 16.
  EXPECT_EQ(movie.size(), 64u + 16u);
  EXPECT_EQ(U32At(movie, 40), 0u);
  EXPECT_EQ(U32At(movie, 44), 0u);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("Audio size : 0\n"), std::string::npos);
}

TEST(MovieWorker, ZeroFramesReportARateOfZero) {
  // With no frames the size per frame has no divisor, so the worker must report 0 instead of
  // dividing.
  WorkerFiles f(AviWithSamples({}), nullptr);
  RecordingHost host;
  EXPECT_TRUE(ConvertThreadProc(f.job, host));
  ASSERT_EQ(host.messages.size(), 1u);
  // rfind with position 0 can match only at the start of the text, so this checks a prefix. The
  // same form is used in the tests below.
  EXPECT_EQ(host.messages[0].text.rfind("Frame Count : 0, width(64),height(48),0 Kbps\n", 0), 0u)
      << host.messages[0].text;
}

// Every way the worker can fail gives the window back once and removes the
// intermediate files.
TEST(MovieWorker, FailuresGiveTheWindowBackAndRemoveIntermediates) {
  const Bytes goodAvi = AviWithSamples({"abc"});
  const Bytes goodWav = avitest::Riff("WAVE", FmtChunk() + Chunk("data", "abcd"));
  const Bytes badWav = avitest::Riff("WAVE", FmtChunk());
  // A null wav pointer means a job without sound. The messages are compared as whole texts and in
  // order, so an empty list demands that the worker shows nothing.
  struct Case {
    const char* name;
    Bytes avi;
    const Bytes* wav;
    bool movieInMissingFolder;
    std::vector<std::string> messages;
    bool movieKept;
  } cases[] = {
      {"MovieCannotBeCreated", goodAvi, &goodWav, true, {}, false},
      {"BrokenAvi", "RIFF", nullptr, false, {"Failed to convert "}, false},
      {"WavWithoutData", goodAvi, &badWav, false, {"Failed to convert(Audio) \nthe sound file has no \"data\" chunk"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerFiles f(c.avi, c.wav);
    // The folder doesn't exist, so the movie can't be created and the worker fails before any
    // frame. The intermediate files must go all the same.
    if (c.movieInMissingFolder) f.job.moviePath = f.dir / "missing" / "clip.movie";
    RecordingHost host;
    EXPECT_FALSE(ConvertThreadProc(f.job, host));
    EXPECT_EQ(host.givenBack, 1);
    EXPECT_TRUE(f.IntermediatesGone());
    std::vector<std::string> texts;
    for (const auto& m : host.messages) {
      texts.push_back(m.text);
      EXPECT_EQ(m.icon, MovieMessageIcon::Error);
    }
    EXPECT_EQ(texts, c.messages);
    EXPECT_EQ(std::filesystem::exists(f.job.moviePath), c.movieKept);
  }
}

TEST(MovieWorker, UnreadableWavShowsBothAudioMessages) {
  const Bytes wav = "x";
  WorkerFiles f(AviWithSamples({"abc"}), &wav);
  // The path stays set in the job while the file is gone, so the worker expects sound and can't
  // open it. That gives two messages, unlike a file that opens but has bad content, which gives
  // one.
  std::filesystem::remove(f.job.wavPath);
  RecordingHost host;
  EXPECT_FALSE(ConvertThreadProc(f.job, host));
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, "Failed to convert(Audio)");
  EXPECT_EQ(host.messages[1].text.rfind("Failed to convert(Audio) ", 0), 0u);
  EXPECT_EQ(host.givenBack, 1);
}

TEST(MovieWorker, OffsetsPast4GiBStopWithAClearMessage) {
  WorkerFiles f(AviWithSamples({Bytes(100, 'a'), Bytes(100, 'b'), Bytes(100, 'c')}), nullptr);
  // The records would start at 64, 176 and 288, so the limit of 200 is passed part-way through the
  // three frames.
  f.job.options.maxOffset = 200;
  RecordingHost host;
  EXPECT_FALSE(ConvertThreadProc(f.job, host));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text.rfind("Failed to convert \n", 0), 0u);
  EXPECT_NE(host.messages[0].text.find("4 GiB"), std::string::npos) << host.messages[0].text;
  EXPECT_EQ(host.givenBack, 1);
}

// Hostile inputs and failed writes, each with an older movie of the same
// name in place: the run ends at once with its failure text, the older movie
// stays byte for byte and no temporary file is left beside it.
struct FailedRun {
  const char* name;
  // File leaves the path as a regular file with the given bytes; the other two replace it, and the
  // bytes then don't matter.
  enum Input { File, Folder, Fifo } aviKind, wavKind;
  Bytes avi;
  Bytes wav;
  rlim_t sizeLimit;  // 0: none
  std::vector<std::string> messages;  // the start of each message's text
};

void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.name; }

class MovieWorkerFailure : public ::testing::TestWithParam<FailedRun> {};

std::vector<FailedRun> FailedRuns() {
  std::vector<Bytes> frames(40, Bytes(1000, 'f'));
  const Bytes avi = AviWithSamples(frames);
  const Bytes wav = avitest::Riff("WAVE", FmtChunk() + Chunk("data", SoundData(4000)));
  const Bytes truncatedAvi = avi.substr(0, avi.size() / 2);
  // The first 44 bytes are headers, so 56 of the 4000 sound bytes remain and the size of "data"
  // points past the end.
  const Bytes truncatedWav = wav.substr(0, 100);
  using R = FailedRun;
  // The frame data starts at 48 + 160 = 208 and each record takes 1008 bytes, so a limit of 8192
  // is met in the eighth record. All frames end at 40528. The other limit is 41416, which lets
  // them through and stops the sound 888 bytes into its block.
  return {
      {"AviIsAFolder", R::Folder, R::File, "", wav, 0, {"Failed to convert "}},
      {"AviIsAFifo", R::Fifo, R::File, "", wav, 0, {"Failed to convert "}},
      {"AviIsTruncated", R::File, R::File, truncatedAvi, wav, 0, {"Failed to convert "}},
      {"WavIsAFolder", R::File, R::Folder, avi, "", 0,
       {"Failed to convert(Audio)", "Failed to convert(Audio) \ncannot read"}},
      {"WavIsAFifo", R::File, R::Fifo, avi, "", 0,
       {"Failed to convert(Audio)", "Failed to convert(Audio) \ncannot read"}},
      {"WavIsTruncated", R::File, R::File, avi, truncatedWav, 0,
       {"Failed to convert(Audio) \na chunk of the sound file runs past the end of the file"}},
      // A file size limit stands in for a full disk: in the frames, then in the sound.
      {"WriteFailsInTheFrames", R::File, R::File, avi, wav, 8192, {"Failed to convert \ncannot write"}},
      {"WriteFailsInTheSound", R::File, R::File, avi, wav, 40 * 1008 + 96 + 1000,
       {"Failed to convert(Audio) \ncannot write"}},
  };
}

TEST_P(MovieWorkerFailure, KeepsTheOlderMovieAndLeavesNoTemporaryFile) {
  const FailedRun& c = GetParam();
  WorkerFiles f(c.avi, &c.wav);
  const auto make = [](const std::filesystem::path& path, FailedRun::Input kind) {
    if (kind == FailedRun::File) return;
    // WorkerFiles has already written a regular file here, and mkfifo fails on a name that exists.
    std::filesystem::remove(path);
    if (kind == FailedRun::Folder) std::filesystem::create_directory(path);
    if (kind == FailedRun::Fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
  };
  make(f.job.aviPath, c.aviKind);
  make(f.job.wavPath, c.wavKind);
  const Bytes older = "an older movie that must survive";
  WriteFile(f.job.moviePath, older);

  RecordingHost host;
  // A thread can't be joined with a time limit, but a future can be waited for with one.
  std::promise<bool> done;
  std::future<bool> result = done.get_future();
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    std::optional<testsupport::FileSizeLimit> limit;
    if (c.sizeLimit) limit.emplace(c.sizeLimit);
    done.set_value(ConvertThreadProc(f.job, host));
  });
  // A reader blocked on a FIFO is set free by a writer, so that a failure
  // here cannot hang the suite.
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    for (const auto& path : {f.job.aviPath, f.job.wavPath}) {
      // Opening a FIFO for writing with O_NONBLOCK fails at once if nobody is reading, so this
      // loop can't hang either. If a reader is waiting, the open releases it and the close gives
      // it the end of the file.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  // The join comes before host and the files are looked at, so the worker no longer changes them
  // and its size limit is gone.
  worker.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The bound is shorter than the wait of 10 seconds above, so a run that had to be set free from
  // a FIFO fails here even though the suite goes on.
  EXPECT_LT(seconds, 5.0) << "the run did not end at once";
  EXPECT_FALSE(result.get());

  std::vector<std::string> texts;
  for (const auto& m : host.messages) texts.push_back(m.text);
  // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
  ASSERT_EQ(texts.size(), c.messages.size()) << ::testing::PrintToString(texts);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.messages[i], 0), 0u) << texts[i];
  EXPECT_EQ(host.givenBack, 1);
  EXPECT_EQ(ReadFile(f.job.moviePath), older);
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.path())) {
    // Temporary files are recognised by a leading dot in the movie's folder. The iterator leaves
    // out "." and ".." itself.
    EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, MovieWorkerFailure, ::testing::ValuesIn(FailedRuns()),
                         [](const auto& info) { return std::string(info.param.name); });

// A run asked to stop (the window is closing) ends at the next frame,
// quietly: no message, the older movie kept, the intermediate files gone.
TEST(MovieWorker, AStoppedRunEndsQuietlyAndKeepsTheOlderMovie) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const Bytes wav = avitest::Riff("WAVE", FmtChunk() + Chunk("data", SoundData(400)));
    WorkerFiles f(AviWithSamples(std::vector<Bytes>(50, Bytes(100, 'f'))), &wav);
    WriteFile(f.job.moviePath, "older");
    std::atomic<bool> stop{false};
    // Atomic because with four threads the encoder is called from several of them at once. Each
    // increment returns a different number, so exactly one call sees 3 and asks for the stop, long
    // before the 50 frames are done.
    std::atomic<int> encoded{0};
    f.job.options.threads = threads;
    f.job.options.stop = &stop;
    f.job.options.encoder = [&](const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
      if (++encoded == 3) stop = true;
      out.assign(data, data + size);
      return FrameEncodeStatus::Ok;
    };
    RecordingHost host;
    EXPECT_FALSE(ConvertThreadProc(f.job, host));
    // Returning false without a message is what sets a stopped run apart from a failed one; the
    // window is still given back once.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.givenBack, 1);
    EXPECT_TRUE(f.IntermediatesGone());
    EXPECT_EQ(ReadFile(f.job.moviePath), "older");
    for (const auto& entry : std::filesystem::directory_iterator(f.dir.path())) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
    }
  }
}

// An older movie in a folder that takes no new file is written in place, and
// a failed write keeps it byte for byte: a file size limit in the frames,
// and a full disk when the movie outgrows the older one.
TEST(MovieWorker, OlderMovieInAFolderThatTakesNoNewFileSurvivesFailedWrites) {
  const Bytes avi = AviWithSamples(std::vector<Bytes>(40, Bytes(1000, 'f')));
  const Bytes wav = avitest::Riff("WAVE", FmtChunk() + Chunk("data", SoundData(4000)));
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "file size limit");
    testsupport::WriteLimitPlace place(fullDisk, 256 << 10);
    if (place.Skipped()) continue;
    const auto& root = place.Root();
    const auto& plain = place.Plain();
    // The movie and the intermediate files lie in separate folders: the worker must be able to
    // delete its input from "work" while "locked" refuses new names.
    const std::filesystem::path locked = root / "locked", work = plain / "work";
    std::filesystem::create_directories(locked);
    std::filesystem::create_directories(work);
    ConvertJob job;
    job.aviPath = work / "clip.mp4.avi";
    job.wavPath = work / "clip.mp4.wav";
    job.moviePath = locked / "clip.mp4.movie";
    job.options = CopyingEncoder();
    WriteFile(job.aviPath, avi);
    WriteFile(job.wavPath, wav);
    const Bytes older = "an older movie that must survive";
    WriteFile(job.moviePath, older);
    // Another user will run the job, and needs search permission on the outer folders to reach the
    // files.
    for (const auto& p : {plain.path(), root}) ::chmod(p.c_str(), 0755);
    // The work folder, the inputs and the older movie go to that user, but "locked" doesn't. The
    // user can thus write to the movie that exists and can't change the folder's permissions.
    for (const auto& p : {work, job.aviPath, job.wavPath, job.moviePath})
      ::chown(p.c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
    // Has to come after the older movie is in place, as it needs room on the same disk.
    place.FillDisk();
    ::chmod(locked.c_str(), 0555);
    // Run as an unprivileged user because root ignores the folder's missing write permission. The
    // result comes back as a number: 1 if the run succeeded or didn't show exactly one message, 2
    // if the message has the wrong text.
    const int status = testsupport::RunAsNobody([&] {
      std::optional<testsupport::FileSizeLimit> limit;
      if (!fullDisk) limit.emplace(8192);
      RecordingHost host;
      if (ConvertThreadProc(job, host) || host.messages.size() != 1) return 1;
      const std::string& text = host.messages[0].text;
      const std::string reason = fullDisk ? "No space left on device" : "File too large";
      return text.rfind("Failed to convert \ncannot write", 0) == 0 && text.find(reason) != std::string::npos ? 0 : 2;
    });
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ReadFile(job.moviePath) == older) << "the older movie changed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(locked)) names.push_back(entry.path().filename());
    // The movie must be the only name in the folder, so neither a temporary file nor a backup may
    // remain.
    EXPECT_EQ(names, std::vector<std::string>{"clip.mp4.movie"});
  }
}

// A run that succeeds replaces the older movie.
TEST(MovieWorker, ASuccessfulRunReplacesTheOlderMovie) {
  WorkerFiles f(AviWithSamples({"abc"}), nullptr);
  WriteFile(f.job.moviePath, "older");
  ::chmod(f.job.moviePath.c_str(), 0640);
  RecordingHost host;
  EXPECT_TRUE(ConvertThreadProc(f.job, host));
  EXPECT_EQ(ReadFile(f.job.moviePath).size(), 64u + 16u);
  // The new movie has to take over the permission bits of the one it replaces, and not get the
  // default ones of a new file.
  EXPECT_EQ(std::filesystem::status(f.job.moviePath).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
}

}  // namespace
