// The designer's canvas window with one widget of every kind, made by the
// creation table and painted by the canvas through the widget drawing, on
// Qt's offscreen platform: chosen pixels of the window and of the canvas
// picture.
#include "designer/canvas/container_ctrl.h"
#include "designer/widgets/widgets.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace designer;

namespace {

struct Placement {
  unsigned item;
  int x, y;
};

// Tool box items 0 to 12 (Button, Image Button, Toggle Button, Label, Check
// Box, Radio Button, Progress Bar, Scroll Bar, Slider, List Box, Circle
// Gauge, Bar Gauge, Picture).
const Placement kEveryItem[] = {
    {0, 20, 20},   {1, 140, 20},  {2, 220, 20},  {3, 20, 90},   {4, 20, 160},
    {5, 20, 190},  {6, 140, 90},  {7, 140, 150}, {8, 140, 200}, {9, 310, 90},
    {10, 480, 20}, {11, 20, 260}, {12, 240, 260},
};

class CanvasPixels : public testing::Test {
 protected:
  void SetUp() override {
    canvas_.resize(860, 540);
    kit::DiagramContainer* container = canvas_.GetVisualContainer();
    container->SetFillBrush(kit::Brush(kit::Color(1, 1, 1, 1)));
    container->SetOutlineBrush(kit::Brush(kit::Color(1, 1, 1, 1)));
    container->SetGridBrush(kit::Brush(kit::Color(245 / 255.0, 245 / 255.0, 245 / 255.0, 1)));
    container->SetEditMode(true, kit::kEditShowGrid);
    container->SetRect(kit::Rect(0, 0, 800, 480));
    for (const Placement& p : kEveryItem) {
      kit::DiagramObject* widget = CreateToolboxWidget(p.item, p.x, p.y);
      ASSERT_NE(widget, nullptr);
      container->Add(widget, true);
    }
    container->Select(container->GetObject(0));
    canvas_.show();
    canvas_.UpdateCanvas();
    QApplication::processEvents();
    window_ = canvas_.viewport()->grab().toImage();
    picture_ = canvas_.RenderToImage();
    if (const char* path = std::getenv("VESK_CANVAS_SNAPSHOT")) window_.save(path, "PNG");
  }

  static void ExpectColour(const QColor& actual, const QColor& expected, int tolerance,
                           const char* what) {
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << what;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << what;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << what;
  }

  CDiagramContainerCtrl canvas_;
  QImage window_;
  QImage picture_;
};

TEST_F(CanvasPixels, EveryKindIsDrawnInItsOwnLook) {
  for (const QImage* image : {&window_, &picture_}) {
    const bool window = image == &window_;
    ASSERT_GE(image->width(), 800);
    ASSERT_GE(image->height(), 480);
    auto at = [&](int x, int y) { return image->pixelColor(x, y); };
    // Button: the gradient, dark at the bottom, light at the top.
    ExpectColour(at(50, 67), QColor(175, 175, 175), 8, "button bottom");
    ExpectColour(at(90, 23), QColor(250, 250, 250), 8, "button top");
    // Image Button: the placeholder picture's face.
    ExpectColour(at(150, 25), QColor(0xF2, 0xF4, 0xF7), 6, "placeholder");
    // Label: white inside, not the light-blue creation brush.
    ExpectColour(at(70, 135), Qt::white, 0, "label");
    // Check Box and Radio Button: the light-blue mark and dot.
    ExpectColour(at(28, 173), QColor(173, 216, 230), 25, "check mark");
    ExpectColour(at(28, 200), QColor(173, 216, 230), 3, "radio dot");
    // Progress Bar: the blue left half.
    ExpectColour(at(180, 110), QColor(0, 0, 255), 3, "progress bar");
    ExpectColour(at(260, 110), Qt::white, 3, "progress background");
    // Scroll Bar: the black left arrow.
    ExpectColour(at(152, 165), Qt::black, 40, "scroll arrow");
    // Bar Gauge: the blue marker.
    ExpectColour(at(27, 267), QColor(0, 0, 255), 10, "gauge marker");
    // List Box: the white list area.
    ExpectColour(at(380, 150), Qt::white, 0, "list area");
    // Circle Gauge: its file is missing, so no picture is drawn under the
    // red needle; the canvas shows through.
    const double a = 138.0 * M_PI / 180.0;
    ExpectColour(at(static_cast<int>(593 + 40 * std::cos(a)), static_cast<int>(121 + 40 * std::sin(a))),
                 QColor(255, 0, 0), 20, "needle");
    ExpectColour(at(500, 60), at(500, 460), 0, "no gauge picture");
    ExpectColour(at(600, 180), at(600, 460), 0, "no gauge picture");
    if (window) {
      // The selected button's handles are white squares with a black edge.
      EXPECT_LT(at(16, 16).red(), 100) << "handle edge";
    }
  }
}

}  // namespace
