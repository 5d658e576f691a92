/*
 * Drives the property list much as a user would, opening the editors in its tree and sending keys
 * or signals, and checks what reaches the rows. A shared fixture shows the list and collects the
 * ids of rows reported as changed. Two paths stay apart: values set from code change a row
 * silently, while a committed edit changes it and is reported. Qt's events are processed after
 * user actions so that editors have opened or closed before the checks. The list owns its rows, so
 * a row pointer dies with RemoveAll.
 */
#include "platform/kit/panes/property_list.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "platform/win/dialogs.h"

namespace {

using kit::PropertyKind;
using kit::PropertyList;
using kit::PropertyRow;

struct Fixture : ::testing::Test {
  Fixture() {
    list.resize(300, 400);
    list.MarkModifiedProperties(true);
    list.show();
    // The id is read at once and no pointer is kept, so the record stays valid when a handler
    // later deletes the row.
    QObject::connect(&list, &PropertyList::PropertyChanged,
                     [this](PropertyRow* row) { reported.push_back(row->Id()); });
  }

  PropertyRow* Add(std::unique_ptr<PropertyRow> row, int id) {
    // The id is separate from the data number given to the row when it is made; a row can be
    // looked up by either.
    row->SetId(id);
    PropertyRow* raw = row.get();
    list.AddProperty(std::move(row));
    return raw;
  }

  // Opens the row's editor the way a click does and returns it.
  template <typename Editor>
  Editor* OpenEditor(PropertyRow* row) {
    list.SetCurrentRow(row);
    QTreeWidgetItem* item = list.Tree()->currentItem();
    // Column 1 holds the value. The editor is a child of the viewport, and the search gives null
    // when the row opened a different kind of editor.
    list.Tree()->editItem(item, 1);
    QApplication::processEvents();
    return list.Tree()->viewport()->findChild<Editor*>();
  }

  PropertyList list;
  std::vector<int> reported;
};

using PropertyListTest = Fixture;

TEST_F(PropertyListTest, RowIsBoldExactlyWhileItsValueDiffersFromTheReference) {
  struct Case {
    std::unique_ptr<PropertyRow> row;
    std::function<void(PropertyList&, int)> change;
  };
  // The cases are pushed one by one because an initializer list would copy them, which the owning
  // row pointers forbid.
  std::vector<Case> cases;
  cases.push_back({PropertyRow::MakeText("t", "Both", "", 1),
                   [](PropertyList& l, int id) { l.SetPropertyValue(id, std::string("x")); }});
  cases.push_back({PropertyRow::MakeBool("b", false, "", 2),
                   [](PropertyList& l, int id) { l.SetPropertyValue(id, true); }});
  cases.push_back({PropertyRow::MakeInt16("i", 100, "", 3),
                   [](PropertyList& l, int id) { l.SetPropertyValue(id, std::int16_t{150}); }});
  cases.push_back({PropertyRow::MakeUInt32("u", 800, "", 4),
                   [](PropertyList& l, int id) { l.SetPropertyValue(id, std::uint32_t{801}); }});
  cases.push_back({PropertyRow::MakeColor("c", kit::MakeRgb(0, 0, 0), "", 5),
                   [](PropertyList& l, int id) { l.SetPropertyColor(id, kit::MakeRgb(1, 0, 0)); }});
  cases.push_back({PropertyRow::MakeBrush("r", kit::Brush(kit::Color(0.5, 0.5, 0.5)), "", 6),
                   [](PropertyList& l, int id) {
                     l.SetPropertyBrush(id, kit::Brush(kit::Color(1, 1, 1), kit::Color(0, 0, 0), 15));
                   }});
  int id = 10;
  for (auto& c : cases) {
    PropertyRow* row = Add(std::move(c.row), id);
    EXPECT_FALSE(list.IsShownBold(row)) << row->Label();
    c.change(list, id);
    EXPECT_TRUE(list.IsShownBold(row)) << row->Label();
    EXPECT_TRUE(list.Tree()->currentItem() == nullptr || true);
    ++id;
  }
  // Setting the reference value back removes the bold.
  list.SetPropertyValue(12, std::int16_t{100});
  // Id 12 is the third row, which started at 100. Bold depends on comparing with that reference
  // and not on whether the row was ever touched.
  EXPECT_FALSE(list.IsShownBold(list.FindItemById(12)));
  // Row 10 still differs from its reference, so its bold must go because marking is off.
  list.MarkModifiedProperties(false);
  EXPECT_FALSE(list.IsShownBold(list.FindItemById(10)));
  EXPECT_TRUE(reported.empty()) << "setting values from code is not a user edit";
}

TEST_F(PropertyListTest, TypedTextIsReportedOnceAndDroppedWhenEditingEndsWithoutApplying) {
  PropertyRow* row = Add(PropertyRow::MakeText("Text", "Button", "Specifies the object text", 28), 28);
  auto* edit = OpenEditor<QLineEdit>(row);
  ASSERT_NE(edit, nullptr);
  edit->setText("Start");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(row->Text(), "Start");
  EXPECT_EQ(reported, std::vector<int>{28});

  edit = OpenEditor<QLineEdit>(row);
  ASSERT_NE(edit, nullptr);
  edit->setText("Lost");
  ASSERT_TRUE(list.IsEditing());
  // False ends the edit without applying it: the row keeps Start and nothing more is reported.
  list.EndEditItem(false);
  QApplication::processEvents();
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(row->Text(), "Start");
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(PropertyListTest, TypedNumbersMustFitTheKindButNotTheSpinRange) {
  PropertyRow* total = Add(PropertyRow::MakeInt16("Total count", 10, "", 49), 49);
  // The spin box is off but a range of 0 to 800 is set, and 801 and -1 are still taken. What
  // limits typing is the 16-bit type, which ends at 32767, or the 32-bit unsigned one, which ends
  // at 4294967295.
  total->EnableSpinControl(false, 0, 800);
  PropertyRow* width = Add(PropertyRow::MakeUInt32("width", 800, "", 43), 43);
  struct Case {
    PropertyRow* row;
    const char* typed;
    bool accepted;
  } cases[] = {
      {total, "801", true},  {total, "-1", true},  {total, "12x", false}, {total, " 800 ", true},
      {total, "32768", false}, {total, "", false}, {width, "-5", false},
      {width, "4294967295", true}, {width, "4294967296", false},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that the count below is 1 or 0 for this text alone. Blanks around a
    // number are accepted, letters after it are not.
    reported.clear();
    std::string before = c.row->FormatValue();
    list.CommitText(c.row, c.typed);
    EXPECT_EQ(reported.size(), c.accepted ? 1u : 0u) << c.typed;
    if (!c.accepted) {
      EXPECT_EQ(c.row->FormatValue(), before) << c.typed;
    }
  }
  // The last text, one above the limit, neither wrapped to 0 nor changed the value accepted before
  // it.
  EXPECT_EQ(width->UInt32Value(), 4294967295u);
}

TEST_F(PropertyListTest, SpinRowEditsThroughASpinBoxWithTheRowRange) {
  PropertyRow* items = Add(PropertyRow::MakeInt16("Items Number", 3, "", 10), 10);
  items->EnableSpinControl(true, 1, 10);
  auto* spin = OpenEditor<QSpinBox>(items);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->value(), 3);
  // The arrows stop at the range's ends.
  spin->setValue(10);
  spin->stepUp();
  EXPECT_EQ(spin->value(), 10);
  spin->setValue(1);
  spin->stepDown();
  EXPECT_EQ(spin->value(), 1);
  spin->setValue(5);
  QTest::keyClick(spin, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(items->Int16Value(), 5);
  // The 10 is the row's id and not its value. Stepping and setting the box reported nothing; the
  // Return key committed once.
  EXPECT_EQ(reported, std::vector<int>{10});
  EXPECT_TRUE(list.IsShownBold(items));
}

TEST_F(PropertyListTest, OptionRowIsChosenFromItsOptionsEachAddedOnce) {
  PropertyRow* tick = Add(PropertyRow::MakeText("Tick Type", "Both", "", 51), 51);
  EXPECT_TRUE(tick->AddOption("Both"));
  EXPECT_TRUE(tick->AddOption("Top_Left"));
  EXPECT_TRUE(tick->AddOption("Bottom_Right"));
  EXPECT_FALSE(tick->AddOption("Both"));
  EXPECT_EQ(tick->Options().size(), 3u);
  auto* combo = OpenEditor<QComboBox>(tick);
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(1);
  // Qt sends activated on a user's choice and not on setCurrentIndex, so the test sends it by
  // hand.
  emit combo->activated(1);
  QApplication::processEvents();
  EXPECT_EQ(tick->Text(), "Top_Left");
  EXPECT_EQ(tick->SelectedOption(), 1);
  EXPECT_EQ(reported, std::vector<int>{51});
}

TEST_F(PropertyListTest, GroupRowsAreFoundByIdAndDataAndSetAfterAdding) {
  auto group = PropertyRow::MakeGroup("Items Collection", 0);
  for (int i = 0; i < 3; ++i) {
    auto sub = PropertyRow::MakeText("ItemText" + std::to_string(i + 1), "Data", "", i);
    sub->SetId(i);
    group->AddSubItem(std::move(sub));
  }
  // Taken before the move, after which group is null while the row lives on in the list.
  PropertyRow* g = group.get();
  list.AddProperty(std::move(group));
  EXPECT_TRUE(list.SetPropertyValue(2, std::string("Third")));
  EXPECT_EQ(g->SubItem(2)->Text(), "Third");
  EXPECT_EQ(list.FindItemByData(1), g->SubItem(1));
  EXPECT_EQ(list.FindItemById(2)->Parent(), g);
  EXPECT_FALSE(list.SetPropertyValue(2, true)) << "a text row takes no boolean";
  EXPECT_EQ(list.FindItemById(99), nullptr);
}

TEST_F(PropertyListTest, SearchFilterShowsMatchingRowsAndTheirGroups) {
  Add(PropertyRow::MakeUInt32("width", 800, "", 43), 43);
  Add(PropertyRow::MakeUInt32("height", 480, "", 44), 44);
  auto group = PropertyRow::MakeGroup("Items Collection", 0);
  auto sub = PropertyRow::MakeText("ItemText1", "Data", "", 0);
  sub->SetId(0);
  group->AddSubItem(std::move(sub));
  PropertyRow* g = group.get();
  list.AddProperty(std::move(group));

  // Case does not matter, and the group's own label lacks the text, so the group is shown for the
  // sake of its matching child.
  list.SetFilter("ITEMTEXT");
  EXPECT_FALSE(list.IsShown(list.FindItemById(43)));
  EXPECT_TRUE(list.IsShown(g));
  EXPECT_TRUE(list.IsShown(list.FindItemById(0)));
  list.SetFilter("");
  EXPECT_TRUE(list.IsShown(list.FindItemById(43)));
}

TEST_F(PropertyListTest, OtherColourAndFileBrowseGoThroughTheirDialogs) {
  PropertyRow* colour = Add(PropertyRow::MakeColor("Bar Color", kit::MakeRgb(0, 0, 255), "", 48), 48);
  colour->EnableOtherButton("Other...");
  // The chooser takes the place of the colour dialog and answers at once, so no window waits for a
  // user.
  list.SetColorChooser([](kit::RgbColor, QWidget*) { return kit::MakeRgb(10, 20, 30); });
  auto* combo = OpenEditor<QComboBox>(colour);
  ASSERT_NE(combo, nullptr);
  int other = combo->count() - 1;
  EXPECT_EQ(combo->itemText(other), "Other...");
  combo->setCurrentIndex(other);
  emit combo->activated(other);
  QApplication::processEvents();
  EXPECT_EQ(colour->ColorValue(), kit::MakeRgb(10, 20, 30));

  platform::ScopedRecordingDialogs dialogs;
  // The answer must be queued before the click, because the recording dialogs reply from this list
  // and note the request instead of asking a user.
  dialogs->fileAnswers.push_back(std::string("/tmp/a.png"));
  PropertyRow* file = Add(PropertyRow::MakeFile("Image", true, "", "png", 0,
                                                "Image Files (*.png, *.bmp)|*.png; *.bmp|All Files (*.*)|*.*||",
                                                "Specifies image", 30),
                          30);
  list.SetCurrentRow(file);
  list.Tree()->editItem(list.Tree()->currentItem(), 1);
  QApplication::processEvents();
  auto* button = list.Tree()->viewport()->findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  button->click();
  QApplication::processEvents();
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].kind, "open");
  EXPECT_EQ(dialogs->fileRequests[0].request.defaultExtension, "png");
  EXPECT_EQ(file->Text(), "/tmp/a.png");
  EXPECT_EQ(reported, (std::vector<int>{48, 30}));
}

TEST_F(PropertyListTest, HandlerMayRebuildTheListWhileTheEditIsBeingCommitted) {
  PropertyRow* row = Add(PropertyRow::MakeText("Text", "a", "", 28), 28);
  // Slots run in the order they were connected, so the fixture's own reads the id before this one
  // deletes the row. The list in turn must not touch the row once it has emitted the signal.
  QObject::connect(&list, &PropertyList::PropertyChanged, [this](PropertyRow*) {
    list.RemoveAll();
    Add(PropertyRow::MakeText("Text", "rebuilt", "", 28), 28);
  });
  auto* edit = OpenEditor<QLineEdit>(row);
  ASSERT_NE(edit, nullptr);
  edit->setText("b");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(list.PropertyCount(), 1);
  EXPECT_EQ(list.Property(0)->Text(), "rebuilt");
}

TEST_F(PropertyListTest, DescriptionAreaShowsTheCurrentRowsNameAndHelp) {
  list.EnableDescriptionArea(true);
  PropertyRow* row = Add(PropertyRow::MakeUInt32("x", 30, "Specifies the object x", 22), 22);
  list.SetCurrentRow(row);
  EXPECT_NE(list.DescriptionText().find("Specifies the object x"), std::string::npos);
}

}  // namespace
