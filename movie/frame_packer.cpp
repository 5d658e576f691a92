#include "movie/frame_packer.h"

#include "movie/movie_format.h"
#include "movie/wave_audio.h"
#include "surface/surface_format.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const char kTooLargeFrameText[] = "\"%s\":Imge Width or Height is too big  (>4096) is too big\n";
const char kOffsetsTooLarge[] = "the movie would be larger than its 32-bit offsets can address (4 GiB)";

std::string TooLargeFrameMessage() {
  char text[128];
  std::snprintf(text, sizeof text, kTooLargeFrameText, "");
  return text;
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
  if (width == 0 || height == 0 || width > SURF_MAX_DIMENSION || height > SURF_MAX_DIMENSION) return 0;
  return SURF_HEADER_SIZE + size_t(SurfacePitch(int(width), SURF_BPP_RGB565)) * height;
}

// One frame between its read and its write.
struct FrameSlot {
  uint32_t index = 0;
  platform::AviReader::ReadResult read = platform::AviReader::ReadResult::Ok;
  std::vector<uint8_t> sample;
  std::vector<uint8_t> record;
  FrameEncodeStatus status = FrameEncodeStatus::Failed;
  // Guarded by the pool's mutex once submitted.
  bool encoded = false;
  bool placed = false;      // the record and its padding were written at placedAt
  uint64_t placedAt = 0;
  uint64_t generation = 0;  // of the placement they were written under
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

// Threads that encode submitted frames in any order; the packer waits for
// each frame in turn. Destroying the pool drops frames not yet started and
// waits for the ones being encoded.
class EncoderPool {
 public:
  EncoderPool(const FrameEncoder& encoder, unsigned threads, const MovieFile& movie, const Placement& placement)
      : encoder_(encoder), movie_(movie), placement_(placement) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  }
  ~EncoderPool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  EncoderPool(const EncoderPool&) = delete;
  EncoderPool& operator=(const EncoderPool&) = delete;

  void Submit(FrameSlot& slot) {
    {
      std::lock_guard lock(mutex_);
      slot.encoded = false;
      slot.placed = false;
      queue_.push_back(&slot);
    }
    work_.notify_one();
  }

  // Records are placed from `frame` on, the first at `offset`. Waits for the
  // writes still running under the older generation, so that none of them
  // lands after the bytes the packer writes next.
  void PlaceFrom(uint32_t frame, uint64_t offset) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return placing_ == 0; });
    placement_.frame = frame;
    placement_.offset = offset;
    ++placement_.generation;
  }

  uint64_t Generation() {
    std::lock_guard lock(mutex_);
    return placement_.generation;
  }

  void Wait(FrameSlot& slot) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return slot.encoded; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      FrameSlot* slot = queue_.front();
      queue_.pop_front();
      lock.unlock();
      EncodeSlot(encoder_, *slot);
      lock.lock();
      Place(*slot, lock);
      slot->encoded = true;
      done_.notify_all();
    }
  }

  // Writes a record of the placed size, with its padding, where the current
  // generation puts it. Called and left with the lock held.
  void Place(FrameSlot& slot, std::unique_lock<std::mutex>& lock) {
    const Placement& p = placement_;
    if (p.recordSize == 0 || slot.status != FrameEncodeStatus::Ok || slot.record.size() != p.recordSize ||
        slot.index < p.frame)
      return;
    const uint64_t at = p.offset + uint64_t(slot.index - p.frame) * p.paddedSize;
    // A record past the offset limit ends the run; the packer says so.
    if (at > p.maxOffset) return;
    slot.placedAt = at;
    slot.generation = p.generation;
    ++placing_;
    lock.unlock();
    slot.record.resize(size_t(p.paddedSize), 0);
    const bool written = movie_.WritePlaced(at, slot.record.data(), slot.record.size());
    slot.record.resize(p.recordSize);
    lock.lock();
    --placing_;
    // A failed write is written again in order, which tells why.
    slot.placed = written;
  }

  const FrameEncoder& encoder_;
  const MovieFile& movie_;
  Placement placement_;
  unsigned placing_ = 0;  // placed writes running
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<FrameSlot*> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

bool PackVideoFrames(const std::filesystem::path& aviPath, MovieFile& movieFile, platform::AviFileInfo& fileInfo,
                     uint32_t& frameCount, uint32_t frameFormat, PackerHost& host, const PackOptions& options,
                     PackError* error) {
  auto fail = [&](PackFailure kind, const std::string& message) {
    if (error) *error = {kind, message};
    return false;
  };
  auto writeFailed = [&] { return fail(PackFailure::Write, movieFile.Error()); };

  platform::AviReader avi;
  if (!avi.Open(aviPath)) return fail(PackFailure::Avi, avi.Error());
  const platform::AviStreamInfo& stream = avi.VideoStream();
  if (stream.start == 0xFFFFFFFFu || stream.length == 0xFFFFFFFFu)
    return fail(PackFailure::Avi, "the AVI file's video stream has no start or length");
  fileInfo = avi.FileInfo();
  const uint32_t count = stream.length;

  host.SetProgressRange(int(count));
  host.SetProgressPos(0);

  // A stream header that promises more frames than the file holds fails
  // before a table of its size is made.
  if (avi.SampleCount() < count)
    return fail(PackFailure::Avi, "the AVI file holds fewer frames than its stream header says");
  const uint64_t dataOffset = MovieFrameDataOffset(count);
  if (dataOffset > options.maxOffset) return fail(PackFailure::TooLarge, kOffsetsTooLarge);

  MovieHeader header;
  header.frameFormat = frameFormat;
  header.width = fileInfo.width;
  header.height = fileInfo.height;
  header.fps = stream.scale != 0 ? stream.rate / stream.scale : 0;
  header.frameCount = count;
  header.frameDataOffset = uint32_t(dataOffset);
  uint8_t raw[kMovieHeaderSize];
  EncodeMovieHeader(header, raw);
  if (!movieFile.Append(raw, sizeof raw) || !movieFile.AppendZeros(dataOffset - kMovieHeaderSize))
    return writeFailed();

  const FrameEncoder encoder = options.encoder ? options.encoder : FrameEncoderFor(frameFormat);
  std::vector<uint8_t> table(size_t(count) * 4);

  // Records of one size (surface frames) can be written by the threads that
  // encode them, at the place they take, and the file's space set aside at
  // once: the packer then only keeps the table, the progress and the
  // messages in frame order. The bytes are those of an ordered run.
  Placement placement;
  placement.recordSize = options.placedRecordSize;
  if (placement.recordSize == 0 && frameFormat == MOVIE_FRAME_SURF && !options.encoder)
    placement.recordSize = SurfaceRecordSize(fileInfo.width, fileInfo.height);
  placement.paddedSize = placement.recordSize + MoviePadding(placement.recordSize);
  placement.maxOffset = options.maxOffset;
  placement.offset = dataOffset;
  if (placement.recordSize > 0 && count > 0 &&
      dataOffset + uint64_t(count - 1) * placement.paddedSize <= options.maxOffset)
    movieFile.Reserve(dataOffset + uint64_t(count) * placement.paddedSize);

  // Frames are read in order and decoded and encoded on every core, a
  // bounded number of frames ahead of the one being written; records are
  // written, and progress and messages given, strictly in frame order, so
  // the file is the same whatever the number of threads.
  const unsigned threads = EncoderThreads(options.threads);
  const size_t window = threads > 1 ? size_t(threads) * 2 : 1;
  std::vector<FrameSlot> slots(std::min<size_t>(window, std::max<uint32_t>(count, 1)));
  std::optional<EncoderPool> pool;  // destroyed before the slots it encodes
  if (threads > 1 && count > 1) pool.emplace(encoder, threads, movieFile, placement);

  uint32_t nextRead = 0;
  bool readStopped = false;
  auto readAhead = [&](uint32_t upTo) {
    for (; !readStopped && nextRead < count && nextRead < upTo; ++nextRead) {
      FrameSlot& slot = slots[nextRead % slots.size()];
      slot.index = nextRead;
      slot.sample.clear();
      slot.record.clear();
      // A frame larger than the frame buffer is refused unread.
      if (avi.SampleSize(nextRead) > kFrameBufferSize) {
        slot.read = platform::AviReader::ReadResult::TooLarge;
      } else {
        slot.read = avi.ReadSample(nextRead, slot.sample);
      }
      if (slot.read != platform::AviReader::ReadResult::Ok) {
        readStopped = true;  // the run ends at this frame
      } else if (pool) {
        pool->Submit(slot);
      }
    }
  };

  bool toldTooLarge = false;
  uint64_t running = 0;
  for (uint32_t i = 0; i < count; ++i) {
    readAhead(uint32_t(std::min<uint64_t>(uint64_t(i) + slots.size(), count)));
    FrameSlot& slot = slots[i % slots.size()];
    switch (slot.read) {
      case platform::AviReader::ReadResult::Ok: break;
      case platform::AviReader::ReadResult::TooLarge:
        return fail(PackFailure::Avi, "frame " + std::to_string(i) + " is larger than the frame buffer");
      case platform::AviReader::ReadResult::OutOfRange:
        return fail(PackFailure::Avi, "the AVI file holds fewer frames than its stream header says");
      case platform::AviReader::ReadResult::IoError:
        return fail(PackFailure::Avi, "cannot read frame " + std::to_string(i) + " of the AVI file");
    }
    if (pool) {
      pool->Wait(slot);
    } else {
      EncodeSlot(encoder, slot);
    }
    const std::vector<uint8_t>& record = slot.record;
    if (slot.status == FrameEncodeStatus::TooLarge && !toldTooLarge) {
      host.ShowMessage(TooLargeFrameMessage(), MovieMessageIcon::Error);
      toldTooLarge = true;
    }

    if (dataOffset + running > options.maxOffset) return fail(PackFailure::TooLarge, kOffsetsTooLarge);
    PutU32(table.data() + 4 * size_t(i), uint32_t(running));
    const uint64_t padding = MoviePadding(record.size());
    if (pool && slot.placed) movieFile.NotePlaced(slot.placedAt + placement.paddedSize);
    if (pool && slot.placed && slot.placedAt == dataOffset + running && slot.generation == pool->Generation()) {
      movieFile.TakePlaced(placement.paddedSize);
    } else {
      // A record of another size moves every later one: those placed
      // already are written again in order, and placing starts anew after
      // this one once no placed write is running any more.
      if (pool && placement.recordSize > 0 && record.size() + padding != placement.paddedSize)
        pool->PlaceFrom(i + 1, dataOffset + running + record.size() + padding);
      if (!record.empty() && !movieFile.Append(record.data(), record.size())) return writeFailed();
      if (!movieFile.AppendZeros(padding)) return writeFailed();
    }
    running += record.size() + padding;

    if (i % 200 == 0) host.SetProgressPos(int(i));
  }

  // Bytes placed past the end, and space set aside but not used, go.
  if (!movieFile.CutToLength()) return writeFailed();
  if (!table.empty() && !movieFile.WriteAt(kMovieFrameTableOffset, table.data(), table.size())) return writeFailed();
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
  PackError error;
  if (!PackVideoFrames(job.aviPath, movie, info, frames, job.frameFormat, host, job.options, &error)) {
    movie.Discard();
    removeIntermediates();
    host.SetProgressPos(0);
    std::string text = "Failed to convert ";
    // The reason is added where the user can do something about it.
    if (error.kind == PackFailure::Write || error.kind == PackFailure::TooLarge) text += "\n" + error.message;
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
