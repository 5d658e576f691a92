/*
 * Builds an open dialog on POSIX directory calls and keeps file names as raw bytes. Each list item
 * carries the entry's bytes and a folder flag beside its display text, and paths come from those
 * bytes. Folder changes go through SetFolder, which checks the path and has Refresh rebuild the
 * list under the current filter. The name field and the list are tied by selectionText_: while the
 * field equals it, accept takes the selected items, otherwise it reads the field as typed. A
 * refusal is shown in problem_ and leaves the dialog open.
 */
#include "platform/win/file_chooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {

namespace {

constexpr int kBytesRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Decoding can lose bytes, so Bytes(Shown(x)) need not give x back; listed names are therefore
// read from kBytesRole, and Bytes serves typed text only.
QString Shown(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
std::string Bytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

// '*' and '?' against the name's bytes, ASCII letters in either case.
bool Glob(const char* p, const char* n) {
  // The last '*' seen and the place in the name where matching resumes after it. On a mismatch
  // that '*' swallows one more byte and the rest is tried again: "a*b" on "axbxb" first ends at
  // the middle 'b', fails on the following 'x', and then succeeds at the last 'b'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    // Tested before the literal comparison, or a '*' inside the name would use up the pattern's
    // wildcard as an ordinary character.
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p && (*p == '?' || std::tolower(static_cast<unsigned char>(*p)) ==
                                       std::tolower(static_cast<unsigned char>(*n)))) {
      // '?' takes one byte, so a two-byte UTF-8 letter needs two of them. The unsigned char casts
      // above keep bytes over 0x7F from reaching tolower as negative values, which is undefined.
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

std::string Trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// Works on the text alone and expects no trailing slash: "/a/b" gives "/a", "/a" gives "/", but
// "/a/b/" would give "/a/b".
std::string ParentOf(const std::string& folder) {
  const auto slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

// stat follows links, so a link to a folder counts as a folder; a path that cannot be examined
// does not.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat does not follow links, so a link whose target is gone still exists here.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  if (!::getcwd(buffer.data(), buffer.size())) return "/";
  // Going through c_str cuts the string at the first NUL and drops the unused rest of the buffer.
  return buffer.c_str();
}

// A folder path without a trailing slash ("/" stays).
std::string Normalized(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::vector<FileFilter> ParseWindowsFilter(const std::string& filter) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : filter) {
    if (c == '|') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // Text after the last '|' is a field only when there is some. A field without a partner is
  // dropped below: "A|*.a|B" yields just the pair A, "*.a".
  if (!field.empty()) fields.push_back(field);
  std::vector<FileFilter> out;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty()) break;
    out.push_back({fields[i], fields[i + 1]});
  }
  return out;
}

bool MatchesWindowsPattern(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  for (;;) {
    const size_t end = patterns.find(';', start);
    const std::string pattern = Trimmed(patterns.substr(start, end == std::string::npos ? end : end - start));
    // Must come before Glob, which would demand a real dot and turn away "README" for "*.*".
    if (pattern == "*.*" || pattern == "*") return true;
    if (!pattern.empty() && Glob(pattern.c_str(), name.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

FileChooser::FileChooser(const FileDialogRequest& request, bool multiple)
    : QDialog(request.parent), multiple_(multiple), filters_(ParseWindowsFilter(request.filter)) {
  setObjectName("FileChooser");
  setWindowTitle(request.title.empty() ? QStringLiteral("Open") : QString::fromLocal8Bit(request.title.c_str()));
  // Refresh indexes filters_ without checking for an empty list, so there must be at least one
  // entry.
  if (filters_.empty()) filters_.push_back({"All Files (*.*)", "*.*"});

  folderEdit_ = new QLineEdit(this);
  folderEdit_->setObjectName("folder");
  auto* up = new QToolButton(this);
  up->setObjectName("up");
  up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up->setToolTip("Up one level");
  list_ = new QListWidget(this);
  list_->setObjectName("files");
  list_->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  name_ = new QLineEdit(this);
  name_->setObjectName("fileName");
  types_ = new QComboBox(this);
  types_->setObjectName("fileType");
  for (const FileFilter& f : filters_) types_->addItem(QString::fromLocal8Bit(f.description.c_str()));
  problem_ = new QLabel(this);
  problem_->setObjectName("problem");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Look in:", this));
  top->addWidget(folderEdit_, 1);
  top->addWidget(up);
  auto* bottom = new QGridLayout;
  bottom->addWidget(new QLabel("File name:", this), 0, 0);
  bottom->addWidget(name_, 0, 1);
  bottom->addWidget(new QLabel("Files of type:", this), 1, 0);
  bottom->addWidget(types_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  resize(560, 400);

  // Connected after the type box is filled: its first item changes the current index, and Refresh
  // would otherwise run while folder_ is still empty.
  connect(up, &QToolButton::clicked, this, &FileChooser::Up);
  connect(folderEdit_, &QLineEdit::returnPressed, this, [this] { SetFolder(Bytes(folderEdit_->text())); });
  connect(list_, &QListWidget::itemSelectionChanged, this, &FileChooser::OnSelectionChanged);
  connect(list_, &QListWidget::itemActivated, this, &FileChooser::OnActivated);
  connect(types_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &FileChooser::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FileChooser::reject);

  // A folder to start in, or a file whose folder it is.
  std::string start = request.initialPath;
  // A relative start is taken from the process's working directory, since no folder is shown yet;
  // SetFolder itself resolves against folder_.
  if (!start.empty() && start.front() != '/') start = CurrentFolder() + "/" + start;
  if (start.empty()) {
    SetFolder(CurrentFolder());
  } else if (IsFolder(start)) {
    SetFolder(start);
  } else {
    const std::string parent = ParentOf(Normalized(start));
    SetFolder(IsFolder(parent) ? parent : CurrentFolder());
    // The file itself is selected when listed, so that its bytes are kept.
    const std::string name = start.substr(start.find_last_of('/') + 1);
    SelectNames({name});
    // A name that is filtered out, hidden or absent has no item to select. It goes in as text
    // while selectionText_ is empty, so accept treats it as typed.
    if (list_->selectedItems().isEmpty()) name_->setText(Shown(name));
  }
}

std::string FileChooser::PathOf(const std::string& name) const {
  return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}

void FileChooser::SetFolder(const std::string& folder) {
  std::string path = folder.empty() ? CurrentFolder() : folder;
  if (path.front() != '/') path = PathOf(path);
  path = Normalized(path);
  // On refusal folder_ and the listing stay as they were, and the edit field goes back to the
  // folder still shown.
  if (!IsFolder(path)) {
    problem_->setText(Shown(path) + ": no such folder");
    folderEdit_->setText(Shown(folder_));
    return;
  }
  folder_ = path;
  folderEdit_->setText(Shown(folder_));
  // Cleared before Refresh, which may set its own message when the folder cannot be read.
  problem_->clear();
  Refresh();
}

// The change of index triggers Refresh through the signal; setting the index already current does
// nothing.
void FileChooser::SetFilterIndex(int index) { types_->setCurrentIndex(index); }

void FileChooser::Refresh() {
  struct Entry {
    std::string name;
    bool folder;
  };
  std::vector<Entry> entries;
  // The box reports -1 when nothing is current; the clamp turns that into the first filter.
  const int type = std::max(0, types_->currentIndex());
  const std::string& patterns = filters_[size_t(std::min<int>(type, int(filters_.size()) - 1))].patterns;
  // The folder is read as the system holds it: every name comes back as
  // its bytes, valid UTF-8 or not.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder_.c_str()), ::closedir);
  if (dir) {
    while (const dirent* e = ::readdir(dir.get())) {
      // Copied at once, because the next readdir call may overwrite the entry.
      const std::string name = e->d_name;
      // Dot files stay hidden, as in the desktop's own file choosers.
      if (name.empty() || name.front() == '.') continue;
      // Folders pass whatever the filter says, so that the user can still walk through them.
      const bool folder = IsFolder(PathOf(name));
      if (folder || MatchesWindowsPattern(name, patterns)) entries.push_back({name, folder});
    }
  } else {
    problem_->setText(Shown(folder_) + ": cannot be read");
  }
  // Folders come first, then names without regard to case. The byte comparison settles ties, so
  // "A.txt" and "a.txt", or two names that decode to the same text, keep a fixed order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    const int order = Shown(a.name).compare(Shown(b.name), Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.name < b.name;
  });

  // Names chosen in the folder left behind no longer stand in the name field.
  if (!selectionText_.isEmpty() && name_->text() == selectionText_) name_->clear();
  list_->clear();
  // Emptied only after the comparison above, which needs the old text.
  selectionText_.clear();
  for (const Entry& e : entries) {
    // Passing list_ to the constructor both appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(style()->standardIcon(e.folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon),
                                     Shown(e.name), list_);
    item->setData(kBytesRole, QByteArray::fromStdString(e.name));
    item->setData(kFolderRole, e.folder);
  }
}

std::vector<std::string> FileChooser::ListedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < list_->count(); ++i) names.push_back(list_->item(i)->data(kBytesRole).toByteArray().toStdString());
  return names;
}

// Selecting fires itemSelectionChanged, so the name field follows. Names that are not listed are
// ignored.
void FileChooser::SelectNames(const std::vector<std::string>& names) {
  list_->clearSelection();
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const std::string name = item->data(kBytesRole).toByteArray().toStdString();
    if (std::find(names.begin(), names.end(), name) != names.end()) item->setSelected(true);
  }
}

QString FileChooser::Problem() const { return problem_->text(); }

void FileChooser::OnSelectionChanged() {
  // The name field shows the chosen files; the choice itself stays the
  // list's selection, name by name, for as long as the field is not edited.
  QStringList shown;
  for (QListWidgetItem* item : list_->selectedItems())
    if (!item->data(kFolderRole).toBool()) shown << item->text();
  if (shown.isEmpty()) {
    // Text the user typed differs from selectionText_ and survives the loss of the selection.
    if (name_->text() == selectionText_) name_->clear();
    selectionText_.clear();
    return;
  }
  if (shown.size() == 1) {
    selectionText_ = shown.front();
  } else {
    selectionText_.clear();
    // Two files show as "a.bmp" "b.bmp", each in quotes. This text is never split again; accept
    // only compares it as a whole.
    for (const QString& s : shown) selectionText_ += (selectionText_.isEmpty() ? "\"" : " \"") + s + "\"";
  }
  name_->setText(selectionText_);
}

void FileChooser::OnActivated(QListWidgetItem* item) {
  if (item->data(kFolderRole).toBool()) {
    SetFolder(PathOf(item->data(kBytesRole).toByteArray().toStdString()));
    name_->clear();
  } else {
    accept();
  }
}

void FileChooser::Up() { SetFolder(ParentOf(folder_)); }

void FileChooser::accept() {
  problem_->clear();
  const QString text = name_->text();
  std::vector<std::string> picked;
  if (!text.isEmpty() && text == selectionText_) {
    for (QListWidgetItem* item : list_->selectedItems())
      if (!item->data(kFolderRole).toBool()) picked.push_back(PathOf(item->data(kBytesRole).toByteArray().toStdString()));
  }
  if (picked.empty()) {
    if (text.isEmpty()) {
      // Open on a selected folder enters it.
      const QList<QListWidgetItem*> selected = list_->selectedItems();
      // With an empty field, anything but exactly one selected folder makes Open do nothing.
      if (selected.size() == 1 && selected.front()->data(kFolderRole).toBool()) OnActivated(selected.front());
      return;
    }
    // A typed name, relative to the folder shown, or a whole path.
    const std::string typed = Bytes(text);
    // An edited list of quoted names also arrives here and is looked up as one single name.
    const std::string path = typed.front() == '/' ? typed : PathOf(typed);
    if (IsFolder(path)) {
      SetFolder(path);
      name_->clear();
      return;
    }
    if (!Exists(path)) {
      problem_->setText(text + ": file not found");
      return;
    }
    picked.push_back(path);
  }
  // Stored before QDialog::accept, which closes the dialog and signals its end, so that receivers
  // already find the paths. The early returns leave chosen_ untouched.
  chosen_ = picked;
  QDialog::accept();
}

}  // namespace platform
