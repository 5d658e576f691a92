// Converts a batch of 200 generated 800 x 480 PNG pictures to RGB565 .kzs
// surfaces, one after the other as a "Tile Bake" run does, and times
// ImageMagick's mogrify writing the same pixels as RGB565 BMP files in one
// process. Prints both times and the ratio (ImageMagick / ours: above 1 means
// we are faster).
//   surface_batch_bench [COUNT]
#include "surface/tilebake_batch.h"

#include <QImage>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200;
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

  auto start = std::chrono::steady_clock::now();
  for (const std::string& source : sources) {
    tilebake::FileOutcome outcome = tilebake::MakeSurfaceFile(source, true);
    if (!outcome.created) {
      std::fputs(outcome.logLine.c_str(), stderr);
      return 1;
    }
  }
  const double ours = Seconds(std::chrono::steady_clock::now() - start);

  std::vector<std::string> mogrify = {"mogrify", "-format", "bmp", "-define",
                                      "bmp:subtype=RGB565"};
  for (int i = 0; i < count; ++i) {
    mogrify.push_back((dir / "magick" / ("p" + std::to_string(i) + ".png")).string());
  }
  start = std::chrono::steady_clock::now();
  if (Run(mogrify) != 0) {
    std::fprintf(stderr, "mogrify failed (install imagemagick)\n");
    return 1;
  }
  const double magick = Seconds(std::chrono::steady_clock::now() - start);

  std::printf("ours (.kzs RGB565):          %.3f s\n", ours);
  std::printf("ImageMagick (RGB565 BMP):    %.3f s\n", magick);
  std::printf("ratio ImageMagick / ours:    %.2f\n", magick / ours);
  fs::remove_all(dir);
  return 0;
}
