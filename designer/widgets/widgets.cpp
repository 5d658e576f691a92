#include "designer/widgets/widgets.h"

#include <algorithm>
#include <new>

#include "designer/document/widget_tags.h"

namespace designer {

namespace {

using TM = CBCGPTagManager;

constexpr const char* kKindNames[] = {
    "Button",      "Image Button", "Toggle Button", "Check Box",    "Radio Button",
    "List Box",    "Label",        "Slider",        "Scroll Bar",   "Progress Bar",
    "Circle Gauge", "Bar Gauge",   "Picture",
};

// A property is left out only when its value is the writer's default (0)
// and also the value a fresh widget's reader would leave in place, so that
// every value survives a save and an open, and 0 is still written for
// fields that start elsewhere (a reader that takes a missing key as 0, like
// the C exporter, reads every value right too).
std::string FormatKeptInt(const char* tag, int value, int initial) {
  return TM::FormatInt(tag, value, value == 0 ? initial : 0);
}

std::string FormatKeptUInt(const char* tag, unsigned value, unsigned initial) {
  return TM::FormatUInt(tag, value, value == 0 ? initial : 0u);
}

// Texts: an empty text is written as an empty item when the initial text is
// not empty; the reader gives an empty text back for it. Texts go out in
// XML's forms (the exporter reads them as XML), so that a path holding "<"
// or "&" keeps the document well-formed, and a line break or a space at an
// end is not changed by the indentation or the trimming around the value.
std::string FormatKeptText(const char* tag, const std::string& value, const std::string& initial) {
  return TM::FormatItem(tag, TM::EscapeMarkup(value),
                        value.empty() ? TM::EscapeMarkup(initial) : std::string(), true);
}

template <class Widget>
bool IsWrittenFor(const WidgetField<Widget>& field, int kind) {
  switch (field.stored) {
    case Stored::Never:
      return false;
    case Stored::Always:
      return true;
    case Stored::ForKinds:
    case Stored::WrittenForKinds:
      return field.kinds.Has(kind);
  }
  return false;
}

template <class Widget>
bool IsReadFor(const WidgetField<Widget>& field, int kind) {
  switch (field.stored) {
    case Stored::Never:
      return false;
    case Stored::Always:
    case Stored::WrittenForKinds:
      return true;
    case Stored::ForKinds:
      return field.kinds.Has(kind);
  }
  return false;
}

template <class Widget>
std::string FormatField(const Widget& widget, const WidgetField<Widget>& field) {
  const Widget& initial = InitialWidget<Widget>();
  const char* tag = field.tag;
  switch (field.type) {
    case FieldType::Kind:
      return TM::FormatInt(tag, FieldOf<int>(widget, field), -1);
    case FieldType::Bool:
      return TM::FormatBool(tag, FieldOf<int>(widget, field), FALSE);
    case FieldType::Flag:
      return TM::FormatBool(tag, FieldOf<bool>(widget, field) ? TRUE : FALSE, FALSE);
    case FieldType::Int:
      return FormatKeptInt(tag, FieldOf<int>(widget, field), FieldOf<int>(initial, field));
    case FieldType::UInt:
      return FormatKeptUInt(tag, FieldOf<unsigned>(widget, field),
                            FieldOf<unsigned>(initial, field));
    case FieldType::Color:
      return TM::FormatColor(tag, FieldOf<kit::Color>(widget, field));
    case FieldType::Choice:
    case FieldType::Picture:
      return FormatKeptText(tag, FieldOf<std::string>(widget, field),
                            FieldOf<std::string>(initial, field));
  }
  return {};
}

// Appends the items of the fields written for the widget's kind, in table
// order.
template <class Widget>
void SaveFields(const Widget& widget, std::string& props) {
  for (const auto& field : Widget::Fields())
    if (IsWrittenFor(field, widget.m_nShapeType))
      TM::AppendItem(props, FormatField(widget, field));
}

// Reads one field; a missing key leaves it as it is.
template <class Widget>
void ReadField(TM& reader, Widget& widget, const WidgetField<Widget>& field) {
  const char* tag = field.tag;
  switch (field.type) {
    case FieldType::Kind: {
      int kind = 0;
      reader.ReadInt(tag, kind);
      FieldOf<int>(widget, field) = ClampWidgetKind(kind);
      break;
    }
    case FieldType::Bool:
      reader.ReadBool(tag, FieldOf<int>(widget, field));
      break;
    case FieldType::Flag: {
      BOOL value = FieldOf<bool>(widget, field) ? TRUE : FALSE;
      if (reader.ReadBool(tag, value)) FieldOf<bool>(widget, field) = value != FALSE;
      break;
    }
    case FieldType::Int:
      reader.ReadInt(tag, FieldOf<int>(widget, field));
      break;
    case FieldType::UInt:
      reader.ReadUInt(tag, FieldOf<unsigned>(widget, field));
      break;
    case FieldType::Color:
      reader.ReadColor(tag, FieldOf<kit::Color>(widget, field));
      break;
    case FieldType::Choice:
      reader.ReadEscapedString(tag, FieldOf<std::string>(widget, field));
      break;
    case FieldType::Picture:
      break;  // read by the widget, see FieldType
  }
}

// Reads the kind, then the fields read for that kind, in table order.
template <class Widget>
void LoadFields(TM& reader, Widget& widget) {
  for (const auto& field : Widget::Fields())
    if (field.type == FieldType::Kind) ReadField(reader, widget, field);
  const int kind = widget.m_nShapeType;
  for (const auto& field : Widget::Fields())
    if (field.type != FieldType::Kind && IsReadFor(field, kind)) ReadField(reader, widget, field);
}

// A picture path; a missing key reads as no picture. Escaped and raw paths
// (as the designer wrote them before) read the same.
std::string ReadPicturePath(TM& reader, const char* tag) {
  std::string path;
  reader.ReadEscapedString(tag, path);
  return path;
}

using K = WidgetKind;
namespace Id = PropertyId;

constexpr KindSet Kinds(std::initializer_list<WidgetKind> kinds) {
  KindSet set;
  for (WidgetKind kind : kinds) set.bits |= 1u << static_cast<int>(kind);
  return set;
}

constexpr const char* kTickTypes[] = {"Both", "Top_Left", "Bottom_Right"};

// The file filters of the picture rows: image buttons and gauges take JPEG
// too, a Picture only PNG and BMP.
constexpr const char* kFilterWithJpeg =
    "Image Files (*.png, *.jpg, *.bmp)|*.png; *.jpg; *.bmp|All Files (*.*)|*.*||";
constexpr const char* kFilterPngBmp =
    "Image Files (*.png, *.bmp)|*.png; *.bmp|All Files (*.*)|*.*||";

// The field tables. Rows stand in the order of their items in the
// custom-property text; the property pane shows a kind's rows in the order
// of their identifiers. Tag names come from the kinds' tag tables
// (widget_tags.h), which the exporter reads by too. A new field is its tag
// there, one row here, plus what draws it and what exports it.

using Drawn = CVeskCustom;

constexpr WidgetField<Drawn> kDrawnFields[] = {
    {.tag = KindTags::ShapeType, .type = FieldType::Kind, .member = &Drawn::m_nShapeType,
     .stored = Stored::Always},
    // One row for the four kinds that have VERTICAL.
    {.tag = SliderTags::Vertical, .id = Id::Vertical, .label = "Vertical",
     .help = "Enable or disable Vertical",
     .kinds = Kinds({K::Slider, K::ScrollBar, K::ProgressBar, K::BarGauge}),
     .type = FieldType::Bool, .member = &Drawn::m_bVertical},
    {.id = Id::Checked, .label = "Checked", .help = "Enable or disable check",
     .kinds = Kinds({K::CheckBox, K::RadioButton}), .type = FieldType::Bool,
     .member = &Drawn::m_bChecked, .stored = Stored::Never},
    // List Box
    {.tag = ListBoxTags::BackgroundColor, .id = Id::BackGroundColor, .label = "Back Ground Color",
     .help = "Specifies backgorund color", .kinds = Kinds({K::ListBox}), .type = FieldType::Color,
     .member = &Drawn::m_clrBackground},
    {.tag = ListBoxTags::SelectedItemColor, .kinds = Kinds({K::ListBox}), .type = FieldType::Color,
     .member = &Drawn::m_clrSelItem},
    {.tag = ListBoxTags::SelectedBackgroundColor, .kinds = Kinds({K::ListBox}),
     .type = FieldType::Color,
     .member = &Drawn::m_clrSelBackground},
    // Slider
    {.tag = SliderTags::TickType, .id = Id::TickType, .label = "Tick Type",
     .help = "One of: Both, Top_Left, Bottom_Right", .kinds = Kinds({K::Slider}),
     .type = FieldType::Choice, .member = &Drawn::m_strTickType, .options = kTickTypes},
    {.tag = SliderTags::TickCount, .id = Id::TickCount, .label = "Tick count",
     .help = "Specifies the Slider tick count", .kinds = Kinds({K::Slider}),
     .type = FieldType::Int, .member = &Drawn::m_nTickCount},
    {.tag = SliderTags::TickColor, .id = Id::TickColor, .label = "Tick Color",
     .help = "Specifies Slider tick color", .kinds = Kinds({K::Slider}), .type = FieldType::Color,
     .member = &Drawn::m_clrTick},
    // Scroll Bar
    {.tag = ScrollBarTags::TotalCount, .id = Id::TotalCount, .label = "Total count",
     .help = "Specifies the Scroll total count", .kinds = Kinds({K::ScrollBar}),
     .type = FieldType::Int, .member = &Drawn::m_nTotalCount, .maximum = 800},
    {.tag = ScrollBarTags::ViewCount, .id = Id::ViewCount, .label = "View count",
     .help = "Specifies the Scroll view count", .kinds = Kinds({K::ScrollBar}),
     .type = FieldType::Int, .member = &Drawn::m_nViewCount, .maximum = 800},
    // Progress Bar
    {.tag = ProgressBarTags::Divide, .id = Id::DivideStyle, .label = "Divide Style",
     .help = "Enable or disable Divide", .kinds = Kinds({K::ProgressBar}),
     .type = FieldType::Bool, .member = &Drawn::m_bDivide},
    {.tag = ProgressBarTags::BarColor, .id = Id::BarColor, .label = "Bar Color",
     .help = "Specifies bar color",
     .kinds = Kinds({K::ProgressBar}), .type = FieldType::Color, .member = &Drawn::m_clrBar},
    // Bar Gauge
    {.tag = BarGaugeTags::MinValue, .id = Id::BarMinValue, .label = "Min value",
     .help = "Specifies the Bar Gauge min value", .kinds = Kinds({K::BarGauge}),
     .type = FieldType::Int, .member = &Drawn::m_nMinValue, .maximum = 800},
    {.tag = BarGaugeTags::MaxValue, .id = Id::BarMaxValue, .label = "Max value",
     .help = "Specifies the Bar Gauge max value", .kinds = Kinds({K::BarGauge}),
     .type = FieldType::Int, .member = &Drawn::m_nMaxValue, .maximum = 800},
    {.tag = BarGaugeTags::TickSize, .id = Id::TickSize, .label = "Tick Size",
     .help = "Specifies the Bar Gauge tick size", .kinds = Kinds({K::BarGauge}),
     .type = FieldType::Int, .member = &Drawn::m_nTickSize, .maximum = 800},
    {.tag = BarGaugeTags::TickStep, .id = Id::TickStep, .label = "Tick Step",
     .help = "Specifies the Bar Gauge tick step", .kinds = Kinds({K::BarGauge}),
     .type = FieldType::Int, .member = &Drawn::m_nTickStep, .maximum = 800},
    {.tag = BarGaugeTags::TickMajorStep, .id = Id::TickMajorStep, .label = "Tick MajorStep",
     .help = "Specifies the Bar Gauge tick major step", .kinds = Kinds({K::BarGauge}),
     .type = FieldType::Int, .member = &Drawn::m_nTickMajorStep, .maximum = 800},
};

using Image = CCustomImageObject;
constexpr KindSet kCircleGauge = Kinds({K::CircleGauge});

constexpr WidgetField<Image> kImageFields[] = {
    {.tag = ImageButtonTags::Path, .id = Id::FirstImage, .label = "First Image",
     .help = "Specifies image",
     .kinds = Kinds({K::ImageButton, K::ToggleButton}), .type = FieldType::Picture,
     .member = &Image::m_strPath, .stored = Stored::Always, .filter = kFilterWithJpeg},
    {.tag = ImageButtonTags::Path2, .id = Id::SecondImage, .label = "Second Image",
     .help = "Specifies image2", .kinds = Kinds({K::ImageButton, K::ToggleButton}),
     .type = FieldType::Picture, .member = &Image::m_strPath2, .stored = Stored::Always,
     .filter = kFilterWithJpeg},
    {.tag = KindTags::ShapeType, .type = FieldType::Kind, .member = &Image::m_nShapeType,
     .stored = Stored::Always},
    {.id = Id::SecondImageView, .label = "Second Image View", .help = "View second image",
     .kinds = Kinds({K::ImageButton, K::ToggleButton}), .type = FieldType::Flag,
     .member = &Image::m_bSecondImageView, .stored = Stored::Never, .referenceIsValue = true},
    // The one picture of a Circle Gauge and of a Picture: the first path
    // under another label.
    {.id = Id::FirstImage, .label = "Image", .help = "Specifies image", .kinds = kCircleGauge,
     .type = FieldType::Picture, .member = &Image::m_strPath, .stored = Stored::Never,
     .filter = kFilterWithJpeg},
    {.id = Id::FirstImage, .label = "Image", .help = "Specifies image",
     .kinds = Kinds({K::Picture}), .type = FieldType::Picture, .member = &Image::m_strPath,
     .stored = Stored::Never, .filter = kFilterPngBmp},
    // Circle Gauge
    {.tag = CircleGaugeTags::MinValue, .id = Id::GaugeMinValue, .label = "Min value",
     .help = "Specifies the Bar Gauge min value", .kinds = kCircleGauge, .type = FieldType::UInt,
     .member = &Image::m_nMinValue, .stored = Stored::WrittenForKinds, .maximum = 800},
    {.tag = CircleGaugeTags::MaxValue, .id = Id::GaugeMaxValue, .label = "Max value",
     .help = "Specifies the Bar Gauge max value", .kinds = kCircleGauge, .type = FieldType::UInt,
     .member = &Image::m_nMaxValue, .stored = Stored::WrittenForKinds, .maximum = 800},
    {.tag = CircleGaugeTags::MinAngle, .id = Id::MinAngle, .label = "Min Angle",
     .help = "Specifies the Bar Gauge min angle", .kinds = kCircleGauge, .type = FieldType::Int,
     .member = &Image::m_nMinAngle, .stored = Stored::WrittenForKinds},
    {.tag = CircleGaugeTags::MaxAngle, .id = Id::MaxAngle, .label = "Max Angle",
     .help = "Specifies the Bar Gauge max angle", .kinds = kCircleGauge, .type = FieldType::Int,
     .member = &Image::m_nMaxAngle, .stored = Stored::WrittenForKinds},
    {.tag = CircleGaugeTags::NeedleX, .id = Id::NeedleX, .label = "Needle X",
     .help = "Specifies the Circle Gauge needle x", .kinds = kCircleGauge,
     .type = FieldType::UInt, .member = &Image::m_nNeedleX, .stored = Stored::WrittenForKinds},
    {.tag = CircleGaugeTags::NeedleY, .id = Id::NeedleY, .label = "Needle Y",
     .help = "Specifies the Circle Gauge needle y", .kinds = kCircleGauge,
     .type = FieldType::UInt, .member = &Image::m_nNeedleY, .stored = Stored::WrittenForKinds},
    {.tag = CircleGaugeTags::NeedleLength, .id = Id::NeedleLength, .label = "Needle Length",
     .help = "Specifies the Circle Gauge needle length", .kinds = kCircleGauge,
     .type = FieldType::UInt, .member = &Image::m_nNeedleLen, .stored = Stored::WrittenForKinds},
    {.tag = CircleGaugeTags::NeedleThickness, .id = Id::NeedleThick, .label = "Needle Thick",
     .help = "Specifies the Bar Gauge needle thick", .kinds = kCircleGauge,
     .type = FieldType::UInt, .member = &Image::m_nNeedleThick,
     .stored = Stored::WrittenForKinds},
};

}  // namespace

const char* WidgetKindDisplayName(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKindNames))) return "";
  return kKindNames[kind];
}

int ClampWidgetKind(int kind) { return std::clamp(kind, 0, static_cast<int>(WidgetKind::None)); }

kit::Image PlaceholderPicture() { return kit::Image::FromResource(kPlaceholderPictureId); }

// ---------------------------------------------------------------- CVeskCustom

CVeskCustom::CVeskCustom() = default;

CVeskCustom::CVeskCustom(const kit::Rect& rect, const kit::Brush& fill, const kit::Brush& outline,
                         const kit::Brush& shadow)
    : kit::DiagramShape(rect, fill, outline, shadow, 5) {}

CVeskCustom::CVeskCustom(const CVeskCustom& other) = default;

CVeskCustom::~CVeskCustom() = default;

CVeskCustom* CVeskCustom::CreateObject() { return new CVeskCustom(); }

kit::DiagramObject* CVeskCustom::CreateCopy() const { return new (std::nothrow) CVeskCustom(*this); }

std::span<const WidgetField<CVeskCustom>> CVeskCustom::Fields() { return kDrawnFields; }

BOOL CVeskCustom::SaveCustomProps(std::string& className, std::string& props) const {
  className = kClassName;
  SaveFields(*this, props);
  return TRUE;
}

BOOL CVeskCustom::LoadCustomProps(const std::string& props) {
  TM reader(props);
  LoadFields(reader, *this);
  return TRUE;
}

// ---------------------------------------------------------------- CCustomImageObject

CCustomImageObject::CCustomImageObject(const kit::Rect& rect) : kit::DiagramImageObject(rect) {
  SetImage(PlaceholderPicture());
}

CCustomImageObject::CCustomImageObject(const CCustomImageObject& other) = default;

CCustomImageObject::~CCustomImageObject() = default;

kit::DiagramObject* CCustomImageObject::CreateCopy() const {
  return new (std::nothrow) CCustomImageObject(*this);
}

void CCustomImageObject::SetFirstImagePath(const std::string& path) {
  m_strPath = path;
  SetImage(path.empty() ? PlaceholderPicture() : kit::Image::FromFile(path));
}

void CCustomImageObject::SetSecondImagePath(const std::string& path) {
  m_strPath2 = path;
  SetImage(path.empty() ? PlaceholderPicture() : kit::Image::FromFile(path));
}

std::span<const WidgetField<CCustomImageObject>> CCustomImageObject::Fields() {
  return kImageFields;
}

BOOL CCustomImageObject::SaveCustomProps(std::string& className, std::string& props) const {
  className = kClassName;
  // A widget read from an element without custom properties shows the
  // picture file of the element's image description but has no path of its
  // own; it is saved as its first path, so that the next open, which reads
  // the paths from the custom properties, shows the same picture.
  const std::string& shown = GetImage().path;
  if (m_strPath.empty() && m_strPath2.empty() && !shown.empty()) {
    CCustomImageObject saved(*this);
    saved.m_strPath = shown;
    SaveFields(saved, props);
    return TRUE;
  }
  SaveFields(*this, props);
  return TRUE;
}

BOOL CCustomImageObject::LoadCustomProps(const std::string& props) {
  TM reader(props);
  // The paths go through their setters, the second first, so that the
  // widget ends showing its first picture (or the placeholder picture when
  // the text names none).
  SetSecondImagePath(ReadPicturePath(reader, ImageButtonTags::Path2));
  SetFirstImagePath(ReadPicturePath(reader, ImageButtonTags::Path));
  LoadFields(reader, *this);
  return TRUE;
}

}  // namespace designer
