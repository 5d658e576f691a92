// DiskCaster's main window: the "Disk Caster" dialog that makes a disk image
// from a source folder, and its About box.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace diskcaster {

// Control numbers of the dialog, kept as the widgets' object names
// ("control1000", ...) so that tests and scripts can find them.
enum ControlId {
  IDC_SOURCE_DIR = 1000,
  IDC_OUTPUT_FILE = 1001,
  IDC_MAKE = 1003,
  IDC_TARGET_SIZE = 1004,
  IDC_ADD_CHECKSUM = 1006,
  IDCANCEL_BUTTON = 2,
};

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

class CDiskCasterDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CDiskCasterDlg(QWidget* parent = nullptr);

  QLineEdit* sourceEdit() const { return source_; }
  QLineEdit* outputEdit() const { return output_; }
  QComboBox* sizeList() const { return size_; }
  QCheckBox* checksumBox() const { return checksum_; }
  QPushButton* makeButton() const { return make_; }

 public slots:
  // The "Make" handler: checks the inputs, then generates the image and
  // reports the outcome in a message box.
  void OnMake();
  void OnBrowseSource();
  void OnBrowseOutput();
  void OnAbout();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QLineEdit* source_ = nullptr;
  QLineEdit* output_ = nullptr;
  QComboBox* size_ = nullptr;
  QCheckBox* checksum_ = nullptr;
  QPushButton* make_ = nullptr;
};

// The program icon, drawn (a disk with a platter).
QIcon ProgramIcon();

}  // namespace diskcaster
