// Repaint times of a design of many widgets of every kind: the whole design
// into one picture, and the 800 x 480 window's worth of it with everything
// else clipped away.
#include "designer/widgets/widget_drawing.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/graphics/object_drawer.h"
#include "platform/kit/graphics/painter_graphics.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace designer;

namespace {

// Size and direction of one sample widget; Make reads the direction only for the kinds that are
// not images.
struct KindSize {
  WidgetKind kind;
  double w, h;
  bool vertical;
};

// Fifteen entries for thirteen kinds: the scroll bar and the bar gauge come a second time,
// upright. Each must fit a grid cell of 240 x 210 from an offset of 5; the widest reaches 232 and
// the tallest 205.
const KindSize kKinds[] = {
    {WidgetKind::Button, 100, 50, false},      {WidgetKind::ImageButton, 67, 47, false},
    {WidgetKind::ToggleButton, 67, 47, false}, {WidgetKind::Label, 100, 50, false},
    {WidgetKind::CheckBox, 100, 20, false},    {WidgetKind::RadioButton, 100, 20, false},
    {WidgetKind::ProgressBar, 150, 40, false}, {WidgetKind::ScrollBar, 150, 30, false},
    {WidgetKind::Slider, 100, 40, false},      {WidgetKind::ListBox, 140, 78, false},
    {WidgetKind::CircleGauge, 227, 199, false}, {WidgetKind::BarGauge, 200, 50, false},
    {WidgetKind::Picture, 67, 47, false},      {WidgetKind::ScrollBar, 30, 150, true},
    {WidgetKind::BarGauge, 50, 200, true},
};

// Builds one of two classes: the four image kinds become a CCustomImageObject, all others a
// CVeskCustom. In both, m_nShapeType carries the kind.
std::unique_ptr<kit::DiagramObject> Make(const KindSize& k, double x, double y) {
  const kit::Rect rect(x, y, x + k.w, y + k.h);
  const int kind = static_cast<int>(k.kind);
  if (k.kind == WidgetKind::ImageButton || k.kind == WidgetKind::ToggleButton ||
      k.kind == WidgetKind::CircleGauge || k.kind == WidgetKind::Picture) {
    auto image = std::make_unique<CCustomImageObject>(rect);
    image->SetImageAlign(kit::kImageAlignStretch, kit::kImageAlignStretch, true, false);
    // Only the circle gauge is given a picture file here.
    if (k.kind == WidgetKind::CircleGauge) image->SetFirstImagePath("config/car_gauge.bmp");
    image->m_nShapeType = kind;
    return image;
  }
  const kit::Color blue = kit::Color::FromRGB(173, 216, 230);
  auto drawn = std::make_unique<CVeskCustom>(rect, kit::Brush(blue, kit::Color(1, 1, 1), 3),
                                             kit::Brush(blue), kit::Brush());
  drawn->m_nShapeType = kind;
  drawn->m_bVertical = k.vertical;
  if (k.kind == WidgetKind::ListBox)
    for (int i = 0; i < 3; ++i) drawn->AddTextItem("Data", kit::Color(0, 0, 0));
  else
    drawn->AddTextItem("Progress", kit::Color(0, 0, 0));
  return drawn;
}

// Returns milliseconds from before the painter is made until it has ended; clearing the picture is
// left to the caller and not timed. Without cull, widgets outside the clip are drawn too and the
// painter's clipping discards them.
double Repaint(std::vector<std::unique_ptr<kit::DiagramObject>>& widgets, QImage& image,
               const kit::Rect& clip, bool cull = true) {
  const auto start = std::chrono::steady_clock::now();
  QPainter painter(&image);
  painter.setClipRect(QRectF(clip.left, clip.top, clip.Width(), clip.Height()));
  {
    // Lives in a block of its own, so it is gone before the painter it draws through ends.
    kit::PainterGraphics graphics(painter);
    for (auto& w : widgets)
      if (!cull || kit::Meets(w->GetRect(), clip)) w->OnDraw(&graphics, clip, kit::kDrawStatic);
  }
  // Ended before the clock is read, so the drawing is complete when the time is taken.
  painter.end();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the application object, which chooses its platform plugin when constructed; a
  // value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Text that is not a number reads as 0 and is raised to 1.
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  kit::InstallStandardObjectDrawer();
  widget_drawing::RegisterWidgetPictures();

  // A grid of cells of 240 x 210, 20 columns wide.
  std::vector<std::unique_ptr<kit::DiagramObject>> widgets;
  const int columns = 20;
  for (int i = 0; i < count; ++i) {
    // Widget 47 takes entry 47 % 15 = 2, a toggle button, in column 7 of row 2, at (1685, 425).
    const KindSize& k = kKinds[i % std::size(kKinds)];
    widgets.push_back(Make(k, (i % columns) * 240.0 + 5, (i / columns) * 210.0 + 5));
  }
  // Rows are rounded up: 2,000 widgets need 100 rows and a height of 21,000, while 2,001 need 101
  // and 21,210.
  const int width = columns * 240, height = ((count + columns - 1) / columns) * 210;

  QImage window(800, 480, QImage::Format_ARGB32_Premultiplied);
  QImage whole(width, height, QImage::Format_ARGB32_Premultiplied);
  const int runs = 10;
  double windowBest = 1e9, windowSum = 0, wholeBest = 1e9, wholeSum = 0;
  double allBest = 1e9, allSum = 0;
  // A cost paid only once, in the first run, raises the mean but not the best.
  for (int r = 0; r < runs; ++r) {
    window.fill(Qt::white);
    // Only cells starting inside the window pass the cull: columns 0 to 3 and rows 0 to 2, so at
    // most 12 widgets are drawn whatever the count.
    const double a = Repaint(widgets, window, kit::Rect(0, 0, 800, 480));
    windowBest = std::min(windowBest, a);
    windowSum += a;
    window.fill(Qt::white);
    // The same window without the cull; the gap to the run before is what skipping unseen widgets
    // saves.
    const double c = Repaint(widgets, window, kit::Rect(0, 0, 800, 480), false);
    allBest = std::min(allBest, c);
    allSum += c;
    whole.fill(Qt::white);
    const double b = Repaint(widgets, whole, kit::Rect(0, 0, width, height));
    wholeBest = std::min(wholeBest, b);
    wholeSum += b;
  }
  // The same widgets piled on one 800 x 480 window, every one of them seen.
  std::vector<std::unique_ptr<kit::DiagramObject>> piled;
  // The corners stay below x = 700 and y = 400, so every widget meets the window and the cull
  // skips none. Widget 20 lands at (40, 260).
  for (int i = 0; i < count; ++i)
    piled.push_back(Make(kKinds[i % std::size(kKinds)], (i * 37) % 700, (i * 53) % 400));
  double piledBest = 1e9, piledSum = 0;
  for (int r = 0; r < runs; ++r) {
    window.fill(Qt::white);
    const double t = Repaint(piled, window, kit::Rect(0, 0, 800, 480));
    piledBest = std::min(piledBest, t);
    piledSum += t;
  }
  std::printf("%d widgets, %d runs\n", count, runs);
  std::printf("piled on one 800 x 480 window, all seen: best %.2f ms, mean %.2f ms\n", piledBest,
              piledSum / runs);
  std::printf("window 800 x 480 repaint: best %.2f ms, mean %.2f ms\n", windowBest,
              windowSum / runs);
  std::printf("window 800 x 480, every widget drawn and clipped: best %.2f ms, mean %.2f ms\n",
              allBest, allSum / runs);
  // The time per widget comes from the best run, not the mean.
  std::printf("whole design %d x %d repaint: best %.2f ms, mean %.2f ms (%.3f ms per widget)\n",
              width, height, wholeBest, wholeSum / runs, wholeBest / count);
  return 0;
}
