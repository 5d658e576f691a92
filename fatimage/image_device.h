// The image file that DiskCaster's FAT engine works on: a pre-sized file of
// 512-byte sectors, trimmed after its highest written sector when it is
// closed and optionally followed by the 4-byte word sum of everything before.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/host_files.h"

namespace fatimage {

// A failed read or write of the image file. It ends the whole generation;
// the text names the file and the system's reason.
class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed read of a host file whose bytes the device copies into the image.
// The text is the system's reason.
class HostReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PendingRun;
struct ReadBlock;

struct ImageDevice {
  uint32_t sectorCount = 0;  // size in MiB x 2048
  uint32_t sectorSize = 512;
  int file = -1;             // the image file, open for reading and writing
  uint32_t highestSector = 0;
  uint32_t sum = 0;          // the word sum, computed at close
  std::string path;
  // The image is built in a new file beside `path`, which takes its place
  // only when the image is complete (CloseImageDevice); `file` is its
  // descriptor.
  std::unique_ptr<platform::OutputFile> output;
  // Writes not yet handed to the file: contiguous runs of sectors, merged so
  // that a file's clusters reach the disk in large writes. Reads see them.
  std::vector<std::unique_ptr<PendingRun>> pending;
  std::vector<std::unique_ptr<uint8_t[]>> spareRuns;  // memory of runs written out
  uint64_t useClock = 0;
  std::unique_ptr<ReadBlock> readBlock;
  ~ImageDevice();
};

// The open device, null when no image is open.
ImageDevice* CurrentImageDevice();

// Starts the image file (a new file beside `path`; an older file of that
// name stays as it is until the image is complete), sizes it to sizeMiB x
// 1 MiB and registers the device. False, with nothing registered and no file
// left behind, when the file cannot be made or sized.
bool OpenImageDevice(const std::string& path, uint32_t sizeMiB, std::string* error = nullptr);
// The same with a length in sectors, for devices that are not whole MiB.
bool OpenImageDeviceSectors(const std::string& path, uint32_t sectorCount,
                            std::string* error = nullptr);

// Sector I/O at byte offset sector x 512 (64-bit). Throw ImageFileError.
void ReadImageSector(uint32_t sector, uint8_t* buffer);
int WriteImageSectors(const uint8_t* data, uint32_t sector, uint32_t count);
// Writes `count` sectors at `sector` with the bytes of the host file `hostFd`
// from byte `hostOffset` on: short runs are read into the held runs, long
// ones go straight to the file (copied in the kernel where host and image
// offsets agree within 64 KiB, else through one small buffer).
// Throws HostReadError when the host file cannot be read or ends first, and
// ImageFileError when the image cannot be written.
void CopyHostSectors(int hostFd, uint64_t hostOffset, uint32_t sector, uint32_t count);
// Reads exactly `bytes` bytes of a host file at `offset`; throws HostReadError.
void ReadHostBytes(int hostFd, uint64_t offset, uint8_t* out, uint32_t bytes);

// Control queries: 0 when answered, kControlUnknownCode for any other code.
constexpr int kControlSync = 0;         // nothing to do: writes reach the file
constexpr int kControlSectorCount = 1;
constexpr int kControlSectorSize = 2;
constexpr int kControlEraseBlock = 3;   // erase-block size in bytes
constexpr int kControlUnknownCode = 4;
int ImageDeviceControl(int code, uint32_t* out);

// Hands every pending write to the file. Throws ImageFileError.
void FlushImageDevice();

// Trims the file to its highest written sector, appends the word sum when
// asked, closes it, puts it in place of `path` and clears the device.
// Nothing without an open device. False (with the reason in error) when the
// file could not be finished; then nothing is put in place and an older file
// of that name is left as it was.
bool CloseImageDevice(bool withSum, std::string* error = nullptr);
// Ends a failed image: removes the new file (an older one of that name stays
// as it was) and clears the device. Nothing without an open device.
void DiscardImageDevice();

// FAT time stamp: bits 25..31 year - 1980, 21..24 month, 16..20 day,
// 11..15 hour, 5..10 minute, 0..4 seconds / 2.
uint32_t PackFatTime(const std::tm& local);
// The stamp of the current local time (or of the clock set for tests).
uint32_t GetFatTime();
// Replaces the clock (tests use a fixed one); an empty function restores it.
void SetFatClock(std::function<uint32_t()> clock);

}  // namespace fatimage
