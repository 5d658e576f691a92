// The console's coded messages, each with an English and a Korean text.
#pragma once

#include <string>

namespace console {

// The coded messages by what they say; each value is the message's code in
// the table.
enum class Message : int {
  VantorNotFound = 1,
  InvalidJtagId = 2,
  CommandNotCompleted = 3,
  TargetOpenFailed = 4,
  UnknownTarget = 5,
  TooFewArguments = 6,
  TooManyArguments = 7,
  InvalidArgument = 8,
  SystemInitFailed = 9,
  VerifyFailed = 10,
  EraseFailed = 11,
  NandInitFailed = 12,
  FileCreateFailed = 14,
  FileWriteFailed = 15,
  FileTooBig = 16,
  TargetReadFailed = 17,
  TargetWriteFailed = 18,
  FileNotFound = 19,
  VantorPrompt = 21,
  CheckingTarget = 22,
  VantorConnected = 23,
  FileWriteStart = 24,
  TargetConnected = 25,
  FlashErasing = 26,
  FlashEraseDone = 27,
  NandErasing = 28,
  NandEraseDone = 29,
  VerifyStart = 30,
  VerifyOk = 31,
  GdbConnected = 32,
  GdbDisconnected = 33,
  Bye = 34,
  Completed = 36,
  NotCompleted = 37,
};

// The text of a message in the language asked for, as UTF-8.
const char* GetMessageTextUtf8(Message message, bool korean);
// The same by the message's code; empty for a code outside the table.
const char* GetMessageTextUtf8(int code, bool korean);

}  // namespace console
