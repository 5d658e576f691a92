// Packs a 30-second 640 x 480 clip, made by ffmpeg's test source, from its
// intermediate Motion-JPEG AVI into a .movie with JPEG frames and with
// surface frames, and times both against "ffmpeg -i clip.avi -c copy" into
// a new AVI.
//   movie_pack_bench [work folder]   (default: a new folder under /tmp)
#include "movie/converter_command.h"
#include "movie/frame_packer.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class QuietHost : public PackerHost {
 public:
  void SetProgressRange(int) override {}
  void SetProgressPos(int) override {}
  void ShowMessage(const std::string& text, MovieMessageIcon) override { std::printf("  message: %s\n", text.c_str()); }
  void GiveBack() override {}
};

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Run(const std::vector<std::string>& args) {
  const ProgramResult r = RunProgram("ffmpeg", args);
  if (!r.Succeeded()) std::fprintf(stderr, "ffmpeg failed:\n%s\n", r.outputTail.c_str());
  return r.Succeeded();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::filesystem::path dir;
  if (argc > 1) {
    dir = argv[1];
    std::filesystem::create_directories(dir);
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "movie-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  }
  const std::string source = (dir / "clip.mkv").string();
  std::printf("work folder: %s\n", dir.c_str());
  if (!Run({"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=24", "-t", "30",
            "-c:v", "mpeg4", "-q:v", "2", source}))
    return 1;

  // The intermediate AVI, made by the converter's own command line.
  ConverterOptions options;
  options.sourcePath = source;
  options.disableAudio = true;
  const ConverterCommand command = BuildConverterCommand(options);
  std::filesystem::remove(command.aviPath);
  if (!Run(command.arguments)) return 1;
  std::printf("intermediate AVI: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(command.aviPath)));

  QuietHost host;
  double packed[2] = {};
  const uint32_t formats[2] = {MOVIE_FRAME_JPEG, MOVIE_FRAME_SURF};
  const char* names[2] = {"JPEG frames", "surface frames"};
  for (int i = 0; i < 2; ++i) {
    const auto movie = dir / (std::string("clip-") + (i == 0 ? "jpeg" : "surf") + ".movie");
    MovieFile file;
    if (!file.Create(movie)) return 1;
    platform::AviFileInfo info;
    uint32_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    PackError error;
    if (!PackVideoFrames(command.aviPath, file, info, frames, formats[i], host, {}, &error) || !file.Commit()) {
      std::fprintf(stderr, "packing failed: %s\n", error.message.c_str());
      return 1;
    }
    packed[i] = Seconds(start);
    std::printf("%-15s %u frames, %ju bytes, %.2f s\n", names[i], frames,
                std::uintmax_t(std::filesystem::file_size(movie)), packed[i]);
  }

  const auto copy = dir / "copy.avi";
  const auto start = std::chrono::steady_clock::now();
  if (!Run({"-nostdin", "-v", "error", "-y", "-i", command.aviPath, "-c", "copy", copy.string()})) return 1;
  const double anchor = Seconds(start);
  std::printf("ffmpeg -c copy  %.2f s\n", anchor);
  std::printf("ratio JPEG / copy:    %.1f\n", packed[0] / anchor);
  std::printf("ratio surface / copy: %.1f\n", packed[1] / anchor);
  if (argc <= 1) std::filesystem::remove_all(dir);
  return 0;
}
