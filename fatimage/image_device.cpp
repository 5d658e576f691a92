#include "fatimage/image_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fatimage {

struct PendingRun {
  uint32_t startSector = 0;
  uint32_t sectors = 0;
  uint64_t lastUse = 0;
  // Not cleared when made: only the sectors written into it are ever read,
  // and untouched pages of a large allocation cost nothing.
  std::unique_ptr<uint8_t[]> data;
  uint32_t End() const { return startSector + sectors; }
};

namespace {

constexpr uint64_t kSectorBytes = 512;
// Up to this many separate runs are held at once (file data, FAT, directory,
// FSInfo, ...); each grows up to the given number of sectors.
constexpr size_t kMaxRuns = 8;
constexpr uint32_t kRunSectors = 16384;  // 8 MiB
// Writes at least this long are not worth merging: they go to the file at once.
constexpr uint32_t kDirectSectors = 256;
constexpr size_t kSumChunk = 4 << 20;

ImageDevice* g_device = nullptr;
std::function<uint32_t()> g_clock;

std::string Reason() { return std::strerror(errno); }

std::string WriteFailure(const ImageDevice& dev) {
  return "can not write \"" + dev.path + "\" : " + dev.output->Error();
}

void WriteAll(ImageDevice& dev, const uint8_t* data, uint64_t bytes, uint64_t offset) {
  if (!dev.output->WriteAt(offset, data, bytes)) throw ImageFileError(WriteFailure(dev));
}

void ReadAll(ImageDevice& dev, uint8_t* data, uint64_t bytes, uint64_t offset) {
  while (bytes > 0) {
    const ssize_t n = pread(dev.file, data, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string reason = Reason();
      dev.output->Fail(reason);
      throw ImageFileError("can not read \"" + dev.path + "\" : " + reason);
    }
    if (n == 0) {  // past the end of the file: reads as zeros
      std::memset(data, 0, bytes);
      return;
    }
    data += n;
    bytes -= static_cast<uint64_t>(n);
    offset += static_cast<uint64_t>(n);
  }
}

void FlushRun(ImageDevice& dev, PendingRun& run) {
  if (run.sectors == 0) return;
  WriteAll(dev, run.data.get(), run.sectors * kSectorBytes, run.startSector * kSectorBytes);
  run.sectors = 0;
}

void FlushAll(ImageDevice& dev) {
  for (auto& run : dev.pending) FlushRun(dev, *run);
  dev.pending.clear();
}

bool Overlaps(const PendingRun& run, uint32_t sector, uint32_t count) {
  return sector < run.End() && run.startSector < sector + count;
}

}  // namespace

ImageDevice* CurrentImageDevice() { return g_device; }

bool OpenImageDeviceSectors(const std::string& path, uint32_t sectorCount, std::string* error) {
  if (g_device) CloseImageDevice(false);
  auto output = std::make_unique<platform::OutputFile>();
  if (!output->Create(path) || !output->Truncate(sectorCount * kSectorBytes)) {
    // A file-size limit below the image's size comes here as a plain error.
    if (error) *error = output->Error();
    output->Discard();
    return false;
  }
  auto* dev = new ImageDevice;
  dev->sectorCount = sectorCount;
  dev->file = output->Descriptor();
  dev->path = path;
  dev->output = std::move(output);
  g_device = dev;
  return true;
}

bool OpenImageDevice(const std::string& path, uint32_t sizeMiB, std::string* error) {
  return OpenImageDeviceSectors(path, sizeMiB * 2048u, error);
}

void ReadImageSector(uint32_t sector, uint8_t* buffer) {
  ImageDevice& dev = *g_device;
  for (auto& run : dev.pending) {
    if (Overlaps(*run, sector, 1)) {
      std::memcpy(buffer, run->data.get() + (sector - run->startSector) * kSectorBytes,
                  kSectorBytes);
      run->lastUse = ++dev.useClock;
      return;
    }
  }
  ReadAll(dev, buffer, kSectorBytes, sector * kSectorBytes);
}

int WriteImageSectors(const uint8_t* data, uint32_t sector, uint32_t count) {
  if (count == 0) return 0;
  ImageDevice& dev = *g_device;
  dev.highestSector = std::max(dev.highestSector, sector + count - 1);
  const uint64_t bytes = count * kSectorBytes;

  // A write inside a held run replaces its bytes there; a run that the write
  // only touches is handed to the file first, so runs never overlap and the
  // latest bytes of every sector win.
  for (size_t i = 0; i < dev.pending.size();) {
    PendingRun& run = *dev.pending[i];
    if (Overlaps(run, sector, count)) {
      if (sector >= run.startSector && sector + count <= run.End()) {
        std::memcpy(run.data.get() + (sector - run.startSector) * kSectorBytes, data, bytes);
        run.lastUse = ++dev.useClock;
        return 0;
      }
      FlushRun(dev, run);
      dev.pending.erase(dev.pending.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  // Appended to the run that ends where this write starts.
  for (auto& run : dev.pending) {
    if (count >= kDirectSectors) break;
    if (run->End() == sector && run->sectors + count <= kRunSectors) {
      std::memcpy(run->data.get() + run->sectors * kSectorBytes, data, bytes);
      run->sectors += count;
      run->lastUse = ++dev.useClock;
      return 0;
    }
    if (run->End() == sector) {  // full: write it out and go on after it
      FlushRun(dev, *run);
      if (count < kRunSectors) {
        run->startSector = sector;
        std::memcpy(run->data.get(), data, bytes);
        run->sectors = count;
        run->lastUse = ++dev.useClock;
        return 0;
      }
      break;
    }
  }
  if (count >= kDirectSectors) {
    WriteAll(dev, data, bytes, sector * kSectorBytes);
    return 0;
  }
  if (dev.pending.size() >= kMaxRuns) {
    auto oldest = std::min_element(dev.pending.begin(), dev.pending.end(),
                                   [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
    FlushRun(dev, **oldest);
    dev.pending.erase(oldest);
  }
  auto run = std::make_unique<PendingRun>();
  run->data.reset(new uint8_t[kRunSectors * kSectorBytes]);
  run->startSector = sector;
  run->sectors = count;
  run->lastUse = ++dev.useClock;
  std::memcpy(run->data.get(), data, bytes);
  dev.pending.push_back(std::move(run));
  return 0;
}

int ImageDeviceControl(int code, uint32_t* out) {
  switch (code) {
    case 0: return 0;
    case 1: *out = g_device->sectorCount; return 0;
    case 2: *out = g_device->sectorSize; return 0;
    case 3: *out = 131072; return 0;
    default: return 4;
  }
}

void FlushImageDevice() {
  if (g_device) FlushAll(*g_device);
}

bool CloseImageDevice(bool withSum, std::string* error) {
  ImageDevice* dev = g_device;
  if (!dev) return true;
  bool ok = true;
  try {
    FlushAll(*dev);
    uint64_t length = (static_cast<uint64_t>(dev->highestSector) + 1) * kSectorBytes;
    if (withSum) {
      uint32_t sum = 0;
      std::vector<uint8_t> chunk(kSumChunk);
      for (uint64_t at = 0; at < length; at += kSumChunk) {
        const uint64_t n = std::min<uint64_t>(kSumChunk, length - at);
        ReadAll(*dev, chunk.data(), n, at);
        for (uint64_t i = 0; i < n; i += 4) {
          sum += static_cast<uint32_t>(chunk[i]) | static_cast<uint32_t>(chunk[i + 1]) << 8 |
                 static_cast<uint32_t>(chunk[i + 2]) << 16 |
                 static_cast<uint32_t>(chunk[i + 3]) << 24;
        }
      }
      dev->sum = sum;
      const uint8_t bytes[4] = {static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
                                static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24)};
      WriteAll(*dev, bytes, 4, length);
      length += 4;
    }
    if (!dev->output->Truncate(length)) throw ImageFileError(WriteFailure(*dev));
    // Closed and renamed over the target; an error that shows only at the
    // close (a full disk on some file systems) keeps the older file too.
    if (!dev->output->Commit()) throw ImageFileError(WriteFailure(*dev));
  } catch (const ImageFileError& e) {
    if (error) *error = e.what();
    ok = false;
  }
  dev->output->Discard();  // nothing left to remove after a commit
  delete dev;
  g_device = nullptr;
  return ok;
}

void DiscardImageDevice() {
  ImageDevice* dev = g_device;
  if (!dev) return;
  dev->output->Discard();
  delete dev;
  g_device = nullptr;
}

uint32_t PackFatTime(const std::tm& t) {
  const uint32_t year = t.tm_year + 1900 < 1980 ? 0 : static_cast<uint32_t>(t.tm_year + 1900 - 1980);
  return (year & 0x7F) << 25 | static_cast<uint32_t>(t.tm_mon + 1) << 21 |
         static_cast<uint32_t>(t.tm_mday) << 16 | static_cast<uint32_t>(t.tm_hour) << 11 |
         static_cast<uint32_t>(t.tm_min) << 5 | static_cast<uint32_t>(t.tm_sec / 2);
}

uint32_t GetFatTime() {
  if (g_clock) return g_clock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return PackFatTime(local);
}

void SetFatClock(std::function<uint32_t()> clock) { g_clock = std::move(clock); }

}  // namespace fatimage
