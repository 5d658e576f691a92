// The About box: banner, version, maker and a button with the maker's web
// address that closes the box and opens the page.
#pragma once

#include <QDialog>

#include <string>

namespace designer {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(const std::string& webAddress, QWidget* parent = nullptr);
  // Runs the box; when it ends with Cancel (the address button, Esc or the
  // close box) the web page is opened. Returns the dialog's result.
  int DoModal();

  // Opens a web address through the desktop; tests may replace it.
  static void (*s_openUrl)(const std::string& address);

 private:
  std::string address_;
};

}  // namespace designer
