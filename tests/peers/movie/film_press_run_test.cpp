// FilmPress's window making movies through the real ffmpeg: a whole run with
// sound, and a source without sound with and without "Disable Audio".
#include "movie/film_press_dialog.h"

#include "platform/win/dialogs.h"
#include "tests/movie/ffmpeg_clips.h"
#include "tests/movie/film_press_fixture.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace movie;

namespace {

using movietest::BoxPoint;
using movietest::Control;
using movietest::U32At;
using movietest::WaitForRun;
using testsupport::ReadFile;
using testsupport::TempDir;

// Records, for every message box, whether it was shown on the window thread,
// and, like a real modal box, keeps the event loop running for a while
// before it is "closed", recording the window's bar and "Make" button then.
class ThreadCheckingDialogs : public platform::RecordingDialogs {
 public:
  std::vector<bool> onWindowThread;
  std::vector<int> barWhileShown;
  std::vector<bool> makeEnabledWhileShown;
  platform::MessageResult ShowMessage(const std::string& text, const std::string& caption,
                                      platform::MessageButtons buttons, platform::MessageIcon icon,
                                      QWidget* parent) override {
    onWindowThread.push_back(QThread::currentThread() == qApp->thread());
    QTest::qWait(300);
    if (parent) {
      barWhileShown.push_back(parent->findChild<QProgressBar*>("IDC_PROGRESS")->value());
      makeEnabledWhileShown.push_back(parent->findChild<QPushButton*>("IDC_MAKE")->isEnabled());
    }
    return RecordingDialogs::ShowMessage(text, caption, buttons, icon, parent);
  }
};

// A whole run: an awkward file name, the buttons held while it runs, a movie
// with frames and sound.
TEST(FilmPressDialog, MakesAMovieFromAClipWithSound) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  const auto source = dir / "it's \"a\" $HOME; clip.mkv";
  movietest::MakeSourceClip(source, "96x64", 25, 1.0, true);
  const std::string base = source.string();

  ThreadCheckingDialogs recording;
  platform::SetDialogs(&recording);
  struct Restore {
    ~Restore() { platform::SetDialogs(nullptr); }
  } restore;
  ThreadCheckingDialogs* dialogs = &recording;
  CFilmPressDlg dialog;
  dialog.show();
  QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString(base));
  QPushButton* make = Control<QPushButton>(dialog, "IDC_MAKE");
  QPushButton* exit = Control<QPushButton>(dialog, "IDCANCEL");
  QTest::mouseClick(make, Qt::LeftButton);

  EXPECT_TRUE(dialog.IsBusy());
  EXPECT_FALSE(make->isEnabled());
  EXPECT_FALSE(exit->isEnabled());
  dialog.reject();  // closing is refused while the run goes on
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.CommandLineText().toStdString(),
            "ffmpeg  -i \"" + base + "\" -q:v 1 -f avi -an -c:v mjpeg  -r 24 \"" + base + ".avi\" -vn -c:a pcm_s16le " +
                "-ac 1 -ar 11025 \"" + base + ".wav\"");

  ASSERT_TRUE(WaitForRun(dialog, finished));
  EXPECT_TRUE(make->isEnabled());
  EXPECT_TRUE(exit->isEnabled());
  ASSERT_EQ(dialogs->messages.size(), 1u) << ::testing::PrintToString(dialogs->MessageTexts());
  EXPECT_EQ(dialogs->messages[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(dialogs->onWindowThread, std::vector<bool>{true});  // though the worker asked for it
  // While the closing message is up the run is not yet over: the bar is
  // full and "Make" stays disabled until the box is closed.
  EXPECT_EQ(dialogs->barWhileShown, std::vector<int>{Control<QProgressBar>(dialog, "IDC_PROGRESS")->maximum()});
  EXPECT_EQ(dialogs->makeEnabledWhileShown, std::vector<bool>{false});
  const std::string movie = ReadFile(base + ".movie");
  // One second at 24 frames a second; ffmpeg may keep one frame more.
  const uint32_t frames = U32At(movie, 24);
  EXPECT_TRUE(frames == 24 || frames == 25) << frames;
  EXPECT_EQ(dialogs->messages[0].text.rfind("Frame Count : " + std::to_string(frames) + ", width(96),height(64),", 0),
            0u)
      << dialogs->messages[0].text;
  EXPECT_NE(dialogs->messages[0].text.find("converting was completed"), std::string::npos);
  EXPECT_EQ(Control<QProgressBar>(dialog, "IDC_PROGRESS")->value(), 0);
  EXPECT_FALSE(std::filesystem::exists(base + ".avi"));
  EXPECT_FALSE(std::filesystem::exists(base + ".wav"));

  EXPECT_EQ(movie.substr(0, 4), "IMGS");
  EXPECT_EQ(U32At(movie, 8), MOVIE_FRAME_JPEG);
  EXPECT_EQ(U32At(movie, 20), 24u);
  EXPECT_NE(U32At(movie, 40), 0u);
  EXPECT_EQ(movie.substr(U32At(movie, 40), 4), "RIFF");
  EXPECT_EQ(movie.size(), U32At(movie, 40) + U32At(movie, 44) - 8);
}

TEST(FilmPressDialog, SourceWithoutSound) {
  ASSERT_TRUE(movietest::HaveFfmpeg()) << movietest::kNeedFfmpeg;
  TempDir dir;
  const auto source = dir / "silent.mkv";
  movietest::MakeSourceClip(source, "64x48", 10, 1.0, false);
  platform::ScopedRecordingDialogs dialogs;
  CFilmPressDlg dialog;
  dialog.show();
  QSignalSpy finished(&dialog, &CFilmPressDlg::RunFinished);
  Control<QLineEdit>(dialog, "IDC_SOURCE_FILE")->setText(QString::fromStdString(source.string()));
  Control<QComboBox>(dialog, "IDC_OUTPUT_TYPE")->setCurrentIndex(0);

  // With sound asked for, ffmpeg writes no WAV and fails: the sound is
  // reported missing, nothing is packed, the AVI file stays.
  dialog.OnBnClickedMake();
  ASSERT_TRUE(WaitForRun(dialog, finished));
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(dialogs->messages[0].text.rfind("Error : not found audio \nffmpeg ended with status 1", 0), 0u)
      << dialogs->messages[0].text;
  EXPECT_NE(dialogs->messages[0].text.find("Disable Audio"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(source.string() + ".movie"));
  EXPECT_TRUE(std::filesystem::exists(source.string() + ".avi"));
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_MAKE")->isEnabled());

  // Without sound: a movie of surface frames and no audio block.
  QCheckBox* audio = Control<QCheckBox>(dialog, "IDC_DISABLE_AUDIO");
  QTest::mouseClick(audio, Qt::LeftButton, {}, BoxPoint(audio));
  finished.clear();
  dialog.OnBnClickedMake();
  ASSERT_TRUE(WaitForRun(dialog, finished));
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_NE(dialogs->messages[1].text.find("Audio size : 0\nconverting was completed"), std::string::npos)
      << dialogs->messages[1].text;
  const std::string movie = ReadFile(source.string() + ".movie");
  EXPECT_EQ(U32At(movie, 8), MOVIE_FRAME_SURF);
  EXPECT_EQ(U32At(movie, 40), 0u);
  EXPECT_EQ(U32At(movie, 44), 0u);
  EXPECT_EQ(movie.substr(U32At(movie, 32), 4), "SURF");
}

}  // namespace
