// Dialog units to pixels for the window's font: a horizontal unit is a
// quarter of the font's average character width, a vertical one an eighth
// of its height, so that a layout given in dialog units fits its texts.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace viewer {

class DialogUnits {
 public:
  explicit DialogUnits(const QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (metrics.horizontalAdvance(sample) / 26 + 1) / 2;
    baseY_ = metrics.height();
  }
  int x(int du) const { return du * baseX_ / 4; }
  int y(int du) const { return du * baseY_ / 8; }
  QRect rect(int left, int top, int width, int height) const {
    return QRect(x(left), y(top), x(width), y(height));
  }

 private:
  int baseX_ = 6;
  int baseY_ = 13;
};

}  // namespace viewer
