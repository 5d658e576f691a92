#include "movie/movie_file.h"

#include <algorithm>
#include <cstring>

namespace movie {

bool MovieFile::Failed(const char* what) {
  writeFailed_ = true;
  if (error_.empty()) error_ = std::string(what) + " " + path_.string() + ": " + file_.Error();
  return false;
}

bool MovieFile::Create(const std::filesystem::path& path) {
  path_ = path;
  length_ = 0;
  beyond_ = 0;
  writeFailed_ = false;
  error_.clear();
  std::memset(head_, 0, sizeof head_);
  if (!file_.Create(path.string())) {
    error_ = "cannot create " + path.string() + ": " + file_.Error();
    return false;
  }
  return true;
}

void MovieFile::KeepHead(uint64_t offset, const void* data, size_t size) {
  if (offset >= kMovieHeaderSize) return;
  const size_t n = std::min<uint64_t>(size, kMovieHeaderSize - offset);
  std::memcpy(head_ + offset, data, n);
}

bool MovieFile::Append(const void* data, size_t size) {
  if (writeFailed_) return false;
  if (size == 0) return true;
  // Written at the end as counted here, not at the descriptor's position:
  // records placed by other threads do not move that.
  if (!file_.WriteAt(length_, data, size)) return Failed("cannot write");
  KeepHead(length_, data, size);
  length_ += size;
  return true;
}

bool MovieFile::AppendZeros(uint64_t count) {
  static const uint8_t zeros[4096] = {};
  while (count > 0) {
    const size_t n = count < sizeof zeros ? size_t(count) : sizeof zeros;
    if (!Append(zeros, n)) return false;
    count -= n;
  }
  return true;
}

bool MovieFile::PadTo16() { return AppendZeros(MoviePadding(length_)); }

void MovieFile::Reserve(uint64_t length) {
  if (writeFailed_ || length <= length_) return;
  file_.Preallocate(length);
  beyond_ = std::max(beyond_, length);
}

bool MovieFile::WritePlaced(uint64_t offset, const void* data, size_t size) const {
  return file_.WriteAtFromAnyThread(offset, data, size);
}

void MovieFile::NotePlaced(uint64_t end) { beyond_ = std::max(beyond_, end); }

void MovieFile::TakePlaced(uint64_t size) { length_ += size; }

bool MovieFile::CutToLength() {
  if (writeFailed_) return false;
  if (beyond_ <= length_) return true;
  if (!file_.Truncate(length_)) return Failed("cannot write");
  beyond_ = length_;
  return true;
}

bool MovieFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (writeFailed_) return false;
  // Only bytes already appended are rewritten: the file's end stays where
  // the appends put it.
  if (offset > length_ || size > length_ - offset) {
    if (error_.empty()) error_ = "cannot write " + path_.string() + ": past the end of the file";
    writeFailed_ = true;
    return false;
  }
  if (!file_.WriteAt(offset, data, size)) return Failed("cannot write");
  KeepHead(offset, data, size);
  return true;
}

bool MovieFile::ReadAt(uint64_t offset, void* data, size_t size) {
  if (offset > length_ || size > length_ - offset || offset + size > kMovieHeaderSize) {
    if (error_.empty()) error_ = "cannot read " + path_.string() + ": only its header is read back";
    return false;
  }
  std::memcpy(data, head_ + offset, size);
  return true;
}

bool MovieFile::Commit() {
  if (writeFailed_) {
    file_.Discard();
    return false;
  }
  if (!file_.Commit()) return Failed("cannot write");
  return true;
}

void MovieFile::Discard() { file_.Discard(); }

}  // namespace movie
