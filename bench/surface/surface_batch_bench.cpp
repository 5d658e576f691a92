// Converts a batch of generated 800 x 480 PNG pictures (100 unless COUNT is
// given) to RGB565 .kzs surfaces as a "Tile Bake" run does (on every core,
// written in the list's order), and times ImageMagick's mogrify writing the
// same pixels as RGB565 BMP files in one process, on the same input in the
// same run. Each side runs ROUNDS times (3 unless given), taking turns, and
// its best time counts; a one-thread run is timed too, and its files must
// equal the parallel run's byte for byte. The last line is the ratio ours / mogrify
// (below 1 means we are faster).
//   surface_batch_bench [COUNT [ROUNDS]]
#include "platform/files/host_files.h"
#include "surface/surface_writer.h"
#include "tilebake/tilebake_batch.h"

#include <QImage>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

int Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct QuietView : tilebake::BatchView {
  int failed = 0;
  void EnsureRowVisible(int) override {}
  void SetRowBold(int, bool) override {}
  void SetRowProgress(int, int) override {}
  void AppendLog(const std::string& text) override {
    if (text.find(" was created") == std::string::npos) {
      ++failed;
      std::fputs(text.c_str(), stderr);
    }
  }
};

// Runs the batch over `sources`; seconds taken, or -1 when a file failed.
double TimeBatch(const std::vector<std::string>& sources, int threads) {
  tilebake::BatchRequest request;
  request.paths = sources;
  request.depth16 = true;
  request.threads = threads;
  std::atomic<int> stop{0};
  std::atomic<bool> abandon{false};
  QuietView view;
  const auto start = std::chrono::steady_clock::now();
  tilebake::RunBatch(request, stop, abandon, view);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  return view.failed ? -1 : seconds;
}

std::string Slurp(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  char pattern[] = "/tmp/surface_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;
  fs::create_directory(dir / "ours");
  fs::create_directory(dir / "magick");

  std::printf("generating %d pictures of 800 x 480...\n", count);
  std::mt19937 random(1);
  std::vector<std::string> sources;
  for (int i = 0; i < count; ++i) {
    QImage image(800, 480, QImage::Format_RGB32);
    const int shift = int(random() % 256);
    for (int y = 0; y < 480; ++y) {
      auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
      for (int x = 0; x < 800; ++x) {
        const unsigned noise = random() & 0x0F;
        line[x] = 0xFF000000u | ((x + shift) & 0xFF) << 16 | ((y * 2 + i) & 0xFF) << 8 |
                  (((x ^ y) + noise) & 0xFF);
      }
    }
    const fs::path path = dir / "ours" / ("p" + std::to_string(i) + ".png");
    image.save(QString::fromStdString(path.string()), "PNG");
    fs::copy_file(path, dir / "magick" / path.filename());
    sources.push_back(path.string());
  }

  std::vector<std::string> mogrify = {"mogrify", "-format", "bmp", "-define",
                                      "bmp:subtype=RGB565"};
  for (int i = 0; i < count; ++i) {
    mogrify.push_back((dir / "magick" / ("p" + std::to_string(i) + ".png")).string());
  }

  // The three runs take turns in every round, so that a change in the
  // machine's load meets each of them alike.
  double single = 1e9;
  double ours = 1e9;
  double magick = 1e9;
  std::vector<std::string> reference;
  for (int r = 0; r < rounds; ++r) {
    const double one = TimeBatch(sources, 1);
    if (one < 0) return 1;
    single = std::min(single, one);
    // The one-thread run's files are the reference.
    std::vector<std::string> files;
    for (const std::string& source : sources) files.push_back(Slurp(SurfacePathFor(source)));
    if (reference.empty()) reference = files;

    const double every = TimeBatch(sources, 0);
    if (every < 0) return 1;
    ours = std::min(ours, every);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (Slurp(SurfacePathFor(sources[i])) != reference[i]) {
        std::fprintf(stderr, "%s differs from the one-thread run\n", sources[i].c_str());
        return 1;
      }
    }

    const auto start = std::chrono::steady_clock::now();
    if (Run(mogrify) != 0) {
      std::fprintf(stderr, "mogrify failed (install imagemagick)\n");
      return 1;
    }
    magick = std::min(magick, Seconds(std::chrono::steady_clock::now() - start));
  }

  std::printf("best of %d rounds, %u hardware threads\n", rounds,
              std::thread::hardware_concurrency());
  std::printf("ours, one thread (.kzs RGB565):   %.3f s\n", single);
  std::printf("ours, every core (.kzs RGB565):   %.3f s\n", ours);
  std::printf("ImageMagick mogrify (RGB565 BMP): %.3f s\n", magick);
  std::printf("ratio one thread / mogrify:       %.2f\n", single / magick);
  std::printf("ratio ours / mogrify:             %.2f\n", ours / magick);
  fs::remove_all(dir);
  return 0;
}
