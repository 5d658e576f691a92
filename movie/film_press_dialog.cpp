#include "movie/film_press_dialog.h"

#include "platform/files/host_files.h"
#include "platform/win/control_names.h"
#include "platform/win/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace movie {

namespace {

const char kCaption[] = "FilmPress";

// The program icon: the style's "play" picture.
QIcon ProgramIcon() { return QApplication::style()->standardIcon(QStyle::SP_MediaPlay); }

QLineEdit* NumberEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  return edit;
}

// File-name bytes as the system holds them.
std::string PathBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

platform::MessageIcon IconOf(MovieMessageIcon icon) {
  return icon == MovieMessageIcon::Error ? platform::MessageIcon::Error : platform::MessageIcon::Information;
}

}  // namespace

// The worker's way back to the window: every call is queued to the window's
// thread and returns at once. The window carries them out in the order they
// were made, and a message box holds back the ones after it until it is
// closed, as if the worker had waited for it.
class CFilmPressDlg::WindowHost : public PackerHost {
 public:
  explicit WindowHost(CFilmPressDlg* dialog) : dialog_(dialog) {}

  void SetProgressRange(int maximum) override {
    // A range of 0 to 0 would turn the bar into a busy indicator; a movie
    // without frames shows an empty bar instead.
    dialog_->Post([d = dialog_, maximum] { d->progress_->setRange(0, maximum > 0 ? maximum : 1); });
  }
  void SetProgressPos(int position) override {
    dialog_->Post([d = dialog_, position] { d->progress_->setValue(position); });
  }
  void ShowMessage(const std::string& text, MovieMessageIcon icon) override {
    dialog_->Post([d = dialog_, text, icon] {
      platform::ShowMessage(text, platform::MessageButtons::Ok, IconOf(icon), kCaption, d);
    });
  }
  void GiveBack() override {
    dialog_->Post([d = dialog_] { d->GiveBack(); });
  }

 private:
  CFilmPressDlg* dialog_;
};

void CFilmPressDlg::Post(std::function<void()> step) {
  QMetaObject::invokeMethod(
      this,
      [this, step = std::move(step), run = runNumber_.load()] {
        if (run != runNumber_) return;
        workerSteps_.push_back(step);
        RunWorkerSteps();
      },
      Qt::QueuedConnection);
}

void CFilmPressDlg::RunWorkerSteps() {
  // A step that shows a message box runs a nested event loop, in which the
  // worker's later steps arrive: they wait here until the box is closed.
  if (runningWorkerSteps_) return;
  runningWorkerSteps_ = true;
  while (!workerSteps_.empty()) {
    const std::function<void()> step = std::move(workerSteps_.front());
    workerSteps_.pop_front();
    step();
  }
  runningWorkerSteps_ = false;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : platform::AboutBox("About FilmPress", ProgramIcon(),
                         {"FilmPress, Version 1.0", "Turns a video into a .movie file for the board."},
                         "OK", parent) {}

CFilmPressDlg::CFilmPressDlg(QWidget* parent) : QDialog(parent), host_(std::make_unique<WindowHost>(this)) {
  NAME_CONTROL(this, IDD_FILMPRESS_DIALOG);
  setWindowTitle("Film Press");
  setWindowIcon(ProgramIcon());

  // Built in this order, which is also the order of the keyboard focus.
  QLayout* sourceRow = BuildSourceRow();
  auto* options = new QHBoxLayout;
  options->addWidget(BuildVideoOptions(), 3);
  options->addWidget(BuildAudioOptions(), 2);
  BuildRunDisplay();
  QLayout* buttons = BuildButtons();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sourceRow);
  layout->addLayout(options);
  layout->addWidget(progress_);
  layout->addWidget(commandLine_);
  layout->addLayout(buttons);
  resize(560, 340);

  connect(&converter_, &ConverterProcess::ProgressChanged, this, [this](int permille) {
    progress_->setRange(0, 1000);
    progress_->setValue(permille);
  });
  connect(&converter_, &ConverterProcess::Finished, this, &CFilmPressDlg::OnConverterFinished);
}

QLayout* CFilmPressDlg::BuildSourceRow() {
  source_ = new QLineEdit(this);
  NAME_CONTROL(source_, IDC_SOURCE_FILE);
  browse_ = new QPushButton("...", this);
  NAME_CONTROL_PART(browse_, IDC_SOURCE_FILE, BROWSE);
  browse_->setFixedWidth(browse_->fontMetrics().horizontalAdvance("...") + 24);
  connect(browse_, &QPushButton::clicked, this, &CFilmPressDlg::ChooseSource);
  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(new QLabel("Select Source to convert : ", this));
  sourceRow->addWidget(source_, 1);
  sourceRow->addWidget(browse_);
  return sourceRow;
}

void CFilmPressDlg::ChooseSource() {
  platform::FileDialogRequest request;
  request.filter = "All Files (*.*)|*.*||";
  request.parent = this;
  request.initialPath = SourcePath();
  if (auto path = platform::Dialogs().OpenFile(request)) {
    // The name's own bytes are kept: a name that is not valid UTF-8 would
    // not survive the trip through the field's text.
    chosenSource_ = *path;
    chosenSourceText_ = QFile::decodeName(QByteArray::fromStdString(*path));
    source_->setText(chosenSourceText_);
  }
}

QGroupBox* CFilmPressDlg::BuildVideoOptions() {
  auto* video = new QGroupBox("Video Option", this);
  quality_ = new QSlider(Qt::Horizontal, video);
  NAME_CONTROL(quality_, IDC_QUALITY);
  quality_->setRange(1, 31);
  quality_->setTickPosition(QSlider::TicksBelow);
  quality_->setTickInterval(5);
  quality_->setSingleStep(1);
  quality_->setPageStep(10);
  quality_->setValue(1);
  qualityLabel_ = new QLabel("Quality : 1", video);
  NAME_CONTROL(qualityLabel_, IDC_QUALITY_LABEL);
  // Every scroll of the bar by the user relabels it, whether or not the
  // position changed; positions set by the program do not.
  connect(quality_, &QSlider::actionTriggered, this, [this] { OnQualityScrolled(quality_->sliderPosition()); });
  connect(quality_, &QSlider::sliderReleased, this, [this] { OnQualityScrolled(quality_->value()); });
  fps_ = NumberEdit(video);
  NAME_CONTROL(fps_, IDC_FPS);
  fps_->setText("24");
  outputType_ = new QComboBox(video);
  NAME_CONTROL(outputType_, IDC_OUTPUT_TYPE);
  outputType_->addItems({"SURF", "JPG"});
  outputType_->setCurrentIndex(1);
  resize_ = new QCheckBox("Resize", video);
  NAME_CONTROL(resize_, IDC_RESIZE);
  connect(resize_, &QCheckBox::clicked, this, &CFilmPressDlg::OnBnClickedResize);
  width_ = NumberEdit(video);
  NAME_CONTROL(width_, IDC_WIDTH);
  height_ = NumberEdit(video);
  NAME_CONTROL(height_, IDC_HEIGHT);
  width_->setEnabled(false);
  height_->setEnabled(false);

  auto* videoGrid = new QGridLayout(video);
  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(new QLabel("Max", video));
  qualityRow->addWidget(quality_, 1);
  qualityRow->addWidget(new QLabel("Min", video));
  videoGrid->addLayout(qualityRow, 0, 0, 1, 4);
  videoGrid->addWidget(qualityLabel_, 1, 0, 1, 4);
  videoGrid->addWidget(new QLabel("FPS:", video), 2, 0);
  videoGrid->addWidget(fps_, 2, 1);
  videoGrid->addWidget(new QLabel("Output Type:", video), 2, 2);
  videoGrid->addWidget(outputType_, 2, 3);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(resize_);
  sizeRow->addWidget(width_);
  sizeRow->addWidget(new QLabel("X", video));
  sizeRow->addWidget(height_);
  videoGrid->addLayout(sizeRow, 3, 0, 1, 4);
  return video;
}

QGroupBox* CFilmPressDlg::BuildAudioOptions() {
  auto* audio = new QGroupBox("Audio Option", this);
  disableAudio_ = new QCheckBox("Disable Audio", audio);
  NAME_CONTROL(disableAudio_, IDC_DISABLE_AUDIO);
  connect(disableAudio_, &QCheckBox::clicked, this, &CFilmPressDlg::OnBnClickedDisableAudio);
  sampleRate_ = new QComboBox(audio);
  NAME_CONTROL(sampleRate_, IDC_SAMPLE_RATE);
  const char* rates[] = {"8000", "11025", "22050", "44100"};
  for (int i = 0; i < 4; ++i) sampleRate_->addItem(rates[i], i);
  sampleRate_->setCurrentIndex(1);
  pcmType_ = new QComboBox(audio);
  NAME_CONTROL(pcmType_, IDC_PCM_TYPE);
  const char* pcm[] = {"unsigned 8bit stereo", "unsigned 8bit mono", "signed 16bit stereo", "signed 16bit mono"};
  for (int i = 0; i < 4; ++i) pcmType_->addItem(pcm[i], i);
  pcmType_->setCurrentIndex(3);
  auto* audioGrid = new QGridLayout(audio);
  audioGrid->addWidget(disableAudio_, 0, 0, 1, 2);
  audioGrid->addWidget(new QLabel("Sampe rate(Hz):", audio), 1, 0);
  audioGrid->addWidget(sampleRate_, 1, 1);
  audioGrid->addWidget(new QLabel("PCM Type:", audio), 2, 0);
  audioGrid->addWidget(pcmType_, 2, 1);
  audioGrid->setRowStretch(3, 1);
  return audio;
}

void CFilmPressDlg::BuildRunDisplay() {
  progress_ = new QProgressBar(this);
  NAME_CONTROL(progress_, IDC_PROGRESS);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);

  // The converter's command line of the last run, for the user to see.
  commandLine_ = new QLineEdit(this);
  NAME_CONTROL(commandLine_, IDC_COMMAND_LINE);
  commandLine_->setReadOnly(true);
  commandLine_->setPlaceholderText("ffmpeg command line");
}

QLayout* CFilmPressDlg::BuildButtons() {
  make_ = new QPushButton("Make", this);
  NAME_CONTROL(make_, IDC_MAKE);
  make_->setDefault(true);
  connect(make_, &QPushButton::clicked, this, &CFilmPressDlg::OnBnClickedMake);
  exit_ = new QPushButton("Exit", this);
  NAME_CONTROL(exit_, IDCANCEL);
  exit_->setAutoDefault(false);
  connect(exit_, &QPushButton::clicked, this, &CFilmPressDlg::reject);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(make_);
  row->addWidget(exit_);
  return row;
}

CFilmPressDlg::~CFilmPressDlg() {
  StopRun();
  if (worker_.joinable()) worker_.join();
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

std::string CFilmPressDlg::SourcePath() const {
  if (!chosenSource_.empty() && source_->text() == chosenSourceText_) return chosenSource_;
  return PathBytes(source_->text());
}

ConverterOptions CFilmPressDlg::Options() const {
  ConverterOptions o;
  o.sourcePath = SourcePath();
  o.quality = quality_->value();
  o.fps = fps_->text().toInt();
  o.resize = resize_->isChecked();
  o.width = width_->text().toInt();
  o.height = height_->text().toInt();
  o.disableAudio = disableAudio_->isChecked();
  o.pcmType = pcmType_->currentData().toInt();
  o.sampleRate = sampleRate_->currentData().toInt();
  return o;
}

QString CFilmPressDlg::CommandLineText() const { return commandLine_->text(); }

void CFilmPressDlg::OnQualityScrolled(int position) { qualityLabel_->setText(QString("Quailty : %1").arg(position)); }

void CFilmPressDlg::OnBnClickedDisableAudio() {
  const bool on = !disableAudio_->isChecked();
  sampleRate_->setEnabled(on);
  pcmType_->setEnabled(on);
}

void CFilmPressDlg::OnBnClickedResize() {
  const bool on = resize_->isChecked();
  width_->setEnabled(on);
  height_->setEnabled(on);
}

void CFilmPressDlg::ShowAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

void CFilmPressDlg::contextMenuEvent(QContextMenuEvent* event) {
  platform::ShowAboutMenu(this, event->globalPos(), "&About FilmPress...", [this] { ShowAboutBox(); });
}

void CFilmPressDlg::reject() {
  if (busy_) return;  // "Exit" stays closed until the run has ended
  QDialog::reject();
}

void CFilmPressDlg::closeEvent(QCloseEvent* event) {
  // Closing the window ends a run, whatever the converter is doing.
  StopRun();
  QDialog::closeEvent(event);
}

void CFilmPressDlg::SetButtonsEnabled(bool enabled) {
  make_->setEnabled(enabled);
  exit_->setEnabled(enabled);
}

void CFilmPressDlg::ShowError(const std::string& text) {
  platform::ShowMessage(text, platform::MessageButtons::Ok, platform::MessageIcon::Error, kCaption, this);
}

namespace {

// What a file at `path` is, to tell later whether it is still the one seen.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

bool Exists(const std::string& path) { return IdentityOf(path).has_value(); }

}  // namespace

void CFilmPressDlg::RemoveIntermediateFiles() {
  // Only files this window's converter made are removed (the converter
  // never replaces a file: its output names were free when it started).
  for (const std::string& path : {command_.aviPath, command_.wavPath}) {
    if (!path.empty() && madeByRun_.count(path)) ::unlink(path.c_str());
    madeByRun_.erase(path);
  }
}

void CFilmPressDlg::KeepLeftovers() {
  // A later run of this window may replace them while they stay unchanged.
  for (const std::string& path : madeByRun_)
    if (auto identity = IdentityOf(path)) leftBehind_[path] = *identity;
  madeByRun_.clear();
}

std::string CFilmPressDlg::FileInTheWay() {
  for (const std::string& path : {command_.aviPath, command_.wavPath}) {
    const std::optional<FileIdentity> now = IdentityOf(path);
    if (!now) continue;
    // One that an earlier run of this window left behind (the AVI file of a
    // run whose sound was missing), unchanged since, is ours to replace.
    const auto left = leftBehind_.find(path);
    if (left != leftBehind_.end() && left->second == *now && ::unlink(path.c_str()) == 0) {
      leftBehind_.erase(left);
      continue;
    }
    return path;
  }
  return {};
}

namespace {

// Why `path` cannot be the converter's source; empty when it is a regular
// file that can be read. A folder, FIFO or device would have the converter
// wait for ever or fail late.
std::string SourceRefusal(const std::string& path) {
  platform::InputFile source(path);
  if (source.IsOpen()) return {};
  const std::string& reason = source.Error();
  const bool notAFile = reason.rfind("is ", 0) == 0;  // "is a folder", "is not a regular file"
  return "Error : Failed to convert\n\"" + path + "\" " + (notAFile ? reason : "cannot be read (" + reason + ")") +
         ": choose a video file, then press Make again.";
}

}  // namespace

void CFilmPressDlg::OnBnClickedMake() {
  if (busy_) return;
  const ConverterOptions options = Options();
  if (options.sourcePath.empty()) return;

  frameFormat_ = outputType_->currentIndex() == 0 ? MOVIE_FRAME_SURF : MOVIE_FRAME_JPEG;
  fpsValue_ = options.fps;
  command_ = BuildConverterCommand(options);
  const QString line = QFile::decodeName(QByteArray::fromStdString(command_.commandLine));
  commandLine_->setText(line);
  commandLine_->setCursorPosition(0);
  std::fprintf(stderr, "FilmPress: %s\n", command_.commandLine.c_str());

  const std::string refusal = SourceRefusal(options.sourcePath);
  if (!refusal.empty()) {
    ShowError(refusal);
    GiveBack();
    return;
  }

  // The converter's outputs are named after the source. A file already at
  // one of those names is the user's: it is neither replaced nor removed,
  // and the run does not start.
  madeByRun_.clear();
  const std::string inTheWay = FileInTheWay();
  if (!inTheWay.empty()) {
    ShowError("Error : Failed to convert\n\"" + inTheWay +
              "\" already exists and was not made by FilmPress: move or remove it, then press Make again.");
    GiveBack();
    return;
  }
  // The movie never takes the place of a file the run reads.
  for (const std::string& input : {options.sourcePath, command_.aviPath, command_.wavPath}) {
    if (platform::IsSameFile(command_.moviePath, input)) {
      ShowError("Error : Failed to convert\n\"" + command_.moviePath + "\" is the same file as \"" + input + "\".");
      GiveBack();
      return;
    }
  }

  busy_ = true;
  SetButtonsEnabled(false);
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;

  if (!converter_.Start(kConverterProgram, command_.arguments)) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
    const int code = converter_.Result().startError;
    char text[64];
    std::snprintf(text, sizeof text, "Error : Failed (%d).", code);
    std::string message = text;
    if (code == ENOENT) message += "\nffmpeg was not found on the PATH (Debian package: ffmpeg).";
    ShowError(message);
    GiveBack();
  }
}

void CFilmPressDlg::OnConverterFinished() {
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  const ProgramResult& result = converter_.Result();
  // The output names were free when the converter started: what is there now
  // is what it made.
  for (const std::string& path : {command_.aviPath, command_.wavPath})
    if (Exists(path)) madeByRun_.insert(path);
  // When ffmpeg failed, why it did follows the fixed message text.
  std::string why;
  if (!result.Succeeded()) {
    const std::string last = result.LastLine();
    if (result.crashed)
      why = "\nffmpeg ended abnormally.";
    else
      why = "\nffmpeg ended with status " + std::to_string(result.exitCode) + (last.empty() ? "." : ": " + last);
    // The sound output of a source without sound gets no stream at all.
    if (!command_.wavPath.empty() && last.find("does not contain any stream") != std::string::npos)
      why += "\nThe source has no sound: check \"Disable Audio\".";
  }
  if (!Exists(command_.aviPath)) {
    if (!result.Succeeded()) RemoveIntermediateFiles();
    KeepLeftovers();
    ShowError("Error : Failed to convert" + why);
    GiveBack();
    return;
  }
  if (!command_.wavPath.empty() && !Exists(command_.wavPath)) {
    // The AVI file stays.
    KeepLeftovers();
    ShowError("Error : not found audio " + why);
    GiveBack();
    return;
  }
  if (!result.Succeeded()) {
    // What it left behind is incomplete: nothing is packed from it.
    RemoveIntermediateFiles();
    ShowError("Error : Failed to convert" + why);
    GiveBack();
    return;
  }
  StartPacking();
}

void CFilmPressDlg::StartPacking() {
  // The worker removes the intermediate files when it ends.
  madeByRun_.clear();
  ConvertJob job;
  job.aviPath = command_.aviPath;
  job.wavPath = command_.wavPath;
  job.moviePath = command_.moviePath;
  job.frameFormat = frameFormat_;
  job.fps = fpsValue_;
  stopPacking_ = false;
  job.options.stop = &stopPacking_;
  if (worker_.joinable()) worker_.join();
  WindowHost* host = host_.get();
  worker_ = std::thread([job, host] { ConvertThreadProc(job, *host); });
}

void CFilmPressDlg::GiveBack() {
  if (worker_.joinable()) worker_.join();
  busy_ = false;
  // Idle, the bar is empty, whatever the converter's progress left in it.
  progress_->setValue(0);
  SetButtonsEnabled(true);
  emit RunFinished();
}

void CFilmPressDlg::StopRun() {
  if (!busy_) return;
  if (converter_.IsRunning()) {
    converter_.Stop();
    // The output names were free when the converter started: what is there
    // now is what it made, complete or not.
    for (const std::string& path : {command_.aviPath, command_.wavPath})
      if (Exists(path)) madeByRun_.insert(path);
    RemoveIntermediateFiles();
  }
  if (worker_.joinable()) {
    // The worker ends at the next frame, discards the movie it was writing
    // and removes the intermediate files.
    stopPacking_ = true;
    worker_.join();
  }
  ++runNumber_;
  workerSteps_.clear();
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  GiveBack();
}

}  // namespace movie
