#include "console/messages.h"

namespace console {

namespace {

// Each row names its message; the message's code is the enum's value.
struct MessageRow {
  Message message;
  const char* english;
  const char* korean;
};

const MessageRow kMessages[] = {
    {Message::VantorNotFound, "Error : couldn't found Vantor\n", "에러 : Vantor 을 찾을 수 없습니다. 연결 상태를 확인 해 주세요.\n"},
    {Message::InvalidJtagId, "Error: Invalid JTAG ID\n", "에러 : JTAG ID 가 올바르지 않습니다.\n"},
    {Message::CommandNotCompleted, "Error: Command not completed\n", "에러 : 명령어 수행을 완료하지 못했습니다.\n"},
    {Message::TargetOpenFailed, "Error: Failed to open target\n", "에러 : Target 에 연결하지 못 했습니다.\n"},
    {Message::UnknownTarget, "Error: unknown target\n", "에러 : 알수 없는 target 입니다.\n"},
    {Message::TooFewArguments, "Error: argument is too few\n", "에러 : 인자가 너무 적습니다.\n"},
    {Message::TooManyArguments, "Error: argument is too many\n", "에러 : 인자가 너무 많습니다.\n"},
    {Message::InvalidArgument, "Error: argument is invalid\n", "에러 : 인자가 올바르지 않습니다.\n"},
    {Message::SystemInitFailed, "Error: failed to system initialize\n", "에러 : 시스템초기화를 실패했습니다.\n"},
    {Message::VerifyFailed, "Error: failed to data verify\n", "에러 : data 검증에 실패했습니다.\n"},
    {Message::EraseFailed, "Erro : Failed to erase.\n", "에러 : 지우기에 실패했습니다.\n"},
    {Message::NandInitFailed, "Error : Failed to initialize Nand \n", "에러 : NAND FLASH 초기화에 실패했습니다.\n"},
    {Message::FileCreateFailed, "Error : Failed to create file.\n", "에러 : 파일 만들기에 실패했습니다.\n"},
    {Message::FileWriteFailed, "Error : Failed to write file.\n", "에러 : 파일 쓰기에 실패했습니다.\n"},
    {Message::FileTooBig, "Error: File is too big\n", "에러 : 파일이 너무 큽니다.\n"},
    {Message::TargetReadFailed, "Error : Failed to read from target.\n", "Target 에서 읽기를 실패했습니다.\n"},
    {Message::TargetWriteFailed, "Error : Failed to write from target.\n", "Target 에 쓰기를 실패했습니다.\n"},
    {Message::FileNotFound, "Error : File not found.\n", "파일을 찾을 수 없습니다.\n"},
    {Message::VantorPrompt, "VantorMan('q' to exit) > ", "VantorMan('q' to exit) > "},
    {Message::CheckingTarget, "checking target...\n", "Target 을 검색 합니다.\n"},
    {Message::VantorConnected, "Vantor connected \n", "Vantor 이 연결되었습니다.\n"},
    {Message::FileWriteStart, "Start file write...\n", "파일 다운로드를 시작합니다.\n"},
    {Message::TargetConnected, "Target is connected.\n", "Target 이 연결되었습니다.\n"},
    {Message::FlashErasing, "Flash Erase...", "플래쉬 메모리를 지웁니다.\n"},
    {Message::FlashEraseDone, "Erase Done\n", "플래쉬 메모리를 지웠습니다.\n"},
    {Message::NandErasing, "Nand Erase...", "낸드 메모리를 지웁니다.\n"},
    {Message::NandEraseDone, "Erase Done\n", "낸드 메모리를 지웠습니다.\n"},
    {Message::VerifyStart, "Data verify start.\n", "데이타 검증 시작.\n"},
    {Message::VerifyOk, "Data verify OK\n", "데이타 검증이 성공하였습니다.\n"},
    {Message::GdbConnected, "GDB Connected.\n", "디버거와 연결되었습니다.\n"},
    {Message::GdbDisconnected, "GDB disconnected.\n", "디버거와 연결이 종료되었습니다.\n"},
    {Message::Bye, "Bye\n", "종료합니다.\n"},
    {Message::Completed, "Completed\n", "작업을 완료 했습니다.\n"},
    {Message::NotCompleted, "Not Completed\n", "작업을 완료하지 못했습니다.\n"},
};

}  // namespace

const char* GetMessageTextUtf8(Message message, bool korean) {
  for (const MessageRow& m : kMessages)
    if (m.message == message) return korean ? m.korean : m.english;
  return "";
}

const char* GetMessageTextUtf8(int code, bool korean) {
  return GetMessageTextUtf8(static_cast<Message>(code), korean);
}

}  // namespace console
