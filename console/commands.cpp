// The console's command handlers that talk to the board.
#include <cstring>

#include "console/my_link_warden.h"

namespace {
int NotAvailable(CMyLinkWarden& w, const char* name) {
  w.Print("%s : not available yet\n", name);
  return 0;
}
}  // namespace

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
