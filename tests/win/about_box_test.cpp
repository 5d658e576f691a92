/*
 * Checks the program icon, the About box, the menu that opens it and the naming of controls by
 * building real Qt objects and reading them back, mostly by object name. Where a box or menu
 * blocks its caller, a zero timer queued beforehand clicks or triggers from inside the running
 * loop. What the menu test sees comes back through captured locals, checked once the call returns.
 */
#include "platform/win/about_box.h"
#include "platform/win/control_names.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

enum TestControl { IDC_SOURCE = 1000 };

QIcon RedSquare() {
  // Only the top left 4 x 4 pixels are painted, so (1, 1) must be red and (20, 20) untouched.
  return platform::DrawProgramIcon([](QPainter& p) { p.fillRect(0, 0, 4, 4, Qt::red); });
}

TEST(ProgramIcon, IsDrawnOnATransparentSquare) {
  const QImage image = RedSquare().pixmap(platform::kProgramIconSize).toImage();
  ASSERT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}

TEST(AboutBox, NamesItsPartsAfterTheirSymbolsAndShowsTheLinesInOrder) {
  platform::AboutBox about("About Tool", RedSquare(), {"Tool, Version 1.0", "A second line"}, "OK");
  EXPECT_EQ(about.objectName(), "IDD_ABOUTBOX");
  EXPECT_EQ(about.windowTitle(), "About Tool");
  const QLabel* icon = about.findChild<QLabel*>("IDR_MAINFRAME");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
  QStringList lines;
  for (const QLabel* label : about.findChildren<QLabel*>()) {
    // The icon is a QLabel as well, so it is skipped by pointer to leave the text lines.
    if (label != icon) lines << label->text();
  }
  EXPECT_EQ(lines, QStringList({"Tool, Version 1.0", "A second line"}));
  QPushButton* ok = about.findChild<QPushButton*>("IDOK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
}

TEST(AboutBox, WithoutAnIconHasOnlyItsTextsAndOkClosesIt) {
  platform::AboutBox about("Caption", QIcon(), {"Only line"}, "Confirm");
  EXPECT_EQ(about.findChild<QLabel*>("IDR_MAINFRAME"), nullptr);
  // An empty icon must add no label at all, not even a blank one.
  EXPECT_EQ(about.findChildren<QLabel*>().size(), 1);
  QTimer::singleShot(0, &about, [&about] { about.findChild<QPushButton*>("IDOK")->click(); });
  EXPECT_EQ(about.exec(), QDialog::Accepted);
}

TEST(AboutMenu, HoldsTheAboutItemBelowASeparatorAndChoosingItShowsTheBox) {
  QWidget window;
  QStringList items;
  bool shown = false;
  QTimer::singleShot(0, &window, [&items] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (const QAction* action : menu->actions()) {
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // Triggering an action from code does not close its menu, so the close below is what lets
    // ShowAboutMenu return.
    menu->actions().last()->trigger();
    menu->close();
  });
  platform::ShowAboutMenu(&window, QPoint(0, 0), "&About Tool...", [&shown] { shown = true; });
  EXPECT_EQ(items, QStringList({"-", "&About Tool..."}));
  EXPECT_TRUE(shown);
}

TEST(ControlNames, AControlIsNamedAfterItsIdAndAPartWithASuffix) {
  QObject control, part;
  NAME_CONTROL(&control, IDC_SOURCE);
  // The suffix is joined to the control's symbol with an underscore.
  NAME_CONTROL_PART(&part, IDC_SOURCE, BROWSE);
  EXPECT_EQ(control.objectName(), "IDC_SOURCE");
  EXPECT_EQ(part.objectName(), "IDC_SOURCE_BROWSE");
  QObject cancel;
  NAME_CONTROL(&cancel, IDCANCEL);
  EXPECT_EQ(cancel.objectName(), "IDCANCEL");
}

}  // namespace
