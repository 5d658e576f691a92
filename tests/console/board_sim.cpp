/*
 * Plays the board's end of a framed serial link in memory: host bytes go into Feed and the board's
 * bytes come back. Feed drives a byte-wise state machine that gathers one packet, HandlePacket
 * logs it and applies the fault switches, Answer carries it out on RAM, flash, NAND or files, and
 * SendReply frames the result. Parser state outlives a call, so a packet may be split over several
 * Feeds. A reply held back sits in the single slot later_, which must be collected with TakeLater
 * before another one replaces it; SimTransport does so after each write.
 */
#include "tests/console/board_sim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace boardsim {

namespace {

const char kHex[] = "0123456789abcdef";
// Counts bytes after escaping, so a reply full of special bytes carries about half as much data as
// a plain one.
constexpr size_t kReplyLimit = 65000;

std::string HexNumber(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v));
  return b;
}

// Leaves pos on the first character that is not a hex digit, so the caller can check the separator
// there. "1f," gives 31 with pos at the comma. Without digits the result is 0 and pos stays put;
// beyond eight digits only the low 32 bits remain.
uint32_t ParseHex(const std::string& s, size_t& pos) {
  uint32_t v = 0;
  while (pos < s.size() && std::isxdigit(static_cast<unsigned char>(s[pos]))) {
    const char c = s[pos++];
    // Setting bit 0x20 folds upper case to lower: 'F' (0x46) becomes 'f' (0x66) and yields 15.
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// compare clips to the length of s, so a string shorter than the prefix simply fails to match. An
// empty prefix matches everything, which is why HandlePacket tests its prefixes for emptiness
// first.
bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string ToHex(const std::vector<uint8_t>& data) {
  std::string out;
  for (uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string FileReply(int64_t result, int error = 0) {
  // Any negative result is sent as -1, and the error number goes out in hex: error 22 becomes
  // "F,-1,16".
  if (result < 0) return "F,-1," + HexNumber(static_cast<uint32_t>(error));
  return "F," + HexNumber(static_cast<uint64_t>(result));
}

}  // namespace

std::string Escape(const std::vector<uint8_t>& data) {
  std::string out;
  for (uint8_t b : data) {
    // These bytes have a meaning in the packet format, so a raw one in the data would upset the
    // host's parser. '#' (0x23) is sent as '}' followed by 0x03.
    if (b == '#' || b == '$' || b == '*' || b == '}') {
      out += '}';
      out += static_cast<char>(b ^ 0x20);
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

// The escaped form of as many leading bytes as fit in `limit` bytes: a
// loader never answers with more than its packet buffer holds.
std::string EscapeUpTo(const std::vector<uint8_t>& data, size_t limit) {
  std::string out;
  for (uint8_t b : data) {
    const bool escape = b == '#' || b == '$' || b == '*' || b == '}';
    // Testing the full cost before appending keeps an escape pair whole. With limit 3 and data
    // "ab#", two bytes are out and '#' needs two more, so the result is "ab".
    if (out.size() + (escape ? 2 : 1) > limit) break;
    if (escape) {
      out += '}';
      out += static_cast<char>(b ^ 0x20);
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::vector<uint8_t> Unescape(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    // A '}' that ends the text has nothing to combine with and is kept as an ordinary byte.
    if (b == '}' && i + 1 < text.size()) b = static_cast<uint8_t>(text[++i] ^ 0x20);
    out.push_back(b);
  }
  return out;
}

// The checksum is the sum of the payload bytes modulo 256, taken over the escaped form. "OK" is
// 0x4f + 0x4b = 0x9a, which gives "$OK#9a".
std::string Frame(const std::string& payload) {
  uint8_t sum = 0;
  for (char c : payload) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  std::string out = "$" + payload + "#";
  out += kHex[sum >> 4];
  out += kHex[sum & 15];
  return out;
}

BoardSimulator::BoardSimulator() {
  // Both flash vectors are sized from the default geometry here. Code that changes flashSize
  // afterwards has to resize them too, because UpdateMemoryMap rebuilds only the text.
  flash.assign(flashSize, 0xFF);
  flashErased.assign(flashSize, true);
  UpdateMemoryMap();
}

void BoardSimulator::UpdateMemoryMap() {
  char text[512];
  std::snprintf(text, sizeof text,
                "<?xml version=\"1.0\"?>\n<memory-map>\n"
                "  <memory type=\"flash\" start=\"%u\" length=\"%u\" sectorsize=\"%u\"/>\n"
                "  <memory type=\"ram\" start=\"0\" length=\"8388608\"/>\n"
                "  <memory type=\"nand\" start=\"0\" length=\"%u\" pagesize=\"%u\" blocksize=\"%u\"/>\n"
                "</memory-map>\n",
                flashStart, flashSize, flashSector, nandSize,
                nandPage, nandBlock);
  memoryMap = text;
}

uint8_t BoardSimulator::Peek(uint32_t address) const {
  // The upper 20 bits pick the page and the lower 12 the byte: 0x12345 is byte 0x345 of page 0x12.
  // Using find keeps a read from creating pages.
  auto it = ram_.find(address >> 12);
  return it == ram_.end() ? 0 : it->second[address & 0xFFF];
}

void BoardSimulator::Poke(uint32_t address, uint8_t value) {
  auto& page = ram_[address >> 12];
  // operator[] creates a missing page as an empty vector. Filling it at once keeps stored pages at
  // 4096 bytes, which the readers index without checking.
  if (page.empty()) page.assign(4096, 0);
  page[address & 0xFFF] = value;
}

std::vector<uint8_t> BoardSimulator::PeekRange(uint32_t address, size_t length) const {
  std::vector<uint8_t> out(length, 0);
  size_t done = 0;
  while (done < length) {
    const uint32_t at = address + static_cast<uint32_t>(done);
    // Each round stops at a page boundary: 5 bytes from 0xFFE are copied as 2 from page 0 and 3
    // from page 1. Missing pages keep the zeros that out started with.
    const size_t n = std::min<size_t>(4096 - (at & 0xFFF), length - done);
    auto it = ram_.find(at >> 12);
    if (it != ram_.end()) std::copy_n(it->second.begin() + (at & 0xFFF), n, out.begin() + done);
    done += n;
  }
  return out;
}

void BoardSimulator::PokeRange(uint32_t address, const std::vector<uint8_t>& data) {
  size_t done = 0;
  while (done < data.size()) {
    const uint32_t at = address + static_cast<uint32_t>(done);
    const size_t n = std::min<size_t>(4096 - (at & 0xFFF), data.size() - done);
    auto& page = ram_[at >> 12];
    if (page.empty()) page.assign(4096, 0);
    std::copy_n(data.begin() + done, n, page.begin() + (at & 0xFFF));
    done += n;
  }
}

std::string BoardSimulator::Feed(const uint8_t* data, size_t length) {
  std::string out;
  // Logged ahead of every fault, so HostLog also shows bytes that were echoed or met with silence.
  hostLog_.append(reinterpret_cast<const char*>(data), length);
  if (faults.echo) return std::string(reinterpret_cast<const char*>(data), length);
  for (size_t i = 0; i < length; ++i) {
    if (state_ == State::Payload) {
      // Take the payload up to its "#" in one piece.
      const void* hash = std::memchr(data + i, '#', length - i);
      const size_t end = hash ? static_cast<size_t>(static_cast<const uint8_t*>(hash) - data) : length;
      // The sum must cover the same bytes that are appended to payload_, since HandleByte sees
      // only the '#' that ends this run.
      for (size_t k = i; k < end; ++k) sum_ = static_cast<uint8_t>(sum_ + data[k]);
      payload_.append(reinterpret_cast<const char*>(data + i), end - i);
      i = end;
      // No '#' yet: the packet goes on in the next Feed, with state_, sum_ and payload_ carried
      // over.
      if (i == length) break;
    }
    HandleByte(data[i], out);
  }
  // A silent board has still carried out and logged its requests; only this call's output is
  // dropped.
  if (faults.silent) out.clear();
  return out;
}

void BoardSimulator::HandleByte(uint8_t byte, std::string& out) {
  switch (state_) {
    case State::Idle:
      // Between packets, everything but '$' and '-' is ignored, including the host's '+'. The
      // stored reply is an unframed payload, so a repeat passes through SendReply and can use up
      // another bad checksum.
      if (byte == '$') {
        state_ = State::Payload;
        payload_.clear();
        sum_ = 0;
      } else if (byte == '-' && !lastReply_.empty()) {
        SendReply(lastReply_, out);  // the host asks for the reply again
      }
      return;
    case State::Payload:
      if (byte == '#') {
        state_ = State::Check1;
        return;
      }
      payload_ += static_cast<char>(byte);
      sum_ = static_cast<uint8_t>(sum_ + byte);
      return;
    case State::Check1:
      check_ = byte;
      state_ = State::Check2;
      return;
    case State::Check2: {
      // Return to Idle before judging the checksum, so a rejected packet can be followed directly
      // by its retransmission.
      state_ = State::Idle;
      const char digits[3] = {static_cast<char>(check_), static_cast<char>(byte), 0};
      char* end = nullptr;
      const long received = std::strtol(digits, &end, 16);
      // strtol must consume both characters, so "4z" is refused even though it begins with a valid
      // digit.
      if (end != digits + 2 || received != sum_) {
        out += '-';
        return;
      }
      // Refused here, a correct packet is neither logged in requests_ nor carried out, so the
      // host's retry takes effect just once.
      if (faults.nakRequests > 0) {
        --faults.nakRequests;
        out += '-';
        return;
      }
      HandlePacket(payload_, out);
      return;
    }
  }
}

void BoardSimulator::HandlePacket(const std::string& payload, std::string& out) {
  requests_.push_back(payload);
  bool noReply = false;
  // The request is carried out before any reply fault is considered: a write whose answer is
  // delayed or replaced has already changed the board.
  const std::string reply = Answer(payload, noReply);
  if (!faults.silencePrefix.empty() && StartsWith(payload, faults.silencePrefix.c_str())) {
    // Clearing the prefix makes the silence happen once; delayPrefix stays set and delays each
    // matching request.
    faults.silencePrefix.clear();
    // The acknowledgement goes into the late bytes as well, so nothing at all is sent now.
    std::string late = "+";
    lastReply_ = reply;
    if (!noReply) SendReply(reply, late);
    later_ = Later{};
    later_.bytes = late;
    later_.delayMs = faults.silenceMs;
    return;
  }
  // A request without a reply gets its '+' even under dollarAck, as no '$' follows that could
  // stand in for it.
  if (!faults.dollarAck || noReply) out += '+';
  if (noReply) return;
  const bool read = !payload.empty() && (payload[0] == 'm' || payload[0] == 'x');
  // The stream outranks the delay and overlong faults. lastReply_ is left alone, so a '-' from the
  // host repeats the reply before this one.
  if (read && faults.streamReads > 0) {
    --faults.streamReads;
    later_ = Later{};
    later_.bytes = faults.streamHasDollar ? "$" : "";
    later_.stream = true;
    later_.streamMs = faults.streamMs;
    return;
  }
  if (faults.delayMs > 0 && !faults.delayPrefix.empty() && StartsWith(payload, faults.delayPrefix.c_str())) {
    std::string late;
    lastReply_ = reply;
    SendReply(reply, late);
    later_ = Later{};
    later_.bytes = late;
    later_.delayMs = faults.delayMs;
    return;
  }
  // For an empty payload, payload[0] is the terminating null and matches neither letter.
  if (faults.overlongReply && (payload[0] == 'm' || payload[0] == 'x')) {
    out += '$';
    out.append(70000, 'a');
    return;
  }
  lastReply_ = reply;
  SendReply(reply, out);
}

void BoardSimulator::SendReply(const std::string& payload, std::string& out) {
  // Noise stands outside the frame and does not enter the checksum.
  out += faults.noise;
  std::string framed = Frame(payload);
  if (faults.badChecksumReplies > 0) {
    --faults.badChecksumReplies;
    if (faults.nonHexChecksum) {
      framed.replace(framed.size() - 2, 2, "zz");
    } else {
      // Changing the last digit guarantees a mismatch: "9a" becomes "90", and a final '0' becomes
      // '1'.
      framed[framed.size() - 1] = framed.back() == '0' ? '1' : '0';
    }
  }
  out += framed;
}

// Returns the bare payload of the reply; framing is left to SendReply. An empty string answers
// requests that are not recognised, while noReply separates that from sending no packet at all.
std::string BoardSimulator::Answer(const std::string& p, bool& noReply) {
  if (p == "qRcmd,rspv") return version;
  if (p == "qRcmd,whoareyou") return identity;
  if (p == "qXfer:memory-map:read") return memoryMap;
  if (p.empty()) return "";
  const char kind = p[0];
  if (kind == 'm' || kind == 'x' || kind == 'M' || kind == 'X') {
    size_t pos = 1;
    const uint32_t address = ParseHex(p, pos);
    if (pos >= p.size() || p[pos] != ',') return "E02";
    ++pos;
    const uint32_t length = ParseHex(p, pos);
    if (faults.errorReplies) return "E01";
    if (kind == 'm' || kind == 'x') {
      if (faults.emptyReplies) return "";
      if (kind == 'm') return ToHex(PeekRange(address, length));
      // The surplus is added before the cap, so replyCap wins when both are set. The hex read 'm'
      // uses neither.
      size_t n = length + faults.extraReplyBytes;
      if (faults.replyCap && n > faults.replyCap) n = faults.replyCap;
      return EscapeUpTo(PeekRange(address, n), kReplyLimit);
    }
    if (pos >= p.size() || p[pos] != ':') return "E02";
    const std::string body = p.substr(pos + 1);
    std::vector<uint8_t> data;
    if (kind == 'M') {
      // Two digits per byte: length 4 needs exactly 8 characters.
      if (body.size() != 2 * static_cast<size_t>(length)) return "E03";
      data.resize(length);
      for (size_t i = 0; i < length; ++i) {
        const int hi = Nibble(body[2 * i]), lo = Nibble(body[2 * i + 1]);
        if (hi < 0 || lo < 0) return "E03";
        data[i] = static_cast<uint8_t>(hi * 16 + lo);
      }
    } else {
      // The length field counts bytes after unescaping, so the body may be longer than it says.
      data = Unescape(body);
      if (data.size() != length) return "E03";
    }
    PokeRange(address, data);
    // Runs after the write so that stuck values win. The unsigned difference checks both ends at
    // once: for address 0x100 and length 4, 0x103 gives 3 and matches, while 0xFF wraps to a huge
    // value and does not.
    for (const auto& [at, value] : faults.stuckBytes)
      if (at - address < length) Poke(at, value);
    return "OK";
  }
  if (StartsWith(p, "vFlashErase:")) {
    size_t pos = 12;
    const uint32_t first = ParseHex(p, pos);
    ++pos;
    const uint32_t count = ParseHex(p, pos);
    // The simulated loader takes a byte address and a byte length and erases
    // every sector they touch.
    if (first < flashStart || first - flashStart > flashSize) return "E01";
    if (faults.flashEraseIgnored) return "OK";
    // The range is widened to whole sectors. With 4096-byte sectors, offset 0x1800 and count
    // 0x1000 erase 0x1000 up to 0x3000. A count that runs past the flash is clipped, not refused.
    const uint64_t from = (first - flashStart) / flashSector * flashSector;
    const uint64_t to = std::min<uint64_t>(uint64_t(first - flashStart) + count, flashSize);
    const uint64_t end = std::min<uint64_t>((to + flashSector - 1) / flashSector * flashSector, flashSize);
    for (uint64_t a = from; a < end; ++a) {
      flash[a] = 0xFF;
      flashErased[a] = true;
    }
    return "OK";
  }
  if (StartsWith(p, "vFlashWrite:")) {
    size_t pos = 12;
    const uint32_t address = ParseHex(p, pos);
    ++pos;
    const uint32_t length = ParseHex(p, pos);
    if (pos >= p.size() || p[pos] != ':') return "E02";
    const std::vector<uint8_t> data = Unescape(p.substr(pos + 1));
    if (data.size() != length) return "E03";
    if (address < flashStart || uint64_t(address - flashStart) + length > flashSize) return "E01";
    const uint32_t at = address - flashStart;
    // The whole range is checked before the first byte is stored, so a refused write leaves the
    // flash unchanged.
    for (uint32_t i = 0; i < length; ++i)
      if (!flashErased[at + i]) return "E04";  // programming needs an erased byte
    for (uint32_t i = 0; i < length; ++i) {
      flash[at + i] = data[i];
      // The flag is kept apart from the value: a byte programmed as 0xFF still needs an erase
      // before its next write.
      flashErased[at + i] = false;
    }
    return "OK";
  }
  if (StartsWith(p, "vFlashRead:")) {
    size_t pos = 11;
    const uint32_t address = ParseHex(p, pos);
    ++pos;
    uint32_t length = ParseHex(p, pos);
    if (address < flashStart || uint64_t(address - flashStart) + length > flashSize)
      return faults.flashReadErrors ? "E01" : "";
    if (faults.replyCap && length > faults.replyCap) length = static_cast<uint32_t>(faults.replyCap);
    const auto begin = flash.begin() + (address - flashStart);
    return EscapeUpTo(std::vector<uint8_t>(begin, begin + length), kReplyLimit);
  }
  if (StartsWith(p, "vRunAt:")) {
    size_t pos = 7;
    runAddress = ParseHex(p, pos);
    // The jump is only recorded in runAddress; the host gets an acknowledgement but no reply
    // packet.
    noReply = true;
    return "";
  }
  if (StartsWith(p, "vNandErase:")) {
    size_t pos = 11;
    const uint32_t first = ParseHex(p, pos);
    ++pos;
    const uint32_t count = ParseHex(p, pos);
    // Both numbers count blocks, not bytes; the default geometry has 4 MiB / 128 KiB = 32. The
    // 64-bit sum keeps a large count from wrapping past the limit.
    if (nandBlock == 0 || uint64_t(first) + count > nandSize / nandBlock) return "E01";
    const uint32_t pagesPerBlock = nandBlock / nandPage;
    for (uint32_t b = first; b < first + count; ++b) {
      nandErasedBlocks[b] = true;
      // Dropping the stored pages makes them read as 0xFF and lets them be written again. With 64
      // pages per block, block 2 holds pages 128 to 191.
      for (uint32_t pg = 0; pg < pagesPerBlock; ++pg) nandPages.erase(b * pagesPerBlock + pg);
    }
    return "OK";
  }
  if (StartsWith(p, "vNandWritePage:")) {
    size_t pos = 15;
    const uint32_t page = ParseHex(p, pos);
    ++pos;
    const uint32_t size = ParseHex(p, pos);
    if (pos >= p.size() || p[pos] != ':') return "E02";
    const std::vector<uint8_t> data = Unescape(p.substr(pos + 1));
    if (size != nandPage || data.size() != size) return "E03";
    const uint32_t block = page / (nandBlock / nandPage);
    // A page can be written once per erase. Unlike the flash, NAND starts out not erased, so a
    // block needs a vNandErase before its first write.
    if (!nandErasedBlocks[block] || nandPages.count(page)) return "E04";
    nandPages[page] = data;
    return "OK";
  }
  if (StartsWith(p, "vNandReadPage:")) {
    size_t pos = 14;
    const uint32_t page = ParseHex(p, pos);
    auto it = nandPages.find(page);
    // Works on a copy, so the flipped byte and the cap affect this reply and not the stored page.
    std::vector<uint8_t> data = it == nandPages.end() ? std::vector<uint8_t>(nandPage, 0xFF) : it->second;
    if (static_cast<int64_t>(page) == faults.nandFlippedPage && !data.empty()) data[0] ^= 0xFF;
    if (faults.replyCap && data.size() > faults.replyCap) data.resize(faults.replyCap);
    return Escape(data);
  }
  if (StartsWith(p, "vFile:size:")) {
    auto it = files.find(p.substr(11));
    // The override comes first and applies even to a file that does not exist.
    if (faults.fileSize >= 0) return "F," + HexNumber(static_cast<uint64_t>(faults.fileSize));
    if (it == files.end()) return FileReply(-1, 2);
    return FileReply(static_cast<int64_t>(it->second.data.size()));
  }
  if (StartsWith(p, "vFile:open:")) {
    // Splitting at the last comma lets names contain commas: "vFile:open:a,b,1" opens "a,b" with
    // flags 1.
    const size_t comma = p.rfind(',');
    if (comma == std::string::npos || comma < 11) return FileReply(-1, 22);
    const std::string name = p.substr(11, comma - 11);
    size_t pos = comma + 1;
    const uint32_t flags = ParseHex(p, pos);
    if (flags == 0 && !files.count(name)) return FileReply(-1, 2);
    if (flags == 1) files[name].data.clear();
    // A descriptor refers to a name, not to the file's contents. After an unlink it stays open,
    // and the next read or write through it creates an empty file of that name.
    openFiles[nextDescriptor] = name;
    return FileReply(nextDescriptor++);
  }
  if (StartsWith(p, "vFile:close:")) {
    size_t pos = 12;
    const int fd = static_cast<int>(ParseHex(p, pos));
    if (!openFiles.erase(fd)) return FileReply(-1, 9);
    return FileReply(0);
  }
  if (StartsWith(p, "vFile:pread:")) {
    size_t pos = 12;
    const int fd = static_cast<int>(ParseHex(p, pos));
    ++pos;
    const uint32_t count = ParseHex(p, pos);
    ++pos;
    const uint32_t offset = ParseHex(p, pos);
    auto it = openFiles.find(fd);
    if (it == openFiles.end()) return FileReply(-1, 9);
    const std::vector<uint8_t>& data = files[it->second].data;
    // Clamping the start makes a read at or past the end return zero bytes, "F,00000000;", instead
    // of an error.
    const size_t begin = std::min<size_t>(offset, data.size());
    const size_t n = std::min<size_t>(count, data.size() - begin);
    std::vector<uint8_t> bytes(data.begin() + begin, data.begin() + begin + n);
    char head[32];
    // The count is fixed before the switch below alters the data, so ShortData and LongData
    // produce replies whose count disagrees with their bytes.
    std::snprintf(head, sizeof head, "F,%08zx;", n);
    switch (faults.pread) {
      case Faults::Pread::Good: break;
      case Faults::Pread::ShortData: if (!bytes.empty()) bytes.pop_back(); break;
      case Faults::Pread::LongData: bytes.push_back(0x55); break;
      case Faults::Pread::NoSemicolon: std::snprintf(head, sizeof head, "F,%08zx", n); break;
      case Faults::Pread::MinusOne: std::snprintf(head, sizeof head, "F,-1,5;"); break;
    }
    return head + Escape(bytes);
  }
  if (StartsWith(p, "vFile:pwrite:")) {
    size_t pos = 13;
    const int fd = static_cast<int>(ParseHex(p, pos));
    ++pos;
    const uint32_t offset = ParseHex(p, pos);
    if (pos >= p.size() || p[pos] != ',') return FileReply(-1, 22);
    auto it = openFiles.find(fd);
    if (it == openFiles.end()) return FileReply(-1, 9);
    if (faults.pwriteFails) return FileReply(-1, 28);
    const std::vector<uint8_t> data = Unescape(p.substr(pos + 1));
    std::vector<uint8_t>& file = files[it->second].data;
    // A write past the end fills the gap with zeros: 2 bytes at offset 6 of a 4-byte file make it
    // 8 long, with bytes 4 and 5 zero.
    if (file.size() < offset + data.size()) file.resize(offset + data.size());
    std::copy(data.begin(), data.end(), file.begin() + offset);
    return FileReply(static_cast<int64_t>(data.size()));
  }
  if (StartsWith(p, "vFile:unlink:")) {
    if (!files.erase(p.substr(13))) return FileReply(-1, 2);
    return FileReply(0);
  }
  return "";
}

// Never waits: an empty queue is reported at once as a timeout would be, which keeps in-process
// tests fast.
bool SimTransport::ReadByte(uint8_t& byte, int) {
  if (pending_.empty()) return false;
  byte = pending_.front();
  pending_.pop_front();
  return true;
}

bool SimTransport::WriteBytes(const uint8_t* data, size_t length, int) {
  const std::string out = board_.Feed(data, length);
  // Late bytes from the previous write are queued ahead of this write's answer, so the host meets
  // the old reply before the new acknowledgement.
  pending_.insert(pending_.end(), late_.begin(), late_.end());
  late_.clear();
  pending_.insert(pending_.end(), out.begin(), out.end());
  BoardSimulator::Later later;
  // Only the bytes are kept; delays are not timed here, and a stream shrinks to its opening '$' or
  // to nothing.
  if (board_.TakeLater(later)) late_ = later.bytes;
  return true;
}

}  // namespace boardsim
