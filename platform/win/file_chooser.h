// The file chooser behind Dialogs().OpenFile and OpenFiles: a Qt dialog that
// reads folders itself, so that every host file is listed, whatever bytes its
// name holds. Paths travel as the system's bytes (names that are not valid
// UTF-8 are shown with replacement characters but chosen as they are), and a
// multiple selection comes back as a list, never as one string of quoted
// names.
#pragma once

#include "platform/win/dialogs.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace platform {

// One pair of a Windows filter: "Pictures (*.bmp;*.png)" and "*.bmp;*.png".
struct FileFilter {
  std::string description;
  std::string patterns;
};

// The pairs of a filter "A (*.a)|*.a;*.b|B|*.c||"; empty pairs end it.
std::vector<FileFilter> ParseWindowsFilter(const std::string& filter);

// True when `name` matches one of the ';'-separated patterns as the Windows
// file dialog matched them: '*' any run of characters, '?' one, letters in
// either case, and "*.*" (like "*") every name, with a dot or without.
bool MatchesWindowsPattern(const std::string& name, const std::string& patterns);

class FileChooser : public QDialog {
  Q_OBJECT
 public:
  FileChooser(const FileDialogRequest& request, bool multiple);

  // The folder listed, as bytes.
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);
  void SetFilterIndex(int index);

  // The names listed (folders and files, as bytes), in their order.
  std::vector<std::string> ListedNames() const;
  // Selects the listed entries with these names (as a click would).
  void SelectNames(const std::vector<std::string>& names);
  QLineEdit* NameEdit() const { return name_; }
  // Why the last Open did not end the dialog; empty when it did.
  QString Problem() const;

  // The paths chosen (after the dialog was accepted).
  const std::vector<std::string>& Chosen() const { return chosen_; }

  void accept() override;

 private:
  void Refresh();
  void OnSelectionChanged();
  void OnActivated(QListWidgetItem* item);
  void Up();
  std::string PathOf(const std::string& name) const;

  bool multiple_;
  std::string folder_;
  std::vector<FileFilter> filters_;
  std::vector<std::string> chosen_;
  QString selectionText_;  // what the selection last put in the name field

  QLineEdit* folderEdit_ = nullptr;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* types_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace platform
