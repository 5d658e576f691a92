// libFuzzer target: any bytes given to the surface reader, from memory and
// from a file, must give a null image or a bitmap whose every pixel can be
// read, never a crash or a read past the input.
#include "surface/surface_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace surface;

namespace {

void Touch(const QImage& image) {
  if (image.isNull()) return;
  volatile unsigned sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    sum = sum + image.pixel(0, y) + image.pixel(image.width() - 1, y);
  }
  sum = sum + unsigned(SurfaceBitmapBytesPerPixel(image));
}

const std::string& ScratchFile() {
  static const std::string path = "/tmp/surface_reader_fuzz_" + std::to_string(getpid()) + ".kzs";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QImage fromMemory = DecodeSurfaceBitmap(data, size);
  Touch(fromMemory);

  const int fd = ::open(ScratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written) {
      const QImage fromFile = LoadSurfaceBitmap(ScratchFile());
      if (fromFile.isNull() != fromMemory.isNull()) __builtin_trap();
      Touch(fromFile);
    }
  }
  return 0;
}
