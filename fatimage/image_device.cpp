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

// The last block of the file read for a sector that no pending run held: the
// engine walks the FAT sector after sector, which one read of a block serves.
// Writes to the block are copied into it, so it always shows the latest bytes.
struct ReadBlock {
  uint32_t startSector = 0;
  uint32_t sectors = 0;  // 0: empty
  std::unique_ptr<uint8_t[]> data;
  uint32_t End() const { return startSector + sectors; }
};

namespace {

constexpr uint64_t kSectorBytes = 512;
constexpr uint32_t kReadBlockSectors = 128;  // 64 KiB
// The image file is written in pieces that end on multiples of this size;
// host bytes that do not go in the kernel are moved through a buffer of it.
constexpr uint64_t kWritePiece = 256 * 1024;
// The kernel's in-file copy fills the image's pages whole only when host
// file and image agree on the place within its large pages.
constexpr uint64_t kKernelCopyAlignment = 65536;
// Up to this many separate runs are held at once (file data, FAT, directory,
// FSInfo, ...); each grows up to the given number of sectors (1 MiB, so that
// a run is still in the processor's caches when it is written).
constexpr size_t kMaxRuns = 8;
constexpr uint32_t kRunSectors = 2048;
// Writes at least this long are not worth merging: they go to the file at once.
constexpr uint32_t kDirectSectors = 256;
// Gaps of up to this many never-written sectors are bridged within a run.
constexpr uint32_t kGapSectors = 16;
constexpr size_t kSumChunk = 4 << 20;

ImageDevice* g_device = nullptr;
std::function<uint32_t()> g_clock;

std::string Reason() { return std::strerror(errno); }

std::string WriteFailure(const ImageDevice& dev) {
  return "can not write \"" + dev.path + "\" : " + dev.output->Error();
}

// Writes in pieces that end on multiples of kWritePiece in the file: the
// kernel then takes fresh pages for the image in pieces that are still in
// the processor's caches when it fills them (whole large pages of the size
// of a long write cost more than the bytes written).
void WriteAll(ImageDevice& dev, const uint8_t* data, uint64_t bytes, uint64_t offset) {
  while (bytes > 0) {
    const uint64_t n = std::min(bytes, kWritePiece - offset % kWritePiece);
    if (!dev.output->WriteAt(offset, data, n)) throw ImageFileError(WriteFailure(dev));
    data += n;
    offset += n;
    bytes -= n;
  }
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

// Writes out a run and keeps its memory for the next run, so that its pages
// are not given back and faulted in again.
void RetireRun(ImageDevice& dev, size_t index) {
  FlushRun(dev, *dev.pending[index]);
  dev.spareRuns.push_back(std::move(dev.pending[index]->data));
  dev.pending.erase(dev.pending.begin() + static_cast<long>(index));
}

void FlushAll(ImageDevice& dev) {
  for (auto& run : dev.pending) FlushRun(dev, *run);
  dev.pending.clear();
}

bool Overlaps(const PendingRun& run, uint32_t sector, uint32_t count) {
  return sector < run.End() && run.startSector < sector + count;
}

}  // namespace

ImageDevice::~ImageDevice() = default;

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
  dev->readBlock = std::make_unique<ReadBlock>();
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
  ReadBlock& block = *dev.readBlock;
  if (block.sectors == 0 || sector < block.startSector || sector >= block.End()) {
    // The block that holds the sector, cut where a pending run starts (its
    // bytes are newer than the file's) and at the end of the device.
    const uint32_t start = sector - sector % kReadBlockSectors;
    uint32_t end = std::max(std::min(start + kReadBlockSectors, dev.sectorCount), sector + 1);
    uint32_t from = start;
    for (auto& run : dev.pending) {
      if (run->sectors == 0) continue;
      if (run->startSector > sector && run->startSector < end) end = run->startSector;
      if (run->End() > from && run->End() <= sector) from = run->End();
    }
    if (!block.data) block.data.reset(new uint8_t[kReadBlockSectors * kSectorBytes]);
    block.sectors = 0;
    ReadAll(dev, block.data.get(), (end - from) * kSectorBytes, from * kSectorBytes);
    block.startSector = from;
    block.sectors = end - from;
  }
  std::memcpy(buffer, block.data.get() + (sector - block.startSector) * kSectorBytes, kSectorBytes);
}

namespace {

// Puts `count` sectors at `sector`: `fill(destination)` provides their bytes
// where they are held in memory, `direct(byteOffset)` writes them to the file.
template <typename Fill, typename Direct>
void PlaceSectors(ImageDevice& dev, uint32_t sector, uint32_t count, Fill fill, Direct direct) {
  const uint32_t highestBefore = dev.highestSector;
  dev.highestSector = std::max(dev.highestSector, sector + count - 1);

  // A write inside a held run replaces its bytes there; a run that the write
  // only touches is handed to the file first, so runs never overlap and the
  // latest bytes of every sector win.
  for (size_t i = 0; i < dev.pending.size();) {
    PendingRun& run = *dev.pending[i];
    if (Overlaps(run, sector, count)) {
      if (sector >= run.startSector && sector + count <= run.End()) {
        fill(run.data.get() + (sector - run.startSector) * kSectorBytes);
        run.lastUse = ++dev.useClock;
        return;
      }
      RetireRun(dev, i);
      continue;
    }
    ++i;
  }
  // Appended to the run that ends where this write starts, or a few sectors
  // before it where those sectors lie above every sector written so far
  // (the unused end of a file's last cluster): they are zeros in the file
  // and go into the run as zeros, so that the data of a folder of small
  // files still reaches the disk in large writes.
  for (auto& run : dev.pending) {
    if (count >= kDirectSectors) break;
    const bool follows = run->End() == sector ||
                         (run->End() < sector && sector - run->End() <= kGapSectors &&
                          highestBefore + 1 == run->End());
    if (!follows) continue;
    if (sector + count - run->startSector <= kRunSectors) {
      std::memset(run->data.get() + run->sectors * kSectorBytes, 0,
                  (sector - run->End()) * kSectorBytes);
      fill(run->data.get() + (sector - run->startSector) * kSectorBytes);
      run->sectors = sector + count - run->startSector;
      run->lastUse = ++dev.useClock;
      return;
    }
    // Full: write it out and go on after it in the same memory.
    FlushRun(dev, *run);
    run->startSector = sector;
    fill(run->data.get());
    run->sectors = count;
    run->lastUse = ++dev.useClock;
    return;
  }
  if (count >= kDirectSectors) {
    direct(sector * kSectorBytes);
    return;
  }
  if (dev.pending.size() >= kMaxRuns) {
    auto oldest = std::min_element(dev.pending.begin(), dev.pending.end(),
                                   [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
    RetireRun(dev, static_cast<size_t>(oldest - dev.pending.begin()));
  }
  auto run = std::make_unique<PendingRun>();
  if (dev.spareRuns.empty()) {
    run->data.reset(new uint8_t[kRunSectors * kSectorBytes]);
  } else {
    run->data = std::move(dev.spareRuns.back());
    dev.spareRuns.pop_back();
  }
  fill(run->data.get());
  run->startSector = sector;
  run->sectors = count;
  run->lastUse = ++dev.useClock;
  dev.pending.push_back(std::move(run));
}

// Copies host bytes into the image file through a buffer of ours, in
// chunks that end where the image's write pieces end.
void CopyThroughBuffer(ImageDevice& dev, int hostFd, uint64_t hostOffset, uint64_t imageOffset,
                       uint64_t bytes) {
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(bytes, kWritePiece)));
  while (bytes > 0) {
    const uint64_t n = std::min<uint64_t>(bytes, kWritePiece - imageOffset % kWritePiece);
    ReadHostBytes(hostFd, hostOffset, buffer.data(), static_cast<uint32_t>(n));
    WriteAll(dev, buffer.data(), n, imageOffset);
    hostOffset += n;
    imageOffset += n;
    bytes -= n;
  }
}

// Copies a long run of host bytes into the image file. Where the host file
// and the image have the same place within the kernel's large pages, the
// kernel copies them without our memory; elsewhere (the usual case, as the
// image's clusters start anywhere) it would fill the image's pages in small
// pieces, which is slower than one read into our buffer and one write.
// Whatever the kernel cannot copy (another kind of file system, a host file
// that became shorter, an error on either side) goes through the buffer,
// which tells a host read error from an image write error.
void CopyLongRun(ImageDevice& dev, int hostFd, uint64_t hostOffset, uint64_t imageOffset,
                 uint64_t bytes) {
  while (bytes > 0 && (imageOffset - hostOffset) % kKernelCopyAlignment == 0) {
    auto in = static_cast<loff_t>(hostOffset);
    auto out = static_cast<loff_t>(imageOffset);
    const ssize_t n = copy_file_range(hostFd, &in, dev.file, &out,
                                      static_cast<size_t>(std::min<uint64_t>(bytes, 1u << 30)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    hostOffset += static_cast<uint64_t>(n);
    imageOffset += static_cast<uint64_t>(n);
    bytes -= static_cast<uint64_t>(n);
  }
  if (bytes > 0) CopyThroughBuffer(dev, hostFd, hostOffset, imageOffset, bytes);
}

// Keeps the read block equal to the latest bytes of the sectors it holds.
void NoteWritten(ImageDevice& dev, const uint8_t* data, uint32_t sector, uint32_t count) {
  ReadBlock& block = *dev.readBlock;
  if (block.sectors == 0 || sector >= block.End() || sector + count <= block.startSector) return;
  if (!data) {
    block.sectors = 0;
    return;
  }
  const uint32_t from = std::max(sector, block.startSector);
  const uint32_t to = std::min(sector + count, block.End());
  std::memcpy(block.data.get() + (from - block.startSector) * kSectorBytes,
              data + (from - sector) * kSectorBytes, (to - from) * kSectorBytes);
}

}  // namespace

int WriteImageSectors(const uint8_t* data, uint32_t sector, uint32_t count) {
  if (count == 0) return 0;
  ImageDevice& dev = *g_device;
  NoteWritten(dev, data, sector, count);
  const uint64_t bytes = count * kSectorBytes;
  PlaceSectors(
      dev, sector, count, [&](uint8_t* to) { std::memcpy(to, data, bytes); },
      [&](uint64_t offset) { WriteAll(dev, data, bytes, offset); });
  return 0;
}

void CopyHostSectors(int hostFd, uint64_t hostOffset, uint32_t sector, uint32_t count) {
  if (count == 0) return;
  ImageDevice& dev = *g_device;
  NoteWritten(dev, nullptr, sector, count);
  const uint64_t bytes = count * kSectorBytes;
  PlaceSectors(
      dev, sector, count,
      [&](uint8_t* to) { ReadHostBytes(hostFd, hostOffset, to, static_cast<uint32_t>(bytes)); },
      [&](uint64_t offset) { CopyLongRun(dev, hostFd, hostOffset, offset, bytes); });
}

void ReadHostBytes(int hostFd, uint64_t offset, uint8_t* out, uint32_t bytes) {
  while (bytes > 0) {
    const ssize_t n = pread(hostFd, out, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw HostReadError(Reason());
    if (n == 0) throw HostReadError("the file became shorter");
    out += n;
    bytes -= static_cast<uint32_t>(n);
    offset += static_cast<uint64_t>(n);
  }
}

int ImageDeviceControl(int code, uint32_t* out) {
  switch (code) {
    case kControlSync: return 0;
    case kControlSectorCount: *out = g_device->sectorCount; return 0;
    case kControlSectorSize: *out = g_device->sectorSize; return 0;
    case kControlEraseBlock: *out = 131072; return 0;
    default: return kControlUnknownCode;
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
