/*
 * Converts a property list's byte-string texts and its colours to Qt types and back, with texts
 * passing through UTF-8 in both directions.
 */
#include "platform/kit/panes/property_qt.h"

#include <QPainter>
#include <QPixmap>

#include "platform/win/codepage.h"

namespace kit {

QString ToQt(const std::string& ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }
std::string FromQt(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

QColor QtColor(RgbColor c) { return QColor(RgbRed(c), RgbGreen(c), RgbBlue(c)); }
RgbColor FromQtColor(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

QColor QtColor(const Color& c) {
  return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g),
                          static_cast<float>(c.b), static_cast<float>(c.a));
}

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // A one-pixel outline covers one pixel more than the given width and height, so 13 reaches the
  // last row and column of 14.
  painter.drawRect(0, 0, 13, 13);
  return QIcon(pixmap);
}

}  // namespace kit
