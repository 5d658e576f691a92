/*
 * Paints the designer's small pictures with QPainter, so no image files are loaded for them.
 * ToolboxStrip places the DrawToolIcon pictures side by side; CommandIcon picks either a standard
 * icon of the current style or one painted through Drawn, with AlignIcon, CenterIcon and SameIcon
 * serving the layout commands. The results are pixmaps, so a QApplication must exist before any of
 * these functions is called.
 */
#include "designer/shell/app_art.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "designer/shell/command_ids.h"

namespace designer {

namespace art {

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(70, 120, 200);
const QColor kLight(173, 216, 230);

// The item is a position in the tool box, not a WidgetKind value: item 3 is the label, while
// WidgetKind 3 is the check box. A number outside 0 to 12 draws nothing.
void DrawToolIcon(QPainter& p, int item) {
  // Each icon is drawn in a 16 x 24 cell, centred on a 16 x 16 square.
  p.save();
  // The cell is 8 taller than the square, so moving down by 4 leaves 4 free above and below.
  p.translate(0, 4);
  p.setPen(QPen(kInk, 1));
  switch (item) {
    case 0:  // Button
      p.setBrush(kLight);
      // The half coordinates keep the outline sharp under antialiasing: a pen 1 wide centred on
      // 1.5 covers exactly the pixel from 1 to 2.
      p.drawRoundedRect(QRectF(1.5, 4.5, 13, 8), 2, 2);
      p.drawLine(5, 8, 11, 8);
      break;
    case 1:  // Image Button
      p.setBrush(kLight);
      p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
      p.setBrush(QColor(90, 170, 90));
      p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(7, 6), QPointF(10, 10), QPointF(13, 12)}));
      break;
    case 2:  // Toggle Button
      p.setBrush(kLight);
      p.drawRoundedRect(QRectF(1.5, 4.5, 13, 8), 4, 4);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(8.5, 5.5, 6, 6));
      break;
    case 3:  // Label
      p.setFont(QFont("Sans", 9, QFont::Bold));
      p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "A");
      break;
    case 4:  // CheckBox
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 3.5, 10, 10));
      p.setPen(QPen(kBlue, 2));
      p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 5)}));
      break;
    case 5:  // RadioButton
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
      break;
    case 6:  // Progress Bar
      p.setBrush(Qt::white);
      p.drawRect(QRectF(0.5, 5.5, 15, 6));
      // The fill starts just inside the outline, whose left edge covers 0 to 1. It takes 9 of the
      // 14 units between the edges, so the bar looks partly done.
      p.fillRect(QRectF(1, 6, 9, 5), kBlue);
      break;
    case 7:  // Scroll Bar
      p.setBrush(QColor(230, 230, 230));
      p.drawRect(QRectF(0.5, 4.5, 15, 8));
      p.setBrush(kLight);
      p.drawRect(QRectF(5.5, 5.5, 5, 6));
      break;
    case 8:  // Slider
      p.drawLine(1, 8, 15, 8);
      p.setBrush(kBlue);
      p.drawRect(QRectF(6.5, 3.5, 3, 9));
      break;
    case 9:  // List Box
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      // Three rows, at y = 4, 8 and 12.
      for (int y = 4; y <= 12; y += 4) p.drawLine(4, y, 12, y);
      break;
    case 10: {  // Circle Gauge
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(Qt::red, 1.5));
      p.drawLine(QPointF(8, 8), QPointF(12, 4));
      break;
    }
    case 11:  // Bar Gauge
      p.setBrush(Qt::white);
      p.drawRect(QRectF(0.5, 6.5, 15, 5));
      // Five ticks, at x = 2, 5, 8, 11 and 14, standing on the top edge of the bar.
      for (int x = 2; x <= 14; x += 3) p.drawLine(x, 3, x, 6);
      break;
    case 12:  // Picture
      p.setBrush(QColor(200, 225, 255));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.setBrush(QColor(90, 170, 90));
      p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6, 7), QPointF(9, 11), QPointF(14, 13)}));
      p.setBrush(QColor(250, 200, 60));
      p.drawEllipse(QRectF(9.5, 4.5, 3, 3));
      break;
  }
  p.restore();
}

// Runs the given drawing on a clear 16 x 16 pixmap. The thin ink pen is set beforehand and the
// brush starts empty, so a drawing sets only what differs.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(16, 16);
  // A new pixmap has undefined content, so it must be cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1));
  draw(p);
  return QIcon(pixmap);
}

// Bars for the layout commands: a reference line and two blocks.
QIcon AlignIcon(bool vertical, bool leading) {
  return Drawn([=](QPainter& p) {
    p.setBrush(kLight);
    // The flag names the direction in which objects are moved, not that of the line: false draws
    // an upright line for left and right, true a level one for top and bottom.
    if (!vertical) {
      int line = leading ? 2 : 13;
      p.drawLine(line, 1, line, 15);
      p.drawRect(leading ? QRectF(3.5, 3.5, 9, 3) : QRectF(3.5, 3.5, 9, 3));
      // The long block spans 3.5 to 12.5 in both cases; only the short one moves. For right
      // alignment it starts at 6.5 and is 6 wide, so it also ends at 12.5, next to the line at 13.
      p.drawRect(leading ? QRectF(3.5, 9.5, 6, 3) : QRectF(6.5, 9.5, 6, 3));
    } else {
      int line = leading ? 2 : 13;
      p.drawLine(1, line, 15, line);
      p.drawRect(leading ? QRectF(3.5, 3.5, 3, 9) : QRectF(3.5, 3.5, 3, 9));
      p.drawRect(leading ? QRectF(9.5, 3.5, 3, 6) : QRectF(9.5, 6.5, 3, 6));
    }
  });
}

// The box runs from 4.5 to 11.5, so its middle is 8, where the line lies. It is drawn second and
// its fill hides the middle of the dashes.
QIcon CenterIcon(bool horizontalLine) {
  return Drawn([=](QPainter& p) {
    p.setBrush(kLight);
    p.setPen(QPen(kBlue, 1, Qt::DashLine));
    if (horizontalLine) p.drawLine(1, 8, 15, 8);
    else p.drawLine(8, 1, 8, 15);
    p.setPen(QPen(kInk, 1));
    p.drawRect(QRectF(4.5, 4.5, 7, 7));
  });
}

// With width set, both blocks are 11 wide; otherwise they are 6 and 8, visibly unequal. With
// height set, both are 5 high instead of 3.
QIcon SameIcon(bool width, bool height) {
  return Drawn([=](QPainter& p) {
    p.setBrush(kLight);
    p.drawRect(QRectF(2.5, 2.5, width ? 11 : 6, height ? 5 : 3));
    p.drawRect(QRectF(2.5, 9.5, width ? 11 : 8, height ? 5 : 3));
  });
}

}  // namespace

QPixmap ToolboxStrip() {
  // 13 icons of 16 give the width of 208. A further icon needs a wider strip, a higher loop limit
  // and its own case in DrawToolIcon.
  QPixmap strip(208, 24);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int item = 0; item < 13; ++item) {
    // translate adds to the shift already in force, so each round must undo its own. Without that,
    // item 2 would land at 16 + 32 = 48 instead of 32.
    p.save();
    p.translate(item * 16, 0);
    DrawToolIcon(p, item);
    p.restore();
  }
  return strip;
}

QIcon CommandIcon(int command) {
  // Standard icons come from the style in force at the time of the call, so an icon fetched
  // earlier does not follow a later change of style.
  QStyle* style = QApplication::style();
  switch (command) {
    case cmd::kFileNew: return style->standardIcon(QStyle::SP_FileIcon);
    case cmd::kFileOpen: return style->standardIcon(QStyle::SP_DialogOpenButton);
    case cmd::kFileSave: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case cmd::kEditCut:
      return Drawn([](QPainter& p) {
        p.drawEllipse(QRectF(2.5, 10.5, 4, 4));
        p.drawEllipse(QRectF(9.5, 10.5, 4, 4));
        p.drawLine(5, 10, 11, 1);
        p.drawLine(11, 10, 5, 1);
      });
    case cmd::kEditCopy:
      return Drawn([](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
      });
    case cmd::kEditPaste:
      return Drawn([](QPainter& p) {
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 6.5, 8, 8));
      });
    case cmd::kEditDelete:
      return Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
      });
    case cmd::kAppAbout: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case cmd::kAlignLeft: return AlignIcon(false, true);
    case cmd::kAlignRight: return AlignIcon(false, false);
    case cmd::kAlignTop: return AlignIcon(true, true);
    case cmd::kAlignBottom: return AlignIcon(true, false);
    case cmd::kCenterVertical: return CenterIcon(false);
    case cmd::kCenterHorizontal: return CenterIcon(true);
    case cmd::kSameWidth: return SameIcon(true, false);
    case cmd::kSameHeight: return SameIcon(false, true);
    case cmd::kSameSize: return SameIcon(true, true);
    default: return QIcon();
  }
}

QPixmap AboutBanner() {
  QPixmap banner(360, 72);
  QPainter p(&banner);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 360, 72);
  gradient.setColorAt(0, QColor(21, 66, 139));
  gradient.setColorAt(1, QColor(173, 216, 230));
  // This covers the whole pixmap, which has undefined content until then. The gradient runs from
  // the dark top left corner to the light bottom right one, so the white title starts on the dark
  // end.
  p.fillRect(banner.rect(), gradient);
  p.setPen(Qt::white);
  p.setFont(QFont("Sans", 20, QFont::Bold));
  p.drawText(banner.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, "Vesk Designer");
  return banner;
}

}  // namespace art

}  // namespace designer
