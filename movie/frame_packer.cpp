#include "movie/frame_packer.h"

#include "movie/movie_format.h"
#include "movie/wave_audio.h"
#include "surface/surface_format.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace movie {

namespace {

const char kTooLargeFrameText[] = "\"%s\":Imge Width or Height is too big  (>4096) is too big\n";
const char kOffsetsTooLarge[] = "the movie would be larger than its 32-bit offsets can address (4 GiB)";

std::string TooLargeFrameMessage() {
  char text[128];
  std::snprintf(text, sizeof text, kTooLargeFrameText, "");
  return text;
}

// "W x H", for messages.
std::string SizeText(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Threads that decode and encode frames: as asked, or one per core this
// process may run on.
unsigned EncoderThreads(unsigned asked) {
  if (asked > 0) return std::min(asked, 64u);
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned cores = 0;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = unsigned(CPU_COUNT(&set));
  if (cores == 0) cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, 64u);
}

// The record of a 24-bit frame of the AVI's size written as a surface (the
// size every surface record of a Motion-JPEG clip has); 0 when no surface
// of that size can be made.
size_t SurfaceRecordSize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > surface::SURF_MAX_DIMENSION || height > surface::SURF_MAX_DIMENSION) return 0;
  return surface::SURF_HEADER_SIZE + size_t(surface::SurfacePitch(int(width), surface::SURF_BPP_RGB565)) * height;
}

// One frame between its read and its write.
struct FrameSlot {
  uint32_t index = 0;
  platform::AviReader::ReadResult read = platform::AviReader::ReadResult::Ok;
  std::vector<uint8_t> sample;
  std::vector<uint8_t> record;
  FrameEncodeStatus status = FrameEncodeStatus::Failed;
  bool placed = false;      // the record and its padding were written at placedAt
  uint64_t placedAt = 0;
  uint64_t generation = 0;  // of the placement they were written under
  // The frame (index + 1) last submitted to the encoder threads and the one
  // they last finished; 0: none. Guarded by `mutex`, which hands the fields
  // above from the packer to the thread that encodes the frame and back.
  uint64_t submitted = 0;
  uint64_t done = 0;
  std::mutex mutex;
  std::condition_variable changed;
};

void EncodeSlot(const FrameEncoder& encoder, FrameSlot& slot) {
  slot.record.clear();
  // An empty sample (a repeated frame) gives an empty record.
  slot.status = slot.sample.empty() ? FrameEncodeStatus::Failed
                                    : encoder(slot.sample.data(), slot.sample.size(), slot.record);
  if (slot.status != FrameEncodeStatus::Ok) slot.record.clear();
}

// Where encoder threads write records of the placed size themselves: frame
// `frame` starts at `offset` and every later one a padded record further on,
// as long as all records in between have that size. The packer knows when
// one has not, and starts a new generation from the frame after it; records
// placed under an older generation are written again in order.
struct Placement {
  size_t recordSize = 0;  // 0: records are only written in order
  uint64_t paddedSize = 0;
  uint64_t maxOffset = 0;
  uint32_t frame = 0;
  uint64_t offset = 0;
  uint64_t generation = 0;
};

// Threads that encode the frames of a ring of slots, frame n in slot
// n % size: each thread takes the next frame number and waits for that
// frame to be submitted, so the frames are started in order; records of the
// placed size are written by them too. The packer waits for each frame in
// turn. Every hand-over goes through the frame's own slot, so a thread is
// woken only by the frame it waits for (a wake-up costs tens of
// microseconds on a virtual machine), and the locks all threads share are
// held for a few instructions only. Destroying the pool drops frames not yet started and
// waits for the ones being encoded or written.
class EncoderPool {
 public:
  EncoderPool(const FrameEncoder& encoder, unsigned threads, std::vector<FrameSlot>& slots, uint32_t count,
              const MovieFile& movie, const Placement& placement)
      : encoder_(encoder),
        slots_(slots),
        count_(count),
        movie_(movie),
        recordSize_(placement.recordSize),
        paddedSize_(placement.paddedSize),
        placement_(placement) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~EncoderPool() {
    stop_ = true;
    for (FrameSlot& slot : slots_) {
      // Taken so that no thread is between its look at stop_ and its sleep.
      { std::lock_guard lock(slot.mutex); }
      slot.changed.notify_all();
    }
    for (std::thread& t : threads_) t.join();
  }
  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  // The slot holds frame slot.index, read; the frames before it were
  // submitted already.
  void Submit(FrameSlot& slot) {
    {
      std::lock_guard lock(slot.mutex);
      slot.placed = false;
      slot.submitted = uint64_t(slot.index) + 1;
    }
    slot.changed.notify_all();
  }

  void Wait(FrameSlot& slot) {
    std::unique_lock lock(slot.mutex);
    slot.changed.wait(lock, [&] { return slot.done == uint64_t(slot.index) + 1; });
  }

  // Records are placed from `frame` on, the first at `offset`. Waits for the
  // writes still running under the older generation, so that none of them
  // lands after the bytes the packer writes next. Returns the new
  // generation.
  uint64_t PlaceFrom(uint32_t frame, uint64_t offset) {
    std::unique_lock lock(placeMutex_);
    awaitingPlaced_ = true;
    placedWritten_.wait(lock, [&] { return placing_ == 0; });
    awaitingPlaced_ = false;
    placement_.frame = frame;
    placement_.offset = offset;
    return ++placement_.generation;
  }

 private:
  void Run() {
    for (;;) {
      const uint64_t frame = next_.fetch_add(1, std::memory_order_relaxed);
      if (frame >= count_) return;
      FrameSlot& slot = slots_[size_t(frame % slots_.size())];
      {
        std::unique_lock lock(slot.mutex);
        slot.changed.wait(lock, [&] { return slot.submitted == frame + 1 || stop_; });
        if (stop_) return;
      }
      EncodeSlot(encoder_, slot);
      if (Place(slot)) {
        WritePlaced(slot);
      } else {
        Finish(slot);
      }
    }
  }

  static void Finish(FrameSlot& slot) {
    {
      std::lock_guard lock(slot.mutex);
      slot.done = uint64_t(slot.index) + 1;
    }
    slot.changed.notify_all();
  }

  // Gives a record of the placed size the place the current generation puts
  // it at; false when it is left to the packer.
  bool Place(FrameSlot& slot) {
    if (recordSize_ == 0 || slot.status != FrameEncodeStatus::Ok || slot.record.size() != recordSize_) return false;
    std::lock_guard lock(placeMutex_);
    const Placement& p = placement_;
    if (slot.index < p.frame) return false;
    const uint64_t at = p.offset + uint64_t(slot.index - p.frame) * p.paddedSize;
    // A record past the offset limit ends the run; the packer says so.
    if (at > p.maxOffset) return false;
    slot.placedAt = at;
    slot.generation = p.generation;
    ++placing_;
    return true;
  }

  // Placed records are written one at a time (the file system takes one
  // write to a file at a time anyway) by whichever thread finds no other
  // writing: it writes its own record, still in its cache, and then those
  // queued meanwhile, so that the writes follow each other with no thread
  // waiting for its turn, and the others go on decoding.
  void WritePlaced(FrameSlot& slot) {
    {
      std::lock_guard lock(writeMutex_);
      if (writing_) {
        writeQueue_.push_back(&slot);
        return;
      }
      writing_ = true;
    }
    for (FrameSlot* next = &slot; next;) {
      const size_t recordSize = next->record.size();
      next->record.resize(size_t(paddedSize_), 0);  // within the capacity set aside
      const bool written = movie_.WritePlaced(next->placedAt, next->record.data(), next->record.size());
      next->record.resize(recordSize);
      // A failed write is written again in order, which tells why.
      next->placed = written;
      {
        std::lock_guard lock(placeMutex_);
        if (--placing_ == 0 && awaitingPlaced_) placedWritten_.notify_all();
      }
      Finish(*next);
      std::lock_guard lock(writeMutex_);
      next = nullptr;
      if (writeQueue_.empty()) {
        writing_ = false;
      } else {
        next = writeQueue_.front();
        writeQueue_.pop_front();
      }
    }
  }

  const FrameEncoder& encoder_;
  std::vector<FrameSlot>& slots_;
  const uint64_t count_;
  const MovieFile& movie_;
  const size_t recordSize_;  // of the placement, which keeps them
  const uint64_t paddedSize_;
  std::atomic<uint64_t> next_{0};  // the next frame a thread takes
  std::atomic<bool> stop_{false};
  std::mutex placeMutex_;  // guards the three below
  Placement placement_;
  unsigned placing_ = 0;   // placed writes running
  bool awaitingPlaced_ = false;
  std::condition_variable placedWritten_;
  std::mutex writeMutex_;  // guards the two below
  std::deque<FrameSlot*> writeQueue_;
  bool writing_ = false;   // a thread is writing the queued records
  std::vector<std::thread> threads_;
};

}  // namespace

namespace {

PackError Failure(PackFailure kind, std::string message) { return {kind, std::move(message)}; }

// What the clip's headers promise, checked before anything is written: a
// video stream with a start and a length, as many frames in the file as the
// stream header says, a frame table whose end fits the offsets, and, for
// surface frames, a size a surface can hold.
std::optional<PackError> CheckClip(const platform::AviReader& avi, uint32_t frameFormat, const PackOptions& options) {
  const platform::AviFileInfo& info = avi.FileInfo();
  const uint32_t count = avi.VideoStream().length;
  // A stream header that promises more frames than the file holds fails
  // before a table of its size is made.
  if (avi.SampleCount() < count)
    return Failure(PackFailure::Avi, "the AVI file holds fewer frames than its stream header says");
  if (MovieFrameDataOffset(count) > options.maxOffset) return Failure(PackFailure::TooLarge, kOffsetsTooLarge);
  // The movie's header gives the board the frames' size: a surface movie
  // never claims more than a surface may hold.
  if (frameFormat == MOVIE_FRAME_SURF &&
      (info.width > uint32_t(surface::SURF_MAX_DIMENSION) || info.height > uint32_t(surface::SURF_MAX_DIMENSION)))
    return Failure(PackFailure::FrameSize, "the AVI file's header gives frames of " + SizeText(info.width, info.height) +
                                               ", larger than a surface may be (" +
                                               SizeText(surface::SURF_MAX_DIMENSION, surface::SURF_MAX_DIMENSION) + ")");
  return std::nullopt;
}

// The movie's header for the clip: its size and rate, the frame count and
// where the records begin (sound fields 0).
MovieHeader HeaderFor(const platform::AviReader& avi, uint32_t frameFormat) {
  const platform::AviStreamInfo& stream = avi.VideoStream();
  MovieHeader header;
  header.frameFormat = frameFormat;
  header.width = avi.FileInfo().width;
  header.height = avi.FileInfo().height;
  header.fps = stream.scale != 0 ? stream.rate / stream.scale : 0;
  header.frameCount = stream.length;
  header.frameDataOffset = uint32_t(MovieFrameDataOffset(stream.length));
  return header;
}

// Records of one size (surface frames) can be written by the threads that
// encode them, at the place they take: the size they have, if any.
Placement PlacementFor(const MovieHeader& header, const PackOptions& options) {
  Placement placement;
  placement.recordSize = options.placedRecordSize;
  if (placement.recordSize == 0 && header.frameFormat == MOVIE_FRAME_SURF && !options.encoder)
    placement.recordSize = SurfaceRecordSize(header.width, header.height);
  placement.paddedSize = placement.recordSize + MoviePadding(placement.recordSize);
  placement.maxOffset = options.maxOffset;
  placement.offset = header.frameDataOffset;
  return placement;
}

// Why a frame that could not be read ends the run.
PackError ReadFailure(platform::AviReader::ReadResult read, uint32_t frame) {
  switch (read) {
    case platform::AviReader::ReadResult::TooLarge:
      return Failure(PackFailure::Avi, "frame " + std::to_string(frame) + " is larger than the frame buffer");
    case platform::AviReader::ReadResult::OutOfRange:
      return Failure(PackFailure::Avi, "the AVI file holds fewer frames than its stream header says");
    default:
      return Failure(PackFailure::Avi, "cannot read frame " + std::to_string(frame) + " of the AVI file");
  }
}

// The frames of one clip from their read to their record. Frames are read
// in order and decoded and encoded on every core, a bounded number of
// frames ahead of the one being written; records are written, and progress
// and messages given, strictly in frame order, so the file is the same
// whatever the number of threads.
class FrameRun {
 public:
  FrameRun(platform::AviReader& avi, MovieFile& movieFile, const MovieHeader& header, const Placement& placement,
           const FrameEncoder& encoder, const PackOptions& options, PackerHost& host)
      : avi_(avi),
        movie_(movieFile),
        options_(options),
        host_(host),
        encoder_(encoder),
        count_(header.frameCount),
        dataOffset_(header.frameDataOffset),
        width_(header.width),
        height_(header.height),
        placement_(placement),
        table_(size_t(count_) * 4) {
    const unsigned threads = EncoderThreads(options.threads);
    const size_t window = threads > 1 ? size_t(threads) * 2 : 1;
    slots_ = std::vector<FrameSlot>(std::min<size_t>(window, std::max<uint32_t>(count_, 1)));
    if (threads > 1 && count_ > 1) pool_.emplace(encoder_, threads, slots_, count_, movie_, placement_);
  }

  // Packs every frame; the failure that ended the run, if one did.
  std::optional<PackError> PackAll() {
    for (uint32_t i = 0; i < count_; ++i) {
      if (options_.stop && options_.stop->load()) return Failure(PackFailure::Stopped, "the run was stopped");
      ReadAhead(uint32_t(std::min<uint64_t>(uint64_t(i) + slots_.size(), count_)));
      FrameSlot& slot = slots_[i % slots_.size()];
      if (slot.read != platform::AviReader::ReadResult::Ok) return ReadFailure(slot.read, i);
      if (pool_) {
        pool_->Wait(slot);
      } else {
        EncodeSlot(encoder_, slot);
      }
      if (auto failure = TakeRecord(i, slot)) return failure;
      if (i % 200 == 0) host_.SetProgressPos(int(i));
    }
    return std::nullopt;
  }

  const std::vector<uint8_t>& Table() const { return table_; }

 private:
  void ReadAhead(uint32_t upTo) {
    for (; !readStopped_ && nextRead_ < count_ && nextRead_ < upTo; ++nextRead_) {
      FrameSlot& slot = slots_[nextRead_ % slots_.size()];
      slot.index = nextRead_;
      slot.sample.clear();
      slot.record.clear();
      // A placed record is padded where it is (once per slot).
      if (pool_ && placement_.recordSize > 0) slot.record.reserve(size_t(placement_.paddedSize));
      // A frame larger than the frame buffer is refused unread.
      if (avi_.SampleSize(nextRead_) > kFrameBufferSize) {
        slot.read = platform::AviReader::ReadResult::TooLarge;
      } else {
        slot.read = avi_.ReadSample(nextRead_, slot.sample);
      }
      if (slot.read != platform::AviReader::ReadResult::Ok) {
        readStopped_ = true;  // the run ends at this frame
      } else if (pool_) {
        pool_->Submit(slot);
      }
    }
  }

  // Frame i's record, encoded: its table entry, and its bytes unless a
  // thread placed them already.
  std::optional<PackError> TakeRecord(uint32_t i, const FrameSlot& slot) {
    const std::vector<uint8_t>& record = slot.record;
    // A header that lies about the frames' size would have the board read
    // every frame wrongly.
    if (slot.status == FrameEncodeStatus::WrongSize)
      return Failure(PackFailure::FrameSize, "frame " + std::to_string(i) +
                                                 " is not of the size the AVI file's header gives (" +
                                                 SizeText(width_, height_) + ")");
    if (slot.status == FrameEncodeStatus::TooLarge && !toldTooLarge_) {
      host_.ShowMessage(TooLargeFrameMessage(), MovieMessageIcon::Error);
      toldTooLarge_ = true;
    }

    if (dataOffset_ + running_ > options_.maxOffset) return Failure(PackFailure::TooLarge, kOffsetsTooLarge);
    PutU32(table_.data() + 4 * size_t(i), uint32_t(running_));
    const uint64_t padding = MoviePadding(record.size());
    if (pool_ && slot.placed) movie_.NotePlaced(slot.placedAt + placement_.paddedSize);
    if (pool_ && slot.placed && slot.placedAt == dataOffset_ + running_ && slot.generation == generation_) {
      movie_.TakePlaced(placement_.paddedSize);
    } else {
      // A record of another size moves every later one: those placed
      // already are written again in order, and placing starts anew after
      // this one once no placed write is running any more.
      if (pool_ && placement_.recordSize > 0 && record.size() + padding != placement_.paddedSize)
        generation_ = pool_->PlaceFrom(i + 1, dataOffset_ + running_ + record.size() + padding);
      if (!record.empty() && !movie_.Append(record.data(), record.size()))
        return Failure(PackFailure::Write, movie_.Error());
      if (!movie_.AppendZeros(padding)) return Failure(PackFailure::Write, movie_.Error());
    }
    running_ += record.size() + padding;
    return std::nullopt;
  }

  platform::AviReader& avi_;
  MovieFile& movie_;
  const PackOptions& options_;
  PackerHost& host_;
  const FrameEncoder& encoder_;
  const uint32_t count_;
  const uint64_t dataOffset_;
  const uint32_t width_;
  const uint32_t height_;
  const Placement placement_;
  std::vector<uint8_t> table_;
  std::vector<FrameSlot> slots_;
  std::optional<EncoderPool> pool_;  // destroyed before the slots it encodes
  uint32_t nextRead_ = 0;
  bool readStopped_ = false;
  bool toldTooLarge_ = false;
  uint64_t running_ = 0;
  uint64_t generation_ = 0;  // of the placement, changed by the packer only
};

}  // namespace

bool PackVideoFrames(const std::filesystem::path& aviPath, MovieFile& movieFile, platform::AviFileInfo& fileInfo,
                     uint32_t& frameCount, uint32_t frameFormat, PackerHost& host, const PackOptions& options,
                     PackError* error) {
  auto fail = [&](PackError failure) {
    if (error) *error = std::move(failure);
    return false;
  };

  platform::AviReader avi;
  if (!avi.Open(aviPath)) return fail(Failure(PackFailure::Avi, avi.Error()));
  const platform::AviStreamInfo& stream = avi.VideoStream();
  if (stream.start == 0xFFFFFFFFu || stream.length == 0xFFFFFFFFu)
    return fail(Failure(PackFailure::Avi, "the AVI file's video stream has no start or length"));
  fileInfo = avi.FileInfo();
  const uint32_t count = stream.length;

  host.SetProgressRange(int(count));
  host.SetProgressPos(0);
  if (auto failure = CheckClip(avi, frameFormat, options)) return fail(*failure);

  const MovieHeader header = HeaderFor(avi, frameFormat);
  uint8_t raw[kMovieHeaderSize];
  EncodeMovieHeader(header, raw);
  if (!movieFile.Append(raw, sizeof raw) || !movieFile.AppendZeros(header.frameDataOffset - kMovieHeaderSize))
    return fail(Failure(PackFailure::Write, movieFile.Error()));

  // Records placed by the threads take the file's space set aside at once:
  // the packer then only keeps the table, the progress and the messages in
  // frame order. The bytes are those of an ordered run.
  const Placement placement = PlacementFor(header, options);
  if (placement.recordSize > 0 && count > 0 &&
      header.frameDataOffset + uint64_t(count - 1) * placement.paddedSize <= options.maxOffset)
    movieFile.Reserve(header.frameDataOffset + uint64_t(count) * placement.paddedSize);

  const FrameEncoder encoder =
      options.encoder ? options.encoder : FrameEncoderFor(frameFormat, {fileInfo.width, fileInfo.height});
  FrameRun run(avi, movieFile, header, placement, encoder, options, host);
  if (auto failure = run.PackAll()) return fail(*failure);

  // Bytes placed past the end, and space set aside but not used, go.
  if (!movieFile.CutToLength()) return fail(Failure(PackFailure::Write, movieFile.Error()));
  const std::vector<uint8_t>& table = run.Table();
  if (!table.empty() && !movieFile.WriteAt(kMovieFrameTableOffset, table.data(), table.size()))
    return fail(Failure(PackFailure::Write, movieFile.Error()));
  host.SetProgressPos(int(count));
  frameCount = count;
  return true;
}

bool ConvertThreadProc(const ConvertJob& job, PackerHost& host) {
  // Files only: a folder at one of these names is nothing the run made.
  auto removeIntermediates = [&] {
    ::unlink(job.aviPath.c_str());
    if (!job.wavPath.empty()) ::unlink(job.wavPath.c_str());
  };

  // The movie is written beside its target and put in place only when whole:
  // on every failure below an older movie of that name stays as it was.
  MovieFile movie;
  if (!movie.Create(job.moviePath)) {
    removeIntermediates();
    host.GiveBack();
    return false;
  }

  platform::AviFileInfo info;
  uint32_t frames = 0;
  // A run asked to stop ends quietly: the window that asked is going.
  auto stopped = [&] {
    movie.Discard();
    removeIntermediates();
    host.GiveBack();
    return false;
  };
  auto stopRequested = [&] { return job.options.stop && job.options.stop->load(); };

  PackError error;
  if (!PackVideoFrames(job.aviPath, movie, info, frames, job.frameFormat, host, job.options, &error)) {
    if (error.kind == PackFailure::Stopped) return stopped();
    movie.Discard();
    removeIntermediates();
    host.SetProgressPos(0);
    std::string text = "Failed to convert ";
    // The reason is added where the user can do something about it.
    if (error.kind == PackFailure::Write || error.kind == PackFailure::TooLarge || error.kind == PackFailure::FrameSize)
      text += "\n" + error.message;
    host.ShowMessage(text, MovieMessageIcon::Error);
    host.GiveBack();
    return false;
  }

  uint64_t wavLength = 0;
  if (!job.wavPath.empty()) {
    std::string why;
    if (!AppendWaveAudio(job.wavPath, movie, wavLength, host, &why, job.options.maxOffset)) {
      movie.Discard();
      host.SetProgressPos(0);
      removeIntermediates();
      host.ShowMessage("Failed to convert(Audio) " + (why.empty() ? std::string() : "\n" + why),
                       MovieMessageIcon::Error);
      host.GiveBack();
      return false;
    }
  }

  if (stopRequested()) return stopped();
  const uint64_t movieLength = movie.Length();
  if (!movie.Commit()) {
    removeIntermediates();
    host.SetProgressPos(0);
    host.ShowMessage("Failed to convert \n" + movie.Error(), MovieMessageIcon::Error);
    host.GiveBack();
    return false;
  }
  removeIntermediates();

  // The rate is left at 0 for a movie without frames.
  const long long rate =
      frames > 0 ? (static_cast<long long>(movieLength) - static_cast<long long>(wavLength)) / frames / 1000 * job.fps
                 : 0;
  char text[256];
  std::snprintf(text, sizeof text, "Frame Count : %u, width(%u),height(%u),%lld Kbps\nAudio size : %llu\n", frames,
                info.width, info.height, rate, static_cast<unsigned long long>(wavLength));
  host.ShowMessage(std::string(text) + "converting was completed", MovieMessageIcon::Information);
  host.SetProgressPos(0);
  host.GiveBack();
  return true;
}

}  // namespace movie
