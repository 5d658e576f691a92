// Times the save and the open of a large design and a full repaint of the
// canvas that shows it, on Qt's offscreen platform; then the repaints while
// widgets move (the last line: a widget dragged by the mouse, against the
// full repaint).
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "designer/shell/container_ctrl.h"
#include "designer/shell/widgets.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The thirteen kinds in turn over the 800 x 480 canvas, every custom
// property away from its initial value so that all of them are written.
void FillDesign(kit::DiagramContainer& container, int count, int onlyItem) {
  for (int i = 0; i < count; ++i) {
    unsigned item = static_cast<unsigned>(onlyItem >= 0 ? onlyItem : i % 13);
    int x = (i * 37) % 700;
    int y = (i * 53) % 400;
    kit::DiagramObject* widget = CreateToolboxWidget(item, x, y);
    if (auto* w = dynamic_cast<CVeskCustom*>(widget)) {
      w->m_bVertical = (i % 2) != 0;
      w->m_nTotalCount = 20;
      w->m_nTickCount = 8;
      w->m_nMaxValue = 200;
    } else if (auto* image = dynamic_cast<CCustomImageObject*>(widget)) {
      image->m_nMinAngle = -30;
      image->m_nNeedleLen = 60;
    }
    container.Add(widget);
  }
}

// Opening time against design size: designs of 2,000 and 8,000 widgets
// saved, then each opened into a canvas several times, the best of the
// rounds of each, and the ratio of the two (linear reading gives about 4).
bool SaveDesignOf(const std::string& path, int count) {
  CDiagramContainerCtrl source;
  kit::DiagramContainer* design = source.GetVisualContainer();
  design->SetRect(kit::Rect(0, 0, 800, 480));
  FillDesign(*design, count, -1);
  return static_cast<CDiagramContainer*>(design)->SaveToXmlFile(path) != FALSE;
}

double OpenMilliseconds(CDiagramContainerCtrl& canvas, const std::string& path) {
  CDiagramContainer* target = canvas.GetDiagramContainer();
  target->RemoveAll();
  auto t0 = Clock::now();
  if (!target->LoadFromXmlFile(path)) return -1.0;
  return Milliseconds(t0, Clock::now());
}

struct OpenScaling {
  double small = -1.0;  // ms for 2,000 widgets
  double large = -1.0;  // ms for 8,000 widgets
  double longRect = -1.0;
};

// Measured before the rest of the bench, in a fresh process.
OpenScaling MeasureOpenScaling(const std::string& path) {
  OpenScaling result;
  const std::string smallPath = path + ".2000.xml", largePath = path + ".8000.xml";
  if (!SaveDesignOf(smallPath, 2000) || !SaveDesignOf(largePath, 8000)) return result;
  // Each size in rounds of its own, the best round counting (the machine's
  // allocator then serves every round alike).
  auto best = [](const std::string& design, int rounds) {
    CDiagramContainerCtrl canvas;
    double fastest = 1e12;
    for (int r = 0; r < rounds; ++r) {
      const double t = OpenMilliseconds(canvas, design);
      if (t < 0) return -1.0;
      fastest = std::min(fastest, t);
    }
    return fastest;
  };
  result.small = best(smallPath, 25);
  result.large = best(largePath, 15);
  // One rectangle value of 80,000 comma-separated numbers (refused: a
  // rectangle has four), read in time linear in its length.
  std::string longRect;
  for (int i = 0; i < 80000; ++i) longRect += std::to_string(i) + ", ";
  kit::IntRect rect;
  const auto t0 = Clock::now();
  CBCGPTagManager::ParseRectValue(longRect, rect);
  result.longRect = Milliseconds(t0, Clock::now());
  return result;
}

void PrintOpenScaling(const OpenScaling& s) {
  if (s.small <= 0 || s.large <= 0) {
    std::printf("open 2,000 / 8,000 widgets: failed\n");
    return;
  }
  std::printf("open 2,000 widgets: %8.2f ms\n", s.small);
  std::printf("open 8,000 widgets: %8.2f ms\n", s.large);
  std::printf("one RECT of 80,000 values: %8.2f ms\n", s.longRect);
  std::printf("open time ratio 8,000 / 2,000: %.2f (goal: at most 4.5)\n", s.large / s.small);
}

// Repaints while the mouse drags one widget (the topmost under the middle
// of the canvas) by a pixel to and fro: the best time of a repaint that
// follows one mouse move, window painted into a picture as the window system
// asks for it.
double TimeOneWidgetMove(CDiagramContainerCtrl& canvas, QImage& frame, int rounds) {
  QWidget* view = canvas.viewport();
  auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  const QPoint start(400, 240);
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  view->render(&frame);
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    send(QEvent::MouseMove, start + QPoint(1 + r % 2, 1), Qt::NoButton, Qt::LeftButton);
    auto t0 = Clock::now();
    view->render(&frame);
    best = std::min(best, Milliseconds(t0, Clock::now()));
  }
  send(QEvent::MouseButtonRelease, start + QPoint(2, 1), Qt::LeftButton, Qt::NoButton);
  return best;
}

// Repaints after one widget moved by a pixel through its setter, as a mouse
// move does, for 40 widgets spread over the z-order (each the best of three):
// the median and the slowest, in milliseconds.
std::pair<double, double> TimeWidgetMovesAcrossTheOrder(CDiagramContainerCtrl& canvas,
                                                        QImage& frame) {
  kit::DiagramContainer* container = canvas.GetVisualContainer();
  std::vector<double> times;
  for (int k = 0; k < 40; ++k) {
    kit::DiagramObject* object = container->GetObject(k * container->GetCount() / 40);
    double best = 1e9;
    for (int r = 0; r < 3; ++r) {
      kit::Rect rect = object->GetRect();
      rect.Offset(r % 2 == 0 ? 1.0 : -1.0, 1.0);
      object->SetRect(rect, false);
      auto t0 = Clock::now();
      canvas.viewport()->render(&frame);
      best = std::min(best, Milliseconds(t0, Clock::now()));
    }
    times.push_back(best);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// A repaint after every widget moved by a pixel (through the widgets'
// setters, as a move of a selection of all would).
double TimeEveryWidgetMove(CDiagramContainerCtrl& canvas, QImage& frame, int rounds) {
  kit::DiagramContainer* container = canvas.GetVisualContainer();
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const double step = r % 2 == 0 ? 1.0 : -1.0;
    for (int i = 0; i < container->GetCount(); ++i) {
      kit::DiagramObject* object = container->GetObject(i);
      kit::Rect rect = object->GetRect();
      rect.Offset(step, 0);
      object->SetRect(rect, false);
    }
    auto t0 = Clock::now();
    canvas.viewport()->render(&frame);
    best = std::min(best, Milliseconds(t0, Clock::now()));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (count <= 0) count = 2000;
  // "repaint" as a second argument repaints 100 times and does nothing else
  // (for a profiler).
  const bool repaintOnly = argc > 2 && std::string(argv[2]) == "repaint";
  const int rounds = repaintOnly ? 100 : 10;

  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("canvas_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "design.xml").string();
  const OpenScaling scaling =
      repaintOnly ? OpenScaling{} : MeasureOpenScaling((dir / "scaling").string());

  CDiagramContainerCtrl source;
  source.resize(820, 500);
  kit::DiagramContainer* design = source.GetVisualContainer();
  design->SetRect(kit::Rect(0, 0, 800, 480));
  design->SetFillBrush(kit::Brush(kit::Color(1, 1, 1, 1)));
  // A third argument makes every widget of that tool box item (0 to 12).
  FillDesign(*design, count, argc > 3 ? std::atoi(argv[3]) % 13 : -1);
  auto* container = static_cast<CDiagramContainer*>(design);

  double save = 1e9;
  for (int r = 0; r < (repaintOnly ? 1 : rounds); ++r) {
    auto t0 = Clock::now();
    if (!container->SaveToXmlFile(path)) {
      std::fprintf(stderr, "save failed\n");
      return 1;
    }
    save = std::min(save, Milliseconds(t0, Clock::now()));
  }

  double open = 1e9;
  CDiagramContainerCtrl canvas;
  canvas.resize(820, 500);
  canvas.show();
  for (int r = 0; r < (repaintOnly ? 1 : rounds); ++r) {
    CDiagramContainer* target = canvas.GetDiagramContainer();
    target->RemoveAll();
    auto t0 = Clock::now();
    if (!target->LoadFromXmlFile(path)) {
      std::fprintf(stderr, "open failed\n");
      return 1;
    }
    open = std::min(open, Milliseconds(t0, Clock::now()));
  }

  // Repaints of the whole window, painted into a picture as the window
  // system would ask for them: with every object drawn again (after a
  // change), and with the canvas unchanged (the window exposed again, the
  // selection changed), which blits the picture of the objects drawn last.
  QImage frame(canvas.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  canvas.viewport()->render(&frame);  // pictures are decoded on the first paint
  double redraw = 1e9;
  double repaint = 1e9;
  for (int r = 0; r < rounds; ++r) {
    canvas.UpdateCanvas();
    auto t0 = Clock::now();
    canvas.viewport()->render(&frame);
    redraw = std::min(redraw, Milliseconds(t0, Clock::now()));
    t0 = Clock::now();
    canvas.viewport()->render(&frame);
    repaint = std::min(repaint, Milliseconds(t0, Clock::now()));
  }

  const double moveOne = TimeOneWidgetMove(canvas, frame, rounds * 5);
  const double moveEvery = TimeEveryWidgetMove(canvas, frame, rounds);
  const auto [moveMedian, moveSlowest] = TimeWidgetMovesAcrossTheOrder(canvas, frame);

  std::uintmax_t bytes = std::filesystem::file_size(path);
  std::printf("widgets: %d (13 kinds), design file: %ju bytes\n", canvas.GetVisualContainer()->GetCount(), bytes);
  std::printf("save:    %8.2f ms\n", save);
  std::printf("open:    %8.2f ms\n", open);
  std::printf("repaint, every object drawn again: %8.2f ms\n", redraw);
  std::printf("repaint, canvas unchanged:        %8.2f ms (one frame at 60 Hz is 16.67 ms)\n",
              repaint);
  std::printf("repaint, every widget moved:      %8.2f ms\n", moveEvery);
  std::printf("repaint, one of 40 widgets across the z-order moved: median %.2f ms, slowest %.2f ms\n",
              moveMedian, moveSlowest);
  std::printf("repaint, one widget moved by the mouse: %8.2f ms (%.1f times faster than drawing every object)\n",
              moveOne, redraw / moveOne);
  if (!repaintOnly) PrintOpenScaling(scaling);
  std::filesystem::remove_all(dir);
  return 0;
}
