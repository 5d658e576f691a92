#include "tilebake/tilebake_batch.h"

#include "platform/files/host_files.h"
#include "platform/image/picture.h"
#include "surface/surface_writer.h"

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace tilebake {

namespace {

std::string Format(const char* pattern, const std::string& text) {
  const int n = std::snprintf(nullptr, 0, pattern, text.c_str());
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, pattern, text.c_str());
  return out;
}

std::string FailedToOpen(const std::string& path) { return Format("\"%s\":Failed to open\n", path); }
std::string FailedToCreate(const std::string& path) { return Format("%s : Failed to create\n", path); }
std::string WasCreated(const std::string& path) { return Format("%s was created\n", path); }

// One picture converted in memory: either the outcome of a failure found
// before anything is written, or the bytes to write at outcome.outputPath.
struct Converted {
  FileOutcome outcome;
  bool ready = false;
  std::string sourcePath;
  surface::SurfaceImage surface;            // surface runs
  std::vector<std::uint8_t> jpeg;  // JPEG runs
};

// Loads the picture a conversion starts from; false, with the failure line
// in c, when it does not load.
bool LoadSource(const std::string& sourcePath, platform::Picture& picture, Converted& c) {
  c.sourcePath = sourcePath;
  if (picture.Load(sourcePath)) return true;
  c.outcome.logLine = FailedToOpen(sourcePath);
  return false;
}

Converted ConvertToSurface(const std::string& sourcePath, bool depth16) {
  Converted c;
  platform::Picture picture;
  if (!LoadSource(sourcePath, picture, c)) return c;
  surface::SurfaceBuildResult built = surface::BuildSurfaceImage(sourcePath, picture, depth16);
  if (built.error == surface::SurfaceBuildError::TooBig) {
    c.outcome.logLine =
        Format("\"%s\":Imge Width or Height is too big  (>4096) is too big\n", sourcePath);
    return c;
  }
  if (built.error == surface::SurfaceBuildError::UnsupportedDepth) {
    std::string depth = std::to_string(built.depth);
    c.outcome.logLine = Format("\"%s\":Invalid BPP(", sourcePath) + depth + ")\n";
    return c;
  }
  c.outcome.outputPath = surface::SurfacePathFor(sourcePath);
  c.surface = std::move(built.surface);
  c.ready = true;
  return c;
}

Converted ConvertToJpeg(const std::string& sourcePath, const std::string& outputDir) {
  Converted c;
  platform::Picture picture;
  if (!LoadSource(sourcePath, picture, c)) return c;
  c.outcome.outputPath = JpegPathFor(outputDir, sourcePath);
  c.jpeg = picture.EncodeJpeg();
  if (c.jpeg.empty()) {
    c.outcome.logLine = FailedToCreate(c.outcome.outputPath);
    return c;
  }
  c.ready = true;
  return c;
}

// Writes a converted picture; a failed write leaves any older file of that
// name as it was. An output that is its own source (a .kzs file that is
// really a picture, the source folder chosen for JPEG files, a link to the
// source) is never written: the picture would be gone.
FileOutcome Write(Converted& c) {
  FileOutcome outcome = std::move(c.outcome);
  if (!c.ready) return outcome;
  const bool written =
      !platform::IsSameFile(outcome.outputPath, c.sourcePath) &&
      (c.jpeg.empty() ? surface::WriteSurfaceFile(outcome.outputPath, c.surface, false)
                      : platform::WriteWholeFile(outcome.outputPath, c.jpeg.data(), c.jpeg.size()));
  outcome.created = written;
  outcome.logLine = written ? WasCreated(outcome.outputPath) : FailedToCreate(outcome.outputPath);
  return outcome;
}

Converted ConvertRow(const BatchRequest& request, int row) {
  const std::string& path = request.paths[std::size_t(row)];
  return request.kind == BatchKind::Surface ? ConvertToSurface(path, request.depth16)
                                            : ConvertToJpeg(path, request.outputDir);
}

// Converts the rows of a run on several threads, at most `window` rows ahead
// of the row being written, and hands them out in row order.
class ConvertAhead {
 public:
  ConvertAhead(const BatchRequest& request, int threads)
      : request_(request),
        rows_(static_cast<int>(request.paths.size())),
        window_(threads),
        done_(request.paths.size()) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }

  ~ConvertAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    // A picture being converted is finished and dropped.
    for (std::thread& t : threads_) t.join();
  }

  // The converted picture of `row`, waiting for it; rows are taken in order.
  Converted Take(int row) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_[std::size_t(row)].has_value(); });
    Converted c = std::move(*done_[std::size_t(row)]);
    done_[std::size_t(row)].reset();
    taken_ = row + 1;
    lock.unlock();
    changed_.notify_all();
    return c;
  }

 private:
  void Work() {
    for (;;) {
      int row;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || next_ >= rows_ || next_ < taken_ + window_; });
        if (stopping_ || next_ >= rows_) return;
        row = next_++;
      }
      Converted c = ConvertRow(request_, row);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[std::size_t(row)] = std::move(c);
      }
      changed_.notify_all();
    }
  }

  const BatchRequest& request_;
  const int rows_;
  const int window_;  // rows converted or being converted beyond those taken
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::optional<Converted>> done_;
  int next_ = 0;   // the next row to convert
  int taken_ = 0;  // rows handed out
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Every picture of a run takes a few blocks of a megabyte or more (the file,
// the decoded picture, the surface). By default such blocks are mapped from
// the system and handed back when freed, so each picture pays for faulting
// its pages in again, a quarter of its time; kept in the heap they are
// reused from one picture to the next.
void KeepLargeBlocksForReuse() {
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  });
}

int ThreadsFor(const BatchRequest& request) {
  int threads = request.threads;
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 64);
  return std::min<int>(threads, static_cast<int>(request.paths.size()));
}

}  // namespace

FileOutcome MakeSurfaceFile(const std::string& sourcePath, bool depth16) {
  Converted c = ConvertToSurface(sourcePath, depth16);
  return Write(c);
}

std::string JpegPathFor(const std::string& outputDir, const std::string& sourcePath) {
  const std::size_t slash = sourcePath.find_last_of('/');
  std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return outputDir + "/" + name + ".jpg";
}

FileOutcome MakeJpegFile(const std::string& sourcePath, const std::string& outputDir) {
  Converted c = ConvertToJpeg(sourcePath, outputDir);
  return Write(c);
}

int RunBatch(const BatchRequest& request, const std::atomic<int>& stopRequested,
             const std::atomic<bool>& abandon, BatchView& view) {
  int last = -1;
  KeepLargeBlocksForReuse();
  const int rows = static_cast<int>(request.paths.size());
  const int threads = ThreadsFor(request);
  std::optional<ConvertAhead> ahead;
  if (threads > 1) ahead.emplace(request, threads);
  for (int row = 0; row < rows; ++row) {
    view.EnsureRowVisible(row);
    if (row > 0) view.SetRowBold(row - 1, false);
    view.SetRowBold(row, true);
    last = row;
    Converted converted = ahead ? ahead->Take(row) : ConvertRow(request, row);
    FileOutcome outcome = Write(converted);
    if (outcome.created) view.SetRowProgress(row, 100);
    view.AppendLog(outcome.logLine);
    if (abandon.load()) break;
    if (outcome.created && stopRequested.load()) break;
  }
  return last;
}

}  // namespace tilebake
