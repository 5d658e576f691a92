// The console's connection to the board's boot loader: the byte transports,
// the remote serial protocol's packets and memory access, and the board's
// own packets (flash, NAND, run, files, memory map).
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/transport.h"
#include "platform/serial/serial_port.h"
#include "platform/usb/usb_device.h"

namespace console {

using BYTE = uint8_t;
using DWORD = uint32_t;

enum { TRANSPORT_USB = 0, TRANSPORT_UART = 1 };

class CLinkWarden {
 public:
  // The reply limit of a connection that was given none: how long a reply
  // may take to begin once its request has left the line.
  static constexpr int kReplyTimeoutMs = 10000;

  CLinkWarden();
  virtual ~CLinkWarden();
  CLinkWarden(const CLinkWarden&) = delete;
  CLinkWarden& operator=(const CLinkWarden&) = delete;

  // printf-style output of the console.
  virtual void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

  // --- Transports -----------------------------------------------------
  // Over USB: `name` is a target name of the interface table. Over the
  // serial port: `port` is the COM number (or, when `portPath` is given, the
  // device path) and `baud` one of the four accepted rates.
  bool Connect(int transport, const char* name, int baud);
  // Opens the serial line without the link check (peers that do not know
  // the board's packets).
  bool OpenSerial(const std::string& device, int baud);
  static const char* GetInterfaceGuid(const char* name);
  bool OpenUsbDevice(const char* guid);

  bool ReadByte(BYTE* byte);
  bool WriteByte(BYTE byte);
  int WriteBytes(const BYTE* data, int length);

  // Runs the protocol over a transport of the caller's (the in-process board
  // simulator, benchmarks). The transport must outlive its use.
  void AttachTransport(ByteTransport* transport) {
    m_pTransport = transport;
    ResetLinkState();
  }
  // The USB bus searched by Connect; the system's when none is set.
  void SetUsbBus(std::unique_ptr<platform::UsbBus> bus) { m_pUsbBus = std::move(bus); }
  // The reply limit: how long a reply may take to begin once the request
  // has left the line (its end may take the time of a full packet at the
  // line's rate more).
  void SetReplyTimeout(int ms) { m_nReplyTimeoutMs = ms; }
  int ReplyTimeout() const { return m_nReplyTimeoutMs; }

  // --- Packet layer ---------------------------------------------------
  int PutPacket(const BYTE* payload, int length);
  int PutPacket(const char* text);
  int GetPacket(BYTE* buffer);
  static int EscapeBinary(const BYTE* source, int length, BYTE* destination, int& consumed,
                          int limit);
  int UnescapeBinary(const BYTE* source, int length, BYTE* destination, int limit);
  static int HexToUInt(const char* text, DWORD& value);
  static bool HexToBytes(const char* text, BYTE* bytes, int count);

  bool ReadMemory(DWORD address, BYTE* buffer, int length);
  bool WriteMemory(DWORD address, const BYTE* data, int length);
  bool ReadMemoryBinary(DWORD address, BYTE* buffer, int length);
  bool WriteMemoryBinary(DWORD address, const BYTE* data, int length);
  bool QueryVersion();

  // --- Board packets --------------------------------------------------
  bool QueryIdentity(char* text);
  bool ParseMemoryMap(const char* xml);
  bool FlashErase(DWORD first, DWORD second);
  bool FlashWrite(DWORD address, const BYTE* data, int length);
  bool FlashRead(DWORD address, BYTE* buffer, int length);
  bool RunAt(DWORD address);
  bool NandErase(DWORD firstBlock, DWORD count);
  bool NandWritePage(const BYTE* page, DWORD pageNumber);
  bool NandReadPage(BYTE* buffer, DWORD pageNumber);
  static bool ParseFileReply(const char* reply, DWORD& result, int* errorNumber);
  bool RemoteFileSize(const char* name, DWORD& size);
  bool RemoteFileOpen(const char* name, int flags, DWORD& descriptor, int* errorNumber);
  bool RemoteFileClose(DWORD descriptor, DWORD& result);
  bool RemoteFileRead(DWORD descriptor, BYTE* buffer, int length, int& bytesRead,
                      int* errorNumber);
  bool RemoteFileWrite(DWORD descriptor, const BYTE* data, int length, int& bytesWritten,
                       int* errorNumber);
  bool RemoteFileUnlink(const char* name, DWORD& result);

  // The transport state that Connect leaves, read by tests.
  const platform::SerialPort& serial() const { return m_serial; }
  const usb_device& usb() const { return m_usb; }
  int transport() const { return m_nTransport; }
  DWORD targetVersion() const { return m_nTargetVersion; }

  // --- State ------------------------------------------------------------
  // The mode, the connection flag and the memory map are the shell's to
  // read and set (its commands and its tests' rigs).
  int m_bBinaryMode = 1;
  bool m_bConnected = false;
  DWORD m_nFlashStart = 0;
  DWORD m_nFlashSize = 0;
  DWORD m_nFlashSector = 0;
  DWORD m_nRamStart = 0;
  DWORD m_nRamSize = 0;
  DWORD m_nNandSize = 0;
  DWORD m_nNandBlock = 0;
  DWORD m_nNandPage = 0;

 protected:
  // Asks for the memory map and takes it in (ParseMemoryMap); false when no
  // map came or it did not parse.
  bool ReadMemoryMap();
  // True when a target file name can travel in a packet as plain text.
  static bool IsSendableFileName(const char* name);
  // A request that is answered: format, send, receive. The reply length, or
  // -1 when the request was not accepted or no reply came.
  int Transact(int payloadLength);
  int Transact(const char* text);
  // True when the reply of `length` bytes is an error reply ("E" and two
  // hexadecimal digits).
  bool IsErrorReply(int length) const;
  bool ReplyIsOk(int length) const;
  // Says that a reply did not come in time (nothing when no line is open).
  void ReportNoReply();
  // A file request answered by one F-form reply: true with its result when
  // the reply parsed and the result is not -1.
  bool FileRequest(int payloadLength, DWORD& result, int* errorNumber);

 private:
  using Clock = std::chrono::steady_clock;
  bool ConnectSerial(const std::string& device, int baud);
  // The hexadecimal `m` form of ReadMemory, whatever the mode.
  bool ReadMemoryHex(DWORD address, BYTE* buffer, int length);
  // Takes the data of a binary read reply of `reply` bytes: undoes its
  // escapes and copies at most `request` bytes to `to`. The count copied;
  // 0 or less when the reply held none.
  int TakeBinaryReply(int reply, int request, BYTE* to);
  int SendFrame(const BYTE* payload, int length);
  // Writes "$", the payload, "#" and the payload's two checksum digits.
  bool WriteFrame(const BYTE* payload, int length);
  // Receives one packet into `buffer`: its payload length, or kNoPacket when
  // none began within `beginMs` or none ended in time (said when `report`),
  // kInterrupted for a 0x03 before any "$".
  static constexpr int kNoPacket = -1;
  static constexpr int kInterrupted = -2;
  int ReceivePacket(BYTE* buffer, int beginMs, bool report);
  // A wait ended before the target had answered: replies may still come
  // (`owesReply`: one more for the request that was waited on), so the link
  // is out of step until Resync has proof that it is back in step.
  void LoseStep(bool owesReply);
  // Sends the link check and drops every packet up to its reply; true when
  // that reply came, after which the next reply is the next request's.
  bool Resync();
  bool SkipStrayPacket();
  void ResetLinkState();
  // The time `bytes` take at the line's rate, in milliseconds.
  int WireMs(long long bytes) const;
  void SetWaitEnd(Clock::time_point end);
  // What is left of the current wait (the reply limit outside an exchange).
  int WaitMs() const;

  platform::SerialPort m_serial;
  usb_device m_usb;
  int m_nTransport = TRANSPORT_USB;
  DWORD m_nTargetVersion = 0;
  // Every request is formatted into m_pSendBuf (65536 bytes) and its reply
  // received into m_pReplyBuf (m_nBufSize bytes).
  BYTE* m_pSendBuf = nullptr;
  BYTE* m_pReplyBuf = nullptr;
  int m_nBufSize = 65536;
  SerialTransport m_serialTransport{m_serial};
  UsbTransport m_usbTransport{m_usb};
  ByteTransport* m_pTransport = nullptr;
  std::unique_ptr<platform::UsbBus> m_pUsbBus;
  int m_nReplyTimeoutMs = kReplyTimeoutMs;
  // A "$" that arrived where an acknowledgement was awaited: the reply has
  // already begun.
  bool m_bReplyStarted = false;
  // The target has acknowledged a request with "+" on this connection.
  bool m_bAcksWithPlus = false;
  // The end of the current wait.
  Clock::time_point m_waitEnd{};
  bool m_bWaitEndSet = false;
  // The payload of the request whose reply is awaited.
  std::vector<BYTE> m_lastRequest;
  // A wait ended while the target could still answer: until Resync has seen
  // the link check answered, no reply is taken as data.
  bool m_bOutOfStep = false;
  // Replies the target may still send to requests sent while, or just
  // before, the link was out of step (the link checks of Resync included).
  int m_nOwedReplies = 0;
  // The link check's reply on this connection: what Resync waits for.
  std::string m_checkReply;
  // Resync is running: no wait goes beyond its end, and the replies it
  // waits for are counted by Resync itself.
  Clock::time_point m_resyncEnd{};
  bool m_bResyncing = false;
};

}  // namespace console
