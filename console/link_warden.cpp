#include "console/link_warden.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace console {

namespace {

const char kHex[] = "0123456789abcdef";

// A target that keeps refusing a request, or keeps sending a reply with a
// bad checksum, is given up on after this many tries.
constexpr int kMaxResends = 5;
constexpr int kMaxBadChecksums = 5;
// Input left on the line before a request is dropped until the line has
// been quiet this long, for at most the second limit.
constexpr int kQuietMs = 30;
constexpr int kMaxDiscardMs = 1000;
// While the link is out of step, a link check's reply with more replies
// still owed may answer an earlier check: the target, plainly awake, then
// answers the next one within this time, or that one was lost.
constexpr int kSettleMs = 200;
// The out-of-step wait allows for at most this many owed full packets.
constexpr int kMaxOwedPackets = 4;
const char kLinkCheck[] = "qRcmd,rspv";

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct GuidEntry {
  const char* name;
  const char* guid;
};

const GuidEntry kGuids[] = {
    {"pellan", "{B35924D6-3E16-4A9E-9782-5524A4B79BAC}"},
    {"verano", "{FEA0E67F-CED4-4CF7-BCE1-78366DFD29FC}"},
    {"ostral", "{B91D9E33-6927-4B4D-A40D-484C312B8C26}"},
    {"usb", "{0F288B0C-E4A4-4166-9C2C-B23CF0310199}"},
};

}  // namespace

CLinkWarden::CLinkWarden() {
  m_pSendBuf = new BYTE[65536];
  m_pReplyBuf = new BYTE[m_nBufSize];
}

CLinkWarden::~CLinkWarden() {
  if (m_nTransport == TRANSPORT_UART && m_serial.IsOpen()) m_serial.Close();
  delete[] m_pSendBuf;
  delete[] m_pReplyBuf;
}

// --- Transports -------------------------------------------------------------

const char* CLinkWarden::GetInterfaceGuid(const char* name) {
  if (!name) return nullptr;
  for (const GuidEntry& e : kGuids)
    if (strcasecmp(name, e.name) == 0) return e.guid;
  return nullptr;
}

bool CLinkWarden::OpenUsbDevice(const char* guid) {
  if (!m_pUsbBus) m_pUsbBus = platform::OpenSystemUsbBus();
  if (!m_pUsbBus) return false;
  if (!m_usb.port.OpenByInterface(*m_pUsbBus, guid)) {
    if (!m_usb.port.LastError().empty()) Print("USB device error: %s.\n", m_usb.port.LastError().c_str());
    return false;
  }
  m_usb.pipeIn = m_usb.port.InPipe();
  m_usb.pipeOut = m_usb.port.OutPipe();
  m_usbTransport.Reset();
  return true;
}

bool CLinkWarden::Connect(int transport, const char* name, int baud) {
  if (transport == TRANSPORT_USB) {
    m_nTransport = TRANSPORT_USB;
    const char* guid = GetInterfaceGuid(name);
    if (!guid) return false;
    if (!OpenUsbDevice(guid)) return false;
    m_pTransport = &m_usbTransport;
    ResetLinkState();
    if (QueryVersion()) {
      m_bConnected = true;
      return true;
    }
    m_usb.port.Close();
    m_usb.pipeIn = m_usb.pipeOut = 0;
    m_pTransport = nullptr;
    return false;
  }
  if (transport == TRANSPORT_UART) {
    // A port number names COM<n>; anything with a "/" is a device path.
    std::string device = name ? name : "";
    if (device.find('/') == std::string::npos) device = platform::SerialDeviceName(std::atoi(name));
    return ConnectSerial(device, baud);
  }
  return false;
}

bool CLinkWarden::OpenSerial(const std::string& device, int baud) {
  if (baud != 38400 && baud != 57600 && baud != 115200 && baud != 256000) {
    Print("Undefined Baudrate(%d)\n", baud);
    return false;
  }
  // Only a terminal is a port: a file or device that is none would take
  // the requests as data.
  if (!m_serial.Open(device)) return false;
  if (!m_serial.Setup(baud)) {
    m_serial.Close();
    return false;
  }
  m_nTransport = TRANSPORT_UART;
  m_serialTransport.Reset();
  m_serialTransport.SetBaud(baud);
  m_pTransport = &m_serialTransport;
  ResetLinkState();
  return true;
}

bool CLinkWarden::ConnectSerial(const std::string& device, int baud) {
  if (!OpenSerial(device, baud)) return false;
  if (QueryVersion()) {
    m_bConnected = true;
    return true;
  }
  m_serial.Close();
  m_pTransport = nullptr;
  return false;
}

int CLinkWarden::WireMs(long long bytes) const {
  const int rate = m_pTransport ? m_pTransport->BytesPerSecond() : 0;
  if (rate <= 0 || bytes <= 0) return 0;
  return static_cast<int>((bytes * 1000 + rate - 1) / rate);
}

void CLinkWarden::SetWaitEnd(Clock::time_point end) {
  m_waitEnd = m_bResyncing ? std::min(end, m_resyncEnd) : end;
  m_bWaitEndSet = true;
}

int CLinkWarden::WaitMs() const {
  if (!m_bWaitEndSet) return m_nReplyTimeoutMs;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(m_waitEnd - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool CLinkWarden::ReadByte(BYTE* byte) {
  if (!m_pTransport) return false;
  // Bytes already received are served without looking at the clock.
  if (m_pTransport->ReadWaitingByte(*byte)) return true;
  // A wait that has ended stays ended even while bytes keep arriving.
  if (m_bWaitEndSet && Clock::now() >= m_waitEnd) return false;
  return m_pTransport->ReadByte(*byte, WaitMs());
}

bool CLinkWarden::WriteByte(BYTE byte) {
  if (!m_pTransport) return false;
  return m_pTransport->WriteBytes(&byte, 1, WaitMs());
}

int CLinkWarden::WriteBytes(const BYTE* data, int length) {
  if (!m_pTransport) return 0;
  return m_pTransport->WriteBytes(data, static_cast<size_t>(length), WaitMs()) ? 1 : 0;
}

void CLinkWarden::ResetLinkState() {
  m_bReplyStarted = false;
  m_bAcksWithPlus = false;
  m_bWaitEndSet = false;
  m_lastRequest.clear();
  m_bOutOfStep = false;
  m_nOwedReplies = 0;
  m_checkReply.clear();
  m_bResyncing = false;
}

void CLinkWarden::LoseStep(bool owesReply) {
  m_bOutOfStep = true;
  if (owesReply && !m_bResyncing) ++m_nOwedReplies;
}

// --- Packet layer -------------------------------------------------------------

int CLinkWarden::PutPacket(const char* text) {
  return PutPacket(reinterpret_cast<const BYTE*>(text), static_cast<int>(std::strlen(text)));
}

bool CLinkWarden::SkipStrayPacket() {
  // A packet that began before this request's acknowledgement: read through
  // its "#" and checksum and drop it.
  BYTE c = 0;
  for (long long n = 0; n <= m_nBufSize; ++n) {
    if (!ReadByte(&c)) return false;
    if (c == '#') {
      BYTE check[2];
      return ReadByte(&check[0]) && ReadByte(&check[1]);
    }
  }
  return true;
}

int CLinkWarden::PutPacket(const BYTE* payload, int length) {
  m_bReplyStarted = false;
  // After a wait that ended too early, replies to earlier requests may
  // still be on their way: the link is brought back in step first.
  if (m_bOutOfStep && !Resync()) return 0;
  // What is still on the line belongs to an earlier request (a reply that
  // came after its time limit): it must not answer this one.
  if (m_pTransport) m_pTransport->Discard(kQuietMs, kMaxDiscardMs);
  m_lastRequest.assign(payload, payload + std::max(length, 0));
  const int result = SendFrame(payload, length);
  m_bWaitEndSet = false;
  return result;
}

int CLinkWarden::SendFrame(const BYTE* payload, int length) {
  for (int attempt = 0; attempt <= kMaxResends; ++attempt) {
    // The frame may take as long as its bytes need at the line's rate, and
    // the acknowledgement may come up to the reply limit after that.
    const Clock::time_point start = Clock::now();
    const auto onLine = std::chrono::milliseconds(WireMs(static_cast<long long>(length) + 4));
    const auto limit = std::chrono::milliseconds(m_nReplyTimeoutMs);
    SetWaitEnd(start + onLine + limit);
    if (!WriteFrame(payload, length)) return 0;
    SetWaitEnd(std::max(Clock::now(), start + onLine) + limit);
    bool resend = false;
    while (!resend) {
      BYTE ack = 0;
      if (!ReadByte(&ack)) {
        ReportNoReply();
        LoseStep(true);
        return 0;
      }
      if (ack == '+') {
        m_bAcksWithPlus = true;
        return 1;
      }
      if (ack == '$') {
        if (m_bAcksWithPlus) {
          // This target acknowledges with "+": a packet before that is a
          // late reply to an earlier request.
          if (!SkipStrayPacket()) {
            ReportNoReply();
            LoseStep(true);
            return 0;
          }
          continue;
        }
        // The target answered without an acknowledgement: this "$" opens the
        // reply, which GetPacket then reads from its payload on.
        m_bReplyStarted = true;
        return 1;
      }
      if (ack == 0x03) return 1;
      if (ack == '-') resend = true;
      // Any other byte is left over from an earlier exchange: skipped.
    }
  }
  Print("Error : the target refused the packet %d times\n", kMaxResends + 1);
  return 0;
}

bool CLinkWarden::WriteFrame(const BYTE* payload, int length) {
  BYTE sum = 0;
  for (int i = 0; i < length; ++i) sum = static_cast<BYTE>(sum + payload[i]);
  if (!WriteByte('$')) return false;
  if (length > 0 && !WriteBytes(payload, length)) return false;
  return WriteByte('#') && WriteByte(static_cast<BYTE>(kHex[sum >> 4])) &&
         WriteByte(static_cast<BYTE>(kHex[sum & 0x0F]));
}

bool CLinkWarden::Resync() {
  // The link check goes out on its own; its acknowledgement cannot be told
  // from an earlier request's, so only packets count. The target answers in
  // order: once the check's reply has come, everything owed before it has
  // come too (and is dropped), and the next reply is the next request's.
  const BYTE* check = reinterpret_cast<const BYTE*>(kLinkCheck);
  const int length = static_cast<int>(sizeof kLinkCheck - 1);
  ++m_nOwedReplies;
  const Clock::time_point start = Clock::now();
  const long long owedBytes =
      static_cast<long long>(std::min(m_nOwedReplies, kMaxOwedPackets)) * (m_nBufSize + 4);
  m_resyncEnd = start + std::chrono::milliseconds(WireMs(length + 4) + m_nReplyTimeoutMs +
                                                WireMs(owedBytes));
  m_bResyncing = true;
  m_lastRequest.assign(check, check + length);
  SetWaitEnd(m_resyncEnd);
  bool inStep = false;
  if (WriteFrame(check, length)) {
    int beginMs = m_nReplyTimeoutMs;
    bool lastWasCheck = false;
    for (;;) {
      const int n = ReceivePacket(m_pReplyBuf, beginMs, false);
      if (n == kInterrupted) continue;
      if (n < 0) {
        // Nothing followed a check reply: it was this check's (the target
        // lost what it still owed).
        inStep = lastWasCheck;
        break;
      }
      if (m_nOwedReplies > 0) --m_nOwedReplies;
      lastWasCheck = m_checkReply.empty() ||
                     (static_cast<size_t>(n) == m_checkReply.size() &&
                      std::memcmp(m_pReplyBuf, m_checkReply.data(), m_checkReply.size()) == 0);
      if (lastWasCheck && m_nOwedReplies == 0) {
        inStep = true;
        break;
      }
      beginMs = lastWasCheck ? kSettleMs : m_nReplyTimeoutMs;
    }
  }
  m_bResyncing = false;
  m_bWaitEndSet = false;
  m_lastRequest.clear();
  if (!inStep) {
    ReportNoReply();
    return false;
  }
  m_bOutOfStep = false;
  m_nOwedReplies = 0;
  return true;
}

void CLinkWarden::ReportNoReply() {
  if (m_pTransport) Print("Error : no reply from the target within %d ms\n", m_nReplyTimeoutMs);
}

int CLinkWarden::GetPacket(BYTE* buffer) {
  const int result = ReceivePacket(buffer, m_nReplyTimeoutMs, true);
  m_bWaitEndSet = false;
  m_lastRequest.clear();
  return result > 0 ? result : 0;
}

int CLinkWarden::ReceivePacket(BYTE* buffer, int beginMs, bool report) {
  const int limit = m_nBufSize - 1;
  int badChecksums = 0;
  for (;;) {
    // The reply must begin within the reply limit and end within that limit
    // plus the time a full packet takes at the line's rate, however the
    // bytes trickle in.
    const Clock::time_point start = Clock::now();
    const auto replyLimit = std::chrono::milliseconds(beginMs);
    const int wholeMs = beginMs + WireMs(static_cast<long long>(m_nBufSize) + 4);
    const Clock::time_point overall = start + std::chrono::milliseconds(wholeMs);
    SetWaitEnd(start + replyLimit);
    bool begun = false;
    BYTE c = 0;
    int length = 0;
    BYTE sum = 0;
    bool complete = false;
    while (!complete) {
      if (m_bReplyStarted) {
        m_bReplyStarted = false;
      } else {
        // Look for the start of a packet.
        for (;;) {
          if (!ReadByte(&c)) {
            if (begun) {
              if (report) Print("Error : the target's reply did not end within %d ms\n", wholeMs);
              LoseStep(false);
            } else {
              if (report) ReportNoReply();
              LoseStep(true);
            }
            return kNoPacket;
          }
          if ((c & 0x7F) == '$') break;
          if ((c & 0x7F) == 0x03) return kInterrupted;
        }
      }
      begun = true;
      SetWaitEnd(overall);
      sum = 0;
      length = 0;
      for (;;) {
        if (!ReadByte(&c)) {
          if (report) Print("Error : the target's reply did not end within %d ms\n", wholeMs);
          LoseStep(false);
          return kNoPacket;
        }
        if (c == '#') {
          complete = true;
          break;
        }
        if (length >= limit) break;  // overlong: abandon, look for the next "$"
        buffer[length++] = c;
        sum = static_cast<BYTE>(sum + c);
      }
      buffer[length] = 0;
    }
    BYTE hi = 0, lo = 0;
    if (!ReadByte(&hi) || !ReadByte(&lo)) {
      if (report) Print("Error : the target's reply did not end within %d ms\n", wholeMs);
      LoseStep(false);
      return kNoPacket;
    }
    SetWaitEnd(Clock::now() + replyLimit);
    const int h = HexDigit(hi & 0x7F);
    const int l = HexDigit(lo & 0x7F);
    // A checksum character that is no hexadecimal digit never matches.
    if (h >= 0 && l >= 0 && ((h * 16 + l) & 0xFF) == sum) {
      if (length > 0 && static_cast<size_t>(length) == m_lastRequest.size() &&
          std::memcmp(buffer, m_lastRequest.data(), m_lastRequest.size()) == 0) {
        // What came back is the request itself: an echoing line, not a board.
        Print("Error : the reply is the request itself (is the line echoing?)\n");
        return kNoPacket;
      }
      if (!WriteByte('+')) return kNoPacket;
      return length;
    }
    if (!WriteByte('-')) return kNoPacket;
    if (++badChecksums >= kMaxBadChecksums) {
      if (report) Print("Error : %d replies with a bad checksum\n", kMaxBadChecksums);
      // The target may send the packet once more.
      LoseStep(true);
      return kNoPacket;
    }
  }
}

int CLinkWarden::EscapeBinary(const BYTE* source, int length, BYTE* destination, int& consumed,
                              int limit) {
  int out = 0;
  int i = 0;
  for (; i < length; ++i) {
    const BYTE b = source[i];
    const bool escape = b == '#' || b == '$' || b == '*' || b == '}';
    // The output keeps one byte of the limit free.
    if (out + (escape ? 2 : 1) >= limit) break;
    if (escape) {
      destination[out++] = '}';
      destination[out++] = static_cast<BYTE>(b ^ 0x20);
    } else {
      destination[out++] = b;
    }
  }
  consumed = i;
  return out;
}

int CLinkWarden::UnescapeBinary(const BYTE* source, int length, BYTE* destination, int limit) {
  int out = 0;
  bool tooMuch = false;
  for (int i = 0; i < length; ++i) {
    BYTE b = source[i];
    if (b == '}') {
      if (i + 1 >= length) {
        Print("Unmatched escape character in target response.");
        break;
      }
      b = static_cast<BYTE>(source[++i] ^ 0x20);
    }
    if (out >= limit) {
      tooMuch = true;
      continue;
    }
    destination[out++] = b;
  }
  if (tooMuch) Print("Received too much data from the target.");
  return out;
}

int CLinkWarden::HexToUInt(const char* text, DWORD& value) {
  value = 0;
  int digits = 0;
  for (; text[digits]; ++digits) {
    const int d = HexDigit(static_cast<unsigned char>(text[digits]));
    if (d < 0) break;
    value = (value << 4) | static_cast<DWORD>(d);
  }
  return digits;
}

bool CLinkWarden::HexToBytes(const char* text, BYTE* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    const int h = HexDigit(static_cast<unsigned char>(text[2 * i]));
    if (h < 0) return false;
    const int l = HexDigit(static_cast<unsigned char>(text[2 * i + 1]));
    if (l < 0) return false;
    bytes[i] = static_cast<BYTE>(h * 16 + l);
  }
  return true;
}

int CLinkWarden::Transact(int payloadLength) {
  if (!PutPacket(m_pSendBuf, payloadLength)) return -1;
  const int n = GetPacket(m_pReplyBuf);
  return n > 0 ? n : -1;
}

int CLinkWarden::Transact(const char* text) {
  const int n = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "%s", text);
  return Transact(n);
}

bool CLinkWarden::IsErrorReply(int length) const {
  return length == 3 && m_pReplyBuf[0] == 'E' && HexDigit(m_pReplyBuf[1]) >= 0 &&
         HexDigit(m_pReplyBuf[2]) >= 0;
}

bool CLinkWarden::ReplyIsOk(int length) const {
  return length >= 2 && m_pReplyBuf[0] == 'O' && m_pReplyBuf[1] == 'K';
}

bool CLinkWarden::ReadMemory(DWORD address, BYTE* buffer, int length) {
  if (m_bBinaryMode) return ReadMemoryBinary(address, buffer, length);
  return ReadMemoryHex(address, buffer, length);
}

bool CLinkWarden::ReadMemoryHex(DWORD address, BYTE* buffer, int length) {
  int chunk = std::min(m_nBufSize / 2 - 24, length);
  int done = 0;
  while (done < length) {
    char* out = reinterpret_cast<char*>(m_pSendBuf);
    const int n = std::snprintf(out, 65536, "m%x,%x", address + static_cast<DWORD>(done), chunk);
    const int reply = Transact(n);
    if (reply <= 0 || IsErrorReply(reply)) return false;
    // A reply may carry fewer bytes than asked; the rest is asked for again.
    const int bytes = std::min(reply, 2 * chunk) / 2;
    if (bytes == 0) return false;
    if (!HexToBytes(reinterpret_cast<const char*>(m_pReplyBuf), buffer + done, bytes)) return false;
    done += bytes;
    chunk = std::min(chunk, length - done);
  }
  return true;
}

int CLinkWarden::TakeBinaryReply(int reply, int request, BYTE* to) {
  const int got = std::min(UnescapeBinary(m_pReplyBuf, reply, m_pSendBuf, m_nBufSize), request);
  if (got > 0) std::memcpy(to, m_pSendBuf, static_cast<size_t>(got));
  return got;
}

bool CLinkWarden::ReadMemoryBinary(DWORD address, BYTE* buffer, int length) {
  int request = std::min(m_nBufSize / 2, length);
  int done = 0;
  while (done < length) {
    char* out = reinterpret_cast<char*>(m_pSendBuf);
    const DWORD at = address + static_cast<DWORD>(done);
    const int n = std::snprintf(out, 65536, "x%x,%x", at, request);
    const int reply = Transact(n);
    if (reply <= 0) return false;
    int got = 0;
    if (IsErrorReply(reply)) {
      // "E" and two hexadecimal digits are also three data bytes as they
      // stand: asked again in hexadecimal form, data come back as six digits
      // and an error as an error.
      if (request < 3 || !ReadMemoryHex(at, buffer + done, 3)) return false;
      got = 3;
    } else {
      got = TakeBinaryReply(reply, request, buffer + done);
      if (got <= 0) return false;
    }
    done += got;
    request = std::min(length - done, got);
  }
  return true;
}

bool CLinkWarden::WriteMemory(DWORD address, const BYTE* data, int length) {
  if (m_bBinaryMode) return WriteMemoryBinary(address, data, length);
  int chunk = std::min(m_nBufSize / 2 - 24, length);
  int done = 0;
  while (done < length) {
    char* out = reinterpret_cast<char*>(m_pSendBuf);
    int n = std::snprintf(out, 65536, "M%x,%x:", address + static_cast<DWORD>(done), chunk);
    for (int i = 0; i < chunk; ++i) {
      out[n++] = kHex[data[done + i] >> 4];
      out[n++] = kHex[data[done + i] & 0x0F];
    }
    const int reply = Transact(n);
    if (!ReplyIsOk(reply)) return false;
    done += chunk;
    chunk = std::min(chunk, length - done);
  }
  return true;
}

bool CLinkWarden::WriteMemoryBinary(DWORD address, const BYTE* data, int length) {
  int chunk = std::min(m_nBufSize / 2, length);
  int done = 0;
  while (done < length) {
    char header[40];
    const DWORD at = address + static_cast<DWORD>(done);
    int headerLength = std::snprintf(header, sizeof header, "X%x,%x:", at, chunk);
    // Escape into the scratch buffer what fits behind the header, then write
    // the header with the count that the packet really carries.
    int consumed = 0;
    const int escaped =
        EscapeBinary(data + done, chunk, m_pReplyBuf, consumed, 65536 - headerLength);
    if (consumed == 0) return false;
    headerLength = std::snprintf(reinterpret_cast<char*>(m_pSendBuf), 65536, "X%x,%x:", at, consumed);
    std::memcpy(m_pSendBuf + headerLength, m_pReplyBuf, static_cast<size_t>(escaped));
    const int reply = Transact(headerLength + escaped);
    if (!ReplyIsOk(reply)) return false;
    done += consumed;
    chunk = std::min(chunk, length - done);
  }
  return true;
}

bool CLinkWarden::QueryVersion() {
  const int reply = Transact(kLinkCheck);
  if (reply <= 0) return false;
  m_checkReply.assign(reinterpret_cast<const char*>(m_pReplyBuf), static_cast<size_t>(reply));
  char text[9] = {};
  std::memcpy(text, m_pReplyBuf, static_cast<size_t>(std::min(reply, 8)));
  DWORD v = 0;
  HexToUInt(text, v);
  m_nTargetVersion = ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24);
  return true;
}

}  // namespace console
