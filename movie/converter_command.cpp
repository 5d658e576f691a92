#include "movie/converter_command.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstdio>

namespace movie {

namespace {

const char* const kPcmPieces[4][3] = {
    {" pcm_u8 -ac 2", "pcm_u8", "2"},
    {" pcm_u8 -ac 1", "pcm_u8", "1"},
    {" pcm_s16le -ac 2", "pcm_s16le", "2"},
    {" pcm_s16le -ac 1", "pcm_s16le", "1"},
};
const char* const kRates[4] = {"8000", "11025", "22050", "44100"};

constexpr qsizetype kOutputTailSize = 4096;

}  // namespace

ConverterCommand BuildConverterCommand(const ConverterOptions& o) {
  ConverterCommand c;
  const std::string& src = o.sourcePath;
  const std::string q = std::to_string(o.quality);

  c.commandLine = std::string(kConverterProgram) + "  -i \"" + src + "\" -q:v " + q + " -f avi -an -c:v mjpeg ";
  c.arguments = {"-i", src, "-q:v", q, "-f", "avi", "-an", "-c:v", "mjpeg"};
  if (o.fps > 0) {
    c.commandLine += " -r " + std::to_string(o.fps);
    c.arguments.insert(c.arguments.end(), {"-r", std::to_string(o.fps)});
  }
  if (o.resize && o.width != 0 && o.height != 0) {
    const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    c.commandLine += " -s " + size;
    c.arguments.insert(c.arguments.end(), {"-s", size});
  }
  c.aviPath = src + ".avi";
  c.commandLine += " \"" + c.aviPath + "\"";
  c.arguments.push_back(c.aviPath);
  if (!o.disableAudio) {
    const int pcm = (o.pcmType >= 0 && o.pcmType < 4) ? o.pcmType : 3;
    const int rate = (o.sampleRate >= 0 && o.sampleRate < 4) ? o.sampleRate : 1;
    c.wavPath = src + ".wav";
    c.commandLine += std::string(" -vn") + " -c:a" + kPcmPieces[pcm][0] + " -ar " + kRates[rate] + " \"" +
                     c.wavPath + "\"";
    c.arguments.insert(c.arguments.end(),
                       {"-vn", "-c:a", kPcmPieces[pcm][1], "-ac", kPcmPieces[pcm][2], "-ar", kRates[rate], c.wavPath});
  }
  c.moviePath = src + ".movie";
  return c;
}

std::string ProgramResult::LastLine() const {
  size_t end = outputTail.size();
  while (end > 0) {
    while (end > 0 && (outputTail[end - 1] == '\n' || outputTail[end - 1] == '\r' || outputTail[end - 1] == ' '))
      --end;
    size_t begin = end;
    while (begin > 0 && outputTail[begin - 1] != '\n' && outputTail[begin - 1] != '\r') --begin;
    if (end > begin) return outputTail.substr(begin, end - begin);
    end = begin;
  }
  return {};
}

namespace {

// Seconds of "HH:MM:SS.xx" at `text`; negative when it is not such a time.
double ParseClock(const std::string& text, size_t at) {
  int h = 0, m = 0;
  double s = 0;
  char c1 = 0, c2 = 0;
  if (std::sscanf(text.c_str() + at, "%d%c%d%c%lf", &h, &c1, &m, &c2, &s) != 5 || c1 != ':' || c2 != ':' || h < 0)
    return -1;
  return h * 3600.0 + m * 60.0 + s;
}

}  // namespace

void ConverterProgress::Feed(const std::string& text) {
  pending_ += text;
  // Whole lines only (the running status ends with a carriage return).
  const size_t last = pending_.find_last_of("\r\n");
  if (last == std::string::npos) {
    if (pending_.size() > 65536) pending_.clear();
    return;
  }
  const std::string lines = pending_.substr(0, last + 1);
  pending_.erase(0, last + 1);
  for (size_t at = lines.find("Duration: "); at != std::string::npos; at = lines.find("Duration: ", at + 1)) {
    const double d = ParseClock(lines, at + 10);
    if (d > 0 && duration_ <= 0) duration_ = d;
  }
  const size_t at = lines.rfind("time=");
  if (at != std::string::npos) {
    const double t = ParseClock(lines, at + 5);
    if (t >= 0) time_ = t;
  }
}

int ConverterProgress::Permille() const {
  if (duration_ <= 0) return 0;
  const double p = time_ / duration_ * 1000.0;
  return p < 0 ? 0 : p > 1000 ? 1000 : int(p);
}

ConverterProcess::ConverterProcess(QObject* parent) : QObject(parent) {
  connect(&process_, &QProcess::readyRead, this, [this] { Collect(); });
  connect(&process_, &QProcess::finished, this, &ConverterProcess::OnFinished);
}

ConverterProcess::~ConverterProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(-1);
  }
}

bool ConverterProcess::Start(const std::string& program, const std::vector<std::string>& arguments) {
  result_ = {};
  tail_.clear();
  progress_ = {};
  lastPermille_ = -1;
  done_ = false;
  const QString found = QStandardPaths::findExecutable(QFile::decodeName(program.c_str()));
  if (found.isEmpty()) {
    result_.startError = ENOENT;
    return false;
  }
  QStringList args;
  for (const std::string& a : arguments) args << QFile::decodeName(QByteArray::fromStdString(a));

  process_.setProgram(found);
  process_.setArguments(args);
  process_.setStandardInputFile(QProcess::nullDevice());
  // The child asks to be killed when the thread that started it ends (this
  // one, the window's: it ends with the process). Should this process have
  // ended before the request took hold, the child is orphaned already and
  // ends at once.
  const pid_t parent = ::getpid();
  process_.setChildProcessModifier([parent] {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  });
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QIODevice::ReadOnly);
  if (!process_.waitForStarted(-1)) {
    result_.startError = ::access(QFile::encodeName(found).constData(), X_OK) != 0 ? errno : EIO;
    return false;
  }
  result_.started = true;
  return true;
}

bool ConverterProcess::IsRunning() const { return result_.started && !done_; }

void ConverterProcess::Stop() {
  if (!IsRunning()) return;
  done_ = true;  // the run is over for the caller: no Finished
  process_.kill();
  process_.waitForFinished(-1);
  result_.crashed = true;
  result_.exitCode = -1;
}

void ConverterProcess::WaitForFinished() {
  while (IsRunning()) {
    if (!process_.waitForFinished(250) && process_.state() == QProcess::NotRunning && !done_) {
      // Ended without the finished signal having been delivered yet.
      OnFinished(process_.exitCode(), process_.exitStatus());
    }
  }
}

void ConverterProcess::Collect() {
  const QByteArray chunk = process_.readAll();
  if (chunk.isEmpty()) return;
  progress_.Feed(chunk.toStdString());
  tail_ += chunk;
  if (tail_.size() > 2 * kOutputTailSize) tail_ = tail_.right(kOutputTailSize);
  const int permille = progress_.Permille();
  if (permille != lastPermille_) {
    lastPermille_ = permille;
    emit ProgressChanged(permille);
  }
}

void ConverterProcess::OnFinished(int exitCode, QProcess::ExitStatus status) {
  if (done_) return;
  Collect();
  done_ = true;
  if (tail_.size() > kOutputTailSize) tail_ = tail_.right(kOutputTailSize);
  result_.outputTail = tail_.toStdString();
  result_.crashed = status == QProcess::CrashExit;
  result_.exitCode = result_.crashed ? -1 : exitCode;
  emit Finished();
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  ConverterProcess process;
  if (process.Start(program, arguments)) process.WaitForFinished();
  return process.Result();
}

}  // namespace movie
