// FilmPress's window on Qt's offscreen platform: its defaults, the command
// line it builds, and runs of a stand-in converter.
#include "movie/film_press_dialog.h"

#include "platform/win/dialogs.h"
#include "platform/win/file_chooser.h"
#include "tests/movie/ffmpeg_clips.h"
#include "tests/movie/film_press_fixture.h"
#include "tests/support/not_a_file.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>

using namespace movie;

namespace {

using movietest::BoxPoint;
using movietest::Control;
using movietest::WaitForRun;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Sets PATH for the life of the object.
class ScopedPath {
 public:
  // The member is initialised before the body runs, so old_ holds the caller's PATH before the new
  // one is set. Tests put the object in a block around the press of Make: the converter is then
  // looked up in the test's own folders, and the destructor puts PATH back even when an ASSERT
  // returns from inside the block.
  explicit ScopedPath(const std::string& path) : old_(qgetenv("PATH")) { qputenv("PATH", path.c_str()); }
  ~ScopedPath() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

// Other tests lean on these defaults. The expected command lines contain quality 1, rate 24 and
// signed 16 bit mono at 11025 without setting them, and the key presses on the quality bar count
// from 1 with steps of 1 and 10.
TEST(FilmPressDialog, StartsWithItsDefaults) {
  CFilmPressDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Film Press");
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->text(), "");
  QSlider* quality = Control<QSlider>(dialog, "IDC_QUALITY");
  EXPECT_EQ(quality->minimum(), 1);
  EXPECT_EQ(quality->maximum(), 31);
  EXPECT_EQ(quality->tickInterval(), 5);
  EXPECT_EQ(quality->singleStep(), 1);
  EXPECT_EQ(quality->pageStep(), 10);
  EXPECT_EQ(quality->value(), 1);
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_QUALITY_LABEL")->text(), "Quality : 1");
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_FPS")->text(), "24");
  QComboBox* type = Control<QComboBox>(dialog, "IDC_OUTPUT_TYPE");
  EXPECT_EQ(type->count(), 2);
  EXPECT_EQ(type->itemText(0), "SURF");
  EXPECT_EQ(type->currentText(), "JPG");
  EXPECT_FALSE(Control<QCheckBox>(dialog, "IDC_RESIZE")->isChecked());
  EXPECT_EQ(Control<QCheckBox>(dialog, "IDC_RESIZE")->text(), "Resize");
  // The size fields start disabled because Resize starts unchecked; the two states have to agree
  // from the first show, before any click has run a handler.
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_WIDTH")->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_HEIGHT")->isEnabled());
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_WIDTH")->text(), "");
  EXPECT_FALSE(Control<QCheckBox>(dialog, "IDC_DISABLE_AUDIO")->isChecked());
  QComboBox* rate = Control<QComboBox>(dialog, "IDC_SAMPLE_RATE");
  ASSERT_EQ(rate->count(), 4);
  EXPECT_EQ(rate->itemText(0), "8000");
  EXPECT_EQ(rate->itemText(3), "44100");
  EXPECT_EQ(rate->currentText(), "11025");
  QComboBox* pcm = Control<QComboBox>(dialog, "IDC_PCM_TYPE");
  ASSERT_EQ(pcm->count(), 4);
  EXPECT_EQ(pcm->itemText(0), "unsigned 8bit stereo");
  EXPECT_EQ(pcm->currentText(), "signed 16bit mono");
  EXPECT_EQ(Control<QProgressBar>(dialog, "IDC_PROGRESS")->value(), 0);
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_MAKE")->text(), "Make");
  EXPECT_EQ(Control<QPushButton>(dialog, "IDCANCEL")->text(), "Exit");
}

TEST(FilmPressDialog, CheckBoxesEnableTheirControls) {
  CFilmPressDlg dialog;
  dialog.show();
  QCheckBox* resize = Control<QCheckBox>(dialog, "IDC_RESIZE");
  // The click goes to the point BoxPoint gives, not to the widget's centre, where QTest clicks by
  // default: a check box takes clicks just on its box and text, and the centre of a wide one can
  // lie beyond them.
  QTest::mouseClick(resize, Qt::LeftButton, {}, BoxPoint(resize));
  EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_WIDTH")->isEnabled());
  EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_HEIGHT")->isEnabled());
  QTest::mouseClick(resize, Qt::LeftButton, {}, BoxPoint(resize));
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_WIDTH")->isEnabled());

  QCheckBox* audio = Control<QCheckBox>(dialog, "IDC_DISABLE_AUDIO");
  QTest::mouseClick(audio, Qt::LeftButton, {}, BoxPoint(audio));
  // The audio box works the other way round from Resize: checking it disables its controls, and
  // unchecking it enables them again.
  EXPECT_FALSE(Control<QComboBox>(dialog, "IDC_SAMPLE_RATE")->isEnabled());
  EXPECT_FALSE(Control<QComboBox>(dialog, "IDC_PCM_TYPE")->isEnabled());
  QTest::mouseClick(audio, Qt::LeftButton, {}, BoxPoint(audio));
  EXPECT_TRUE(Control<QComboBox>(dialog, "IDC_SAMPLE_RATE")->isEnabled());
}

TEST(FilmPressDialog, MovingTheQualityBarRelabelsItAndSetsTheQuality) {
  CFilmPressDlg dialog;
  dialog.show();
  QSlider* quality = Control<QSlider>(dialog, "IDC_QUALITY");
  quality->setFocus();
  // Six steps of 1 from the starting value 1 give 7. Real key presses are used because a value set
  // by the program leaves the label alone.
  for (int i = 0; i < 6; ++i) QTest::keyClick(quality, Qt::Key_Right);
  EXPECT_EQ(quality->value(), 7);
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_QUALITY_LABEL")->text(), "Quailty : 7");
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText("/v/clip.mp4");
  // rfind with position 0 finds the text at the very start or not at all, so this is a "starts
  // with" test. The two blanks after ffmpeg are part of the expected text.
  EXPECT_EQ(BuildConverterCommand(dialog.Options()).commandLine.rfind("ffmpeg  -i \"/v/clip.mp4\" -q:v 7 ", 0), 0u);
}

// Every scroll by the user relabels the bar with its position, even one
// that leaves it where it was; a position set by the program does not.
TEST(FilmPressDialog, EveryScrollOfTheQualityBarRelabelsIt) {
  // The keys are pressed in order on a fresh dialog whose bar stands at 1. PageUp gives 1 + 10 =
  // 11, and End then Left gives 31 - 1 = 30. Home and Left at the start leave the value at 1, so a
  // handler that reacted just to changed values would miss them.
  struct Case {
    const char* name;
    std::vector<Qt::Key> keys;
    int value;
    const char* label;
  } cases[] = {
      {"HomeAtTheStart", {Qt::Key_Home}, 1, "Quailty : 1"},
      {"LeftAtTheStart", {Qt::Key_Left}, 1, "Quailty : 1"},
      {"PageUp", {Qt::Key_PageUp}, 11, "Quailty : 11"},
      {"End", {Qt::Key_End}, 31, "Quailty : 31"},
      {"EndThenLeft", {Qt::Key_End, Qt::Key_Left}, 30, "Quailty : 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFilmPressDlg dialog;
    dialog.show();
    QSlider* quality = Control<QSlider>(dialog, "IDC_QUALITY");
    quality->setFocus();
    for (Qt::Key key : c.keys) QTest::keyClick(quality, key);
    EXPECT_EQ(quality->value(), c.value);
    // The label after a scroll differs from the starting text even at position 1, which is how the
    // two cases that do not move the bar can tell that the relabelling ran.
    EXPECT_EQ(Control<QLabel>(dialog, "IDC_QUALITY_LABEL")->text(), c.label);
  }
  CFilmPressDlg dialog;
  // setValue moves the bar without a user's scroll, so the label still shows its starting text
  // although the value is now 9.
  Control<QSlider>(dialog, "IDC_QUALITY")->setValue(9);
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_QUALITY_LABEL")->text(), "Quality : 1");
}

// One choice of controls and the exact command line it must give. The function runs on a new
// dialog after the source has been filled in, so a case sets just what differs from the defaults.
struct CommandCase {
  const char* name;
  std::function<void(CFilmPressDlg&)> set;
  const char* commandLine;
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay beside the type.
// Without it a failing case would be printed as the raw bytes of the struct instead of its name.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class FilmPressCommandLine : public ::testing::TestWithParam<CommandCase> {};

// The whole text is compared, blanks included. The AVI and movie paths come from the source by
// adding an ending, not by replacing its own: clip.mp4 gives clip.mp4.avi and clip.mp4.movie,
// whatever options the case sets.
TEST_P(FilmPressCommandLine, IsBuiltFromTheControls) {
  CFilmPressDlg dialog;
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText("/v/clip.mp4");
  GetParam().set(dialog);
  const ConverterCommand command = BuildConverterCommand(dialog.Options());
  EXPECT_EQ(command.commandLine, GetParam().commandLine);
  EXPECT_EQ(command.aviPath, "/v/clip.mp4.avi");
  EXPECT_EQ(command.moviePath, "/v/clip.mp4.movie");
}

// These three helpers use the pointer from findChild unchecked, and findChild gives null for an
// unknown name, so the name must be that of an existing control of the right type. They set the
// control directly, which works on disabled fields too.
void SetText(CFilmPressDlg& d, const char* name, const char* text) { d.findChild<QLineEdit*>(name)->setText(text); }
void Check(CFilmPressDlg& d, const char* name) { d.findChild<QCheckBox*>(name)->setChecked(true); }
void Pick(CFilmPressDlg& d, const char* name, int index) { d.findChild<QComboBox*>(name)->setCurrentIndex(index); }

const char kHead[] = "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg ";

// The cases cover each optional part of the line. The rate option is left out for 0 or an empty
// field, and the size option unless Resize is checked and the width is not zero. Disabling audio
// drops everything from -vn on. The PCM list's index picks format and channels: 0 is pcm_u8 with 2
// channels, 1 is pcm_u8 with 1, 2 is pcm_s16le with 2, and the default is pcm_s16le with 1.
INSTANTIATE_TEST_SUITE_P(
    Options, FilmPressCommandLine,
    ::testing::Values(
        CommandCase{"Defaults", [](CFilmPressDlg&) {},
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\" -vn -c:a "
                    "pcm_s16le -ac 1 -ar 11025 \"/v/clip.mp4.wav\""},
        CommandCase{"FpsZero", [](CFilmPressDlg& d) { SetText(d, "IDC_FPS", "0"); },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  \"/v/clip.mp4.avi\" -vn -c:a pcm_s16le "
                    "-ac 1 -ar 11025 \"/v/clip.mp4.wav\""},
        CommandCase{"FpsEmpty",
                    [](CFilmPressDlg& d) {
                      // An empty rate field counts like 0: no -r option, not an -r without a
                      // number, which would make ffmpeg take the next word as its value.
                      SetText(d, "IDC_FPS", "");
                      Check(d, "IDC_DISABLE_AUDIO");
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  \"/v/clip.mp4.avi\""},
        CommandCase{"ResizeWithWidthZero",
                    [](CFilmPressDlg& d) {
                      Check(d, "IDC_RESIZE");
                      // With a width of 0 the whole size option goes, although the height is
                      // usable: the line must not ask for 0x240.
                      SetText(d, "IDC_WIDTH", "0");
                      SetText(d, "IDC_HEIGHT", "240");
                      Check(d, "IDC_DISABLE_AUDIO");
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\""},
        CommandCase{"Resize",
                    [](CFilmPressDlg& d) {
                      Check(d, "IDC_RESIZE");
                      SetText(d, "IDC_WIDTH", "320");
                      SetText(d, "IDC_HEIGHT", "240");
                      Check(d, "IDC_DISABLE_AUDIO");
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 -s 320x240 \"/v/clip.mp4.avi\""},
        CommandCase{"SizeWithoutResizeIsIgnored",
                    [](CFilmPressDlg& d) {
                      // The size fields are disabled here but hold text all the same, so the
                      // builder has to go by the check box and not by whether the fields are
                      // filled.
                      SetText(d, "IDC_WIDTH", "320");
                      SetText(d, "IDC_HEIGHT", "240");
                      Check(d, "IDC_DISABLE_AUDIO");
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\""},
        CommandCase{"Unsigned8BitStereo8000",
                    [](CFilmPressDlg& d) {
                      Pick(d, "IDC_PCM_TYPE", 0);
                      Pick(d, "IDC_SAMPLE_RATE", 0);
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\" -vn -c:a "
                    "pcm_u8 -ac 2 -ar 8000 \"/v/clip.mp4.wav\""},
        CommandCase{"Unsigned8BitMono22050",
                    [](CFilmPressDlg& d) {
                      Pick(d, "IDC_PCM_TYPE", 1);
                      Pick(d, "IDC_SAMPLE_RATE", 2);
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\" -vn -c:a "
                    "pcm_u8 -ac 1 -ar 22050 \"/v/clip.mp4.wav\""},
        CommandCase{"Signed16BitStereo44100",
                    [](CFilmPressDlg& d) {
                      Pick(d, "IDC_PCM_TYPE", 2);
                      Pick(d, "IDC_SAMPLE_RATE", 3);
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\" -vn -c:a "
                    "pcm_s16le -ac 2 -ar 44100 \"/v/clip.mp4.wav\""},
        CommandCase{"OutputTypeDoesNotChangeTheCommand", [](CFilmPressDlg& d) {
                      // Index 0 is SURF. The AVI still holds Motion-JPEG, so the converter's
                      // command stays the same for both output types.
                      Pick(d, "IDC_OUTPUT_TYPE", 0);
                      Check(d, "IDC_DISABLE_AUDIO");
                    },
                    "ffmpeg  -i \"/v/clip.mp4\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"/v/clip.mp4.avi\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument list is what keeps odd names whole: each path is one element with no quoting added,
// so quotes, blanks, $ and ; in it mean nothing special. The list starts at -i, without the
// program's name. Default options must match the dialog's defaults: quality 1, rate 24, mono at
// 11025.
TEST(FilmPressDialog, ArgumentsCarryFileNamesAsTheyAre) {
  ConverterOptions options;
  options.sourcePath = "/v/it's \"a\" $HOME; clip.mp4";
  const ConverterCommand c = BuildConverterCommand(options);
  const std::vector<std::string> expected = {
      "-i", options.sourcePath, "-q:v", "1", "-f", "avi", "-an", "-c:v", "mjpeg", "-r", "24",
      options.sourcePath + ".avi", "-vn", "-c:a", "pcm_s16le", "-ac", "1", "-ar", "11025", options.sourcePath + ".wav"};
  EXPECT_EQ(c.arguments, expected);
}

// An empty source is not an error: no message, no run, and the shown command line stays empty.
// This differs from a path that names no usable file, which is reported.
TEST(FilmPressDialog, EmptySourceDoesNothing) {
  platform::ScopedRecordingDialogs dialogs;
  CFilmPressDlg dialog;
  dialog.show();
  dialog.OnBnClickedMake();
  EXPECT_FALSE(dialog.IsBusy());
  EXPECT_TRUE(dialogs->messages.empty());
  EXPECT_EQ(dialog.CommandLineText(), "");
}

TEST(FilmPressDialog, BrowseButtonFillsTheSource) {
  platform::ScopedRecordingDialogs dialogs;
  // One answer is queued for two clicks. The second click finds the queue empty, which the
  // recording dialogs treat as a cancelled choice.
  dialogs->fileAnswers.push_back(std::string("/videos/new clip.mp4"));
  CFilmPressDlg dialog;
  dialog.show();
  QTest::mouseClick(Control<QPushButton>(dialog, "IDC_SOURCE_FILE_BROWSE"), Qt::LeftButton);
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].kind, "open");
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->text(), "/videos/new clip.mp4");
  // A cancelled choice keeps what was there.
  QTest::mouseClick(Control<QPushButton>(dialog, "IDC_SOURCE_FILE_BROWSE"), Qt::LeftButton);
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->text(), "/videos/new clip.mp4");
}

// The real chooser: "All Files (*.*)" lists a name without a dot whose bytes
// are not valid UTF-8, and the source keeps those bytes for ffmpeg.
TEST(FilmPressDialog, BrowseButtonKeepsTheChosenNamesBytes) {
  TempDir dir;
  // The bytes ff and fe never occur in UTF-8, so a QString made from this name cannot be turned
  // back into it. The name also has no dot, which a literal reading of the filter *.* would leave
  // out.
  const std::string name = "clip\xff\xfe";
  WriteFile(dir / name, "any");
  WriteFile(dir / "other.mkv", "any");
  platform::SetDialogs(nullptr);
  CFilmPressDlg dialog;
  dialog.show();
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString((dir / "other.mkv").string()));
  std::vector<std::string> listed;
  // The timer has to be armed before the click, because the click does not return until the
  // chooser closes. The callback then runs inside the chooser's own event loop, where it reads the
  // list, picks the name and accepts.
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<platform::FileChooser*>(QApplication::activeModalWidget());
    if (!chooser) {
      ADD_FAILURE() << "no file chooser shown";
      // Some other modal window is closed here so that the click can return; otherwise the test
      // would hang instead of failing.
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
      return;
    }
    listed = chooser->ListedNames();
    chooser->SelectNames({name});
    chooser->accept();
  });
  QTest::mouseClick(Control<QPushButton>(dialog, "IDC_SOURCE_FILE_BROWSE"), Qt::LeftButton);
  EXPECT_EQ(listed, (std::vector<std::string>{name, "other.mkv"}));
  // The dialog has to hold the chosen path apart from the field's text, since the text cannot
  // carry these bytes. Both the argument list and the derived AVI name must come from the held
  // path.
  EXPECT_EQ(dialog.SourcePath(), (dir / name).string());
  const ConverterCommand command = BuildConverterCommand(dialog.Options());
  EXPECT_EQ(command.arguments[1], (dir / name).string());
  EXPECT_EQ(command.aviPath, (dir / name).string() + ".avi");
  // Typing into the field afterwards makes the typed text the source.
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText("/v/typed.mp4");
  // The chosen bytes count just as long as the field still shows that choice. If they outlived an
  // edit, the run would convert a file the user no longer sees named.
  EXPECT_EQ(dialog.SourcePath(), "/v/typed.mp4");
}

TEST(FilmPressDialog, FfmpegMissingFromPathIsReported) {
  TempDir dir;
  WriteFile(dir / "clip.mkv", "any");
  platform::ScopedRecordingDialogs dialogs;
  CFilmPressDlg dialog;
  dialog.show();
  // The spy must exist before Make is pressed: a run that cannot start finishes within that call,
  // and the signal would otherwise be missed. For the same reason the count is checked without
  // waiting.
  QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString((dir / "clip.mkv").string()));
  {
    // The folder holds just the clip, so no ffmpeg can be found even on a machine that has one
    // installed.
    ScopedPath path(dir.path().string());
    dialog.OnBnClickedMake();
  }
  ASSERT_EQ(finished.count(), 1);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text.rfind("Error : Failed (2).", 0), 0u) << dialogs->messages[0].text;
  EXPECT_NE(dialogs->messages[0].text.find("ffmpeg was not found"), std::string::npos);
  EXPECT_EQ(dialogs->messages[0].icon, platform::MessageIcon::Error);
  EXPECT_FALSE(dialog.IsBusy());
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_MAKE")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDCANCEL")->isEnabled());
}

// Runs of a stand-in converter (a shell script named ffmpeg, first on the
// PATH) whose outcome the case chooses: what "Make" then shows, packs and
// leaves behind. The script may use $AVI (a Motion-JPEG AVI of 5 frames
// made by the real ffmpeg), $EMPTY (an AVI without frames), $OUT_AVI and
// $OUT_WAV (the paths the command line names).
struct ConverterRun {
  const char* name;
  const char* script;
  // Whether sound is wanted; the "disable audio" box gets the opposite value. It also decides
  // whether the WAV is one of the run's outputs.
  bool sound;
  bool movieIsAFolder;                // the movie cannot be created
  std::vector<std::string> messages;  // the start of each message box's text
  // Whether a file stands at the AVI name afterwards, no matter whose it is: the converter's, kept
  // when the sound is missing, or the user's own.
  bool aviLeft;
  // Whether a regular file stands at the movie name; the folder that blocks the name in one case
  // does not count.
  bool moviePacked;
  // Files of the user's own at the converter's output names, before "Make".
  bool userAvi = false;
  bool userWav = false;
  // Checked through a marker file that the script creates before its own body, so even a script
  // that fails at once counts as having run.
  bool converterRuns = true;
};

void PrintTo(const ConverterRun& c, std::ostream* os) { *os << c.name; }

class FilmPressConverterRun : public ::testing::TestWithParam<ConverterRun> {};

TEST_P(FilmPressConverterRun, EndsAsTheConverterLeftIt) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  const ConverterRun& c = GetParam();
  TempDir dir;
  const auto good = dir / "good.avi", empty = dir / "empty.avi";
  movietest::Shell("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=32x32:rate=5 -t 1 -c:v mjpeg -f avi " +
                   movietest::ShellQuoted(good.string()));
  movietest::Shell("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=32x32:rate=5 -frames:v 0 -c:v mjpeg -f avi " +
                   movietest::ShellQuoted(empty.string()));
  const std::string base = (dir / "clip.mkv").string();
  WriteFile(base, "any");
  std::filesystem::create_directory(dir / "bin");
  const auto fake = dir / "bin" / "ffmpeg";
  // The paths are quoted for the shell and assigned first, so that a case's script can use the
  // variables. The marker is written next, and the case's script comes last because it may exit.
  WriteFile(fake, "#!/bin/sh\nAVI=" + movietest::ShellQuoted(good.string()) +
                      "\nEMPTY=" + movietest::ShellQuoted(empty.string()) +
                      "\nOUT_AVI=" + movietest::ShellQuoted(base + ".avi") +
                      "\nOUT_WAV=" + movietest::ShellQuoted(base + ".wav") + "\n: > " +
                      movietest::ShellQuoted((dir / "converter-ran").string()) + "\n" + c.script + "\n");
  ::chmod(fake.c_str(), 0755);
  if (c.movieIsAFolder) std::filesystem::create_directory(base + ".movie");
  const std::string mine = "the user's own file";
  if (c.userAvi) WriteFile(base + ".avi", mine);
  if (c.userWav) WriteFile(base + ".wav", mine);

  platform::ScopedRecordingDialogs dialogs;
  CFilmPressDlg dialog;
  dialog.show();
  QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString(base));
  Control<QCheckBox>(dialog, "IDC_DISABLE_AUDIO")->setChecked(!c.sound);
  {
    ScopedPath path((dir / "bin").string() + ":/usr/bin:/bin");
    dialog.OnBnClickedMake();
    ASSERT_TRUE(WaitForRun(dialog, finished));
  }
  const std::vector<std::string> texts = dialogs->MessageTexts();
  // The number of messages has to match before they are compared one by one, as the loop indexes
  // both lists. An empty list in a case means that no box at all may appear.
  ASSERT_EQ(texts.size(), c.messages.size()) << ::testing::PrintToString(texts);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.messages[i], 0), 0u) << texts[i];
  EXPECT_EQ(std::filesystem::exists(base + ".avi"), c.aviLeft);
  EXPECT_EQ(std::filesystem::is_regular_file(base + ".movie"), c.moviePacked);
  EXPECT_EQ(std::filesystem::exists(dir / "converter-ran"), c.converterRuns);
  // A file the run did not make is never replaced or removed.
  if (c.userAvi) {
    EXPECT_EQ(ReadFile(base + ".avi"), mine);
  }
  if (c.userWav) {
    EXPECT_EQ(ReadFile(base + ".wav"), mine);
  }
  // Idle again: the buttons back, the bar empty and not a busy indicator.
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_MAKE")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDCANCEL")->isEnabled());
  QProgressBar* bar = Control<QProgressBar>(dialog, "IDC_PROGRESS");
  EXPECT_EQ(bar->value(), 0);
  // Qt shows a progress bar whose minimum equals its maximum as a busy indicator, so a real range
  // has to be back after the run.
  EXPECT_LT(bar->minimum(), bar->maximum());
}

// ffmpeg's own progress lines, so that the bar moves before the run ends.
#define PROGRESS "echo '  Duration: 00:00:10.00, start: 0.000000' >&2; printf 'frame=5 time=00:00:08.00 \\r' >&2; "

// The exit status alone does not decide the outcome. Status 0 without an AVI is a failure, and a
// missing WAV gives the audio message whether the status is 0 or 1. When the converter fails, the
// message carries its status and its last line of error output, not the progress lines before it.
// An AVI without frames still packs into a movie. After a successful pack the AVI is removed;
// after missing sound it stays.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FilmPressConverterRun,
    ::testing::Values(
        // A whole AVI, then a failure: nothing is packed from it and it is removed.
        ConverterRun{"FailsAfterWritingTheAvi", PROGRESS "cp \"$AVI\" \"$OUT_AVI\"; echo 'Conversion failed!' >&2; exit 3",
                     false, false, {"Error : Failed to convert\nffmpeg ended with status 3: Conversion failed!"}, false,
                     false},
        ConverterRun{"EndsWithoutWritingTheAvi", PROGRESS "exit 0", false, false, {"Error : Failed to convert"}, false,
                     false},
        // The sound is missing: the AVI file stays.
        ConverterRun{"EndsWithoutWritingTheWav", PROGRESS "cp \"$AVI\" \"$OUT_AVI\"; exit 0", true, false,
                     {"Error : not found audio "}, true, false},
        // What ffmpeg does with a source without sound: an empty AVI, no WAV, status 1.
        ConverterRun{"SourceWithoutSound",
                     ": > \"$OUT_AVI\"; echo 'Output file #1 does not contain any stream' >&2; exit 1", true, false,
                     {"Error : not found audio \nffmpeg ended with status 1: Output file #1 does not contain any stream"},
                     true, false},
        // The movie cannot be created: the run ends without a message.
        ConverterRun{"MovieCannotBeCreated", PROGRESS "cp \"$AVI\" \"$OUT_AVI\"; exit 0", false, true, {}, false, false},
        ConverterRun{"AviWithoutFrames", PROGRESS "cp \"$EMPTY\" \"$OUT_AVI\"; exit 0", false, false,
                     {"Frame Count : 0, width(32),height(32),0 Kbps\nAudio size : 0\nconverting was completed"}, false,
                     true},
        // The user's own files at the output names: the converter is not run.
        ConverterRun{"UsersOwnAviIsInTheWay", "cp \"$AVI\" \"$OUT_AVI\"; exit 0", false, false,
                     {"Error : Failed to convert\n\""}, true, false, true, false, false},
        ConverterRun{"UsersOwnWavIsInTheWay", "rm -f \"$OUT_WAV\"; exit 1", true, false,
                     {"Error : Failed to convert\n\""}, false, false, false, true, false},
        // Without sound the WAV name is not the converter's: the run goes on.
        ConverterRun{"UsersOwnWavWithoutSound", "cp \"$AVI\" \"$OUT_AVI\"; exit 0", false, false,
                     {"Frame Count : 5, width(32),height(32),"}, false, true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

#undef PROGRESS

// A stand-in converter, first on the PATH: a shell script named ffmpeg in
// `dir`/bin that runs `body` with OUT_AVI and OUT_WAV set to the outputs of
// `source` and PID_FILE to `dir`/ffmpeg.pid (written whole, under its final
// name, by "WritePid"). Returns the PATH to run it with.
std::string StandInConverter(const TempDir& dir, const std::string& source, const std::string& body) {
  std::filesystem::create_directory(dir / "bin");
  const auto fake = dir / "bin" / "ffmpeg";
  // WritePid writes to a second name and then renames it, so a reader sees either no file or the
  // whole number. The value of $$ is the shell's pid, and a body that ends in exec keeps it, so
  // the number then names the sleep or cat itself.
  WriteFile(fake, "#!/bin/sh\nOUT_AVI=" + movietest::ShellQuoted(source + ".avi") +
                      "\nOUT_WAV=" + movietest::ShellQuoted(source + ".wav") +
                      "\nPID_FILE=" + movietest::ShellQuoted((dir / "ffmpeg.pid").string()) +
                      "\nWritePid() { echo $$ > \"$PID_FILE.new\" && mv \"$PID_FILE.new\" \"$PID_FILE\"; }\n: > " +
                      movietest::ShellQuoted((dir / "converter-ran").string()) + "\n" + body + "\n");
  ::chmod(fake.c_str(), 0755);
  // The caller has to put this PATH in force around the press of Make; creating the script alone
  // changes nothing.
  return (dir / "bin").string() + ":/usr/bin:/bin";
}

// The pid the stand-in converter wrote; 0 until it has.
pid_t ConverterPid(const TempDir& dir) {
  std::ifstream in(dir / "ffmpeg.pid");
  long pid = 0;
  // A file that does not exist yet makes the read fail, which gives 0. Callers poll on that, as 0
  // is never the pid of a child.
  return in >> pid ? pid_t(pid) : 0;
}

// A source that is no regular file is refused before the converter starts,
// with the reason: a FIFO or a device would have it wait for ever.
TEST(FilmPressDialog, SourceThatIsNoRegularFileIsRefusedBeforeTheConverterRuns) {
  TempDir dir;
  // The source name given here just fills variables that this script does not use. One converter
  // serves all the sources, because its marker must not appear for any of them.
  const std::string path = StandInConverter(dir, "unused", "exit 0");
  std::vector<testsupport::NotAFile> sources = testsupport::MakeNotAFiles(dir.path(), ".mkv");
  sources.push_back({"missing file", dir / "missing.mkv"});
  for (const testsupport::NotAFile& source : sources) {
    SCOPED_TRACE(source.what);
    // Folders and missing files have reasons of their own; the other kinds, such as a FIFO, share
    // the last one.
    const std::string reason = source.what == "folder"         ? "is a folder"
                               : source.what == "missing file" ? "cannot be read (No such file or directory)"
                                                               : "is not a regular file";
    platform::ScopedRecordingDialogs dialogs;
    CFilmPressDlg dialog;
    dialog.show();
    QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
    Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString(source.path.string()));
    {
      ScopedPath scoped(path);
      dialog.OnBnClickedMake();
    }
    // The refusal happens within the press of Make, so the run has already finished here without
    // any event loop running.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dialog.IsBusy());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Error : Failed to convert\n\"" + source.path.string() + "\" " + reason +
                                             ": choose a video file, then press Make again.");
    EXPECT_EQ(dialogs->messages[0].icon, platform::MessageIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "converter-ran"));
    EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_MAKE")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(dialog, "IDCANCEL")->isEnabled());
  }
}

// Closing the window while the converter runs ends the run, whatever the
// converter does: it is stopped, the files it began go, an older movie
// stays, and no message is shown.
TEST(FilmPressDialog, ClosingTheWindowEndsTheRunWhateverTheConverterDoes) {
  struct Case {
    const char* what;
    const char* body;  // after the outputs are begun and the pid written
  };
  // The sleep far outlasts the test, so a converter that is gone was stopped and did not end by
  // itself. Signals ignored by trap '' stay ignored across exec, so in the second case SIGKILL is
  // what can end it. In the third, cat blocks while opening a FIFO that nobody writes to.
  const Case cases[] = {
      {"never ends", "exec sleep 600"},
      {"ignores the polite signals", "trap '' TERM INT HUP\nexec sleep 600"},
      {"waits on a FIFO", "exec cat \"$OUT_AVI.fifo\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string source = (dir / "clip.mkv").string();
    WriteFile(source, "any");
    ASSERT_EQ(::mkfifo((source + ".avi.fifo").c_str(), 0600), 0);
    WriteFile(source + ".movie", "an older movie");
    // Both outputs are begun before the pid is written, so once the pid can be read there are
    // partial files for the closing to remove.
    const std::string path = StandInConverter(
        dir, source, std::string("echo partial > \"$OUT_AVI\"\necho partial > \"$OUT_WAV\"\nWritePid\n") + c.body);
    platform::ScopedRecordingDialogs dialogs;
    CFilmPressDlg dialog;
    dialog.show();
    QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
    Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString(source));
    {
      ScopedPath scoped(path);
      dialog.OnBnClickedMake();
    }
    ASSERT_TRUE(dialog.IsBusy());
    // The wait keeps the event loop running, so the dialog goes on handling its run meanwhile.
    // PATH is already restored, which is fine because the converter was looked up during the press
    // of Make.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConverterPid(dir) != 0; }, 60000)) << "the converter never started";
    const pid_t converter = ConverterPid(dir);
    EXPECT_EQ(::kill(converter, 0), 0);

    // Closing has to finish the whole job before it returns: the checks that follow run no event
    // loop, so nothing left for later would be done in time.
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsBusy());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(dialogs->messages.empty()) << ::testing::PrintToString(dialogs->MessageTexts());
    // Stopped and waited for: not even a zombie is left.
    EXPECT_EQ(::kill(converter, 0), -1);
    // Signal 0 sends nothing and just asks whether the process exists. It still succeeds for a
    // zombie, so ESRCH shows that the converter was waited for as well as stopped.
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(std::filesystem::exists(source + ".avi"));
    EXPECT_FALSE(std::filesystem::exists(source + ".wav"));
    EXPECT_EQ(ReadFile(source + ".movie"), "an older movie");
    // A cursor set for the run would otherwise stay on the whole application after its window is
    // gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// The window's process killed outright takes its converter with it. This
// test adopts the orphans of its children, so the converter, once orphaned,
// is its to wait for.
TEST(FilmPressDialog, KillingTheWindowsProcessEndsItsConverter) {
  TempDir dir;
  const std::string source = (dir / "clip.mkv").string();
  WriteFile(source, "any");
  const std::string path = StandInConverter(dir, source, "WritePid\nexec sleep 600");
  // A process whose parent dies goes to the nearest ancestor marked like this one. Without the
  // mark the converter would go elsewhere, and waitpid could not tell how it ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const pid_t window = ::fork();
  ASSERT_GE(window, 0);
  if (window == 0) {
    ::setenv("PATH", path.c_str(), 1);
    ::execl(FILM_PRESS_WINDOW, FILM_PRESS_WINDOW, source.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  pid_t converter = 0;
  // Looks for the pid every 100 ms, up to 600 times, which is about a minute. If the window's
  // process ends first the loop stops early with the pid still 0, and the check after it fails at
  // once.
  for (int i = 0; i < 600 && !(converter = ConverterPid(dir)); ++i) {
    if (::waitpid(window, nullptr, WNOHANG) == window) break;
    QTest::qWait(100);
  }
  ASSERT_NE(converter, 0) << "the window never started its converter";
  // SIGKILL cannot be caught, so neither the dialog's close handling nor a destructor runs in the
  // window's process. The converter's end must not depend on them.
  ASSERT_EQ(::kill(window, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(window, &status, 0), window);
  EXPECT_TRUE(WIFSIGNALED(status));

  // Killed with its parent, it comes to this process to be waited for; one
  // still running after a minute outlived the window.
  pid_t ended = 0;
  for (int i = 0; i < 600 && ended == 0; ++i) {
    // With WNOHANG the result is 0 while the converter runs, its pid once it has ended, and -1 if
    // it is no child of this process. Both a timeout and -1 lead to the failure branch.
    ended = ::waitpid(converter, &status, WNOHANG);
    if (ended == 0) QTest::qWait(100);
  }
  if (ended != converter) {
    ::kill(converter, SIGKILL);
    ::waitpid(converter, nullptr, 0);
    ADD_FAILURE() << "the converter outlived its window";
  } else {
    // The signal is checked too, so a converter that ended in some other way does not pass for one
    // killed along with its window.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A movie name that leads to one of the run's inputs (a link to the source
// or a hard link of it, a dangling link to an intermediate file) is refused
// before the converter runs, and the source stays as it was.
TEST(FilmPressDialog, AMovieThatIsOneOfItsInputsIsRefusedBeforeTheConverterRuns) {
  TempDir dir;
  const std::string base = (dir / "clip.mkv").string();
  const std::string movie = base + ".movie";
  WriteFile(base, "the user's video");
  const std::string path = StandInConverter(dir, base, "exit 0");
  // The message must name the input the movie name leads to, so each case lists it. The relative
  // link targets are resolved from the link's own folder, where the intermediate files would
  // appear. The WAV case needs sound switched on, because without it the WAV is not part of the
  // run.
  const struct {
    const char* name;
    std::function<void()> make;
    bool sound;
    std::string input;
  } cases[] = {
      {"link to the source", [&] { std::filesystem::create_symlink(base, movie); }, false, base},
      {"hard link of the source", [&] { std::filesystem::create_hard_link(base, movie); }, false, base},
      {"dangling link to the AVI", [&] { std::filesystem::create_symlink("clip.mkv.avi", movie); }, false,
       base + ".avi"},
      {"dangling link to the WAV", [&] { std::filesystem::create_symlink("clip.mkv.wav", movie); }, true,
       base + ".wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case made. It removes the link itself and not what the link names,
    // so the source survives; in the first round there is nothing to remove, which is no error.
    std::filesystem::remove(movie);
    c.make();
    platform::ScopedRecordingDialogs dialogs;
    CFilmPressDlg dialog;
    dialog.show();
    QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
    Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString(base));
    Control<QCheckBox>(dialog, "IDC_DISABLE_AUDIO")->setChecked(!c.sound);
    {
      ScopedPath scoped(path);
      dialog.OnBnClickedMake();
      ASSERT_TRUE(WaitForRun(dialog, finished));
    }
    EXPECT_EQ(dialogs->MessageTexts(), std::vector<std::string>{"Error : Failed to convert\n\"" + movie +
                                                                "\" is the same file as \"" + c.input + "\"."});
    EXPECT_FALSE(std::filesystem::exists(dir / "converter-ran"));
    // Writing the movie through either kind of link to the source would have overwritten the
    // user's video, so its content is compared and not just its presence.
    EXPECT_EQ(ReadFile(base), "the user's video");
    EXPECT_FALSE(std::filesystem::exists(base + ".avi"));
    EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_MAKE")->isEnabled());
  }
}

TEST(FilmPressDialog, AboutBoxShowsTheVersion) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), "About FilmPress");
  bool found = false;
  // The labels are searched by text, so the test does not depend on their names or order; one
  // match among them is enough.
  for (QLabel* label : about.findChildren<QLabel*>()) found |= label->text() == "FilmPress, Version 1.0";
  EXPECT_TRUE(found);
}

}  // namespace
