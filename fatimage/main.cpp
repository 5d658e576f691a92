// DiskCaster: makes a raw disk image with one FAT partition from a folder.
#include <QApplication>

#include "fatimage/diskcaster_dialog.h"
#include "platform/files/host_files.h"
#include "platform/win/codepage.h"

namespace {

// The application object: its initialisation shows the dialog modally and
// returns false, so the program ends when the dialog closes.
class CDiskCasterApp {
 public:
  bool InitInstance() {
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("DiskCaster"));
    QApplication::setWindowIcon(fatimage::ProgramIcon());
    fatimage::CDiskCasterDlg dialog;
    dialog.exec();
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes an image write fail with a message, not end us.
  platform::IgnoreFileSizeSignal();
  platform::InitLocale();
  QApplication app(argc, argv);
  CDiskCasterApp theApp;
  theApp.InitInstance();
  return 0;
}
