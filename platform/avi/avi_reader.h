// A small reader for RIFF AVI files: the main header's frame size, the first
// video stream's header (rate, scale, start, length) and the raw bytes of each
// of its samples in file order, zero-length samples included. Samples are
// found by walking the "movi" lists (and the "movi" lists of any following
// "AVIX" parts), so no index is needed. Every chunk size is checked against
// its container and the file; nothing is read past either.
#pragma once

#include "platform/files/host_files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct AviFileInfo {
  uint32_t width = 0;   // from the main header
  uint32_t height = 0;
  uint32_t streams = 0;
};

struct AviStreamInfo {
  uint32_t handler = 0;  // fourcc of the codec, as stored
  uint32_t scale = 0;
  uint32_t rate = 0;
  uint32_t start = 0;
  uint32_t length = 0;   // frames, as the stream header says
  uint32_t frameWidth = 0;   // from the stream's bitmap header
  uint32_t frameHeight = 0;
  int streamNumber = -1;     // position among the file's streams
};

class AviReader {
 public:
  enum class ReadResult { Ok, OutOfRange, TooLarge, IoError };

  AviReader() = default;
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  // Opens and parses the file; false with Error() set when it is not a
  // readable AVI file with a video stream.
  bool Open(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Error() const { return error_; }

  const AviFileInfo& FileInfo() const { return fileInfo_; }
  const AviStreamInfo& VideoStream() const { return video_; }

  // Samples of the video stream found in the file, in order.
  size_t SampleCount() const { return samples_.size(); }
  uint32_t SampleSize(size_t index) const;

  // Reads sample `index` into `buffer`; TooLarge when it does not fit
  // `capacity` (nothing is read then).
  ReadResult ReadSample(size_t index, void* buffer, size_t capacity, size_t* bytesRead);
  // Reads sample `index` whole into `out`.
  ReadResult ReadSample(size_t index, std::vector<uint8_t>& out);

 private:
  struct Sample {
    uint64_t offset;
    uint32_t size;
  };
  struct Chunk {
    uint32_t id;
    uint64_t dataOffset;
    uint32_t size;
    uint64_t next;  // offset of the following chunk (size padded to even)
  };

  bool Fail(const std::string& message);
  bool ReadAt(uint64_t offset, void* buffer, size_t size);
  bool ReadChunkHeader(uint64_t offset, uint64_t end, Chunk& chunk, const char* where);
  bool ParseRiff(uint64_t offset, uint64_t end, bool first);
  bool ParseHeaderList(uint64_t offset, uint64_t end);
  bool ParseStreamList(uint64_t offset, uint64_t end, int streamNumber);
  bool ParseMovieList(uint64_t offset, uint64_t end, int depth);

  InputFile file_;
  uint64_t fileSize_ = 0;
  std::string error_;
  AviFileInfo fileInfo_;
  AviStreamInfo video_;
  bool sawHeader_ = false;
  bool sawMovie_ = false;
  int streamsSeen_ = 0;
  uint32_t videoIds_[2] = {0, 0};  // "NNdc" and "NNdb"
  std::vector<Sample> samples_;
};

// A fourcc from its four characters.
constexpr uint32_t FourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

}  // namespace platform
