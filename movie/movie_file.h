// The .movie file being written: appends at its end, rewrites the header and
// frame table in place, and keeps the first error (a full disk, say) so that
// callers can report it and remove the partial file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class MovieFile {
 public:
  MovieFile() = default;
  ~MovieFile();
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  // Creates the file or truncates an existing one, for reading and writing.
  bool Create(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }

  // Appends at the end of the file.
  bool Append(const void* data, size_t size);
  bool AppendZeros(uint64_t count);
  // Appends zeros up to the next multiple of 16.
  bool PadTo16();
  uint64_t Length() const { return length_; }

  // Rewrites or reads back bytes already in the file.
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  bool ReadAt(uint64_t offset, void* data, size_t size);

  // Closes the file; false when the last writes could not be completed.
  bool Close();

  // True once a write (or the close) has failed; Error() tells why.
  bool WriteFailed() const { return writeFailed_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* what, int error);
  bool WriteFully(uint64_t offset, const void* data, size_t size);

  int fd_ = -1;
  std::filesystem::path path_;
  uint64_t length_ = 0;
  bool writeFailed_ = false;
  std::string error_;
};
