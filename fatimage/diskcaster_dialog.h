// DiskCaster's main window: the "Disk Caster" dialog that makes a disk image
// from a source folder, and its About box.
#pragma once

#include "platform/win/about_box.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace fatimage {

// Control ids; the widgets are named after them (see control_names.h).
enum ControlId {
  IDD_DISKCASTER_DIALOG = 102,
  IDC_SOURCE_DIR = 1000,
  IDC_OUTPUT_FILE = 1001,
  IDC_MAKE = 1003,
  IDC_TARGET_SIZE = 1004,
  IDC_ADD_CHECKSUM = 1006,
};

// The About box: the icon, the version and OK.
class CAboutDlg : public platform::AboutBox {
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
  void ShowAboutBox();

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

}  // namespace fatimage
