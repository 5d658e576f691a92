/*
 * Drives the designer's canvas with made-up mouse, drag and menu events and checks what ends up in
 * its container and in its stand-alone host. The usual path is to arm a tool box item in the host,
 * send events to the viewport, and then read back the objects, the selection, the modified flag
 * and the armed item. Placing a widget disarms the tool box unless Ctrl is held, so tests that
 * place several arm it again before each click. Two tests leave the mouse out and check the
 * creation functions directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <memory>

#include "designer/canvas/container_ctrl.h"
#include "designer/canvas/toolbox_clip.h"
#include "designer/widgets/widgets.h"
#include "tests/designer/canvas/mouse_events.h"

using namespace designer;

namespace {

using canvas_test::Send;
using kit::Color;
using kit::Rect;

// The canvas is a member and the container pointer comes from it, so the pointer is good for as
// long as the fixture lives. GoogleTest makes a new fixture for each test, so no selection or
// armed item carries over.
class CanvasCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas.resize(900, 600);
    canvas.show();
    container = canvas.GetVisualContainer();
    // The 800 by 480 canvas starts at 0, 0 and fits in the 900 by 600 window, so the tests can use
    // one pair of numbers as both a viewport point and a canvas point.
    container->SetRect(Rect(0, 0, 800, 480));
    container->SetEditMode(true, 0);
  }
  QWidget* view() { return canvas.viewport(); }
  StandaloneCanvasHost& host() { return canvas.GetStandaloneHost(); }
  void Arm(int item) { host().SetToolboxSelection(0, item); }
  void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Send(view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
  }
  void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // By Qt's convention the button being released is no longer among the held ones, hence
    // NoButton as the state.
    Send(view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
  }
  void Click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Press(p, m);
    Release(p, m);
  }
  // A whole drag of `data` over the canvas ending in a drop at `p`; returns
  // whether the drop was accepted.
  bool Drop(const QMimeData* data, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The drop is sent whatever the enter and move events answered, so a refused record has to be
    // refused by the drop itself too. The events only point to `data`; the caller keeps it alive
    // and frees it.
    QDragEnterEvent enter(p, Qt::CopyAction, data, Qt::LeftButton, m);
    QApplication::sendEvent(view(), &enter);
    QDragMoveEvent move(p, Qt::CopyAction, data, Qt::LeftButton, m);
    QApplication::sendEvent(view(), &move);
    QDropEvent drop(QPointF(p), Qt::CopyAction, data, Qt::LeftButton, m);
    QApplication::sendEvent(view(), &drop);
    return drop.isAccepted();
  }
  std::unique_ptr<QMimeData> Record(int page, unsigned item) {
    return std::unique_ptr<QMimeData>(MakeToolBoxMimeData("x", page, item, QImage()));
  }

  CDiagramContainerCtrl canvas;
  kit::DiagramContainer* container = nullptr;
};

// The press point becomes the top left corner and the table gives the size: 30, 40 plus 100 by 50
// ends at 130, 90.
TEST_F(CanvasCtrlTest, ClickWithArmedButtonCreatesItSelectedAndDisarms) {
  Arm(0);
  Click({30, 40});
  ASSERT_EQ(container->GetCount(), 1);
  auto* button = dynamic_cast<CVeskCustom*>(container->GetObject(0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->m_nShapeType, 0);
  EXPECT_EQ(button->GetShape(), 9);
  EXPECT_EQ(button->GetRect(), Rect(30, 40, 130, 90));
  ASSERT_EQ(button->GetTextItemCount(), 1);
  EXPECT_EQ(button->GetTextItem(0)->GetText(), "Button");
  EXPECT_EQ(button->GetTextItem(0)->GetTextColor(), Color(0, 0, 0, 1));
  EXPECT_EQ(container->GetSelection(), (std::vector<kit::DiagramObject*>{button}));
  EXPECT_GE(host().m_nSelectionNotices, 1);
  EXPECT_EQ(host().m_pShownObject, button);  // the release shows it in the pane
  EXPECT_TRUE(host().m_bModified);
  // Starts at 0 so that the -1 written for "nothing armed" can be told from a page left untouched.
  int page = 0;
  EXPECT_EQ(host().GetToolboxSelection(page), -1);
  EXPECT_EQ(page, -1);
}

TEST_F(CanvasCtrlTest, ClickWithNothingArmedCreatesNothingAndKeepsTheDocument) {
  Click({30, 40});
  EXPECT_EQ(container->GetCount(), 0);
  EXPECT_FALSE(host().m_bModified);
}

// With Ctrl held, one arming serves two clicks. The second point lies outside the first widget,
// which covers 10, 10 to 160, 50.
TEST_F(CanvasCtrlTest, CtrlKeepsTheItemArmedAndOnlyThePressPlaces) {
  Arm(6);
  Press({10, 10}, Qt::ControlModifier);
  Release({10, 10}, Qt::ControlModifier);
  EXPECT_EQ(container->GetCount(), 1);  // the release places nothing
  int page = -1;
  EXPECT_EQ(host().GetToolboxSelection(page), 6);
  Click({300, 200}, Qt::ControlModifier);
  ASSERT_EQ(container->GetCount(), 2);
  EXPECT_EQ(container->GetObject(1)->GetRect(), Rect(300, 200, 450, 240));
  // The new widget replaces the selection instead of joining it.
  EXPECT_EQ(container->GetSelectedCount(), 1);
}

// Item number and kind are different numberings: item 3, the Label, has kind 6, and item 9, the
// List Box, has kind 5. Items marked as images must come out as CCustomImageObject, the others as
// CVeskCustom on kit shape 9.
TEST_F(CanvasCtrlTest, ToolboxItemsBuildTheCreationTable) {
  struct Row {
    unsigned item;
    bool image;
    int kind, width, height;
    std::vector<std::string> texts;
  } rows[] = {
      {0, false, 0, 100, 50, {"Button"}},      {1, true, 1, 67, 47, {}},
      {2, true, 2, 67, 47, {}},                {3, false, 6, 100, 50, {"Label"}},
      {4, false, 3, 100, 20, {"Check"}},       {5, false, 4, 100, 20, {"Radio"}},
      {6, false, 9, 150, 40, {"Progress"}},    {7, false, 8, 150, 30, {"Progress"}},
      {8, false, 7, 100, 40, {"Progress"}},    {9, false, 5, 140, 78, {"Data", "Data", "Data"}},
      {10, true, 10, 227, 199, {}},            {11, false, 11, 200, 50, {"Progress"}},
      {12, true, 12, 67, 47, {}},
  };
  const kit::Brush defaultFill(Color::FromRGB(173, 216, 230), Color(1, 1, 1, 1), 3, 1.0);
  const kit::Brush defaultOutline(Color::FromRGB(173, 216, 230), 1.0);
  const kit::Brush listFill(Color::FromRGB(192, 192, 192), Color(1, 1, 1, 1), 15, 1.0);
  const kit::Brush listOutline(Color::FromRGB(128, 128, 128), 1.0);
  for (const Row& row : rows) {
    // The widget is not added to a container here, so the test owns it and must free it.
    std::unique_ptr<kit::DiagramObject> widget(CreateToolboxWidget(row.item, 5, 7));
    ASSERT_TRUE(widget) << row.item;
    EXPECT_EQ(widget->GetRect(), Rect(5, 7, 5 + row.width, 7 + row.height)) << row.item;
    if (row.image) {
      auto* image = dynamic_cast<CCustomImageObject*>(widget.get());
      ASSERT_NE(image, nullptr) << row.item;
      EXPECT_EQ(image->m_nShapeType, row.kind);
      EXPECT_EQ(image->GetHorzAlign(), 3);
      EXPECT_EQ(image->GetVertAlign(), 3);
      EXPECT_TRUE(image->IsLockAspectRatio());
      // Item 10 is the one image widget with a picture file of its own; the others start with the
      // shared placeholder.
      if (row.item == 10) {
        EXPECT_EQ(image->m_strPath, "config/car_gauge.bmp");
        EXPECT_EQ(image->GetImage().path, "config/car_gauge.bmp");
      } else {
        EXPECT_EQ(image->GetImage(), PlaceholderPicture());
      }
    } else {
      auto* shape = dynamic_cast<CVeskCustom*>(widget.get());
      ASSERT_NE(shape, nullptr) << row.item;
      EXPECT_EQ(shape->m_nShapeType, row.kind);
      EXPECT_EQ(shape->GetShape(), 9);
      EXPECT_EQ(shape->GetFillBrush(), row.item == 9 ? listFill : defaultFill);
      EXPECT_EQ(shape->GetOutlineBrush(), row.item == 9 ? listOutline : defaultOutline);
      EXPECT_TRUE(shape->GetShadowBrush().IsEmpty());
      // The count is asserted first because the loop below asks for text items by index.
      ASSERT_EQ(shape->GetTextItemCount(), static_cast<int>(row.texts.size()));
      for (size_t i = 0; i < row.texts.size(); ++i) {
        EXPECT_EQ(shape->GetTextItem(static_cast<int>(i))->GetText(), row.texts[i]);
      }
    }
  }
  // One past the last item gives null, which a caller has to check before using the result.
  EXPECT_EQ(CreateToolboxWidget(13, 0, 0), nullptr);
}

// The item is armed and also named in the record, as in a real drag. One widget must result, not
// two, and the drop must disarm the tool box: 50, 60 plus 140 by 78 ends at 190, 138.
TEST_F(CanvasCtrlTest, DropOfAToolboxRecordCreatesTheWidgetAtTheDropPoint) {
  Arm(9);  // a drag arms the item as it starts
  auto data = Record(0, 9);
  EXPECT_TRUE(Drop(data.get(), {50, 60}));
  ASSERT_EQ(container->GetCount(), 1);
  EXPECT_EQ(container->GetObject(0)->GetRect(), Rect(50, 60, 190, 138));
  EXPECT_EQ(container->GetObject(0)->GetTextItemCount(), 3);
  EXPECT_EQ(container->GetSelectedObject(0), container->GetObject(0));
  EXPECT_TRUE(host().m_bModified);
  int page = 0;
  EXPECT_EQ(host().GetToolboxSelection(page), -1);
}

// Five bad inputs: a record cut short, an empty one, plain text without the tool box format, an
// item past the table, and item -1 in its unsigned form. Nothing is armed, so a widget could come
// only from the dropped data.
TEST_F(CanvasCtrlTest, RefusedRecordsCreateNothing) {
  QByteArray shortRecord;
  WriteToolBoxClipData(shortRecord, "Button", 0, 0, QImage());
  shortRecord.chop(5);
  QMimeData shortData;
  shortData.setData(ToolBoxClipFormat(), shortRecord);
  QMimeData empty;
  empty.setData(ToolBoxClipFormat(), QByteArray());
  QMimeData text;
  text.setText("Button");
  auto item13 = Record(0, 13);
  auto itemMinus1 = Record(0, 0xFFFFFFFFu);
  auto otherPage = Record(1, 0);
  for (const QMimeData* data : {static_cast<const QMimeData*>(&shortData),
                                static_cast<const QMimeData*>(&empty),
                                static_cast<const QMimeData*>(&text),
                                static_cast<const QMimeData*>(item13.get()),
                                static_cast<const QMimeData*>(itemMinus1.get())}) {
    EXPECT_FALSE(Drop(data, {50, 60}));
  }
  // For a record from another page the test asks only that no widget appears, not whether the drop
  // was accepted.
  Drop(otherPage.get(), {50, 60});
  EXPECT_EQ(container->GetCount(), 0);
}

TEST_F(CanvasCtrlTest, DragLeaveDisarmsTheToolbox) {
  Arm(3);
  canvas.OnToolboxDragLeave();
  int page = 0;
  EXPECT_EQ(host().GetToolboxSelection(page), -1);
}

// The button covers 30, 40 to 130, 90, so the press at 50, 50 grabs it. The pointer ends 30 to the
// right and 20 down, which moves the rectangle to 60, 60, 160, 110. Two move events still make one
// notice for the whole drag.
TEST_F(CanvasCtrlTest, MovingAWidgetWithTheMouseSendsOneNotice) {
  Arm(0);
  Click({30, 40});
  // Made after the widget has been placed, so that notices from its creation aren't counted.
  QSignalSpy notices(&canvas, &kit::DiagramCanvas::positionSizeChanged);
  Press({50, 50});
  Send(view(), QEvent::MouseMove, {60, 55}, Qt::NoButton, Qt::LeftButton);
  Send(view(), QEvent::MouseMove, {80, 70}, Qt::NoButton, Qt::LeftButton);
  Release({80, 70});
  EXPECT_EQ(container->GetObject(0)->GetRect(), Rect(60, 60, 160, 110));
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(CanvasCtrlTest, ContextMenuSelectsAnUnselectedObjectAndRemembersThePoint) {
  Arm(0);
  Click({30, 40});
  Arm(0);
  Click({300, 40});
  // Placing the second button left only that one selected; this adds the first to it.
  container->Select(container->GetObject(0));  // both selected
  kit::DiagramObject* second = container->GetObject(1);

  QPoint empty(500, 300);
  QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, empty, view()->mapToGlobal(empty));
  // Armed again so that the check below can show that opening the menu disarms the tool box.
  Arm(0);
  QApplication::sendEvent(view(), &onEmpty);
  EXPECT_EQ(canvas.m_ptContextMenu, QPoint(500, 300));
  EXPECT_EQ(container->GetSelectedCount(), 2);  // kept
  int page = 0;
  EXPECT_EQ(host().GetToolboxSelection(page), -1);
  // An open popup takes mouse and keyboard input in Qt, so it is closed before the next event is
  // sent.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();

  // Leaves only the first button selected. The menu opened at 310, 50, inside the second, must
  // then move the selection to the second alone.
  container->Unselect(second);
  QPoint onSecond(310, 50);
  QContextMenuEvent onObject(QContextMenuEvent::Mouse, onSecond, view()->mapToGlobal(onSecond));
  QApplication::sendEvent(view(), &onObject);
  EXPECT_EQ(container->GetSelection(), (std::vector<kit::DiagramObject*>{second}));
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Both double clicks hit the same point in the first button. The second one, with a single object
// selected, shows that it was the multiple selection that held editing back and not the place.
TEST_F(CanvasCtrlTest, DoubleClickOnAMultipleSelectionStartsNoEditing) {
  Arm(0);
  Click({30, 40});
  Arm(0);
  Click({300, 40});
  container->Select(container->GetObject(0));
  Send(view(), QEvent::MouseButtonDblClick, {40, 50}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(canvas.IsEditing());
  container->ClearSelection();
  container->Select(container->GetObject(0));
  Send(view(), QEvent::MouseButtonDblClick, {40, 50}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(canvas.IsEditing());
  // Ends the edit so that no editor is open when the canvas is destroyed.
  canvas.EndEditing(false);
}

// Names are compared as they stand: another case, a trailing blank, a kit class name or an empty
// name gives null. This is what makes a rebuild skip records of unknown classes. A new object has
// an empty rectangle until the caller sets one.
TEST(CDiagramContainer, CreatesTheTwoWidgetClassesByExactName) {
  CDiagramContainer container;
  auto shape = container.CreateCustomObject("CVeskCustom");
  auto image = container.CreateCustomObject("CCustomImageObject");
  EXPECT_NE(dynamic_cast<CVeskCustom*>(shape.get()), nullptr);
  ASSERT_NE(dynamic_cast<CCustomImageObject*>(image.get()), nullptr);
  EXPECT_EQ(image->GetRect(), Rect(0, 0, 0, 0));
  for (const char* name : {"cveskcustom", "CVeskCustom ", "DiagramShape", ""}) {
    EXPECT_EQ(container.CreateCustomObject(name), nullptr) << name;
  }
}

}  // namespace
