/*
 * Drives the designer's commands against a live frame and checks the results in the container, the
 * document's modified flag, the window title and the recorded dialogs. Most tests put widgets
 * straight into the container, select them so that the view hears of it, and call RunCommand,
 * which needs no visible window. Tests that depend on the mouse, a popup or the keyboard focus
 * show the frame first. Answers to message boxes are queued in the dialog recorder before the
 * command that asks for them. The last tests open a text editor and check that keys and the Edit
 * menu act on its text and leave the widgets alone.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "designer/shell/command_ids.h"
#include "designer/shell/designer_app.h"
#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "designer/shell/property_grid.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/panes/property_list.h"
#include "platform/kit/panes/toolbox.h"
#include "platform/win/dialogs.h"
#include "tests/designer/shell/designer_fixture.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

// The helpers that use ASSERT_ return void, because gtest's fatal assertions can only leave a void
// function. Such a failure ends the helper but not the test, so callers that depend on the result
// wrap the call in ASSERT_NO_FATAL_FAILURE.
class ViewCommandsTest : public shell_test::DesignerTest {
 protected:
  // Takes a position and a size, while kit::Rect takes edges: Place(30, 40, 100, 50) covers 30,40
  // to 130,90. The widget goes into the container directly, so it is not selected and the document
  // is not marked modified. The container owns it; the returned pointer is for use only while the
  // widget stays there.
  kit::DiagramObject* Place(double left, double top, double width, double height) {
    auto widget = std::make_unique<CVeskCustom>();
    widget->SetRect(kit::Rect(left, top, left + width, top + height), false);
    return container->Add(std::move(widget));
  }
  // The order of the list is the order of selection, which the align and size commands depend on.
  // Selecting in the container does not go through the view, so the view is told once at the end.
  void SelectAll(std::initializer_list<kit::DiagramObject*> objects) {
    container->ClearSelection();
    for (kit::DiagramObject* object : objects) container->Select(object);
    view->OnSelectionChanged();
  }
  // Opens the Edit menu over the frame and picks "&Delete" by its key.
  void ChooseDeleteFromTheEditMenu() {
    QMenu* edit = nullptr;
    // The text is compared with its ampersand, as QAction::text() keeps the mnemonic marker.
    for (QAction* action : frame->menuBar()->actions())
      if (action->text() == "&Edit") edit = action->menu();
    ASSERT_NE(edit, nullptr);
    // The item must be enabled before the menu opens, or its key would choose nothing.
    frame->UpdateCommandStates();
    // popup() returns at once, where exec() would block until the menu closes and the key could
    // never be sent.
    edit->popup(frame->mapToGlobal(QPoint(40, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QTest::keyClick(edit, Qt::Key_D);
    // Runs the event loop briefly, so that events posted by the choice are handled before the
    // caller checks.
    QTest::qWait(10);
  }
  // The frame shown and made the active window.
  void ShowActive() {
    // Being exposed is not enough for tests about keys: the keyboard focus belongs to the active
    // window.
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  // A drawn widget with the text "Button" on the canvas, selected.
  kit::DiagramObject* PlaceSelectedButton() {
    auto widget = std::make_unique<CVeskCustom>();
    widget->SetRect(kit::Rect(10, 10, 110, 60), false);
    widget->AddTextItem("Button", kit::Color(0, 0, 0, 1));
    kit::DiagramObject* button = container->Add(std::move(widget));
    SelectAll({button});
    return button;
  }
  // The widget's text opened in the canvas's in-place editor.
  void StartEditing(kit::DiagramObject* widget, QLineEdit*& editor) {
    ASSERT_TRUE(view->GetCanvas()->StartEditing(widget));
    editor = qobject_cast<QLineEdit*>(view->GetCanvas()->GetEditWindow());
    ASSERT_NE(editor, nullptr);
  }
  // Refreshes the states first, since the action may still hold the one from before the last
  // change of selection or clipboard.
  bool Enabled(int command) {
    frame->UpdateCommandStates();
    return frame->Action(command)->isEnabled();
  }
};

TEST_F(ViewCommandsTest, NewDesignIsAnEmpty800By480CanvasWithWhiteBrushesAndGridStateOne) {
  EXPECT_EQ(container->GetRect(), kit::Rect(0, 0, 800, 480));
  // No flags means several widgets can be selected at once. Copy then fills m_clipList; with
  // kEditSingleSelection it fills m_pClipObject.
  EXPECT_EQ(container->GetEditFlags(), 0u);
  EXPECT_TRUE(container->IsEditMode());
  EXPECT_EQ(container->GetFillBrush().color1, kit::Color(1, 1, 1, 1));
  EXPECT_DOUBLE_EQ(container->GetGridBrush().color1.r, 245.0 / 255.0);
  EXPECT_EQ(frame->GetPropertyPane()->m_nGridState, 1);
  EXPECT_FALSE(Enabled(cmd::kRemoveAll));
  EXPECT_TRUE(Enabled(cmd::kOpenXml));
}

TEST_F(ViewCommandsTest, ListPasteOfOneCopyLandsTwentyPixelsOffAndRepeatsOnTheSameSpot) {
  kit::DiagramObject* source = Place(30, 40, 100, 50);
  SelectAll({source});
  frame->RunCommand(cmd::kEditCopy);
  EXPECT_FALSE(doc->IsModified());
  frame->RunCommand(cmd::kEditPaste);
  frame->RunCommand(cmd::kEditPaste);
  ASSERT_EQ(container->GetCount(), 3);
  // Both copies are placed from the source at 30,40, giving 50,60 each time; the second paste does
  // not start from the first.
  EXPECT_EQ(container->GetObject(1)->GetRect(), kit::Rect(50, 60, 150, 110));
  EXPECT_EQ(container->GetObject(2)->GetRect(), kit::Rect(50, 60, 150, 110));
  // Paste moves the selection from the source to the newest copy.
  EXPECT_EQ(container->GetSelectedCount(), 1);
  EXPECT_EQ(container->GetSelectedObject(0), container->GetObject(2));
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ViewCommandsTest, ListPasteOfTwoCopiesCascadesThePairEachTime) {
  kit::DiagramObject* a = Place(0, 0, 10, 10);
  kit::DiagramObject* b = Place(100, 0, 10, 10);
  SelectAll({a, b});
  frame->RunCommand(cmd::kEditCopy);
  frame->RunCommand(cmd::kEditPaste);
  frame->RunCommand(cmd::kEditPaste);
  ASSERT_EQ(container->GetCount(), 6);
  // Objects 2 and 3 are the first paste, 4 and 5 the second. The left edges go 0, 20, 40 and 100,
  // 120, 140, so the pair keeps its spacing of 100.
  EXPECT_EQ(container->GetObject(2)->GetRect().left, 20);
  EXPECT_EQ(container->GetObject(3)->GetRect().left, 120);
  EXPECT_EQ(container->GetObject(4)->GetRect().left, 40);
  EXPECT_EQ(container->GetObject(5)->GetRect().left, 140);
  EXPECT_EQ(container->GetSelectedCount(), 2);
}

TEST_F(ViewCommandsTest, SingleSelectionPasteGoesToTheLastRightClickPointOrTheOrigin) {
  // Set before the copy, since the mode decides which of the two object clipboards is filled.
  container->SetEditMode(true, kit::kEditSingleSelection);
  kit::DiagramObject* source = Place(300, 200, 100, 50);
  SelectAll({source});
  frame->RunCommand(cmd::kEditCopy);
  ASSERT_TRUE(view->m_pClipObject);
  EXPECT_TRUE(view->m_clipList.empty());
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  CDiagramContainerCtrl* canvas = view->GetCanvas();
  QWidget* port = canvas->viewport();
  // The design is 800 wide; a narrower window gives the horizontal scroll bar a range to move in.
  ASSERT_LT(port->width(), 700) << "the design must be wider than the canvas window";
  const int right = port->width() - 30;
  auto rightClick = [&](int x, int y) {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(x, y), port->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(port, &click);
    // The right click opens the context menu; it is closed so that it does not stay up during the
    // next steps.
    frame->ContextMenu()->close();
  };
  // On the empty canvas; then near the right edge with the design scrolled
  // to its right end; then a point left over from outside the canvas.
  rightClick(120, 60);
  frame->RunCommand(cmd::kEditPaste);
  canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum());
  const int scrolled = canvas->horizontalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  rightClick(right, 60);
  frame->RunCommand(cmd::kEditPaste);
  // Far outside the 800 wide design, so the paste falls back to the origin.
  canvas->m_ptContextMenu = QPoint(50000, 60);
  frame->RunCommand(cmd::kEditPaste);
  ASSERT_EQ(container->GetCount(), 4);
  EXPECT_EQ(container->GetObject(1)->GetRect(), kit::Rect(120, 60, 220, 110));
  // The click is in window coordinates and the widget in design coordinates, so the scroll offset
  // has to be added.
  EXPECT_EQ(container->GetObject(2)->GetRect().left, right + scrolled);
  EXPECT_EQ(container->GetObject(2)->GetRect().top, 60);
  EXPECT_EQ(container->GetObject(3)->GetRect(), kit::Rect(0, 0, 100, 50));
  EXPECT_EQ(container->GetSelectedObject(0), container->GetObject(3));
}

TEST_F(ViewCommandsTest, CutAndDeleteRemoveTheSelectionAndMarkTheDesignModified) {
  kit::DiagramObject* a = Place(0, 0, 10, 10);
  kit::DiagramObject* b = Place(20, 0, 10, 10);
  kit::DiagramObject* c = Place(40, 0, 10, 10);
  Place(60, 0, 10, 10);
  SelectAll({a, b, c});
  frame->RunCommand(cmd::kEditCut);
  EXPECT_EQ(container->GetCount(), 1);
  EXPECT_EQ(view->m_clipList.size(), 3u);
  // The view must not go on pointing at a widget that has left the container.
  EXPECT_EQ(view->m_pCurObject, nullptr);
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram*");

  // Cleared so that the delete has to set the flag by itself.
  doc->SetModifiedFlag(FALSE);
  SelectAll({container->GetObject(0)});
  frame->RunCommand(cmd::kEditDelete);
  EXPECT_EQ(container->GetCount(), 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(Enabled(cmd::kEditDelete));
}

TEST_F(ViewCommandsTest, RemoveAllAsksAndNoKeepsEverything) {
  Place(0, 0, 10, 10);
  // Answers are used up in order: No for the first run, Yes for the second.
  dialogs->messageAnswers = {platform::MessageResult::No, platform::MessageResult::Yes};
  frame->RunCommand(cmd::kRemoveAll);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text,
            "All your changes will be lost!\nDo you really want to remove all objects?");
  EXPECT_EQ(dialogs->messages[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(container->GetCount(), 1);
  EXPECT_FALSE(doc->IsModified());
  frame->RunCommand(cmd::kRemoveAll);
  EXPECT_EQ(container->GetCount(), 0);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ViewCommandsTest, AlignAndSameSizeFollowTheFirstSelectedObject) {
  kit::DiagramObject* a = Place(10, 0, 30, 10);
  kit::DiagramObject* b = Place(50, 20, 40, 15);
  kit::DiagramObject* c = Place(90, 40, 50, 20);
  // Created as a, b, c but selected with b first, so b at 50,20 with size 40 x 15 is the
  // reference, not the oldest widget.
  SelectAll({b, a, c});
  frame->RunCommand(cmd::kAlignLeft);
  EXPECT_EQ(a->GetRect(), kit::Rect(50, 0, 80, 10));
  EXPECT_EQ(c->GetRect(), kit::Rect(50, 40, 100, 60));
  frame->RunCommand(cmd::kAlignBottom);
  // The bottom of b is 20 + 15 = 35; a keeps its height of 10, so its top becomes 25.
  EXPECT_EQ(a->GetRect(), kit::Rect(50, 25, 80, 35));
  frame->RunCommand(cmd::kSameSize);
  // Only the size is taken from b: a keeps its corner at 50,25 and grows to 40 x 15.
  EXPECT_EQ(a->GetRect(), kit::Rect(50, 25, 90, 40));
  EXPECT_EQ(c->GetRect().Width(), 40);
  EXPECT_FALSE(doc->IsModified());

  SelectAll({a});
  EXPECT_FALSE(Enabled(cmd::kSameSize));
  const kit::Rect before = a->GetRect();
  // Calls the handler directly, past the disabled action, to check that it changes nothing for a
  // single object.
  view->OnMakeSameSize(cmd::kSameSize);
  EXPECT_EQ(a->GetRect(), before);
}

TEST_F(ViewCommandsTest, CenterCommandsUseTheCanvasCentreLines) {
  kit::DiagramObject* a = Place(13, 7, 100, 50);
  SelectAll({a});
  frame->RunCommand(cmd::kCenterHorizontal);
  // Horizontal names the centre line, not the direction of the move: the widget moves vertically
  // onto y = 240, so its top is 240 - 25 = 215. The vertical line x = 400 then gives a left edge
  // of 400 - 50 = 350.
  EXPECT_EQ(a->GetRect(), kit::Rect(13, 215, 113, 265));
  frame->RunCommand(cmd::kCenterVertical);
  EXPECT_EQ(a->GetRect(), kit::Rect(350, 215, 450, 265));
}

TEST_F(ViewCommandsTest, OrderMovesAreEnabledOnlyForOneSelectedObjectThatCanMove) {
  kit::DiagramObject* a = Place(0, 0, 10, 10);
  kit::DiagramObject* b = Place(5, 5, 10, 10);
  SelectAll({b});
  // The last object in the container is the front one and index 0 the back one, so b can only go
  // backwards.
  EXPECT_FALSE(Enabled(cmd::kMoveToFront));
  EXPECT_TRUE(Enabled(cmd::kMoveToBack));
  frame->RunCommand(cmd::kMoveToBack);
  EXPECT_EQ(container->GetObject(0), b);
  SelectAll({a, b});
  EXPECT_FALSE(Enabled(cmd::kMoveForward));
  EXPECT_FALSE(Enabled(cmd::kMoveBackward));
}

TEST_F(ViewCommandsTest, GridCommandFlipsTheStateAndShowsTheGridOnTheSecondRun) {
  // The state of a new design is 1, so the first run takes it to 0 and only the second brings it
  // back to 1 with the grid shown.
  frame->RunCommand(cmd::kGrid);
  EXPECT_EQ(frame->GetPropertyPane()->m_nGridState, 0);
  EXPECT_FALSE(container->IsGridShown());
  frame->RunCommand(cmd::kGrid);
  EXPECT_EQ(frame->GetPropertyPane()->m_nGridState, 1);
  EXPECT_TRUE(container->IsGridShown());
  EXPECT_TRUE(frame->Action(cmd::kGrid)->isChecked());
}

TEST_F(ViewCommandsTest, ExportOfAChangedDesignAnsweredNoDoesNothing) {
  Place(0, 0, 10, 10);
  // Set by hand, as Place leaves the flag alone and the question is asked for a changed design.
  doc->SetModifiedFlag(TRUE);
  dialogs->messageAnswers = {platform::MessageResult::No};
  frame->RunCommand(cmd::kExportCSource);
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_EQ(dialogs->messages[0].text, "FIle is changed. After save file, export c source");
  EXPECT_EQ(dialogs->messages[0].caption, "Caution");
  EXPECT_TRUE(dialogs->fileRequests.empty());
}

TEST_F(ViewCommandsTest, ExportWithACancelledSaveReportsTheFailure) {
  Place(0, 0, 10, 10);
  doc->SetModifiedFlag(TRUE);
  // Yes leads to the save dialog. No file answer is queued, so that dialog counts as cancelled.
  dialogs->messageAnswers = {platform::MessageResult::Yes};
  frame->RunCommand(cmd::kExportCSource);
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].request.filter, "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||");
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[1].caption, "Fail");
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(dialogs->messages[1].text.rfind("Failed to generate : ", 0), 0u);
}

TEST_F(ViewCommandsTest, ArmedToolboxClickPlacesTheWidgetShowsItAndDisarms) {
  frame->show();
  kit::ToolBox* box = frame->GetToolBox();
  QTest::mouseClick(box->Button(0, 0), Qt::LeftButton);
  int page = -1;
  ASSERT_EQ(frame->GetToolboxSelection(page), 0);
  EXPECT_EQ(view->cursor().shape(), Qt::ForbiddenCursor);
  CDiagramContainerCtrl* canvas = view->GetCanvas();
  QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  ASSERT_EQ(container->GetCount(), 1);
  kit::DiagramObject* button = container->GetObject(0);
  // The click point becomes the top left corner, and the new button is 100 x 50.
  EXPECT_EQ(button->GetRect(), kit::Rect(30, 40, 130, 90));
  EXPECT_EQ(view->m_pCurObject, button);
  EXPECT_EQ(frame->GetPropertyPane()->m_pShownObject, button);
  EXPECT_EQ(frame->GetToolboxSelection(page), -1);
  EXPECT_FALSE(box->Button(0, 0)->isChecked());
  // Qt sets this attribute in setCursor() and clears it in unsetCursor(), so the view must drop
  // its cursor rather than set an arrow over it.
  EXPECT_FALSE(view->testAttribute(Qt::WA_SetCursor)) << "the view keeps the no-drop cursor";
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram*");
  EXPECT_TRUE(Enabled(cmd::kEditCopy));
}

TEST_F(ViewCommandsTest, EscapeDisarmsTheToolboxAndTheNoDropCursor) {
  frame->show();
  QTest::mouseClick(frame->GetToolBox()->Button(0, 3), Qt::LeftButton);
  // The no-drop cursor is the margin's; the canvas keeps its own.
  EXPECT_EQ(view->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(view->GetCanvas()->cursor().shape(), Qt::ArrowCursor);
  frame->RunCommand(cmd::kEscape);
  int page = 0;
  EXPECT_EQ(frame->GetToolboxSelection(page), -1);
  EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
  // The same click would place a widget if the tool were still armed.
  QTest::mouseClick(view->GetCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  EXPECT_EQ(container->GetCount(), 0);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewCommandsTest, MovingAWidgetWithTheMouseMarksTheDesignModified) {
  frame->show();
  kit::DiagramObject* a = Place(100, 100, 100, 50);
  SelectAll({a});
  QWidget* port = view->GetCanvas()->viewport();
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(150, 125));
  QTest::mouseMove(port, QPoint(170, 145));
  QTest::mouseMove(port, QPoint(190, 165));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(190, 165));
  // The drag runs from 150,125 to 190,165, so the left edge moves by 40 from 100 to 140.
  EXPECT_EQ(a->GetRect().left, 140);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ViewCommandsTest, KeysGoToTheInPlaceEditorWhileAWidgetsTextIsEdited) {
  frame->show();
  frame->activateWindow();
  kit::DiagramObject* button = PlaceSelectedButton();
  QLineEdit* editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartEditing(button, editor));
  editor->setFocus();
  editor->setText("Button");
  editor->setCursorPosition(0);

  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(view->m_clipList.empty()) << "Ctrl+C copied objects instead of text";
  // Also drops the selection made by Ctrl+A, so that Delete takes one character and not the whole
  // text.
  editor->setCursorPosition(0);
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_EQ(container->GetCount(), 1) << "Delete removed the widget";
  EXPECT_EQ(editor->text(), "utton");
  EXPECT_FALSE(Enabled(cmd::kAlignLeft));
  EXPECT_FALSE(Enabled(cmd::kCenterVertical));
}

TEST_F(ViewCommandsTest, ClipboardKeysWorkOnTheEditedTextNotOnTheWidgets) {
  ASSERT_NO_FATAL_FAILURE(ShowActive());
  kit::DiagramObject* button = PlaceSelectedButton();
  frame->RunCommand(cmd::kEditCopy);  // a widget on the object clipboard: Paste is enabled
  // Paste has to be enabled here, otherwise the paste keys could reach the editor merely because
  // the frame's command was off.
  ASSERT_TRUE(Enabled(cmd::kEditPaste));
  QLineEdit* editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartEditing(button, editor));
  editor->setFocus();

  struct Case {
    const char* keys;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // the editor's text after the key, from "Button" with "utt" selected
  } cases[] = {
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "Bon"},
      {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "Bon"},
      {"Ctrl+Insert then Ctrl+V", Qt::Key_V, Qt::ControlModifier, "Buttonutt"},
      {"Ctrl+Insert then Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "Buttonutt"},
  };
  for (const Case& c : cases) {
    editor->setText("Button");
    // Selects "utt", the three characters from index 1; cutting them leaves "Bon".
    editor->setSelection(1, 3);
    // The paste cases first copy "utt" and move the cursor to the end, which also drops the
    // selection; otherwise the paste would replace "utt" with itself. The std::string makes this
    // compare characters, not pointers.
    if (c.text == std::string("Buttonutt")) {
      QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
      editor->setCursorPosition(6);
    }
    QTest::keyClick(editor, c.key, c.modifiers);
    EXPECT_EQ(editor->text().toStdString(), c.text) << c.keys;
    EXPECT_EQ(container->GetCount(), 1) << c.keys << " worked on the widgets";
    // The one entry is the widget copied at the start of the test.
    EXPECT_EQ(view->m_clipList.size(), 1u) << c.keys << " changed the object clipboard";
    EXPECT_TRUE(view->GetCanvas()->IsEditing()) << c.keys;
  }
  // setText() clears the editor's undo history, so the single step to undo is the last paste, from
  // "Buttonutt" back to "Button".
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "Button") << "Ctrl+Z undoes in the editor";
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(ViewCommandsTest, DeleteChosenFromTheEditMenuWhileATextIsEditedDeletesACharacter) {
  ASSERT_NO_FATAL_FAILURE(ShowActive());
  kit::DiagramObject* button = PlaceSelectedButton();
  QLineEdit* editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartEditing(button, editor));
  editor->setCursorPosition(0);
  // The open menu takes the keyboard from the editor. Editing has to survive that, and the command
  // has to find the editor again when it runs.
  ChooseDeleteFromTheEditMenu();
  EXPECT_EQ(container->GetCount(), 1) << "the widget was deleted";
  EXPECT_TRUE(view->GetCanvas()->IsEditing());
  EXPECT_EQ(editor->text(), "utton");
}

TEST_F(ViewCommandsTest, DeleteChosenFromTheEditMenuWhileAPropertyIsEditedDeletesACharacter) {
  ASSERT_NO_FATAL_FAILURE(ShowActive());
  QTest::mouseClick(frame->GetToolBox()->Button(0, 0), Qt::LeftButton);
  QTest::mouseClick(view->GetCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  ASSERT_EQ(container->GetCount(), 1);
  kit::PropertyList& list = frame->GetPropertyPane()->List();
  kit::PropertyRow* row = list.FindItemById(28);  // "Text"
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->Text(), "Button");
  // Made current first, because the next line edits the tree's current item. Column 1 holds the
  // value.
  list.SetCurrentRow(row);
  list.Tree()->editItem(list.Tree()->currentItem(), 1);
  QApplication::processEvents();
  auto* editor = list.Tree()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->setCursorPosition(0);
  // Confirms that the pane itself reports editing before the menu is opened; the canvas has no
  // editor open in this test.
  ASSERT_TRUE(list.IsEditing());
  ChooseDeleteFromTheEditMenu();
  EXPECT_EQ(container->GetCount(), 1) << "the widget was deleted";
  EXPECT_EQ(editor->text(), "utton");
}

}  // namespace
