// Message boxes, file dialogs and the folder picker behind one interface, so
// that tests can answer them and read their texts. Programs use Dialogs();
// by default it shows Qt dialogs.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest {
  std::string title;        // empty: the toolkit's own title
  // Filter in the Windows form: "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||".
  std::string filter;
  std::string defaultExtension;  // without the dot, added when a saved name has none
  std::string initialPath;       // a folder, or a file name to start with
  QWidget* parent = nullptr;
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // Texts are in the ANSI character set (see codepage.h).
  virtual MessageResult ShowMessage(const std::string& text, const std::string& caption,
                                    MessageButtons buttons, MessageIcon icon,
                                    QWidget* parent = nullptr) = 0;
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::vector<std::string> OpenFiles(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> PickFolder(const std::string& title,
                                                const std::string& startFolder,
                                                QWidget* parent = nullptr) = 0;
};

// The service in use. SetDialogs(nullptr) restores the Qt dialogs.
UserDialogs& Dialogs();
void SetDialogs(UserDialogs* dialogs);

// Shortcut for the common case, like AfxMessageBox.
MessageResult ShowMessage(const std::string& text,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None,
                          const std::string& caption = {}, QWidget* parent = nullptr);

// Turns a Windows filter ("A (*.a)|*.a;*.b|...||") into Qt's form
// ("A (*.a *.b);;...").
std::string QtFilterFromWindows(const std::string& filter);

// Answers dialogs from queues and records every call; for tests.
class RecordingDialogs : public UserDialogs {
 public:
  struct Message {
    std::string text;
    std::string caption;
    MessageButtons buttons;
    MessageIcon icon;
  };
  struct FileRequest {
    std::string kind;  // "open", "open-many", "save", "folder"
    FileDialogRequest request;
  };

  // Answers given in order; when a queue is empty the answer is the
  // dialog's cancel (Ok for a plain message box, no path for file dialogs).
  std::vector<MessageResult> messageAnswers;
  std::vector<std::optional<std::string>> fileAnswers;
  std::vector<std::vector<std::string>> manyFileAnswers;

  std::vector<Message> messages;
  std::vector<FileRequest> fileRequests;

  MessageResult ShowMessage(const std::string& text, const std::string& caption,
                            MessageButtons buttons, MessageIcon icon, QWidget* parent) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::vector<std::string> OpenFiles(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> PickFolder(const std::string& title, const std::string& startFolder,
                                        QWidget* parent) override;

  // Texts of every message shown so far.
  std::vector<std::string> MessageTexts() const;
};

// Installs a RecordingDialogs for the lifetime of the object.
class ScopedRecordingDialogs {
 public:
  ScopedRecordingDialogs() { SetDialogs(&dialogs); }
  ~ScopedRecordingDialogs() { SetDialogs(nullptr); }
  RecordingDialogs* operator->() { return &dialogs; }
  RecordingDialogs& operator*() { return dialogs; }
  RecordingDialogs dialogs;
};

}  // namespace platform
