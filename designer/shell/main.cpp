// VeskDesigner: the screen designer.
#include <QApplication>

#include <string>
#include <vector>

#include "designer/shell/designer_app.h"
#include "platform/files/host_files.h"
#include "platform/win/codepage.h"

int main(int argc, char** argv) {
  // A file size limit is a failed write like any other, not a signal that
  // ends the designer.
  platform::IgnoreFileSizeSignal();
  QApplication application(argc, argv);
  platform::InitLocale();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!theApp.InitInstance(args)) {
    theApp.ExitInstance();
    return 1;
  }
  int result = application.exec();
  theApp.ExitInstance();
  return result;
}
