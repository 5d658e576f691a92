// What the four dialog programs share around their main window: the drawn
// program icon, the About box and the window menu that opens it.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPoint;
class QWidget;

namespace platform {

// The side of a program icon, in pixels, as the About boxes show it.
inline constexpr int kProgramIconSize = 32;

// A program icon drawn in code: `paint` draws on a transparent square of
// kProgramIconSize pixels.
QIcon DrawProgramIcon(const std::function<void(QPainter&)>& paint);

// A program's About box: the caption, the icon (left out when null) beside
// the text lines, top to bottom, and the OK button below them on the right,
// which closes the box.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(const QString& caption, const QIcon& icon, const QStringList& lines,
           const QString& okText, QWidget* parent = nullptr);
};

// The window menu of a dialog program, in place of the system menu: a
// separator and the About item, shown at `globalPos`; choosing the item
// calls `showAbout`.
void ShowAboutMenu(QWidget* window, const QPoint& globalPos, const QString& itemText,
                   const std::function<void()>& showAbout);

}  // namespace platform
