// LinkWardCLI: the target console.
#include "console/my_link_warden.h"
#include "platform/files/host_files.h"
#include "platform/win/codepage.h"

int main(int argc, char** argv) {
  platform::InitLocale();
  // A file-size limit makes a write fail with the console's message
  // instead of ending the program.
  platform::IgnoreFileSizeSignal();
  console::CMyLinkWarden warden;
  warden.Print("LinkWarden(ver %d,cli ver)1.0.5\n", 102);
  warden.Print("Tarnvale Inc. \n");
  warden.Print("This program works with bootloader. \n");
  if (argc > 1) {
    if (warden.ExecuteArguments(argc, argv) != -1) warden.RunPrompt();
  } else {
    warden.RunPrompt();
  }
  return 0;
}
