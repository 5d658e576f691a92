// Packing the frames of an intermediate Motion-JPEG AVI file into a .movie
// file, and the worker that packs one movie (frames, then sound) and reports.
#pragma once

#include "movie/movie_file.h"
#include "movie/movie_format.h"
#include "movie/packer_host.h"
#include "platform/avi/avi_reader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace movie {

// Frames are read through one buffer of this size.
constexpr size_t kFrameBufferSize = 8388608;

enum class FrameEncodeStatus {
  Ok,        // `out` holds the record
  Failed,    // the frame could not be decoded or encoded: an empty record
  TooLarge,  // the frame is wider or higher than a surface may be: an empty record
  WrongSize, // the frame is not the size it was expected to be: the run ends
};

// The size every frame of a clip must have; 0 x 0: any size.
struct FrameSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// Turns one AVI sample into the bytes of its record (appended to `out`).
using FrameEncoder = std::function<FrameEncodeStatus(const uint8_t* data, size_t size, std::vector<uint8_t>& out)>;

// The record encoder for a frame format (MOVIE_FRAME_JPEG or MOVIE_FRAME_SURF),
// which finds a decoded frame of another size than `expected` WrongSize.
FrameEncoder FrameEncoderFor(uint32_t frameFormat, FrameSize expected = {});

enum class PackFailure {
  None,
  Avi,        // the AVI file could not be opened or a frame could not be read
  Write,      // writing the movie failed (a full disk)
  TooLarge,   // an offset would not fit its 32-bit field
  FrameSize,  // the frames are not the size the AVI file's header gives, or
              // that size is larger than a surface may be
  Stopped,    // the run was asked to stop
};

struct PackOptions {
  // The largest value the 32-bit offset fields may take; tests lower it.
  uint64_t maxOffset = 0xFFFFFFFFu;
  // Replaces the encoder of the frame format when set. It is called from
  // several threads at once.
  FrameEncoder encoder;
  // Threads that decode and encode frames; 0: one per core.
  unsigned threads = 0;
  // Records of this many bytes are written by the threads that encode them,
  // at the place they take when every record before them has this size too
  // (as the surface frames of one clip do); others are written in frame
  // order. 0: surface frames of the AVI's width and height, no size for
  // JPEG frames.
  size_t placedRecordSize = 0;
  // When set and true, the packing ends before the next frame (Stopped).
  const std::atomic<bool>* stop = nullptr;
};

struct PackError {
  PackFailure kind = PackFailure::None;
  std::string message;
};

// Writes the header, the frame table and one record per frame of the AVI's
// first video stream to `movieFile` (which must be empty). Gives the AVI's
// file information and the number of frames packed.
bool PackVideoFrames(const std::filesystem::path& aviPath, MovieFile& movieFile, platform::AviFileInfo& fileInfo,
                     uint32_t& frameCount, uint32_t frameFormat, PackerHost& host,
                     const PackOptions& options = {}, PackError* error = nullptr);

struct ConvertJob {
  std::filesystem::path aviPath;
  std::filesystem::path wavPath;  // empty: no sound
  std::filesystem::path moviePath;
  uint32_t frameFormat = MOVIE_FRAME_JPEG;
  int fps = 24;  // the dialog's FPS value, for the rate in the closing message
  PackOptions options;
};

// The worker: packs the movie, deletes the intermediate files, shows the
// outcome and gives the window back on every path. True when the movie was
// written whole.
bool ConvertThreadProc(const ConvertJob& job, PackerHost& host);

}  // namespace movie
