// Generates COUNT (500) pictures of 800 x 480, written as RGB565 .kzs
// surfaces and as PNG files, then times KZS Viewer choosing the folder until
// every thumbnail is painted, against ImageMagick's montage making 100 x 75
// thumbnails of the PNG pictures. Prints both times and the ratio
// (montage / ours: above 1 means we are faster).
//   viewer_folder_bench [COUNT]
#include "bench/support/run_program.h"
#include "surface/surface_writer.h"
#include "viewer/kzs_viewer_dlg.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 500;
  char pattern[] = "/tmp/viewer_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;
  fs::create_directory(dir / "kzs");
  fs::create_directory(dir / "png");

  std::printf("generating %d pictures of 800 x 480...\n", count);
  std::mt19937 random(1);
  std::vector<std::string> pngs;
  for (int i = 0; i < count; ++i) {
    const int shift = int(random() % 256);
    surface::SurfaceImage s;
    s.width = 800;
    s.height = 480;
    s.bpp = surface::SURF_BPP_RGB565;
    s.pitch = std::uint16_t(surface::SurfacePitch(800, 16));
    s.pixels.assign(s.dataSize(), 0);
    QImage image(800, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y) {
      auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
      for (int x = 0; x < 800; ++x) {
        const std::uint8_t r = std::uint8_t(x + shift), g = std::uint8_t(y * 2 + i),
                           b = std::uint8_t((x ^ y) + (random() & 0x0F));
        const std::uint16_t w = surface::PackRgb565(r, g, b);
        surface::StoreLe16(s.pixels.data() + std::size_t(y) * s.pitch + 2 * x, w);
        // The PNG holds the same pixels as the surface shows them.
        line[x] = qRgb((w >> 11) << 3 | (w >> 13), ((w >> 5) & 0x3F) << 2 | ((w >> 9) & 3),
                       (w & 0x1F) << 3 | ((w >> 2) & 7));
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "p%03d", i);
    surface::WriteSurfaceFile((dir / "kzs" / (std::string(name) + ".kzs")).string(), s, false);
    const fs::path png = dir / "png" / (std::string(name) + ".png");
    image.save(QString::fromStdString(png.string()), "PNG");
    pngs.push_back(png.string());
  }

  viewer::CKZSViewerDlg dlg;
  dlg.show();
  QApplication::processEvents();
  const auto start = bench::Clock::now();
  dlg.SelectFolder(QString::fromStdString((dir / "kzs").string()));
  dlg.thumbList()->repaint();
  QApplication::processEvents();
  const double ours = bench::SecondsSince(start);
  if (dlg.thumbList()->count() != count) {
    std::fprintf(stderr, "listed %d of %d files\n", dlg.thumbList()->count(), count);
    return 1;
  }

  std::vector<std::string> montage = {"montage"};
  // Each picture is scaled to its thumbnail as it is read, so that montage
  // does not hold 500 full pictures at once.
  for (const std::string& png : pngs) montage.push_back(png + "[100x75!]");
  for (const char* a : {"-geometry", "100x75!+0+0", "-background", "black", "-tile", "20x"}) {
    montage.push_back(a);
  }
  montage.push_back((dir / "sheet.png").string());
  const bench::RunResult run = bench::Run(montage);
  if (!run.Succeeded()) {
    std::fprintf(stderr, "montage failed (install imagemagick)\n");
    return 1;
  }
  const double magick = run.seconds;

  std::printf("KZS Viewer, folder of .kzs to thumbnails:  %.3f s\n", ours);
  std::printf("ImageMagick montage of the PNG pictures:   %.3f s\n", magick);
  std::printf("ratio montage / ours:                      %.2f\n", magick / ours);
  fs::remove_all(dir);
  return 0;
}
