// Every kind rendered through the QPainter graphics manager on Qt's
// offscreen platform, checked at a few chosen pixels: fill colours,
// outlines, the check mark, the needle, pictures.
#include "designer/widgets/widget_drawing.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/graphics/object_drawer.h"
#include "platform/kit/graphics/painter_graphics.h"
#include "tests/designer/widgets/widget_fixtures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace designer;

namespace {

using drawing_test::MakeDrawn;
using drawing_test::MakeImage;

// A grey canvas, so that white fills show.
const QColor kCanvas(200, 200, 200);

struct Scene {
  std::vector<std::unique_ptr<kit::DiagramObject>> widgets;

  CVeskCustom& Drawn(WidgetKind kind, double x, double y, double w, double h) {
    auto widget = MakeDrawn(kind, x, y, w, h);
    CVeskCustom& ref = *widget;
    widgets.push_back(std::move(widget));
    return ref;
  }
  CCustomImageObject& Image(WidgetKind kind, double x, double y, double w, double h) {
    auto widget = MakeImage(kind, x, y, w, h);
    CCustomImageObject& ref = *widget;
    widgets.push_back(std::move(widget));
    return ref;
  }
};

// Every kind at its toolbox size, and vertical forms of the oriented kinds.
Scene EveryKind() {
  widget_drawing::RegisterWidgetPictures();
  Scene s;
  s.Drawn(WidgetKind::Button, 20, 20, 100, 50);
  s.Image(WidgetKind::ImageButton, 140, 20, 67, 47);
  s.Image(WidgetKind::ToggleButton, 220, 20, 134, 47);
  s.Drawn(WidgetKind::CheckBox, 20, 90, 100, 20);
  s.Drawn(WidgetKind::RadioButton, 20, 120, 100, 20);
  s.Drawn(WidgetKind::ListBox, 140, 90, 140, 78);
  s.Drawn(WidgetKind::Label, 20, 150, 100, 50);
  s.Drawn(WidgetKind::Slider, 300, 90, 100, 40);
  s.Drawn(WidgetKind::ScrollBar, 300, 140, 150, 30);
  s.Drawn(WidgetKind::ProgressBar, 300, 190, 150, 40).m_bDivide = TRUE;
  CCustomImageObject& gauge = s.Image(WidgetKind::CircleGauge, 480, 20, 227, 199);
  gauge.SetImage(kit::Image::FromResource(kGaugePictureId), false);
  s.Drawn(WidgetKind::BarGauge, 20, 240, 200, 50);
  s.Image(WidgetKind::Picture, 240, 240, 67, 47);
  s.Drawn(WidgetKind::Slider, 330, 250, 40, 100).m_bVertical = TRUE;
  s.Drawn(WidgetKind::ScrollBar, 390, 250, 30, 150).m_bVertical = TRUE;
  CVeskCustom& bar = s.Drawn(WidgetKind::ProgressBar, 440, 250, 40, 150);
  bar.m_bVertical = TRUE;
  bar.m_bDivide = TRUE;
  s.Drawn(WidgetKind::BarGauge, 500, 250, 80, 200).m_bVertical = TRUE;
  // A bar gauge made as small as a check box: its labels fall below it.
  s.Drawn(WidgetKind::BarGauge, 620, 300, 100, 20);
  return s;
}

QImage Render(Scene& scene) {
  kit::InstallStandardObjectDrawer();
  QImage image(800, 480, QImage::Format_ARGB32);
  image.fill(kCanvas);
  QPainter painter(&image);
  {
    kit::PainterGraphics graphics(painter);
    const kit::Rect clip(0, 0, 800, 480);
    for (auto& widget : scene.widgets) widget->OnDraw(&graphics, clip, kit::kDrawStatic);
  }
  painter.end();
  // Kept for a look by hand when asked: VESK_DRAWING_SNAPSHOT=/path/file.png
  if (const char* snapshot = std::getenv("VESK_DRAWING_SNAPSHOT")) image.save(snapshot, "PNG");
  return image;
}

class WidgetPixels : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene_ = new Scene(EveryKind());
    image_ = new QImage(Render(*scene_));
  }
  static void TearDownTestSuite() {
    delete image_;
    delete scene_;
  }
  static QColor At(int x, int y) { return image_->pixelColor(x, y); }

  static Scene* scene_;
  static QImage* image_;
};

Scene* WidgetPixels::scene_ = nullptr;
QImage* WidgetPixels::image_ = nullptr;

void ExpectColour(const QColor& actual, const QColor& expected, int tolerance, const char* what) {
  EXPECT_NEAR(actual.red(), expected.red(), tolerance) << what;
  EXPECT_NEAR(actual.green(), expected.green(), tolerance) << what;
  EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << what;
}

TEST_F(WidgetPixels, ButtonGradientIsDarkAtTheBottomAndLightAtTheTop) {
  ExpectColour(At(70, 68), QColor(175, 175, 175), 8, "bottom");
  ExpectColour(At(70, 22), QColor(250, 250, 250), 8, "top");
  EXPECT_LT(At(70, 20).red(), 200) << "black outline on the top edge";
  ExpectColour(At(20, 20), kCanvas, 12, "rounded corner left open");
}

TEST_F(WidgetPixels, LabelIsWhiteInside) { ExpectColour(At(70, 190), Qt::white, 0, "label"); }

TEST_F(WidgetPixels, CheckMarkAndRadioDotAreLightBlue) {
  // Check box at (20, 90), square top 92: the mark's lowest point (28, 104).
  ExpectColour(At(28, 103), QColor(173, 216, 230), 25, "check mark");
  ExpectColour(At(28, 130), QColor(173, 216, 230), 3, "radio dot");
  ExpectColour(At(33, 105), kCanvas, 3, "square not filled");
  EXPECT_LT(At(20, 100).red(), 150) << "square outline";
}

TEST_F(WidgetPixels, ProgressBarIsBlueBetweenWhiteSeparators) {
  ExpectColour(At(311, 210), QColor(0, 0, 255), 3, "bar");
  ExpectColour(At(303, 210), Qt::white, 3, "first separator");
  ExpectColour(At(420, 210), Qt::white, 3, "right half background");
  ExpectColour(At(460, 380), QColor(0, 0, 255), 3, "vertical bar, lower half");
  ExpectColour(At(460, 300), Qt::white, 3, "vertical bar, upper half");
}

TEST_F(WidgetPixels, ScrollBarArrowIsBlackOnTheButtonFace) {
  ExpectColour(At(312, 155), Qt::black, 30, "left arrow");
  const QColor face = At(304, 145);
  EXPECT_GT(face.red(), 190);
  EXPECT_LT(face.red(), 250);
}

TEST_F(WidgetPixels, SliderTrackIsGreyAndTicksAreBlack) {
  const QColor track = At(350, 111);
  EXPECT_LT(track.red(), 211);
  EXPECT_GT(track.red(), 90);
  EXPECT_EQ(track.red(), track.blue());
  EXPECT_LT(At(305, 93).red(), 130) << "first top tick at x = 305";
}

TEST_F(WidgetPixels, ListBoxAreaIsWhiteBesideItsScrollBar) {
  ExpectColour(At(200, 160), Qt::white, 0, "list area");
  EXPECT_LT(At(265, 98).red(), 120) << "up arrow of the fixed scroll bar";
}

TEST_F(WidgetPixels, BarGaugeMarkerIsBlue) {
  ExpectColour(At(27, 247), QColor(0, 0, 255), 10, "horizontal marker");
  ExpectColour(At(507, 440), QColor(0, 0, 255), 10, "vertical marker");
}

// Whether any pixel of the area, right and bottom edges included, is dark:
// part of a black text.
bool Inked(const QImage& image, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (image.pixelColor(x, y).red() < 150) return true;
  return false;
}

TEST_F(WidgetPixels, BarGaugeLabelsStandApartInTheDesktopFont) {
  // The default gauge at (20, 240) labels every major value, 18 apart: "10"
  // stands between "0" and "20".
  EXPECT_TRUE(Inked(*image_, 41, 271, 54, 285)) << "label 10 of the default gauge";
  // The gauge 100 x 20 at (620, 300) has its major values 8 apart: "10"
  // would run into "0" and "20", so it is left out. (Its label rectangles
  // start below its bottom edge.)
  EXPECT_TRUE(Inked(*image_, 622, 322, 628, 346)) << "label 0";
  EXPECT_FALSE(Inked(*image_, 631, 322, 636, 346)) << "no label 10";
}

TEST_F(WidgetPixels, CircleGaugeShowsItsPictureAndTheRedNeedle) {
  const double cx = 480 + 113, cy = 20 + 101;
  const double a = 138.0 * M_PI / 180.0;
  const int nx = static_cast<int>(cx + 40 * std::cos(a));
  const int ny = static_cast<int>(cy + 40 * std::sin(a));
  ExpectColour(At(nx, ny), QColor(255, 0, 0), 20, "needle halfway");
  ExpectColour(At(593, 71), QColor(0x2B, 0x2F, 0x36), 6, "dial face");
}

TEST_F(WidgetPixels, PicturesShowThePlaceholderScaledToFit) {
  ExpectColour(At(250, 245), QColor(0xF2, 0xF4, 0xF7), 6, "placeholder background");
  // The toggle button is twice as wide as the picture: centred, unscaled.
  ExpectColour(At(225, 43), kCanvas, 3, "left of the centred picture");
  ExpectColour(At(260, 25), QColor(0xF2, 0xF4, 0xF7), 6, "centred placeholder");
}

}  // namespace
