// A simulated board for the console's tests: the boot loader's side of the
// remote serial protocol, with sparse RAM, the link check, the identity query
// and the memory map, flash, NAND and a small file system, and switches for
// the faults a real line or a broken target shows. It is fed the host's bytes
// and answers with the bytes the board would send; the same object serves a
// pseudo-terminal (the board_sim program) or runs in process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "console/transport.h"

namespace boardsim {

struct Faults {
  int nakRequests = 0;          // answer "-" to this many requests (then "+")
  int badChecksumReplies = 0;   // send this many replies with a wrong checksum first
  bool nonHexChecksum = false;  // the wrong checksum is "zz" instead of a wrong number
  std::string noise;            // bytes sent before every reply's "$"
  bool silent = false;          // never answer anything
  bool dollarAck = false;       // no "+": the reply starts at once
  size_t replyCap = 0;          // binary read replies carry at most this many bytes (0: all)
  bool errorReplies = false;    // memory reads and writes answer "E01"
  bool emptyReplies = false;    // memory reads answer with an empty packet
  size_t extraReplyBytes = 0;   // binary read replies carry this many bytes more than asked
  bool overlongReply = false;   // memory reads answer a packet of 70000 bytes with no "#"
  enum class Pread { Good, ShortData, LongData, NoSemicolon, MinusOne };
  Pread pread = Pread::Good;    // how pread replies are broken
  bool pwriteFails = false;     // pwrite answers F,-1 (a full disk)
  bool flashEraseIgnored = false;  // flash erase answers OK and erases nothing
  int64_t fileSize = -1;        // vFile:size answers this size when not -1
  std::map<uint32_t, uint8_t> stuckBytes;  // RAM bytes that keep this value whatever is written
  // A late reply: requests that begin with delayPrefix are acknowledged at
  // once and answered delayMs later (the board is busy meanwhile).
  std::string delayPrefix;
  int delayMs = 0;
  // A board silent once: the first request that begins with silencePrefix
  // is neither acknowledged nor answered for silenceMs; then both come.
  std::string silencePrefix;
  int silenceMs = 0;
  // The next this-many memory reads are acknowledged and then answered by a
  // stream of bytes that never ends: without "$" (babble), or after "$" with
  // no "#" (a reply that never ends). The stream stops when the host sends
  // again, or after streamMs.
  int streamReads = 0;
  bool streamHasDollar = false;
  int streamMs = 60000;
  bool flashReadErrors = false;  // flash reads outside the flash answer "E01"
  int64_t nandFlippedPage = -1;  // this NAND page reads back with its first byte inverted
  bool echo = false;             // no board: every byte comes back as it went out
};

struct SimFile {
  std::vector<uint8_t> data;
};

class BoardSimulator {
 public:
  BoardSimulator();

  // The host's bytes in; what the board sends back.
  std::string Feed(const uint8_t* data, size_t length);
  std::string Feed(const std::string& bytes) {
    return Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  Faults faults;
  std::string version = "02010000";
  std::string identity = "Simulated board pellan";
  std::string memoryMap;

  // Every byte the host wrote, and every request payload the board accepted.
  const std::string& HostLog() const { return hostLog_; }
  const std::vector<std::string>& Requests() const { return requests_; }
  void ClearLog() {
    hostLog_.clear();
    requests_.clear();
  }

  // Sparse RAM: unwritten bytes read as 0.
  uint8_t Peek(uint32_t address) const;
  void Poke(uint32_t address, uint8_t value);
  std::vector<uint8_t> PeekRange(uint32_t address, size_t length) const;
  void PokeRange(uint32_t address, const std::vector<uint8_t>& data);

  // Flash: erased bytes are 0xFF; a byte is only written when it was erased.
  uint32_t flashStart = 0;
  uint32_t flashSize = 1 << 20;
  uint32_t flashSector = 4096;
  std::vector<uint8_t> flash;
  std::vector<bool> flashErased;
  // NAND: pages of nandPage bytes in blocks of nandBlock bytes.
  uint32_t nandSize = 4 << 20;
  uint32_t nandBlock = 128 * 1024;
  uint32_t nandPage = 2048;
  std::map<uint32_t, std::vector<uint8_t>> nandPages;  // written pages
  std::map<uint32_t, bool> nandErasedBlocks;
  // Files of the target, by name; open descriptors.
  std::map<std::string, SimFile> files;
  std::map<int, std::string> openFiles;
  int nextDescriptor = 3;
  // Address of the last vRunAt, or -1.
  int64_t runAddress = -1;

  // Rebuilds memoryMap from the geometry fields.
  void UpdateMemoryMap();

  // The part of the last Feed's answer that the board sends only later:
  // after `delayMs`, or as an endless stream (see Faults). Taken once.
  struct Later {
    std::string bytes;     // sent after delayMs
    int delayMs = 0;
    bool stream = false;   // then the endless stream of filler bytes
    int streamMs = 0;
  };
  bool TakeLater(Later& later) {
    if (later_.bytes.empty() && !later_.stream) return false;
    later = later_;
    later_ = Later{};
    return true;
  }

 private:
  void HandleByte(uint8_t byte, std::string& out);
  void HandlePacket(const std::string& payload, std::string& out);
  std::string Answer(const std::string& payload, bool& noReply);
  void SendReply(const std::string& payload, std::string& out);

  enum class State { Idle, Payload, Check1, Check2 };
  State state_ = State::Idle;
  std::string payload_;
  uint8_t sum_ = 0;
  int check_ = 0;
  std::string lastReply_;
  Later later_;
  std::string hostLog_;
  std::vector<std::string> requests_;
  std::map<uint32_t, std::vector<uint8_t>> ram_;  // 4 KiB pages
};

// Escapes data bytes the way the protocol does ("}" then byte ^ 0x20).
std::string Escape(const std::vector<uint8_t>& data);
std::string EscapeUpTo(const std::vector<uint8_t>& data, size_t limit);
std::vector<uint8_t> Unescape(const std::string& text);
// "$payload#cs" with the lower-case checksum.
std::string Frame(const std::string& payload);

// An in-process link to a simulator: what the host writes is fed to it at
// once, what it answers is read back; nothing waiting means a silent line.
class SimTransport : public console::ByteTransport {
 public:
  explicit SimTransport(BoardSimulator& board) : board_(board) {}
  bool ReadByte(uint8_t& byte, int timeoutMs) override;
  bool WriteBytes(const uint8_t* data, size_t length, int timeoutMs) override;
  size_t Discard(int, int) override {
    const size_t n = pending_.size();
    pending_.clear();
    return n;
  }
  // A late reply of the board arrives while the next request goes out, so
  // it is on the line before that request's acknowledgement.
  // Bytes queued for the host as if the board had sent them unasked.
  void Inject(const std::string& bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }
  size_t Pending() const { return pending_.size(); }

 private:
  BoardSimulator& board_;
  std::deque<uint8_t> pending_;
  std::string late_;
};

}  // namespace boardsim
