// TileBake: the batch on its own, and the dialog with real widgets on the
// offscreen platform.
#include "platform/kit/list/list_control.h"
#include "platform/win/dialogs.h"
#include "surface/surface_format.h"
#include "tilebake/tilebake_batch.h"
#include "tilebake/tilebake_dlg.h"
#include "tests/platform/image/magick.h"
#include "tests/support/not_a_file.h"
#include "tests/support/small_file_system.h"
#include "tests/support/temp_dir.h"

using testsupport::RunAsNobody;
#include "tests/surface/bmp_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>

using namespace surface;
using namespace tilebake;

namespace fs = std::filesystem;

namespace {

// The log as it stands now. Lines logged during a run come in through the event loop, so wait for
// the dialog to go idle before comparing the text of a whole run.
std::string Log(const CTileBakeDlg& dlg) { return dlg.Log()->toPlainText().toStdString(); }

// Looks the button up by its Qt object name. findChild gives null when no child has that name, and
// callers use the result unchecked, so a renamed control crashes the test rather than failing an
// expectation.
QPushButton* Button(CTileBakeDlg& dlg, const char* name) {
  return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
}
QCheckBox* DepthBox(CTileBakeDlg& dlg) { return dlg.findChild<QCheckBox*>("IDC_TO_RGB565"); }

// Pumps events instead of sleeping, because the dialog lives on this thread and its state changes
// only while events are handled. Returns false if the run is still going after ms milliseconds;
// callers assert on that so that they do not read a half-finished log.
bool WaitUntilIdle(CTileBakeDlg& dlg, int ms = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (dlg.IsBusy() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // One more round delivers what was queued just as the busy state ended, so the rows and the log
  // are up to date for the checks that follow.
  QApplication::processEvents();
  return !dlg.IsBusy();
}

// A picture of one flat colour; with alpha set, it is stored with an alpha channel at half opacity
// (128 of 255). An ASSERT leaves only the function it stands in, so after a failed save the
// calling test is marked failed but goes on.
void SavePng(const fs::path& path, int w, int h, bool alpha = false) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(alpha ? qRgba(200, 100, 50, 128) : qRgb(200, 100, 50));
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// A picture that takes a while to decode (random pixels do not compress).
void SaveSlowPng(const fs::path& path) {
  QImage image(1800, 1800, QImage::Format_RGB32);
  // A fixed seed gives the same pixels on every run, so the time the picture takes does not vary
  // with its content.
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
  }
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG", 0));
}

// Reads the pixel format code from byte 15 of a surface file. Gives -1 for a file shorter than 16
// bytes; a missing or cut file thus fails the comparison instead of reading out of range.
int SurfaceBpp(const fs::path& path) {
  const std::string bytes = testsupport::ReadFile(path);
  return bytes.size() >= 16 ? static_cast<unsigned char>(bytes[15]) : -1;
}

void AddFiles(CTileBakeDlg& dlg, platform::RecordingDialogs& dialogs,
              const std::vector<fs::path>& files) {
  std::vector<std::string> paths;
  for (const auto& f : files) paths.push_back(f.string());
  // The answer has to be queued before the click, because the click opens the file dialog and
  // takes the answer before it returns.
  dialogs.manyFileAnswers.push_back(paths);
  Button(dlg, "IDC_ADD_FILES")->click();
}

// ---------------------------------------------------------------- batch

struct RecordingView : tilebake::BatchView {
  // One list for every kind of call, so that a test can check the order between them, such as a
  // row turning plain before the next turns bold. Entries are added without a lock: a batch on
  // several threads must still make its view calls one at a time.
  std::vector<std::string> calls;
  void EnsureRowVisible(int row) override { calls.push_back("show " + std::to_string(row)); }
  void SetRowBold(int row, bool bold) override {
    calls.push_back((bold ? "bold " : "plain ") + std::to_string(row));
  }
  void SetRowProgress(int row, int percent) override {
    calls.push_back("progress " + std::to_string(row) + " " + std::to_string(percent));
  }
  void AppendLog(const std::string& text) override { calls.push_back("log " + text); }
};

TEST(TileBakeBatch, EveryOutcomeHasItsLogLine) {
  testsupport::TempDir dir;
  SavePng(dir / "ok.png", 3, 2);
  testsupport::WriteFile(dir / "broken.png", "not a picture");
  // One pixel over the 4096 limit, so a limit that was off by one would show here.
  SavePng(dir / "wide.png", 4097, 1);
  QImage mono(8, 2, QImage::Format_Mono);
  mono.fill(1);
  ASSERT_TRUE(mono.save(QString::fromStdString((dir / "mono.bmp").string()), "BMP"));
  // The surface's name is taken by a folder: the file cannot be created.
  SavePng(dir / "taken.png", 2, 2);
  fs::create_directory(dir / "taken.kzs");

  struct Case {
    fs::path source;
    bool created;
    std::string line;
  };
  // The lines are compared character for character, including the quotes and the final newline.
  // Failures of the source name the source path in quotes; lines about the output name the .kzs
  // path without quotes.
  const std::vector<Case> cases = {
      {dir / "ok.png", true, (dir / "ok.kzs").string() + " was created\n"},
      {dir / "broken.png", false, "\"" + (dir / "broken.png").string() + "\":Failed to open\n"},
      {dir / "missing.bmp", false, "\"" + (dir / "missing.bmp").string() + "\":Failed to open\n"},
      {dir / "wide.png", false,
       "\"" + (dir / "wide.png").string() + "\":Imge Width or Height is too big  (>4096) is too big\n"},
      {dir / "mono.bmp", false, "\"" + (dir / "mono.bmp").string() + "\":Invalid BPP(1)\n"},
      {dir / "taken.png", false, (dir / "taken.kzs").string() + " : Failed to create\n"},
  };
  for (const Case& c : cases) {
    tilebake::FileOutcome outcome = tilebake::MakeSurfaceFile(c.source.string(), true);
    EXPECT_EQ(outcome.created, c.created) << c.source;
    EXPECT_EQ(outcome.logLine, c.line);
  }
  // A disk that fills up during the write: logged as failed, nothing left.
  SavePng(dir / "full.png", 300, 300);
  {
    // The limit holds for this block alone. If it lasted longer, the JPEG files written further
    // down would fail as well.
    testsupport::FileSizeLimit limit(8192);
    tilebake::FileOutcome outcome = tilebake::MakeSurfaceFile((dir / "full.png").string(), false);
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(outcome.logLine, (dir / "full.kzs").string() + " : Failed to create\n");
  }
  // A failure must leave no output behind, whether it struck during the write or the picture was
  // refused before it.
  EXPECT_FALSE(fs::exists(dir / "full.kzs"));
  EXPECT_FALSE(fs::exists(dir / "wide.kzs"));
  EXPECT_FALSE(fs::exists(dir / "mono.kzs"));

  // The JPEG run: the same open failure, no size limit, the output path in
  // the other two lines.
  fs::create_directory(dir / "out");
  struct JpegCase {
    fs::path source;
    fs::path outputDir;
    bool created;
    std::string line;
  };
  // wide.png succeeds here although the surface run refuses it at 4097 pixels. The last case has a
  // good source and a missing folder: the run does not create the folder, it reports the file as
  // not created.
  const std::vector<JpegCase> jpegCases = {
      {dir / "ok.png", dir / "out", true, (dir / "out" / "ok.jpg").string() + " was created\n"},
      {dir / "wide.png", dir / "out", true, (dir / "out" / "wide.jpg").string() + " was created\n"},
      {dir / "broken.png", dir / "out", false, "\"" + (dir / "broken.png").string() + "\":Failed to open\n"},
      {dir / "ok.png", dir / "nowhere", false, (dir / "nowhere" / "ok.jpg").string() + " : Failed to create\n"},
  };
  for (const JpegCase& c : jpegCases) {
    tilebake::FileOutcome jpeg = tilebake::MakeJpegFile(c.source.string(), c.outputDir.string());
    EXPECT_EQ(jpeg.created, c.created) << c.source;
    EXPECT_EQ(jpeg.logLine, c.line);
  }
  // FF D8 is the JPEG start-of-image marker and the next FF opens the following marker, so this
  // tells a real JPEG from a file that merely has the extension.
  EXPECT_EQ(testsupport::ReadFile(dir / "out" / "wide.jpg").substr(0, 3), "\xFF\xD8\xFF");
}

TEST(TileBakeBatch, JpegPathTakesTheFileNameWithoutItsExtension) {
  // Just the last extension goes: a.b.png keeps "a.b". The next case has a dot in the folder name
  // and none in the file name, which a search for the last dot of the whole path would cut in the
  // wrong place.
  EXPECT_EQ(tilebake::JpegPathFor("/out", "/pics/a.b.png"), "/out/a.b.jpg");
  EXPECT_EQ(tilebake::JpegPathFor("/out", "/pics.v1/name"), "/out/name.jpg");
  EXPECT_EQ(tilebake::JpegPathFor("/out", "plain.bmp"), "/out/plain.jpg");
}

TEST(TileBakeBatch, BoldMarkMovesDownAndProgressOnlyOnSuccess) {
  testsupport::TempDir dir;
  SavePng(dir / "a.png", 2, 2);
  testsupport::WriteFile(dir / "b.png", "x");
  tilebake::BatchRequest request;
  request.paths = {(dir / "a.png").string(), (dir / "b.png").string()};
  std::atomic<int> stop{0};
  std::atomic<bool> abandon{false};
  RecordingView view;
  // RunBatch returns the index of the last row it handled, not a count or the number of successes:
  // two rows give 1, even though row 1 failed.
  EXPECT_EQ(tilebake::RunBatch(request, stop, abandon, view), 1);
  // Row 0 loses its bold mark when row 1 starts, not when its own file is done. The last row is
  // still bold when the batch returns, so clearing it is left to the dialog. The failed row gets a
  // log line but no progress call.
  const std::vector<std::string> want = {
      "show 0", "bold 0", "progress 0 100", "log " + (dir / "a.kzs").string() + " was created\n",
      "show 1", "plain 0", "bold 1", "log \"" + (dir / "b.png").string() + "\":Failed to open\n"};
  EXPECT_EQ(view.calls, want);
}

// The stop request is looked at only after a written file.
TEST(TileBakeBatch, StopEndsTheRunAfterTheNextWrittenFile) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "bad1.png", "x");
  testsupport::WriteFile(dir / "bad2.png", "x");
  SavePng(dir / "good1.png", 2, 2);
  SavePng(dir / "good2.png", 2, 2);
  tilebake::BatchRequest request;
  for (const char* n : {"bad1.png", "bad2.png", "good1.png", "good2.png"}) request.paths.push_back((dir / n).string());
  // Stop is set before the run even starts. Rows 0 and 1 fail, so the request is not looked at;
  // row 2 is written and the run ends there, which gives the return value 2 and leaves good2.png
  // alone.
  std::atomic<int> stop{1};
  std::atomic<bool> abandon{false};
  RecordingView view;
  EXPECT_EQ(tilebake::RunBatch(request, stop, abandon, view), 2);
  EXPECT_TRUE(fs::exists(dir / "good1.kzs"));
  EXPECT_FALSE(fs::exists(dir / "good2.kzs"));

  // Closing the window ends the run after whatever file is being handled.
  std::atomic<bool> closing{true};
  RecordingView second;
  // The stop flag is still 1, but row 0 is a broken picture and a stop does not act after a
  // failure. The result 0 can therefore only come from the closing flag.
  EXPECT_EQ(tilebake::RunBatch(request, stop, closing, second), 0);
}

// A noisy picture of w x h, so that pictures of a run take different times
// to convert.
void SaveNoise(const fs::path& path, int w, int h, const char* format, QImage::Format form,
               std::uint32_t seed) {
  QImage image(w, h, QImage::Format_ARGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    // Alpha stays random only when the saved format has it. For the others it is forced to 255, so
    // that converting from ARGB32 does not depend on transparency.
    for (int x = 0; x < w; ++x) line[x] = random.generate() | (form == QImage::Format_ARGB32 ? 0 : 0xFF000000u);
  }
  QImage saved = image.convertToFormat(form);
  ASSERT_TRUE(saved.save(QString::fromStdString(path.string()), format));
}

// Every name in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory iterator gives entries in no defined order, so two listings can be compared only
  // after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

// The surface run and the JPEG run share this line, and it names the source rather than the
// output.
std::string FailedToOpen(const fs::path& source) { return "\"" + source.string() + "\":Failed to open\n"; }

// Pictures cut short, each of a kind whose decoder would otherwise give
// part of a picture (or none): made whole by ImageMagick, then cut.
std::vector<fs::path> MakeTruncatedPictures(const fs::path& folder) {
  std::vector<fs::path> out;
  // 40 x 30 is 1200 pixels of 3 bytes. A row takes 120 bytes, already a multiple of 4, so the rows
  // need no padding. The cut below leaves 7 bytes of pixels: two pixels and one byte of a third.
  const std::string bmp = bmpfixture::Rgb24(40, 30, std::vector<bmpfixture::Rgb>(1200, {9, 99, 199}));
  testsupport::WriteFile(folder / "short.bmp", bmp.substr(0, 54 + 7));  // the header and a few bytes
  out.push_back(folder / "short.bmp");
  struct Cut {
    const char* name;
    const char* arguments;
  };
  // The arguments end in a format prefix such as "PNG24:" and the quoted path is appended straight
  // to it, so the format does not depend on the file name. The fixed seed keeps the plasma
  // pictures the same from run to run.
  for (const Cut& c : {Cut{"short.png", "-seed 1 -size 64x48 plasma:fractal PNG24:"},
                       Cut{"short.jpg", "-seed 1 -size 64x48 plasma:fractal JPEG:"},
                       Cut{"short-rle.bmp", "-size 64x48 gradient:red-blue -colors 32 -compress RLE BMP3:"}}) {
    const fs::path whole = folder / ("whole-" + std::string(c.name));
    EXPECT_TRUE(magick::Convert(std::string(c.arguments) + magick::Quote(whole)));
    const std::string bytes = testsupport::ReadFile(whole);
    // Two thirds of the file: the header and the first part of the pixel data are intact, so a
    // lenient decoder could still give a picture with its lower part missing.
    testsupport::WriteFile(folder / c.name, bytes.substr(0, bytes.size() * 2 / 3));
    fs::remove(whole);
    out.push_back(folder / c.name);
  }
  return out;
}

// Anything but a whole picture file fails at once with the open failure, in
// both runs, and no output file is made.
TEST(TileBakeBatch, InputsThatAreNoWholePictureFailAtOnce) {
  if (!magick::Require()) return;
  testsupport::TempDir dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  std::vector<fs::path> inputs;
  for (const auto& odd : testsupport::MakeNotAFiles(dir / "in", ".png")) inputs.push_back(odd.path);
  for (const fs::path& cut : MakeTruncatedPictures(dir / "in")) inputs.push_back(cut);
  // Taken after every input is in place. Surfaces are written beside their source, so a stray
  // output would show up as a new name in this folder.
  const std::vector<std::string> before = Names(dir / "in");

  for (const fs::path& input : inputs) {
    // The struct serves here as a label and a path for the time check; the cut pictures are real
    // files, not odd ones.
    const testsupport::NotAFile named{input.filename().string(), input};
    testsupport::ExpectReturnsPromptly(named, [&] {
      const tilebake::FileOutcome surface = tilebake::MakeSurfaceFile(input.string(), true);
      EXPECT_FALSE(surface.created) << input;
      EXPECT_EQ(surface.logLine, FailedToOpen(input));
      const tilebake::FileOutcome jpeg = tilebake::MakeJpegFile(input.string(), (dir / "out").string());
      EXPECT_FALSE(jpeg.created) << input;
      EXPECT_EQ(jpeg.logLine, FailedToOpen(input));
    });
  }
  // A whole run over them, on several threads, ends as promptly.
  tilebake::BatchRequest request;
  for (const fs::path& input : inputs) request.paths.push_back(input.string());
  request.threads = 4;
  std::atomic<int> stop{0};
  std::atomic<bool> abandon{false};
  RecordingView view;
  testsupport::ExpectReturnsPromptly({"run", dir / "in"}, [&] {
    // Each row fails, yet the run still goes through to the last one, so the result is the last
    // index.
    EXPECT_EQ(tilebake::RunBatch(request, stop, abandon, view), int(inputs.size()) - 1);
  });
  std::size_t logs = 0;
  // rfind with position 0 matches only at the start of the string, so this adds 1 for each call
  // that is a log entry. Together with the next line it proves one line per input, none lost or
  // doubled between the threads.
  for (const std::string& call : view.calls) logs += call.rfind("log ", 0) == 0;
  EXPECT_EQ(logs, inputs.size());
  EXPECT_EQ(Names(dir / "in"), before);
  EXPECT_TRUE(Names(dir / "out").empty());
}


// An older output file of the same name survives every failed write byte
// for byte, with no new file left beside it: a file size limit part-way (a
// write error) and at the first byte (a full disk), and a source that fails.
TEST(TileBakeBatch, FailedWritesKeepTheOlderFileByteForByte) {
  testsupport::TempDir dir;
  SaveNoise(dir / "big.png", 300, 200, "PNG", QImage::Format_RGB32, 9);
  // The eight signature bytes are a true PNG start, so this file is recognised as a PNG and fails
  // in what follows, unlike plain text, which fails at the first look.
  testsupport::WriteFile(dir / "broken.png", std::string("\x89PNG\r\n\x1A\n", 8) + "cut");
  // The JPEG run writing into the source's own folder: the source is the
  // older file of the output's name.
  QImage noise(300, 200, QImage::Format_RGB32);
  QRandomGenerator random(3);
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
  }
  // Noise at quality 95 compresses badly, which keeps the file well above the 4096-byte limit used
  // below, so that the write really breaks off part-way.
  ASSERT_TRUE(noise.save(QString::fromStdString((dir / "self.jpg").string()), "JPEG", 95));
  // Kept in memory as the reference: one of the cases cuts the file on disk in half, and it is put
  // back from here after each case.
  const std::string selfJpeg = testsupport::ReadFile(dir / "self.jpg");

  struct Output {
    const char* what;
    // A function object, so that the table can hold calls with different parameters behind one
    // signature that takes just the source.
    std::function<tilebake::FileOutcome(const fs::path& source)> make;
    fs::path source;
    fs::path older;  // the file that must stay as it was
  };
  const std::string folder = dir.path().string();
  const std::vector<Output> outputs = {
      {"surface", [](const fs::path& s) { return tilebake::MakeSurfaceFile(s.string(), false); },
       dir / "big.png", dir / "big.kzs"},
      {"JPEG", [&](const fs::path& s) { return tilebake::MakeJpegFile(s.string(), folder); },
       dir / "big.png", dir / "big.jpg"},
      {"JPEG over its source", [&](const fs::path& s) { return tilebake::MakeJpegFile(s.string(), folder); },
       dir / "self.jpg", dir / "self.jpg"},
  };
  struct Failure {
    const char* what;
    rlim_t limit;  // 0 for none
    bool brokenSource;
  };
  // The full disk uses a limit of 1, not 0, since 0 in this table means that no limit is set. The
  // broken source comes last for each output because that case moves the older file to another
  // name.
  const Failure failures[] = {{"write error part-way", 4096, false},
                              {"full disk", 1, false},
                              {"failed source", 0, true}};
  for (const Output& output : outputs) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(output.what) + ", " + failure.what);
      // When the output is the source itself, the older file has to be the real picture, or the
      // run would fail on reading it. Elsewhere a short text will do, as the older output is never
      // decoded.
      const std::string older = output.older == dir / "self.jpg" ? selfJpeg : "an older good file";
      // Written afresh for each case, so that one case does not depend on what the one before it
      // left.
      testsupport::WriteFile(output.older, older);
      fs::path source = output.source;
      if (failure.brokenSource) {
        if (output.source == output.older) {
          // The source is the older file: cut short, it stays as it is.
          testsupport::WriteFile(source, selfJpeg.substr(0, selfJpeg.size() / 2));
        } else {
          // The output name follows the source name, so with the broken copy as source the older
          // file must be renamed too: big.jpg becomes broken-source.jpg. Left as big.jpg it would
          // not be in the run's way and the test would prove nothing.
          fs::copy_file(dir / "broken.png", dir / "broken-source.png", fs::copy_options::overwrite_existing);
          source = dir / "broken-source.png";
          // The broken source's own output name holds the older file.
          fs::rename(output.older, fs::path(output.older).replace_filename(
                                       "broken-source" + output.older.extension().string()));
        }
      }
      // The snapshot is taken after the set-up and right before the call, so any difference later
      // is the work of that call.
      const std::vector<std::string> before = Names(dir.path());
      std::map<std::string, std::string> contents;
      for (const std::string& n : before) {
        if (fs::is_regular_file(dir / n)) contents[n] = testsupport::ReadFile(dir / n);
      }
      tilebake::FileOutcome outcome;
      if (failure.limit) {
        // The limit ends with this block. The checks and the clean-up below write files again and
        // must not be bound by it.
        testsupport::FileSizeLimit limit(failure.limit);
        outcome = output.make(source);
      } else {
        outcome = output.make(source);
      }
      EXPECT_FALSE(outcome.created);
      if (failure.brokenSource) {
        EXPECT_EQ(outcome.logLine, FailedToOpen(source));
      } else {
        // The outcome names the output path even when nothing was written there.
        EXPECT_EQ(outcome.logLine, outcome.outputPath + " : Failed to create\n");
      }
      // The same names as before means both that no temporary file was left and that the older
      // file did not vanish.
      EXPECT_EQ(Names(dir.path()), before);
      for (const auto& [name, bytes] : contents) {
        // Compared inside EXPECT_TRUE so that a failure prints the file name instead of two whole
        // binary files.
        EXPECT_TRUE(testsupport::ReadFile(dir / name) == bytes) << name << " changed";
      }
      // Clean up for the next case.
      for (const char* n : {"broken-source.kzs", "broken-source.jpg", "broken-source.png"}) fs::remove(dir / n);
      testsupport::WriteFile(dir / "self.jpg", selfJpeg);
    }
  }

  // In a folder that takes no new file, a JPEG whose output is its own
  // source is not written in place: the source stays whole.
  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  testsupport::WriteFile(locked / "self.jpg", selfJpeg);
  // The unprivileged user needs search permission on the parent folder to reach the locked one at
  // all.
  chmod(dir.path().c_str(), 0755);
  // The file belongs to the user who runs the conversion while its folder will be read-only.
  // Opening it for writing in place would be allowed by its owner, so the refusal has to come from
  // the converter noticing that output and source are the same.
  chown((locked / "self.jpg").c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
  chmod(locked.c_str(), 0555);
  // Root passes over permission bits, so the folder would not be locked for it; the call is
  // therefore made as another user. The result comes back as a number: 0 if the outcome was the
  // expected failure, 1 if not.
  const int status = RunAsNobody([&] {
    testsupport::FileSizeLimit limit(4096);
    const tilebake::FileOutcome outcome = tilebake::MakeJpegFile((locked / "self.jpg").string(), locked.string());
    return !outcome.created && outcome.logLine == (locked / "self.jpg").string() + " : Failed to create\n" ? 0 : 1;
  });
  // Write permission is given back, so that the folder can be emptied when the test's directory is
  // removed.
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(testsupport::ReadFile(locked / "self.jpg") == selfJpeg) << "the source changed";
  EXPECT_EQ(Names(locked), std::vector<std::string>{"self.jpg"});
}

// An older NAME.kzs or NAME.jpg in a folder that takes no new file is
// written in place, and a failed write still keeps it byte for byte: under a
// file size limit and on a full disk.
TEST(TileBakeBatch, OlderOutputsInAFolderThatTakesNoNewFileSurviveFailedWrites) {
  struct Failure {
    const char* what;
    bool fullDisk;
  };
  // Two failures times two kinds of output make four rounds, each with a place and files of its
  // own.
  for (const Failure failure : {Failure{"file size limit", false}, Failure{"full disk", true}}) {
    for (const bool jpeg : {false, true}) {
      SCOPED_TRACE(std::string(failure.what) + (jpeg ? ", JPEG" : ", surface"));
      testsupport::WriteLimitPlace place(failure.fullDisk, 1 << 20);
      // A place that cannot be set up skips its own round only; the other rounds still run.
      if (place.Skipped()) continue;
      const auto& root = place.Root();
      const fs::path locked = root / "locked";
      fs::create_directory(locked);
      SaveNoise(locked / "big.png", 300, 200, "PNG", QImage::Format_RGB32, 9);
      const fs::path older = locked / (jpeg ? "big.jpg" : "big.kzs");
      const std::string olderBytes = "an older good file";
      testsupport::WriteFile(older, olderBytes);
      chown(older.c_str(), testsupport::kNobodyId, testsupport::kNobodyId);
      // The source and the older file must be written before the disk is filled, as there would be
      // no room for them afterwards. The listing is taken later still, so that the filling does
      // not count as a change.
      place.FillDisk();
      chmod(locked.c_str(), 0555);
      const std::vector<std::string> before = Names(locked);
      const int status = RunAsNobody([&] {
        // A pointer, because the limit is set in one of the two cases but must last until the end
        // of the lambda; an object declared inside the if would be gone before the conversion
        // starts.
        std::unique_ptr<testsupport::FileSizeLimit> limit;
        if (!failure.fullDisk) limit = std::make_unique<testsupport::FileSizeLimit>(4096);
        const std::string source = (locked / "big.png").string();
        const tilebake::FileOutcome outcome = jpeg ? tilebake::MakeJpegFile(source, locked.string())
                                                   : tilebake::MakeSurfaceFile(source, false);
        // The conditional operator binds last, so 0 is returned only if the file was not created
        // and the line also matches.
        return !outcome.created && outcome.logLine == older.string() + " : Failed to create\n" ? 0 : 1;
      });
      chmod(locked.c_str(), 0755);
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(testsupport::ReadFile(older) == olderBytes) << "the older file changed";
      EXPECT_EQ(Names(locked), before);
    }
  }
}

// A picture is never written over itself: a .kzs name that holds a picture,
// an output that is a symbolic link to its source or a hard link of it, and
// the source folder chosen for the JPEG files each fail with the run's
// failure line and keep the picture.
TEST(TileBakeBatch, AnOutputThatIsItsOwnSourceIsRefused) {
  testsupport::TempDir dir;
  const fs::path out = dir / "out";
  fs::create_directory(out);
  SaveNoise(dir / "pic.kzs", 40, 30, "PNG", QImage::Format_RGB32, 1);  // a PNG by another name
  SaveNoise(dir / "linked.png", 40, 30, "PNG", QImage::Format_RGB32, 2);
  // A relative link target is resolved from the folder the link is in, so the bare name finds the
  // source next to it. The link made in the out folder below needs the full path for the same
  // reason.
  fs::create_symlink("linked.png", dir / "linked.kzs");
  SaveNoise(dir / "hard.png", 40, 30, "PNG", QImage::Format_RGB32, 3);
  // A hard link is the same file under a second name, with nothing in the path to show it.
  // Comparing path strings or resolving links would miss this; the identity of the file itself has
  // to be compared.
  fs::create_hard_link(dir / "hard.png", dir / "hard.kzs");
  SaveNoise(dir / "self.jpg", 40, 30, "JPEG", QImage::Format_RGB32, 4);
  fs::create_symlink(dir / "linked.png", out / "linked.jpg");
  fs::create_hard_link(dir / "hard.png", out / "hard.jpg");
  const struct {
    const char* source;
    bool jpeg;
    fs::path output;
  } cases[] = {
      {"pic.kzs", false, dir / "pic.kzs"},      {"linked.png", false, dir / "linked.kzs"},
      {"hard.png", false, dir / "hard.kzs"},    {"self.jpg", true, dir / "self.jpg"},
      {"linked.png", true, out / "linked.jpg"}, {"hard.png", true, out / "hard.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output.string());
    const fs::path source = dir / c.source;
    const std::string before = testsupport::ReadFile(source);
    // The JPEG folder is taken from the expected output: for self.jpg that is the source's own
    // folder, for the two links it is out.
    const tilebake::FileOutcome outcome =
        c.jpeg ? tilebake::MakeJpegFile(source.string(), c.output.parent_path().string())
               : tilebake::MakeSurfaceFile(source.string(), false);
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(outcome.logLine, c.output.string() + " : Failed to create\n");
    EXPECT_TRUE(testsupport::ReadFile(source) == before) << "the source changed";
  }
  // Both names of each linked pair are still there, so no link was removed or replaced on the way
  // to the failure.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"hard.kzs", "hard.png", "linked.kzs", "linked.png",
                                                         "out", "pic.kzs", "self.jpg"}));
  EXPECT_EQ(Names(out), (std::vector<std::string>{"hard.jpg", "linked.jpg"}));
}

// Mixed pictures: every depth and kind, large and tiny, and every failure.
std::vector<fs::path> MakeMixedRun(const fs::path& dir) {
  std::vector<fs::path> files;
  // Rows are handled in the order in which they are added here, so the order of these calls is
  // also the order of the log.
  auto add = [&](const std::string& name) { files.push_back(dir / name); };
  SaveNoise(dir / "large.png", 900, 700, "PNG", QImage::Format_RGB32, 1);
  add("large.png");
  SaveNoise(dir / "alpha.png", 300, 90, "PNG", QImage::Format_ARGB32, 2);
  add("alpha.png");
  SaveNoise(dir / "palette.png", 120, 40, "PNG", QImage::Format_Indexed8, 3);
  add("palette.png");
  SaveNoise(dir / "grey.jpg", 77, 33, "JPEG", QImage::Format_Grayscale8, 4);
  add("grey.jpg");
  SaveNoise(dir / "colour.jpg", 640, 480, "JPEG", QImage::Format_RGB32, 5);
  add("colour.jpg");
  // Three pixels take 9 bytes and a BMP row is padded to 12, so even this tiny picture tests the
  // row padding.
  testsupport::WriteFile(dir / "tiny.bmp", bmpfixture::Rgb24(3, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
  add("tiny.bmp");
  testsupport::WriteFile(dir / "indexed.bmp", bmpfixture::Indexed8(5, 2, {0x00112233, 0x00445566}, {0, 1, 0, 1, 0, 1, 1, 0, 1, 0}));
  add("indexed.bmp");
  EXPECT_TRUE(magick::Convert("-seed 6 -size 333x222 plasma:fractal -define bmp:subtype=RGB565 BMP:" +
                              magick::Quote(dir / "rgb565.bmp")));
  add("rgb565.bmp");
  EXPECT_TRUE(magick::Convert("-size 200x100 gradient:red-blue -colors 50 -compress RLE BMP3:" +
                              magick::Quote(dir / "rle.bmp")));
  add("rle.bmp");
  testsupport::WriteFile(dir / "broken.png", "not a picture");
  add("broken.png");
  // This one and the two after it fail in the surface run only; the JPEG run converts them.
  SavePng(dir / "wide.png", 4097, 1);
  add("wide.png");
  QImage mono(8, 2, QImage::Format_Mono);
  mono.fill(1);
  EXPECT_TRUE(mono.save(QString::fromStdString((dir / "mono.bmp").string()), "BMP"));
  add("mono.bmp");
  SavePng(dir / "taken.png", 2, 2);
  fs::create_directory(dir / "taken.kzs");  // the surface cannot be created
  add("taken.png");
  // More rows than threads: every picture again, in another order.
  const std::size_t n = files.size();
  // With 13 pictures, i * 5 modulo 13 visits each index once: 0, 5, 10, 2, 7, 12, 4, 9, 1, 6, 11,
  // 3, 8. This works because 5 and 13 share no factor; if the number of pictures becomes a
  // multiple of 5, some are repeated and others left out. The list then has 26 rows.
  for (std::size_t i = 0; i < n; ++i) files.push_back(files[(i * 5) % n]);
  return files;
}

// The files a run made, by name.
std::map<std::string, std::string> Outputs(const fs::path& folder, const std::string& extension) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    // The check for a regular file skips the folder taken.kzs, which has the extension of a
    // surface but cannot be read as one.
    if (e.is_regular_file() && e.path().extension() == extension) {
      out[e.path().filename().string()] = testsupport::ReadFile(e.path());
    }
  }
  return out;
}

// Converting on several threads changes nothing a user can see: the same
// files byte for byte and the same list updates and log lines in the same
// order as a run on one thread.
TEST(TileBakeBatch, ParallelRunMatchesAOneThreadRun) {
  if (!magick::Require()) return;
  testsupport::TempDir dir;
  fs::create_directory(dir / "out");
  const std::vector<fs::path> files = MakeMixedRun(dir.path());
  for (tilebake::BatchKind kind : {tilebake::BatchKind::Surface, tilebake::BatchKind::Jpeg}) {
    const bool surface = kind == tilebake::BatchKind::Surface;
    const fs::path outFolder = surface ? dir.path() : dir / "out";
    const std::string extension = surface ? ".kzs" : ".jpg";
    std::vector<std::string> referenceCalls;
    std::map<std::string, std::string> referenceFiles;
    // One thread has to come first, since its calls and files are the reference for the other two
    // rounds.
    for (int threads : {1, 8, 3}) {
      SCOPED_TRACE((surface ? "surface run on " : "JPEG run on ") + std::to_string(threads));
      // Outputs of the round before are removed, or a file that this round failed to write would
      // pass as made. The loop goes over a finished map, so deleting does not disturb a directory
      // being listed.
      for (const auto& [name, bytes] : Outputs(outFolder, extension)) fs::remove(outFolder / name);
      tilebake::BatchRequest request;
      request.kind = kind;
      request.outputDir = (dir / "out").string();
      request.threads = threads;
      for (const fs::path& f : files) request.paths.push_back(f.string());
      std::atomic<int> stop{0};
      std::atomic<bool> abandon{false};
      RecordingView view;
      EXPECT_EQ(tilebake::RunBatch(request, stop, abandon, view), int(files.size()) - 1);
      const auto made = Outputs(outFolder, extension);
      if (threads == 1) {
        referenceCalls = view.calls;
        referenceFiles = made;
        // Of the 13 pictures, 4 fail as surfaces (broken, wide, mono, taken) and 1 as JPEG
        // (broken). The second pass writes the same names again, so the map holds 9 and 12 entries
        // rather than twice that.
        EXPECT_EQ(made.size(), surface ? 9u : 12u);
        continue;
      }
      // Compares the full sequence, so log lines that are right but arrive in the order in which
      // threads finish would fail here.
      EXPECT_EQ(view.calls, referenceCalls);
      EXPECT_EQ(made.size(), referenceFiles.size());
      for (const auto& [name, bytes] : referenceFiles) {
        EXPECT_TRUE(made.count(name) && made.at(name) == bytes) << name << " differs";
      }
    }
  }
}

// A view that asks to stop when the run reaches a given row, as a user
// pressing "Stop" while that row is converted.
struct StoppingView : RecordingView {
  std::atomic<int>* stop = nullptr;
  // No row has index -1, so with the defaults the flag is never touched and the null pointer above
  // is not followed.
  int stopAtRow = -1;
  void EnsureRowVisible(int row) override {
    // The base call still records the entry, so this view's list can be checked like that of a
    // plain RecordingView.
    RecordingView::EnsureRowVisible(row);
    // Showing a row is the first call made for it, so the flag is set before the result of that
    // row is reported.
    if (row == stopAtRow) *stop = 1;
  }
};

// With pictures converted ahead, Stop still ends the run after the next
// picture written; the pictures converted for later rows are not written.
TEST(TileBakeBatch, StopDuringAParallelRunWritesNothingAfterTheNextFile) {
  testsupport::TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 16; ++i) {
    const fs::path p = dir / ("p" + std::to_string(i) + ".png");
    if (i == 3) {
      testsupport::WriteFile(p, "broken");
    } else {
      // Each picture has its own width, from 40 to 55, so the pictures are not interchangeable.
      SavePng(p, 40 + i, 30);
    }
    paths.push_back(p.string());
  }
  tilebake::BatchRequest request;
  request.paths = paths;
  request.threads = 6;
  std::atomic<int> stop{0};
  std::atomic<bool> abandon{false};
  StoppingView view;
  view.stop = &stop;
  view.stopAtRow = 3;  // the broken one: the run goes on to row 4
  // Row 3 is broken, so the stop set there is not acted on until row 4 has been written. Six
  // threads may have converted later rows by then, but the result is still 4.
  EXPECT_EQ(tilebake::RunBatch(request, stop, abandon, view), 4);
  for (int i = 0; i < 16; ++i) {
    // The surfaces on disk are those of rows 0, 1, 2 and 4; row 3 had nothing to write.
    EXPECT_EQ(fs::exists(dir / ("p" + std::to_string(i) + ".kzs")), i <= 4 && i != 3) << i;
  }
  ASSERT_FALSE(view.calls.empty());
  EXPECT_EQ(view.calls.back(), "log " + (dir / "p4.kzs").string() + " was created\n");
  // Nothing but the pictures themselves and the written surfaces is left.
  EXPECT_EQ(Names(dir.path()).size(), 16u + 4u);
}

// ---------------------------------------------------------------- dialog

TEST(TileBakeDialog, StartsEmptyWithItsTextsAndTheDepthChecked) {
  CTileBakeDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "TileBake 2.2");
  EXPECT_TRUE(DepthBox(dlg)->isChecked());
  EXPECT_EQ(DepthBox(dlg)->text(), "24bit(BMP,JPG) -> 16bit(RGB565)");
  // With an empty list there is nothing to convert, so both run buttons start disabled while
  // adding files is possible.
  EXPECT_FALSE(Button(dlg, "IDC_CONVERT")->isEnabled());
  EXPECT_FALSE(Button(dlg, "IDC_MAKE_JPEG")->isEnabled());
  EXPECT_TRUE(Button(dlg, "IDC_ADD_FILES")->isEnabled());
  EXPECT_EQ(Button(dlg, "IDC_CONVERT")->text(), "Tile Bake");
  EXPECT_EQ(Button(dlg, "IDC_MAKE_JPEG")->text(), "Make JPEG for H/W Decoder");
  EXPECT_EQ(Button(dlg, "IDC_REMOVE_ALL")->text(), "Remove All ");
  EXPECT_TRUE(Button(dlg, "IDC_CONVERT")->isDefault());
  EXPECT_EQ(Button(dlg, "IDCANCEL")->text(), "Exit");
  QStringList labels;
  // The note has no object name to look for here, so the texts of all labels are gathered and
  // searched.
  for (const QLabel* label : dlg.findChildren<QLabel*>()) labels.push_back(label->text());
  EXPECT_TRUE(labels.contains("* PNG will always be converted to 32bit")) << labels.join("|").toStdString();
  platform::ListControl* list = dlg.FileList();
  EXPECT_EQ(list->EmptyText(), "Add files to convert surface image");
  EXPECT_EQ(list->EmptyTextColour(), QColor(0, 70, 220));
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Progress");
  EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "File Name");
  EXPECT_EQ(list->columnWidth(0), 100);
  EXPECT_EQ(list->columnWidth(1), 600);
}

TEST(TileBakeDialog, AboutBoxShowsTheVersionAndConfirm) {
  CTileBakeDlg dlg;
  QString title, text, ok;
  // ShowAboutBox does not return until the box is closed, so the checks are queued first and run
  // from the box's own event loop. The click at the end is what lets the call return; the texts
  // are copied before it and compared afterwards.
  QTimer::singleShot(0, &dlg, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    title = about->windowTitle();
    if (const QLabel* label = about->findChild<QLabel*>()) text = label->text();
    QPushButton* button = about->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    ok = button->text();
    button->click();
  });
  dlg.ShowAboutBox();
  EXPECT_EQ(title, "TileBake 정보");
  EXPECT_EQ(text, "TileBake 2.2");
  EXPECT_EQ(ok, "확인");
}

TEST(TileBakeDialog, AddedFilesGoOnTopAndRemoveAllEmptiesTheList) {
  // Takes the place of the real file dialogs and notes each request. It must exist before the
  // first click, and with no answer queued a request counts as cancelled.
  platform::ScopedRecordingDialogs dialogs;
  CTileBakeDlg dlg;
  dlg.show();
  // A cancelled dialog adds nothing and enables nothing.
  Button(dlg, "IDC_ADD_FILES")->click();
  EXPECT_EQ(dlg.FileList()->RowCount(), 0);
  EXPECT_FALSE(Button(dlg, "IDC_CONVERT")->isEnabled());

  AddFiles(dlg, *dialogs, {"/p/a.bmp", "/p/b.png", "/p/c.jpg"});
  // Two requests, since the cancelled one was recorded as well; the one at index 1 belongs to
  // AddFiles.
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[1].kind, "open-many");
  EXPECT_EQ(dialogs->fileRequests[1].request.title, "Open Exist BMP Files");
  EXPECT_EQ(dialogs->fileRequests[1].request.filter,
            "All Support Files(*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png||");
  platform::ListControl* list = dlg.FileList();
  ASSERT_EQ(list->RowCount(), 3);
  // Every file goes in at the top, so a selection ends up in reverse: a, b, c is listed as c, b,
  // a. The later tests rely on this when they say which file is converted first.
  EXPECT_EQ(list->ItemText(0, 1), "/p/c.jpg");
  EXPECT_EQ(list->ItemText(1, 1), "/p/b.png");
  EXPECT_EQ(list->ItemText(2, 1), "/p/a.bmp");
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(list->Progress(r, 0), 0);
    EXPECT_TRUE(list->IsRowEnabled(r));
  }
  EXPECT_TRUE(Button(dlg, "IDC_CONVERT")->isEnabled());
  EXPECT_TRUE(Button(dlg, "IDC_MAKE_JPEG")->isEnabled());
  // No duplicate check.
  AddFiles(dlg, *dialogs, {"/p/a.bmp"});
  // The path is already in the list and is added again, which makes 3 + 1 = 4 rows.
  EXPECT_EQ(list->RowCount(), 4);

  Button(dlg, "IDC_REMOVE_ALL")->click();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_FALSE(Button(dlg, "IDC_CONVERT")->isEnabled());
  EXPECT_FALSE(Button(dlg, "IDC_MAKE_JPEG")->isEnabled());
}

TEST(TileBakeDialog, RunConvertsTopRowFirstAndLogsEveryFile) {
  platform::ScopedRecordingDialogs dialogs;
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "a.bmp", bmpfixture::Rgb24(3, 1, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
  testsupport::WriteFile(dir / "b.png", "broken in the middle");
  SavePng(dir / "c.png", 2, 2, true);
  CTileBakeDlg dlg;
  dlg.show();
  // The rows become c.png, b.png, a.bmp from the top, so the broken picture sits in the middle and
  // the run has to carry on past it.
  AddFiles(dlg, *dialogs, {dir / "a.bmp", dir / "b.png", dir / "c.png"});
  DepthBox(dlg)->setChecked(false);
  Button(dlg, "IDC_CONVERT")->click();
  // While busy: rows disabled, the convert button is the stop button and
  // everything else is locked.
  EXPECT_TRUE(dlg.IsBusy());
  EXPECT_EQ(Button(dlg, "IDC_CONVERT")->text(), "Stop");
  EXPECT_TRUE(Button(dlg, "IDC_CONVERT")->isEnabled());
  for (const char* n : {"IDC_ADD_FILES", "IDC_REMOVE_ALL", "IDC_MAKE_JPEG"}) {
    EXPECT_FALSE(Button(dlg, n)->isEnabled()) << n;
  }
  EXPECT_FALSE(DepthBox(dlg)->isEnabled());
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(dlg.FileList()->IsRowEnabled(r));

  ASSERT_TRUE(WaitUntilIdle(dlg));
  EXPECT_EQ(Log(dlg), (dir / "c.kzs").string() + " was created\n\"" + (dir / "b.png").string() +
                          "\":Failed to open\n" + (dir / "a.kzs").string() + " was created\n");
  EXPECT_EQ(SurfaceBpp(dir / "a.kzs"), SURF_BPP_XRGB32);  // unchecked: 32-bit words
  EXPECT_EQ(SurfaceBpp(dir / "c.kzs"), SURF_BPP_ARGB32);  // alpha: always 32
  platform::ListControl* list = dlg.FileList();
  EXPECT_EQ(list->Progress(0, 0), 100);
  // The failed row stays at 0 while its neighbours reach 100, which is how the list shows a
  // failure after the run.
  EXPECT_EQ(list->Progress(1, 0), 0);
  EXPECT_EQ(list->Progress(2, 0), 100);
  for (int r = 0; r < 3; ++r) {
    // The batch leaves its last row bold; the dialog takes the mark off when the run ends.
    EXPECT_FALSE(list->IsBold(r, 1)) << r;
    EXPECT_TRUE(list->IsRowEnabled(r)) << r;
  }
  EXPECT_EQ(Button(dlg, "IDC_CONVERT")->text(), "Tile Bake");
  for (const char* n : {"IDC_ADD_FILES", "IDC_REMOVE_ALL", "IDC_MAKE_JPEG", "IDC_CONVERT"}) {
    EXPECT_TRUE(Button(dlg, n)->isEnabled()) << n;
  }
  EXPECT_TRUE(DepthBox(dlg)->isEnabled());

  // A second run clears the log and the progress first; checked gives RGB565.
  DepthBox(dlg)->setChecked(true);
  Button(dlg, "IDC_CONVERT")->click();
  // Checked before any event is handled, so the empty text comes from the start of the run and not
  // from a log that has yet to arrive.
  EXPECT_EQ(Log(dlg), "");
  ASSERT_TRUE(WaitUntilIdle(dlg));
  // a.kzs was there from the first run with 32-bit pixels, so this also shows that an existing
  // surface is replaced.
  EXPECT_EQ(SurfaceBpp(dir / "a.kzs"), SURF_BPP_RGB565);
}

// A file name that is not valid text in the locale's character set keeps
// its bytes from the file dialog to the converter.
TEST(TileBakeDialog, NamesThatAreNotValidTextStillConvert) {
  platform::ScopedRecordingDialogs dialogs;
  testsupport::TempDir dir;
  // The byte E9 followed by a dot is not valid UTF-8. SavePng passes its path through a QString,
  // which would alter that byte, so the picture is saved under a plain name and renamed
  // afterwards.
  const fs::path source = dir / "caf\xE9.png";
  SavePng(dir / "plain.png", 3, 3);
  fs::rename(dir / "plain.png", source);
  ASSERT_TRUE(fs::exists(source));
  CTileBakeDlg dlg;
  dlg.show();
  AddFiles(dlg, *dialogs, {source});
  Button(dlg, "IDC_CONVERT")->click();
  ASSERT_TRUE(WaitUntilIdle(dlg));
  EXPECT_TRUE(fs::exists(dir / "caf\xE9.kzs"));
  EXPECT_EQ(dlg.FileList()->Progress(0, 0), 100);
}

TEST(TileBakeDialog, StopEndsTheRunEarlyAndLeavesNoBoldRow) {
  platform::ScopedRecordingDialogs dialogs;
  testsupport::TempDir dir;
  // The picture must be slow enough that the second click comes while the first file is still
  // being converted. One is made and then copied, as creating it takes time too.
  SaveSlowPng(dir / "p0.png");
  std::vector<fs::path> files = {dir / "p0.png"};
  for (int i = 1; i < 8; ++i) {
    fs::copy_file(dir / "p0.png", dir / ("p" + std::to_string(i) + ".png"));
    files.push_back(dir / ("p" + std::to_string(i) + ".png"));
  }
  CTileBakeDlg dlg;
  dlg.show();
  AddFiles(dlg, *dialogs, files);
  Button(dlg, "IDC_CONVERT")->click();
  // The same button now means stop. No events are handled between the two clicks, so the request
  // is in place as early as a user could make it.
  Button(dlg, "IDC_CONVERT")->click();  // "Stop"
  ASSERT_TRUE(WaitUntilIdle(dlg));
  const std::string log = Log(dlg);
  // p7.png was added last and so is row 0. It is finished and logged, then the stop takes effect
  // before p6.png is written.
  EXPECT_EQ(log, (dir / "p7.kzs").string() + " was created\n");
  EXPECT_FALSE(fs::exists(dir / "p6.kzs"));
  for (int r = 0; r < dlg.FileList()->RowCount(); ++r) {
    EXPECT_FALSE(dlg.FileList()->IsBold(r, 1));
    EXPECT_TRUE(dlg.FileList()->IsRowEnabled(r));
  }
  EXPECT_EQ(Button(dlg, "IDC_CONVERT")->text(), "Tile Bake");
}

TEST(TileBakeDialog, JpegRunWritesIntoTheChosenFolder) {
  platform::ScopedRecordingDialogs dialogs;
  testsupport::TempDir dir;
  fs::create_directory(dir / "out");
  SavePng(dir / "a.b.png", 6, 4);
  CTileBakeDlg dlg;
  dlg.show();
  AddFiles(dlg, *dialogs, {dir / "a.b.png"});
  // Cancelled folder choice: nothing starts.
  Button(dlg, "IDC_MAKE_JPEG")->click();
  // Also checks that the cancelled choice did not leave the dialog locked: the next click on the
  // same button has to start a run.
  EXPECT_FALSE(dlg.IsBusy());
  EXPECT_EQ(dialogs->fileRequests.back().kind, "folder");
  EXPECT_EQ(dialogs->fileRequests.back().request.title, "Select output directory");

  // The folder dialog takes its answer from this list, not from the one that AddFiles fills.
  dialogs->fileAnswers.push_back((dir / "out").string());
  Button(dlg, "IDC_MAKE_JPEG")->click();
  EXPECT_TRUE(dlg.IsBusy());
  EXPECT_EQ(Button(dlg, "IDC_CONVERT")->text(), "Stop");
  ASSERT_TRUE(WaitUntilIdle(dlg));
  EXPECT_EQ(Log(dlg), (dir / "out" / "a.b.jpg").string() + " was created\n");
  const std::string jpeg = testsupport::ReadFile(dir / "out" / "a.b.jpg");
  ASSERT_GE(jpeg.size(), 3u);
  EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
  // The chosen folder stays readable from the dialog after the run has ended.
  EXPECT_EQ(dlg.OutputDir(), (dir / "out").string());
}

TEST(TileBakeDialog, ClosingDuringARunStopsAndWaitsForTheWorker) {
  platform::ScopedRecordingDialogs dialogs;
  testsupport::TempDir dir;
  SaveSlowPng(dir / "p0.png");
  std::vector<fs::path> files = {dir / "p0.png"};
  for (int i = 1; i < 10; ++i) {
    fs::copy_file(dir / "p0.png", dir / ("p" + std::to_string(i) + ".png"));
    files.push_back(dir / ("p" + std::to_string(i) + ".png"));
  }
  // Created on the heap so that it can be destroyed before the last round of events further down.
  auto* dlg = new CTileBakeDlg;
  dlg->show();
  AddFiles(*dlg, *dialogs, files);
  Button(*dlg, "IDC_CONVERT")->click();
  ASSERT_TRUE(dlg->IsBusy());
  // Must not return until the worker has ended. The next line checks this without handling events,
  // so a worker that was merely told to stop would be caught.
  dlg->reject();
  EXPECT_FALSE(dlg->IsBusy());
  EXPECT_FALSE(dlg->isVisible());
  delete dlg;
  // Updates the worker had queued for the dialog are delivered or dropped now; none of them may
  // reach the deleted object.
  QApplication::processEvents();
  int created = 0;
  for (int i = 0; i < 10; ++i) created += fs::exists(dir / ("p" + std::to_string(i) + ".kzs"));
  EXPECT_GE(created, 0);
  // How far the run gets before the dialog closes depends on timing, so a range is checked: at
  // most 2 of the 10 files, far fewer than a run that ignored the closing would write.
  EXPECT_LE(created, 2);
}

}  // namespace
