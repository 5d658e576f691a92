// Packs a 30-second 640 x 480 clip, made by ffmpeg's test source, from its
// intermediate Motion-JPEG AVI into a .movie with JPEG frames and with
// surface frames, and times both against ffmpeg re-encoding the same AVI to
// Motion-JPEG ("ffmpeg -i clip.avi -c:v mjpeg out.avi": it also decodes and
// encodes every frame) and, for reference, copying it ("-c copy"). Each time
// is the best of several runs. The last line is the ratio of packing JPEG
// frames to the Motion-JPEG re-encode.
//   movie_pack_bench [--runs N] [--threads N] [work folder]
//   (default: 5 runs, one thread per core, a new folder under /tmp)
#include "bench/support/run_program.h"
#include "movie/converter_command.h"
#include "movie/frame_packer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class QuietHost : public movie::PackerHost {
 public:
  void SetProgressRange(int) override {}
  void SetProgressPos(int) override {}
  void ShowMessage(const std::string& text, movie::MovieMessageIcon) override { std::printf("  message: %s\n", text.c_str()); }
  void GiveBack() override {}
};

// Runs ffmpeg with `args`; its messages are shown only when it fails (their
// last 2000 bytes).
bool Run(std::vector<std::string> args) {
  args.insert(args.begin(), "ffmpeg");
  std::string output;
  const bench::RunResult r = bench::RunKeepingOutput(args, output);
  if (!r.Succeeded()) {
    std::fprintf(stderr, "ffmpeg failed:\n%s\n", output.substr(output.size() > 2000 ? output.size() - 2000 : 0).c_str());
  }
  return r.Succeeded();
}

// The best of `runs` timings of `step`, each after `prepare` (not timed);
// negative when a run failed.
double Best(int runs, const std::function<void()>& prepare, const std::function<bool()>& step) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = bench::Clock::now();
    if (!step()) return -1;
    const double t = bench::SecondsSince(start);
    if (best < 0 || t < best) best = t;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 5;
  unsigned threads = 0;
  std::filesystem::path dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = unsigned(std::max(0, std::atoi(argv[++i])));
    } else {
      dir = argv[i];
    }
  }
  const bool ownFolder = dir.empty();
  if (ownFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "movie-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    dir = pattern;
  } else {
    std::filesystem::create_directories(dir);
  }
  const std::string source = (dir / "clip.mkv").string();
  std::printf("work folder: %s, best of %d runs\n", dir.c_str(), runs);
  if (!Run({"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=24", "-t", "30",
            "-c:v", "mpeg4", "-q:v", "2", source}))
    return 1;

  // The intermediate AVI, made by the converter's own command line.
  movie::ConverterOptions options;
  options.sourcePath = source;
  options.disableAudio = true;
  const movie::ConverterCommand command = movie::BuildConverterCommand(options);
  std::filesystem::remove(command.aviPath);
  if (!Run(command.arguments)) return 1;
  std::printf("intermediate AVI: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(command.aviPath)));

  QuietHost host;
  double packed[2] = {};
  const uint32_t formats[2] = {movie::MOVIE_FRAME_JPEG, movie::MOVIE_FRAME_SURF};
  const char* names[2] = {"JPEG frames", "surface frames"};
  movie::PackOptions packOptions;
  packOptions.threads = threads;
  for (int i = 0; i < 2; ++i) {
    const auto movie = dir / (std::string("clip-") + (i == 0 ? "jpeg" : "surf") + ".movie");
    uint32_t frames = 0;
    // Each run writes a new movie, as a first run does (replacing an older
    // 440 MB surface movie would add the freeing of its pages).
    packed[i] = Best(runs, [&] { std::filesystem::remove(movie); }, [&] {
      movie::MovieFile file;
      if (!file.Create(movie)) return false;
      platform::AviFileInfo info;
      movie::PackError error;
      if (!movie::PackVideoFrames(command.aviPath, file, info, frames, formats[i], host, packOptions, &error) ||
          !file.Commit()) {
        std::fprintf(stderr, "packing failed: %s %s\n", error.message.c_str(), file.Error().c_str());
        return false;
      }
      return true;
    });
    if (packed[i] < 0) return 1;
    std::printf("%-22s %u frames, %ju bytes, %.2f s\n", names[i], frames,
                std::uintmax_t(std::filesystem::file_size(movie)), packed[i]);
  }

  const std::string out = (dir / "out.avi").string();
  const auto removeOut = [&] { std::filesystem::remove(out); };
  const double copy = Best(runs, removeOut, [&] { return Run({"-nostdin", "-v", "error", "-y", "-i", command.aviPath, "-c", "copy", out}); });
  const double mjpeg =
      Best(runs, removeOut,
           [&] { return Run({"-nostdin", "-v", "error", "-y", "-i", command.aviPath, "-c:v", "mjpeg", out}); });
  if (copy < 0 || mjpeg < 0) return 1;
  std::printf("ffmpeg -c copy         %.2f s\n", copy);
  std::printf("ffmpeg -c:v mjpeg      %.2f s\n", mjpeg);
  std::printf("ratio surface / JPEG frames:       %.2f\n", packed[1] / packed[0]);
  std::printf("ratio JPEG frames / ffmpeg -c copy: %.2f\n", packed[0] / copy);
  std::printf("ratio JPEG frames / ffmpeg -c:v mjpeg: %.2f\n", packed[0] / mjpeg);
  if (ownFolder) std::filesystem::remove_all(dir);
  return 0;
}
