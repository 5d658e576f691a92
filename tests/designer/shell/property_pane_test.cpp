/*
 * Runs the whole designer application and checks its property pane from outside. A test places a
 * drawn, image or table object on the canvas, which selects it and refreshes the pane, then
 * commits values into rows as if they were typed. It then compares the object's fields with what
 * the rows show, which labels are bold, which message boxes were recorded and whether the document
 * counts as modified. An edit may rebuild the sheet and replace its rows, so tests look rows up by
 * identifier again after a commit instead of keeping pointers. A forced refresh is needed whenever
 * a test changes an object directly, since the pane does not follow such changes.
 */
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designer/shell/designer_app.h"
#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "designer/shell/property_grid.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/model/diagram.h"
#include "platform/kit/model/diagram_table.h"
#include "platform/win/dialogs.h"
#include "tests/support/temp_dir.h"

using namespace designer;

namespace {

using kit::PropertyRow;
namespace Id = PropertyId;

constexpr int kGroup = -1;  // the "Items Collection" heading carries no identifier

// AddWidget gives this colour to its text items, and items that the pane adds by itself are
// expected to have it too.
const kit::Color kBlack(0.0, 0.0, 0.0, 1.0);

// Starts the application before each test and ends it afterwards, so tests share no document. The
// frame, document, container and pane are borrowed from the application and are valid only between
// SetUp and TearDown.
class PropertyPaneTest : public ::testing::Test {
 protected:
  // The settings path is set before InitInstance so that start-up already works with the temporary
  // folder. If InitInstance fails, the fatal assertion leaves SetUp and the test body is skipped,
  // so the null pointers below are not used there.
  void SetUp() override {
    theApp.UseSettingsFile((dir / "settings.ini").string());
    ASSERT_TRUE(theApp.InitInstance({}));
    frame = theApp.GetMainWnd();
    doc = theApp.GetDocument();
    container = frame->GetActiveView()->GetContainer();
    pane = frame->GetPropertyPane();
    // The design's canvas is 800 x 480.
    if (container->GetRect().IsEmpty()) container->SetRect(kit::Rect(0, 0, 800, 480), false);
  }
  // Runs before the fixture's members are destroyed, so the application closes while the temporary
  // folder and the recording dialogs still exist.
  void TearDown() override { theApp.ExitInstance(); }

  kit::PropertyList& List() { return pane->List(); }
  // Gives null when the sheet has no such row. Item rows use the item's index from zero as their
  // identifier, so Row(1) is the second item, labelled "ItemText2".
  PropertyRow* Row(int id) { return List().FindItemById(id); }

  // A drawn widget of the kind with its text items, selected and shown.
  CVeskCustom* AddWidget(WidgetKind kind, std::vector<std::string> texts = {},
                         kit::Rect rect = kit::Rect(30, 40, 130, 90)) {
    // Rectangles are left, top, right, bottom, so the default one is 100 wide and 50 high.
    auto widget = std::make_unique<CVeskCustom>(rect, kit::Brush(), kit::Brush(), kit::Brush());
    // The kind has to be set before Place, because Place refreshes the pane and the rows depend on
    // the kind.
    widget->m_nShapeType = static_cast<int>(kind);
    for (const auto& text : texts) widget->AddTextItem(text, kBlack);
    return static_cast<CVeskCustom*>(Place(std::move(widget)));
  }

  // The default rectangle is 67 wide and 47 high. Tests expect exactly this size to remain when a
  // picture is refused or only stored.
  CCustomImageObject* AddImage(WidgetKind kind, kit::Rect rect = kit::Rect(10, 20, 77, 67)) {
    auto image = std::make_unique<CCustomImageObject>(rect);
    image->m_nShapeType = static_cast<int>(kind);
    return static_cast<CCustomImageObject*>(Place(std::move(image)));
  }

  // The container takes ownership and the returned pointer is borrowed. Objects placed earlier
  // stay in the container, only unselected, so a test can go back to them.
  kit::DiagramObject* Place(std::unique_ptr<kit::DiagramObject> object) {
    kit::DiagramObject* raw = container->Add(std::move(object));
    // Select adds to the selection, so without clearing it first a second placed object would give
    // a selection of two, which empties the list.
    container->ClearSelection();
    container->Select(raw);
    // No force is needed here: a newly placed object is not the one shown, so its sheet is built
    // anyway.
    frame->RefreshPropertyPane(raw, FALSE);
    return raw;
  }

  // The identifiers of every row in list order, sub-rows after their group.
  std::vector<int> Ids() {
    // Goes one level deep. A list box with three items ends in kGroup, 0, 1, 2.
    std::vector<int> ids;
    for (int i = 0; i < List().PropertyCount(); ++i) {
      PropertyRow* row = List().Property(i);
      ids.push_back(row->Id());
      for (int j = 0; j < row->SubItemsCount(); ++j) ids.push_back(row->SubItem(j)->Id());
    }
    return ids;
  }

  // Labels come in sheet order, so expected lists must follow the order of the rows and not the
  // order of the edits.
  std::vector<std::string> BoldLabels() {
    std::vector<std::string> bold;
    for (int id : Ids()) {
      // Rows are found again by identifier below, which cannot work for the heading.
      if (id == kGroup) continue;
      if (List().IsShownBold(Row(id))) bold.push_back(Row(id)->Label());
    }
    return bold;
  }

  std::vector<std::string> Messages() { return dialogs->MessageTexts(); }

  // What the "x", "y", "Width" and "Height" rows show.
  kit::Rect ShownPlacement() {
    // The rows hold a corner and a size, while kit::Rect takes two corners. With x 10, y 20, width
    // 67 and height 47 the result is 10, 20, 77, 67, which can be compared directly with
    // GetRect().
    const double x = Row(Id::X)->UInt32Value(), y = Row(Id::Y)->UInt32Value();
    return kit::Rect(x, y, x + Row(Id::Width)->UInt32Value(), y + Row(Id::Height)->UInt32Value());
  }

  // Opens the row's editor the way a click does and returns it.
  template <typename Editor>
  Editor* OpenEditor(PropertyRow* row) {
    // The current row decides which tree item is edited, so it must be set before editItem. Column
    // 1 holds the value.
    List().SetCurrentRow(row);
    List().Tree()->editItem(List().Tree()->currentItem(), 1);
    QApplication::processEvents();
    // Item views make their editors children of the viewport. The result is null when the row
    // opened no editor of the requested type, so callers check it first.
    return List().Tree()->viewport()->findChild<Editor*>();
  }

  testsupport::TempDir dir;
  // Built with the fixture, so it is in place before SetUp starts the application. It records
  // message boxes and answers file dialogs from a queue.
  platform::ScopedRecordingDialogs dialogs;
  CMainFrame* frame = nullptr;
  CDiagramEditorDoc* doc = nullptr;
  kit::DiagramContainer* container = nullptr;
  CPropertyGrid* pane = nullptr;
};

// Puts the five rows that open every drawn or image widget's sheet before the given ones.
// Head({Id::Text}) is name, x, y, width, height, text. The canvas and table sheets are laid out
// differently and do not use it.
std::vector<int> Head(std::vector<int> tail) {
  std::vector<int> ids = {Id::ObjectName, Id::X, Id::Y, Id::Width, Id::Height};
  ids.insert(ids.end(), tail.begin(), tail.end());
  return ids;
}

// ---------------------------------------------------------------- sheets

TEST_F(PropertyPaneTest, StartUpShowsTheCanvasSheetWithNothingBold) {
  // The first request with no object builds the canvas sheet.
  EXPECT_EQ(pane->Caption(), "Object Properties");
  EXPECT_TRUE(pane->IsCanvasSheetShown());
  // A null object asks for the canvas sheet, and TRUE builds it even though it is already shown.
  pane->ShowObjectSheet(nullptr, TRUE);
  EXPECT_EQ(Ids(), (std::vector<int>{Id::MultipleSelection, Id::CanvasWidth, Id::CanvasHeight}));
  EXPECT_EQ(Row(Id::MultipleSelection)->Label(), "Multiple Selection");
  EXPECT_TRUE(Row(Id::MultipleSelection)->BoolValue());
  EXPECT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 800u);
  EXPECT_EQ(Row(Id::CanvasHeight)->UInt32Value(), 480u);
  EXPECT_TRUE(BoldLabels().empty());
  // Zero flags agree with the "Multiple Selection" row being on, since the flag stands for single
  // selection.
  EXPECT_EQ(container->GetEditFlags(), 0u);

  // Asking again without force keeps the rows that are there.
  PropertyRow* before = Row(Id::CanvasWidth);
  pane->ShowObjectSheet(nullptr, FALSE);
  // The same row pointer shows that the rows were kept, not rebuilt with equal values.
  EXPECT_EQ(Row(Id::CanvasWidth), before);
  EXPECT_EQ(pane->m_pShownObject, nullptr);
}

TEST_F(PropertyPaneTest, EachKindShowsItsOwnRows) {
  using K = WidgetKind;
  // One sheet per entry. The image member chooses between the two widget classes, and texts are
  // used for drawn widgets only. The order of ids matters, because the whole list is compared.
  struct Case {
    K kind;
    bool image;
    std::vector<std::string> texts;
    std::vector<int> ids;
    const char* caption;
  } cases[] = {
      {K::Button, false, {"Button"}, Head({Id::Text}), "Object Properties"},
      {K::ImageButton, true, {}, Head({Id::FirstImage, Id::SecondImage, Id::SecondImageView}),
       "Image Properties"},
      {K::ToggleButton, true, {}, Head({Id::FirstImage, Id::SecondImage, Id::SecondImageView}),
       "Image Properties"},
      {K::CheckBox, false, {"Check"}, Head({Id::Text, Id::Checked}), "Object Properties"},
      {K::RadioButton, false, {"Radio"}, Head({Id::Text, Id::Checked}), "Object Properties"},
      {K::ListBox, false, {"Data", "Data", "Data"},
       Head({Id::ItemsNumber, Id::ItemsTextColor, Id::BackGroundColor, kGroup, 0, 1, 2}),
       "Object Properties"},
      {K::Label, false, {"Label"}, Head({Id::Text, Id::TextColor}), "Object Properties"},
      {K::Slider, false, {"Progress"},
       Head({Id::Vertical, Id::TickType, Id::TickCount, Id::TickColor}), "Object Properties"},
      {K::ScrollBar, false, {"Progress"}, Head({Id::Vertical, Id::TotalCount, Id::ViewCount}),
       "Object Properties"},
      {K::ProgressBar, false, {"Progress"},
       Head({Id::Text, Id::TextColor, Id::Vertical, Id::DivideStyle, Id::BarColor}),
       "Object Properties"},
      {K::CircleGauge, true, {},
       Head({Id::FirstImage, Id::NeedleX, Id::NeedleY, Id::NeedleLength, Id::NeedleThick,
             Id::GaugeMinValue, Id::GaugeMaxValue, Id::MinAngle, Id::MaxAngle}),
       "Image Properties"},
      {K::BarGauge, false, {"Progress"},
       Head({Id::Vertical, Id::BarMinValue, Id::BarMaxValue, Id::TickSize, Id::TickStep,
             Id::TickMajorStep}),
       "Object Properties"},
      {K::Picture, true, {}, Head({Id::FirstImage}), "Image Properties"},
      // A widget whose kind names none (a document element without custom
      // properties): head rows only, with no name.
      {K::None, false, {"Button"}, Head({}), "Object Properties"},
      {K::None, true, {}, Head({}), "Image Properties"},
  };
  for (const auto& c : cases) {
    // Names the kind in a failure message. For K::None the name is empty, so only the loop
    // position tells those two entries apart.
    SCOPED_TRACE(CPropertyGrid::GetWidgetTypeName(static_cast<unsigned>(c.kind)));
    if (c.image)
      AddImage(c.kind);
    else
      AddWidget(c.kind, c.texts);
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_EQ(pane->Caption(), c.caption);
    // For K::None both sides are the empty string, so the row exists but shows nothing.
    EXPECT_EQ(Row(Id::ObjectName)->Text(),
              CPropertyGrid::GetWidgetTypeName(static_cast<unsigned>(c.kind)));
    EXPECT_FALSE(Row(Id::ObjectName)->IsAllowEdit());
    EXPECT_TRUE(Row(Id::X)->IsAllowEdit());
    // An image widget takes its size from its picture, so its width and height are read-only while
    // its position can still be edited.
    EXPECT_EQ(Row(Id::Width)->IsAllowEdit(), !c.image);
    EXPECT_EQ(Row(Id::Height)->IsAllowEdit(), !c.image);
    // A widget with its initial values shows nothing bold.
    EXPECT_TRUE(BoldLabels().empty()) << testing::PrintToString(BoldLabels());
  }
}

// The function is static, so this test needs neither the fixture nor a running application. The
// position in the table is the kind's number, so the names must stay in enumeration order.
TEST(PropertyPaneNames, WidgetTypeNamesAreTheKindDisplayNames) {
  const char* names[] = {"Button",       "Image Button", "Toggle Button", "Check Box",
                         "Radio Button", "List Box",     "Label",         "Slider",
                         "Scroll Bar",   "Progress Bar", "Circle Gauge",  "Bar Gauge",
                         "Picture"};
  for (unsigned kind = 0; kind < 13; ++kind)
    EXPECT_EQ(CPropertyGrid::GetWidgetTypeName(kind), names[kind]);
  // The first number past the last name, its neighbour, and two huge values, the last being what
  // -1 becomes as unsigned, must give an empty name and not read past a table.
  for (unsigned kind : {13u, 14u, 0x80000000u, 0xFFFFFFFFu})
    EXPECT_EQ(CPropertyGrid::GetWidgetTypeName(kind), "") << kind;
}

TEST_F(PropertyPaneTest, NewButtonShowsItsNamePositionSizeAndText) {
  // The fractions are dropped in the rows: 12.7 shows as 12 and 34.2 as 34, the width of 100.2 as
  // 100 and the height of 50.2 as 50.
  AddWidget(WidgetKind::Button, {"Button"}, kit::Rect(12.7, 34.2, 112.9, 84.4));
  EXPECT_EQ(Row(Id::ObjectName)->Text(), "Button");
  EXPECT_EQ(Row(Id::X)->UInt32Value(), 12u);
  EXPECT_EQ(Row(Id::Y)->UInt32Value(), 34u);
  EXPECT_EQ(Row(Id::Width)->UInt32Value(), 100u);
  EXPECT_EQ(Row(Id::Height)->UInt32Value(), 50u);
  EXPECT_EQ(Row(Id::Text)->Text(), "Button");
  EXPECT_EQ(Row(Id::Text)->Help(), "Specifies the object text");
}

TEST_F(PropertyPaneTest, SameObjectIsNotBuiltAgainUnlessForcedAndANewSheetClearsTheSearch) {
  CVeskCustom* button = AddWidget(WidgetKind::Button, {"Button"});
  PropertyRow* before = Row(Id::X);
  // Moves the widget behind the pane's back, so the x row still holds 30 until a forced rebuild
  // reads 70.
  button->SetRect(kit::Rect(70, 40, 170, 90));
  pane->ShowObjectSheet(button, FALSE);
  EXPECT_EQ(Row(Id::X), before);
  EXPECT_EQ(Row(Id::X)->UInt32Value(), 30u);
  pane->ShowObjectSheet(button, TRUE);
  EXPECT_EQ(Row(Id::X)->UInt32Value(), 70u);

  // The search text and the filter are separate states: the filter is what hides rows. Both are
  // set so that the new sheet has to reset both.
  List().SetSearchText("Width");
  List().SetFilter("Width");
  EXPECT_FALSE(List().IsShown(Row(Id::X)));
  // Another object means another sheet, and rows hidden by the old filter must be visible again in
  // it.
  AddWidget(WidgetKind::CheckBox, {"Check"});
  EXPECT_EQ(List().SearchText(), "");
  EXPECT_TRUE(List().IsShown(Row(Id::X)));
  EXPECT_TRUE(List().IsShown(Row(Id::Checked)));
}

// Different kinds share the FirstImage identifier, but the row's label and filter depend on the
// kind. A plain picture does not offer *.jpg, while an image button does for both of its pictures.
TEST_F(PropertyPaneTest, PictureRowsOfferTheirOwnFilters) {
  AddImage(WidgetKind::Picture);
  EXPECT_EQ(Row(Id::FirstImage)->Label(), "Image");
  EXPECT_EQ(Row(Id::FirstImage)->Filter(),
            "Image Files (*.png, *.bmp)|*.png; *.bmp|All Files (*.*)|*.*||");
  EXPECT_EQ(Row(Id::FirstImage)->DefaultExtension(), "png");
  AddImage(WidgetKind::ImageButton);
  for (int id : {Id::FirstImage, Id::SecondImage})
    EXPECT_EQ(Row(id)->Filter(),
              "Image Files (*.png, *.jpg, *.bmp)|*.png; *.jpg; *.bmp|All Files (*.*)|*.*||");
  AddImage(WidgetKind::CircleGauge);
  EXPECT_EQ(Row(Id::NeedleThick)->Help(), "Specifies the Bar Gauge needle thick");
  EXPECT_EQ(Row(Id::GaugeMaxValue)->Int16Value(), 120);
  EXPECT_FALSE(Row(Id::GaugeMaxValue)->HasSpin());
  EXPECT_EQ(Row(Id::GaugeMaxValue)->RangeMax(), 800);
}

// Bold means that the object differs now from the reference values, not that the row was once
// edited.
TEST_F(PropertyPaneTest, RowIsBoldExactlyWhenTheObjectDiffersFromTheReference) {
  CVeskCustom* gauge = AddWidget(WidgetKind::BarGauge, {"Progress"});
  ASSERT_TRUE(BoldLabels().empty());
  List().CommitText(Row(Id::BarMaxValue), "150");
  EXPECT_EQ(gauge->m_nMaxValue, 150);
  // Forced, because the object is already the one shown and would otherwise keep its rows.
  pane->ShowObjectSheet(gauge, TRUE);
  EXPECT_EQ(Row(Id::BarMaxValue)->Int16Value(), 150);
  EXPECT_EQ(BoldLabels(), (std::vector<std::string>{"Max value"}));
  // 100 is the reference value, so going back to it removes the bold again although the field was
  // edited twice.
  List().CommitText(Row(Id::BarMaxValue), "100");
  pane->ShowObjectSheet(gauge, TRUE);
  EXPECT_TRUE(BoldLabels().empty());

  // A 32-bit field beyond 16 bits is shown by its low 16 bits.
  gauge->m_nTickStep = 0x10005;
  pane->ShowObjectSheet(gauge, TRUE);
  // 0x10005 is 65541. Its low 16 bits are 0x0005, so the row shows 5 while the field keeps the
  // full number.
  EXPECT_EQ(Row(Id::TickStep)->Int16Value(), 5);

  CVeskCustom* box = AddWidget(WidgetKind::ListBox, {"Data", "Apple", "Data"});
  EXPECT_EQ(Row(1)->Label(), "ItemText2");
  // The reference text of an item is "Data", so only the second of the three items differs.
  EXPECT_EQ(BoldLabels(), (std::vector<std::string>{"ItemText2"}));
  box->m_clrBackground = kit::Color::FromRGB(255, 255, 0);
  pane->ShowObjectSheet(box, TRUE);
  // The background row stands above the items in the sheet, so its label comes first although it
  // was changed last.
  EXPECT_EQ(BoldLabels(), (std::vector<std::string>{"Back Ground Color", "ItemText2"}));
}

TEST_F(PropertyPaneTest, TwoSelectedObjectsClearTheListButKeepTheCaption) {
  CVeskCustom* first = AddWidget(WidgetKind::Button, {"Button"});
  CCustomImageObject* second = AddImage(WidgetKind::Picture);
  container->ClearSelection();
  // The image is selected first and is also the object whose sheet is on show, so the refresh
  // below asks for nothing new by object.
  container->Select(second);
  container->Select(first);
  frame->RefreshPropertyPane(second, FALSE);
  // Having two objects selected outweighs the rule that an unforced refresh of the shown object
  // keeps its rows.
  EXPECT_EQ(List().PropertyCount(), 0);
  EXPECT_EQ(pane->Caption(), "Image Properties");
  EXPECT_EQ(pane->m_pShownObject, second);
  // An empty list is not the canvas sheet, even though neither shows a widget's rows.
  EXPECT_FALSE(pane->IsCanvasSheetShown());
}

TEST_F(PropertyPaneTest, TableSheetShowsCaptionBrushesAndItems) {
  auto owned = std::make_unique<kit::DiagramTableShape>(
      kit::Rect(5, 5, 205, 105), kit::Brush(), kit::Brush(), kit::Brush(), 3);
  owned->AddTextItem("Data", kBlack);
  owned->AddTextItem("Data", kBlack);
  // The caption is hidden before the table is placed, so the first sheet already has something
  // that differs from the reference.
  owned->ShowCaption(false);
  auto* table = static_cast<kit::DiagramTableShape*>(Place(std::move(owned)));
  EXPECT_EQ(pane->Caption(), "Table Properties");
  // Brush and caption rows come before the name here, and the name row has an identifier of its
  // own. The item rows at the end work as in a list box, with one row for each of the two items.
  EXPECT_EQ(Ids(), (std::vector<int>{Id::FillBrush, Id::OutlineBrush, Id::ShadowBrush,
                                     Id::EnableCaption, Id::Caption, Id::CaptionTextColor,
                                     Id::TableObjectName, Id::X, Id::Y, Id::Width, Id::Height,
                                     Id::CaptionFillBrush, Id::ItemsNumber, Id::ItemsTextColor,
                                     kGroup, 0, 1}));
  // The name is the widget name of the kit shape kind.
  EXPECT_EQ(Row(Id::TableObjectName)->Text(), "Check Box");
  EXPECT_FALSE(Row(Id::EnableCaption)->BoolValue());
  EXPECT_TRUE(List().IsShownBold(Row(Id::EnableCaption)));

  // A caption edit switches a hidden caption on and keeps its colours.
  List().CommitText(Row(Id::Caption), "Prices");
  EXPECT_EQ(table->GetCaption(), "Prices");
  EXPECT_TRUE(table->IsCaptionShown());
  // The test never set this grey, so it is the table's own caption brush and must survive an edit
  // of the text.
  EXPECT_EQ(table->GetCaptionFillBrush(), kit::Brush(kit::Color::FromRGB(169, 169, 169)));
  // The row shows the caption switched on, no longer bold.
  EXPECT_TRUE(Row(Id::EnableCaption)->BoolValue());
  EXPECT_FALSE(List().IsShownBold(Row(Id::EnableCaption)));

  List().CommitColor(Row(Id::CaptionTextColor), kit::MakeRgb(255, 0, 0));
  EXPECT_EQ(table->GetCaptionTextColor(), kit::Color::FromRGB(255, 0, 0));
  // Text, text colour and fill brush of the caption are edited by separate rows, and after each
  // edit the test checks that a part set earlier is still there.
  EXPECT_EQ(table->GetCaption(), "Prices");
  // A brush with two colours shows that the row passes on the whole brush and not just one colour.
  const kit::Brush stripes(kit::Color::FromRGB(0, 0, 255), kit::Color::FromRGB(255, 255, 255), 2);
  List().CommitBrush(Row(Id::CaptionFillBrush), stripes);
  EXPECT_EQ(table->GetCaptionFillBrush(), stripes);
  EXPECT_EQ(table->GetCaptionTextColor(), kit::Color::FromRGB(255, 0, 0));
  List().CommitBrush(Row(Id::FillBrush), stripes);
  EXPECT_EQ(table->GetFillBrush(), stripes);
  List().CommitBool(Row(Id::EnableCaption), false);
  EXPECT_FALSE(table->IsCaptionShown());
  List().CommitText(Row(1), "Pears");
  EXPECT_EQ(table->GetTextItem(1)->GetText(), "Pears");
}

// ---------------------------------------------------------------- edits

TEST_F(PropertyPaneTest, ItemsNumberOutsideOneToTenIsRefusedWithAMessage) {
  CVeskCustom* box = AddWidget(WidgetKind::ListBox, {"Data", "Data", "Data"});
  // 0 and 11 are the nearest values outside the range, and -3 checks that a negative number is not
  // taken for a large valid one.
  for (int n : {0, 11, -3}) {
    SCOPED_TRACE(n);
    // Cleared in each round, so that messages[0] below belongs to this value and the list holds
    // exactly one message.
    dialogs->messages.clear();
    doc->SetModifiedFlag(FALSE);
    // Typed numbers outside the spin range reach the pane, which judges them.
    List().CommitText(Row(Id::ItemsNumber), std::to_string(n));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter value between 1 and 10"}));
    EXPECT_EQ(dialogs->messages[0].caption, "Vesk Designer");
    EXPECT_EQ(box->GetTextItemCount(), 3);
    // The row goes back to the real number of items and does not keep the refused one.
    EXPECT_EQ(Row(Id::ItemsNumber)->Int16Value(), 3);
    // A refused value still marks the document modified, which also puts the asterisk in the
    // window title.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->windowTitle(), "Vesk Designer - Diagram*");
  }
}

TEST_F(PropertyPaneTest, ItemsNumberAddsDataItemsOrRemovesTheLastOnes) {
  CVeskCustom* box = AddWidget(WidgetKind::ListBox, {"a", "b", "c"});
  // Marks the first item, so that shortening the list can be seen to keep the item itself and not
  // to make a new one with the same text.
  box->SetTextColor(0, kit::Color::FromRGB(0, 128, 0));
  List().CommitText(Row(Id::ItemsNumber), "5");
  ASSERT_EQ(box->GetTextItemCount(), 5);
  // Going from three to five items adds indexes 3 and 4, and the first three are left as they are.
  for (int i : {3, 4}) {
    EXPECT_EQ(box->GetTextItem(i)->GetText(), "Data");
    EXPECT_EQ(box->GetTextItem(i)->GetTextColor(), kBlack);
  }
  // The sheet is rebuilt with a row per item.
  EXPECT_EQ(Row(Id::ItemsNumber)->Int16Value(), 5);
  EXPECT_EQ(Row(4)->Label(), "ItemText5");
  EXPECT_TRUE(Messages().empty());

  // Going from five to two removes indexes 4, 3 and 2, so "a" and "b" stay.
  List().CommitText(Row(Id::ItemsNumber), "2");
  ASSERT_EQ(box->GetTextItemCount(), 2);
  EXPECT_EQ(box->GetTextItem(0)->GetText(), "a");
  EXPECT_EQ(box->GetTextItem(0)->GetTextColor(), kit::Color::FromRGB(0, 128, 0));
  EXPECT_EQ(box->GetTextItem(1)->GetText(), "b");
  // Item rows are numbered by index, so with two items there is no row 2 any more.
  EXPECT_EQ(Row(2), nullptr);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(PropertyPaneTest, ItemsNumberTypedInItsSpinBoxRebuildsTheSheetUnderTheEditor) {
  CVeskCustom* box = AddWidget(WidgetKind::ListBox, {"Data", "Data", "Data"});
  // Uses the real editor instead of CommitText, because the rebuild then happens while the editor
  // that caused it is still open.
  auto* spin = OpenEditor<QSpinBox>(Row(Id::ItemsNumber));
  ASSERT_NE(spin, nullptr);
  spin->setValue(10);
  spin->stepUp();
  EXPECT_EQ(spin->value(), 10) << "the arrows stop at the end of the range";
  spin->setValue(4);
  // Return commits the 4. The sheet is rebuilt during this call, so spin must not be used after
  // it.
  QTest::keyClick(spin, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(box->GetTextItemCount(), 4);
  EXPECT_EQ(Row(Id::ItemsNumber)->Int16Value(), 4);
  EXPECT_EQ(Row(3)->Label(), "ItemText4");
  EXPECT_FALSE(List().IsEditing());
}

TEST_F(PropertyPaneTest, ItemTextAndItemColourEditsKeepTheOtherHalf) {
  CVeskCustom* box = AddWidget(WidgetKind::ListBox, {"a", "b", "c"});
  // The last item gets a colour of its own, so a text edit that wrote a default brush would be
  // noticed.
  box->SetTextColor(2, kit::Color::FromRGB(255, 0, 0));
  List().CommitText(Row(2), "cherry");
  EXPECT_EQ(box->GetTextItem(2)->GetText(), "cherry");
  EXPECT_EQ(box->GetTextItem(2)->GetTextBrush(), kit::Brush(kit::Color::FromRGB(255, 0, 0)));
  // There is one colour row for the whole list, so it overwrites every item's colour, including
  // the red set above, but no text.
  List().CommitColor(Row(Id::ItemsTextColor), kit::MakeRgb(0, 0, 255));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(box->GetTextItem(i)->GetTextColor(), kit::Color::FromRGB(0, 0, 255));
  EXPECT_EQ(box->GetTextItem(2)->GetText(), "cherry");
}

TEST_F(PropertyPaneTest, ButtonTextEditKeepsTheTextColour) {
  CVeskCustom* button = AddWidget(WidgetKind::Button, {"Button"});
  const kit::Color red = kit::Color::FromRGB(255, 0, 0);
  // Set on the object directly. The text row does not show the colour, so no refresh is needed
  // before the edit.
  button->SetTextColor(0, red);
  List().CommitText(Row(Id::Text), "OK");
  EXPECT_EQ(button->GetTextItem(0)->GetText(), "OK");
  EXPECT_EQ(button->GetTextItem(0)->GetTextBrush(), kit::Brush(red));
  EXPECT_TRUE(doc->IsModified());

  CVeskCustom* label = AddWidget(WidgetKind::Label, {"Label"});
  List().CommitColor(Row(Id::TextColor), kit::MakeRgb(0, 255, 0));
  EXPECT_EQ(label->GetTextItem(0)->GetTextBrush(), kit::Brush(kit::Color::FromRGB(0, 255, 0)));
  EXPECT_EQ(label->GetTextItem(0)->GetText(), "Label");
}

TEST_F(PropertyPaneTest, PositionAndSizeEditsKeepTheOtherEdges) {
  // The expected rectangles start from 30, 40, 130, 90. Moving x to 50 keeps the width of 100, so
  // the right edge becomes 150. A width of 200 keeps the left edge, so the right edge becomes 230.
  struct Case {
    int id;
    const char* value;
    kit::Rect expected;
  } cases[] = {
      {Id::X, "50", {50, 40, 150, 90}},
      {Id::Y, "7", {30, 7, 130, 57}},
      {Id::Width, "200", {30, 40, 230, 90}},
      {Id::Height, "5", {30, 40, 130, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // A new widget for each case, since the edits would otherwise add up.
    CVeskCustom* widget = AddWidget(WidgetKind::Button, {"Button"});
    List().CommitText(Row(c.id), c.value);
    EXPECT_EQ(widget->GetRect(), c.expected);
    // Read without a forced refresh: the rows must already agree with the object after the edit.
    EXPECT_EQ(ShownPlacement(), c.expected);
  }
  // A fractional width is truncated before the move, and so is the width
  // the row shows.
  CVeskCustom* widget = AddWidget(WidgetKind::Button, {"Button"}, kit::Rect(10, 10, 60.75, 30));
  List().CommitText(Row(Id::X), "20");
  // The width of 50.75 is cut to 50, and 20 + 50 puts the right edge at 70.
  EXPECT_EQ(widget->GetRect(), kit::Rect(20, 10, 70, 30));
  EXPECT_EQ(ShownPlacement(), kit::Rect(20, 10, 70, 30));
}

TEST_F(PropertyPaneTest, MultipleSelectionSetsTheEditFlagsWithTheGridState) {
  // Bit 1 is set when multiple selection is off and bit 2 when the grid is on. Grid on with
  // multiple selection off gives 2 + 1 = 3, and grid off with multiple selection on gives 0.
  struct Case {
    int grid;
    bool value;
    unsigned flags;
  } cases[] = {{1, false, 3}, {1, true, 2}, {0, false, 1}, {0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.grid << " " << c.value);
    // The edit combines this state with the row's value, so an edit of the selection row must not
    // lose the grid bit.
    pane->m_nGridState = c.grid;
    pane->ShowObjectSheet(nullptr, TRUE);
    List().CommitBool(Row(Id::MultipleSelection), c.value);
    EXPECT_TRUE(container->IsEditMode());
    EXPECT_EQ(container->GetEditFlags(), c.flags);
    // The row reads the single-selection flag back, bold when it is set.
    pane->ShowObjectSheet(nullptr, TRUE);
    EXPECT_EQ(Row(Id::MultipleSelection)->BoolValue(), c.value);
    // Multiple selection is on in the reference, so the row is bold when it is off.
    EXPECT_EQ(List().IsShownBold(Row(Id::MultipleSelection)), !c.value);
  }
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(PropertyPaneTest, CanvasWidthAndHeightResizeTheDesign) {
  pane->ShowObjectSheet(nullptr, TRUE);
  // The canvas rows write to the container, and each one changes its own side only. 800 x 480
  // becomes 1024 x 600 after both.
  List().CommitText(Row(Id::CanvasWidth), "1024");
  List().CommitText(Row(Id::CanvasHeight), "600");
  EXPECT_EQ(container->GetRect(), kit::Rect(0, 0, 1024, 600));
  pane->ShowObjectSheet(nullptr, TRUE);
  EXPECT_EQ(Row(Id::CanvasWidth)->UInt32Value(), 1024u);
  // The canvas size is not compared with the starting size: 1024 is shown plain although the
  // design began at 800.
  EXPECT_TRUE(List().IsShownBold(Row(Id::CanvasWidth)) == false);
}

TEST_F(PropertyPaneTest, WidgetFieldRowsWriteTheirFields) {
  CVeskCustom* slider = AddWidget(WidgetKind::Slider, {"Progress"});
  List().CommitText(Row(Id::TickType), "Top_Left");
  EXPECT_EQ(slider->m_strTickType, "Top_Left");
  List().CommitText(Row(Id::TickType), "Bottom_Right");
  EXPECT_EQ(slider->m_strTickType, "Bottom_Right");
  // A text that is none of the options leaves the field alone, and the row
  // shows the field.
  List().CommitText(Row(Id::TickType), "Middle");
  EXPECT_EQ(slider->m_strTickType, "Bottom_Right");
  EXPECT_EQ(Row(Id::TickType)->Text(), "Bottom_Right");
  List().CommitText(Row(Id::TickCount), "-2");
  // A negative count is stored as typed, without a range check.
  EXPECT_EQ(slider->m_nTickCount, -2);
  List().CommitBool(Row(Id::Vertical), true);
  EXPECT_TRUE(slider->m_bVertical);
  List().CommitColor(Row(Id::TickColor), kit::MakeRgb(10, 20, 30));
  EXPECT_EQ(slider->m_clrTick, kit::Color::FromRGB(10, 20, 30));

  CVeskCustom* bar = AddWidget(WidgetKind::ProgressBar, {"Progress"});
  List().CommitBool(Row(Id::DivideStyle), true);
  List().CommitColor(Row(Id::BarColor), kit::MakeRgb(255, 0, 0));
  EXPECT_TRUE(bar->m_bDivide);
  EXPECT_EQ(bar->m_clrBar, kit::Color::FromRGB(255, 0, 0));

  CCustomImageObject* gauge = AddImage(WidgetKind::CircleGauge);
  List().CommitText(Row(Id::MinAngle), "-90");
  List().CommitText(Row(Id::NeedleX), "64");
  List().CommitText(Row(Id::GaugeMaxValue), "300");
  EXPECT_EQ(gauge->m_nMinAngle, -90);
  EXPECT_EQ(gauge->m_nNeedleX, 64u);
  EXPECT_EQ(gauge->m_nMaxValue, 300u);

  // A widget row on an object of another class changes nothing.
  List().CommitText(Row(Id::Y), "3");
  EXPECT_EQ(gauge->GetRect().top, 3);
  // The rows stay in the list after the selection is cleared, so a commit still reaches the pane
  // but finds no object to write to.
  container->ClearSelection();
  List().CommitText(Row(Id::NeedleY), "9");
  // The test never set this field, so 101 is the gauge's initial value, left alone by the 9.
  EXPECT_EQ(gauge->m_nNeedleY, 101u);
}

// Each widget row writes its own field and nothing else: the widget ends
// with the custom properties (and check state) of a copy given only that
// change. Numbers go in as signed 16-bit values, so a negative number
// reaches an unsigned field as the same bits.
TEST_F(PropertyPaneTest, EachWidgetFieldRowWritesItsOwnFieldOnly) {
  using K = WidgetKind;
  // The expect function makes the same change directly on a copy, which then serves as the
  // expected result.
  struct DrawnCase {
    K kind;
    int id;
    const char* typed;  // a colour row takes the colour below instead
    std::function<void(CVeskCustom&)> expect;
  } drawn[] = {
      {K::CheckBox, Id::Checked, "False", [](CVeskCustom& w) { w.m_bChecked = FALSE; }},
      {K::ScrollBar, Id::Vertical, "True", [](CVeskCustom& w) { w.m_bVertical = TRUE; }},
      {K::ScrollBar, Id::TotalCount, "-5", [](CVeskCustom& w) { w.m_nTotalCount = -5; }},
      {K::ScrollBar, Id::ViewCount, "700", [](CVeskCustom& w) { w.m_nViewCount = 700; }},
      {K::BarGauge, Id::BarMinValue, "12", [](CVeskCustom& w) { w.m_nMinValue = 12; }},
      {K::BarGauge, Id::TickSize, "0", [](CVeskCustom& w) { w.m_nTickSize = 0; }},
      {K::BarGauge, Id::TickStep, "9", [](CVeskCustom& w) { w.m_nTickStep = 9; }},
      {K::BarGauge, Id::TickMajorStep, "32767",
       [](CVeskCustom& w) { w.m_nTickMajorStep = 32767; }},
      {K::ListBox, Id::BackGroundColor, nullptr,
       [](CVeskCustom& w) { w.m_clrBackground = kit::Color::FromRGB(10, 20, 30); }},
  };
  for (const auto& c : drawn) {
    SCOPED_TRACE(c.id);
    CVeskCustom* widget = AddWidget(c.kind, {"Data"});
    // The copy is made before the edit, since afterwards it would already contain the value under
    // test. The test owns it, and it is never added to the container.
    std::unique_ptr<CVeskCustom> expected(static_cast<CVeskCustom*>(widget->CreateCopy()));
    c.expect(*expected);
    ASSERT_NE(Row(c.id), nullptr);
    // A null text marks a colour row, whose value is always 10, 20, 30 to match the entry's expect
    // function.
    if (c.typed)
      List().CommitText(Row(c.id), c.typed);
    else
      List().CommitColor(Row(c.id), kit::MakeRgb(10, 20, 30));
    std::string name, props, expectedName, expectedProps;
    widget->SaveCustomProps(name, props);
    expected->SaveCustomProps(expectedName, expectedProps);
    // Comparing all saved properties at once also catches a value that landed in a neighbouring
    // field.
    EXPECT_EQ(props, expectedProps);
    EXPECT_EQ(widget->m_bChecked, expected->m_bChecked);
  }

  // Values go in as signed 16-bit numbers and are widened with their sign: -1 becomes 0xFFFFFFFF
  // in an unsigned field and -2 becomes 0xFFFFFFFE.
  struct ImageCase {
    int id;
    const char* typed;
    std::function<void(CCustomImageObject&)> expect;
  } image[] = {
      {Id::NeedleY, "40", [](CCustomImageObject& w) { w.m_nNeedleY = 40; }},
      {Id::NeedleLength, "0", [](CCustomImageObject& w) { w.m_nNeedleLen = 0; }},
      {Id::NeedleThick, "-1", [](CCustomImageObject& w) { w.m_nNeedleThick = 0xFFFFFFFFu; }},
      {Id::GaugeMinValue, "-2", [](CCustomImageObject& w) { w.m_nMinValue = 0xFFFFFFFEu; }},
      {Id::MaxAngle, "-30", [](CCustomImageObject& w) { w.m_nMaxAngle = -30; }},
  };
  for (const auto& c : image) {
    SCOPED_TRACE(c.id);
    CCustomImageObject* gauge = AddImage(K::CircleGauge);
    std::unique_ptr<CCustomImageObject> expected(
        static_cast<CCustomImageObject*>(gauge->CreateCopy()));
    c.expect(*expected);
    List().CommitText(Row(c.id), c.typed);
    std::string name, props, expectedName, expectedProps;
    gauge->SaveCustomProps(name, props);
    expected->SaveCustomProps(expectedName, expectedProps);
    EXPECT_EQ(props, expectedProps);
  }
}

// The change handler writes into the first selected object: a row of one
// widget class reaching it while an object of the other class (or nothing)
// is selected writes nothing, and still marks the design modified.
TEST_F(PropertyPaneTest, RowOfAnotherClassOrWithNothingSelectedWritesNothing) {
  CVeskCustom* box = AddWidget(WidgetKind::CheckBox, {"Check"});
  CCustomImageObject* gauge = AddImage(WidgetKind::CircleGauge);
  // A snapshot of an object's saved properties, used to show that nothing in it changed.
  auto propsOf = [](const kit::DiagramObject& object) {
    std::string name, props;
    object.SaveCustomProps(name, props);
    return props;
  };
  // Calls the handler directly with rows made by hand, because the sheet of the selected object
  // has no such rows. Each row lives only as long as the call.
  auto change = [this](std::unique_ptr<PropertyRow> row) {
    // Cleared before each call, so the check below shows that this very call set the flag.
    doc->SetModifiedFlag(FALSE);
    pane->OnPropertyChanged(1, row.get());
    EXPECT_TRUE(doc->IsModified());
  };
  const std::string gaugeBefore = propsOf(*gauge), boxBefore = propsOf(*box);

  // First the drawn widget is selected and gets rows of the image class, then the other way round,
  // then nothing is selected.
  container->ClearSelection();
  container->Select(box);
  change(PropertyRow::MakeInt16("Needle X", 7, "", Id::NeedleX));
  change(PropertyRow::MakeInt16("Max Angle", 7, "", Id::MaxAngle));
  // An empty path for an object that holds no picture must not lead to the message about a wrong
  // image file either.
  change(PropertyRow::MakeText("Image", "", "", Id::FirstImage));
  change(PropertyRow::MakeBool("Second Image View", true, "", Id::SecondImageView));
  EXPECT_EQ(propsOf(*box), boxBefore);
  EXPECT_EQ(box->GetRect(), kit::Rect(30, 40, 130, 90));
  EXPECT_TRUE(Messages().empty());

  container->ClearSelection();
  container->Select(gauge);
  change(PropertyRow::MakeBool("Checked", false, "", Id::Checked));
  change(PropertyRow::MakeInt16("Tick Step", 1, "", Id::TickStep));
  // The caption row belongs to tables, so it is foreign to both widget classes used here.
  change(PropertyRow::MakeText("Caption", "Prices", "", Id::Caption));
  EXPECT_EQ(propsOf(*gauge), gaugeBefore);
  // The "Checked" row with false went to the handler while the gauge was selected, so the
  // unselected check box must keep its mark.
  EXPECT_TRUE(box->m_bChecked);

  container->ClearSelection();
  change(PropertyRow::MakeText("Text", "Nothing", "", Id::Text));
  change(PropertyRow::MakeUInt32("x", 99, "", Id::X));
  // Zero items would be refused with a message if a list box were selected.
  change(PropertyRow::MakeInt16("Items Number", 0, "", Id::ItemsNumber));
  EXPECT_EQ(box->GetTextItem(0)->GetText(), "Check");
  EXPECT_EQ(box->GetRect(), kit::Rect(30, 40, 130, 90));
  EXPECT_EQ(gauge->GetRect(), kit::Rect(10, 20, 77, 67));
  // Nothing to refuse either: no object, no message.
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- pictures

class PropertyPanePictureTest : public PropertyPaneTest {
 protected:
  // Writes a real PNG file whatever the extension in the name. It uses EXPECT_TRUE because a fatal
  // assertion cannot be used in a function that returns a value.
  std::string Png(const char* name, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string path = (dir / name).string();
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
  }
};

// The widget takes the picture's size, and the rows show it at once.
TEST_F(PropertyPanePictureTest, NewPictureGivesTheWidgetItsSize) {
  struct Case {
    WidgetKind kind;
    int width, height;
  } cases[] = {
      {WidgetKind::Picture, 40, 30},
      {WidgetKind::Picture, 227, 199},
      {WidgetKind::ImageButton, 227, 199},
      {WidgetKind::CircleGauge, 12, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CCustomImageObject* picture = AddImage(c.kind);
    EXPECT_EQ(ShownPlacement(), kit::Rect(10, 20, 77, 67));
    // Every round writes to the same file name with another size, so the widget has to read the
    // file again and cannot rely on a picture kept from the path.
    const std::string path = Png("logo.png", c.width, c.height);
    List().CommitText(Row(Id::FirstImage), path);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(picture->m_strPath, path);
    EXPECT_EQ(picture->GetImage().path, path);
    // The top left corner stays and the picture's size sets the other one: 40 x 30 at 10, 20 gives
    // 10, 20, 50, 50.
    const kit::Rect grown(10, 20, 10 + c.width, 20 + c.height);
    EXPECT_EQ(picture->GetRect(), grown);
    EXPECT_EQ(ShownPlacement(), grown);
    EXPECT_EQ(Row(Id::FirstImage)->Text(), path);
  }
}

TEST_F(PropertyPanePictureTest, BrowsedPictureGoesThroughTheOpenDialog) {
  CCustomImageObject* picture = AddImage(WidgetKind::Picture);
  const std::string path = Png("chosen.bmp", 12, 8);
  // The answer has to be queued before the click, because the dialog is opened and answered during
  // it.
  dialogs->fileAnswers.push_back(path);
  auto* browse = OpenEditor<QToolButton>(Row(Id::FirstImage));
  ASSERT_NE(browse, nullptr);
  QTest::mouseClick(browse, Qt::LeftButton);
  QApplication::processEvents();
  // Exactly one dialog, and it must have received the filter of the row that was clicked.
  ASSERT_EQ(dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(dialogs->fileRequests[0].request.filter,
            "Image Files (*.png, *.bmp)|*.png; *.bmp|All Files (*.*)|*.*||");
  EXPECT_EQ(picture->m_strPath, path);
  // The picture is 12 x 8, so the corner moves to 22, 28. The file is named .bmp but holds PNG
  // data, and it is accepted.
  EXPECT_EQ(picture->GetRect(), kit::Rect(10, 20, 22, 28));
}

// The refusal rebuilds the sheet while the row's browse editor is still
// open: the editor and the row it came from are gone afterwards.
TEST_F(PropertyPanePictureTest, BrowsedFileThatIsNoPictureIsRefusedUnderItsEditor) {
  CCustomImageObject* picture = AddImage(WidgetKind::Picture);
  // The extension passes the row's filter, so only the content can cause the refusal.
  testsupport::WriteFile(dir / "notes.bmp", "these are notes, not a picture\n");
  dialogs->fileAnswers.push_back((dir / "notes.bmp").string());
  auto* browse = OpenEditor<QToolButton>(Row(Id::FirstImage));
  ASSERT_NE(browse, nullptr);
  QTest::mouseClick(browse, Qt::LeftButton);
  // Lets pending events finish before the checks, so that the closing of the editor is complete.
  QApplication::processEvents();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please choose the right image file."}));
  EXPECT_EQ(picture->m_strPath, "");
  EXPECT_EQ(picture->GetImage(), PlaceholderPicture());
  // Looked up again, because the row that opened the dialog no longer exists.
  ASSERT_NE(Row(Id::FirstImage), nullptr);
  EXPECT_EQ(Row(Id::FirstImage)->Text(), "");
  EXPECT_FALSE(List().IsEditing());

  // The list goes on working: a good picture through the same row.
  QImage good(16, 9, QImage::Format_RGB32);
  good.fill(Qt::blue);
  ASSERT_TRUE(good.save(QString::fromStdString((dir / "good.png").string()), "PNG"));
  List().CommitText(Row(Id::FirstImage), (dir / "good.png").string());
  // 16 x 9 at 10, 20 gives the corner 26, 29, which shows that the list still takes edits after
  // the refusal.
  EXPECT_EQ(picture->GetRect(), kit::Rect(10, 20, 26, 29));
}

// Opening a row's editor and moving on to another row without changing the
// value is no edit: the design is not marked modified and the object keeps
// what it has (an image widget sized by hand keeps its size).
TEST_F(PropertyPanePictureTest, LeavingAnEditorUnchangedIsNoEdit) {
  using K = WidgetKind;
  const std::string logo = Png("logo.png", 40, 30);
  struct Case {
    K kind;
    int id;
  } cases[] = {
      {K::Button, Id::Text},         {K::Button, Id::X},          {K::CheckBox, Id::Checked},
      {K::Slider, Id::TickType},     {K::ListBox, Id::ItemsNumber}, {K::ScrollBar, Id::TotalCount},
      {K::Picture, Id::FirstImage},  {K::ImageButton, Id::SecondImageView},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    kit::DiagramObject* object = nullptr;
    if (c.kind == K::Picture || c.kind == K::ImageButton) {
      // The size is 100 x 100 while the picture is 40 x 30. If the unchanged path were committed
      // again, the widget would shrink and the rectangle check would fail.
      CCustomImageObject* image = AddImage(c.kind, kit::Rect(10, 20, 110, 120));
      image->SetFirstImagePath(logo);
      // The path was set directly on the object, so the sheet must be rebuilt before the row shows
      // it.
      pane->ShowObjectSheet(image, TRUE);
      object = image;
    } else {
      object = AddWidget(c.kind, {"Data", "Data", "Data"});
    }
    std::string name, before;
    object->SaveCustomProps(name, before);
    const int items = object->GetTextItemCount();
    // Cleared after the preparation and before the editor opens, so only the editor can set it
    // again.
    doc->SetModifiedFlag(FALSE);

    // Enter in a typed editor, the same choice again in a list.
    List().SetCurrentRow(Row(c.id));
    List().Tree()->editItem(List().Tree()->currentItem(), 1);
    QApplication::processEvents();
    ASSERT_TRUE(List().IsEditing());
    QWidget* viewport = List().Tree()->viewport();
    // Option and yes/no rows open a combo box. The other rows have a line edit somewhere below the
    // viewport, since a spin box contains one too.
    if (auto* combo = viewport->findChild<QComboBox*>()) {
      // Emitting the signal with the current index stands for choosing the same entry again.
      emit combo->activated(combo->currentIndex());
    } else {
      auto* edit = viewport->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      QTest::keyClick(edit, Qt::Key_Return);
    }
    QApplication::processEvents();
    // Outside a running event loop, processEvents leaves objects waiting for deferred deletion.
    // They are deleted here so that the next round's findChild cannot return an old editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(List().IsEditing());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(object->GetRect(), c.kind == K::Picture || c.kind == K::ImageButton
                                     ? kit::Rect(10, 20, 110, 120)
                                     : kit::Rect(30, 40, 130, 90));
    std::string after;
    object->SaveCustomProps(name, after);
    // The saved properties are compared as a whole, so a silent write to another field would be
    // seen as well.
    EXPECT_EQ(after, before);
    EXPECT_EQ(object->GetTextItemCount(), items);
  }
}

TEST_F(PropertyPanePictureTest, FileThatIsNoPictureIsRefusedAndThePlaceholderShown) {
  CCustomImageObject* picture = AddImage(WidgetKind::Picture);
  const std::string path = (dir / "notes.png").string();
  testsupport::WriteFile(dir / "notes.png", "these are notes, not a picture\n");
  // Takes the typed route to the same refusal as the browse test above, with no editor open.
  List().CommitText(Row(Id::FirstImage), path);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please choose the right image file."}));
  EXPECT_EQ(dialogs->messages[0].caption, "Vesk Designer");
  // The refused path is not kept, and the row below shows the empty path that the object has.
  EXPECT_EQ(picture->m_strPath, "");
  EXPECT_EQ(picture->GetImage(), PlaceholderPicture());
  EXPECT_EQ(Row(Id::FirstImage)->Text(), "");
  EXPECT_EQ(pane->Caption(), "Image Properties");
  // The widget keeps the placeholder's size rather than none at all.
  EXPECT_EQ(picture->GetRect(), kit::Rect(10, 20, 77, 67));
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(PropertyPanePictureTest, ImageButtonKeepsShowingItsViewedPicture) {
  CCustomImageObject* button = AddImage(WidgetKind::ImageButton);
  // The two sizes differ in both directions, so the rectangle alone tells which picture the widget
  // follows.
  const std::string up = Png("up.png", 40, 30), down = Png("down.png", 50, 20);
  List().CommitText(Row(Id::SecondImage), down);
  // The first picture is viewed: the second path is stored only.
  EXPECT_EQ(button->m_strPath2, down);
  EXPECT_EQ(button->GetImage(), PlaceholderPicture());
  EXPECT_EQ(button->GetRect(), kit::Rect(10, 20, 77, 67));

  List().CommitBool(Row(Id::SecondImageView), true);
  EXPECT_TRUE(button->m_bSecondImageView);
  EXPECT_EQ(button->GetImage().path, down);
  // The view switch loads the path stored earlier and takes its size: 50 x 20 at 10, 20 gives 60,
  // 40.
  EXPECT_EQ(button->GetRect(), kit::Rect(10, 20, 60, 40));
  EXPECT_EQ(ShownPlacement(), kit::Rect(10, 20, 60, 40));

  List().CommitText(Row(Id::FirstImage), up);
  EXPECT_EQ(button->m_strPath, up);
  // Now the first picture is the hidden one, so its new path is stored while image and size still
  // follow the second.
  EXPECT_EQ(button->GetImage().path, down);
  EXPECT_EQ(button->GetRect(), kit::Rect(10, 20, 60, 40));

  List().CommitBool(Row(Id::SecondImageView), false);
  EXPECT_EQ(button->GetImage().path, up);
  // Back to the first picture, 40 x 30, with the path that was stored while it was hidden.
  EXPECT_EQ(button->GetRect(), kit::Rect(10, 20, 50, 50));
  EXPECT_EQ(ShownPlacement(), kit::Rect(10, 20, 50, 50));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PropertyPanePictureTest, BadSecondPictureWhileViewedIsRefused) {
  CCustomImageObject* button = AddImage(WidgetKind::ToggleButton);
  // Makes the second picture the viewed one, so its file has to be loaded as soon as the path is
  // entered.
  button->m_bSecondImageView = true;
  // The content begins with the BMP signature but no valid header follows, so looking at the first
  // two bytes is not enough to accept it.
  testsupport::WriteFile(dir / "broken.bmp", "BM not really");
  List().CommitText(Row(Id::SecondImage), (dir / "broken.bmp").string());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please choose the right image file."}));
  EXPECT_EQ(button->m_strPath2, "");
  EXPECT_EQ(button->GetImage(), PlaceholderPicture());
  EXPECT_EQ(Row(Id::SecondImage)->Text(), "");
}

}  // namespace
