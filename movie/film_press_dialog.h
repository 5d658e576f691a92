// FilmPress's main window: the source file, the video and sound options,
// "Make" (run the converter, then pack the movie in a worker thread) and
// "Exit".
#pragma once

#include "movie/converter_command.h"
#include "movie/frame_packer.h"
#include "movie/packer_host.h"
#include "platform/win/about_box.h"

#include <QDialog>

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

namespace movie {

// Control ids; the widgets are named after them (see control_names.h).
enum FilmPressControl {
  IDD_FILMPRESS_DIALOG = 102,
  IDC_SOURCE_FILE = 1000,
  IDC_MAKE = 1002,
  IDC_PROGRESS = 1003,
  IDC_OUTPUT_TYPE = 1004,
  IDC_FPS = 1005,
  IDC_DISABLE_AUDIO = 1006,
  IDC_SAMPLE_RATE = 1007,
  IDC_PCM_TYPE = 1008,
  IDC_QUALITY = 1009,
  IDC_RESIZE = 1010,
  IDC_WIDTH = 1011,
  IDC_HEIGHT = 1012,
  IDC_QUALITY_LABEL = 1013,
  // The converter's command line of the last run, which this program shows.
  IDC_COMMAND_LINE = 1014,
};

// Where a file is and what it holds, as far as its status tells.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  off_t size;
  long long modifiedSeconds;
  long modifiedNanoseconds;
  bool operator==(const FileIdentity&) const = default;
};

// The About box: the icon, the version, a line on what the program does and OK.
class CAboutDlg : public platform::AboutBox {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

class CFilmPressDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CFilmPressDlg(QWidget* parent = nullptr);
  ~CFilmPressDlg() override;

  // The source path as bytes: the file chosen with "..." as the system
  // names it, or the bytes of the text typed into the field.
  std::string SourcePath() const;
  // The options as the controls hold them now.
  ConverterOptions Options() const;
  // The converter's command line of the last "Make", as shown in the window.
  QString CommandLineText() const;
  // True from "Make" until the run has ended on every path.
  bool IsBusy() const { return busy_; }

  void OnBnClickedMake();
  void OnBnClickedDisableAudio();
  void OnBnClickedResize();
  void OnQualityScrolled(int position);
  void ShowAboutBox();

 signals:
  // The run started by "Make" is over (whatever its outcome).
  void RunFinished();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class WindowHost;

  // The window's controls, a group at a time.
  QLayout* BuildSourceRow();      // the source field and its "..." button
  QGroupBox* BuildVideoOptions();  // quality, FPS, output type, resize
  QGroupBox* BuildAudioOptions();  // disable, sample rate, PCM type
  void BuildRunDisplay();          // the progress bar and the command line
  QLayout* BuildButtons();         // "Make" and "Exit"
  // "...": the file chooser's answer becomes the source.
  void ChooseSource();

  // Queues a step of the worker to the window's thread (callable from any thread).
  void Post(std::function<void()> step);
  void RunWorkerSteps();
  void OnConverterFinished();
  void StartPacking();
  void GiveBack();
  // Ends the run in progress at once: the converter is killed, the packing
  // worker stopped, the intermediate files removed; an older movie stays.
  void StopRun();
  void ShowError(const std::string& text);
  void SetButtonsEnabled(bool enabled);
  // Removes the intermediate files that this run's converter made.
  void RemoveIntermediateFiles();
  // Remembers the converter outputs of this run that stay on disk.
  void KeepLeftovers();
  // The first converter output name already taken by a file that is not
  // ours to replace; empty when the converter may run.
  std::string FileInTheWay();

  QLineEdit* source_ = nullptr;
  QPushButton* browse_ = nullptr;
  QSlider* quality_ = nullptr;
  QLabel* qualityLabel_ = nullptr;
  QLineEdit* fps_ = nullptr;
  QComboBox* outputType_ = nullptr;
  QCheckBox* resize_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QCheckBox* disableAudio_ = nullptr;
  QComboBox* sampleRate_ = nullptr;
  QComboBox* pcmType_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLineEdit* commandLine_ = nullptr;
  QPushButton* make_ = nullptr;
  QPushButton* exit_ = nullptr;

  std::string chosenSource_;   // the last file chosen with "...", as bytes
  QString chosenSourceText_;   // and as the field shows it

  // The run in progress.
  ConverterCommand command_;
  uint32_t frameFormat_ = MOVIE_FRAME_JPEG;
  int fpsValue_ = 24;
  bool busy_ = false;
  bool waitCursor_ = false;
  ConverterProcess converter_;
  std::unique_ptr<WindowHost> host_;
  std::deque<std::function<void()>> workerSteps_;  // window thread only
  // Steps are posted under the number of the run that posts them; those of
  // a run that was stopped are dropped.
  std::atomic<unsigned> runNumber_{0};
  std::atomic<bool> stopPacking_{false};
  bool runningWorkerSteps_ = false;
  std::set<std::string> madeByRun_;                // converter outputs of the run in progress
  std::map<std::string, FileIdentity> leftBehind_;  // intermediate files kept by an earlier run
  std::thread worker_;
};

}  // namespace movie
