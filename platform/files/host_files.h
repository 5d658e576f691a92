// The one way in and out for host files.
//
// Reading: a path is opened without blocking and only a regular file is
// accepted, so a FIFO, socket, terminal or device never blocks a tool and a
// folder never reaches a reader that would take its size for a length.
//
// Writing: an output file is written to a new file in its target's folder and
// put in place (renamed over the target) only when it is complete, so a
// failed run leaves an older file of that name exactly as it was and no
// temporary file behind. A symbolic link is written through to the file it
// names; the new file keeps the older file's permission bits.
//
// Where the folder takes no new file but the older target may be read and
// written, the new bytes are put together in an unnamed temporary file and
// copied over the target only at Commit(). The copy first keeps the bytes it
// will overwrite, then grows the target to its new length (or sets its space
// aside) before any older byte changes, so that a file size limit or a full
// disk fail while the target is still whole; overwriting blocks a file
// already has needs no new ones, so neither the copy nor putting the kept
// bytes back when it fails anyway can run out of room. A longer older file
// is cut to the new length last. Where that cannot be promised (the older
// file cannot be read back, or its file system writes every change to new
// blocks) the target is refused untouched, with a reason naming the folder.
//
// No function here throws; failures come back as false with a reason text.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Makes a file size limit a write error (EFBIG) instead of a signal that ends
// the program. Every program calls it at start; the writers call it too.
void IgnoreFileSizeSignal();

// A host file opened to read.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(const std::string& path) { Open(path); }
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;

  // Opens `path`. Anything but a regular file is refused at once: "is a
  // folder", "is not a regular file", or the system's text for the error.
  bool Open(const std::string& path);
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // The size when the file was opened.
  std::uint64_t Size() const { return size_; }
  const std::string& Error() const { return error_; }

  // Reads up to `size` bytes from the current position; -1 on an error.
  long long Read(void* data, std::size_t size);
  // Reads exactly `size` bytes; false on an error or when the file ends first.
  bool ReadExactly(void* data, std::size_t size);
  // Reads exactly `size` bytes at `offset` without moving the position.
  bool ReadAt(std::uint64_t offset, void* data, std::size_t size);
  // Moves the position; false when it cannot be moved there.
  bool Seek(std::uint64_t offset);

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string error_;
};

// Reads a whole regular file. Files larger than `maxSize` are refused ("is
// too large") before anything is allocated.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::string* reason = nullptr,
                   std::uint64_t maxSize = std::uint64_t(1) << 40);
bool ReadWholeFile(const std::string& path, std::string& out, std::string* reason = nullptr,
                   std::uint64_t maxSize = std::uint64_t(1) << 40);

// True when `path` names a regular file (following links); never opens it.
bool IsRegularFile(const std::string& path);

// True when `path` names an existing file that a save must not replace: the
// system refuses this user write access (a read-only file system, another
// owner's file), or its permission bits let no one write it, the form a
// read-only file takes here (which even the superuser's saves respect).
// Follows links; never opens the file.
bool IsWriteProtected(const std::string& path);

// True when both paths name one file: the same device and inode once links
// are followed, so a hard link is the file too. Paths of which neither
// exists are one file when they come to the same place once links are
// followed (a dangling link to a file yet to be made).
bool IsSameFile(const std::string& a, const std::string& b);

// The reason an OutputFile gives for a target that is one of its sources.
extern const char kSameFileAsSource[];

// The file a path finally names: symbolic links followed (also a dangling
// last link, whose target is then the file to create). Returns `path` itself
// when it is no link.
std::string ResolveLinks(const std::string& path);

// A new file written beside its target and put in place by Commit().
// Destroying it, or Discard(), before Commit() removes the new file and leaves
// the target as it was.
class OutputFile {
 public:
  OutputFile() = default;
  explicit OutputFile(const std::string& target) { Create(target); }
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The files the run reads to make this one. Create() refuses a target that
  // is one of them (kSameFileAsSource), before anything is written, so that a
  // tool never replaces one of its own inputs.
  void SetSources(std::vector<std::string> sources) { sources_ = std::move(sources); }

  // Starts a new file for `target`. False (with Error()) when the target is
  // not a regular file or is one of the sources, or when neither a new file
  // in the target's folder nor, failing that, a copy over the target itself
  // can be made safely.
  bool Create(const std::string& target);

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // The path that will hold the file: the target with its links followed.
  const std::string& Target() const { return target_; }
  // The new file being written beside the target; empty when the target is
  // written in place (the new bytes are then in an unnamed temporary file).
  const std::string& WorkingPath() const { return working_; }
  bool InPlace() const { return inPlace_; }
  // The first error met; empty while all went well.
  const std::string& Error() const { return error_; }
  bool Failed() const { return !error_.empty(); }

  // Appends bytes at the current position; after the first failure every
  // further write fails and the error is kept.
  bool Write(const void* data, std::size_t size);
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // The same from any thread while the owner goes on writing other bytes:
  // the error state is neither read nor changed, so a failure only gives
  // false (the owner writes those bytes again itself to learn why).
  bool WriteAtFromAnyThread(std::uint64_t offset, const void* data, std::size_t size) const;
  // Sets aside disk space for the first `size` bytes without changing the
  // file's length, so that the writes that follow need not allocate it one
  // by one. A hint only: a file system that cannot do it is left as it was.
  void Preallocate(std::uint64_t size);
  // Records a failure found by the caller (a failed source), so that Commit()
  // refuses.
  void Fail(const std::string& reason);
  // Sets the file's length.
  bool Truncate(std::uint64_t size);
  // Flushes the file to the disk at Commit().
  void SyncOnCommit(bool sync) { sync_ = sync; }
  // Closes the file and puts it in place. False, with the target left as it
  // was and the new file removed, when anything failed.
  bool Commit();
  // Removes the new file; the target stays as it was.
  void Discard();

 private:
  friend bool CommitTogether(const std::vector<OutputFile*>& files, std::string* reason);
  bool Finish();  // flush and close, keeping the new file
  void Record(const std::string& what, int error);
  bool OpenInPlace(int createError, dev_t device, ino_t inode);
  // In place: copies the new bytes over the target, keeping a copy of the
  // older file until Discard(); on a failure the target is put back and
  // false returned.
  bool Overwrite();
  // In place: cuts a longer older file to the new length, the last step.
  bool Settle();
  // In place: puts the older bytes kept by Overwrite() back.
  void PutOlderBack();

  int fd_ = -1;
  std::string target_;
  std::string working_;
  std::string error_;
  bool inPlace_ = false;
  bool sync_ = false;
  bool hasMode_ = false;
  mode_t mode_ = 0;
  std::vector<std::string> sources_;
  // In place: the older target, a copy of the older file kept while it is
  // overwritten, the two lengths, how much of the older file has been
  // overwritten, and whether its tail has been cut off.
  int targetFd_ = -1;
  int keptFd_ = -1;
  std::uint64_t olderSize_ = 0;
  std::uint64_t newSize_ = 0;
  std::uint64_t overwritten_ = 0;
  bool cut_ = false;
};

// Puts several files in place together: either every target gets its new
// file, or every target is left as it was (older files are restored when a
// later rename fails). Files already failed make the whole set fail.
bool CommitTogether(const std::vector<OutputFile*>& files, std::string* reason = nullptr);

// Writes a whole file through an OutputFile.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    std::string* reason = nullptr);
bool WriteWholeFile(const std::string& path, const void* head, std::size_t headSize,
                    const void* body, std::size_t bodySize, std::string* reason = nullptr);

}  // namespace platform
