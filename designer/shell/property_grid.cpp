#include "designer/shell/property_grid.h"

#include <QDockWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The row of one widget field, created with its reference value (a fresh
// widget's value, or the value shown) and then given the widget's value.
template <class Widget>
void AddFieldRow(kit::PropertyList& list, const Widget& widget, const WidgetField<Widget>& field) {
  const Widget& reference = field.referenceIsValue ? widget : InitialWidget<Widget>();
  const int id = field.id;
  switch (field.type) {
    case FieldType::Bool:
    case FieldType::Flag: {
      auto flagOf = [&field](const Widget& w) {
        return field.type == FieldType::Flag ? FieldOf<bool>(w, field)
                                             : FieldOf<int>(w, field) != FALSE;
      };
      AddListRow(list, PropertyRow::MakeBool(field.label, flagOf(reference), field.help, id), id);
      list.SetPropertyValue(id, flagOf(widget));
      break;
    }
    case FieldType::Int:
    case FieldType::UInt: {
      auto numberOf = [&field](const Widget& w) -> long long {
        return field.type == FieldType::UInt ? FieldOf<unsigned>(w, field)
                                             : FieldOf<int>(w, field);
      };
      auto row = PropertyRow::MakeInt16(field.label, ToInt16(numberOf(reference)), field.help, id);
      if (field.maximum != 0) row->EnableSpinControl(false, 0, field.maximum);
      AddListRow(list, std::move(row), id);
      list.SetPropertyValue(id, ToInt16(numberOf(widget)));
      break;
    }
    case FieldType::Color: {
      auto row = PropertyRow::MakeColor(field.label, ToRgb(FieldOf<kit::Color>(reference, field)),
                                        field.help, id);
      row->EnableOtherButton(kOther);
      AddListRow(list, std::move(row), id);
      list.SetPropertyColor(id, ToRgb(FieldOf<kit::Color>(widget, field)));
      break;
    }
    case FieldType::Choice: {
      auto row = PropertyRow::MakeText(field.label, FieldOf<std::string>(reference, field),
                                       field.help, id);
      // A row with options is edited by choosing one of them.
      for (const char* option : field.options) row->AddOption(option);
      AddListRow(list, std::move(row), id);
      list.SetPropertyValue(id, FieldOf<std::string>(widget, field));
      break;
    }
    case FieldType::Picture:
      AddListRow(list,
                 PropertyRow::MakeFile(field.label, true, FieldOf<std::string>(reference, field),
                                       "png", 0, field.filter, field.help, id),
                 id);
      list.SetPropertyValue(id, FieldOf<std::string>(widget, field));
      break;
    case FieldType::Kind:
      break;  // shown as the object name
  }
}

// The rows of the fields that the widget's kind shows, in the order of their
// identifiers.
template <class Widget>
void AddFieldRows(kit::PropertyList& list, const Widget& widget) {
  std::vector<const WidgetField<Widget>*> shown;
  for (const auto& field : Widget::Fields())
    if (field.id != kNoPaneRow && field.kinds.Has(widget.m_nShapeType)) shown.push_back(&field);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto* a, const auto* b) { return a->id < b->id; });
  for (const auto* field : shown) AddFieldRow(list, widget, *field);
}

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
  m_wndPropList.SetPropertyValue(nameId, name);

  AddRow(PropertyRow::MakeUInt32("x", x, "Specifies the object x", Id::X), Id::X);
  m_wndPropList.SetPropertyValue(Id::X, x);
  AddRow(PropertyRow::MakeUInt32("y", y, "Specifies the object y", Id::Y), Id::Y);
  m_wndPropList.SetPropertyValue(Id::Y, y);

  auto widthRow = PropertyRow::MakeUInt32("Width", w, "Specifies the object width", Id::Width);
  widthRow->AllowEdit(sizeEditable);
  AddRow(std::move(widthRow), Id::Width);
  m_wndPropList.SetPropertyValue(Id::Width, w);
  auto heightRow = PropertyRow::MakeUInt32("Height", h, "Specifies the object height", Id::Height);
  heightRow->AllowEdit(sizeEditable);
  AddRow(std::move(heightRow), Id::Height);
  m_wndPropList.SetPropertyValue(Id::Height, h);
}

// "Items Number", "Items Text Color" and the "Items Collection" group with
// one row per text item.
void CPropertyGrid::AddItemRows(kit::DiagramObject* object) {
  const int count = object->GetTextItemCount();
  auto number = PropertyRow::MakeInt16("Items Number", 3,
                                       "Set Number of data items in items collections",
                                       Id::ItemsNumber);
  number->EnableSpinControl(true, 1, 10);
  AddRow(std::move(number), Id::ItemsNumber);
  m_wndPropList.SetPropertyValue(Id::ItemsNumber, ToInt16(count));

  if (const kit::TextItem* first = object->GetTextItem(0)) {
    auto color = PropertyRow::MakeColor("Items Text Color", kRgbBlack,
                                        "Specifies items text color", Id::ItemsTextColor);
    color->EnableOtherButton(kOther);
    AddRow(std::move(color), Id::ItemsTextColor);
    m_wndPropList.SetPropertyColor(Id::ItemsTextColor, ToRgb(first->GetTextColor()));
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
    m_wndPropList.SetPropertyValue(
        Id::MultipleSelection, (container->GetEditFlags() & kit::kEditSingleSelection) == 0);
    AddRow(PropertyRow::MakeUInt32("width", ToUInt32(r.right - r.left),
                                   "Specifies the window width", Id::CanvasWidth),
           Id::CanvasWidth);
    m_wndPropList.SetPropertyValue(Id::CanvasWidth, ToUInt32(r.right));
    AddRow(PropertyRow::MakeUInt32("height", ToUInt32(r.bottom - r.top),
                                   "Specifies the window height", Id::CanvasHeight),
           Id::CanvasHeight);
    m_wndPropList.SetPropertyValue(Id::CanvasHeight, ToUInt32(r.bottom));
  }
  EndSheet();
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
    if (KindIn(k, {K::Button, K::CheckBox, K::RadioButton, K::Label, K::ProgressBar})) {
      AddRow(PropertyRow::MakeText("Text", first->GetText(), "Specifies the object text",
                                   Id::Text),
             Id::Text);
      m_wndPropList.SetPropertyValue(Id::Text, first->GetText());
    }
    if (KindIn(k, {K::Label, K::ProgressBar})) {
      auto row = PropertyRow::MakeColor("Text Color", kRgbBlack, "Specifies text color",
                                        Id::TextColor);
      row->EnableOtherButton(kOther);
      AddRow(std::move(row), Id::TextColor);
      m_wndPropList.SetPropertyColor(Id::TextColor, ToRgb(first->GetTextColor()));
    }
  }
  const bool listBox = k == static_cast<int>(K::ListBox);
  if (listBox) AddItemRows(widget);
  AddFieldRows(m_wndPropList, *widget);
  if (listBox) AddItemGroup(widget);
  EndSheet();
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
  EndSheet();
}

void CPropertyGrid::BuildTableSheet(kit::DiagramTableShape* table) {
  BeginSheet();
  if (!table) {
    EndSheet();
    return;
  }
  auto addBrush = [this](const char* label, const kit::Brush& reference, const char* help, int id,
                         const kit::Brush& value) {
    AddRow(PropertyRow::MakeBrush(label, reference, help, id), id);
    m_wndPropList.SetPropertyBrush(id, value);
  };
  addBrush("Fill Brush",
           kit::Brush(kit::Color::FromRGB(192, 192, 192), kit::Color::FromRGB(255, 255, 255), 15,
                      1.0),
           "Specifies fill brush", Id::FillBrush, table->GetFillBrush());
  addBrush("Outline Brush", kit::Brush(kit::Color::FromRGB(128, 128, 128), 1.0),
           "Specifies the outline color", Id::OutlineBrush, table->GetOutlineBrush());
  addBrush("Shadow Brush", kit::Brush(kit::Color(0.1, 0.1, 0.1, 0.2), 1.0),
           "Specifies the shadow brush", Id::ShadowBrush, table->GetShadowBrush());

  AddRow(PropertyRow::MakeBool("Enable Caption", true, "Enable or disable table caption",
                               Id::EnableCaption),
         Id::EnableCaption);
  m_wndPropList.SetPropertyValue(Id::EnableCaption, table->IsCaptionShown());
  AddRow(PropertyRow::MakeText("Caption", "Table", "Specifies the table caption text", Id::Caption),
         Id::Caption);
  m_wndPropList.SetPropertyValue(Id::Caption, table->GetCaption());
  auto captionColor =
      PropertyRow::MakeColor("Caption Text Color", kRgbBlack, "Specifies text color",
                             Id::CaptionTextColor);
  captionColor->EnableOtherButton(kOther);
  AddRow(std::move(captionColor), Id::CaptionTextColor);
  m_wndPropList.SetPropertyColor(Id::CaptionTextColor, ToRgb(table->GetCaptionTextColor()));

  AddHeadRows(table, Id::TableObjectName, static_cast<unsigned>(table->GetShape()), true);

  addBrush("Caption Fill Brush", kit::Brush(kit::Color::FromRGB(169, 169, 169), 1.0),
           "Specifies caption fill brush", Id::CaptionFillBrush, table->GetCaptionFillBrush());

  AddItemRows(table);
  AddItemGroup(table);
  EndSheet();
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
  EditedValue value;
  value.text = row->Text();
  value.flag = row->BoolValue();
  value.int16 = row->Int16Value();
  value.uint32 = row->UInt32Value();
  value.color = FromRgb(row->ColorValue());
  value.brush = row->BrushValue();
  value.option = row->SelectedOption();
  row = nullptr;
  const std::string& text = value.text;
  const bool flag = value.flag;
  const std::int16_t int16 = value.int16;
  const std::uint32_t uint32 = value.uint32;
  const kit::Color& color = value.color;
  const kit::Brush& brush = value.brush;

  if (host_) host_->SetModifiedFlag(TRUE);
  kit::DiagramContainer* container = HostContainer();
  kit::DiagramObject* target = container ? container->GetSelectedObject(0) : nullptr;
  auto* widget = dynamic_cast<CVeskCustom*>(target);
  auto* image = dynamic_cast<CCustomImageObject*>(target);
  auto* table = dynamic_cast<kit::DiagramTableShape*>(target);
  bool repaint = true;

  // A widget's own field takes the value; the cases below add what an edit
  // does beyond that.
  if (widget) ApplyFieldEdit(*widget, id, value);
  if (image) ApplyFieldEdit(*image, id, value);

  switch (id) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case Id::Text: {
      const int index = id == Id::Text ? 0 : id;
      if (target) {
        if (const kit::TextItem* item = target->GetTextItem(index))
          target->SetTextItem(index, text, item->GetTextColor());
      }
      break;
    }
    case Id::ItemsNumber:
      if (!target) break;
      if (static_cast<std::uint16_t>(int16 - 1) > 9) {
        Message("Please enter value between 1 and 10");
        ShowObjectSheet(target, TRUE);
        repaint = false;
        break;
      } else {
        const int count = target->GetTextItemCount();
        if (int16 > count) {
          for (int i = count; i < int16; ++i)
            target->AddTextItem("Data", kit::Color(0.0, 0.0, 0.0, 1.0));
        } else {
          for (int i = count - 1; i >= int16; --i) target->RemoveTextItem(i, false);
        }
        ShowObjectSheet(target, TRUE);
      }
      break;
    case Id::ItemsTextColor:
      if (target)
        for (int i = 0; i < target->GetTextItemCount(); ++i) target->SetTextColor(i, color);
      break;
    case Id::MultipleSelection:
      if (container) {
        unsigned flags = 0;
        if (!flag) flags |= kit::kEditSingleSelection;
        if (m_nGridState != 0) flags |= kit::kEditShowGrid;
        container->SetEditMode(true, flags);
      }
      break;
    case Id::FillBrush:
      if (table) table->SetFillBrush(brush);
      break;
    case Id::OutlineBrush:
      if (table) table->SetOutlineBrush(brush);
      break;
    case Id::ShadowBrush:
      if (table) table->SetShadowBrush(brush);
      break;
    case Id::X:
    case Id::Y:
    case Id::Width:
    case Id::Height:
      if (target) {
        kit::Rect r = target->GetRect();
        const double value = static_cast<double>(uint32);
        if (id == Id::X) {
          const double w = std::trunc(r.right - r.left);
          r.left = value;
          r.right = value + w;
        } else if (id == Id::Y) {
          const double h = std::trunc(r.bottom - r.top);
          r.top = value;
          r.bottom = value + h;
        } else if (id == Id::Width) {
          r.right = r.left + value;
        } else {
          r.bottom = r.top + value;
        }
        target->SetRect(r, true);
      }
      break;
    case Id::TextColor:
      if (target && target->GetTextItem(0)) target->SetTextColor(0, color);
      break;
    case Id::FirstImage:
    case Id::SecondImage:
      if (image) {
        ImageUpdate(image, container, id == Id::FirstImage, text);
        return 0;
      }
      break;
    case Id::SecondImageView:
      if (image) {
        const std::string& path = flag ? image->m_strPath2 : image->m_strPath;
        image->SetImage(kit::Image::FromFile(path));
        if (flag)
          image->SetSecondImagePath(image->m_strPath2);
        else
          image->SetFirstImagePath(image->m_strPath);
        RepaintCanvas();
        widget_drawing::RegisterWidgetPictures();
        const kit::Size size = kit::PictureSize(image->GetImage());
        const kit::Rect r = image->GetRect();
        image->SetRect(kit::Rect(r.left, r.top, r.left + size.width, r.top + size.height), true);
      }
      break;
    case Id::CaptionFillBrush:
      if (table) table->SetCaption(table->GetCaption(), table->GetCaptionTextColor(), brush);
      break;
    case Id::CaptionTextColor:
      if (table) {
        const kit::Brush fill = table->GetCaptionFillBrush();
        table->SetCaption(table->GetCaption(), color, fill);
      }
      break;
    case Id::EnableCaption:
      if (table) table->ShowCaption(flag);
      break;
    case Id::Caption:
      if (table) {
        const kit::Brush fill = table->GetCaptionFillBrush();
        table->SetCaption(text, table->GetCaptionTextColor(), fill);
      }
      break;
    case Id::CanvasWidth:
    case Id::CanvasHeight:
      if (container) {
        kit::Rect r = container->GetRect();
        if (id == Id::CanvasWidth)
          r.right = r.left + static_cast<double>(uint32);
        else
          r.bottom = r.top + static_cast<double>(uint32);
        container->SetRect(r, false);
      }
      break;
    default:
      break;
  }
  if (repaint) RepaintCanvas();
  return 0;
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
