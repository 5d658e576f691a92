// Runs the C source exporter on a design document and prints what it wrote,
// or times it against `xxd -i` on a design that holds several large pictures.
//
//   vesk_export_bench DESIGN.xml
//   vesk_export_bench --against-xxd [MEGABYTES_PER_PICTURE]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/run_program.h"
#include "designer/document/source_generator.h"

using namespace designer;

namespace fs = std::filesystem;
using bench::Clock;

namespace {

// Only Generate is timed; the file list is printed after the clock has been read.
int ExportOne(const char* path) {
  CVeskSourceGenerator generator;
  const auto start = Clock::now();
  const bool ok = generator.Generate(path);
  const double took = bench::SecondsSince(start);
  if (!ok) {
    std::printf("Failed to generate : %s\n", generator.ErrorText().c_str());
    return 1;
  }
  for (const std::string& file : generator.WrittenFiles()) std::printf("%s\n", file.c_str());
  std::printf("%zu files in %.3f s\n", generator.WrittenFiles().size(), took);
  return 0;
}

// Runs `xxd -i input` with its output going to `output`.
bool RunXxd(const std::string& input, const std::string& output) {
  return bench::Run({"xxd", "-i", input}, {output, ""}).Succeeded();
}

// One image element of the design document, with the picture named by its path. The index shifts
// it by 10 to the right: index 2 gives the rectangle "20, 0, 120, 100", so the elements overlap
// but differ.
std::string Element(int kind, const std::string& path, int index) {
  std::string x = "\t\t\t<ELEMENT>\r\n\t\t\t\t<ELEMENT_NAME>DiagramImage</ELEMENT_NAME>\r\n";
  x += "\t\t\t\t<RECT>" + std::to_string(index * 10) + ", 0, " + std::to_string(index * 10 + 100) +
       ", 100</RECT>\r\n";
  x += "\t\t\t\t<CUSTOM_NAME>CCustomImageObject</CUSTOM_NAME>\r\n\t\t\t\t<CUSTOM_PROPS>\r\n";
  x += "\t\t\t\t\t<PATH>" + path + "</PATH>\r\n";
  x += "\t\t\t\t\t<SHAPE_TYPE>" + std::to_string(kind) + "</SHAPE_TYPE>\r\n";
  x += "\t\t\t\t</CUSTOM_PROPS>\r\n\t\t\t</ELEMENT>\r\n";
  return x;
}

// Writes six picture files and a design that refers to them, then times the exporter and xxd on
// the same files.
int AgainstXxd(int megabytes) {
  // The process id in the name keeps two runs at the same time apart.
  const fs::path folder = fs::temp_directory_path() /
                          ("vesk-export-bench-" + std::to_string(static_cast<long>(getpid())));
  fs::create_directories(folder);
  const std::vector<std::string> names = {"sky.png", "ground.bmp", "panel.jpg", "dial.png",
                                          "splash.tga", "font.bmp"};
  std::mt19937 random(1234);
  // One buffer, refilled for each picture, so the six files differ while only one is held in
  // memory. 16 megabytes are 16 << 20 = 16,777,216 bytes.
  std::vector<char> bytes(static_cast<std::size_t>(megabytes) << 20);
  std::string elements;
  int index = 0;
  for (const std::string& name : names) {
    // Random bytes from a fixed seed: every run gets the same contents, and the files are pictures
    // by name only.
    for (char& b : bytes) b = static_cast<char>(random());
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(),
                                                         static_cast<std::streamsize>(bytes.size()));
    elements += Element(12, (folder / name).string(), index++);
  }
  const fs::path design = folder / "bench.xml";
  std::ofstream(design, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<BCGP_CONTAINER>\r\n"
         "\t<HEADER>\r\n\t\t<VERSION>1</VERSION>\r\n\t</HEADER>\r\n\t<CONTAINER>\r\n"
         "\t\t<RECT>0, 0, 800, 480</RECT>\r\n\t\t<ELEMENTS>\r\n"
      << elements << "\t\t</ELEMENTS>\r\n\t</CONTAINER>\r\n</BCGP_CONTAINER>";

  const int rounds = 3;
  double best = 1e30, bestXxd = 1e30;
  // Both programs take a turn in each round, so a slow spell of the machine is likelier to touch
  // both; the best round of each counts.
  for (int round = 0; round < rounds; ++round) {
    // A new generator each round, so no round starts with results of the one before.
    CVeskSourceGenerator generator;
    auto start = Clock::now();
    if (!generator.Generate(design.string())) {
      std::printf("Failed to generate : %s\n", generator.ErrorText().c_str());
      return 1;
    }
    best = std::min(best, bench::SecondsSince(start));

    start = Clock::now();
    // One process per picture, one after the other, so the xxd time includes six program starts.
    for (const std::string& name : names) {
      if (!RunXxd((folder / name).string(), (folder / (name + ".xxd.c")).string())) {
        std::printf("xxd -i failed (install the Debian package xxd)\n");
        return 1;
      }
    }
    bestXxd = std::min(bestXxd, bench::SecondsSince(start));
  }
  // Megabytes read per round: six pictures of 16 give 96, and a best time of 0.4 s then prints
  // 240.0 MB/s.
  const double total = static_cast<double>(names.size()) * megabytes;
  std::printf("pictures: %zu x %d MB\n", names.size(), megabytes);
  std::printf("exporter (window file and %zu arrays): %.3f s, %.1f MB/s\n", names.size(), best,
              total / best);
  std::printf("xxd -i on the same files:            %.3f s, %.1f MB/s\n", bestXxd,
              total / bestXxd);
  // With 1.2 s for xxd and 0.4 s for the exporter this prints 3.00.
  std::printf("ratio xxd / exporter: %.2f (above 1: the exporter is faster)\n", bestXxd / best);
  fs::remove_all(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the argument count below, since the option on its own also makes argc 2 and
  // would be taken for a design path.
  if (argc >= 2 && std::string(argv[1]) == "--against-xxd") {
    // Text that is not a number reads as 0, so the check below refuses it along with zero and
    // negative sizes.
    const int megabytes = argc >= 3 ? std::atoi(argv[2]) : 16;
    if (megabytes <= 0) {
      std::fprintf(stderr, "the picture size is a number of megabytes above 0\n");
      return 2;
    }
    return AgainstXxd(megabytes);
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: %s DESIGN.xml\n       %s --against-xxd [MEGABYTES_PER_PICTURE]\n",
                 argv[0], argv[0]);
    // Status 2 stands for wrong arguments, 1 for an export or comparison that failed.
    return 2;
  }
  return ExportOne(argv[1]);
}
