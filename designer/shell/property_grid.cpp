#include "designer/shell/property_grid.h"

#include <QDockWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "designer/shell/app_title.h"
#include "designer/widgets/widget_drawing.h"
#include "designer/widgets/widgets.h"
#include "platform/kit/model/diagram.h"
#include "platform/kit/model/diagram_table.h"
#include "platform/kit/graphics/picture_source.h"
#include "platform/win/codepage.h"
#include "platform/win/dialogs.h"

namespace designer {

// Everything of an edited row, read before any effect can delete the row.
struct EditedValue {
  std::string text;
  bool flag = false;
  std::int16_t int16 = 0;
  std::uint32_t uint32 = 0;
  kit::Color color;
  kit::Brush brush;
  int option = -1;
};

namespace {

using kit::PropertyRow;
namespace Id = PropertyId;

constexpr const char* kOther = "Other...";

const kit::RgbColor kRgbBlack = kit::MakeRgb(0, 0, 0);

// Positions and sizes are truncated toward zero and shown unsigned.
std::uint32_t ToUInt32(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(value)));
}

// A 32-bit field shown by its low 16 bits.
std::int16_t ToInt16(long long value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

int Component(double c) {
  const int v = static_cast<int>(std::floor(c * 255.0 + 0.5));
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

kit::RgbColor ToRgb(const kit::Color& color) {
  return kit::MakeRgb(Component(color.r), Component(color.g), Component(color.b));
}

kit::Color FromRgb(kit::RgbColor rgb) {
  return kit::Color::FromRGB(kit::RgbRed(rgb), kit::RgbGreen(rgb), kit::RgbBlue(rgb), 1.0);
}

bool KindIn(int kind, std::initializer_list<WidgetKind> kinds) {
  for (WidgetKind k : kinds)
    if (kind == static_cast<int>(k)) return true;
  return false;
}

std::string ItemLabel(int index) {
  char label[32];
  std::snprintf(label, sizeof label, "ItemText%d", index + 1);
  return label;
}

void AddListRow(kit::PropertyList& list, std::unique_ptr<PropertyRow> row, int id) {
  row->SetId(id);
  list.AddProperty(std::move(row), true, true);
}

template <class Widget>
bool FlagOf(const Widget& widget, const WidgetField<Widget>& field) {
  return field.type == FieldType::Flag ? FieldOf<bool>(widget, field)
                                       : FieldOf<int>(widget, field) != FALSE;
}

template <class Widget>
std::int16_t NumberOf(const Widget& widget, const WidgetField<Widget>& field) {
  return ToInt16(field.type == FieldType::UInt
                     ? static_cast<long long>(FieldOf<unsigned>(widget, field))
                     : static_cast<long long>(FieldOf<int>(widget, field)));
}

// The row of one widget field, created with its reference value: a fresh
// widget's value, or the value shown.
template <class Widget>
void AddFieldRow(kit::PropertyList& list, const Widget& widget, const WidgetField<Widget>& field) {
  const Widget& reference = field.referenceIsValue ? widget : InitialWidget<Widget>();
  const int id = field.id;
  switch (field.type) {
    case FieldType::Bool:
    case FieldType::Flag:
      AddListRow(list, PropertyRow::MakeBool(field.label, FlagOf(reference, field), field.help, id),
                 id);
      break;
    case FieldType::Int:
    case FieldType::UInt: {
      auto row = PropertyRow::MakeInt16(field.label, NumberOf(reference, field), field.help, id);
      if (field.maximum != 0) row->EnableSpinControl(false, 0, field.maximum);
      AddListRow(list, std::move(row), id);
      break;
    }
    case FieldType::Color: {
      auto row = PropertyRow::MakeColor(field.label, ToRgb(FieldOf<kit::Color>(reference, field)),
                                        field.help, id);
      row->EnableOtherButton(kOther);
      AddListRow(list, std::move(row), id);
      break;
    }
    case FieldType::Choice: {
      auto row = PropertyRow::MakeText(field.label, FieldOf<std::string>(reference, field),
                                       field.help, id);
      // A row with options is edited by choosing one of them.
      for (const char* option : field.options) row->AddOption(option);
      AddListRow(list, std::move(row), id);
      break;
    }
    case FieldType::Picture:
      AddListRow(list,
                 PropertyRow::MakeFile(field.label, true, FieldOf<std::string>(reference, field),
                                       "png", 0, field.filter, field.help, id),
                 id);
      break;
    case FieldType::Kind:
      break;  // shown as the object name
  }
}

// The widget's value of the field, shown in its row.
template <class Widget>
void ShowFieldValue(kit::PropertyList& list, const Widget& widget,
                    const WidgetField<Widget>& field) {
  const int id = field.id;
  switch (field.type) {
    case FieldType::Bool:
    case FieldType::Flag:
      list.SetPropertyValue(id, FlagOf(widget, field));
      break;
    case FieldType::Int:
    case FieldType::UInt:
      list.SetPropertyValue(id, NumberOf(widget, field));
      break;
    case FieldType::Color:
      list.SetPropertyColor(id, ToRgb(FieldOf<kit::Color>(widget, field)));
      break;
    case FieldType::Choice:
    case FieldType::Picture:
      list.SetPropertyValue(id, FieldOf<std::string>(widget, field));
      break;
    case FieldType::Kind:
      break;
  }
}

// The fields that the widget's kind shows, in the order of their
// identifiers.
template <class Widget>
std::vector<const WidgetField<Widget>*> ShownFields(const Widget& widget) {
  std::vector<const WidgetField<Widget>*> shown;
  for (const auto& field : Widget::Fields())
    if (field.id != kNoPaneRow && field.kinds.Has(widget.m_nShapeType)) shown.push_back(&field);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto* a, const auto* b) { return a->id < b->id; });
  return shown;
}

template <class Widget>
void AddFieldRows(kit::PropertyList& list, const Widget& widget) {
  for (const auto* field : ShownFields(widget)) AddFieldRow(list, widget, *field);
}

template <class Widget>
void ShowFieldValues(kit::PropertyList& list, const Widget& widget) {
  for (const auto* field : ShownFields(widget)) ShowFieldValue(list, widget, *field);
}

// Writes the edited value into the widget field whose row it is; a row
// that names no field of the widget's class writes nothing.
template <class Widget>
void ApplyFieldEdit(Widget& widget, int id, const EditedValue& value) {
  for (const auto& field : Widget::Fields()) {
    if (field.id != id) continue;
    // An int16 value widened with its sign (unsigned fields take the same bits).
    const int wide = value.int16;
    switch (field.type) {
      case FieldType::Bool:
        FieldOf<int>(widget, field) = value.flag ? TRUE : FALSE;
        break;
      case FieldType::Flag:
        FieldOf<bool>(widget, field) = value.flag;
        break;
      case FieldType::Int:
        FieldOf<int>(widget, field) = wide;
        break;
      case FieldType::UInt:
        FieldOf<unsigned>(widget, field) = static_cast<unsigned>(wide);
        break;
      case FieldType::Color:
        FieldOf<kit::Color>(widget, field) = value.color;
        break;
      case FieldType::Choice:
        // Any other text than one of the options leaves the field as it is.
        if (value.option >= 0 && value.option < static_cast<int>(field.options.size()))
          FieldOf<std::string>(widget, field) = field.options[value.option];
        break;
      case FieldType::Picture:
        FieldOf<std::string>(widget, field) = value.text;
        break;
      case FieldType::Kind:
        break;
    }
    return;
  }
}

EditedValue ReadEditedValue(const PropertyRow& row) {
  EditedValue value;
  value.text = row.Text();
  value.flag = row.BoolValue();
  value.int16 = row.Int16Value();
  value.uint32 = row.UInt32Value();
  value.color = FromRgb(row.ColorValue());
  value.brush = row.BrushValue();
  value.option = row.SelectedOption();
  return value;
}

// The text item whose text the row edits: the item of its number for the
// item rows 0 to 9, the first for "Text".
std::optional<int> EditedTextItem(int id) {
  if (id >= 0 && id <= 9) return id;
  if (id == Id::Text) return 0;
  return std::nullopt;
}

// A list holds 1 to 10 items: n - 1 taken as an unsigned 16-bit number is
// at most 9.
bool ItemCountAccepted(std::int16_t count) { return static_cast<std::uint16_t>(count - 1) <= 9; }

// The canvas's edit flags for the "Multiple Selection" value: single
// selection when it is off, the grid lines while the grid is on.
unsigned CanvasEditFlags(bool multipleSelection, int gridState) {
  unsigned flags = 0;
  if (!multipleSelection) flags |= kit::kEditSingleSelection;
  if (gridState != 0) flags |= kit::kEditShowGrid;
  return flags;
}

// The rectangle after an "x", "y", "Width" or "Height" edit: a move keeps
// the size (truncated toward zero), a size keeps the left and top edges.
kit::Rect PlacedRect(kit::Rect r, int id, std::uint32_t value) {
  const double edge = static_cast<double>(value);
  if (id == Id::X) {
    const double w = std::trunc(r.right - r.left);
    r.left = edge;
    r.right = edge + w;
  } else if (id == Id::Y) {
    const double h = std::trunc(r.bottom - r.top);
    r.top = edge;
    r.bottom = edge + h;
  } else if (id == Id::Width) {
    r.right = r.left + edge;
  } else if (id == Id::Height) {
    r.bottom = r.top + edge;
  }
  return r;
}

// The canvas rectangle after a "width" or "height" edit.
kit::Rect ResizedCanvas(kit::Rect r, int id, std::uint32_t value) {
  if (id == Id::CanvasWidth)
    r.right = r.left + static_cast<double>(value);
  else
    r.bottom = r.top + static_cast<double>(value);
  return r;
}

// A table's own rows: brushes and caption. False for any other row.
bool ApplyTableEdit(kit::DiagramTableShape& table, int id, const EditedValue& value) {
  switch (id) {
    case Id::FillBrush:
      table.SetFillBrush(value.brush);
      return true;
    case Id::OutlineBrush:
      table.SetOutlineBrush(value.brush);
      return true;
    case Id::ShadowBrush:
      table.SetShadowBrush(value.brush);
      return true;
    // Setting the caption again switches it on.
    case Id::CaptionFillBrush:
      table.SetCaption(table.GetCaption(), table.GetCaptionTextColor(), value.brush);
      return true;
    case Id::CaptionTextColor: {
      const kit::Brush fill = table.GetCaptionFillBrush();
      table.SetCaption(table.GetCaption(), value.color, fill);
      return true;
    }
    case Id::Caption: {
      const kit::Brush fill = table.GetCaptionFillBrush();
      table.SetCaption(value.text, table.GetCaptionTextColor(), fill);
      return true;
    }
    case Id::EnableCaption:
      table.ShowCaption(value.flag);
      return true;
    default:
      return false;
  }
}

}  // namespace

CPropertyGrid::CPropertyGrid(QWidget* parent) : QWidget(parent), m_wndPropList(this) {
  connect(&m_wndPropList, &kit::PropertyList::PropertyChanged, this,
          [this](kit::PropertyRow* row) { OnPropertyChanged(1, row); });
}

CPropertyGrid::~CPropertyGrid() = default;

int CPropertyGrid::OnCreate() {
  m_wndPropList.SetCommands({"Command 1...", "Command 2..."});
  m_wndPropList.EnableToolBar(true);
  m_wndPropList.EnableSearchBox(true);
  m_wndPropList.EnableHeaderCtrl(false, "Property", "Value");
  m_wndPropList.EnableDescriptionArea(true);
  m_wndPropList.SetGroupNameFullWidth(true);
  m_wndPropList.MarkModifiedProperties(true, true);
  m_wndPropList.EnableContextMenu(true, 0xFFFF);
  m_wndPropList.show();
  return 0;
}

void CPropertyGrid::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (dock_) dock_->setWindowTitle(QString::fromStdString(platform::AnsiToUtf8(caption)));
}

void CPropertyGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_wndPropList.setGeometry(1, 1, width() - 2, height() - 2);
}

void CPropertyGrid::paintEvent(QPaintEvent*) {
  // A one-pixel frame round the list in the button-shadow colour.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  QRect frame = m_wndPropList.geometry().adjusted(-1, -1, 0, 0);
  painter.drawRect(frame);
}

// ---------------------------------------------------------------- choosing the sheet

void CPropertyGrid::ShowObjectSheet(kit::DiagramObject* object, BOOL force) {
  m_wndPropList.EndEditItem(false);
  if (!object) {
    // The shape sheet carries the canvas sheet's caption: a widget's sheet
    // shown last (one now gone, after a delete) is never taken for it.
    if (!IsCanvasSheetShown() || force || m_pShownObject != nullptr) {
      m_wndPropList.SetSearchText({});
      m_wndPropList.SetFilter({});
      BuildCanvasSheet();
      SetCaption("Object Properties");
    }
    m_pShownObject = nullptr;
    return;
  }
  if (object == m_pShownObject && !force) return;

  m_wndPropList.SetSearchText({});
  m_wndPropList.SetFilter({});
  m_pShownObject = object;
  if (auto* table = dynamic_cast<kit::DiagramTableShape*>(object)) {
    BuildTableSheet(table);
    SetCaption("Table Properties");
  } else if (dynamic_cast<kit::DiagramShape*>(object)) {
    BuildShapeSheet(object);
    SetCaption("Object Properties");
  } else if (dynamic_cast<kit::DiagramImageObject*>(object)) {
    BuildImageSheet(object);
    SetCaption("Image Properties");
  }
}

void CPropertyGrid::ClearSheet() {
  m_wndPropList.RemoveAll();
  update();
}

BOOL CPropertyGrid::IsCanvasSheetShown() const {
  return caption_ == "Object Properties" && m_wndPropList.PropertyCount() > 0;
}

std::string CPropertyGrid::GetWidgetTypeName(unsigned kind) {
  return kind <= static_cast<unsigned>(WidgetKind::Picture)
             ? WidgetKindDisplayName(static_cast<int>(kind))
             : std::string();
}

// ---------------------------------------------------------------- building sheets

void CPropertyGrid::BeginSheet() {
  m_wndPropList.RemoveAll();
  m_wndPropList.SetRedraw(false);
}

void CPropertyGrid::EndSheet() {
  m_wndPropList.SetRedraw(true);
  m_wndPropList.update();
  m_wndPropList.repaint();
}

kit::PropertyRow* CPropertyGrid::AddRow(std::unique_ptr<kit::PropertyRow> row, int id) {
  PropertyRow* raw = row.get();
  AddListRow(m_wndPropList, std::move(row), id);
  return raw;
}

// "Object Name", "x", "y", "Width" and "Height", each with the value it
// was built with as its reference.
void CPropertyGrid::AddHeadRows(kit::DiagramObject* object, int nameId, unsigned kind,
                                bool sizeEditable) {
  const kit::Rect& r = object->GetRect();
  const std::string name = GetWidgetTypeName(kind);
  const std::uint32_t x = ToUInt32(r.left), y = ToUInt32(r.top);
  const std::uint32_t w = ToUInt32(r.right - r.left), h = ToUInt32(r.bottom - r.top);

  auto nameRow = PropertyRow::MakeText("Object Name", name, "Specifies the object name", nameId);
  nameRow->SetId(nameId);
  nameRow->AllowEdit(false);
  m_wndPropList.AddProperty(std::move(nameRow), true, true);

  AddRow(PropertyRow::MakeUInt32("x", x, "Specifies the object x", Id::X), Id::X);
  AddRow(PropertyRow::MakeUInt32("y", y, "Specifies the object y", Id::Y), Id::Y);
  auto widthRow = PropertyRow::MakeUInt32("Width", w, "Specifies the object width", Id::Width);
  widthRow->AllowEdit(sizeEditable);
  AddRow(std::move(widthRow), Id::Width);
  auto heightRow = PropertyRow::MakeUInt32("Height", h, "Specifies the object height", Id::Height);
  heightRow->AllowEdit(sizeEditable);
  AddRow(std::move(heightRow), Id::Height);
}

void CPropertyGrid::ShowHeadValues(kit::DiagramObject* object, int nameId, unsigned kind) {
  const kit::Rect& r = object->GetRect();
  m_wndPropList.SetPropertyValue(nameId, GetWidgetTypeName(kind));
  m_wndPropList.SetPropertyValue(Id::X, ToUInt32(r.left));
  m_wndPropList.SetPropertyValue(Id::Y, ToUInt32(r.top));
  m_wndPropList.SetPropertyValue(Id::Width, ToUInt32(r.right - r.left));
  m_wndPropList.SetPropertyValue(Id::Height, ToUInt32(r.bottom - r.top));
}

// "Items Number" and "Items Text Color".
void CPropertyGrid::AddItemRows(kit::DiagramObject* object) {
  auto number = PropertyRow::MakeInt16("Items Number", 3,
                                       "Set Number of data items in items collections",
                                       Id::ItemsNumber);
  number->EnableSpinControl(true, 1, 10);
  AddRow(std::move(number), Id::ItemsNumber);

  if (object->GetTextItem(0)) {
    auto color = PropertyRow::MakeColor("Items Text Color", kRgbBlack,
                                        "Specifies items text color", Id::ItemsTextColor);
    color->EnableOtherButton(kOther);
    AddRow(std::move(color), Id::ItemsTextColor);
  }
}

// The "Items Collection" group with one row per text item.
void CPropertyGrid::AddItemGroup(kit::DiagramObject* object) {
  auto group = PropertyRow::MakeGroup("Items Collection", 0);
  const int count = object->GetTextItemCount();
  for (int i = 0; i < count; ++i) {
    auto item = PropertyRow::MakeText(ItemLabel(i), "Data", "Specifies the table item text", i);
    item->SetId(i);
    group->AddSubItem(std::move(item));
  }
  m_wndPropList.AddProperty(std::move(group), true, true);
}

// The item count, the first item's colour and every item's text.
void CPropertyGrid::ShowItemValues(kit::DiagramObject* object) {
  const int count = object->GetTextItemCount();
  m_wndPropList.SetPropertyValue(Id::ItemsNumber, ToInt16(count));
  if (const kit::TextItem* first = object->GetTextItem(0))
    m_wndPropList.SetPropertyColor(Id::ItemsTextColor, ToRgb(first->GetTextColor()));
  for (int i = 0; i < count; ++i)
    m_wndPropList.SetPropertyValue(i, object->GetTextItem(i)->GetText());
}

void CPropertyGrid::BuildCanvasSheet() {
  BeginSheet();
  if (kit::DiagramContainer* container = HostContainer()) {
    const kit::Rect& r = container->GetRect();
    AddRow(PropertyRow::MakeBool("Multiple Selection", true,
                                 "Enable or disable multiple selection mode",
                                 Id::MultipleSelection),
           Id::MultipleSelection);
    AddRow(PropertyRow::MakeUInt32("width", ToUInt32(r.right - r.left),
                                   "Specifies the window width", Id::CanvasWidth),
           Id::CanvasWidth);
    AddRow(PropertyRow::MakeUInt32("height", ToUInt32(r.bottom - r.top),
                                   "Specifies the window height", Id::CanvasHeight),
           Id::CanvasHeight);
    ShowCanvasValues();
  }
  EndSheet();
}

void CPropertyGrid::ShowCanvasValues() {
  kit::DiagramContainer* container = HostContainer();
  if (!container) return;
  const kit::Rect& r = container->GetRect();
  m_wndPropList.SetPropertyValue(
      Id::MultipleSelection, (container->GetEditFlags() & kit::kEditSingleSelection) == 0);
  m_wndPropList.SetPropertyValue(Id::CanvasWidth, ToUInt32(r.right));
  m_wndPropList.SetPropertyValue(Id::CanvasHeight, ToUInt32(r.bottom));
}

// The text-item rows (the kit shape's) first, then the widget's own fields;
// a List Box's items close the sheet.
void CPropertyGrid::BuildShapeSheet(kit::DiagramObject* object) {
  BeginSheet();
  auto* widget = dynamic_cast<CVeskCustom*>(object);
  if (!widget) {
    EndSheet();
    return;
  }
  const int k = widget->m_nShapeType;
  using K = WidgetKind;
  AddHeadRows(widget, Id::ObjectName, static_cast<unsigned>(k), true);

  if (const kit::TextItem* first = widget->GetTextItem(0)) {
    if (KindIn(k, {K::Button, K::CheckBox, K::RadioButton, K::Label, K::ProgressBar}))
      AddRow(PropertyRow::MakeText("Text", first->GetText(), "Specifies the object text",
                                   Id::Text),
             Id::Text);
    if (KindIn(k, {K::Label, K::ProgressBar})) {
      auto row = PropertyRow::MakeColor("Text Color", kRgbBlack, "Specifies text color",
                                        Id::TextColor);
      row->EnableOtherButton(kOther);
      AddRow(std::move(row), Id::TextColor);
    }
  }
  const bool listBox = k == static_cast<int>(K::ListBox);
  if (listBox) AddItemRows(widget);
  AddFieldRows(m_wndPropList, *widget);
  if (listBox) AddItemGroup(widget);
  ShowShapeValues(widget);
  EndSheet();
}

void CPropertyGrid::ShowShapeValues(CVeskCustom* widget) {
  ShowHeadValues(widget, Id::ObjectName, static_cast<unsigned>(widget->m_nShapeType));
  if (const kit::TextItem* first = widget->GetTextItem(0)) {
    m_wndPropList.SetPropertyValue(Id::Text, first->GetText());
    m_wndPropList.SetPropertyColor(Id::TextColor, ToRgb(first->GetTextColor()));
  }
  if (widget->m_nShapeType == static_cast<int>(WidgetKind::ListBox)) ShowItemValues(widget);
  ShowFieldValues(m_wndPropList, *widget);
}

void CPropertyGrid::BuildImageSheet(kit::DiagramObject* object) {
  BeginSheet();
  auto* image = dynamic_cast<CCustomImageObject*>(object);
  if (!image) {
    EndSheet();
    return;
  }
  AddHeadRows(image, Id::ObjectName, static_cast<unsigned>(image->m_nShapeType), false);
  AddFieldRows(m_wndPropList, *image);
  ShowImageValues(image);
  EndSheet();
}

void CPropertyGrid::ShowImageValues(CCustomImageObject* image) {
  ShowHeadValues(image, Id::ObjectName, static_cast<unsigned>(image->m_nShapeType));
  ShowFieldValues(m_wndPropList, *image);
}

void CPropertyGrid::BuildTableSheet(kit::DiagramTableShape* table) {
  BeginSheet();
  if (!table) {
    EndSheet();
    return;
  }
  auto addBrush = [this](const char* label, const kit::Brush& reference, const char* help,
                         int id) {
    AddRow(PropertyRow::MakeBrush(label, reference, help, id), id);
  };
  addBrush("Fill Brush",
           kit::Brush(kit::Color::FromRGB(192, 192, 192), kit::Color::FromRGB(255, 255, 255), 15,
                      1.0),
           "Specifies fill brush", Id::FillBrush);
  addBrush("Outline Brush", kit::Brush(kit::Color::FromRGB(128, 128, 128), 1.0),
           "Specifies the outline color", Id::OutlineBrush);
  addBrush("Shadow Brush", kit::Brush(kit::Color(0.1, 0.1, 0.1, 0.2), 1.0),
           "Specifies the shadow brush", Id::ShadowBrush);

  AddRow(PropertyRow::MakeBool("Enable Caption", true, "Enable or disable table caption",
                               Id::EnableCaption),
         Id::EnableCaption);
  AddRow(PropertyRow::MakeText("Caption", "Table", "Specifies the table caption text", Id::Caption),
         Id::Caption);
  auto captionColor =
      PropertyRow::MakeColor("Caption Text Color", kRgbBlack, "Specifies text color",
                             Id::CaptionTextColor);
  captionColor->EnableOtherButton(kOther);
  AddRow(std::move(captionColor), Id::CaptionTextColor);

  AddHeadRows(table, Id::TableObjectName, static_cast<unsigned>(table->GetShape()), true);

  addBrush("Caption Fill Brush", kit::Brush(kit::Color::FromRGB(169, 169, 169), 1.0),
           "Specifies caption fill brush", Id::CaptionFillBrush);

  AddItemRows(table);
  AddItemGroup(table);
  ShowTableValues(table);
  EndSheet();
}

void CPropertyGrid::ShowTableValues(kit::DiagramTableShape* table) {
  m_wndPropList.SetPropertyBrush(Id::FillBrush, table->GetFillBrush());
  m_wndPropList.SetPropertyBrush(Id::OutlineBrush, table->GetOutlineBrush());
  m_wndPropList.SetPropertyBrush(Id::ShadowBrush, table->GetShadowBrush());
  m_wndPropList.SetPropertyValue(Id::EnableCaption, table->IsCaptionShown());
  m_wndPropList.SetPropertyValue(Id::Caption, table->GetCaption());
  m_wndPropList.SetPropertyColor(Id::CaptionTextColor, ToRgb(table->GetCaptionTextColor()));
  ShowHeadValues(table, Id::TableObjectName, static_cast<unsigned>(table->GetShape()));
  m_wndPropList.SetPropertyBrush(Id::CaptionFillBrush, table->GetCaptionFillBrush());
  ShowItemValues(table);
}

// The rows of the sheet shown take the values that the object (the canvas,
// for the canvas sheet) has now: an edit may change more than the value
// edited, as a new picture changes the widget's size. The rows keep their
// reference values.
void CPropertyGrid::ShowValuesOf(kit::DiagramObject* object) {
  if (object != m_pShownObject) return;
  if (!object) {
    ShowCanvasValues();
  } else if (auto* table = dynamic_cast<kit::DiagramTableShape*>(object)) {
    ShowTableValues(table);
  } else if (auto* widget = dynamic_cast<CVeskCustom*>(object)) {
    ShowShapeValues(widget);
  } else if (auto* image = dynamic_cast<CCustomImageObject*>(object)) {
    ShowImageValues(image);
  }
}

// ---------------------------------------------------------------- applying edits

void CPropertyGrid::Message(const std::string& text) {
  platform::ShowMessage(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                        kDesignerTitle, this);
}

kit::DiagramContainer* CPropertyGrid::HostContainer() const {
  return host_ ? host_->GetContainer() : nullptr;
}

void CPropertyGrid::RepaintCanvas() {
  if (host_) host_->RedrawCanvas();
}

long CPropertyGrid::OnPropertyChanged(unsigned /*controlId*/, kit::PropertyRow* row) {
  if (!row) return 0;
  // Everything of the row is read now: some edits rebuild the sheet, which
  // deletes the row.
  const int id = static_cast<int>(row->Data());
  const EditedValue value = ReadEditedValue(*row);
  row = nullptr;

  if (host_) host_->SetModifiedFlag(TRUE);
  kit::DiagramContainer* container = HostContainer();
  kit::DiagramObject* target = container ? container->GetSelectedObject(0) : nullptr;
  const bool repaint = ApplyEdit(id, value, container, target);
  ShowValuesOf(target);
  if (repaint) RepaintCanvas();
  return 0;
}

// Writes the value of row `id` into the first selected object (the canvas,
// for the canvas rows). A row of a class the object is not of writes
// nothing. Returns whether the canvas is to be repainted after the edit.
bool CPropertyGrid::ApplyEdit(int id, const EditedValue& value, kit::DiagramContainer* container,
                              kit::DiagramObject* target) {
  auto* widget = dynamic_cast<CVeskCustom*>(target);
  auto* image = dynamic_cast<CCustomImageObject*>(target);
  auto* table = dynamic_cast<kit::DiagramTableShape*>(target);

  // A widget's own field takes the value; the cases below add what an edit
  // does beyond that.
  if (widget) ApplyFieldEdit(*widget, id, value);
  if (image) ApplyFieldEdit(*image, id, value);
  if (table && ApplyTableEdit(*table, id, value)) return true;

  if (const std::optional<int> index = EditedTextItem(id)) {
    if (target) {
      if (const kit::TextItem* item = target->GetTextItem(*index))
        target->SetTextItem(*index, value.text, item->GetTextColor());
    }
    return true;
  }
  switch (id) {
    case Id::ItemsNumber:
      return target ? ApplyItemCount(target, value.int16) : true;
    case Id::ItemsTextColor:
      if (target)
        for (int i = 0; i < target->GetTextItemCount(); ++i) target->SetTextColor(i, value.color);
      return true;
    case Id::TextColor:
      if (target && target->GetTextItem(0)) target->SetTextColor(0, value.color);
      return true;
    case Id::MultipleSelection:
      if (container) container->SetEditMode(true, CanvasEditFlags(value.flag, m_nGridState));
      return true;
    case Id::X:
    case Id::Y:
    case Id::Width:
    case Id::Height:
      if (target) target->SetRect(PlacedRect(target->GetRect(), id, value.uint32), true);
      return true;
    case Id::CanvasWidth:
    case Id::CanvasHeight:
      if (container)
        container->SetRect(ResizedCanvas(container->GetRect(), id, value.uint32), false);
      return true;
    case Id::FirstImage:
    case Id::SecondImage:
      if (!image) return true;
      // The update repaints the canvas where it needs to.
      ImageUpdate(image, container, id == Id::FirstImage, value.text);
      return false;
    case Id::SecondImageView:
      if (image) ShowViewedPicture(image, value.flag);
      return true;
    default:
      return true;
  }
}

// "Items Number": items "Data" in black are added at the end, or the last
// ones removed, and the sheet is built again with a row per item. A number
// outside 1 to 10 is refused; the sheet then shows the old number again
// and the canvas is not repainted.
bool CPropertyGrid::ApplyItemCount(kit::DiagramObject* target, std::int16_t count) {
  if (!ItemCountAccepted(count)) {
    Message("Please enter value between 1 and 10");
    ShowObjectSheet(target, TRUE);
    return false;
  }
  const int items = target->GetTextItemCount();
  if (count > items) {
    for (int i = items; i < count; ++i) target->AddTextItem("Data", kit::Color(0.0, 0.0, 0.0, 1.0));
  } else {
    for (int i = items - 1; i >= count; --i) target->RemoveTextItem(i, false);
  }
  ShowObjectSheet(target, TRUE);
  return true;
}

// "Second Image View": the widget shows its second picture (or its first)
// and takes that picture's size.
void CPropertyGrid::ShowViewedPicture(CCustomImageObject* image, bool second) {
  const std::string& path = second ? image->m_strPath2 : image->m_strPath;
  image->SetImage(kit::Image::FromFile(path));
  if (second)
    image->SetSecondImagePath(image->m_strPath2);
  else
    image->SetFirstImagePath(image->m_strPath);
  RepaintCanvas();
  widget_drawing::RegisterWidgetPictures();
  const kit::Size size = kit::PictureSize(image->GetImage());
  const kit::Rect r = image->GetRect();
  image->SetRect(kit::Rect(r.left, r.top, r.left + size.width, r.top + size.height), true);
}

// A new first or second picture of an image widget. The widget keeps
// showing the picture of its view (first or second); when that picture is
// the one that changed, the widget takes its size, and a file that cannot
// be decoded is refused.
void CPropertyGrid::ImageUpdate(CCustomImageObject* image, kit::DiagramContainer* /*container*/,
                                bool first, const std::string& path) {
  if (first) {
    image->SetFirstImagePath(path);
    if (image->m_bSecondImageView) {
      image->SetImage(kit::Image::FromFile(image->m_strPath2));
      image->SetSecondImagePath(image->m_strPath2);
      return;
    }
  } else {
    image->SetSecondImagePath(path);
    if (!image->m_bSecondImageView) {
      image->SetImage(kit::Image::FromFile(image->m_strPath));
      image->SetFirstImagePath(image->m_strPath);
      return;
    }
    image->SetImage(kit::Image::FromFile(image->m_strPath2));
  }
  RealisePicture(image, first);
}

void CPropertyGrid::RealisePicture(CCustomImageObject* image, bool first) {
  RepaintCanvas();
  widget_drawing::RegisterWidgetPictures();
  kit::Size size = kit::PictureSize(image->GetImage());
  const kit::Rect r = image->GetRect();
  image->SetRect(kit::Rect(r.left, r.top, r.left + size.width, r.top + size.height), true);
  if (size.width <= 0 || size.height <= 0) {
    Message("Please choose the right image file.");
    if (first)
      image->SetFirstImagePath(std::string());
    else
      image->SetSecondImagePath(std::string());
    // The widget takes the size of the placeholder picture it now shows, so
    // that it stays visible and can be picked on the canvas.
    size = kit::PictureSize(image->GetImage());
    image->SetRect(kit::Rect(r.left, r.top, r.left + size.width, r.top + size.height), true);
    ShowObjectSheet(image, TRUE);
  }
  RepaintCanvas();
}

}  // namespace designer
