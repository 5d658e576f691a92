// The designer as a user drives it: the real frame, view, canvas and
// property pane on the offscreen platform, widgets placed with the mouse,
// commands given with keys and menus, values typed into the pane, and the
// canvas checked by its pixels.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

namespace fs = std::filesystem;
namespace Id = PropertyId;

// Tool box items (the creation table's order).
enum Tool : int {
  kButton = 0,
  kImageButton = 1,
  kLabel = 3,
  kSlider = 8,
  kCircleGauge = 10,
  kBarGauge = 11,
  kPicture = 12,
};

class DesignerSession : public ::testing::Test {
 public:
  void SetUp() override { theApp.UseSettingsFile((dir / "settings.ini").string()); }
  void TearDown() override {
    if (theApp.GetDocument()) theApp.GetDocument()->SetModifiedFlag(FALSE);
    theApp.ExitInstance();
  }

  void Start(std::vector<std::string> args = {}) {
    ASSERT_TRUE(theApp.InitInstance(args));
    frame = theApp.GetMainWnd();
    doc = theApp.GetDocument();
    view = frame->GetActiveView();
    container = view->GetContainer();
    pane = frame->GetPropertyPane();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }

  QWidget* Port() { return view->GetCanvas()->viewport(); }

  // Arms a tool box item and clicks it onto the canvas; the new widget.
  kit::DiagramObject* PlaceWithMouse(int item, QPoint at) {
    QTest::mouseClick(frame->GetToolBox()->Button(0, item), Qt::LeftButton);
    const int before = container->GetCount();
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(container->GetCount(), before + 1) << "tool box item " << item;
    return container->GetCount() > before ? container->GetObject(container->GetCount() - 1)
                                          : nullptr;
  }

  void ClickCanvas(QPoint at) { QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, at); }

  // A key typed over the canvas, where the frame's shortcuts take it.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    frame->UpdateCommandStates();  // what the idle time does between user actions
    Port()->setFocus();
    QTest::keyClick(Port(), key, modifiers);
    QApplication::processEvents();
  }

  // A menu item of the menu bar chosen with the mouse.
  void ChooseMenu(const QString& menuText, const QString& itemText) {
    frame->UpdateCommandStates();
    for (QAction* top : frame->menuBar()->actions()) {
      if (top->text() != menuText) continue;
      for (QAction* item : top->menu()->actions())
        if (item->text() == itemText) {
          ASSERT_TRUE(item->isEnabled()) << itemText.toStdString();
          item->trigger();
          QApplication::processEvents();
          return;
        }
    }
    FAIL() << "no menu item " << itemText.toStdString();
  }

  kit::PropertyList& List() { return pane->List(); }
  kit::PropertyRow* Row(int id) { return List().FindItemById(id); }

  // Clicks a row of the property pane by its label, which opens its editor.
  void ClickRow(const QString& label) {
    QTreeWidget* tree = List().Tree();
    const auto items = tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive, 0);
    ASSERT_FALSE(items.isEmpty()) << "no row " << label.toStdString();
    tree->scrollToItem(items.front());
    const QRect rect = tree->visualItemRect(items.front());
    const int x = tree->header()->sectionPosition(1) + 10;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, rect.center().y()));
    QApplication::processEvents();
  }

  // Types a value into a row's text editor and presses Enter.
  void TypeIntoRow(const QString& label, const QString& text) {
    ClickRow(label);
    auto* editor = List().Tree()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << label.toStdString();
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  QImage Canvas() {
    view->RedrawCanvas();
    QApplication::processEvents();
    QImage image = Port()->grab().toImage();
    if (const char* folder = std::getenv("VESK_SESSION_SNAPSHOTS"))
      image.save(QString("%1/%2-%3.png").arg(folder).arg(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()).arg(snapshot_++));
    return image;
  }
  int snapshot_ = 0;

  testsupport::TempDir dir;
  platform::ScopedRecordingDialogs dialogs;
  CMainFrame* frame = nullptr;
  CDiagramEditorDoc* doc = nullptr;
  CDiagramEditorView* view = nullptr;
  kit::DiagramContainer* container = nullptr;
  CPropertyGrid* pane = nullptr;
};

// Ink of black lines and texts, drawn smoothed over the widgets' light faces.
bool IsDark(const QColor& c) { return c.red() + c.green() + c.blue() < 400; }

// Dark pixels in a rectangle of the picture.
int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (IsDark(image.pixelColor(x, y))) ++dark;
  return dark;
}

// ---------------------------------------------------------------- modified flag

// The ways of taking the selected widget off the canvas: the keys and the
// Edit menu's Remove All (answered Yes).
struct Removal {
  const char* what;
  void (*remove)(DesignerSession&);
};
const Removal kRemovals[] = {
    {"Delete key", [](DesignerSession& s) { s.Key(Qt::Key_Delete); }},
    {"Ctrl+X", [](DesignerSession& s) { s.Key(Qt::Key_X, Qt::ControlModifier); }},
    {"Edit > Remove All",
     [](DesignerSession& s) {
       s.dialogs->messageAnswers.push_back(platform::MessageResult::Yes);
       s.ChooseMenu("&Edit", "Remove All");
     }},
};

TEST_F(DesignerSession, DeleteCutAndRemoveAllMarkTheDesignModifiedAndClosingAsks) {
  for (const Removal& c : kRemovals) {
    Start();
    PlaceWithMouse(kButton, QPoint(30, 40));
    dialogs->fileAnswers.push_back((dir / "saved.xml").string());
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(frame->windowTitle(), "Vesk Designer - saved.xml") << c.what;
    ClickCanvas(QPoint(60, 60));  // selects the widget
    ASSERT_EQ(container->GetSelectedCount(), 1) << c.what;

    c.remove(*this);
    EXPECT_EQ(container->GetCount(), 0) << c.what;
    EXPECT_EQ(frame->windowTitle(), "Vesk Designer - saved.xml*") << c.what;
    // Closing the window asks before the change is lost; Cancel keeps it open.
    dialogs->messages.clear();
    dialogs->messageAnswers.push_back(platform::MessageResult::Cancel);
    EXPECT_FALSE(frame->close()) << c.what;
    ASSERT_EQ(dialogs->messages.size(), 1u) << c.what;
    EXPECT_EQ(dialogs->messages[0].buttons, platform::MessageButtons::YesNoCancel) << c.what;
    EXPECT_TRUE(frame->isVisible()) << c.what;
    doc->SetModifiedFlag(FALSE);
    theApp.ExitInstance();
  }
}

// ---------------------------------------------------------------- property pane

TEST_F(DesignerSession, PropertyPaneShowsTheCanvasOnceTheShownWidgetIsGone) {
  for (const Removal& c : kRemovals) {
    Start();
    kit::DiagramObject* button = PlaceWithMouse(kButton, QPoint(30, 40));
    ASSERT_EQ(pane->m_pShownObject, button) << c.what;
    ASSERT_NE(Row(Id::Text), nullptr) << c.what;

    c.remove(*this);
    EXPECT_EQ(pane->m_pShownObject, nullptr) << c.what;
    EXPECT_EQ(Row(Id::ObjectName), nullptr) << c.what;
    EXPECT_EQ(Row(Id::Text), nullptr) << c.what;
    ASSERT_NE(Row(Id::CanvasWidth), nullptr) << c.what;
    EXPECT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 800u) << c.what;
    EXPECT_EQ(pane->Caption(), "Object Properties") << c.what;
    // What is typed into the pane now goes to the canvas.
    TypeIntoRow("width", "640");
    EXPECT_EQ(container->GetRect(), kit::Rect(0, 0, 640, 480)) << c.what;
    doc->SetModifiedFlag(FALSE);
    theApp.ExitInstance();
  }
}

TEST_F(DesignerSession, PropertyPaneShowsTheSizeOfTheDesignAfterNewAndOpen) {
  {
    // A 320 x 240 design on disk.
    Start();
    TypeIntoRow("width", "320");
    TypeIntoRow("height", "240");
    dialogs->fileAnswers.push_back((dir / "small.xml").string());
    Key(Qt::Key_S, Qt::ControlModifier);
    theApp.ExitInstance();
  }
  Start();
  TypeIntoRow("width", "1024");
  ASSERT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 1024u);
  // New (answering No to saving the changed design): the new 800 x 480.
  dialogs->messageAnswers.push_back(platform::MessageResult::No);
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(container->GetRect(), kit::Rect(0, 0, 800, 480));
  EXPECT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 800u);
  EXPECT_EQ(Row(Id::CanvasHeight)->UInt32Value(), 480u);

  // Open shows the opened design's size, also while a widget was shown.
  PlaceWithMouse(kButton, QPoint(30, 40));
  ASSERT_NE(pane->m_pShownObject, nullptr);
  dialogs->messageAnswers.push_back(platform::MessageResult::No);
  dialogs->fileAnswers.push_back((dir / "small.xml").string());
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(doc->GetPathName(), (dir / "small.xml").string());
  EXPECT_EQ(pane->m_pShownObject, nullptr);
  EXPECT_EQ(Row(Id::Text), nullptr);
  EXPECT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 320u);
  EXPECT_EQ(Row(Id::CanvasHeight)->UInt32Value(), 240u);

  // Back to a new design after an opened one.
  Key(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 800u);
}

// ---------------------------------------------------------------- pictures

TEST_F(DesignerSession, MissingOrBrokenPicturesAreNotDrawnAndUnsetOnesShowThePlaceholder) {
  testsupport::WriteFile(dir / "broken.png", "\x89PNG and nothing after");
  // The gauge's picture "config/car_gauge.bmp" is looked up from the
  // working folder, where there is none.
  const fs::path working = fs::current_path();
  fs::current_path(dir.path());
  Start();
  PlaceWithMouse(kCircleGauge, QPoint(300, 20));       // 227 x 199, file missing
  PlaceWithMouse(kImageButton, QPoint(20, 20));        // 67 x 47, no picture set
  auto* picture = static_cast<CCustomImageObject*>(PlaceWithMouse(kPicture, QPoint(20, 200)));
  ASSERT_NE(picture, nullptr);
  picture->SetFirstImagePath((dir / "broken.png").string());
  // Saved and opened again, as a user finds such a design.
  dialogs->fileAnswers.push_back((dir / "pictures.xml").string());
  Key(Qt::Key_S, Qt::ControlModifier);
  dialogs->fileAnswers.push_back((dir / "pictures.xml").string());
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(container->GetCount(), 3);
  ClickCanvas(QPoint(700, 400));  // nothing selected, no handles drawn

  const QImage canvas = Canvas();
  fs::current_path(working);
  // What the design shows where there is no widget.
  const QColor blank = canvas.pixelColor(600, 420);
  auto showsNothing = [&](int x, int y) { return canvas.pixelColor(x, y) == blank; };
  // The placeholder's light face shows on the Image Button only.
  const QColor face(0xF2, 0xF4, 0xF7);
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
  };
  EXPECT_TRUE(near(canvas.pixelColor(30, 25), face)) << "the unset picture's placeholder";
  for (QPoint p : {QPoint(320, 40), QPoint(420, 150), QPoint(500, 60)})
    EXPECT_TRUE(showsNothing(p.x(), p.y())) << "gauge at " << p.x() << "," << p.y();
  for (QPoint p : {QPoint(30, 205), QPoint(50, 225), QPoint(80, 240)})
    EXPECT_TRUE(showsNothing(p.x(), p.y())) << "broken picture at " << p.x() << "," << p.y();
  // The gauge's needle is still drawn over where its picture would be.
  int red = 0;
  for (int y = 20; y < 219; ++y)
    for (int x = 300; x < 527; ++x)
      if (canvas.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
  EXPECT_GT(red, 50);
}

// ---------------------------------------------------------------- saving

TEST_F(DesignerSession, SavingOverAFileTheUserMayNotWriteOffersSaveAs) {
  const fs::path locked = dir / "locked.xml";
  {
    CDiagramContainer design;
    ASSERT_TRUE(design.SaveToXmlFile(locked.string()));
  }
  const std::string before = testsupport::ReadFile(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);

  Start({locked.string()});
  PlaceWithMouse(kButton, QPoint(30, 40));
  // Ctrl+S goes to the save dialog; cancelling it keeps everything.
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].kind, "save");
  EXPECT_EQ(dialogs->fileRequests[0].request.initialPath, locked.string());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(testsupport::ReadFile(locked), before);

  // Choosing the same file again is refused: it is not replaced.
  dialogs->fileAnswers.push_back(locked.string());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs->messages.size(), 1u);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(testsupport::ReadFile(locked), before);

  // Another name saves there and names the document after it.
  dialogs->fileAnswers.push_back((dir / "copy.xml").string());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), (dir / "copy.xml").string());
  EXPECT_EQ(frame->windowTitle(), "Vesk Designer - copy.xml");
  EXPECT_NE(testsupport::ReadFile(dir / "copy.xml"), before);
  EXPECT_EQ(testsupport::ReadFile(locked), before);
  struct stat info {};
  ASSERT_EQ(::stat(locked.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  theApp.ExitInstance();

  // The export's own save of a changed design never replaces the file: it
  // reports the failure and exports nothing.
  Start({locked.string()});
  PlaceWithMouse(kButton, QPoint(30, 40));
  dialogs->messages.clear();
  dialogs->messageAnswers.push_back(platform::MessageResult::Yes);
  ChooseMenu("Export", "Export C Source");
  ASSERT_EQ(dialogs->messages.size(), 2u);
  EXPECT_EQ(dialogs->messages[1].text, "Failed to save the design " + locked.string() + ".");
  EXPECT_EQ(testsupport::ReadFile(locked), before);
  EXPECT_FALSE(fs::exists(dir / "make_window_locked.c"));
  doc->SetModifiedFlag(FALSE);
  theApp.ExitInstance();

  // Closing a changed design whose file is protected: Yes goes to Save As.
  Start({locked.string()});
  PlaceWithMouse(kButton, QPoint(30, 40));
  dialogs->fileRequests.clear();
  dialogs->messageAnswers.push_back(platform::MessageResult::Yes);
  dialogs->fileAnswers.push_back((dir / "closing.xml").string());
  EXPECT_TRUE(frame->close());
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "closing.xml"));
  EXPECT_EQ(testsupport::ReadFile(locked), before);
}

// ---------------------------------------------------------------- scales

TEST_F(DesignerSession, DenseBarGaugeDrawsTheTicksAndLabelsThatFit) {
  Start();
  PlaceWithMouse(kBarGauge, QPoint(40, 40));  // 200 x 50, horizontal
  const QImage plain = Canvas();
  TypeIntoRow("Max value", "900");
  TypeIntoRow("Tick Step", "1");
  auto* gauge = static_cast<CVeskCustom*>(container->GetObject(0));
  ASSERT_EQ(gauge->m_nMaxValue, 900);
  ASSERT_EQ(gauge->m_nTickStep, 1);
  ClickCanvas(QPoint(700, 400));
  const QImage dense = Canvas();
  // Ticks: from y = T + 10, the major ones 10 long, across the scale from
  // x = L + 10 to L + 190. Labels below them from y = T + 30.
  const QRect ticks(50, 51, 181, 8);
  const QRect labels(40, 72, 200, 17);
  EXPECT_GT(DarkPixels(plain, ticks), 100) << "the default scale";
  EXPECT_GT(DarkPixels(dense, ticks), 300) << "the ticks that fit";
  // Labels at the start, the middle and the end of the scale.
  for (int x : {42, 132, 222})
    EXPECT_GT(DarkPixels(dense, QRect(x, labels.top(), 12, labels.height())), 5) << "label at " << x;
  // Ticks stand apart: along the middle of the tick band, light columns
  // between the dark ones.
  int light = 0;
  for (int x = ticks.left(); x <= ticks.right(); ++x)
    if (!IsDark(dense.pixelColor(x, 55))) ++light;
  EXPECT_GT(light, 60);
}

TEST_F(DesignerSession, SliderWithANegativeTickCountDrawsNoTicksButTheRest) {
  Start();
  PlaceWithMouse(kSlider, QPoint(40, 40));  // 100 x 40, horizontal, ticks on both sides
  const QImage before = Canvas();
  TypeIntoRow("Tick count", "-2");
  auto* slider = static_cast<CVeskCustom*>(container->GetObject(0));
  ASSERT_EQ(slider->m_nTickCount, -2);
  ClickCanvas(QPoint(700, 400));
  const QImage after = Canvas();
  // Top ticks from y = T to T + 8, right of the thumb (x from L + 10).
  const QRect topTicks(55, 41, 80, 5), bottomTicks(55, 73, 80, 5);
  EXPECT_GT(DarkPixels(before, topTicks), 5);
  EXPECT_EQ(DarkPixels(after, topTicks), 0);
  EXPECT_EQ(DarkPixels(after, bottomTicks), 0);
  // The track (grey inside a black outline) and the thumb still stand.
  EXPECT_EQ(after.pixelColor(90, 61), before.pixelColor(90, 61));
  EXPECT_GT(DarkPixels(after, QRect(40, 48, 11, 24)), 10) << "thumb outline";
  EXPECT_GT(DarkPixels(after, QRect(45, 59, 90, 4)), 50) << "track outline";
}

// ---------------------------------------------------------------- colour row

TEST_F(DesignerSession, ColourRowOpensOnTheCurrentColour) {
  Start();
  PlaceWithMouse(kLabel, QPoint(40, 40));
  ClickRow("Text Color");
  auto* combo = List().Tree()->viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Black");
  // Closing it on the same colour changes nothing.
  doc->SetModifiedFlag(FALSE);
  ClickCanvas(QPoint(700, 400));
  QApplication::processEvents();
  EXPECT_FALSE(doc->IsModified());

  // A colour of no palette entry is shown as an entry of its own, and
  // choosing another with the keys applies that one.
  ClickCanvas(QPoint(60, 60));
  List().SetPropertyColor(Id::TextColor, kit::MakeRgb(1, 2, 3));
  ClickRow("Text Color");
  combo = List().Tree()->viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  ASSERT_GE(combo->currentIndex(), 0);
  EXPECT_EQ(combo->currentData().value<quint32>(), kit::MakeRgb(1, 2, 3));
  EXPECT_EQ(combo->currentText().toStdString(), Row(Id::TextColor)->FormatValue());
  const int red = combo->findText("Red");
  ASSERT_GT(red, combo->currentIndex());
  // The open list marks the current colour; Down to "Red" and Enter.
  combo->showPopup();
  QAbstractItemView* popup = combo->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
  EXPECT_EQ(popup->currentIndex().row(), combo->currentIndex());
  for (int i = combo->currentIndex(); i < red; ++i) QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  QApplication::processEvents();
  auto* label = static_cast<CVeskCustom*>(container->GetObject(0));
  EXPECT_EQ(label->GetTextItem(0)->GetTextColor(), kit::Color::FromRGB(255, 0, 0, 1.0));
}

}  // namespace
