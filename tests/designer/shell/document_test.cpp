// The document on its own: what it tells its listeners, and how it uses the
// design store it is handed (in the program, the view).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "designer/shell/diagram_document.h"
#include "platform/win/dialogs.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

namespace fs = std::filesystem;

// Writes down every notice, in order.
class RecordingListener : public DocumentListener {
 public:
  // The log is held by reference, so several listeners can write to one vector and a test sees the
  // order of notices across them, not just within one.
  explicit RecordingListener(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}
  void OnDocumentTitleChanged() override { log_.push_back(name_ + " title"); }
  void OnDocumentPathChanged(const std::string& path, BOOL addToMru) override {
    log_.push_back(name_ + " path " + path + (addToMru ? " mru" : ""));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Notes each call before handing back the preset result, so refused loads and saves appear in the
// lists too. A load that asks for shape texts is noted as the path plus " text".
class FakeStore : public DesignStore {
 public:
  BOOL LoadDesign(const std::string& path, bool giveShapesText) override {
    loads.push_back(path + (giveShapesText ? " text" : ""));
    return loadResult;
  }
  BOOL SaveDesign(const std::string& path) override {
    saves.push_back(path);
    return saveResult;
  }
  BOOL loadResult = TRUE;
  BOOL saveResult = TRUE;
  std::vector<std::string> loads;
  std::vector<std::string> saves;
};

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected logs rely on this order: "first" is added, and so told, before "second".
    doc.AddListener(&first);
    doc.AddListener(&second);
    doc.SetDesignStore(&store);
    // The file must exist, because OnOpenDocument reports a path it cannot open and never reaches
    // the store.
    testsupport::WriteFile(design, "<design/>");
  }

  testsupport::TempDir dir;
  platform::ScopedRecordingDialogs dialogs;
  std::vector<std::string> log;
  RecordingListener first{log, "first"};
  RecordingListener second{log, "second"};
  FakeStore store;
  // Declared after the listeners and the store, so it is destroyed before them and the pointers it
  // holds stay valid for its whole life.
  CDiagramEditorDoc doc;
  fs::path design = dir / "screen.xml";
};

TEST_F(DocumentTest, ModifiedFlagTellsTheListenersOnlyWhenItChanges) {
  doc.SetModifiedFlag(TRUE);
  // Adds nothing to the log: three calls give two real changes, and two listeners make that four
  // entries.
  doc.SetModifiedFlag(TRUE);
  doc.SetModifiedFlag(FALSE);
  EXPECT_EQ(log, (std::vector<std::string>{"first title", "second title", "first title",
                                           "second title"}));
}

TEST_F(DocumentTest, PathIsToldInFullBeforeTheTitle) {
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  doc.SetPathName("screen.xml", TRUE);
  // The expected path is built from current_path() because the system may spell the temporary
  // folder differently from dir. The working folder belongs to the whole process, so it is put
  // back before the checks.
  const std::string full = (fs::current_path() / "screen.xml").lexically_normal().string();
  fs::current_path(old);
  EXPECT_EQ(doc.GetPathName(), full);
  EXPECT_EQ(doc.GetTitle(), "screen.xml");
  EXPECT_EQ(log, (std::vector<std::string>{"first path " + full + " mru",
                                           "second path " + full + " mru", "first title",
                                           "second title"}));
}

TEST_F(DocumentTest, RemovedListenerIsToldNothing) {
  doc.RemoveListener(&first);
  doc.SetTitle("Diagram");
  EXPECT_EQ(log, std::vector<std::string>{"second title"});
}

TEST_F(DocumentTest, OpenAsksTheStoreAndAFailedLoadLeavesTheDocumentAsItWas) {
  doc.SetModifiedFlag(TRUE);
  store.loadResult = FALSE;
  EXPECT_FALSE(doc.OnOpenDocument(design.string()));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.m_bNewDocument);
  store.loadResult = TRUE;
  EXPECT_TRUE(doc.OnOpenDocument(design.string()));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.m_bNewDocument);
  // The refused load is listed as well, and both calls asked for shape texts.
  EXPECT_EQ(store.loads,
            (std::vector<std::string>{design.string() + " text", design.string() + " text"}));
}

TEST_F(DocumentTest, FileThatDoesNotOpenIsReportedWithoutAskingTheStore) {
  // A folder exists but is no readable file, so it is turned away just like the missing path after
  // it.
  EXPECT_FALSE(doc.OnOpenDocument(dir.path().string()));
  EXPECT_FALSE(doc.OnOpenDocument((dir / "missing.xml").string()));
  EXPECT_TRUE(store.loads.empty());
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[0].text, "Cannot open file " + dir.path().string() + ".");
  EXPECT_EQ(dialogs->messages[0].caption, "Vesk Designer");
}

TEST_F(DocumentTest, FailedSaveKeepsTheChangesMarked) {
  doc.SetModifiedFlag(TRUE);
  // The modified flag may be cleared only after the store reports success; otherwise unsaved work
  // would look saved.
  store.saveResult = FALSE;
  EXPECT_FALSE(doc.OnSaveDocument(design.string()));
  EXPECT_TRUE(doc.IsModified());
  store.saveResult = TRUE;
  EXPECT_TRUE(doc.OnSaveDocument(design.string()));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(store.saves, (std::vector<std::string>{design.string(), design.string()}));
}

}  // namespace
