#include "designer/shell/property_grid.h"

#include <QDockWidget>
#include <QPainter>

#include <cmath>
#include <cstdio>

#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "designer/shell/widget_drawing.h"
#include "designer/shell/widgets.h"
#include "platform/kit/diagram.h"
#include "platform/kit/diagram_table.h"
#include "platform/kit/picture_source.h"
#include "platform/win/codepage.h"
#include "platform/win/dialogs.h"

namespace {

using kit::PropertyRow;
namespace Id = PropertyId;

// The file filters of the picture rows: image buttons and gauges take JPEG
// too, a Picture only PNG and BMP.
constexpr const char* kFilterWithJpeg =
    "Image Files (*.png, *.jpg, *.bmp)|*.png; *.jpg; *.bmp|All Files (*.*)|*.*||";
constexpr const char* kFilterPngBmp =
    "Image Files (*.png, *.bmp)|*.png; *.bmp|All Files (*.*)|*.*||";
constexpr const char* kOther = "Other...";

const kit::RgbColor kRgbBlack = kit::MakeRgb(0, 0, 0);
const kit::RgbColor kRgbWhite = kit::MakeRgb(255, 255, 255);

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

CDiagramEditorView* ActiveView() {
  CMainFrame* frame = theApp.GetMainWnd();
  return frame ? frame->GetActiveView() : nullptr;
}

kit::DiagramContainer* ActiveContainer() {
  CDiagramEditorView* view = ActiveView();
  return view ? view->GetContainer() : nullptr;
}

std::string ItemLabel(int index) {
  char label[32];
  std::snprintf(label, sizeof label, "ItemText%d", index + 1);
  return label;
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
  row->SetId(id);
  PropertyRow* raw = row.get();
  m_wndPropList.AddProperty(std::move(row), true, true);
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

void CPropertyGrid::BuildCanvasSheet() {
  BeginSheet();
  if (kit::DiagramContainer* container = ActiveContainer()) {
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

  const kit::TextItem* first = widget->GetTextItem(0);
  auto addInt16 = [this](const char* label, std::int16_t reference, const char* help, int id,
                         long long value, bool ranged) {
    auto row = PropertyRow::MakeInt16(label, reference, help, id);
    if (ranged) row->EnableSpinControl(false, 0, 800);
    AddRow(std::move(row), id);
    m_wndPropList.SetPropertyValue(id, ToInt16(value));
  };
  auto addColor = [this](const char* label, kit::RgbColor reference, const char* help, int id,
                         const kit::Color& value) {
    auto row = PropertyRow::MakeColor(label, reference, help, id);
    row->EnableOtherButton(kOther);
    AddRow(std::move(row), id);
    m_wndPropList.SetPropertyColor(id, ToRgb(value));
  };
  auto addBool = [this](const char* label, bool reference, const char* help, int id, bool value) {
    AddRow(PropertyRow::MakeBool(label, reference, help, id), id);
    m_wndPropList.SetPropertyValue(id, value);
  };

  if (first && KindIn(k, {K::Button, K::CheckBox, K::RadioButton, K::Label, K::ProgressBar})) {
    AddRow(PropertyRow::MakeText("Text", first->GetText(), "Specifies the object text", Id::Text),
           Id::Text);
    m_wndPropList.SetPropertyValue(Id::Text, first->GetText());
  }
  if (first && KindIn(k, {K::Label, K::ProgressBar}))
    addColor("Text Color", kRgbBlack, "Specifies text color", Id::TextColor,
             first->GetTextColor());
  if (KindIn(k, {K::Slider, K::ScrollBar, K::ProgressBar, K::BarGauge}))
    addBool("Vertical", false, "Enable or disable Vertical", Id::Vertical, widget->m_bVertical);
  if (KindIn(k, {K::CheckBox, K::RadioButton}))
    addBool("Checked", true, "Enable or disable check", Id::Checked, widget->m_bChecked);

  if (k == static_cast<int>(K::ListBox)) {
    AddItemRows(widget);
    addColor("Back Ground Color", kRgbWhite, "Specifies backgorund color", Id::BackGroundColor,
             widget->m_clrBackground);
    auto group = PropertyRow::MakeGroup("Items Collection", 0);
    const int count = widget->GetTextItemCount();
    for (int i = 0; i < count; ++i) {
      auto item = PropertyRow::MakeText(ItemLabel(i), "Data", "Specifies the table item text", i);
      item->SetId(i);
      group->AddSubItem(std::move(item));
    }
    m_wndPropList.AddProperty(std::move(group), true, true);
    for (int i = 0; i < count; ++i)
      m_wndPropList.SetPropertyValue(i, widget->GetTextItem(i)->GetText());
  }

  if (k == static_cast<int>(K::Slider)) {
    auto tick = PropertyRow::MakeText("Tick Type", "Both", "One of: Both, Top_Left, Bottom_Right",
                                      Id::TickType);
    // A row with options is edited by choosing one of them.
    tick->AddOption("Both");
    tick->AddOption("Top_Left");
    tick->AddOption("Bottom_Right");
    AddRow(std::move(tick), Id::TickType);
    m_wndPropList.SetPropertyValue(Id::TickType, widget->m_strTickType);
    addInt16("Tick count", 5, "Specifies the Slider tick count", Id::TickCount,
             widget->m_nTickCount, false);
    addColor("Tick Color", kRgbBlack, "Specifies Slider tick color", Id::TickColor,
             widget->m_clrTick);
  }
  if (k == static_cast<int>(K::ScrollBar)) {
    addInt16("Total count", 10, "Specifies the Scroll total count", Id::TotalCount,
             widget->m_nTotalCount, true);
    addInt16("View count", 5, "Specifies the Scroll view count", Id::ViewCount,
             widget->m_nViewCount, true);
  }
  if (k == static_cast<int>(K::ProgressBar)) {
    addBool("Divide Style", false, "Enable or disable Divide", Id::DivideStyle, widget->m_bDivide);
    addColor("Bar Color", kit::MakeRgb(0, 0, 255), "Specifies bar color", Id::BarColor,
             widget->m_clrBar);
  }
  if (k == static_cast<int>(K::BarGauge)) {
    addInt16("Min value", 0, "Specifies the Bar Gauge min value", Id::BarMinValue,
             widget->m_nMinValue, true);
    addInt16("Max value", 100, "Specifies the Bar Gauge max value", Id::BarMaxValue,
             widget->m_nMaxValue, true);
    addInt16("Tick Size", 5, "Specifies the Bar Gauge tick size", Id::TickSize,
             widget->m_nTickSize, true);
    addInt16("Tick Step", 5, "Specifies the Bar Gauge tick step", Id::TickStep,
             widget->m_nTickStep, true);
    addInt16("Tick MajorStep", 10, "Specifies the Bar Gauge tick major step", Id::TickMajorStep,
             widget->m_nTickMajorStep, true);
  }
  EndSheet();
}

void CPropertyGrid::BuildImageSheet(kit::DiagramObject* object) {
  BeginSheet();
  auto* image = dynamic_cast<CCustomImageObject*>(object);
  if (!image) {
    EndSheet();
    return;
  }
  const int k = image->m_nShapeType;
  using K = WidgetKind;
  AddHeadRows(image, Id::ObjectName, static_cast<unsigned>(k), false);

  auto addFile = [this](const char* label, const char* filter, const char* help, int id,
                        const std::string& path) {
    AddRow(PropertyRow::MakeFile(label, true, std::string(), "png", 0, filter, help, id), id);
    m_wndPropList.SetPropertyValue(id, path);
  };
  auto addInt16 = [this](const char* label, std::int16_t reference, const char* help, int id,
                         long long value, bool ranged) {
    auto row = PropertyRow::MakeInt16(label, reference, help, id);
    if (ranged) row->EnableSpinControl(false, 0, 800);
    AddRow(std::move(row), id);
    m_wndPropList.SetPropertyValue(id, ToInt16(value));
  };

  if (KindIn(k, {K::ImageButton, K::ToggleButton})) {
    addFile("First Image", kFilterWithJpeg, "Specifies image", Id::FirstImage, image->m_strPath);
    addFile("Second Image", kFilterWithJpeg, "Specifies image2", Id::SecondImage,
            image->m_strPath2);
    AddRow(PropertyRow::MakeBool("Second Image View", image->m_bSecondImageView,
                                 "View second image", Id::SecondImageView),
           Id::SecondImageView);
    m_wndPropList.SetPropertyValue(Id::SecondImageView, image->m_bSecondImageView);
  } else if (k == static_cast<int>(K::CircleGauge)) {
    addFile("Image", kFilterWithJpeg, "Specifies image", Id::FirstImage, image->m_strPath);
    addInt16("Needle X", 113, "Specifies the Circle Gauge needle x", Id::NeedleX,
             image->m_nNeedleX, false);
    addInt16("Needle Y", 101, "Specifies the Circle Gauge needle y", Id::NeedleY,
             image->m_nNeedleY, false);
    addInt16("Needle Length", 80, "Specifies the Circle Gauge needle length", Id::NeedleLength,
             image->m_nNeedleLen, false);
    addInt16("Needle Thick", 3, "Specifies the Bar Gauge needle thick", Id::NeedleThick,
             image->m_nNeedleThick, false);
    addInt16("Min value", 0, "Specifies the Bar Gauge min value", Id::GaugeMinValue,
             image->m_nMinValue, true);
    addInt16("Max value", 120, "Specifies the Bar Gauge max value", Id::GaugeMaxValue,
             image->m_nMaxValue, true);
    addInt16("Min Angle", -42, "Specifies the Bar Gauge min angle", Id::MinAngle,
             image->m_nMinAngle, false);
    addInt16("Max Angle", 222, "Specifies the Bar Gauge max angle", Id::MaxAngle,
             image->m_nMaxAngle, false);
  } else if (k == static_cast<int>(K::Picture)) {
    addFile("Image", kFilterPngBmp, "Specifies image", Id::FirstImage, image->m_strPath);
  }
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
  auto group = PropertyRow::MakeGroup("Items Collection", 0);
  const int count = table->GetTextItemCount();
  for (int i = 0; i < count; ++i) {
    auto item = PropertyRow::MakeText(ItemLabel(i), "Data", "Specifies the table item text", i);
    item->SetId(i);
    group->AddSubItem(std::move(item));
  }
  m_wndPropList.AddProperty(std::move(group), true, true);
  for (int i = 0; i < count; ++i)
    m_wndPropList.SetPropertyValue(i, table->GetTextItem(i)->GetText());
  EndSheet();
}

// ---------------------------------------------------------------- applying edits

void CPropertyGrid::Message(const std::string& text) {
  platform::ShowMessage(text, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                        CDiagramEditorApp::kTitle, this);
}

void CPropertyGrid::RepaintCanvas() {
  if (CDiagramEditorView* view = ActiveView()) view->RedrawCanvas();
}

long CPropertyGrid::OnPropertyChanged(unsigned /*controlId*/, kit::PropertyRow* row) {
  if (!row) return 0;
  // Everything of the row is read now: some edits rebuild the sheet, which
  // deletes the row.
  const int id = static_cast<int>(row->Data());
  const std::string text = row->Text();
  const bool flag = row->BoolValue();
  const std::int16_t int16 = row->Int16Value();
  const std::uint32_t uint32 = row->UInt32Value();
  const kit::Color color = FromRgb(row->ColorValue());
  const kit::Brush brush = row->BrushValue();
  const int option = row->SelectedOption();
  row = nullptr;

  CDiagramEditorView* view = ActiveView();
  if (view && view->GetDocument()) view->GetDocument()->SetModifiedFlag(TRUE);
  kit::DiagramContainer* container = view ? view->GetContainer() : nullptr;
  kit::DiagramObject* target = container ? container->GetSelectedObject(0) : nullptr;
  auto* widget = dynamic_cast<CVeskCustom*>(target);
  auto* image = dynamic_cast<CCustomImageObject*>(target);
  auto* table = dynamic_cast<kit::DiagramTableShape*>(target);
  // An int16 value widened with its sign (unsigned fields take the same bits).
  const int wide = int16;
  bool repaint = true;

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
        image->m_bSecondImageView = flag;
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
    case Id::Checked:
      if (widget) widget->m_bChecked = flag;
      break;
    case Id::Vertical:
      if (widget) widget->m_bVertical = flag;
      break;
    case Id::DivideStyle:
      if (widget) widget->m_bDivide = flag;
      break;
    case Id::BarColor:
      if (widget) widget->m_clrBar = color;
      break;
    case Id::TotalCount:
      if (widget) widget->m_nTotalCount = wide;
      break;
    case Id::ViewCount:
      if (widget) widget->m_nViewCount = wide;
      break;
    case Id::TickType:
      if (widget) {
        static const char* const kTickTypes[] = {"Both", "Top_Left", "Bottom_Right"};
        if (option >= 0 && option < 3) widget->m_strTickType = kTickTypes[option];
      }
      break;
    case Id::TickCount:
      if (widget) widget->m_nTickCount = wide;
      break;
    case Id::TickColor:
      if (widget) widget->m_clrTick = color;
      break;
    case Id::BarMinValue:
      if (widget) widget->m_nMinValue = wide;
      break;
    case Id::BarMaxValue:
      if (widget) widget->m_nMaxValue = wide;
      break;
    case Id::TickSize:
      if (widget) widget->m_nTickSize = wide;
      break;
    case Id::TickStep:
      if (widget) widget->m_nTickStep = wide;
      break;
    case Id::TickMajorStep:
      if (widget) widget->m_nTickMajorStep = wide;
      break;
    case Id::NeedleX:
      if (image) image->m_nNeedleX = static_cast<unsigned>(wide);
      break;
    case Id::NeedleY:
      if (image) image->m_nNeedleY = static_cast<unsigned>(wide);
      break;
    case Id::NeedleLength:
      if (image) image->m_nNeedleLen = static_cast<unsigned>(wide);
      break;
    case Id::NeedleThick:
      if (image) image->m_nNeedleThick = static_cast<unsigned>(wide);
      break;
    case Id::GaugeMinValue:
      if (image) image->m_nMinValue = static_cast<unsigned>(wide);
      break;
    case Id::GaugeMaxValue:
      if (image) image->m_nMaxValue = static_cast<unsigned>(wide);
      break;
    case Id::MinAngle:
      if (image) image->m_nMinAngle = wide;
      break;
    case Id::MaxAngle:
      if (image) image->m_nMaxAngle = wide;
      break;
    case Id::BackGroundColor:
      if (widget) widget->m_clrBackground = color;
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
