// KZS Viewer: browses folders for .kzs surface images. One modal dialog;
// the program ends with it.
#include "platform/files/host_files.h"
#include "viewer/kzs_viewer_dlg.h"

#include <QApplication>

namespace viewer {
namespace {

class CKZSViewerApp {
 public:
  bool InitInstance() {
    CKZSViewerDlg dlg;
    dlg.exec();
    return false;
  }
};

}  // namespace
}  // namespace viewer

int main(int argc, char** argv) {
  // As in every program of the suite: a file size limit never ends it.
  platform::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KZS Viewer"));
  viewer::CKZSViewerApp theApp;
  theApp.InitInstance();
  return 0;
}
