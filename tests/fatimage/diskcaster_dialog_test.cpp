// The "Disk Caster" dialog on Qt's offscreen platform, with message boxes
// answered and recorded.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "fatimage/diskcaster_dialog.h"
#include "platform/win/dialogs.h"
#include "tests/support/temp_dir.h"

namespace fatimage {
namespace {

namespace fs = std::filesystem;

// The message boxes shown by one press of the Make button, in order. They are copied out so that a
// test can check them after the recorder and the dialog, both local to Make(), are gone.
struct MakeRun {
  std::vector<platform::RecordingDialogs::Message> messages;
};

// Fills in the dialog as a user would and presses Make. The recorder is installed before the
// dialog exists, so a box is answered at once instead of blocking the test. click() runs the
// connected handler before it returns.
MakeRun Make(const std::string& source, const std::string& output, const QString& size = "64",
         bool sum = false) {
  platform::ScopedRecordingDialogs dialogs;
  CDiskCasterDlg dlg;
  dlg.sourceEdit()->setText(QString::fromStdString(source));
  dlg.outputEdit()->setText(QString::fromStdString(output));
  // If the list is not editable, Qt ignores a text that matches no item and keeps the current one,
  // so pass a size exactly as the list shows it.
  dlg.sizeList()->setCurrentText(size);
  dlg.checksumBox()->setChecked(sum);
  dlg.makeButton()->click();
  return MakeRun{dialogs->messages};
}

TEST(DiskCasterDialog, ShowsItsControlsAndTexts) {
  CDiskCasterDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Disk Caster");
  QStringList labels;
  // findChildren() searches nested widgets too, so the labels are found wherever the layout puts
  // them.
  for (auto* l : dlg.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("Source Directory"));
  EXPECT_TRUE(labels.contains("Output File"));
  EXPECT_TRUE(labels.contains("Target Memory Size (Mbyte):"));
  EXPECT_EQ(dlg.checksumBox()->text(), "add 4byte checksum");
  EXPECT_FALSE(dlg.checksumBox()->isChecked());
  EXPECT_EQ(dlg.makeButton()->text(), "Make");
  // Controls are looked up by object name, so renaming one breaks this lookup even if the dialog
  // looks the same. The null check has to be fatal because the pointer is used next.
  auto* cancel = dlg.findChild<QPushButton*>("IDCANCEL");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  QStringList sizes;
  for (int i = 0; i < dlg.sizeList()->count(); ++i) sizes << dlg.sizeList()->itemText(i);
  // Compared as a whole list, so the order and the absence of further sizes are checked too.
  EXPECT_EQ(sizes, QStringList({"64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384",
                                "32768"}));
  EXPECT_EQ(dlg.sizeList()->currentText(), "64");
  EXPECT_NE(dlg.findChild<QLineEdit*>("IDC_SOURCE_DIR"), nullptr);
  EXPECT_NE(dlg.findChild<QLineEdit*>("IDC_OUTPUT_FILE"), nullptr);
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), "About DiskCaster");
  QStringList aboutTexts;
  for (auto* l : about.findChildren<QLabel*>()) aboutTexts << l->text();
  EXPECT_TRUE(aboutTexts.contains("DiskCaster, Version 1.2"));
}

TEST(DiskCasterDialog, EachInputCheckShowsItsText) {
  testsupport::TempDir dir;
  const auto data = dir / "data";
  fs::create_directories(data / "inner");
  // A second way to the same folder: comparing path texts alone would not see that an output in
  // "data" lies inside a source given as "alias".
  fs::create_directory_symlink(data, dir / "alias");
  struct Case {
    std::string source, output, text;
  } cases[] = {
      {"", (dir / "o.img").string(), "Please select source directory!"},
      {data.string(), "", "Please select output file !"},
      {data.string(), (data / "disk.img").string(),
       "Error : Please select other Directory for destination!"},
      {data.string() + "/", (data / "disk.img").string(),
       "Error : Please select other Directory for destination!"},
      {data.string(), (data / "inner" / "disk.img").string(),
       "Error : Please select other Directory for destination!"},
      {(dir / "alias").string(), (data / "x" / ".." / "disk.img").string(),
       "Error : Please select other Directory for destination!"},
  };
  // The refusals cover empty fields, the source folder itself, a trailing slash, a subfolder and a
  // link. In the last case "x" does not exist, yet "data/x/../disk.img" still has to count as
  // lying in "data".
  for (const auto& c : cases) {
    const MakeRun run = Make(c.source, c.output);
    // Exactly one message: the first check that fails ends the run, with no second box after it.
    // The assertion is fatal because messages[0] is read next.
    ASSERT_EQ(run.messages.size(), 1u) << c.source << " " << c.output;
    EXPECT_EQ(run.messages[0].text, c.text);
    EXPECT_EQ(run.messages[0].icon, platform::MessageIcon::Error);
  }
  EXPECT_FALSE(fs::exists(data / "disk.img"));
}

// Started inside the source folder, a bare output name lies in the source.
TEST(DiskCasterDialog, BareOutputNameInTheSourceFolderIsRefused) {
  testsupport::TempDir dir;
  const auto data = dir / "data";
  fs::create_directories(data);
  testsupport::WriteFile(data / "file.txt", "x");
  // The working folder belongs to the whole process. It is put back before the assertions, since a
  // failed ASSERT leaves the test at once and later tests would start in a removed folder.
  const auto saved = fs::current_path();
  fs::current_path(data);
  const MakeRun byPath = Make(data.string(), "gui.img");
  // With both paths relative, the comparison has to resolve "." and the bare name against the
  // working folder.
  const MakeRun byDot = Make(".", "gui.img");
  fs::current_path(saved);
  for (const MakeRun& run : {byPath, byDot}) {
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].text, "Error : Please select other Directory for destination!");
    EXPECT_EQ(run.messages[0].icon, platform::MessageIcon::Error);
  }
  EXPECT_FALSE(fs::exists(data / "gui.img"));
}

TEST(DiskCasterDialog, MakeWritesTheImageAndReportsIt) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "data");
  // The output folder's name begins with the source folder's name. "data2" is a sibling of "data",
  // so a plain prefix comparison would refuse it wrongly.
  fs::create_directories(dir / "data2");
  testsupport::WriteFile(dir / "data" / ".hidden", "hidden file");
  const auto output = dir / "data2" / "disk.img";
  const MakeRun run = Make((dir / "data").string(), output.string(), "64", true);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "\"" + output.string() + "\" was generated");
  EXPECT_EQ(run.messages[0].icon, platform::MessageIcon::Information);
  ASSERT_TRUE(fs::exists(output));
  // The image is made of whole 512-byte sectors, so the remainder of 4 is the appended checksum.
  EXPECT_EQ(fs::file_size(output) % 512, 4u);
  const std::string image = testsupport::ReadFile(output);
  EXPECT_NE(image.find("hidden file"), std::string::npos);
}

TEST(DiskCasterDialog, EmptySourceGivesTheFormattedSectorsOnly) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "empty");
  const auto output = dir / "e.img";
  MakeRun run = Make((dir / "empty").string(), output.string());
  ASSERT_EQ(run.messages.size(), 1u);
  // 180224 bytes are 352 sectors of 512, far less than the 64 MB chosen: the file ends after the
  // sectors that formatting wrote.
  EXPECT_EQ(fs::file_size(output), 180224u);
  // The same output is written again and has to be replaced, not appended to. The size grows by
  // just the 4 checksum bytes.
  run = Make((dir / "empty").string(), output.string(), "64", true);
  EXPECT_EQ(fs::file_size(output), 180228u);
  run = Make((dir / "empty").string(), output.string(), "128");
  // The volume starts at sector 63, and a FAT32 boot sector holds its type text at offset 82, so
  // the text is at byte 63 * 512 + 82 = 32338. With 128 MB the volume is FAT32.
  EXPECT_EQ(testsupport::ReadFile(output).substr(63 * 512 + 82, 5), "FAT32");
}

TEST(DiskCasterDialog, FailedCopyShowsItsText) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "src");
  // A question mark is legal in a Linux file name but not in a FAT name, so the copy fails after
  // the input checks have passed.
  testsupport::WriteFile(dir / "src" / "what?", "x");
  const auto output = dir / "f.img";
  MakeRun run = Make((dir / "src").string(), output.string());
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text,
            "can not create \"" + (dir / "src" / "what?").string() + "\" : name not allowed");
  EXPECT_EQ(run.messages[0].icon, platform::MessageIcon::Error);
  EXPECT_FALSE(fs::exists(output));  // no image of part of the tree

  run = Make((dir / "missing").string(), output.string());
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "can not open \"" + (dir / "missing").string() + "\"");
}

TEST(DiskCasterDialog, BrowseButtonsFillTheEdits) {
  platform::ScopedRecordingDialogs dialogs;
  // The recorder hands out these answers in order, so the source has to be browsed before the
  // output.
  dialogs->fileAnswers = {std::string("/tmp/picked-folder"), std::string("/tmp/out.img")};
  CDiskCasterDlg dlg;
  dlg.OnBrowseSource();
  dlg.OnBrowseOutput();
  EXPECT_EQ(dlg.sourceEdit()->text(), "/tmp/picked-folder");
  EXPECT_EQ(dlg.outputEdit()->text(), "/tmp/out.img");
  // Fatal, because both requests are indexed below. Their kinds show that the source asks for a
  // folder and the output for a file to save.
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  EXPECT_EQ(dialogs->fileRequests[0].kind, "folder");
  EXPECT_EQ(dialogs->fileRequests[1].kind, "save");
}

}  // namespace
}  // namespace fatimage
