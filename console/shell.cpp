// The shell: command table, argument mode, prompt, messages and the shared
// routines of the command handlers.
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <charconv>
#include <cstring>

#include "console/messages.h"
#include "console/my_link_warden.h"
#include "platform/files/host_files.h"
#include "platform/win/codepage.h"

namespace console {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; }

// The Windows run-time's 32-bit strtoul: optional blanks and sign, then the
// digits of the base (with an optional "0x" in base 16); a value beyond 32
// bits gives 0xFFFFFFFF, a minus sign negates the result.
DWORD StrToUl32(const char* text, int base) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  unsigned long long value = 0;
  bool overflow = false;
  for (;; ++p) {
    int d;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (*p >= 'a' && *p <= 'z') d = *p - 'a' + 10;
    else if (*p >= 'A' && *p <= 'Z') d = *p - 'A' + 10;
    else break;
    if (d >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  DWORD v = static_cast<DWORD>(value);
  return negative ? static_cast<DWORD>(0u - v) : v;
}

}  // namespace

CMyLinkWarden::CMyLinkWarden() {
  m_bKorean = platform::LocaleIsKorean();
  InitCommandTable();
}

void CMyLinkWarden::InitCommandTable() {
  m_commands = {
      {"help", "h", &CMyLinkWarden::OnHelp, "help COMMAND(option)", "Show help message"},
      {"exit", "q", &CMyLinkWarden::OnExit, "exit or q", "exit"},
      {"target", "tar", &CMyLinkWarden::OnTarget,
       "if USB, target NAME or target usb \nif UART, target com PORTNUM BAUDRATE(option)",
       "connect target"},
      {"binarymode", "bim", &CMyLinkWarden::OnBinaryMode, "binarymode 0/1",
       "set/clear binary-mode(transfer mode)"},
      {"run", "run", &CMyLinkWarden::OnRun, "run ADDRESS", "Run at memory"},
      {"read", "rb", &CMyLinkWarden::OnRead, "read ADDRESS SIZE(option)", "Read memory"},
      {"writetest", "wt", &CMyLinkWarden::OnWriteTest, "writeb ADDRESS LENGTH", "Write Test"},
      {"writeb", "wb", &CMyLinkWarden::OnWriteByte, "writeb ADDRESS BYTE-VALUE",
       "Write single byte"},
      {"writes", "ws", &CMyLinkWarden::OnWriteHalfWord, "writes ADDRESS HALFWORD-VALUE",
       "Write single half-word(16bit) "},
      {"writew", "ww", &CMyLinkWarden::OnWriteWord, "writew ADDRESS WORD-VALUE",
       "Write single word(32bit) "},
      {"filewrite", "fw", &CMyLinkWarden::OnFileWrite, "filewrite ADDRESS FILENAME",
       "Read File(HOST PC) and write it to target memory"},
      {"fileread", "fr", &CMyLinkWarden::OnFileRead, "fileread ADDRESS SIZE FILENAME ",
       "Read target memory and save it as FILENAME(HOST PC)"},
      {"filerun", "frun", &CMyLinkWarden::OnFileRun, "filerun ADDRESS ",
       "Write file to target memory and Run it)"},
      {"remote_fileread", "rfr", &CMyLinkWarden::OnRemoteFileRead,
       "remote_fileread FILENAME LOCAL_FILENAME",
       "Read FILENAME(TARGET File System) and  save it as LOCAL_FILE_NAME(HOST PC)"},
      {"remote_filewrite", "rfw", &CMyLinkWarden::OnRemoteFileWrite,
       "remote_filewrite FILENAME LOCAL_FILENAME",
       "Read LOCAL_FILENAME(HOST PC) and  save it as FILE_NAME(TARGET File System)"},
      {"remote_filedelete", "rfd", &CMyLinkWarden::OnRemoteFileDelete,
       "remote_filedelete FILENAME", "Delete File(TARGET File System)"},
      {"flash_filewrite", "ffw", &CMyLinkWarden::OnFlashFileWrite,
       "flash_filewrite ADDRESS FILENAME", "Write FILENAME to flash memory"},
      {"flash_fileread", "ffr", &CMyLinkWarden::OnFlashFileRead,
       "flash_fileread ADDRESS SIZE FILENAME", "Read data from flash memory and save as FILENAME"},
      {"flash_filerun", "ffrun", &CMyLinkWarden::OnFlashFileRun, "flash_filerun ADDRESS ",
       "Write file to target flash memory and Run it)"},
      {"flash_erase", "fe", &CMyLinkWarden::OnFlashErase, "flash_erase START_SECTOR COUNT ",
       "Erase Sectors from START_SECTOR"},
      {"nand_filewrite", "nfw", &CMyLinkWarden::OnNandFileWrite, "nand_filewrite ADDRESS FILENAME",
       "Write FILENAME to nand memory"},
      {"version", "v", &CMyLinkWarden::OnVersion, "version", "Print Version information"},
  };
}

void CMyLinkWarden::Write(std::string_view text) {
  if (m_output) {
    m_output(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void CMyLinkWarden::Print(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  Write(std::string_view(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)));
}

std::string CMyLinkWarden::GetMessageText(Message message) const {
  return platform::Utf8ToAnsi(GetMessageTextUtf8(message, m_bKorean));
}

void CMyLinkWarden::PrintMessage(Message message) { Write(GetMessageText(message)); }

int CMyLinkWarden::ExecuteArguments(int argc, char** argv) {
  // The assembled command is bounded like the original's 1024-byte buffer:
  // text that would not fit is cut off.
  constexpr size_t kLimit = 1023;
  std::string command;
  int result = 1;
  auto append = [&](const char* text) {
    const size_t room = kLimit - std::min(kLimit, command.size());
    command.append(text, std::min(std::strlen(text), room));
    if (command.size() < kLimit) command += ' ';
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-') {
      if (!command.empty()) {
        result = ExecuteLine(command.c_str(), 20);
        if (result < 1) return result;
      }
      command.clear();
      ++arg;
    }
    append(arg);
  }
  if (!command.empty()) return ExecuteLine(command.c_str(), 10);
  return result;
}

int CMyLinkWarden::ExecuteLine(const char* line, int maxWords) {
  if (!line || !*line) return 1;
  std::vector<char> copy(line, line + std::strlen(line) + 1);
  std::vector<char*> words;
  char* p = copy.data();
  while (*p && static_cast<int>(words.size()) < maxWords) {
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) break;
    words.push_back(p);
    while (*p && !IsSeparator(*p)) ++p;
    if (*p) *p++ = 0;
  }
  const cli_command* found = nullptr;
  if (!IsSeparator(line[0]) && !words.empty()) {
    for (const cli_command& c : m_commands) {
      if (strcasecmp(words[0], c.name) == 0 || strcasecmp(words[0], c.alias) == 0) {
        found = &c;
        break;
      }
    }
  }
  if (!found) {
    Print("Unknown command : \" %s \"\n", line);
    return 0;
  }
  words.push_back(nullptr);
  return (this->*(found->handler))(static_cast<int>(words.size()) - 1, words.data());
}

void CMyLinkWarden::RunPrompt(std::FILE* input) {
  constexpr size_t kLineLimit = 255;
  for (;;) {
    Write("LinkWard('q' to exit) > ");
    std::string line;
    int c;
    bool any = false;
    while ((c = std::fgetc(input)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (line.size() < kLineLimit) line += static_cast<char>(c);  // the rest is dropped
    }
    if (!any) {  // end of input leaves, like "q"
      Write("\n");
      return;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "q" || line == "exit") return;
    if (ExecuteLine(line.c_str()) == -1) return;
  }
}

bool CMyLinkWarden::ParseNumber(const char* text, DWORD& value) {
  const char* p = text;
  if (p[0] == '0' && p[1] == 'x') p += 2;
  while (*p == '0') ++p;
  if (!*p) {
    value = 0;
    return true;
  }
  DWORD v = StrToUl32(text, 10);
  if (v == 0) v = StrToUl32(text, 16);
  if (v == 0) {
    Print("argument is invalid\n");
    return false;
  }
  value = v;
  return true;
}

void CMyLinkWarden::StartTimer() { m_start = std::chrono::steady_clock::now(); }

double CMyLinkWarden::StopTimer(const char* label) {
  m_end = std::chrono::steady_clock::now();
  m_nCountDiff = std::chrono::duration_cast<std::chrono::nanoseconds>(m_end - m_start).count();
  m_dElapsed = static_cast<double>(m_nCountDiff) / 1e9;
  Print("%s :%s sec\n", label, FormatFixed(m_dElapsed, 6).c_str());
  return m_dElapsed;
}

bool CMyLinkWarden::SaveToFile(const char* path, const BYTE* data, int length) {
  // Written beside the target and put in place when complete: a failure
  // (a full disk, a file-size limit) leaves an older file as it was and no
  // new file behind.
  platform::OutputFile out;
  if (!out.Create(path)) {
    Print("Failed to create file(%s)\n", path);
    return false;
  }
  const size_t total = length > 0 ? static_cast<size_t>(length) : 0;
  if (!out.Write(data, total) || !out.Commit()) {
    Print("Failed to write file(%s)\n", path);
    return false;
  }
  Print("%s  was created\n", path);
  return true;
}

void CMyLinkWarden::DumpMemory(DWORD address, const BYTE* data, int length) {
  Print("         ");
  for (int col = 0; col < 16; ++col) Print(" %X ", col);
  Print("\n");
  int pos = 0;
  while (pos < length) {
    const DWORD at = address + static_cast<DWORD>(pos);
    const int first = static_cast<int>(at % 16);
    Print("%08X:", at - static_cast<DWORD>(first));
    for (int col = 0; col < first; ++col) Print("   ");
    const int count = std::min(16 - first, length - pos);
    for (int i = 0; i < count; ++i) Print("%02X ", data[pos + i]);
    for (int col = first + count; col < 16; ++col) Print("   ");
    Print(":");
    for (int col = 0; col < first; ++col) Print(" ");
    for (int i = 0; i < count; ++i) {
      const BYTE b = data[pos + i];
      Print("%c", (b >= 0x20 && b < 0x7F) ? b : '.');
    }
    Print("\n");
    pos += count;
  }
}

int CMyLinkWarden::PrintAllHelp() {
  for (const cli_command& c : m_commands) {
    Print("%s , %s \n", c.name, c.alias);
    Print("\t\"%s\"\n", c.usage);
    Print("\t\t--%s\n", c.help);
  }
  return 1;
}

int CMyLinkWarden::OnExit(int, char**) { return -1; }

int CMyLinkWarden::OnVersion(int, char**) {
  Print("LinkWarden(ver %d,cli ver)1.0.5\n", 102);
  Print("Tarnvale Inc. \n");
  Print("This program works with bootloader. \n");
  Print("what's new\n");
  Print("1.0.5 : if Flash writing, start address was aligned as 4byte\n"
        "1.0.4 : support remote file IO\n");
  return 1;
}

std::string CMyLinkWarden::FormatFixed(double value, int decimals) {
  // std::to_chars writes "." whatever the locale, where printf's "%f" would
  // take the locale's decimal point.
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(text, r.ptr);
}

DWORD CMyLinkWarden::TenthChunk(DWORD size) {
  if (size == 0) return 0;
  // Computed wide so that sizes near 4 GiB do not wrap.
  const uint64_t wide = size;
  const DWORD chunk = static_cast<DWORD>((wide + wide / 10 - 1) / 10);
  return chunk == 0 ? size : chunk;
}

}  // namespace console
