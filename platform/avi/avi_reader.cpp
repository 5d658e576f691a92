/*
 * Turns an AVI file into a table of where each video sample lies, then reads samples from the file
 * on request. Open checks the outer RIFF form and walks its chunks: the header list selects the
 * video stream and the chunk ids of its samples, and the "movi" lists are then searched for those
 * ids. This is why the header list has to come first. The parsers share one pattern:
 * ReadChunkHeader validates a chunk against its container and gives the offset of the next. Errors
 * go through Fail, which closes the file and drops the samples, so callers just pass the false on.
 */
#include "platform/avi/avi_reader.h"

#include <cstring>

namespace platform {

namespace {

// Builds the value byte by byte, lowest first, so the result does not depend on the host's byte
// order or on alignment.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// For error messages: bytes that are not printable ASCII become '?', so a damaged id cannot garble
// the text. The lowest byte is the first character, so 0x63643030 gives "00dc".
std::string FourCCText(uint32_t id) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    const char c = char((id >> (8 * i)) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

// Lists nested inside "movi" ("rec " groups) are followed this deep at most.
constexpr int kMaxMovieDepth = 4;

}  // namespace

AviReader::~AviReader() { Close(); }

// Leaves the sample table, stream details and error text in place; SampleCount still answers
// afterwards, while ReadSample reports OutOfRange.
void AviReader::Close() { file_.Close(); }

bool AviReader::Fail(const std::string& message) {
  error_ = message;
  // A file refused part-way offers none of the samples found before.
  samples_.clear();
  Close();
  return false;
}

bool AviReader::ReadAt(uint64_t offset, void* buffer, size_t size) {
  // Compared by subtraction because offset + size could wrap around for a huge offset.
  if (offset > fileSize_ || size > fileSize_ - offset) return false;
  return file_.ReadAt(offset, buffer, size);
}

bool AviReader::ReadChunkHeader(uint64_t offset, uint64_t end, Chunk& chunk, const char* where) {
  uint8_t head[8];
  if (offset + 8 > end || !ReadAt(offset, head, 8))
    return Fail(std::string("broken AVI file: truncated chunk header in ") + where);
  chunk.id = U32(head);
  chunk.size = U32(head + 4);
  chunk.dataOffset = offset + 8;
  // The header was found to fit before end, so end - dataOffset cannot go below zero.
  if (chunk.size > end - chunk.dataOffset)
    return Fail("broken AVI file: chunk \"" + FourCCText(chunk.id) + "\" in " + where +
                " runs past the end of its list");
  // Chunks start at even distances: 5 bytes of data at 100 put the next header at 106, not 105.
  chunk.next = chunk.dataOffset + chunk.size + (chunk.size & 1u);
  if (chunk.next > end) chunk.next = end;  // a missing pad byte at the very end
  return true;
}

// All results of an earlier file are reset first, so one reader can open several files in turn.
bool AviReader::Open(const std::filesystem::path& path) {
  Close();
  error_.clear();
  fileInfo_ = {};
  video_ = {};
  sawHeader_ = sawMovie_ = false;
  streamsSeen_ = 0;
  samples_.clear();

  // Folders, FIFOs and devices are refused at once, before any read.
  if (!file_.Open(path.string())) return Fail("cannot open " + path.string() + ": " + file_.Error());
  fileSize_ = file_.Size();

  uint8_t head[12];
  if (!ReadAt(0, head, 12) || U32(head) != FourCC("RIFF") || U32(head + 8) != FourCC("AVI "))
    return Fail("not an AVI file: " + path.string());
  // The RIFF size counts the bytes after its own field, hence the 8. A size of 4 gives 12, a form
  // with nothing but its type, which passes here and is refused below for having no header list.
  const uint64_t firstEnd = 8 + uint64_t(U32(head + 4));
  if (firstEnd > fileSize_ || firstEnd < 12) return Fail("broken AVI file: the RIFF size runs past the end of the file");
  if (!ParseRiff(12, firstEnd, true)) return false;
  if (!sawHeader_) return Fail("broken AVI file: no \"hdrl\" header list");
  if (video_.streamNumber < 0) return Fail("the AVI file has no video stream");
  if (!sawMovie_) return Fail("broken AVI file: no \"movi\" list");

  // OpenDML files continue in further "RIFF" "AVIX" parts.
  uint64_t offset = firstEnd + (firstEnd & 1u);
  // Anything other than an "AVIX" part ends the walk without an error, so extra bytes at the end
  // of a file do no harm.
  while (offset + 12 <= fileSize_) {
    if (!ReadAt(offset, head, 12) || U32(head) != FourCC("RIFF") || U32(head + 8) != FourCC("AVIX")) break;
    const uint64_t end = offset + 8 + uint64_t(U32(head + 4));
    if (end > fileSize_) return Fail("broken AVI file: an \"AVIX\" part runs past the end of the file");
    if (!ParseRiff(offset + 12, end, false)) return false;
    // Even a part of size 0 moves the offset on by 8, so the loop must end.
    offset = end + (end & 1u);
  }
  return true;
}

// `first` marks the leading "AVI " form, the one place where a header list is accepted. Later
// parts add samples for the stream chosen there. Unknown chunks are skipped.
bool AviReader::ParseRiff(uint64_t offset, uint64_t end, bool first) {
  while (offset + 8 <= end) {
    Chunk chunk{};
    if (!ReadChunkHeader(offset, end, chunk, "the RIFF form")) return false;
    if (chunk.id == FourCC("LIST") && chunk.size >= 4) {
      uint8_t type[4];
      if (!ReadAt(chunk.dataOffset, type, 4)) return Fail("broken AVI file: cannot read a list type");
      const uint64_t listEnd = chunk.dataOffset + chunk.size;
      // A second "hdrl" is ignored, so the chosen stream cannot change once it is set.
      if (first && U32(type) == FourCC("hdrl") && !sawHeader_) {
        sawHeader_ = true;
        if (!ParseHeaderList(chunk.dataOffset + 4, listEnd)) return false;
      } else if (U32(type) == FourCC("movi")) {
        // Without the header list the sample ids are not yet known, and the samples in this list
        // would go unrecognised.
        if (first && !sawHeader_) return Fail("broken AVI file: \"movi\" before \"hdrl\"");
        if (first && video_.streamNumber < 0) return Fail("the AVI file has no video stream");
        sawMovie_ = true;
        if (!ParseMovieList(chunk.dataOffset + 4, listEnd, 0)) return false;
      }
    }
    offset = chunk.next;
  }
  return true;
}

bool AviReader::ParseHeaderList(uint64_t offset, uint64_t end) {
  while (offset + 8 <= end) {
    Chunk chunk{};
    if (!ReadChunkHeader(offset, end, chunk, "\"hdrl\"")) return false;
    if (chunk.id == FourCC("avih")) {
      uint8_t avih[40];
      // 40 bytes reach just to the end of the height field at 36; a longer header is accepted and
      // its rest ignored.
      if (chunk.size < sizeof avih) return Fail("broken AVI file: the main header is too short");
      if (!ReadAt(chunk.dataOffset, avih, sizeof avih)) return Fail("broken AVI file: cannot read the main header");
      fileInfo_.streams = U32(avih + 24);
      fileInfo_.width = U32(avih + 32);
      fileInfo_.height = U32(avih + 36);
    } else if (chunk.id == FourCC("LIST") && chunk.size >= 4) {
      uint8_t type[4];
      if (!ReadAt(chunk.dataOffset, type, 4)) return Fail("broken AVI file: cannot read a list type");
      if (U32(type) == FourCC("strl")) {
        // Streams are numbered by the order of their "strl" lists, whatever their type: a video
        // list after one audio list is stream 1. The stream count in the main header plays no
        // part.
        if (!ParseStreamList(chunk.dataOffset + 4, chunk.dataOffset + chunk.size, streamsSeen_)) return false;
        ++streamsSeen_;
      }
    }
    offset = chunk.next;
  }
  return true;
}

// Fills video_ from the first video stream and passes over the others. isVideo belongs to this one
// list, so a "strf" counts only when it follows the "strh" that was chosen.
bool AviReader::ParseStreamList(uint64_t offset, uint64_t end, int streamNumber) {
  bool isVideo = false;
  while (offset + 8 <= end) {
    Chunk chunk{};
    if (!ReadChunkHeader(offset, end, chunk, "\"strl\"")) return false;
    if (chunk.id == FourCC("strh")) {
      uint8_t strh[36];
      if (chunk.size < sizeof strh) return Fail("broken AVI file: a stream header is too short");
      if (!ReadAt(chunk.dataOffset, strh, sizeof strh)) return Fail("broken AVI file: cannot read a stream header");
      // Sample ids have room for two decimal digits, so a stream numbered 100 or more cannot be
      // selected.
      if (U32(strh) == FourCC("vids") && video_.streamNumber < 0 && streamNumber < 100) {
        isVideo = true;
        video_.handler = U32(strh + 4);
        video_.scale = U32(strh + 20);
        video_.rate = U32(strh + 24);
        video_.start = U32(strh + 28);
        video_.length = U32(strh + 32);
        video_.streamNumber = streamNumber;
        // Its samples are "NNdc" (compressed) or "NNdb" chunks, NN the stream number.
        const uint32_t digits = uint32_t('0' + streamNumber / 10) | uint32_t('0' + streamNumber % 10) << 8;
        // The digits fill the two low bytes and the type the two high ones: stream 1 gives 0x3130,
        // which joined with "dc" reads "01dc".
        videoIds_[0] = digits | FourCC("\0\0dc");
        videoIds_[1] = digits | FourCC("\0\0db");
      }
    } else if (chunk.id == FourCC("strf") && isVideo) {
      uint8_t bih[12];
      // A short or unreadable format chunk is no error; the frame size then stays 0 x 0.
      if (chunk.size >= sizeof bih && ReadAt(chunk.dataOffset, bih, sizeof bih)) {
        video_.frameWidth = U32(bih + 4);
        const int32_t h = static_cast<int32_t>(U32(bih + 8));
        // A bitmap's height is negative when its rows run top to bottom, so -240 is stored as 240.
        // Widening first matters for the lowest 32-bit value, whose negation does not fit 32 bits.
        video_.frameHeight = h < 0 ? uint32_t(-int64_t(h)) : uint32_t(h);
      }
    }
    offset = chunk.next;
  }
  return true;
}

// Adds samples in file order, going into a "rec " group at the point where it stands. Groups are
// followed down to depth 4; a list inside that level is skipped without an error.
bool AviReader::ParseMovieList(uint64_t offset, uint64_t end, int depth) {
  while (offset + 8 <= end) {
    Chunk chunk{};
    if (!ReadChunkHeader(offset, end, chunk, "\"movi\"")) return false;
    if (chunk.id == videoIds_[0] || chunk.id == videoIds_[1]) {
      // Only the place and size are kept. An empty chunk is recorded too, so sample indexes stay
      // in step with the stream's frames.
      samples_.push_back({chunk.dataOffset, chunk.size});
    } else if (chunk.id == FourCC("LIST") && chunk.size >= 4 && depth < kMaxMovieDepth) {
      uint8_t type[4];
      if (!ReadAt(chunk.dataOffset, type, 4)) return Fail("broken AVI file: cannot read a list type");
      if (U32(type) == FourCC("rec ") &&
          !ParseMovieList(chunk.dataOffset + 4, chunk.dataOffset + chunk.size, depth + 1))
        return false;
    }
    offset = chunk.next;
  }
  return true;
}

// Gives 0 both for an empty sample and for an index out of range; SampleCount tells them apart.
uint32_t AviReader::SampleSize(size_t index) const {
  return index < samples_.size() ? samples_[index].size : 0;
}

AviReader::ReadResult AviReader::ReadSample(size_t index, void* buffer, size_t capacity, size_t* bytesRead) {
  // Cleared before any check, so every failure reports 0 bytes.
  if (bytesRead) *bytesRead = 0;
  if (!file_.IsOpen() || index >= samples_.size()) return ReadResult::OutOfRange;
  const Sample& s = samples_[index];
  if (s.size > capacity) return ReadResult::TooLarge;
  // An empty sample succeeds without touching the buffer, which may then be null.
  if (s.size > 0 && !ReadAt(s.offset, buffer, s.size)) return ReadResult::IoError;
  if (bytesRead) *bytesRead = s.size;
  return ReadResult::Ok;
}

AviReader::ReadResult AviReader::ReadSample(size_t index, std::vector<uint8_t>& out) {
  out.clear();
  if (!file_.IsOpen() || index >= samples_.size()) return ReadResult::OutOfRange;
  // The index has to be checked before this lookup. As the buffer gets exactly the sample's size,
  // the call below cannot return TooLarge.
  out.resize(samples_[index].size);
  size_t n = 0;
  const ReadResult r = ReadSample(index, out.data(), out.size(), &n);
  // A failed read may have filled part of the buffer; clearing it keeps partial data from the
  // caller.
  if (r != ReadResult::Ok) out.clear();
  return r;
}

}  // namespace platform
