/*
 * Checks that pressing a toolbox button selects it alone and reports page and button, and that the
 * selection can be cleared from code.
 */
#include "platform/kit/panes/toolbox.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(ToolBoxTest, PressSelectsOneButtonAndReportsItAndClearingSelectsNone) {
  kit::ToolBox box;
  // A strip 208 wide cut at 16 has room for 13 pictures, yet the three labels decide the number of
  // buttons; the icon height is the strip's own 24.
  QPixmap strip(208, 24);
  strip.fill(Qt::gray);
  box.AddToolsPage("Vesk Object", strip, 16, "Button\nImage Button\nToggle Button");
  box.show();
  ASSERT_EQ(box.ButtonCount(0), 3);
  EXPECT_EQ(box.ButtonLabel(0, 1), "Image Button");
  EXPECT_EQ(box.Button(0, 0)->iconSize(), QSize(16, 24));
  EXPECT_EQ(box.SelectedButton(), -1);

  std::vector<std::pair<int, int>> pressed;
  QObject::connect(&box, &kit::ToolBox::ButtonPressed,
                   [&](int page, int button) { pressed.emplace_back(page, button); });
  QTest::mouseClick(box.Button(0, 2), Qt::LeftButton);
  EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{0, 2}}));
  EXPECT_EQ(box.SelectedPage(), 0);
  EXPECT_EQ(box.SelectedButton(), 2);
  EXPECT_TRUE(box.Button(0, 2)->isChecked());

  QTest::mouseClick(box.Button(0, 0), Qt::LeftButton);
  EXPECT_FALSE(box.Button(0, 2)->isChecked());
  EXPECT_TRUE(box.Button(0, 0)->isChecked());

  // Button -1 selects none, so the checked button has to be released too.
  box.SetSelected(0, -1);
  EXPECT_EQ(box.SelectedButton(), -1);
  EXPECT_FALSE(box.Button(0, 0)->isChecked());
}

}  // namespace
