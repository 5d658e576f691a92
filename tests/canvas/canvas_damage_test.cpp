// Repaints after the mouse moves or sizes widgets on the designer canvas:
// only what the widgets covered before and cover now is drawn again, and the
// window then shows what a full repaint shows, pixel for pixel. Real widgets
// of every kind, overlapping, some drawing beyond their rectangles, on Qt's
// offscreen platform; drawn by one thread and by several onto layers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <string>

#include "designer/shell/container_ctrl.h"
#include "designer/shell/widgets.h"

namespace {

using kit::Rect;

void Send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons,
                    modifiers);
  QApplication::sendEvent(target, &event);
}

// A plain shape that counts its drawings, far from where the widgets move:
// while it is not drawn again, the repaints were partial.
class CountingShape : public kit::DiagramShape {
 public:
  CountingShape(const Rect& r)
      : kit::DiagramShape(r, kit::Brush(kit::Color(0, 0.5, 0, 1)), kit::Brush(kit::Color(0, 0, 0, 1)),
                          kit::Brush()) {}
  void OnDraw(kit::GraphicsManager* gm, const Rect& clip, unsigned flags) override {
    ++draws;
    kit::DiagramShape::OnDraw(gm, clip, flags);
  }
  int draws = 0;
};

// Where tool box item i goes: a diagonal staircase, so that every widget
// overlaps those before it (beneath) and after it (above), and the top-left
// corner of each is its own.
QPoint Corner(int item) { return QPoint(30 + 24 * item, 30 + 14 * item); }
// Where a widget is taken by the mouse: inside its own corner, clear of the
// handles it shows when selected.
const QPoint kGrip(8, 8);

// Drawing threads: 0 draws on one, 1 draws on layers whatever the count.
class CanvasDamage : public testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    canvas.resize(800, 500);
    canvas.SetParallelDrawing(GetParam());
    container = canvas.GetVisualContainer();
    container->SetRect(Rect(0, 0, 1100, 760));
    container->SetFillBrush(kit::Brush(kit::Color(1, 1, 1, 1)));
    container->SetOutlineBrush(kit::Brush(kit::Color(0.5, 0.5, 0.5, 1)));
    container->SetGridBrush(kit::Brush(kit::Color(0.9, 0.9, 0.95, 1)));
    container->SetEditMode(true, kit::kEditShowGrid);
    for (int item = 0; item < 13; ++item) {
      kit::DiagramObject* widget =
          CreateToolboxWidget(static_cast<unsigned>(item), Corner(item).x(), Corner(item).y());
      ASSERT_NE(widget, nullptr);
      container->Add(widget, true);
    }
    // Drawings that reach beyond the widget's rectangle: a long needle, long
    // ticks, a caption wider than its label.
    auto* gauge = dynamic_cast<CCustomImageObject*>(container->GetObject(10));
    ASSERT_NE(gauge, nullptr);
    gauge->m_nNeedleLen = 260;
    auto* bar = dynamic_cast<CVeskCustom*>(container->GetObject(11));
    ASSERT_NE(bar, nullptr);
    bar->m_nTickSize = 25;
    container->GetObject(3)->SetTextItem(0, "A caption far wider than its label", kit::Color(0, 0, 0, 1));
    // A second staircase far from the first, so that a move there stays a
    // small part of the canvas.
    for (int item = 0; item < 13; ++item) {
      container->Add(CreateToolboxWidget(static_cast<unsigned>(item), 560 + 10 * item, 250 + 8 * item),
                     true);
    }
    counting = new CountingShape(Rect(660, 60, 720, 110));
    container->Add(counting, true);
    canvas.show();
    canvas.UpdateCanvas();
    Grab();
  }

  QWidget* view() { return canvas.viewport(); }
  QImage Grab() { return view()->grab().toImage(); }

  void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Send(view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
  }
  void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Send(view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
  }
  // Drags from `from` to `to` in `steps` mouse moves, the window painted
  // after each as the window system would; after half the moves and after
  // the release, the window is compared with a full repaint.
  void Drag(QPoint from, QPoint to, int steps, const std::string& what) {
    Press(from);
    Grab();
    int drawn = counting->draws;
    for (int step = 1; step <= steps; ++step) {
      const QPoint at = from + (to - from) * step / steps;
      Send(view(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
      if (step == steps / 2) {
        ExpectAsFullRepaint(drawn, what + ", during the drag");
        drawn = counting->draws;  // the full repaint drew it
      } else {
        Grab();
      }
    }
    Release(to);
    ExpectAsFullRepaint(drawn, what + ", after the release");
  }
  // The window as the repaints left it, then the same window drawn whole.
  void ExpectAsFullRepaint(int drawnBefore, const std::string& what) {
    const QImage partial = Grab();
    EXPECT_EQ(counting->draws, drawnBefore) << what << ": the repaint drew every object again";
    canvas.UpdateCanvas();
    const QImage full = Grab();
    ExpectSamePixels(partial, full, what);
  }
  static void ExpectSamePixels(const QImage& actual, const QImage& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    ASSERT_EQ(actual.format(), expected.format()) << what;
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
      for (int x = 0; x < actual.width(); ++x) {
        if (a[x] == b[x]) continue;
        if (differing++ == 0) first = QPoint(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << what << ": first at (" << first.x() << ", " << first.y() << ")";
  }
  // Where canvas point p shows in the window.
  QPoint At(QPoint p) const { return canvas.FromCanvas(QPointF(p)).toPoint(); }

  CDiagramContainerCtrl canvas;
  kit::DiagramContainer* container = nullptr;
  CountingShape* counting = nullptr;
};

TEST_P(CanvasDamage, MovingOneWidgetWithWidgetsBeneathAndAbove) {
  for (int item : {6, 10, 11}) {
    container->ClearSelection();  // no handles of the last one in the way
    const QPoint grip = At(Corner(item) + kGrip);
    Drag(grip, grip + QPoint(37, 23), 6, "widget " + std::to_string(item));
    EXPECT_EQ(container->GetObject(item)->GetRect().left, Corner(item).x() + 37);
  }
}

TEST_P(CanvasDamage, MovingTheBottomAndTheTopWidgetAcrossTheOthers) {
  const QPoint bottom = At(Corner(0) + kGrip);
  Drag(bottom, bottom + QPoint(150, 90), 8, "the bottom widget");
  const QPoint top = At(Corner(12) + kGrip);
  Drag(top, top - QPoint(180, 100), 8, "the top widget");
  EXPECT_EQ(container->GetObject(12)->GetRect().left, Corner(12).x() - 180);
}

TEST_P(CanvasDamage, DrawingsBeyondTheirRectanglesShowOverAndUnderAMovedWidget) {
  // The bottom button goes under the label's caption, where it runs out of
  // the label to the right; a widget of the second staircase (above all of
  // the first) passes over the caption, the bar gauge's long ticks and
  // labels below its rectangle, and the needle's tip below the gauge.
  const QPoint button = At(Corner(0) + kGrip);
  Drag(button, At(QPoint(240, 62)), 5, "the button under the caption");
  const QPoint picture = At(QPoint(570 + 12, 258 + 12));
  Drag(picture, At(QPoint(250, 70)), 6, "a picture over the caption");
  Drag(At(QPoint(250, 70)), At(QPoint(380, 236)), 5, "a picture over the bar gauge's ticks");
  Drag(At(QPoint(380, 236)), At(QPoint(215, 410)), 5, "a picture over the needle's tip");
  Drag(At(QPoint(215, 410)), At(QPoint(600, 430)), 4, "a picture leaving the needle");
}

TEST_P(CanvasDamage, ALongDragInSmallSteps) {
  const QPoint grip = At(Corner(12) + kGrip);
  Drag(grip, grip + QPoint(300, 180), 30, "the top widget of the first staircase");
  const QPoint other = At(QPoint(560 + 10 * 12, 250 + 8 * 12) + kGrip);
  Drag(other, other - QPoint(420, 200), 30, "the top widget of the second staircase");
}

TEST_P(CanvasDamage, SizingOneWidgetByItsHandles) {
  // A press selects the widget and shows its handles; the corner handle
  // then sizes it.
  Press(At(Corner(9) + kGrip));
  Release(At(Corner(9) + kGrip));
  const Rect r = container->GetObject(9)->GetRect();
  const QPoint corner = At(QPoint(static_cast<int>(r.right), static_cast<int>(r.bottom)));
  Drag(corner, corner + QPoint(60, 45), 6, "the list box's corner handle");
  EXPECT_EQ(container->GetObject(9)->GetRect().right, r.right + 60);
  const QPoint left = At(QPoint(static_cast<int>(r.left), static_cast<int>((r.top + r.bottom) / 2)));
  Drag(left, left + QPoint(30, 0), 4, "the list box's left handle");
  EXPECT_EQ(container->GetObject(9)->GetRect().left, r.left + 30);
}

TEST_P(CanvasDamage, MovingSeveralSelectedWidgets) {
  for (int item : {2, 7, 11}) {
    const QPoint p = At(Corner(item) + kGrip);
    Press(p, Qt::ControlModifier);
    Release(p, Qt::ControlModifier);
  }
  ASSERT_EQ(container->GetSelectedCount(), 3);
  const QPoint grip = At(Corner(7) + kGrip);
  Drag(grip, grip + QPoint(-20, 55), 6, "three selected widgets");
  EXPECT_EQ(container->GetObject(2)->GetRect().top, Corner(2).y() + 55);
  EXPECT_EQ(container->GetObject(11)->GetRect().left, Corner(11).x() - 20);
}

TEST_P(CanvasDamage, MovingOnAScrolledCanvas) {
  canvas.horizontalScrollBar()->setValue(90);
  canvas.verticalScrollBar()->setValue(70);
  ASSERT_EQ(canvas.horizontalScrollBar()->value(), 90);
  ASSERT_EQ(canvas.verticalScrollBar()->value(), 70);
  Grab();
  const QPoint grip = At(Corner(8) + kGrip);
  Drag(grip, grip + QPoint(45, -30), 6, "a widget of the scrolled canvas");
  EXPECT_EQ(container->GetObject(8)->GetRect().left, Corner(8).x() + 45);
}

TEST_P(CanvasDamage, MovingOnAZoomedCanvas) {
  container->SetScale(1.25, 1.25);
  canvas.UpdateCanvas();
  Grab();
  const QPoint grip = At(Corner(5) + kGrip);
  Drag(grip, grip + QPoint(41, 27), 6, "a widget of the zoomed canvas");
}

// A dense design of every kind as the canvas draws large designs (runs of
// objects on threads of their own): a widget above hundreds and beneath
// some, moved and sized. Widgets that follow each other in the z-order lie
// close together, so the moved one overlaps many of its own run, which
// nothing covers.
TEST(CanvasDamageLarge, MovingAndSizingInADenseDesign) {
  CDiagramContainerCtrl canvas;
  canvas.resize(820, 500);
  kit::DiagramContainer* container = canvas.GetVisualContainer();
  container->SetRect(Rect(0, 0, 800, 480));
  container->SetFillBrush(kit::Brush(kit::Color(1, 1, 1, 1)));
  auto* counting = new CountingShape(Rect(770, 450, 795, 475));
  container->Add(counting, true);
  for (int i = 0; i < 600; ++i) {
    kit::DiagramObject* widget =
        CreateToolboxWidget(static_cast<unsigned>(i % 13), 20 + (i * 11) % 560, 20 + (i * 7) % 330);
    if (auto* drawn = dynamic_cast<CVeskCustom*>(widget)) drawn->m_bVertical = (i % 2) != 0;
    container->Add(widget, true);
  }
  canvas.show();
  canvas.UpdateCanvas();
  QWidget* view = canvas.viewport();
  auto grab = [view] { return view->grab().toImage(); };
  int drawn = 0;
  auto expectAsFull = [&](const char* what) {
    const QImage partial = grab();
    EXPECT_EQ(counting->draws, drawn) << what << ": the repaint drew every object again";
    canvas.UpdateCanvas();
    const QImage full = grab();
    EXPECT_TRUE(partial == full) << what;
    drawn = counting->draws;
  };
  grab();
  drawn = counting->draws;
  // A widget of the last run whose corner no widget above it covers.
  kit::DiagramObject* widget = nullptr;
  for (int i = 570; i < 600 && widget == nullptr; ++i) {
    const Rect r = container->GetObject(i)->GetRect();
    if (r.right < 600 && r.bottom < 330 &&
        container->HitTest({r.left + kGrip.x(), r.top + kGrip.y()}) == container->GetObject(i)) {
      widget = container->GetObject(i);
    }
  }
  ASSERT_NE(widget, nullptr);
  const Rect start = widget->GetRect();
  const QPoint grip = QPoint(static_cast<int>(start.left), static_cast<int>(start.top)) + kGrip;
  Send(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
  // Away in small steps, and most of the way back, in one gesture.
  for (int step = 1; step <= 24; ++step) {
    Send(view, QEvent::MouseMove, grip + QPoint(7 * step, 4 * step), Qt::NoButton, Qt::LeftButton);
    grab();
  }
  EXPECT_EQ(widget->GetRect().left, start.left + 168);
  expectAsFull("during the move");
  for (int step = 1; step <= 18; ++step) {
    Send(view, QEvent::MouseMove, grip + QPoint(168 - 7 * step, 96 - 4 * step), Qt::NoButton,
         Qt::LeftButton);
    grab();
  }
  Send(view, QEvent::MouseButtonRelease, grip + QPoint(42, 24), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(widget->GetRect().left, start.left + 42);
  expectAsFull("after the move");
  const QPoint corner(static_cast<int>(start.right) + 42, static_cast<int>(start.bottom) + 24);
  Send(view, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) {
    Send(view, QEvent::MouseMove, corner + QPoint(-6 * step, 5 * step), Qt::NoButton, Qt::LeftButton);
    grab();
  }
  Send(view, QEvent::MouseButtonRelease, corner + QPoint(-24, 20), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(widget->GetRect().right, start.right + 42 - 24);
  expectAsFull("after the sizing");
}

INSTANTIATE_TEST_SUITE_P(Threads, CanvasDamage, testing::Values(size_t{0}, size_t{1}),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return info.param == 0 ? std::string("OneThread") : std::string("Layers");
                         });

}  // namespace
