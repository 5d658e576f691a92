// TileBake's batch: each picture turned into a .kzs surface written beside
// it, or into a JPEG file in an output folder, with the log line for each
// outcome. Pictures are converted on every core, a few ahead of the one being
// written; files are written, and the window told, in the list's order. Runs
// on a worker thread; it reaches the window only through a BatchView, whose
// calls the window carries out on its own thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace tilebake {

// The outcome of one picture: whether its output was written, and the log
// line for it (ending with a line feed).
struct FileOutcome {
  bool created = false;
  std::string outputPath;
  std::string logLine;
};

// Loads the picture, builds its surface (24-bit sources as RGB565 when
// `depth16`, else as 32-bit words) and writes it next to the source.
FileOutcome MakeSurfaceFile(const std::string& sourcePath, bool depth16);

// The JPEG run's output path: the folder, "/", the source's file name
// without its folder and without its extension, then ".jpg".
std::string JpegPathFor(const std::string& outputDir, const std::string& sourcePath);

// Loads the picture and saves it as JPEG (encoder defaults) at JpegPathFor.
FileOutcome MakeJpegFile(const std::string& sourcePath, const std::string& outputDir);

// What the batch does to the window: list rows, the log.
class BatchView {
 public:
  virtual ~BatchView() = default;
  virtual void EnsureRowVisible(int row) = 0;
  virtual void SetRowBold(int row, bool bold) = 0;
  virtual void SetRowProgress(int row, int percent) = 0;
  virtual void AppendLog(const std::string& text) = 0;
};

enum class BatchKind { Surface, Jpeg };

struct BatchRequest {
  BatchKind kind = BatchKind::Surface;
  std::vector<std::string> paths;  // the list's rows, top first
  bool depth16 = true;             // surface runs: 24-bit sources as RGB565
  std::string outputDir;           // JPEG runs
  // Threads that convert pictures: 0 for one per core; 1 converts each
  // picture on the batch's own thread when its turn comes.
  int threads = 0;
};

// Goes down the rows: shows each, moves the bold mark onto it, converts it
// and logs the outcome; a written file sets its progress to 100. The run
// ends after the last row, after a written file when `stopRequested` is
// set, or after any file when `abandon` is set (the window is closing);
// pictures already converted for later rows are then dropped, not written.
// Returns the last row handled, -1 when there were none; its bold mark is
// still set.
int RunBatch(const BatchRequest& request, const std::atomic<int>& stopRequested,
             const std::atomic<bool>& abandon, BatchView& view);

}  // namespace tilebake
