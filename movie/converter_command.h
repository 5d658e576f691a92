// The command line of the outside converter (ffmpeg) that makes the
// intermediate Motion-JPEG AVI file and the PCM WAV file next to the source,
// and running it from an argument vector.
#pragma once

#include <QObject>
#include <QProcess>

#include <string>
#include <vector>

namespace movie {

// The converter program, looked for on PATH.
inline constexpr const char kConverterProgram[] = "ffmpeg";

struct ConverterOptions {
  std::string sourcePath;  // file-name bytes as the system holds them
  int quality = 1;         // 1 (best) to 31
  int fps = 24;            // 0 or less: the source's own rate
  bool resize = false;
  int width = 0;
  int height = 0;
  bool disableAudio = false;
  int pcmType = 3;     // 0 u8 stereo, 1 u8 mono, 2 s16le stereo, 3 s16le mono
  int sampleRate = 1;  // 0 8000, 1 11025, 2 22050, 3 44100
};

struct ConverterCommand {
  // The command line as text, as the user sees it: the program name followed
  // by the pieces, file names in double quotes, blanks as they stand.
  std::string commandLine;
  // The same command as the program's arguments (without the program name):
  // file names are passed as they are, whatever characters they hold.
  std::vector<std::string> arguments;
  std::string aviPath;
  std::string wavPath;  // empty when the sound is disabled
  std::string moviePath;
};

ConverterCommand BuildConverterCommand(const ConverterOptions& options);

// How a run of the outside program ended.
struct ProgramResult {
  bool started = false;
  int startError = 0;  // errno-style code when it could not be found or started
  bool crashed = false;
  int exitCode = -1;
  std::string outputTail;  // the last part of what it printed

  bool Succeeded() const { return started && !crashed && exitCode == 0; }
  // The last line it printed, for a message that says why it failed.
  std::string LastLine() const;
};

// Finds the converter's progress in what it prints: the input's
// "Duration: HH:MM:SS.xx" and the running "time=HH:MM:SS.xx". Fed piece by
// piece; Permille() is 0 until both have been seen.
class ConverterProgress {
 public:
  void Feed(const std::string& text);
  int Permille() const;

 private:
  std::string pending_;
  double duration_ = 0;
  double time_ = 0;
};

// Runs `program`, found on PATH, with `arguments` (never through a shell),
// standard input on /dev/null so that it can never wait for an answer, and
// what it prints collected. The program never outlives this process: it is
// killed when this process ends, in whatever way (a kill included), and
// when the object is destroyed. Signals come on the thread that owns the
// object.
class ConverterProcess : public QObject {
  Q_OBJECT
 public:
  explicit ConverterProcess(QObject* parent = nullptr);
  ~ConverterProcess() override;

  // False, with Result().startError set, when the program is not on PATH or
  // cannot be started; Finished is then not emitted.
  bool Start(const std::string& program, const std::vector<std::string>& arguments);
  bool IsRunning() const;
  // Kills the program and waits for it to end; Finished is not emitted.
  void Stop();
  // Blocks until the program has ended (for callers without an event loop).
  void WaitForFinished();
  const ProgramResult& Result() const { return result_; }

 signals:
  void ProgressChanged(int permille);
  void Finished();

 private:
  void Collect();
  void OnFinished(int exitCode, QProcess::ExitStatus status);

  QProcess process_;
  ProgramResult result_;
  QByteArray tail_;
  ConverterProgress progress_;
  int lastPermille_ = -1;
  bool done_ = false;
};

// Runs `program` as ConverterProcess does and waits for it to end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace movie
