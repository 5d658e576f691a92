#include "dialogs.h"

#include "platform/win/file_chooser.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace platform {

namespace {

QString FromAnsi(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }
// File names travel as the system's bytes.
QString FromPath(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
std::string ToPath(const QString& s) { return QFile::encodeName(s).toStdString(); }

class QtDialogs : public UserDialogs {
 public:
  MessageResult ShowMessage(const std::string& text, const std::string& caption,
                            MessageButtons buttons, MessageIcon icon, QWidget* parent) override {
    QMessageBox box(parent);
    box.setText(FromAnsi(text));
    box.setWindowTitle(caption.empty() ? QStringLiteral(" ") : FromAnsi(caption));
    switch (icon) {
      case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
      case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
      case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
      case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons set;
    QMessageBox::StandardButton cancel = QMessageBox::Ok;
    switch (buttons) {
      case MessageButtons::Ok: set = QMessageBox::Ok; cancel = QMessageBox::Ok; break;
      case MessageButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; cancel = QMessageBox::Cancel; break;
      case MessageButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; cancel = QMessageBox::No; break;
      case MessageButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; cancel = QMessageBox::Cancel; break;
      case MessageButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; cancel = QMessageBox::Cancel; break;
    }
    box.setStandardButtons(set);
    box.setEscapeButton(cancel);
    switch (box.exec()) {
      case QMessageBox::Ok: return MessageResult::Ok;
      case QMessageBox::Yes: return MessageResult::Yes;
      case QMessageBox::No: return MessageResult::No;
      case QMessageBox::Retry: return MessageResult::Retry;
      default: return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Cancel;
    }
  }

  // Qt's own file dialog leaves out names that are not valid UTF-8 and
  // hands a multiple selection through one line of quoted names: files are
  // chosen with a chooser of our own that reads folders as bytes.
  std::optional<std::string> OpenFile(const FileDialogRequest& r) override {
    FileChooser chooser(r, false);
    if (chooser.exec() != QDialog::Accepted || chooser.Chosen().empty()) return std::nullopt;
    return chooser.Chosen().front();
  }

  std::vector<std::string> OpenFiles(const FileDialogRequest& r) override {
    FileChooser chooser(r, true);
    if (chooser.exec() != QDialog::Accepted) return {};
    return chooser.Chosen();
  }

  std::optional<std::string> SaveFile(const FileDialogRequest& r) override {
    QFileDialog dialog(r.parent, FromAnsi(r.title), FromPath(r.initialPath), FromAnsi(QtFilterFromWindows(r.filter)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!r.defaultExtension.empty()) dialog.setDefaultSuffix(FromAnsi(r.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToPath(dialog.selectedFiles().front());
  }

  std::optional<std::string> PickFolder(const std::string& title, const std::string& startFolder,
                                        QWidget* parent) override {
    const QString path = QFileDialog::getExistingDirectory(parent, FromAnsi(title), FromPath(startFolder));
    if (path.isEmpty()) return std::nullopt;
    return ToPath(path);
  }
};

UserDialogs* g_dialogs = nullptr;

}  // namespace

UserDialogs& Dialogs() {
  static QtDialogs qtDialogs;
  return g_dialogs ? *g_dialogs : qtDialogs;
}

void SetDialogs(UserDialogs* dialogs) { g_dialogs = dialogs; }

MessageResult ShowMessage(const std::string& text, MessageButtons buttons, MessageIcon icon,
                          const std::string& caption, QWidget* parent) {
  return Dialogs().ShowMessage(text, caption, buttons, icon, parent);
}

std::string QtFilterFromWindows(const std::string& filter) {
  std::string out;
  for (const FileFilter& pair : ParseWindowsFilter(filter)) {
    // "*.*" is every file on Windows, with a dot or without: "*" here.
    std::string patterns;
    size_t start = 0;
    for (;;) {
      const size_t end = pair.patterns.find(';', start);
      std::string pattern = pair.patterns.substr(start, end == std::string::npos ? end : end - start);
      while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
      while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
      if (pattern == "*.*") pattern = "*";
      if (!pattern.empty()) patterns += (patterns.empty() ? "" : " ") + pattern;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::string description = pair.description;
    const auto open = description.find('(');
    if (open != std::string::npos) description = description.substr(0, open);
    while (!description.empty() && description.back() == ' ') description.pop_back();
    if (!out.empty()) out += ";;";
    out += description + " (" + patterns + ")";
  }
  return out;
}

MessageResult RecordingDialogs::ShowMessage(const std::string& text, const std::string& caption,
                                            MessageButtons buttons, MessageIcon icon, QWidget*) {
  messages.push_back({text, caption, buttons, icon});
  if (messageAnswers.empty())
    return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Cancel;
  const MessageResult r = messageAnswers.front();
  messageAnswers.erase(messageAnswers.begin());
  return r;
}

std::optional<std::string> RecordingDialogs::OpenFile(const FileDialogRequest& request) {
  fileRequests.push_back({"open", request});
  if (fileAnswers.empty()) return std::nullopt;
  auto r = fileAnswers.front();
  fileAnswers.erase(fileAnswers.begin());
  return r;
}

std::vector<std::string> RecordingDialogs::OpenFiles(const FileDialogRequest& request) {
  fileRequests.push_back({"open-many", request});
  if (manyFileAnswers.empty()) return {};
  auto r = manyFileAnswers.front();
  manyFileAnswers.erase(manyFileAnswers.begin());
  return r;
}

std::optional<std::string> RecordingDialogs::SaveFile(const FileDialogRequest& request) {
  fileRequests.push_back({"save", request});
  if (fileAnswers.empty()) return std::nullopt;
  auto r = fileAnswers.front();
  fileAnswers.erase(fileAnswers.begin());
  return r;
}

std::optional<std::string> RecordingDialogs::PickFolder(const std::string& title, const std::string& startFolder,
                                                        QWidget* parent) {
  FileDialogRequest request;
  request.title = title;
  request.initialPath = startFolder;
  request.parent = parent;
  fileRequests.push_back({"folder", request});
  if (fileAnswers.empty()) return std::nullopt;
  auto r = fileAnswers.front();
  fileAnswers.erase(fileAnswers.begin());
  return r;
}

std::vector<std::string> RecordingDialogs::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.text);
  return out;
}

}  // namespace platform
