#include "console/messages.h"

namespace console {

namespace {

struct MessageRow {
  int code;
  const char* english;
  const char* korean;
};

const MessageRow kMessages[] = {
    {1, "Error : couldn't found Vantor\n", "에러 : Vantor 을 찾을 수 없습니다. 연결 상태를 확인 해 주세요.\n"},
    {2, "Error: Invalid JTAG ID\n", "에러 : JTAG ID 가 올바르지 않습니다.\n"},
    {3, "Error: Command not completed\n", "에러 : 명령어 수행을 완료하지 못했습니다.\n"},
    {4, "Error: Failed to open target\n", "에러 : Target 에 연결하지 못 했습니다.\n"},
    {5, "Error: unknown target\n", "에러 : 알수 없는 target 입니다.\n"},
    {6, "Error: argument is too few\n", "에러 : 인자가 너무 적습니다.\n"},
    {7, "Error: argument is too many\n", "에러 : 인자가 너무 많습니다.\n"},
    {8, "Error: argument is invalid\n", "에러 : 인자가 올바르지 않습니다.\n"},
    {9, "Error: failed to system initialize\n", "에러 : 시스템초기화를 실패했습니다.\n"},
    {10, "Error: failed to data verify\n", "에러 : data 검증에 실패했습니다.\n"},
    {11, "Erro : Failed to erase.\n", "에러 : 지우기에 실패했습니다.\n"},
    {12, "Error : Failed to initialize Nand \n", "에러 : NAND FLASH 초기화에 실패했습니다.\n"},
    {14, "Error : Failed to create file.\n", "에러 : 파일 만들기에 실패했습니다.\n"},
    {15, "Error : Failed to write file.\n", "에러 : 파일 쓰기에 실패했습니다.\n"},
    {16, "Error: File is too big\n", "에러 : 파일이 너무 큽니다.\n"},
    {17, "Error : Failed to read from target.\n", "Target 에서 읽기를 실패했습니다.\n"},
    {18, "Error : Failed to write from target.\n", "Target 에 쓰기를 실패했습니다.\n"},
    {19, "Error : File not found.\n", "파일을 찾을 수 없습니다.\n"},
    {21, "VantorMan('q' to exit) > ", "VantorMan('q' to exit) > "},
    {22, "checking target...\n", "Target 을 검색 합니다.\n"},
    {23, "Vantor connected \n", "Vantor 이 연결되었습니다.\n"},
    {24, "Start file write...\n", "파일 다운로드를 시작합니다.\n"},
    {25, "Target is connected.\n", "Target 이 연결되었습니다.\n"},
    {26, "Flash Erase...", "플래쉬 메모리를 지웁니다.\n"},
    {27, "Erase Done\n", "플래쉬 메모리를 지웠습니다.\n"},
    {28, "Nand Erase...", "낸드 메모리를 지웁니다.\n"},
    {29, "Erase Done\n", "낸드 메모리를 지웠습니다.\n"},
    {30, "Data verify start.\n", "데이타 검증 시작.\n"},
    {31, "Data verify OK\n", "데이타 검증이 성공하였습니다.\n"},
    {32, "GDB Connected.\n", "디버거와 연결되었습니다.\n"},
    {33, "GDB disconnected.\n", "디버거와 연결이 종료되었습니다.\n"},
    {34, "Bye\n", "종료합니다.\n"},
    {36, "Completed\n", "작업을 완료 했습니다.\n"},
    {37, "Not Completed\n", "작업을 완료하지 못했습니다.\n"},
};

}  // namespace

const char* GetMessageTextUtf8(int code, bool korean) {
  for (const MessageRow& m : kMessages)
    if (m.code == code) return korean ? m.korean : m.english;
  return "";
}

}  // namespace console
