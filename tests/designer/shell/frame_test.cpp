/*
 * Tests the main frame and the application around it, from the first start to a restart. SetUp
 * only names the settings file, so a test can prepare settings or designs before it calls Start.
 * Calling ExitInstance and then Start again on the same settings file shows what is kept between
 * runs. Other tests act through commands, menu actions, keys and the mouse, and read the result
 * from the window title, the document and the recorded dialogs.
 */
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "designer/shell/about_dialog.h"
#include "designer/shell/app_looks.h"
#include "designer/shell/command_ids.h"
#include "designer/shell/designer_app.h"
#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "designer/shell/property_grid.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/panes/toolbox.h"
#include "platform/win/dialogs.h"
#include "platform/win/settings.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

class DesignerFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { theApp.UseSettingsFile((dir / "settings.ini").string()); }
  // Also runs after tests that have ended the instance themselves or never started one, so
  // ExitInstance has to bear a call with nothing running.
  void TearDown() override { theApp.ExitInstance(); }

  // Can be called again after ExitInstance, and must be before frame or doc is used, because both
  // pointers belong to the instance that has ended.
  void Start(std::vector<std::string> args = {}) {
    ASSERT_TRUE(theApp.InitInstance(args));
    frame = theApp.GetMainWnd();
    doc = theApp.GetDocument();
  }

  testsupport::TempDir dir;
  platform::ScopedRecordingDialogs dialogs;
  CMainFrame* frame = nullptr;
  CDiagramEditorDoc* doc = nullptr;
};

TEST_F(DesignerFrameTest, NewDesignIsNamedDiagramAndTitleCarriesStarExactlyWhileModified) {
  Start();
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram");
  EXPECT_TRUE(doc->m_bNewDocument);
  doc->SetModifiedFlag(TRUE);
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram*");
  doc->SetModifiedFlag(FALSE);
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram");
  // The same flag again does not refresh the title.
  frame->setWindowTitle("untouched");
  doc->SetModifiedFlag(FALSE);
  EXPECT_EQ(frame->windowTitle(), "untouched");
}

TEST_F(DesignerFrameTest, StartsWithTheSavedLookOrVisualStudio2010) {
  struct Case {
    int saved;  // 0: no value
    int expected;
  } cases[] = {{0, 32843}, {32838, 32838}, {32845, 32845}};
  for (const auto& c : cases) {
    // A folder for each case, so that a look stored by the previous run cannot stand in for the
    // missing value or the next one.
    testsupport::TempDir own;
    const std::string file = (own / "s.ini").string();
    if (c.saved) {
      platform::SettingsStore store(file);
      store.WriteInt("Settings", "ApplicationLook", c.saved);
      // The value has to be in the file before the application reads it in Start.
      store.Flush();
    }
    theApp.UseSettingsFile(file);
    Start();
    EXPECT_EQ(frame->m_nAppLook, c.expected);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              looks::LookPalette(c.expected).color(QPalette::Window));
    // A look without an action of its own passes; where there is one, it must be checked.
    EXPECT_TRUE(frame->Action(c.expected) == nullptr || frame->Action(c.expected)->isChecked());
    theApp.ExitInstance();
  }
  // A fixed colour, because the comparison in the loop takes its expected value from LookPalette
  // itself and would not notice a wrong palette.
  EXPECT_EQ(looks::LookPalette(32838).color(QPalette::Window), QColor(191, 219, 255));
}

TEST_F(DesignerFrameTest, LookCommandIsKeptForTheNextStart) {
  Start();
  // Differs from 32843, the look used when nothing is saved, so the check after the restart cannot
  // pass by default.
  frame->OnApplicationLook(32841);
  theApp.ExitInstance();
  Start();
  EXPECT_EQ(frame->m_nAppLook, 32841);
}

TEST_F(DesignerFrameTest, PathArgumentOpensThatDesign) {
  {
    // Writes the design without the application, so the path argument is the only way it can reach
    // the canvas.
    CDiagramContainer design;
    design.Add(std::make_unique<CVeskCustom>());
    ASSERT_TRUE(design.SaveToXmlFile((dir / "screen.xml").string()));
  }
  Start({(dir / "screen.xml").string()});
  EXPECT_EQ(frame->GetActiveView()->GetContainer()->GetCount(), 1);
  EXPECT_FALSE(doc->m_bNewDocument);
  EXPECT_EQ(doc->GetPathName(), (dir / "screen.xml").string());
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - screen.xml");
  // A design opened from the command line enters the recent files like any other.
  ASSERT_FALSE(theApp.RecentFiles().empty());
  EXPECT_EQ(theApp.RecentFiles().front(), (dir / "screen.xml").string());
}

TEST_F(DesignerFrameTest, StartingWithADesignThatCannotBeReadReportsItAndOpensANewDesign) {
  // The opening tag is never closed. This file can be opened but not read as a design, while
  // missing.xml fails at the opening already; both must end in the same state.
  testsupport::WriteFile(dir / "garbage.xml", "<BCGP_CONTAINER>not a design");
  for (const char* name : {"missing.xml", "garbage.xml"}) {
    dialogs->messages.clear();
    ASSERT_TRUE(theApp.InitInstance({(dir / name).string()})) << name;
    frame = theApp.GetMainWnd();
    doc = theApp.GetDocument();
    EXPECT_EQ(dialogs->messages.size(), 1u) << name;
    EXPECT_TRUE(frame->isVisible()) << name;
    EXPECT_TRUE(doc->m_bNewDocument) << name;
    EXPECT_EQ(doc->GetPathName(), "") << name;
    EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram") << name;
    // The new design has the full default canvas, not a size left over from the failed load.
    EXPECT_EQ(frame->GetActiveView()->GetContainer()->GetRect(), kit::Rect(0, 0, 800, 480));
    EXPECT_EQ(frame->GetActiveView()->GetContainer()->GetCount(), 0) << name;
    // A path that failed must not be offered again as a recent file.
    EXPECT_TRUE(theApp.RecentFiles().empty()) << name;
    // The new design works as any: a widget placed with the mouse is there.
    QTest::mouseClick(frame->GetToolBox()->Button(0, 0), Qt::LeftButton);
    QTest::mouseClick(frame->GetActiveCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, 40));
    EXPECT_EQ(frame->GetActiveView()->GetContainer()->GetCount(), 1) << name;
    // The placed widget has changed the design; clearing the flag leaves no unsaved change behind
    // when the instance ends.
    doc->SetModifiedFlag(FALSE);
    theApp.ExitInstance();
  }
}

TEST_F(DesignerFrameTest, RecentFilesKeepTheFourNewestFirstAcrossStarts) {
  Start();
  // After the first five names the list is e, d, c, b, with a pushed out. Adding b again moves it
  // to the front instead of listing it twice, which gives b, e, d, c.
  for (const char* name : {"a.xml", "b.xml", "c.xml", "d.xml", "e.xml", "b.xml"})
    theApp.AddToRecentFileList((dir / name).string());
  std::vector<std::string> expected = {(dir / "b.xml").string(), (dir / "e.xml").string(),
                                       (dir / "d.xml").string(), (dir / "c.xml").string()};
  EXPECT_EQ(theApp.RecentFiles(), expected);
  theApp.ExitInstance();
  Start();
  EXPECT_EQ(theApp.RecentFiles(), expected);
}

TEST_F(DesignerFrameTest, ToolboxPressArmsTheItemAndClearingDisarmsAndUnhighlights) {
  Start();
  // Starts at 0, a valid page, so the -1 below shows that the call sets it even when nothing is
  // armed.
  int page = 0;
  EXPECT_EQ(frame->GetToolboxSelection(page), -1);
  EXPECT_EQ(page, -1);
  kit::ToolBox* box = frame->GetToolBox();
  ASSERT_EQ(box->ButtonCount(0), 13);
  EXPECT_EQ(box->ButtonLabel(0, 9), "List Box");
  QTest::mouseClick(box->Button(0, 4), Qt::LeftButton);
  EXPECT_EQ(frame->GetToolboxSelection(page), 4);
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(box->Button(0, 4)->isChecked());
  // Must reset both the armed item and the button's checked look, or the tool box would show an
  // item that a click no longer places.
  frame->ClearToolboxSelection();
  EXPECT_EQ(frame->GetToolboxSelection(page), -1);
  EXPECT_EQ(page, -1);
  EXPECT_FALSE(box->Button(0, 4)->isChecked());
}

TEST_F(DesignerFrameTest, SaveOfANewDesignAsksForAPathAndNamesTheDocumentAfterIt) {
  Start();
  doc->SetModifiedFlag(TRUE);
  dialogs->fileAnswers.push_back((dir / "first.xml").string());
  ASSERT_TRUE(frame->RunCommand(cmd::kFileSave));
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].kind, "save");
  EXPECT_EQ(dialogs->fileRequests[0].request.filter, "Diagram Files (*.xml)|*.xml|All Files (*.*)|*.*||");
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - first.xml");
  // A second save goes to the same path without asking.
  frame->RunCommand(cmd::kFileSave);
  // Still one request: the path taken from the first dialog is used again.
  EXPECT_EQ(dialogs->fileRequests.size(), 1u);
}

TEST_F(DesignerFrameTest, SaveAsStartsAtTheDocumentsFileOrAtItsTitleForANewDesign) {
  Start();
  dialogs->fileAnswers.push_back((dir / "first.xml").string());
  frame->RunCommand(cmd::kFileSaveAs);
  // An empty answer stands for a cancelled dialog; only the path it was offered matters here.
  dialogs->fileAnswers.push_back(std::nullopt);
  frame->RunCommand(cmd::kFileSaveAs);
  ASSERT_EQ(dialogs->fileRequests.size(), 2u);
  // A new design has no path, so the suggestion is its title with ".xml" added.
  EXPECT_EQ(dialogs->fileRequests[0].request.initialPath, "Diagram.xml");
  EXPECT_EQ(dialogs->fileRequests[1].request.initialPath, (dir / "first.xml").string());
}

TEST_F(DesignerFrameTest, RecentFilesStandInTheFileMenuAndOneThatNoLongerOpensLeavesIt) {
  Start();
  auto visibleTexts = [this] {
    QStringList texts;
    // The entries are brought up to date first, as the list may have changed since the last call.
    frame->RefreshRecentFiles();
    for (QAction* action : frame->FileMenu()->actions())
      if (action->isVisible() && !action->isSeparator()) texts << action->text();
    return texts;
  };
  // With no recent files, a single "Recent File" entry holds their place.
  EXPECT_EQ(visibleTexts(), QStringList({"&New", "&Open...", "&Save", "Save &As...", "Recent File", "E&xit"}));
  {
    CDiagramContainer design;
    ASSERT_TRUE(design.SaveToXmlFile((dir / "kept.xml").string()));
  }
  // This file is never written. Added first, it ends up second in the menu, behind kept.xml.
  theApp.AddToRecentFileList((dir / "gone.xml").string());
  theApp.AddToRecentFileList((dir / "kept.xml").string());
  const QStringList texts = visibleTexts();
  // Four commands, two recent files and "E&xit"; the placeholder is gone.
  ASSERT_EQ(texts.size(), 7);
  EXPECT_EQ(texts[4], "&1 " + QString::fromStdString((dir / "kept.xml").string()));
  EXPECT_EQ(texts[5], "&2 " + QString::fromStdString((dir / "gone.xml").string()));

  // Qt ignores trigger() on a disabled action, so the states have to be current before it is
  // called.
  frame->UpdateCommandStates();
  // The second entry, gone.xml: the failure is reported once, the entry is dropped and the open
  // document keeps its name.
  frame->Action(cmd::kFileMru1 + 1)->trigger();
  EXPECT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(theApp.RecentFiles(), std::vector<std::string>{(dir / "kept.xml").string()});
  EXPECT_EQ(doc->GetTitle(), "Diagram");
  frame->Action(cmd::kFileMru1)->trigger();
  EXPECT_EQ(doc->GetPathName(), (dir / "kept.xml").string());
}

TEST_F(DesignerFrameTest, F6AndShiftF6MoveTheFocusToTheNextAndThePreviousPane) {
  Start();
  frame->show();
  frame->activateWindow();
  // Qt reports a focus widget only while one of the application's windows is active, so the keys
  // below need this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QWidget* canvas = frame->GetActiveCanvas();
  canvas->setFocus();
  auto paneOfFocus = [this]() -> std::string {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "none";
    // isAncestorOf is false for the widget itself, so focus on the tool box as such is tested
    // separately.
    if (frame->GetToolBox()->isAncestorOf(focus) || focus == frame->GetToolBox()) return "toolbox";
    if (frame->GetPropertyPane()->isAncestorOf(focus)) return "properties";
    if (frame->GetActiveView()->isAncestorOf(focus)) return "canvas";
    return "other";
  };
  ASSERT_EQ(paneOfFocus(), "canvas");
  // Each key goes to whatever widget has the focus, so every pane on the way must let F6 through.
  // The order is canvas, properties, toolbox, and Shift walks it backwards.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(paneOfFocus(), "properties");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(paneOfFocus(), "toolbox");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(paneOfFocus(), "properties");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(paneOfFocus(), "canvas");
}

TEST_F(DesignerFrameTest, NewOnAModifiedDesignAsksAndCancelKeepsIt) {
  Start();
  doc->SetModifiedFlag(TRUE);
  dialogs->messageAnswers.push_back(platform::MessageResult::Cancel);
  frame->RunCommand(cmd::kFileNew);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].buttons, platform::MessageButtons::YesNoCancel);
  EXPECT_TRUE(doc->IsModified());
  // No goes on without saving: the changes are dropped and the new design starts unmodified.
  dialogs->messageAnswers.push_back(platform::MessageResult::No);
  frame->RunCommand(cmd::kFileNew);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram");
}

TEST_F(DesignerFrameTest, AboutBoxOpensTheWebPageOnlyWhenEndedWithCancel) {
  // Static because the function stored in s_openUrl stays set after this test and must not refer
  // to a local that is gone.
  static std::vector<std::string> opened;
  opened.clear();
  CAboutDlg::s_openUrl = [](const std::string& address) { opened.push_back(address); };
  struct Case {
    const char* button;
    size_t pages;
  } cases[] = {{"OK", 0}, {"WebAddress", 1}};
  for (const auto& c : cases) {
    opened.clear();
    CAboutDlg about("https://example.org/vesk");
    // DoModal does not return until the dialog ends, so the click is queued beforehand and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, &about, [&] { about.findChild<QPushButton*>(c.button)->click(); });
    about.DoModal();
    EXPECT_EQ(opened.size(), c.pages) << c.button;
  }
}

TEST_F(DesignerFrameTest, PropertyPaneAndToolboxAreDockedWithTheirCaptions) {
  Start();
  EXPECT_EQ(frame->GetPropertyPane()->Caption(), "Object Properties");
  EXPECT_EQ(CPropertyGrid::GetWidgetTypeName(3), "Check Box");
  EXPECT_EQ(CPropertyGrid::GetWidgetTypeName(12), "Picture");
  // The 13 types are numbered 0 to 12; the first number past them gives an empty name.
  EXPECT_EQ(CPropertyGrid::GetWidgetTypeName(13), "");
  EXPECT_EQ(frame->StandardBar()->windowTitle(), "Standard");
  EXPECT_EQ(frame->LayoutBar()->windowTitle(), "Layout");
  EXPECT_EQ(frame->ZoomPane()->text(), "100%");
  // The menu over the bars ends with "Customize...".
  std::unique_ptr<QMenu> bars(frame->createPopupMenu());
  ASSERT_FALSE(bars->actions().isEmpty());
  EXPECT_EQ(bars->actions().back()->text(), "Customize...");
}

}  // namespace
