/*
 * Converts the two widget classes to and from tagged property text, copies them, and keeps an
 * image widget's paths in step with the picture it shows. Saving writes the kind under SHAPE_TYPE
 * and then the fields that matter for that kind; loading reads the same tags back, and a missing
 * number or colour leaves the field as it was. Savers compare against a static fresh object to
 * decide when a zero or empty value may be left out. A new field therefore needs the same tag in
 * both the save and the load method of its class.
 */
#include "designer/shell/widgets.h"

#include <algorithm>
#include <new>

namespace {

using TM = CBCGPTagManager;

// Indexed by the kind number, so the order must follow WidgetKind: 5 gives List Box, 11 gives Bar
// Gauge.
constexpr const char* kKindNames[] = {
    "Button",      "Image Button", "Toggle Button", "Check Box",    "Radio Button",
    "List Box",    "Label",        "Slider",        "Scroll Bar",   "Progress Bar",
    "Circle Gauge", "Bar Gauge",   "Picture",
};

bool IsKind(int value, WidgetKind kind) { return value == static_cast<int>(kind); }

// A property is left out only when its value is the writer's default (0)
// and also the value a fresh widget's reader would leave in place, so that
// every value survives a save and an open, and 0 is still written for
// fields that start elsewhere (a reader that takes a missing key as 0, like
// the C exporter, reads every value right too).
std::string FormatKeptInt(const char* tag, int value, int initial) {
  // The third argument is the value to leave out. With an initial of 10, a value of 0 is compared
  // with 10 and written, and a value of 10 is compared with 0 and written too; only 0 with an
  // initial of 0 is dropped.
  return TM::FormatInt(tag, value, value == 0 ? initial : 0);
}

std::string FormatKeptUInt(const char* tag, unsigned value, unsigned initial) {
  return TM::FormatUInt(tag, value, value == 0 ? initial : 0u);
}

// Texts: an empty text is written as an empty item when the initial text is
// not empty; the reader gives an empty text back for it.
std::string FormatKeptText(const char* tag, const std::string& value, const std::string& initial) {
  // A non-empty text is compared with the empty one, so it is written even when it equals the
  // initial text.
  return TM::FormatItem(tag, value, value.empty() ? initial : std::string(), true);
}

// Reads an unsigned item into an int field (the 32-bit pattern, so a
// negative number comes back as it was written).
void ReadUIntInto(TM& reader, const char* tag, int& field) {
  // Starts from the current field and stores only after a successful read, so a missing tag
  // changes nothing. The pattern 4294967295 becomes -1 in the cast back.
  unsigned value = static_cast<unsigned>(field);
  if (reader.ReadUInt(tag, value)) field = static_cast<int>(value);
}

void ReadBoolInto(TM& reader, const char* tag, BOOL& field) { reader.ReadBool(tag, field); }

// A missing tag gives 0, the Button; a number out of range is clamped, so -4 also becomes Button
// and 99 becomes None.
int ReadKind(TM& reader) {
  int kind = 0;
  reader.ReadInt("SHAPE_TYPE", kind);
  return ClampWidgetKind(kind);
}

}  // namespace

// Numbers outside 0 to 12 give an empty string, not null, so the result can be used as text
// unchecked.
const char* WidgetKindDisplayName(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKindNames))) return "";
  return kKindNames[kind];
}

int ClampWidgetKind(int kind) { return std::clamp(kind, 0, static_cast<int>(WidgetKind::None)); }

// Looks the picture up by its id, so RegisterWidgetPictures must have run first; the drawing code
// calls it during static initialisation.
kit::Image PlaceholderPicture() { return kit::Image::FromResource(kPlaceholderPictureId); }

// ---------------------------------------------------------------- CVeskCustom

CVeskCustom::CVeskCustom() = default;

CVeskCustom::CVeskCustom(const kit::Rect& rect, const kit::Brush& fill, const kit::Brush& outline,
                         const kit::Brush& shadow)
    : kit::DiagramShape(rect, fill, outline, shadow, 5) {}

CVeskCustom::CVeskCustom(const CVeskCustom& other) = default;

CVeskCustom::~CVeskCustom() = default;

CVeskCustom* CVeskCustom::CreateObject() { return new CVeskCustom(); }

// Gives null when the object's own memory cannot be allocated, so the caller has to check;
// CreateObject throws instead.
kit::DiagramObject* CVeskCustom::CreateCopy() const { return new (std::nothrow) CVeskCustom(*this); }

BOOL CVeskCustom::SaveCustomProps(std::string& className, std::string& props) const {
  // Built once, on the first save, as the source of the initial values. Changing a field's initial
  // value from 0 also changes how older text loads, because a 0 dropped from it then reads as the
  // new value.
  static const CVeskCustom initial;
  className = kClassName;
  // The default of -1 lies outside the clamped range, so a Button's 0 is still written.
  TM::AppendItem(props, TM::FormatInt("SHAPE_TYPE", m_nShapeType, -1));

  const int kind = m_nShapeType;
  // LoadCustomProps tests the same four kinds; keep both lists equal or the orientation is lost on
  // reopening.
  if (IsKind(kind, WidgetKind::Slider) || IsKind(kind, WidgetKind::ScrollBar) ||
      IsKind(kind, WidgetKind::ProgressBar) || IsKind(kind, WidgetKind::BarGauge)) {
    TM::AppendItem(props, TM::FormatBool("VERTICAL", m_bVertical, FALSE));
  }

  switch (static_cast<WidgetKind>(kind)) {
    case WidgetKind::ListBox:
      TM::AppendItem(props, TM::FormatColor("BG_COLOR", m_clrBackground));
      TM::AppendItem(props, TM::FormatColor("SEL_ITEM_COLOR", m_clrSelItem));
      TM::AppendItem(props, TM::FormatColor("SEL_BG_COLOR", m_clrSelBackground));
      break;
    case WidgetKind::Slider:
      TM::AppendItem(props, FormatKeptText("TICK_TYPE", m_strTickType, initial.m_strTickType));
      TM::AppendItem(props, FormatKeptInt("TICK_COUNT", m_nTickCount, initial.m_nTickCount));
      TM::AppendItem(props, TM::FormatColor("TICK_COLOR", m_clrTick));
      break;
    case WidgetKind::ScrollBar:
      TM::AppendItem(props, FormatKeptInt("TOTAL_COUNT", m_nTotalCount, initial.m_nTotalCount));
      TM::AppendItem(props, FormatKeptInt("VIEW_COUNT", m_nViewCount, initial.m_nViewCount));
      break;
    case WidgetKind::ProgressBar:
      TM::AppendItem(props, TM::FormatBool("DIVIDE", m_bDivide, FALSE));
      TM::AppendItem(props, TM::FormatColor("BAR_COLOR", m_clrBar));
      break;
    case WidgetKind::BarGauge:
      TM::AppendItem(props, FormatKeptInt("MIN_VALUE", m_nMinValue, initial.m_nMinValue));
      TM::AppendItem(props, FormatKeptInt("MAX_VALUE", m_nMaxValue, initial.m_nMaxValue));
      TM::AppendItem(props, FormatKeptInt("TICK_SIZE", m_nTickSize, initial.m_nTickSize));
      TM::AppendItem(props, FormatKeptInt("TICK_STEP", m_nTickStep, initial.m_nTickStep));
      TM::AppendItem(props,
                     FormatKeptInt("TICK_MAJOR_STEP", m_nTickMajorStep, initial.m_nTickMajorStep));
      break;
    default:
      break;
  }
  return TRUE;
}

// The kind is read first because it picks the tags to read; tags belonging to another kind are
// ignored. Empty text still returns TRUE and gives a Button.
BOOL CVeskCustom::LoadCustomProps(const std::string& props) {
  TM reader(props);
  m_nShapeType = ReadKind(reader);
  const int kind = m_nShapeType;

  if (IsKind(kind, WidgetKind::Slider) || IsKind(kind, WidgetKind::ScrollBar) ||
      IsKind(kind, WidgetKind::ProgressBar) || IsKind(kind, WidgetKind::BarGauge)) {
    ReadBoolInto(reader, "VERTICAL", m_bVertical);
  }
  switch (static_cast<WidgetKind>(kind)) {
    case WidgetKind::ListBox:
      reader.ReadColor("BG_COLOR", m_clrBackground);
      reader.ReadColor("SEL_ITEM_COLOR", m_clrSelItem);
      reader.ReadColor("SEL_BG_COLOR", m_clrSelBackground);
      break;
    case WidgetKind::Slider:
      reader.ReadString("TICK_TYPE", m_strTickType);
      ReadUIntInto(reader, "TICK_COUNT", m_nTickCount);
      reader.ReadColor("TICK_COLOR", m_clrTick);
      break;
    case WidgetKind::ScrollBar:
      ReadUIntInto(reader, "TOTAL_COUNT", m_nTotalCount);
      ReadUIntInto(reader, "VIEW_COUNT", m_nViewCount);
      break;
    case WidgetKind::ProgressBar:
      ReadBoolInto(reader, "DIVIDE", m_bDivide);
      reader.ReadColor("BAR_COLOR", m_clrBar);
      break;
    case WidgetKind::BarGauge:
      ReadUIntInto(reader, "MIN_VALUE", m_nMinValue);
      ReadUIntInto(reader, "MAX_VALUE", m_nMaxValue);
      ReadUIntInto(reader, "TICK_SIZE", m_nTickSize);
      ReadUIntInto(reader, "TICK_STEP", m_nTickStep);
      ReadUIntInto(reader, "TICK_MAJOR_STEP", m_nTickMajorStep);
      break;
    default:
      break;
  }
  return TRUE;
}

// ---------------------------------------------------------------- CCustomImageObject

CCustomImageObject::CCustomImageObject(const kit::Rect& rect) : kit::DiagramImageObject(rect) {
  // Shows the same picture that an empty path gives.
  SetImage(PlaceholderPicture());
}

CCustomImageObject::CCustomImageObject(const CCustomImageObject& other) = default;

CCustomImageObject::~CCustomImageObject() = default;

kit::DiagramObject* CCustomImageObject::CreateCopy() const {
  return new (std::nothrow) CCustomImageObject(*this);
}

// Stores the path and replaces the shown picture in one step.
void CCustomImageObject::SetFirstImagePath(const std::string& path) {
  m_strPath = path;
  SetImage(path.empty() ? PlaceholderPicture() : kit::Image::FromFile(path));
}

// Both setters replace the one shown picture, so whichever ran last decides what is seen.
void CCustomImageObject::SetSecondImagePath(const std::string& path) {
  m_strPath2 = path;
  SetImage(path.empty() ? PlaceholderPicture() : kit::Image::FromFile(path));
}

BOOL CCustomImageObject::SaveCustomProps(std::string& className, std::string& props) const {
  static const CCustomImageObject initial;
  className = kClassName;
  TM::AppendItem(props, TM::FormatItem("PATH", m_strPath));
  TM::AppendItem(props, TM::FormatItem("PATH2", m_strPath2));
  TM::AppendItem(props, TM::FormatInt("SHAPE_TYPE", m_nShapeType, -1));
  // Both paths are written for every kind, the scale and needle fields for the circle gauge alone.
  // The angles are signed and the rest unsigned, hence the two helpers.
  if (IsKind(m_nShapeType, WidgetKind::CircleGauge)) {
    TM::AppendItem(props, FormatKeptUInt("MIN_VALUE", m_nMinValue, initial.m_nMinValue));
    TM::AppendItem(props, FormatKeptUInt("MAX_VALUE", m_nMaxValue, initial.m_nMaxValue));
    TM::AppendItem(props, FormatKeptInt("MIN_ANGLE", m_nMinAngle, initial.m_nMinAngle));
    TM::AppendItem(props, FormatKeptInt("MAX_ANGLE", m_nMaxAngle, initial.m_nMaxAngle));
    TM::AppendItem(props, FormatKeptUInt("NEEDLE_X", m_nNeedleX, initial.m_nNeedleX));
    TM::AppendItem(props, FormatKeptUInt("NEEDLE_Y", m_nNeedleY, initial.m_nNeedleY));
    TM::AppendItem(props, FormatKeptUInt("NEEDLE_LEN", m_nNeedleLen, initial.m_nNeedleLen));
    TM::AppendItem(props, FormatKeptUInt("NEEDLE_THICK", m_nNeedleThick, initial.m_nNeedleThick));
  }
  return TRUE;
}

BOOL CCustomImageObject::LoadCustomProps(const std::string& props) {
  TM reader(props);
  // The second path is set before the first so that the first picture ends up shown. Both start
  // from empty strings, so a missing tag clears the old path; with PATH2 alone present, the
  // placeholder is shown.
  std::string path2;
  reader.ReadString("PATH2", path2);
  SetSecondImagePath(path2);
  std::string path;
  reader.ReadString("PATH", path);
  SetFirstImagePath(path);

  m_nShapeType = ReadKind(reader);
  // Read without testing the kind: the saver writes these tags for a circle gauge only, so for
  // other kinds the fields normally keep their values.
  reader.ReadUInt("MIN_VALUE", m_nMinValue);
  reader.ReadUInt("MAX_VALUE", m_nMaxValue);
  reader.ReadInt("MIN_ANGLE", m_nMinAngle);
  reader.ReadInt("MAX_ANGLE", m_nMaxAngle);
  reader.ReadUInt("NEEDLE_X", m_nNeedleX);
  reader.ReadUInt("NEEDLE_Y", m_nNeedleY);
  reader.ReadUInt("NEEDLE_LEN", m_nNeedleLen);
  reader.ReadUInt("NEEDLE_THICK", m_nNeedleThick);
  return TRUE;
}
