// LinkWardCLI's shell: the command table, argument and prompt modes, the
// coded messages and the output, number, timing, file and dump routines,
// with every command handler.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/link_warden.h"
#include "console/messages.h"

namespace console {

class CMyLinkWarden;
using CommandHandler = int (CMyLinkWarden::*)(int argc, char** argv);

struct cli_command {
  const char* name = "";
  const char* alias = "";
  CommandHandler handler = nullptr;
  const char* usage = "";
  const char* help = "";
};

class CMyLinkWarden : public CLinkWarden {
 public:
  CMyLinkWarden();

  void Print(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void PrintMessage(Message message);
  // The text of a message in the locale's character set: Korean when the
  // locale's language is Korean, else English.
  std::string GetMessageText(Message message) const;

  int ExecuteArguments(int argc, char** argv);
  int ExecuteLine(const char* line) { return ExecuteLine(line, 10); }
  int ExecuteLine(const char* line, int maxWords);
  void RunPrompt(std::FILE* input = stdin);

  bool ParseNumber(const char* text, DWORD& value);
  void StartTimer();
  double StopTimer(const char* label);
  bool SaveToFile(const char* path, const BYTE* data, int length);
  void DumpMemory(DWORD address, const BYTE* data, int length);
  int PrintAllHelp();

  // Command handlers.
  int OnHelp(int argc, char** argv);
  int OnExit(int argc, char** argv);
  int OnTarget(int argc, char** argv);
  int OnBinaryMode(int argc, char** argv);
  int OnRun(int argc, char** argv);
  int OnRead(int argc, char** argv);
  int OnWriteTest(int argc, char** argv);
  int OnWriteByte(int argc, char** argv);
  int OnWriteHalfWord(int argc, char** argv);
  int OnWriteWord(int argc, char** argv);
  int OnFileWrite(int argc, char** argv);
  int OnFileRead(int argc, char** argv);
  int OnFileRun(int argc, char** argv);
  int OnRemoteFileRead(int argc, char** argv);
  int OnRemoteFileWrite(int argc, char** argv);
  int OnRemoteFileDelete(int argc, char** argv);
  int OnFlashFileWrite(int argc, char** argv);
  int OnFlashFileRead(int argc, char** argv);
  int OnFlashFileRun(int argc, char** argv);
  int OnFlashErase(int argc, char** argv);
  int OnNandFileWrite(int argc, char** argv);
  int OnVersion(int argc, char** argv);

  // Where the console's output goes (standard output unless a test says
  // otherwise), and which language the coded messages use.
  void SetOutput(std::function<void(std::string_view)> output) { m_output = std::move(output); }
  void SetKorean(bool korean) { m_bKorean = korean; }
  const std::vector<cli_command>& Commands() const { return m_commands; }

  // Chunk of the write and verify loops: a tenth of the size, rounded up by
  // a tenth; the whole size when that is 0.
  static DWORD TenthChunk(DWORD size);
  // A number with a fixed count of decimals and "." as the decimal point in
  // every locale (printf's "%f" follows the locale).
  static std::string FormatFixed(double value, int decimals);

 protected:
  std::vector<cli_command>& CommandTable() { return m_commands; }

 private:
  void InitCommandTable();
  void Write(std::string_view text);
  int WriteValue(int argc, char** argv, int bytes);
  // Reads a host file whole; false (with the command's message printed) when
  // it cannot be opened or read.
  bool ReadHostFile(const char* path, std::vector<BYTE>& data, const char* readError);
  int FlashFileWrite(int argc, char** argv, std::vector<BYTE>& file);
  // The little-endian word at the start of a host file, where a program
  // keeps its entry address.
  bool ReadEntryPoint(const char* path, DWORD& entry);
  // A host file of no bytes is refused with a message (true when refused).
  bool RefuseEmpty(const char* path, size_t size);
  // A target file name that the framing cannot carry is refused.
  bool RefuseFileName(const char* name);
  // "\t%d%% (%d/%d)\r", computed without overflow.
  void PrintProgress(uint64_t done, uint64_t total);

  // The transfer loops of the write commands: a pass over `span` bytes in
  // pieces of `chunk` bytes (the last is what is left; 0 makes one piece).
  // `move` moves the piece at (offset, length); false ends the pass, after
  // it has printed why. A verify pass gives `check`: `move` reads each piece
  // back into `check->back` at its offset, and the piece must equal
  // `check->expected` there; a difference calls `check->mismatch` and ends
  // the pass. After each piece the progress line: `progress` (piece index
  // from 0, bytes done) when given, else PrintProgress (done, total). False
  // when a piece failed or differed.
  struct ChunkCheck {
    const BYTE* expected;
    const BYTE* back;
    std::function<void()> mismatch;
  };
  using ChunkStep = std::function<bool(DWORD offset, DWORD length)>;
  using ChunkProgress = std::function<void(uint64_t index, uint64_t done)>;
  bool RunChunkPass(uint64_t span, DWORD chunk, uint64_t total, const ChunkStep& move,
                    const ChunkCheck* check = nullptr, const ChunkProgress& progress = {});
  // Stops the timer with `label` and prints the programming speed line of
  // the flash and NAND writes.
  void PrintProgrammingSpeed(const char* label, uint64_t size);

  std::vector<cli_command> m_commands;
  std::chrono::steady_clock::time_point m_start{};
  std::chrono::steady_clock::time_point m_end{};
  double m_dElapsed = 0;
  long long m_nCountDiff = 0;
  std::function<void(std::string_view)> m_output;
  bool m_bKorean = false;
};

}  // namespace console
