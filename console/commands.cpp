// The console's command handlers: their checks, what they send to the
// board, their progress lines, timing, verification and host files.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "console/my_link_warden.h"
#include "platform/files/host_files.h"

namespace console {

namespace {

// Sizes that the handlers keep in int counts.
constexpr uint64_t kMaxTransfer = INT_MAX;

DWORD LittleEndian32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// Bytes per second, truncated; 0 when no time could be measured.
int Rate(uint64_t bytes, double seconds) {
  if (!(seconds > 0)) return 0;
  const double r = static_cast<double>(bytes) / seconds;
  return r >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(r);
}

double RateDouble(uint64_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0;
}

int Percent(uint64_t done, uint64_t total) {
  return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

bool Allocate(std::vector<BYTE>& buffer, size_t size, BYTE fill = 0) {
  try {
    buffer.assign(size, fill);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

bool CMyLinkWarden::ReadHostFile(const char* path, std::vector<BYTE>& data, const char* readError) {
  // Only a regular file is read: a folder, FIFO or device is refused at once.
  platform::InputFile in;
  if (!in.Open(path)) {
    Print("Failed to open \"%s\"\n", path);
    return false;
  }
  const uint64_t size = in.Size();
  if (size > kMaxTransfer) {
    PrintMessage(Message::FileTooBig);
    return false;
  }
  if (!Allocate(data, static_cast<size_t>(size))) {
    PrintMessage(Message::FileTooBig);
    return false;
  }
  if (size > 0 && !in.ReadExactly(data.data(), static_cast<size_t>(size))) {
    Print("%s", readError);
    return false;
  }
  return true;
}

bool CMyLinkWarden::RefuseEmpty(const char* path, size_t size) {
  if (size != 0) return false;
  Print("\"%s\" is empty\n", path);
  return true;
}

bool CMyLinkWarden::RefuseFileName(const char* name) {
  if (CLinkWarden::IsSendableFileName(name)) return false;
  Print("Invalid target file name \"%s\" : '#', '$' and '}' can not be sent\n", name);
  return true;
}

void CMyLinkWarden::PrintProgress(uint64_t done, uint64_t total) {
  Print("\t%d%% (%d/%d)\r", Percent(done, total), static_cast<int>(done), static_cast<int>(total));
}

bool CMyLinkWarden::RunChunkPass(uint64_t span, DWORD chunk, uint64_t total, const ChunkStep& move,
                                 const ChunkCheck* check, const ChunkProgress& progress) {
  const uint64_t piece = chunk != 0 ? chunk : span;
  uint64_t index = 0;
  for (uint64_t offset = 0; offset < span; ++index) {
    const DWORD at = static_cast<DWORD>(offset);
    const DWORD n = static_cast<DWORD>(std::min(piece, span - offset));
    if (!move(at, n)) return false;
    if (check && std::memcmp(check->back + at, check->expected + at, n) != 0) {
      if (check->mismatch) check->mismatch();
      return false;
    }
    offset += n;
    if (progress) progress(index, offset);
    else PrintProgress(offset, total);
  }
  return true;
}

void CMyLinkWarden::PrintProgrammingSpeed(const char* label, uint64_t size) {
  const double seconds = StopTimer(label);
  Print("\t%s sec for %dKbyte, %s BPS\n", FormatFixed(seconds, 1).c_str(),
        static_cast<int>(size / 1024), FormatFixed(RateDouble(size, seconds), 0).c_str());
}

int CMyLinkWarden::OnHelp(int argc, char** argv) {
  if (argc < 2) return PrintAllHelp();
  for (const cli_command& c : m_commands) {
    if (std::strcmp(argv[1], c.name) == 0 || std::strcmp(argv[1], c.alias) == 0) {
      Print("%s , %s \n", c.name, c.alias);
      Print("\t\"%s\"\n", c.usage);
      Print("\t\t--%s\n", c.help);
      return 1;
    }
  }
  Print("couldn't found \"%s\"\n", argv[1]);
  return 0;
}

int CMyLinkWarden::OnTarget(int argc, char** argv) {
  if (m_bConnected) {
    Print("Target was already connected\n");
    return 0;
  }
  if (argc < 2) {
    PrintMessage(Message::TooFewArguments);
    return 0;
  }
  if (argc == 2) {
    if (!Connect(TRANSPORT_USB, argv[1], 0)) {
      Print("Not supported Name(%s) or Device is not connected\n", argv[1]);
      return 0;
    }
  } else if (strncasecmp(argv[1], "com", 3) == 0) {
    if (argc > 4) {
      Print("Invalid argument %s\n", argv[2]);
      return 0;
    }
    // A port number names COM<n>; a path names the device itself.
    std::string port = argv[2];
    if (port.find('/') == std::string::npos) {
      DWORD number = 0;
      if (!ParseNumber(argv[2], number)) {
        Print("Invalid argument %s\n", argv[2]);
        return 0;
      }
      port = std::to_string(number);
    }
    DWORD baud = 115200;
    if (argc == 4 && !ParseNumber(argv[3], baud)) {
      Print("Invalid argument %s\n", argv[3]);
      return 0;
    }
    if (!Connect(TRANSPORT_UART, port.c_str(), static_cast<int>(baud))) {
      Print("Failed to connect Target\n");
      return 0;
    }
  } else if (strcasecmp(argv[1], "usb") == 0 && argc == 3) {
    if (!Connect(TRANSPORT_USB, argv[2], 0)) {
      Print("Failed to connect Target\n");
      return 0;
    }
  } else {
    Print("Invalid argument %s\n", argv[2]);
    return 0;
  }
  Print("Target is connected\n");
  char identity[1024];
  QueryIdentity(identity);
  Print("%s\n", identity);
  ReadMemoryMap();
  Print("Memory information\n");
  Print("Flash : Sector(%#x byte), Total size(%#x byte)\n", m_nFlashSector, m_nFlashSize);
  Print("RAM : %#x byte\n", m_nRamSize);
  return 1;
}

int CMyLinkWarden::OnBinaryMode(int argc, char** argv) {
  DWORD value = 0;
  if (argc != 2 || !ParseNumber(argv[1], value)) {
    PrintMessage(Message::InvalidArgument);
    return 0;
  }
  if (value != 0) {
    Print("Set Binary Mode\n");
    m_bBinaryMode = 1;
  } else {
    Print("Set Character Mode\n");
    m_bBinaryMode = 0;
  }
  return 1;
}

int CMyLinkWarden::OnRun(int argc, char** argv) {
  if (argc != 2) {
    PrintMessage(Message::InvalidArgument);
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0;
  if (!ParseNumber(argv[1], address)) {
    PrintMessage(Message::InvalidArgument);
    return 0;
  }
  Print("Run at %#x\n", address);
  Print("You can not do anything anymore\n");
  RunAt(address);
  return 1;
}

int CMyLinkWarden::OnRead(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0, size = 1;
  if (!ParseNumber(argv[1], address) || (argc == 3 && !ParseNumber(argv[2], size)) ||
      size > kMaxTransfer) {
    Print("argument is invalid\n");
    return 0;
  }
  std::vector<BYTE> data;
  if (!Allocate(data, size)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  if (!ReadMemory(address, data.data(), static_cast<int>(size))) return 0;
  DumpMemory(address, data.data(), static_cast<int>(size));
  return 1;
}

int CMyLinkWarden::OnWriteTest(int argc, char** argv) {
  if (argc < 3) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0, length = 0;
  if (!ParseNumber(argv[1], address) || !ParseNumber(argv[2], length) || length > kMaxTransfer) {
    Print("argument is invalid\n");
    return 0;
  }
  std::vector<BYTE> pattern, back;
  if (!Allocate(pattern, length) || !Allocate(back, length)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  for (DWORD i = 0; i < length; ++i) pattern[i] = static_cast<BYTE>(i % 256);
  const int n = static_cast<int>(length);
  Print("start write(%d byte)...\n", n);
  StartTimer();
  if (!WriteMemory(address, pattern.data(), n)) return 0;
  double seconds = StopTimer("write time");
  Print(" %d Byte/Sec\n", Rate(length, seconds));
  Print("start read(%d byte)...\n", n);
  StartTimer();
  if (!ReadMemory(address, back.data(), n)) {
    Print("Failed to read memory\n");
    return 0;
  }
  seconds = StopTimer("read time");
  Print(" %d Byte/Sec\n", Rate(length, seconds));
  for (DWORD i = 0; i < length; ++i) {
    if (pattern[i] != back[i]) {
      Print("verify Error(offset %#x) : Write(%#02x) != Read(%#02x)\r\n", i, pattern[i], back[i]);
      return 0;
    }
  }
  Print("verify OK\n");
  return 1;
}

int CMyLinkWarden::WriteValue(int argc, char** argv, int bytes) {
  if (argc < 3) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0, value = 0;
  if (!ParseNumber(argv[1], address) || !ParseNumber(argv[2], value)) {
    Print("argument is invalid\n");
    return 0;
  }
  const BYTE data[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                        static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  if (!WriteMemory(address, data, bytes)) {
    Print("Failed to write memory\n");
    return 0;
  }
  return 1;
}

int CMyLinkWarden::OnWriteByte(int argc, char** argv) { return WriteValue(argc, argv, 1); }
int CMyLinkWarden::OnWriteHalfWord(int argc, char** argv) { return WriteValue(argc, argv, 2); }
int CMyLinkWarden::OnWriteWord(int argc, char** argv) { return WriteValue(argc, argv, 4); }

int CMyLinkWarden::OnFileWrite(int argc, char** argv) {
  if (argc < 3) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0;
  if (!ParseNumber(argv[1], address)) {
    Print("argument is invalid\n");
    return 0;
  }
  bool verify = false;
  if (argc >= 4) {
    if (std::strcmp(argv[3], "verify") == 0) verify = true;
    else Print("invalid option \"%s\"\n", argv[3]);
  }
  std::vector<BYTE> file;
  if (!ReadHostFile(argv[2], file, "Failed to read file\n")) return 0;
  if (RefuseEmpty(argv[2], file.size())) return 0;
  const DWORD size = static_cast<DWORD>(file.size());
  Print("start write(%d bytes)...\n", static_cast<int>(size));
  const DWORD chunk = TenthChunk(size);
  StartTimer();
  const bool written = RunChunkPass(size, chunk, size, [&](DWORD offset, DWORD n) {
    if (WriteMemory(address + offset, file.data() + offset, static_cast<int>(n))) return true;
    Print("\nFailed to write memory\n");
    return false;
  });
  if (!written) return 0;
  Print("\n");
  const double seconds = StopTimer("write");
  Print("%d bytes/sec \n", Rate(size, seconds));
  if (!verify) return 1;
  Print("verify...\n");
  std::vector<BYTE> back;
  if (!Allocate(back, size)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  const ChunkCheck check{file.data(), back.data(), [&] { Print("verify error!\n"); }};
  const bool verified = RunChunkPass(
      size, chunk, size,
      [&](DWORD offset, DWORD n) {
        if (ReadMemory(address + offset, back.data() + offset, static_cast<int>(n))) return true;
        Print("Failed to read memory\n");
        return false;
      },
      &check);
  if (!verified) return 0;
  Print("\nverify OK\n");
  return 1;
}

int CMyLinkWarden::OnFileRead(int argc, char** argv) {
  if (argc != 4) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0, size = 0;
  if (!ParseNumber(argv[1], address) || !ParseNumber(argv[2], size) || size > kMaxTransfer) {
    Print("argument is invalid\n");
    return 0;
  }
  std::vector<BYTE> data;
  if (!Allocate(data, size)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  if (!ReadMemory(address, data.data(), static_cast<int>(size))) {
    PrintMessage(Message::TargetReadFailed);
    return 0;
  }
  if (!SaveToFile(argv[3], data.data(), static_cast<int>(size))) {
    PrintMessage(Message::FileWriteFailed);
    return 0;
  }
  return 1;
}

bool CMyLinkWarden::ReadEntryPoint(const char* path, DWORD& entry) {
  platform::InputFile in;
  if (!in.Open(path)) {
    Print("Failed to open \"%s\"\n", path);
    return false;
  }
  BYTE head[4];
  if (!in.ReadExactly(head, 4)) {
    Print("Failed to read file\n");
    return false;
  }
  entry = LittleEndian32(head);
  return true;
}

int CMyLinkWarden::OnFileRun(int argc, char** argv) {
  const int result = OnFileWrite(argc, argv);
  if (result != 1) return result;
  DWORD entry = 0;
  if (!ReadEntryPoint(argv[2], entry)) return 0;
  RunAt(entry);
  return 1;
}

int CMyLinkWarden::FlashFileWrite(int argc, char** argv, std::vector<BYTE>& file) {
  if (argc < 3) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0;
  if (!ParseNumber(argv[1], address)) {
    Print("argument is invalid\n");
    return 0;
  }
  if (!ReadHostFile(argv[2], file, "can not read file\n")) return 0;
  if (RefuseEmpty(argv[2], file.size())) return 0;
  const DWORD size = static_cast<DWORD>(file.size());
  std::vector<BYTE> back;
  if (!Allocate(back, size)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  PrintMessage(Message::FlashErasing);
  Print("Erase From %#x to%#x \n", address, address + size);
  FlashErase(address, size);
  PrintMessage(Message::FlashEraseDone);
  PrintMessage(Message::FileWriteStart);
  StartTimer();
  // The loader programs whole words: the pieces keep a multiple of 4 bytes.
  DWORD chunk = TenthChunk(size) & ~3u;
  if (chunk == 0) chunk = size;
  // The write results are not looked at: the verification shows a failure.
  RunChunkPass(size, chunk, size, [&](DWORD offset, DWORD n) {
    FlashWrite(address + offset, file.data() + offset, static_cast<int>(n));
    return true;
  });
  Print("\n");
  PrintProgrammingSpeed("flash programming", size);
  PrintMessage(Message::VerifyStart);
  const ChunkCheck check{file.data(), back.data(), [&] { PrintMessage(Message::VerifyFailed); }};
  const bool verified = RunChunkPass(
      size, TenthChunk(size), size,
      [&](DWORD offset, DWORD n) {
        if (FlashRead(address + offset, back.data() + offset, static_cast<int>(n))) return true;
        Print("Read Error \n");
        return false;
      },
      &check);
  if (!verified) return 0;
  Print("\n");
  PrintMessage(Message::VerifyOk);
  return 1;
}

int CMyLinkWarden::OnFlashFileWrite(int argc, char** argv) {
  std::vector<BYTE> file;
  return FlashFileWrite(argc, argv, file);
}

int CMyLinkWarden::OnFlashFileRun(int argc, char** argv) {
  std::vector<BYTE> file;
  const int result = FlashFileWrite(argc, argv, file);
  if (result != 1) return result;
  if (file.size() < 4) {
    Print("Failed to read file\n");
    return 0;
  }
  RunAt(LittleEndian32(file.data()));
  return 1;
}

int CMyLinkWarden::OnFlashFileRead(int argc, char** argv) {
  if (argc != 4) {
    PrintMessage(Message::TooFewArguments);
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0, size = 0;
  if (!ParseNumber(argv[1], address) || !ParseNumber(argv[2], size) || size > kMaxTransfer) {
    Print("argument is invalid\n");
    return 0;
  }
  std::vector<BYTE> data;
  if (!Allocate(data, size)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  if (!FlashRead(address, data.data(), static_cast<int>(size))) {
    PrintMessage(Message::TargetReadFailed);
    return 0;
  }
  return SaveToFile(argv[3], data.data(), static_cast<int>(size)) ? 1 : 0;
}

int CMyLinkWarden::OnFlashErase(int argc, char** argv) {
  if (argc < 3) {
    PrintMessage(Message::TooFewArguments);
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD first = 0, count = 0;
  if (!ParseNumber(argv[1], first) || !ParseNumber(argv[2], count)) {
    Print("argument is invalid\n");
    return 0;
  }
  return FlashErase(first, count) ? 1 : 0;
}

int CMyLinkWarden::OnNandFileWrite(int argc, char** argv) {
  if (argc < 3) {
    Print("argument is too few\n");
    return 0;
  }
  if (!m_bConnected) return 0;
  DWORD address = 0;
  if (!ParseNumber(argv[1], address)) {
    Print("argument is invalid\n");
    return 0;
  }
  // The memory map must give a usable geometry: whole pages in each block.
  const DWORD blockSize = m_nNandBlock, pageSize = m_nNandPage;
  if (blockSize == 0 || pageSize == 0 || blockSize % pageSize != 0) {
    PrintMessage(Message::NandInitFailed);
    return 0;
  }
  std::vector<BYTE> file;
  if (!ReadHostFile(argv[2], file, "can not read file\n")) return 0;
  if (RefuseEmpty(argv[2], file.size())) return 0;
  const uint64_t size = file.size();
  const uint64_t blocks = (size + blockSize - 1) / blockSize;
  const uint64_t bufferSize = blocks * blockSize;
  const uint64_t firstBlock = address / blockSize;
  const uint64_t lastPage = address / pageSize + (size + pageSize - 1) / pageSize - 1;
  if (bufferSize > kMaxTransfer || firstBlock + blocks - 1 > 0xFFFFFFFFull ||
      lastPage > 0xFFFFFFFFull) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  // The pages behind the end of the file go out erased.
  std::vector<BYTE> pages, back;
  if (!Allocate(pages, bufferSize, 0xFF) || !Allocate(back, bufferSize)) {
    PrintMessage(Message::FileTooBig);
    return 0;
  }
  std::copy(file.begin(), file.end(), pages.begin());
  PrintMessage(Message::NandErasing);
  Print("Erase From %d to %d \n", static_cast<int>(firstBlock),
        static_cast<int>(firstBlock + blocks - 1));
  NandErase(static_cast<DWORD>(firstBlock), static_cast<DWORD>(blocks));
  PrintMessage(Message::NandEraseDone);
  PrintMessage(Message::FileWriteStart);
  StartTimer();
  // Whole pages, one piece each; the last one runs past the end of the file.
  const uint64_t pageCount = (size + pageSize - 1) / pageSize;
  const DWORD firstPage = address / pageSize;
  const uint64_t span = pageCount * pageSize;
  // The write's progress line counts the pages before the one just written.
  const auto writeProgress = [&](uint64_t index, uint64_t) {
    Print("\t%d %% (%d/%d)\r", static_cast<int>(100 * index / pageCount),
          static_cast<int>(std::min<uint64_t>(index * pageSize, size)), static_cast<int>(size));
  };
  const bool written = RunChunkPass(
      span, pageSize, size,
      [&](DWORD offset, DWORD) {
        if (NandWritePage(pages.data() + offset, firstPage + offset / pageSize)) return true;
        PrintMessage(Message::FileWriteFailed);
        return false;
      },
      nullptr, writeProgress);
  if (!written) return 0;
  Print("\n");
  PrintProgrammingSpeed("nand programming", size);
  PrintMessage(Message::VerifyStart);
  // The verification's progress counts whole pages, so its last line may
  // show more bytes than the file has.
  const ChunkCheck check{pages.data(), back.data(), [&] { PrintMessage(Message::VerifyFailed); }};
  const bool verified = RunChunkPass(
      span, pageSize, size,
      [&](DWORD offset, DWORD) {
        if (NandReadPage(back.data() + offset, firstPage + offset / pageSize)) return true;
        Print("Read Error \n");
        return false;
      },
      &check);
  if (!verified) return 0;
  Print("\n");
  PrintMessage(Message::VerifyOk);
  return 1;
}

int CMyLinkWarden::OnRemoteFileRead(int argc, char** argv) {
  if (argc != 3) {
    PrintMessage(Message::InvalidArgument);
    return 0;
  }
  const char* name = argv[1];
  const char* local = argv[2];
  if (RefuseFileName(name)) return 0;
  DWORD size = 0, descriptor = 0, closed = 0;
  if (!RemoteFileSize(name, size) || size > kMaxTransfer || !RemoteFileOpen(name, 0, descriptor, &errno)) {
    PrintMessage(Message::CommandNotCompleted);
    return 0;
  }
  std::vector<BYTE> data;
  int got = 0;
  const bool read = Allocate(data, size) &&
                    RemoteFileRead(descriptor, data.data(), static_cast<int>(size), got, &errno) &&
                    got == static_cast<int>(size);
  // The remote file is closed whatever the read gave.
  const bool closedOk = RemoteFileClose(descriptor, closed);
  if (!read || !closedOk) {
    PrintMessage(Message::CommandNotCompleted);
    return 0;
  }
  // Written beside the local file and put in place when complete, so a
  // failure leaves an older file of that name as it was.
  platform::OutputFile out;
  if (!out.Create(local) || !out.Write(data.data(), data.size()) || !out.Commit()) {
    PrintMessage(Message::CommandNotCompleted);
    return 0;
  }
  Print("\"%s\" was created\n", local);
  return 1;
}

int CMyLinkWarden::OnRemoteFileWrite(int argc, char** argv) {
  if (argc != 3) {
    PrintMessage(Message::InvalidArgument);
    return 0;
  }
  const char* name = argv[1];
  const char* local = argv[2];
  if (RefuseFileName(name)) return 0;
  platform::InputFile in;
  if (!in.Open(local) || in.Size() > kMaxTransfer) {
    PrintMessage(Message::FileNotFound);
    return 0;
  }
  const uint64_t length = in.Size();
  DWORD descriptor = 0, closed = 0;
  if (!RemoteFileOpen(name, 1, descriptor, &errno)) {
    PrintMessage(Message::CommandNotCompleted);
    return 0;
  }
  std::vector<BYTE> data;
  int written = 0;
  const bool ok = Allocate(data, static_cast<size_t>(length)) &&
                  (length == 0 || in.ReadExactly(data.data(), static_cast<size_t>(length))) &&
                  RemoteFileWrite(descriptor, data.data(), static_cast<int>(length), written, &errno);
  const bool closedOk = RemoteFileClose(descriptor, closed);
  if (!ok || !closedOk) {
    PrintMessage(Message::CommandNotCompleted);
    return 0;
  }
  Print("Write Done(%s)\n", local);
  return 1;
}

int CMyLinkWarden::OnRemoteFileDelete(int argc, char** argv) {
  if (argc != 2) {
    PrintMessage(Message::InvalidArgument);
    return 0;
  }
  if (RefuseFileName(argv[1])) return 0;
  DWORD result = 0;
  return RemoteFileUnlink(argv[1], result) ? 1 : 0;
}

}  // namespace console
