/*
 * Runs the file commands of a started designer from end to end: widgets are placed with mouse
 * clicks, a command is run, and the container, document, window title, dialogs and files on disk
 * are compared with what is expected. Dialogs take their answers from queues, so an answer has to
 * be queued before the command that asks for it. Recorded messages pile up, so tests clear them
 * before a step whose messages they count. The container pointer from the fixture stays in use
 * across new and open, since a design is loaded into the same container.
 */
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "designer/shell/command_ids.h"
#include "designer/shell/designer_app.h"
#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "designer/shell/property_grid.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/panes/toolbox.h"
#include "platform/win/dialogs.h"
#include "tests/designer/shell/designer_fixture.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

class DesignFilesInTheDesignerTest : public shell_test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so without this
    // check the code would go on with a null frame.
    if (HasFatalFailure()) return;
    frame->show();
  }

  // Places a widget the way the user does: tool box item, then a click.
  void PlaceFromToolbox(int item, int x, int y) {
    // The first click arms the item on page 0 of the tool box, the second places it. The
    // coordinates are those of the canvas viewport.
    QTest::mouseClick(frame->GetToolBox()->Button(0, item), Qt::LeftButton);
    QTest::mouseClick(view->GetCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  }
  void SaveAs(const std::filesystem::path& path) {
    // The answer must be waiting before the command runs. A failing ASSERT here ends only this
    // helper, not the test that called it.
    dialogs->fileAnswers.push_back(path.string());
    ASSERT_TRUE(frame->RunCommand(cmd::kFileSaveAs));
  }
};

TEST_F(DesignFilesInTheDesignerTest, SavedDesignOpensAgainWithEveryWidgetAndSavesToTheSameBytes) {
  // Spreads the clicks over a grid of four columns: item 5 is clicked at (190, 120) and item 12 at
  // (10, 340).
  for (int item = 0; item < 13; ++item) PlaceFromToolbox(item, 10 + (item % 4) * 180, 10 + (item / 4) * 110);
  ASSERT_EQ(container->GetCount(), 13);
  std::vector<std::pair<std::string, kit::Rect>> placed;
  for (int i = 0; i < 13; ++i)
    placed.emplace_back(container->GetObject(i)->GetClassName(), container->GetObject(i)->GetRect());

  SaveAs(dir / "screen.xml");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - screen.xml");
  const std::string first = testsupport::ReadFile(dir / "screen.xml");

  // The save has cleared the modified flag, so no question comes up here. Emptying the canvas
  // first makes sure that the widgets counted below come from the file.
  frame->RunCommand(cmd::kFileNew);
  EXPECT_EQ(container->GetCount(), 0);
  ASSERT_TRUE(theApp.OpenDocumentFile((dir / "screen.xml").string()));
  ASSERT_EQ(container->GetCount(), 13);
  // Comparing index by index checks the order of the widgets as well as their class and place.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(container->GetObject(i)->GetClassName(), placed[i].first) << i;
    EXPECT_EQ(container->GetObject(i)->GetRect(), placed[i].second) << i;
  }
  EXPECT_FALSE(doc->m_bNewDocument);
  SaveAs(dir / "again.xml");
  // Equal bytes show that loading lost nothing the file holds, and that the output does not depend
  // on the file name.
  EXPECT_EQ(testsupport::ReadFile(dir / "again.xml"), first);
}

TEST_F(DesignFilesInTheDesignerTest, OpeningAsADocumentGivesTextlessShapesShapeButOpenXmlDoesNot) {
  PlaceFromToolbox(0, 20, 20);
  ASSERT_EQ(container->GetCount(), 1);
  auto* shape = dynamic_cast<kit::DiagramShape*>(container->GetObject(0));
  ASSERT_NE(shape, nullptr);
  // Leaves a shape with no text item at all, the one state in which the two ways of opening
  // differ.
  shape->RemoveAllTextItems();
  SaveAs(dir / "bare.xml");

  ASSERT_TRUE(theApp.OpenDocumentFile((dir / "bare.xml").string()));
  // Opening loads the objects afresh, so the shape is fetched again and the earlier pointer is not
  // used.
  shape = dynamic_cast<kit::DiagramShape*>(container->GetObject(0));
  ASSERT_EQ(shape->GetTextItemCount(), 1);
  EXPECT_EQ(shape->GetTextItem(0)->GetText(), "Shape");

  dialogs->fileAnswers.push_back((dir / "bare.xml").string());
  frame->RunCommand(cmd::kOpenXml);
  shape = dynamic_cast<kit::DiagramShape*>(container->GetObject(0));
  ASSERT_NE(shape, nullptr);
  // The same file keeps its bare shape here, because this command does not ask for shape texts.
  EXPECT_EQ(shape->GetTextItemCount(), 0);
  EXPECT_EQ(dialogs->fileRequests.back().request.filter, "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||");
}

TEST_F(DesignFilesInTheDesignerTest, ExportOfASavedDesignListsTheFilesItWrote) {
  PlaceFromToolbox(0, 20, 20);
  PlaceFromToolbox(3, 200, 20);
  PlaceFromToolbox(12, 400, 20);
  QImage logo(8, 8, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.png").string())));
  // Objects are indexed in the order they were placed, so the picture, item 12 of the tool box, is
  // object 2.
  auto* picture = dynamic_cast<CCustomImageObject*>(container->GetObject(2));
  ASSERT_NE(picture, nullptr);
  picture->SetFirstImagePath((dir / "logo.png").string());
  SaveAs(dir / "menu.xml");
  // Only messages from the export itself should be counted below.
  dialogs->messages.clear();
  ASSERT_TRUE(frame->RunCommand(cmd::kExportCSource));
  ASSERT_EQ(dialogs->messages.size(), 1u) << "no question for an unchanged design";
  EXPECT_EQ(dialogs->messages[0].caption, "Sucess");
  // Every file written, by name: the picture's byte array and the window source.
  EXPECT_EQ(dialogs->messages[0].text, "Sucess!\n_logo_png.c\nmake_window_menu.c\n");
  // Both files land in the folder of the saved design. Their names come from the sources: menu.xml
  // gives make_window_menu.c and logo.png gives _logo_png.c.
  EXPECT_TRUE(std::filesystem::exists(dir / "make_window_menu.c"));
  EXPECT_TRUE(std::filesystem::exists(dir / "_logo_png.c"));
}

TEST_F(DesignFilesInTheDesignerTest, ChangedDesignIsSavedBeforeTheExportWhenTheUserSaysYes) {
  PlaceFromToolbox(0, 20, 20);
  SaveAs(dir / "menu.xml");
  // The second button exists only in memory until the export has the design saved.
  PlaceFromToolbox(0, 200, 20);
  ASSERT_TRUE(doc->IsModified());
  dialogs->messages.clear();
  dialogs->messageAnswers = {platform::MessageResult::Yes};
  frame->RunCommand(cmd::kExportCSource);
  // The first message is the question whether to save, the second the report of the export.
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[1].caption, "Sucess");
  EXPECT_FALSE(doc->IsModified());
  const std::string source = testsupport::ReadFile(dir / "make_window_menu.c");
  std::size_t buttons = 0;
  for (std::size_t at = source.find("vesk_create_button"); at != std::string::npos;
       at = source.find("vesk_create_button", at + 1))
    ++buttons;
  // One call for each placed button. A count of 1 would mean the export had worked from the file
  // as it was before the second button.
  EXPECT_EQ(buttons, 2u);
}

TEST_F(DesignFilesInTheDesignerTest, FailedSaveIsReportedKeepsTheChangesMarkedAndKeepsTheWindowOpen) {
  PlaceFromToolbox(0, 20, 20);
  // The parent folder is never created, so writing to this path has to fail.
  const std::string unwritable = (dir / "no such folder" / "screen.xml").string();
  dialogs->fileAnswers.push_back(unwritable);
  frame->RunCommand(cmd::kFileSaveAs);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "Failed to save the design " + unwritable + ".");
  EXPECT_TRUE(doc->IsModified());
  // A failed save must not name the document after the path, or the next save would go there
  // without asking.
  EXPECT_EQ(doc->GetPathName(), "");
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram*");

  // Closing asks to save; a save that fails again keeps the window and the design.
  dialogs->messageAnswers = {platform::MessageResult::Yes};
  // The design still has no path, so answering Yes leads on to the file dialog, which needs an
  // answer of its own.
  dialogs->fileAnswers.push_back(unwritable);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(container->GetCount(), 1);

  // Neither does the export go on from an older file when the save fails.
  std::filesystem::create_directories(dir / "sub");
  // This save succeeds and gives the document a path. Removing the folder afterwards makes the
  // next save fail without any file dialog.
  SaveAs(dir / "sub" / "menu.xml");
  PlaceFromToolbox(0, 200, 20);
  std::filesystem::remove_all(dir / "sub");
  dialogs->messages.clear();
  dialogs->messageAnswers = {platform::MessageResult::Yes};
  frame->RunCommand(cmd::kExportCSource);
  ASSERT_EQ(dialogs->messages.size(), 2u);
  // rfind with position 0 matches only at the start, so this is a test for the prefix. Being the
  // second and last message, it also shows that no success was reported.
  EXPECT_EQ(dialogs->messages[1].text.rfind("Failed to save the design ", 0), 0u);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(std::filesystem::exists(dir / "sub" / "make_window_menu.c"));
}

TEST_F(DesignFilesInTheDesignerTest, FileThatIsNotADesignIsReportedAndLeavesTheCanvasAndTheName) {
  PlaceFromToolbox(0, 20, 20);
  SaveAs(dir / "screen.xml");
  testsupport::WriteFile(dir / "notes.xml", "<notes>not a design</notes>\n");
  const std::string notes = (dir / "notes.xml").string();
  // Both ways of opening run through the same checks, since a refused file must leave the same
  // state whichever way was used.
  struct Case {
    const char* how;
    std::function<void()> open;
  } cases[] = {
      {"document open", [&] { EXPECT_FALSE(theApp.OpenDocumentFile(notes)); }},
      {"design open command", [&] {
         dialogs->fileAnswers.push_back(notes);
         frame->RunCommand(cmd::kOpenXml);
       }},
  };
  for (const Case& c : cases) {
    dialogs->messages.clear();
    c.open();
    ASSERT_EQ(dialogs->messages.size(), 1u) << c.how;
    EXPECT_EQ(dialogs->messages[0].text, "Failed to open the design " + notes + ".") << c.how;
    // The widget is still there, so a file that turns out to be no design does not cost the user
    // the open one.
    EXPECT_EQ(container->GetCount(), 1) << c.how;
    EXPECT_EQ(doc->GetPathName(), (dir / "screen.xml").string()) << c.how;
    EXPECT_EQ(frame->windowTitle(), "Vesk Designer - screen.xml") << c.how;
    EXPECT_EQ(theApp.RecentFiles().front(), (dir / "screen.xml").string()) << c.how;
  }
}

TEST_F(DesignFilesInTheDesignerTest, OpenXmlLeavesThePropertyPaneOnTheCanvas) {
  PlaceFromToolbox(0, 20, 20);
  SaveAs(dir / "screen.xml");
  // The placed widget is shown in the pane before the open. Loading replaces the objects, so a
  // pointer kept by the pane or the view would refer to one that is gone.
  ASSERT_NE(frame->GetPropertyPane()->m_pShownObject, nullptr);
  dialogs->fileAnswers.push_back((dir / "screen.xml").string());
  frame->RunCommand(cmd::kOpenXml);
  ASSERT_EQ(container->GetCount(), 1);
  EXPECT_EQ(frame->GetPropertyPane()->m_pShownObject, nullptr);
  EXPECT_EQ(view->m_pCurObject, nullptr);
}

}  // namespace

// A folder, a FIFO or a device given as a design is refused at once with the
// designer's own message, by every way a design is opened, and the open
// design stays.
TEST_F(DesignFilesInTheDesignerTest, FolderFifoOrDeviceAsADesignIsRefusedAtOnceByEveryOpen) {
  PlaceFromToolbox(0, 20, 20);
  SaveAs(dir / "screen.xml");
  std::filesystem::create_directory(dir / "folder.xml");
  // Opening a FIFO for reading normally blocks until a writer comes, which would hang the
  // designer. The watch records whether anything opened it.
  testsupport::FifoWatch fifo(dir / "pipe.xml");
  const std::string saved = testsupport::ReadFile(dir / "screen.xml");
  testsupport::WriteFile(dir / "cut.xml", saved.substr(0, saved.size() / 2));
  // /dev/zero never reaches an end, so reading it as a file would not finish.
  const std::string paths[] = {(dir / "folder.xml").string(), fifo.path().string(), "/dev/zero",
                               (dir / "cut.xml").string()};
  for (const std::string& path : paths) {
    // A file that opens but holds half a design is no design.
    const std::string opened = path == (dir / "cut.xml").string()
                                   ? "Failed to open the design " + path + "."
                                   : "Cannot open file " + path + ".";
    dialogs->messages.clear();
    EXPECT_FALSE(theApp.OpenDocumentFile(path)) << path;
    ASSERT_EQ(dialogs->messages.size(), 1u) << path;
    EXPECT_EQ(dialogs->messages[0].text, opened);

    dialogs->messages.clear();
    dialogs->fileAnswers.push_back(path);
    frame->RunCommand(cmd::kOpenXml);
    ASSERT_EQ(dialogs->messages.size(), 1u) << path;
    // This command uses one wording for all four paths, while opening as a document tells a file
    // that cannot be opened from one that holds no design.
    EXPECT_EQ(dialogs->messages[0].text, "Failed to open the design " + path + ".");

    EXPECT_EQ(container->GetCount(), 1) << path;
    EXPECT_EQ(doc->GetPathName(), (dir / "screen.xml").string()) << path;
  }
  // The design named on the command line: reported, and a new design opens.
  for (const std::string& path : {paths[0], paths[1], paths[2]}) {
    // Ends the running instance, so the fixture's frame, view, doc and container are not used from
    // here on; the checks ask theApp instead.
    theApp.ExitInstance();
    dialogs->messages.clear();
    ASSERT_TRUE(theApp.InitInstance({path})) << path;
    ASSERT_EQ(dialogs->messages.size(), 1u) << path;
    EXPECT_EQ(dialogs->messages[0].text, "Cannot open file " + path + ".");
    EXPECT_EQ(theApp.GetDocument()->GetPathName(), "") << path;
    EXPECT_EQ(theApp.GetMainWnd()->GetActiveView()->GetContainer()->GetCount(), 0) << path;
  }
  // Checked last, so it covers the document open, the command and the start with a path argument.
  EXPECT_FALSE(fifo.WasOpened());
}
