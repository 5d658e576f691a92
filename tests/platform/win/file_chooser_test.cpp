// The file chooser on Qt's offscreen platform, with real folders: every
// host file is listed and chosen as its bytes, names that are not valid
// UTF-8 and names holding a double quote included.
#include "platform/win/dialogs.h"
#include "platform/win/file_chooser.h"

#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

using platform::FileChooser;
using platform::FileDialogRequest;
using testsupport::TempDir;
using testsupport::WriteFile;

const std::string kNotUtf8 = "clip\xff\xfe";          // no dot, and not valid UTF-8
const std::string kNotUtf8Png = "b\xe9t\xe9.png";     // Latin-1 bytes
const std::string kQuoted = "say \"cheese\".png";

// Patterns are separated by semicolons, with or without a space after them, and must cover the
// whole name: "logo.png.txt" does not match "*.png". An empty list matches nothing.
TEST(FileChooser, MatchesPatternsAsTheWindowsDialogDid) {
  struct Case {
    const char* name;
    const char* patterns;
    bool match;
  } cases[] = {
      {"README", "*.*", true},  // every file, with a dot or without
      {"README", "*", true},
      {"a.b.c", "*.*", true},
      {"PHOTO.JPG", "*.bmp;*.jpg;*.png", true},  // letters in either case
      {"logo.png", "*.png; *.jpg; *.bmp", true},
      {"logo.gif", "*.bmp;*.jpg;*.png", false},
      {"logo.png.txt", "*.png", false},
      {"a", "?", true},
      {"ab", "?", false},
      {"b\xe9t\xe9.png", "*.png", true},
      {"x.bmp", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::MatchesWindowsPattern(c.name, c.patterns), c.match) << c.name;
}

// A folder holding awkward names, a hidden file and a subfolder.
struct Folder {
  TempDir dir;
  // Six files and one empty subfolder. ".hidden.png" fits both filters used below, yet is left out
  // of the expected lists.
  Folder() {
    for (const std::string& name : {kNotUtf8, kNotUtf8Png, kQuoted, std::string("plain.png"), std::string("notes.txt"),
                                    std::string(".hidden.png")})
      WriteFile(dir / name, "x");
    std::filesystem::create_directory(dir / "sub");
  }
  // The path is built from the raw bytes with no text conversion, so it can be compared with what
  // the chooser returns even for names that are not UTF-8.
  std::string Path(const std::string& name) const { return (dir / name).string(); }
};

TEST(FileChooser, ListsEveryFileTheFilterNamesFoldersFirst) {
  Folder f;
  struct Case {
    const char* filter;
    std::set<std::string> files;
  } cases[] = {
      {"All Files (*.*)|*.*||", {kNotUtf8, kNotUtf8Png, kQuoted, "plain.png", "notes.txt"}},
      {"All Support Files(*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png||", {kNotUtf8Png, kQuoted, "plain.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    FileDialogRequest request;
    request.filter = c.filter;
    request.initialPath = f.dir.path().string();
    FileChooser chooser(request, true);
    const std::vector<std::string> names = chooser.ListedNames();
    // Stops here on an empty list, because front() and begin() + 1 below need at least one name.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "sub");
    // The subfolder in front is skipped and the rest compared as a set, so the order among the
    // files is not checked.
    EXPECT_EQ(std::set<std::string>(names.begin() + 1, names.end()), c.files);
  }
}

TEST(FileChooser, MultipleSelectionComesBackAsTheNamesBytes) {
  Folder f;
  FileDialogRequest request;
  request.filter = "All Support Files(*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png||";
  request.initialPath = f.dir.path().string();
  FileChooser chooser(request, true);
  chooser.SelectNames({kQuoted, kNotUtf8Png, "plain.png"});
  // accept() is called directly, without showing the dialog, and result() then tells whether the
  // choice was taken; Problem() supplies the reason if it was not.
  chooser.accept();
  EXPECT_EQ(chooser.result(), QDialog::Accepted) << chooser.Problem().toStdString();
  std::vector<std::string> chosen = chooser.Chosen();
  // Both lists are sorted, so the test does not rely on the order in which the chosen names come
  // back.
  std::sort(chosen.begin(), chosen.end());
  std::vector<std::string> expected = {f.Path(kQuoted), f.Path(kNotUtf8Png), f.Path("plain.png")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(chosen, expected);
}

// One chooser goes through three accepts: a missing name is refused with a message, a folder name
// moves into that folder and leaves the dialog open, and a full path to a file ends it.
TEST(FileChooser, TypedNamesOpenFilesAndEnterFolders) {
  Folder f;
  FileDialogRequest request;
  request.initialPath = f.dir.path().string();
  {
    FileChooser chooser(request, false);
    chooser.NameEdit()->setText("missing.avi");
    chooser.accept();
    EXPECT_NE(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Problem().toStdString(), "missing.avi: file not found");
    chooser.NameEdit()->setText("sub");
    chooser.accept();
    EXPECT_EQ(chooser.Folder(), f.Path("sub"));
    EXPECT_TRUE(chooser.ListedNames().empty());
    // A full path works although the current folder is now "sub". The quoted name is plain ASCII,
    // so it survives the trip through QString; the names that are not UTF-8 would not, and are
    // chosen by SelectNames or the start path instead.
    chooser.NameEdit()->setText(QString::fromStdString(f.Path(kQuoted)));
    chooser.accept();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Chosen(), std::vector<std::string>{f.Path(kQuoted)});
  }
  // Names selected in one folder are not taken from the next one.
  {
    FileChooser chooser(request, true);
    chooser.SelectNames({"plain.png"});
    EXPECT_EQ(chooser.NameEdit()->text(), "plain.png");
    // Changing folder empties the name field, so the accept that follows has nothing to take and
    // does not succeed.
    chooser.SetFolder(f.Path("sub"));
    EXPECT_EQ(chooser.NameEdit()->text(), "");
    chooser.accept();
    EXPECT_NE(chooser.result(), QDialog::Accepted);
  }
  // A start path naming a file selects it, so that its bytes are kept.
  request.initialPath = f.Path(kNotUtf8);
  FileChooser chooser(request, false);
  // The start path named a file, so the chooser opens in the folder that holds it, and accepting
  // at once returns that file.
  EXPECT_EQ(chooser.Folder(), f.dir.path().string());
  chooser.accept();
  EXPECT_EQ(chooser.Chosen(), std::vector<std::string>{f.Path(kNotUtf8)});
}

// The service's real dialogs, answered by a timer as a user would.
void WhenChooserShows(const std::function<void(FileChooser&)>& act) {
  // Must be called before the dialog is opened: that call blocks in the dialog's own event loop,
  // which is what runs the timer. The action is copied into the lambda because the caller's
  // temporary is gone by the time it fires.
  QTimer::singleShot(0, [act] {
    auto* chooser = qobject_cast<FileChooser*>(QApplication::activeModalWidget());
    if (!chooser) {
      ADD_FAILURE() << "no file chooser shown";
      // Closes whatever other modal window is up, so that the blocked call returns and the test
      // fails instead of hanging.
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
      return;
    }
    act(*chooser);
  });
}

TEST(FileChooser, TheServiceOpensFilesThroughIt) {
  Folder f;
  // With null set, the calls below are expected to reach the real dialogs, which the timer finds
  // as a FileChooser.
  platform::SetDialogs(nullptr);
  FileDialogRequest request;
  request.filter = "All Files (*.*)|*.*||";
  request.initialPath = f.dir.path().string();
  WhenChooserShows([](FileChooser& c) {
    c.SelectNames({kNotUtf8});
    c.accept();
  });
  EXPECT_EQ(platform::Dialogs().OpenFile(request), std::optional<std::string>(f.Path(kNotUtf8)));

  // The timer fires once, so it is armed again before each dialog.
  WhenChooserShows([](FileChooser& c) {
    c.SelectNames({kQuoted, kNotUtf8});
    c.accept();
  });
  std::vector<std::string> many = platform::Dialogs().OpenFiles(request);
  std::sort(many.begin(), many.end());
  std::vector<std::string> expected = {f.Path(kQuoted), f.Path(kNotUtf8)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(many, expected);

  // Cancelling gives no value at all, not an empty path.
  WhenChooserShows([](FileChooser& c) { c.reject(); });
  EXPECT_EQ(platform::Dialogs().OpenFile(request), std::nullopt);
}

}  // namespace
