#include "surface/tilebake_batch.h"

#include "platform/image/picture.h"
#include "surface/surface_writer.h"

#include <cstdio>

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

}  // namespace

FileOutcome MakeSurfaceFile(const std::string& sourcePath, bool depth16) {
  FileOutcome outcome;
  platform::Picture picture;
  if (!picture.Load(sourcePath)) {
    outcome.logLine = FailedToOpen(sourcePath);
    return outcome;
  }
  SurfaceBuildResult built = BuildSurfaceImage(sourcePath, picture, depth16);
  if (built.error == SurfaceBuildError::TooBig) {
    outcome.logLine = Format("\"%s\":Imge Width or Height is too big  (>4096) is too big\n", sourcePath);
    return outcome;
  }
  if (built.error == SurfaceBuildError::UnsupportedDepth) {
    std::string depth = std::to_string(built.depth);
    outcome.logLine = Format("\"%s\":Invalid BPP(", sourcePath) + depth + ")\n";
    return outcome;
  }
  outcome.outputPath = SurfacePathFor(sourcePath);
  if (!WriteSurfaceFile(outcome.outputPath, built.surface, false)) {
    outcome.logLine = FailedToCreate(outcome.outputPath);
    return outcome;
  }
  outcome.created = true;
  outcome.logLine = WasCreated(outcome.outputPath);
  return outcome;
}

std::string JpegPathFor(const std::string& outputDir, const std::string& sourcePath) {
  const std::size_t slash = sourcePath.find_last_of('/');
  std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return outputDir + "/" + name + ".jpg";
}

FileOutcome MakeJpegFile(const std::string& sourcePath, const std::string& outputDir) {
  FileOutcome outcome;
  platform::Picture picture;
  if (!picture.Load(sourcePath)) {
    outcome.logLine = FailedToOpen(sourcePath);
    return outcome;
  }
  outcome.outputPath = JpegPathFor(outputDir, sourcePath);
  if (!picture.SaveJpeg(outcome.outputPath)) {
    outcome.logLine = FailedToCreate(outcome.outputPath);
    return outcome;
  }
  outcome.created = true;
  outcome.logLine = WasCreated(outcome.outputPath);
  return outcome;
}

int RunBatch(const BatchRequest& request, const std::atomic<int>& stopRequested,
             const std::atomic<bool>& abandon, BatchView& view) {
  int last = -1;
  const int rows = static_cast<int>(request.paths.size());
  for (int row = 0; row < rows; ++row) {
    view.EnsureRowVisible(row);
    if (row > 0) view.SetRowBold(row - 1, false);
    view.SetRowBold(row, true);
    last = row;
    const std::string& path = request.paths[std::size_t(row)];
    FileOutcome outcome = request.kind == BatchKind::Surface
                              ? MakeSurfaceFile(path, request.depth16)
                              : MakeJpegFile(path, request.outputDir);
    if (outcome.created) view.SetRowProgress(row, 100);
    view.AppendLog(outcome.logLine);
    if (abandon.load()) break;
    if (outcome.created && stopRequested.load()) break;
  }
  return last;
}

}  // namespace tilebake
