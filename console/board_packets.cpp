// The board's own packets: identity, memory map, flash, NAND, run and the
// target's file system.
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "console/link_warden.h"

namespace console {

namespace {

const char* PacketText(const BYTE* buffer) { return reinterpret_cast<const char*>(buffer); }

// The numbers of a File-I/O reply, read as the Windows run-time's 32-bit
// strtoul (the result) and strtol (the error number) read them: optional
// blanks and sign, an optional "0x", then hexadecimal digits. A minus sign
// gives the two's complement ("-1" is 0xFFFFFFFF); a value beyond 32 bits
// saturates, so a size the host cannot hold never wraps to a small one.
struct HexWord {
  bool negative = false;
  bool overflow = false;
  uint64_t magnitude = 0;
};

HexWord ReadHexWord(const std::string& word) {
  HexWord h;
  size_t pos = 0;
  while (pos < word.size() && (word[pos] == ' ' || word[pos] == '\t')) ++pos;
  if (pos < word.size() && (word[pos] == '-' || word[pos] == '+')) h.negative = word[pos++] == '-';
  if (pos + 1 < word.size() && word[pos] == '0' && (word[pos + 1] == 'x' || word[pos + 1] == 'X'))
    pos += 2;
  for (; pos < word.size(); ++pos) {
    const char c = word[pos];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    h.magnitude = (h.magnitude << 4) | static_cast<uint64_t>(d);
    if (h.magnitude > 0xFFFFFFFFull) {
      h.overflow = true;
      h.magnitude = 0xFFFFFFFFull;
    }
  }
  return h;
}

DWORD HexUnsigned(const std::string& word) {
  const HexWord h = ReadHexWord(word);
  if (h.overflow) return 0xFFFFFFFFu;
  const DWORD v = static_cast<DWORD>(h.magnitude);
  return h.negative ? 0u - v : v;
}

int HexSigned(const std::string& word) {
  const HexWord h = ReadHexWord(word);
  if (h.negative) return h.magnitude > 0x80000000ull ? INT_MIN : static_cast<int>(-static_cast<int64_t>(h.magnitude));
  return h.magnitude > 0x7FFFFFFFull ? INT_MAX : static_cast<int>(h.magnitude);
}

// A memory-map number as the Windows run-time's atoi reads it: optional
// blanks and sign, then decimal digits up to the first other character; a
// value beyond the int range saturates.
DWORD DecimalAttribute(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 0x80000000ll) value = 0x80000000ll;
  }
  if (negative) value = -value;
  value = std::clamp<int64_t>(value, INT_MIN, INT_MAX);
  return static_cast<DWORD>(static_cast<int>(value));
}

constexpr DWORD kFileError = 0xFFFFFFFFu;  // the result -1 of a File-I/O reply

}  // namespace

bool CLinkWarden::QueryIdentity(char* text) {
  text[0] = 0;
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "qRcmd,whoareyou");
  if (!PutPacket(m_pSendBuf, n)) return false;
  const int reply = GetPacket(m_pReplyBuf);
  const int keep = std::min(std::max(reply, 0), 1023);
  std::memcpy(text, m_pReplyBuf, static_cast<size_t>(keep));
  text[keep] = 0;
  return true;
}

bool CLinkWarden::ReadMemoryMap() {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "qXfer:memory-map:read");
  if (!PutPacket(m_pSendBuf, n)) return false;
  const int reply = GetPacket(m_pReplyBuf);
  if (reply < 0) return false;
  m_pReplyBuf[reply] = 0;
  return ParseMemoryMap(reinterpret_cast<const char*>(m_pReplyBuf));
}

bool CLinkWarden::ParseMemoryMap(const char* xml) {
  TiXmlDocument doc;
  doc.Parse(xml);
  if (doc.Error()) {
    Print("Invalid Memory-map data\n");
    return false;
  }
  TiXmlElement* root = doc.RootElement();
  if (!root) return false;
  TiXmlElement* element = root->FirstChildElement();
  if (!element) return false;
  // Attributes that an element leaves out keep the value of the previous
  // "memory" element.
  std::string type;
  DWORD start = 0, length = 0, pageSize = 0, sectorSize = 0, blockSize = 0;
  for (; element; element = element->NextSiblingElement()) {
    if (strcasecmp(element->Value(), "memory") != 0) continue;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
      const char* name = a->Name();
      const DWORD number = DecimalAttribute(a->Value());
      if (std::strcmp(name, "type") == 0) type = std::string(a->Value()).substr(0, 31);
      else if (std::strcmp(name, "start") == 0) start = number;
      else if (std::strcmp(name, "length") == 0) length = number;
      else if (std::strcmp(name, "pagesize") == 0) pageSize = number;
      else if (std::strcmp(name, "sectorsize") == 0) sectorSize = number;
      else if (std::strcmp(name, "blocksize") == 0) blockSize = number;
    }
    if (strcasecmp(type.c_str(), "flash") == 0) {
      m_nFlashStart = start;
      m_nFlashSize = length;
      m_nFlashSector = sectorSize;
    } else if (strcasecmp(type.c_str(), "ram") == 0) {
      m_nRamStart = start;
      m_nRamSize = length;
    } else if (strcasecmp(type.c_str(), "nand") == 0) {
      m_nNandSize = length;
      m_nNandPage = pageSize;
      m_nNandBlock = blockSize;
    }
  }
  return true;
}

bool CLinkWarden::FlashErase(DWORD first, DWORD second) {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFlashErase:%x,%x",
                              first, second);
  return ReplyIsOk(Transact(n));
}

bool CLinkWarden::FlashWrite(DWORD address, const BYTE* data, int length) {
  int piece = std::min(m_nBufSize - 24, length);
  int done = 0;
  while (done < length) {
    const DWORD at = address + static_cast<DWORD>(done);
    char header[48];
    int headerLength = std::snprintf(header, sizeof header, "vFlashWrite:%x,%x:", at, piece);
    const int room = 65536 - headerLength;
    int consumed = 0;
    int escaped = EscapeBinary(data + done, piece, m_pReplyBuf, consumed, room);
    if (consumed == 0) return false;
    if (consumed < piece && consumed >= 4 && consumed % 4 != 0) {
      // Escaping shortened the piece: it carries a multiple of 4 bytes, so
      // that the next piece starts aligned to 4 bytes as the loader expects.
      const int aligned = consumed & ~3;
      escaped = EscapeBinary(data + done, aligned, m_pReplyBuf, consumed, room);
    }
    headerLength = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFlashWrite:%x,%x:",
                                 at, consumed);
    std::memcpy(m_pSendBuf + headerLength, m_pReplyBuf, static_cast<size_t>(escaped));
    if (!ReplyIsOk(Transact(headerLength + escaped))) return false;
    done += consumed;
    piece = std::min(piece, length - done);
  }
  return true;
}

bool CLinkWarden::FlashRead(DWORD address, BYTE* buffer, int length) {
  int request = std::min(m_nBufSize - 24, length);
  int done = 0;
  while (done < length) {
    const DWORD at = address + static_cast<DWORD>(done);
    int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFlashRead:%x,%x", at, request);
    int reply = Transact(n);
    if (reply <= 0) return false;
    int got = 0;
    if (IsErrorReply(reply)) {
      // An error reply fails the read, but "E" and two hexadecimal digits
      // are also three flash bytes as they stand: a four-byte piece that
      // holds them tells the two apart.
      if (request < 3) return false;
      const DWORD from = at > m_nFlashStart ? at - 1 : at;
      n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFlashRead:%x,4", from);
      reply = Transact(n);
      if (reply <= 0 || IsErrorReply(reply)) return false;
      const int decoded = UnescapeBinary(m_pReplyBuf, reply, m_pSendBuf, m_nBufSize);
      if (decoded < 4) return false;
      std::memcpy(buffer + done, m_pSendBuf + (at - from), 3);
      got = 3;
    } else {
      const int decoded = UnescapeBinary(m_pReplyBuf, reply, m_pSendBuf, m_nBufSize);
      got = std::min(decoded, request);
      if (got <= 0) return false;
      std::memcpy(buffer + done, m_pSendBuf, static_cast<size_t>(got));
    }
    done += got;
    request = std::min(request, length - done);
  }
  return true;
}

bool CLinkWarden::RunAt(DWORD address) {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vRunAt:%x", address);
  return PutPacket(m_pSendBuf, n) == 1;
}

bool CLinkWarden::NandErase(DWORD firstBlock, DWORD count) {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vNandErase:%x,%x:",
                              firstBlock, count);
  return ReplyIsOk(Transact(n));
}

bool CLinkWarden::NandWritePage(const BYTE* page, DWORD pageNumber) {
  if (m_nNandPage == 0 || static_cast<DWORD>(m_nBufSize - 24) < m_nNandPage) return false;
  const int size = static_cast<int>(m_nNandPage);
  const int headerLength = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536,
                                         "vNandWritePage:%x,%x:", pageNumber, m_nNandPage);
  int consumed = 0;
  const int escaped = EscapeBinary(page, size, m_pSendBuf + headerLength, consumed,
                                   65536 - headerLength);
  if (consumed != size) return false;  // the escaped page does not fit one packet
  return ReplyIsOk(Transact(headerLength + escaped));
}

bool CLinkWarden::NandReadPage(BYTE* buffer, DWORD pageNumber) {
  if (m_nNandPage == 0 || static_cast<DWORD>(m_nBufSize - 24) < m_nNandPage) return false;
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vNandReadPage:%x,1",
                              pageNumber);
  const int reply = Transact(n);
  if (reply <= 0) return false;
  const int decoded = UnescapeBinary(m_pReplyBuf, reply, m_pSendBuf, m_nBufSize);
  std::memcpy(buffer, m_pSendBuf, static_cast<size_t>(std::min(decoded, static_cast<int>(m_nNandPage))));
  return true;
}

bool CLinkWarden::ParseFileReply(const char* reply, DWORD& result, int* errorNumber) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = reply;; ++p) {
    if (*p == 0 || *p == ' ' || *p == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == 0) break;
    } else {
      word += *p;
    }
  }
  if (words.empty() || words[0] != "F") return false;
  if (words.size() < 2) return false;
  result = HexUnsigned(words[1]);
  const int error = words.size() >= 3 ? HexSigned(words[2]) : 0;
  if (errorNumber) *errorNumber = error;
  return true;
}

bool CLinkWarden::IsSendableFileName(const char* name) {
  return name && *name && std::strpbrk(name, "#$}") == nullptr;
}

// Sends a file request whose whole answer is one F-form reply; the result
// -1 is the target's failure.
bool CLinkWarden::FileRequest(int payloadLength, DWORD& result, int* errorNumber) {
  const int reply = Transact(payloadLength);
  if (reply <= 0) return false;
  const int decoded = UnescapeBinary(m_pReplyBuf, reply, m_pSendBuf, m_nBufSize - 1);
  m_pSendBuf[decoded] = 0;
  DWORD value = 0;
  if (!ParseFileReply(PacketText(m_pSendBuf), value, errorNumber)) return false;
  result = value;
  return value != kFileError;
}

bool CLinkWarden::RemoteFileSize(const char* name, DWORD& size) {
  if (!IsSendableFileName(name)) return false;
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFile:size:%s", name);
  return n < 65536 && FileRequest(n, size, nullptr);
}

bool CLinkWarden::RemoteFileOpen(const char* name, int flags, DWORD& descriptor, int* errorNumber) {
  if (!IsSendableFileName(name)) return false;
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFile:open:%s,%x", name,
                              static_cast<unsigned>(flags));
  return n < 65536 && FileRequest(n, descriptor, errorNumber);
}

bool CLinkWarden::RemoteFileClose(DWORD descriptor, DWORD& result) {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFile:close:%x", descriptor);
  return FileRequest(n, result, nullptr);
}

bool CLinkWarden::RemoteFileUnlink(const char* name, DWORD& result) {
  if (!IsSendableFileName(name)) return false;
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFile:unlink:%s", name);
  return n < 65536 && FileRequest(n, result, nullptr);
}

bool CLinkWarden::RemoteFileRead(DWORD descriptor, BYTE* buffer, int length, int& bytesRead,
                                 int* errorNumber) {
  bytesRead = 0;
  int chunk = std::min(m_nBufSize / 2 - 24, length);
  int position = 0;
  while (position < length) {
    const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "vFile:pread:%x,%x,%x",
                                descriptor, chunk, position);
    const int reply = Transact(n);
    if (reply <= 0) return false;
    const int decoded = UnescapeBinary(m_pReplyBuf, reply, m_pSendBuf, m_nBufSize);
    // "F,count;" then the data; the count must be what follows.
    const BYTE* semicolon = static_cast<const BYTE*>(std::memchr(m_pSendBuf, ';', static_cast<size_t>(decoded)));
    if (!semicolon) return false;
    const int headerLength = static_cast<int>(semicolon - m_pSendBuf);
    if (headerLength > 63) return false;
    char header[64];
    std::memcpy(header, m_pSendBuf, static_cast<size_t>(headerLength));
    header[headerLength] = 0;
    DWORD result = 0;
    if (!ParseFileReply(header, result, errorNumber)) return false;
    if (result == kFileError) return false;
    if (result == 0) break;  // end of file
    const int dataLength = decoded - headerLength - 1;
    if (result > static_cast<DWORD>(chunk) || static_cast<int>(result) != dataLength) return false;
    std::memcpy(buffer + position, semicolon + 1, result);
    position += static_cast<int>(result);
    Print("%d/%d\r", position, length);
    chunk = std::min(chunk, length - position);
  }
  Print("\n");
  bytesRead = position;
  return true;
}

bool CLinkWarden::RemoteFileWrite(DWORD descriptor, const BYTE* data, int length, int& bytesWritten,
                                  int* errorNumber) {
  bytesWritten = 0;
  int chunk = std::min(m_nBufSize / 2 - 24, length);
  int position = 0;
  while (position < length) {
    const int headerLength = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536,
                                           "vFile:pwrite:%x,%x,", descriptor, position);
    int consumed = 0;
    const int escaped = EscapeBinary(data + position, chunk, m_pSendBuf + headerLength, consumed,
                                     65536 - headerLength);
    if (consumed != chunk) return false;
    DWORD result = 0;
    if (!FileRequest(headerLength + escaped, result, errorNumber)) return false;
    if (result != static_cast<DWORD>(chunk)) return false;
    position += chunk;
    Print("%d/%d\r", position, length);
    chunk = std::min(chunk, length - position);
  }
  Print("\n");
  bytesWritten = position;
  return true;
}

}  // namespace console
