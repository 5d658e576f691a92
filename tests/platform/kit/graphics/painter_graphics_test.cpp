// The QPainter graphics manager, checked by the pixels it leaves in a QImage.
#include "platform/kit/graphics/image_resources.h"
#include "platform/kit/graphics/painter_graphics.h"
#include "platform/kit/graphics/picture_source.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/temp_dir.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using kit::Brush;
using kit::Color;
using kit::Point;
using kit::Rect;

const Color kRed = Color::FromRGB(255, 0, 0);
const Color kBlue = Color::FromRGB(0, 0, 255);
const Color kWhite = Color::FromRGB(255, 255, 255);

// Paints on a white 100 x 100 picture through a PainterGraphics.
QImage Paint(const std::function<void(kit::GraphicsManager&)>& draw, int w = 100, int h = 100) {
  // Starts opaque white, so untouched pixels can be told from painted ones.
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    // The inner block destroys the manager while the painter is still active; the painter then
    // ends before the image is handed back.
    kit::PainterGraphics graphics(painter);
    draw(graphics);
  }
  painter.end();
  return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Ignores alpha; any tint from antialiasing makes a pixel count as not white.
bool IsWhite(const QColor& c) { return c.red() == 255 && c.green() == 255 && c.blue() == 255; }

// The samples lie inside, right of x = 50 and below y = 40.
TEST(PainterGraphics, FillsRectangleWithSolidColour) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    g.FillRectangle(Rect(10, 10, 50, 40), Brush(kRed));
  });
  EXPECT_EQ(At(image, 30, 25), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 60, 25)));
  EXPECT_TRUE(IsWhite(At(image, 30, 45)));
}

// Covers an empty brush, a colour with zero alpha, an empty outline brush and a zero line width,
// all of which must leave the picture white.
TEST(PainterGraphics, EmptyAndNoColourBrushesDrawNothing) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    g.FillRectangle(Rect(0, 0, 100, 100), Brush());
    g.FillRectangle(Rect(0, 0, 100, 100), Brush(Color(0, 0, 0, 0)));
    g.DrawRectangle(Rect(10, 10, 90, 90), Brush(), 4.0);
    // A QPen of width 0 is a one pixel cosmetic line in Qt, so the manager has to skip this case
    // itself. Such a line would touch row 49, which the 7 pixel grid samples.
    g.DrawLine({0, 50}, {100, 50}, Brush(kRed), 0.0);  // no width, no line
  });
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 100; x += 7) ASSERT_TRUE(IsWhite(At(image, x, y))) << x << "," << y;
}

// Half-opaque blue over white leaves red at 255 * 0.5 = 127.5 and blue at 255.
TEST(PainterGraphics, BrushOpacityScalesAlpha) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    g.FillRectangle(Rect(0, 0, 100, 100), Brush(kBlue, 0.5));
  });
  const QColor c = At(image, 50, 50);
  EXPECT_NEAR(c.red(), 127, 2);
  EXPECT_NEAR(c.blue(), 255, 1);
}

// Gradient kind 1 has its first colour at the bottom edge and the second at
// the top; kind 2 its first colour at the left edge and the second at the
// right.
TEST(PainterGraphics, LinearGradientKindsPutFirstColourAtBottomOrLeft) {
  struct Case {
    int type;
    QPoint firstEnd, secondEnd;
  };
  // The samples sit one pixel in from the edges. The centre of row 98 is 1.5 % from the bottom, so
  // red is still about 251 and blue about 4, within the limits of 245 and 10.
  const Case cases[] = {{1, {50, 98}, {50, 1}}, {2, {1, 50}, {98, 50}}};
  for (const Case& c : cases) {
    const QImage image = Paint([&](kit::GraphicsManager& g) {
      g.FillRectangle(Rect(0, 0, 100, 100), Brush(kRed, kBlue, c.type));
    });
    const QColor first = At(image, c.firstEnd.x(), c.firstEnd.y());
    const QColor second = At(image, c.secondEnd.x(), c.secondEnd.y());
    EXPECT_GT(first.red(), 245) << "kind " << c.type;
    EXPECT_LT(first.blue(), 10) << "kind " << c.type;
    EXPECT_GT(second.blue(), 245) << "kind " << c.type;
    EXPECT_LT(second.red(), 10) << "kind " << c.type;
  }
}

// Checks kinds 1 to 18 only for both colours being present, not for where they lie.
TEST(PainterGraphics, EveryGradientKindPaintsBothColours) {
  for (int type = 1; type <= 18; ++type) {
    const QImage image = Paint([&](kit::GraphicsManager& g) {
      g.FillRectangle(Rect(0, 0, 100, 100), Brush(kRed, kBlue, type));
    });
    int reddish = 0, bluish = 0;
    for (int y = 0; y < 100; y += 3)
      for (int x = 0; x < 100; x += 3) {
        const QColor c = At(image, x, y);
        // The margin of 60 leaves out the purple middle of a gradient. White has equal red and
        // blue, so unpainted pixels count for neither colour.
        if (c.red() > c.blue() + 60) ++reddish;
        if (c.blue() > c.red() + 60) ++bluish;
      }
    EXPECT_GT(reddish, 0) << "kind " << type;
    EXPECT_GT(bluish, 0) << "kind " << type;
  }
}

TEST(PainterGraphics, ShapesCoverTheirInsideAndNotTheirOutside) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    // Radii 20 and 10 span y from 15 to 35, so the sample at y = 38 is outside.
    g.FillEllipse({25, 25}, 20, 10, Brush(kRed));
    // The top-left corner arc is centred at (65, 15). The middle of pixel (56, 6) is 12 away from
    // there, more than the radius of 10.
    g.FillRoundedRectangle(Rect(55, 5, 95, 45), 10, 10, Brush(kBlue));
    // The hypotenuse is the line x + y = 100: (15, 65) sums to 80 and is inside, (35, 85) sums to
    // 120 and is outside.
    g.DrawPolygon({{10, 60}, {40, 60}, {10, 90}}, Brush(kRed), Brush(kBlue));
  });
  EXPECT_EQ(At(image, 25, 25), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 25, 38)));  // below the ellipse
  EXPECT_EQ(At(image, 75, 25), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(At(image, 56, 6)));   // cut off by the rounded corner
  EXPECT_EQ(At(image, 15, 65), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 35, 85)));  // outside the hypotenuse
  const QColor edge = At(image, 25, 60);    // outlined in blue
  // Compares the channels instead of asking for pure blue, since the outline may blend with the
  // red fill at this pixel.
  EXPECT_GT(edge.blue(), edge.red());
}

// Too few points give no output even though a brush is set: a stroked two-point polygon would
// colour (50, 50), and a one-point polyline with a dot would colour (10, 10).
TEST(PainterGraphics, PolygonOfTwoPointsDrawsNothing) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    g.DrawPolygon({{10, 10}, {90, 90}}, Brush(kRed), Brush(kRed));
    g.DrawPolyline({{10, 10}}, Brush(kRed), 5.0);
  });
  EXPECT_TRUE(IsWhite(At(image, 50, 50)));
  EXPECT_TRUE(IsWhite(At(image, 10, 10)));
}

// A width of 4 on the edge at y = 20 covers 18 to 22, half on each side. Rows 19 and 20 are
// therefore red, rows 16 and 23 white, and the inside stays unfilled.
TEST(PainterGraphics, OutlineIsCentredOnTheEdge) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    g.DrawRectangle(Rect(20, 20, 80, 80), Brush(kRed), 4.0);
  });
  EXPECT_EQ(At(image, 50, 19), QColor(255, 0, 0));
  EXPECT_EQ(At(image, 50, 20), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 50, 23)));
  EXPECT_TRUE(IsWhite(At(image, 50, 16)));
  EXPECT_TRUE(IsWhite(At(image, 50, 50)));
}

TEST(PainterGraphics, ArrowHeadFillsItsTriangle) {
  // Pointing up with its apex at (50, 30); legs about 27 long.
  const QImage image = Paint([](kit::GraphicsManager& g) {
    // The apex lies one size beyond the head, 50 - 20 = 30, and a leg is 20 * 1.351 = 27. The
    // sample at (50, 60) is the tail point itself.
    g.DrawArrowHead({50, 60}, {50, 50}, 20, Brush(kRed), Brush(kRed));
  });
  EXPECT_EQ(At(image, 50, 40), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 50, 25)));
  EXPECT_TRUE(IsWhite(At(image, 50, 60)));  // no shaft
}

// Clips form a stack: each SetClipRect adds an entry and each ReleaseClipArea goes back to the one
// before. The default mode intersects with the current clip, while Replace ignores it until
// released.
TEST(PainterGraphics, ClipRectanglesNestAndRelease) {
  const QImage image = Paint([](kit::GraphicsManager& g) {
    g.SetClipRect(Rect(0, 0, 50, 100));
    g.SetClipRect(Rect(0, 0, 100, 50));  // intersects: top-left quarter
    g.FillRectangle(Rect(0, 0, 100, 100), Brush(kRed));
    g.ReleaseClipArea();  // back to the left half
    g.FillRectangle(Rect(0, 60, 100, 100), Brush(kBlue));
    g.SetClipRect(Rect(60, 0, 100, 40), kit::ClipMode::Replace);
    // Fills the whole picture, yet (25, 25) stays red because only the replaced clip is open here.
    g.FillRectangle(Rect(0, 0, 100, 100), Brush(kBlue));
    g.ReleaseClipArea();
    g.ReleaseClipArea();
    g.ReleaseClipArea();  // one too many does nothing
    g.FillRectangle(Rect(90, 90, 100, 100), Brush(kRed));
  });
  EXPECT_EQ(At(image, 25, 25), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 75, 75)));  // neither fill outside its clip
  EXPECT_EQ(At(image, 25, 75), QColor(0, 0, 255));
  EXPECT_EQ(At(image, 80, 20), QColor(0, 0, 255));  // replace ignores the half
  EXPECT_TRUE(IsWhite(At(image, 80, 45)));
  EXPECT_EQ(At(image, 95, 95), QColor(255, 0, 0));  // no clip left
}

// A clip set on the painter before the manager is created still limits it. Replace discards the
// manager's own clips but can't widen the painter's, so x = 50 stays white although the new clip
// covers it.
TEST(PainterGraphics, PainterClipIsKeptAsTheOuterBound) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setClipRect(QRect(0, 0, 30, 100));
  {
    kit::PainterGraphics g(painter);
    g.SetClipRect(Rect(0, 0, 100, 100), kit::ClipMode::Replace);
    g.FillRectangle(Rect(0, 0, 100, 100), Brush(kRed));
    g.ReleaseClipArea();
  }
  painter.end();
  EXPECT_EQ(At(image, 10, 10), QColor(255, 0, 0));
  EXPECT_TRUE(IsWhite(At(image, 50, 10)));
}

// Counts pixels that are clearly red. On white, a red edge pixel needs a little over half coverage
// to bring green below 120, so faint antialiasing isn't counted. The loops include right() and
// bottom() because QRect defines them as left + width - 1 and top + height - 1.
int RedPixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 120) ++n;
    }
  return n;
}

TEST(PainterGraphics, TextIsDrawnInItsRectangleByAlignment) {
  kit::TextFormat left;
  kit::TextFormat right;
  // In TextFormat 1 means right, unlike the horizontal code of PlacePicture, where 1 centres.
  right.alignHorz = 1;
  const QImage image = Paint(
      [&](kit::GraphicsManager& g) {
        g.DrawText("Hi", Rect(0, 0, 200, 30), left, Brush(kRed));
        g.DrawText("Hi", Rect(0, 40, 200, 70), right, Brush(kRed));
      },
      200, 80);
  EXPECT_GT(RedPixels(image, QRect(0, 0, 40, 30)), 5);
  EXPECT_EQ(RedPixels(image, QRect(100, 0, 100, 30)), 0);
  EXPECT_GT(RedPixels(image, QRect(160, 40, 40, 30)), 5);
  EXPECT_EQ(RedPixels(image, QRect(0, 40, 100, 30)), 0);
}

// The text is far wider than its 20 pixel box. Counting starts at x = 25, so glyph edges at the
// border of the box don't matter.
TEST(PainterGraphics, TextClipsOnlyWhenTheFormatAsks) {
  kit::TextFormat clipped;
  clipped.clipping = true;
  kit::TextFormat unclipped;
  const auto draw = [](const kit::TextFormat& f) {
    return Paint(
        [&](kit::GraphicsManager& g) { g.DrawText("WWWWWWWW", Rect(0, 0, 20, 30), f, Brush(kRed)); },
        200, 30);
  };
  EXPECT_EQ(RedPixels(draw(clipped), QRect(25, 0, 100, 30)), 0);
  EXPECT_GT(RedPixels(draw(unclipped), QRect(25, 0, 100, 30)), 5);
}

// Doubled text only has to be more than 1.5 times as wide, and the height only within 8 to 30, so
// the test doesn't depend on the exact metrics of the installed font.
TEST(PainterGraphics, MeasuredTextGrowsWithItsLength) {
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  kit::PainterGraphics g(painter);
  const kit::TextFormat format;
  const kit::Size one = g.MeasureText("Data", format);
  const kit::Size two = g.MeasureText("DataData", format);
  EXPECT_GT(one.height, 8.0);
  EXPECT_LT(one.height, 30.0);
  EXPECT_GT(two.width, one.width * 1.5);
  EXPECT_EQ(g.MeasureText("", format).width, 0.0);
}

// Encodes a plain picture in memory. The buffer writes straight into bytes, which therefore has to
// be declared before it.
QByteArray Png(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(PainterGraphics, DrawsPictureFilesScaledIntoTheirRectangle) {
  testsupport::TempDir dir;
  const QByteArray png = Png(4, 2, Qt::blue);
  // The length is passed along because PNG data contains zero bytes, at which a plain C string
  // would end.
  testsupport::WriteFile(dir / "p.png", std::string_view(png.data(), png.size()));
  testsupport::WriteFile(dir / "broken.png", "not a picture");
  const kit::Image picture = kit::Image::FromFile((dir / "p.png").string());
  const kit::Image broken = kit::Image::FromFile((dir / "broken.png").string());
  const kit::Image missing = kit::Image::FromFile((dir / "none.png").string());
  kit::Size sizes[3];
  const QImage image = Paint([&](kit::GraphicsManager& g) {
    sizes[0] = g.GetImageSize(picture);
    sizes[1] = g.GetImageSize(broken);
    sizes[2] = g.GetImageSize(missing);
    // Scales 4 x 2 up to 40 x 20. The sample at (45, 25) is near the far corner, so a picture
    // drawn at its own size would miss it.
    g.DrawImage(picture, Rect(10, 10, 50, 30));
    // A file that can't be decoded has size 0 x 0 and draws nothing, without disturbing the
    // picture drawn before it.
    g.DrawImage(broken, Rect(60, 60, 90, 90));
  });
  EXPECT_EQ(sizes[0], (kit::Size{4, 2}));
  EXPECT_EQ(sizes[1], (kit::Size{0, 0}));
  EXPECT_EQ(sizes[2], (kit::Size{0, 0}));
  EXPECT_EQ(At(image, 45, 25), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(At(image, 55, 25)));
  EXPECT_TRUE(IsWhite(At(image, 75, 75)));
}

// Picture files are read only when they are regular files: a folder, FIFO
// or device gives no picture at once. A picture whose name's extension is
// not its form is still read by its content.
TEST(PainterGraphics, PictureFilesAreReadByContentAndOnlyFromRegularFiles) {
  testsupport::TempDir dir;
  const QByteArray png = Png(6, 3, Qt::green);
  // PNG bytes under a .bmp name: reading by extension would fail here, reading by content gives 6
  // x 3.
  testsupport::WriteFile(dir / "named.bmp", std::string_view(png.data(), png.size()));
  std::filesystem::create_directory(dir / "folder.png");
  // Opening a FIFO for reading normally blocks until a writer comes, so a null picture isn't
  // enough: the watch also shows that the pipe was not opened at all. Reading /dev/zero, in the
  // list below, would have no end.
  testsupport::FifoWatch fifo(dir / "pipe.png");
  EXPECT_EQ(kit::PictureSize(kit::Image::FromFile((dir / "named.bmp").string())),
            (kit::Size{6, 3}));
  for (const std::string& path :
       std::vector<std::string>{(dir / "folder.png").string(), fifo.path().string(),
                                "/dev/zero"}) {
    EXPECT_TRUE(kit::DecodePicture(kit::Image::FromFile(path)).isNull()) << path;
  }
  EXPECT_FALSE(fifo.WasOpened());
}

TEST(PainterGraphics, DrawsRegisteredResourcePictures) {
  // Static because the registration gets a pointer to these bytes and isn't undone at the end of
  // the test; the data has to stay valid for as long as the entry may be used.
  static const QByteArray png = Png(3, 5, Qt::red);
  kit::RegisterImageResource(
      4242, {reinterpret_cast<const unsigned char*>(png.constData()),
             static_cast<std::size_t>(png.size())});
  const kit::Image resource = kit::Image::FromResource(4242, "PNG");
  // Nothing is registered under this number, so its size has to come back as 0 x 0.
  const kit::Image unknown = kit::Image::FromResource(4243, "PNG");
  kit::Size size, none;
  const QImage image = Paint([&](kit::GraphicsManager& g) {
    size = g.GetImageSize(resource);
    none = g.GetImageSize(unknown);
    g.DrawImage(resource, Rect(0, 0, 30, 50), 1.0);
  });
  EXPECT_EQ(size, (kit::Size{3, 5}));
  EXPECT_EQ(none, (kit::Size{0, 0}));
  EXPECT_EQ(At(image, 15, 25), QColor(255, 0, 0));
}

// With width 10 a round cap adds a radius of 5, reaching from x = 20 back to 15, so pixel 17 is
// painted. The plain line gets no style and stops at x = 20; any cap of that reach would have
// coloured pixel 16.
TEST(PainterGraphics, RoundCapsReachPastTheLineEnds) {
  kit::StrokeStyle round;
  round.startCap = round.endCap = round.dashCap = kit::stroke::kCapRound;
  round.lineJoin = kit::stroke::kJoinRound;
  const QImage image = Paint([&](kit::GraphicsManager& g) {
    g.DrawLine({20, 20}, {80, 20}, Brush(kRed), 10.0);
    g.DrawPolyline({{20, 60}, {80, 60}}, Brush(kRed), 10.0, &round);
  });
  EXPECT_TRUE(IsWhite(At(image, 16, 20)));      // flat cap ends at the point
  EXPECT_EQ(At(image, 17, 60), QColor(255, 0, 0));  // round cap goes beyond
}

}  // namespace

namespace {

// Drawing that starts outside the clip but reaches into it still shows.
TEST(PainterGraphics, SpillIntoTheClipIsStillDrawn) {
  // Skipping work by the nominal rectangle or the bare line points would lose both drawings below,
  // as each lies left of the clip at x = 30.
  kit::TextFormat unclipped;
  const QImage image = Paint(
      [&](kit::GraphicsManager& g) {
        g.SetClipRect(Rect(30, 0, 200, 100));
        g.DrawText("WWWWWWWWWW", Rect(0, 0, 20, 30), unclipped, Brush(kRed));  // runs right
        // Covers x from 18 to 32. Pixel 31 is inside the clip and shows; pixel 28 is covered by
        // the line too but cut off.
        g.DrawLine({25, 60}, {25, 90}, Brush(kBlue), 14.0);  // 7 wide on each side
        g.ReleaseClipArea();
      },
      200, 100);
  EXPECT_GT(RedPixels(image, QRect(30, 0, 100, 30)), 5);
  EXPECT_EQ(At(image, 31, 75), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(At(image, 28, 75)));  // clipped
}

// Clip rectangles go through the painter's transform just as shapes do. With a shift of 50, the
// red fill spans device x 0 to 100 but shows only from 50 to 70, and the blue one lands on 60 to
// 70.
TEST(PainterGraphics, TranslatedPainterClipsInItsOwnCoordinates) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(50, 0);
  {
    kit::PainterGraphics g(painter);
    g.SetClipRect(Rect(0, 0, 20, 20));  // device 50..70
    g.FillRectangle(Rect(-50, 0, 50, 20), Brush(kRed));
    g.FillRectangle(Rect(10, 0, 20, 10), Brush(kBlue));
  }
  painter.end();
  EXPECT_TRUE(IsWhite(At(image, 30, 10)));
  EXPECT_EQ(At(image, 55, 15), QColor(255, 0, 0));
  EXPECT_EQ(At(image, 65, 5), QColor(0, 0, 255));
  EXPECT_TRUE(IsWhite(At(image, 75, 10)));
}

}  // namespace

namespace {

// Text is placed as QPainter places it in a rectangle with the same
// alignment, whichever way the manager lays it out.
TEST(PainterGraphics, TextPlacementMatchesQtAlignment) {
  // Indexed by the TextFormat codes: 0 is left or top, 1 right or bottom, 2 centred.
  const int horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  const int vertical[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter};
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v)
      for (bool clipping : {false, true}) {
        kit::TextFormat format;
        format.alignHorz = h;
        format.alignVert = v;
        format.clipping = clipping;
        const Rect box(10, 10, 110, 50);
        const QImage ours = Paint(
            [&](kit::GraphicsManager& g) { g.DrawText("Data 42", box, format, Brush(kRed)); },
            120, 60);
        QImage theirs(120, 60, QImage::Format_ARGB32);
        theirs.fill(Qt::white);
        QPainter painter(&theirs);
        // The reference needs the same antialiasing, font and colour as the manager, or glyph
        // edges would differ even with the right placement.
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(kit::FontOf(format));
        painter.setPen(QColor(255, 0, 0));
        // QRectF takes a width and height, so 100 x 40 from (10, 10) is the same box as the edges
        // (10, 10, 110, 50) above.
        painter.drawText(QRectF(10, 10, 100, 40), horizontal[h] | vertical[v], "Data 42");
        painter.end();
        int differing = 0;
        for (int y = 0; y < 60; ++y)
          for (int x = 0; x < 120; ++x)
            if (ours.pixel(x, y) != theirs.pixel(x, y)) ++differing;
        // Allows a few of the 7200 pixels to differ; text shifted by a whole pixel would change
        // far more.
        EXPECT_LT(differing, 10) << "alignment " << h << "," << v << " clipping " << clipping;
      }
}

// Every pixel an operation paints lies inside the reach it records, on a
// zoomed and shifted painter: shapes with thick and mitred pens, text that
// runs out of its rectangle or is turned, pictures, clip rectangles.
TEST(PainterGraphics, RecordedReachHoldsEveryPaintedPixel) {
  kit::StrokeStyle sharp;
  sharp.lineJoin = kit::stroke::kJoinMiter;
  // High enough to keep the mitre of the polyline below from being cut to a bevel.
  sharp.miterLimit = 10.0f;
  kit::TextFormat loose;  // no clipping: the text runs on
  kit::TextFormat turned;
  turned.angle = 30.0;
  kit::TextFormat wrapped;
  wrapped.wordWrap = true;
  struct Case {
    const char* what;
    std::function<void(kit::GraphicsManager&)> draw;
  } cases[] = {
      {"filled ellipse", [](kit::GraphicsManager& g) { g.FillEllipse({40.3, 30.7}, 12.2, 7.9, Brush(kRed)); }},
      {"thick outline",
       [](kit::GraphicsManager& g) { g.DrawRectangle(Rect(20.5, 20.5, 60.2, 44.9), Brush(kBlue), 7.0); }},
      {"sharp mitred polyline",
       [&](kit::GraphicsManager& g) {
         // The corner at (40, 20) has a half angle whose sine is 0.6, so the mitre tip reaches 3 /
         // 0.6 = 5 above the point, not just the half width of 3. A reach grown by half the pen
         // width would miss the tip.
         g.DrawPolyline({{10, 60}, {40, 20}, {70, 60}}, Brush(kBlue), 6.0, &sharp);
       }},
      {"line with the default join",
       [](kit::GraphicsManager& g) { g.DrawPolyline({{10, 10}, {50, 14}, {12, 18}}, Brush(kRed), 4.0); }},
      {"text past its rectangle",
       [&](kit::GraphicsManager& g) {
         // The reach has to follow the laid-out text, since the box is only 20 wide and nothing
         // clips it.
         g.DrawText("a caption much wider than its box", Rect(10, 10, 30, 20), loose, Brush(kRed));
       }},
      {"turned text",
       [&](kit::GraphicsManager& g) {
         // A turn of 30 degrees moves glyphs out of the upright box, so the reach has to take the
         // rotation into account.
         g.DrawText("turned caption", Rect(20, 30, 70, 45), turned, Brush(kBlue));
       }},
      {"wrapped lines",
       [&](kit::GraphicsManager& g) {
         // The line break and the wrapping together make a block that can run out below the 15
         // high box.
         g.DrawText("one two three\nfour five six seven", Rect(5, 5, 40, 20), wrapped, Brush(kRed));
       }},
      {"clipped shape",
       [](kit::GraphicsManager& g) {
         g.SetClipRect(Rect(30, 30, 45, 40));
         // Far larger than the clip. Only the device area from (58, 48) to (83.5, 65) is painted,
         // and the reach has to hold at least that.
         g.FillRectangle(Rect(0, 0, 90, 90), Brush(kRed));
         g.ReleaseClipArea();
       }},
  };
  for (const Case& c : cases) {
    QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
    // On a transparent ground a non-zero alpha marks a painted pixel whatever its colour, even a
    // faint antialiased one.
    image.fill(Qt::transparent);
    // Declared outside the block because the manager keeps writing to it through the pointer given
    // to RecordReach.
    QRectF reach;
    {
      QPainter painter(&image);
      painter.translate(7, -3);
      // Comes after the shift, so a point p lands at 1.7 * p + (7, -3) in device pixels. The reach
      // is compared with image pixels and so has to be in device coordinates, not in those of the
      // drawing calls.
      painter.scale(1.7, 1.7);
      kit::PainterGraphics graphics(painter);
      graphics.RecordReach(&reach);
      c.draw(graphics);
    }
    // Rounds outwards to whole pixels, so a pixel that the reach covers only in part counts as
    // inside.
    const QRect bounds = reach.toAlignedRect();
    int painted = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) == 0) continue;
        ++painted;
        if (!bounds.contains(x, y)) ++outside;
      }
    }
    // Without this, a case that painted nothing would pass the check on outside pixels.
    EXPECT_GT(painted, 0) << c.what;
    EXPECT_EQ(outside, 0) << c.what << ": reach " << bounds.x() << "," << bounds.y() << " "
                          << bounds.width() << "x" << bounds.height();
  }
}

}  // namespace
