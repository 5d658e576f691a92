/*
 * Drives a diagram canvas widget through synthetic mouse and key events and checks the resulting
 * selection, geometry, text, scroll ranges and pixels. A shared fixture shows a 400x300 canvas
 * over an 800x480 container holding two shapes, and small helpers turn press, move and release
 * into events for its viewport. Later tests compare rendered images and count draw calls to tell
 * cached, partial and full repaints apart. Steps within a test build on one another, so
 * selections, scroll positions and draw counts carry over from one check to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "platform/kit/canvas/diagram_canvas.h"
#include "platform/kit/graphics/graphics_manager.h"
#include "tests/support/temp_dir.h"

namespace {

using kit::DiagramCanvas;
using kit::DiagramObject;
using kit::Rect;

// Positions are in the target widget's own coordinates; `buttons` is the state after the event, as
// Qt defines it.
void Send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Qt names no causing button for a move; the held button shows up in `buttons` alone.
  Qt::MouseButton button =
      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons,
                    modifiers);
  // sendEvent delivers before it returns, so a test can check the outcome on its next line, and
  // the event can live on the stack.
  QApplication::sendEvent(target, &event);
}

void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, m);
}
// The left button stays in the button state, which makes this a drag and not a hover.
void MoveHeld(QWidget* w, QPoint p) { Send(w, QEvent::MouseMove, p, Qt::LeftButton); }
// By the time of a release the left button is already up, hence NoButton as the state.
void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonRelease, p, Qt::NoButton, m);
}
// Sends no move between press and release; the dragging test relies on this to show that a plain
// click gives no notice.
void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
  Press(w, p, m);
  Release(w, p, m);
}

class CanvasTest : public ::testing::Test {
 protected:
  // The container is larger than the window in both directions, so the canvas can scroll. The
  // shapes go in as A, then B, and later tests rely on that order when they look objects up by
  // index.
  void SetUp() override {
    canvas.resize(400, 300);
    canvas.show();
    container = canvas.GetVisualContainer();
    container->SetRect(Rect(0, 0, 800, 480));
    container->SetFillBrush(kit::Brush(kit::Color(1, 1, 1)));
    // No mode flags: several objects may be selected at once. The single-selection test sets its
    // own flag over this.
    container->SetEditMode(true, 0);
    a = AddShape(Rect(10, 10, 60, 40), "A");
    b = AddShape(Rect(100, 10, 150, 40), "B");
  }
  // Returns the pointer that Add hands back, since `shape` is empty after the move. The caption
  // becomes text item 0, the one the editing tests read.
  DiagramObject* AddShape(const Rect& r, const char* text) {
    auto shape = std::make_unique<kit::DiagramShape>(r, kit::Brush(kit::Color(1, 0, 0)),
                                                     kit::Brush(kit::Color(0, 0, 0)), kit::Brush());
    shape->AddTextItem(text, kit::Color(0, 0, 0));
    return container->Add(std::move(shape));
  }
  // Mouse input goes to the viewport, not the scroll area around it. Unscrolled and at scale 1,
  // viewport and container coordinates agree, so tests can use shape coordinates directly.
  QWidget* view() { return canvas.viewport(); }

  // A widget member: the QApplication must exist before the fixture is constructed.
  DiagramCanvas canvas;
  kit::DiagramContainer* container = nullptr;
  DiagramObject* a = nullptr;
  DiagramObject* b = nullptr;
};

TEST_F(CanvasTest, ClickSelectsAloneAndCtrlOrShiftAddsAndTakesOut) {
  Click(view(), {20, 20});
  EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{a}));
  Click(view(), {120, 20}, Qt::ControlModifier);
  EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{a, b}));
  // Shift on an object already selected takes it out, so B alone remains.
  Click(view(), {20, 20}, Qt::ShiftModifier);
  EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{b}));
  Click(view(), {20, 20});
  EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{a}));
  Click(view(), {300, 200});  // empty canvas
  EXPECT_EQ(container->GetSelectedCount(), 0);
}

// The drag runs from (20,20) to (35,50), an offset of (15,30). Both selected shapes shift by it:
// A's left goes from 10 to 25 and its top from 10 to 40.
TEST_F(CanvasTest, DraggingMovesTheSelectionAndSendsOneNotice) {
  QSignalSpy notices(&canvas, &DiagramCanvas::positionSizeChanged);
  Click(view(), {20, 20});
  Click(view(), {120, 20}, Qt::ControlModifier);
  Press(view(), {20, 20});
  MoveHeld(view(), {25, 22});
  MoveHeld(view(), {35, 50});
  Release(view(), {35, 50});
  EXPECT_EQ(a->GetRect(), Rect(25, 40, 75, 70));
  EXPECT_EQ(b->GetRect(), Rect(115, 40, 165, 70));
  // Two moves went by, yet the notice is counted once for the whole drag.
  EXPECT_EQ(notices.count(), 1);
  Click(view(), {30, 45});  // a click without a move sends nothing
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(CanvasTest, DraggingAHandleSizesTheObject) {
  QSignalSpy notices(&canvas, &DiagramCanvas::positionSizeChanged);
  Click(view(), {20, 20});
  // A must already be selected for its handle to take the press. The handle then follows the mouse
  // by (30,30), and the opposite corner stays at (10,10).
  Press(view(), {60, 40});  // bottom-right handle
  MoveHeld(view(), {90, 70});
  Release(view(), {90, 70});
  EXPECT_EQ(a->GetRect(), Rect(10, 10, 90, 70));
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(CanvasTest, DraggingOverEmptyCanvasSelectsWhatTheBandMeets) {
  // (5,5) lies outside both shapes, so the press starts a band instead of a move.
  Press(view(), {5, 5});
  MoveHeld(view(), {200, 60});
  Release(view(), {200, 60});
  EXPECT_EQ(container->GetSelectedCount(), 2);
}

TEST_F(CanvasTest, SingleSelectionModeKeepsOneObject) {
  container->SetEditMode(true, kit::kEditSingleSelection);
  Click(view(), {20, 20});
  // With the single-selection flag, Ctrl no longer adds: B replaces A.
  Click(view(), {120, 20}, Qt::ControlModifier);
  EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{b}));
}

TEST_F(CanvasTest, DoubleClickEditsTheTextInPlace) {
  QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, {20, 20});
  ASSERT_TRUE(canvas.IsEditing());
  EXPECT_TRUE(container->IsEditing());
  auto* editor = qobject_cast<QLineEdit*>(canvas.GetEditWindow());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "A");
  QTest::keyClick(editor, Qt::Key_Tab);  // stays in the editor
  EXPECT_TRUE(canvas.IsEditing());
  editor->setText("Hello");
  // Return stores the text, while Escape further down drops it and leaves B's caption unchanged.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(canvas.IsEditing());
  EXPECT_EQ(a->GetTextItem(0)->GetText(), "Hello");

  QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, {120, 20});
  static_cast<QLineEdit*>(canvas.GetEditWindow())->setText("gone");
  QTest::keyClick(canvas.GetEditWindow(), Qt::Key_Escape);
  EXPECT_EQ(b->GetTextItem(0)->GetText(), "B");
}

TEST_F(CanvasTest, RemovingTheEditedObjectEndsTheEditing) {
  // Editing starts by call here, without a double click; the removal alone has to close the
  // editor.
  ASSERT_TRUE(canvas.StartEditing(a));
  container->Remove(a);
  EXPECT_FALSE(canvas.IsEditing());
}

TEST_F(CanvasTest, ScrollsWhenTheCanvasIsLargerThanTheWindow) {
  // Lets pending events run before the scroll ranges are read.
  QApplication::processEvents();
  EXPECT_GT(canvas.horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(canvas.verticalScrollBar()->maximum(), 0);
  canvas.horizontalScrollBar()->setValue(90);
  Click(view(), {30, 20});  // canvas x 120: B
  EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{b}));
  // A 100x100 container fits in the window, so nothing is left to scroll.
  container->SetRect(Rect(0, 0, 100, 100));
  EXPECT_EQ(canvas.horizontalScrollBar()->maximum(), 0);
}

TEST_F(CanvasTest, RendersTheWholeCanvasWithoutSelection) {
  // A is selected on purpose: the picture must leave out handles that the window would show.
  container->Select(a);
  QImage image = canvas.RenderToImage();
  ASSERT_EQ(image.size(), QSize(800, 480));
  EXPECT_EQ(image.pixelColor(30, 30), QColor(255, 0, 0));   // inside A, away from its text
  EXPECT_EQ(image.pixelColor(400, 400), QColor(255, 255, 255));
  // Just outside A's corner at (10,10), where a handle would reach.
  EXPECT_EQ(image.pixelColor(8, 8), QColor(255, 255, 255));   // no selection handles
  testsupport::TempDir dir;
  std::string path = (dir / "canvas.png").string();
  ASSERT_TRUE(canvas.ExportToImage(QString::fromStdString(path)));
  QImage back(QString::fromStdString(path));
  EXPECT_EQ(back.size(), QSize(800, 480));
  EXPECT_FALSE(canvas.ExportToImage(QString::fromStdString((dir / "no/such/dir/x.png").string())));
  // A picture that cannot be written whole leaves the older one as it was.
  const std::string older = testsupport::ReadFile(path);
  for (const char* name : {"canvas.png", "canvas.bmp"}) {
    const std::string target = (dir / name).string();
    // Both targets start with the same known bytes, written before the size limit applies. For the
    // .bmp name they are merely a marker to compare with afterwards.
    testsupport::WriteFile(target, older);
    {
      testsupport::FileSizeLimit limit(1000);
      EXPECT_FALSE(canvas.ExportToImage(QString::fromStdString(target))) << name;
    }
    EXPECT_EQ(testsupport::ReadFile(target), older) << name;
  }
  // The two targets and nothing else: the failed exports left no partial file in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
  // With the limit gone the same target can be replaced.
  EXPECT_TRUE(canvas.ExportToImage(QString::fromStdString((dir / "canvas.bmp").string())));
  EXPECT_EQ(QImage(QString::fromStdString((dir / "canvas.bmp").string())).size(), QSize(800, 480));
}

TEST_F(CanvasTest, ACanvasReachingTheIntLimitScrollsToItsFarEdgeAndMakesNoPicture) {
  // 2147483638 and the margin beyond it pass the largest int; so does a
  // canvas of half that shown at twice its size.
  constexpr double kFar = 2147483638;
  // The scroll range must end at this value less the viewport size, so that position plus viewport
  // still fits in an int.
  constexpr int kLargest = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    Rect rect;
    double scale;
    bool wide;
    bool tall;
  } cases[] = {
      {"wide", Rect(0, 0, kFar, 480), 1.0, true, false},
      {"tall", Rect(0, 0, 800, kFar), 1.0, false, true},
      {"wide and tall", Rect(0, 0, kFar, kFar), 1.0, true, true},
      {"wide when scaled", Rect(0, 0, kFar / 2, 240), 2.0, true, false},
      {"from far left", Rect(-kFar, 0, 800, 480), 1.0, false, false},
  };
  testsupport::TempDir dir;
  // The fixture is reused across cases, so each sets its scale and rectangle anew and removes its
  // corner object at the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    container->SetScale(c.scale, c.scale);
    container->SetRect(c.rect);
    QApplication::processEvents();
    QScrollBar* across = canvas.horizontalScrollBar();
    QScrollBar* down = canvas.verticalScrollBar();
    if (c.wide) {
      EXPECT_EQ(across->maximum(), kLargest - view()->width());
    }
    if (c.tall) {
      EXPECT_EQ(down->maximum(), kLargest - view()->height());
    }
    across->setValue(across->maximum());
    down->setValue(down->maximum());

    // An object at the far corner shows, is selected by a click, moves with
    // a drag and is edited in place; the editor stays as the view scrolls
    // back to the start.
    const double right = c.rect.right;
    const double bottom = c.rect.bottom;
    DiagramObject* corner = AddShape(Rect(right - 100, bottom - 60, right - 50, bottom - 30), "C");
    // FromCanvas applies scroll and scale. The point lies midway across the object and 5 units
    // above its bottom edge.
    const QPoint inside = canvas.FromCanvas(QPointF(right - 75, bottom - 35)).toPoint();
    // A point outside the viewport would make the pixel check and the clicks below meaningless.
    ASSERT_TRUE(view()->rect().contains(inside));
    EXPECT_EQ(view()->grab().toImage().pixelColor(inside), QColor(255, 0, 0));
    Click(view(), inside);
    EXPECT_EQ(container->GetSelection(), (std::vector<DiagramObject*>{corner}));
    Press(view(), inside);
    MoveHeld(view(), inside - QPoint(10, 10));
    Release(view(), inside - QPoint(10, 10));
    // The image is dropped; the call is there to paint the view once after the drag.
    view()->grab();
    ASSERT_TRUE(canvas.StartEditing(corner));
    across->setValue(0);
    down->setValue(0);
    EXPECT_TRUE(canvas.IsEditing());
    // Editing ends before the object under the editor is removed.
    canvas.EndEditing(false);
    container->Remove(corner);

    // A picture of the whole canvas would be far too large to make.
    EXPECT_TRUE(canvas.RenderToImage().isNull());
    EXPECT_FALSE(canvas.ExportToImage(QString::fromStdString((dir / "far.png").string())));
  }
}

// A shape that counts how often it is drawn.
class CountingShape : public kit::DiagramShape {
 public:
  using kit::DiagramShape::DiagramShape;
  // Counts first and then draws as the base class does, so the pixels can be checked too.
  void OnDraw(kit::GraphicsManager* gm, const Rect& clip, unsigned flags) override {
    ++draws;
    kit::DiagramShape::OnDraw(gm, clip, flags);
  }
  int draws = 0;
};

TEST_F(CanvasTest, WindowRepaintsRedrawObjectsOnlyAfterAChange) {
  // The pointer is kept to read the count after the shape has joined the container.
  auto* counted = new CountingShape(Rect(200, 100, 250, 150), kit::Brush(kit::Color(0, 1, 0)),
                                    kit::Brush(), kit::Brush());
  container->Add(counted);
  QImage frame(view()->size(), QImage::Format_ARGB32_Premultiplied);
  view()->render(&frame);
  // The first paint may take more than one draw, so later checks count from this baseline.
  int drawn = counted->draws;
  EXPECT_GE(drawn, 1);

  container->Select(a);  // only the selection changes
  view()->render(&frame);
  // The frame still shows the shape although OnDraw did not run, so its pixels came from an
  // earlier drawing.
  EXPECT_EQ(counted->draws, drawn);
  EXPECT_EQ(frame.pixelColor(220, 120), QColor(0, 255, 0));

  counted->SetFillBrush(kit::Brush(kit::Color(0, 0, 1)));  // a setter
  view()->render(&frame);
  EXPECT_EQ(counted->draws, drawn + 1);
  EXPECT_EQ(frame.pixelColor(220, 120), QColor(0, 0, 255));

  canvas.UpdateCanvas();  // asked for by whoever changed something else
  view()->render(&frame);
  EXPECT_EQ(counted->draws, drawn + 2);

  canvas.horizontalScrollBar()->setValue(10);  // scrolling
  view()->render(&frame);
  // The total has grown by one each for the setter, the explicit update and the scroll.
  EXPECT_EQ(counted->draws, drawn + 3);
}

TEST_F(CanvasTest, ManyObjectsDrawnBySeveralThreadsLookAsDrawnByOne) {
  // Overlapping shapes of many colours, so that the z-order shows.
  for (int i = 0; i < 600; ++i) {
    // Spreads the shapes without randomness: i = 20 gives x = 740 % 700 = 40 and y = 1060 % 400 =
    // 260. The largest x and y plus the shape's size stay inside 800x480.
    double x = (i * 37) % 700;
    double y = (i * 53) % 400;
    auto shape = std::make_unique<kit::DiagramShape>(
        Rect(x, y, x + 60, y + 40),
        kit::Brush(kit::Color::FromRGB(i % 256, (i * 7) % 256, (i * 13) % 256),
                   kit::Color(1, 1, 1, 1), 1 + i % 3),
        kit::Brush(kit::Color(0, 0, 0, 1)), kit::Brush());
    shape->AddTextItem("T" + std::to_string(i), kit::Color(0, 0, 0, 1));
    container->Add(std::move(shape));
  }
  // The scene stays the same between the two renderings, so a difference can come from this
  // setting alone.
  canvas.SetParallelDrawing(0);
  QImage one = canvas.RenderToImage();
  canvas.SetParallelDrawing(1);
  QImage several = canvas.RenderToImage();
  // The loop walks both images with the bounds of the first, so their sizes must match.
  ASSERT_EQ(one.size(), several.size());
  int worst = 0;
  for (int y = 0; y < one.height(); ++y) {
    for (int x = 0; x < one.width(); ++x) {
      // These colours hide the fixture's a and b inside the loop.
      QColor a = one.pixelColor(x, y);
      QColor b = several.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue())});
    }
  }
  EXPECT_LE(worst, 2);  // the same picture but for rounding where edges blend
}

TEST_F(CanvasTest, ChangesThroughSettersRepaintOnlyTheirAreaAsAFullRepaintWould) {
  // Shapes overlapping b beneath and above, and one far away that counts
  // its drawings: while it is not drawn again, the repaints were partial.
  AddShape(Rect(120, 20, 200, 70), "under");
  // Index 2 is the shape just added after A and B; moving it back puts it beneath b.
  container->MoveToBack(container->GetObject(2));
  AddShape(Rect(90, 30, 170, 60), "over");
  auto* counted = new CountingShape(Rect(330, 230, 380, 280), kit::Brush(kit::Color(0, 1, 0)),
                                    kit::Brush(), kit::Brush());
  container->Add(counted);
  // More of the design far from b: a change there stays a small part of it.
  for (int k = 0; k < 10; ++k) AddShape(Rect(10 + 30 * k, 250, 30 + 30 * k, 280), "far");
  // The changes add up and are not undone, so their order matters. The short caption, for
  // instance, must also clear the area the long one covered outside the shape.
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"a new fill", [&] { b->SetFillBrush(kit::Brush(kit::Color(0, 0, 1))); }},
      {"a caption running far out of the shape",
       [&] { b->SetTextItem(0, "a caption much longer than the shape", kit::Color(0, 0, 0)); }},
      {"a short caption again", [&] { b->SetTextItem(0, "b", kit::Color(0, 0, 0)); }},
      {"a move", [&] { b->SetRect(Rect(130, 40, 180, 70), false); }},
      {"a larger rectangle", [&] { b->SetRect(Rect(110, 35, 230, 110), false); }},
      {"a thick outline", [&] { b->SetThickness(6); }},
  };
  for (size_t threads : {size_t{0}, size_t{1}}) {
    canvas.SetParallelDrawing(threads);
    // A full repaint first, so that nothing left over from setup or the previous round is counted
    // against the first change.
    canvas.UpdateCanvas();
    view()->grab();
    for (const Change& change : changes) {
      // Read anew for each change, because the full repaint at the end of the previous one raised
      // the count.
      const int drawn = counted->draws;
      change.apply();
      const QImage partial = view()->grab().toImage();
      EXPECT_EQ(counted->draws, drawn) << change.what << ": every object was drawn again";
      // Forces the reference picture of the same state, to compare with the partial repaint.
      canvas.UpdateCanvas();
      const QImage full = view()->grab().toImage();
      // The images must match exactly, with no rounding allowance, since both are made under the
      // same thread setting.
      EXPECT_TRUE(partial == full) << change.what << " (threads " << threads << ")";
    }
  }
}

}  // namespace
