// TileBake: the surface maker. One modal dialog; the program ends with it.
#include "platform/files/host_files.h"
#include "platform/win/codepage.h"
#include "tilebake/tilebake_dlg.h"

#include <QApplication>

namespace {

class CTileBakeApp {
 public:
  // Shows the dialog modally; the program ends when it closes.
  bool InitInstance() {
    CTileBakeDlg dlg;
    dlg.exec();
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A file size limit is a failed write (the file's failure line), not the
  // end of the program.
  platform::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TileBake"));
  platform::InitLocale();
  CTileBakeApp theApp;
  theApp.InitInstance();
  return 0;
}
