#include "platform/win/about_box.h"

#include "platform/win/control_names.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

QIcon DrawProgramIcon(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(kProgramIconSize, kProgramIconSize);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    paint(painter);
  }
  return QIcon(pixmap);
}

AboutBox::AboutBox(const QString& caption, const QIcon& icon, const QStringList& lines,
                   const QString& okText, QWidget* parent)
    : QDialog(parent) {
  NAME_CONTROL(this, IDD_ABOUTBOX);
  setWindowTitle(caption);
  auto* row = new QHBoxLayout;
  if (!icon.isNull()) {
    auto* picture = new QLabel(this);
    NAME_CONTROL(picture, IDR_MAINFRAME);
    picture->setPixmap(icon.pixmap(kProgramIconSize, kProgramIconSize));
    row->addWidget(picture, 0, Qt::AlignTop);
  }
  auto* texts = new QVBoxLayout;
  for (const QString& line : lines) texts->addWidget(new QLabel(line, this));
  row->addLayout(texts, 1);
  auto* ok = new QPushButton(okText, this);
  NAME_CONTROL(ok, IDOK);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

void ShowAboutMenu(QWidget* window, const QPoint& globalPos, const QString& itemText,
                   const std::function<void()>& showAbout) {
  QMenu menu(window);
  menu.addSeparator();
  menu.addAction(itemText, window, showAbout);
  menu.exec(globalPos);
}

}  // namespace platform
