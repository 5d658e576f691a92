// The console's command handlers that talk to the board.
#include "console/my_link_warden.h"

namespace {
int NotAvailable(CMyLinkWarden& w, const char* name) {
  w.Print("%s : not available yet\n", name);
  return 0;
}
}  // namespace

int CMyLinkWarden::OnHelp(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnTarget(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnBinaryMode(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnRun(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnRead(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnWriteTest(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnWriteByte(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnWriteHalfWord(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnWriteWord(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFileWrite(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFileRead(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFileRun(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnRemoteFileRead(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnRemoteFileWrite(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnRemoteFileDelete(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFlashFileWrite(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFlashFileRead(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFlashFileRun(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnFlashErase(int, char** argv) { return NotAvailable(*this, argv[0]); }
int CMyLinkWarden::OnNandFileWrite(int, char** argv) { return NotAvailable(*this, argv[0]); }
