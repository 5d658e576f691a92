// The .movie file being written: appends at its end, rewrites the header and
// frame table in place, and keeps the first error (a full disk, a file size
// limit) so that callers can report it. The file is written beside its
// target and put in place by Commit() only when whole: a failed run leaves
// an older movie of that name as it was, and no partial file.
#pragma once

#include "movie/movie_format.h"
#include "platform/files/host_files.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace movie {

class MovieFile {
 public:
  MovieFile() = default;
  ~MovieFile() = default;  // an uncommitted file is removed
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  // Starts a new file for `path`; an older file stays until Commit().
  bool Create(const std::filesystem::path& path);
  bool IsOpen() const { return file_.IsOpen(); }
  const std::filesystem::path& Path() const { return path_; }

  // Appends at the end of the file.
  bool Append(const void* data, size_t size);
  bool AppendZeros(uint64_t count);
  // Appends zeros up to the next multiple of 16.
  bool PadTo16();
  uint64_t Length() const { return length_; }

  // Frame records may be written by other threads at the place they will
  // take (WritePlaced) while this object appends; the owner then counts
  // them as appended, in order (TakePlaced). Bytes placed beyond the final
  // end, and disk space set aside (Reserve) but not used, are cut off by
  // CutToLength().
  void Reserve(uint64_t length);
  bool WritePlaced(uint64_t offset, const void* data, size_t size) const;
  void NotePlaced(uint64_t end);
  void TakePlaced(uint64_t size);
  bool CutToLength();

  // Rewrites bytes already in the file.
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  // Reads back bytes of the header (the first 48 bytes) as last written.
  bool ReadAt(uint64_t offset, void* data, size_t size);

  // Closes the file and puts it in place; false (the target left as it was)
  // when a write failed or the file could not be completed.
  bool Commit();
  // Removes the new file; the target stays as it was.
  void Discard();

  // True once a write (or the commit) has failed; Error() tells why.
  bool WriteFailed() const { return writeFailed_; }
  const std::string& Error() const { return error_; }

 private:
  bool Failed(const char* what);
  void KeepHead(uint64_t offset, const void* data, size_t size);

  platform::OutputFile file_;
  std::filesystem::path path_;
  uint64_t length_ = 0;
  uint64_t beyond_ = 0;  // how far bytes were placed or space set aside
  uint8_t head_[kMovieHeaderSize] = {};
  bool writeFailed_ = false;
  std::string error_;
};

}  // namespace movie
