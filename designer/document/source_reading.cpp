#include "designer/document/source_generator.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdint>
#include <span>
#include <string_view>

#include "designer/document/source_text.h"
#include "designer/document/tags.h"
#include "designer/document/widget_kind.h"
#include "designer/document/widget_tags.h"
#include "platform/win/codepage.h"

// The exporter's reading of a saved design: tag paths under an element, the
// texts with their references decoded, and one record per element.

namespace designer {

using source_text::EqualsNoCase;

namespace {

using Entity = CBCGPTagManager::Entity;

// XML's five entities, the first part of the tagged text's entity table.
std::span<const Entity> XmlEntities() {
  return CBCGPTagManager::EntityTable().first(CBCGPTagManager::kXmlEntityCount);
}

// The forms the designer's tag writer adds for texts it escapes, the rest of
// the table: "&circ;", "&tilde;", "&#09;", "&#0A;" (a carriage return) and
// "&#0D;" (a line feed); the last two are no XML references, "0A" and "0D"
// not being decimal.
std::span<const Entity> TaggedTextEntities() {
  return CBCGPTagManager::EntityTable().subspan(CBCGPTagManager::kXmlEntityCount);
}

// Reads a decimal integer the way atol does: leading white space, a sign,
// digits up to the first other character; 0 when nothing is read.
int ReadDecimal(const std::string& text) {
  int value = 0;
  CBCGPTagManager::ParseIntValue(text, value);
  return value;
}

// True when the width and the height of a rectangle fit an int; a
// rectangle that does not is no rectangle the exporter can write.
bool HasIntSize(const kit::IntRect& rect) {
  const std::int64_t width = std::int64_t{rect.right} - rect.left;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
  return width >= INT_MIN && width <= INT_MAX && height >= INT_MIN && height <= INT_MAX;
}

// Decodes the XML reference at `text[at]` (an ampersand): one of the five
// entities, or a decimal ("&#65;") or hexadecimal ("&#x42;") character
// reference to a character that XML allows. Returns its length, 0 when there
// is none there.
std::size_t DecodeXmlReference(std::string_view text, std::size_t at, std::string& out) {
  const std::string_view rest = text.substr(at);
  for (const Entity& e : XmlEntities()) {
    if (rest.starts_with(e.text)) {
      out += e.character;
      return std::string_view(e.text).size();
    }
  }
  if (!rest.starts_with("&#")) return 0;
  const bool hex = rest.size() > 2 && rest[2] == 'x';
  std::size_t i = hex ? 3 : 2;
  std::uint32_t cp = 0;
  const std::size_t digitsFrom = i;
  for (; i < rest.size() && rest[i] != ';'; ++i) {
    const char c = rest[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return 0;
    cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    if (cp > 0x10FFFF) return 0;
  }
  if (i == digitsFrom || i >= rest.size()) return 0;
  const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                       (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
  if (!allowed) return 0;
  platform::AppendUtf8(out, cp);
  return i + 1;
}

// The text of a value as XML gives it: references decoded, anything else
// (an ampersand that starts none) kept as it stands.
std::string DecodeXmlText(std::string_view raw, bool taggedText) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '&') {
      out += raw[i++];
      continue;
    }
    std::size_t used = 0;
    if (taggedText) {
      // In one pass with the XML forms, so that what one decoding gives is
      // never decoded again: "&amp;circ;" is the typed text "&circ;".
      for (const Entity& e : TaggedTextEntities()) {
        if (raw.substr(i).starts_with(e.text)) {
          out += e.character;
          used = std::string_view(e.text).size();
          break;
        }
      }
    }
    if (used == 0) used = DecodeXmlReference(raw, i, out);
    if (used == 0) {
      out += raw[i];
      used = 1;
    }
    i += used;
  }
  return out;
}

// The element reached by a tag path (names joined by ";", empty names
// skipped), or null.
const tinyxml2::XMLElement* FindTagElement(const tinyxml2::XMLElement* element,
                                           std::string_view tagPath) {
  const tinyxml2::XMLElement* current = element;
  std::size_t pos = 0;
  while (current != nullptr && pos <= tagPath.size()) {
    std::size_t end = tagPath.find(';', pos);
    if (end == std::string_view::npos) end = tagPath.size();
    std::string name(tagPath.substr(pos, end - pos));
    pos = end + 1;
    if (name.empty()) continue;
    current = current->FirstChildElement(name.c_str());
  }
  return current;
}

// A text that the designer wrote escaped (the TEXT_VALUE of a text item):
// XML's references and the tag writer's own forms decoded, so that the text
// comes out as it was typed.
bool FindEscapedText(const tinyxml2::XMLElement* element, std::string_view tagPath,
                     std::string& text) {
  const tinyxml2::XMLElement* found = FindTagElement(element, tagPath);
  const char* value = found != nullptr ? found->GetText() : nullptr;
  if (value == nullptr) return false;
  text = DecodeXmlText(value, true);
  return true;
}

// The element's custom properties, or null.
const tinyxml2::XMLElement* CustomProps(const tinyxml2::XMLElement* element) {
  return element->FirstChildElement(custom_tag::kCustomProps);
}

}  // namespace

CVeskObject::CVeskObject(std::string elementName_, int kind_, int left, int top, int right,
                         int bottom, std::string text_)
    : x(left),
      y(top),
      width(static_cast<int>(static_cast<std::uint32_t>(right) - static_cast<std::uint32_t>(left))),
      height(static_cast<int>(static_cast<std::uint32_t>(bottom) - static_cast<std::uint32_t>(top))),
      elementName(std::move(elementName_)),
      kind(kind_),
      text(std::move(text_)) {}

// ---------------------------------------------------------------------------
// Tag paths

bool CVeskSourceGenerator::FindTagText(const tinyxml2::XMLElement* element,
                                       std::string_view tagPath, std::string& text) {
  const tinyxml2::XMLElement* found = FindTagElement(element, tagPath);
  const char* value = found != nullptr ? found->GetText() : nullptr;
  if (value == nullptr) return false;
  text = DecodeXmlText(value, false);
  return true;
}

int CVeskSourceGenerator::FindTagInt(const tinyxml2::XMLElement* element,
                                     std::string_view tagPath) {
  std::string text;
  if (!FindTagText(element, tagPath, text)) return 0;
  return ReadDecimal(text);
}

int CVeskSourceGenerator::FindTagUInt(const tinyxml2::XMLElement* element,
                                      std::string_view tagPath) {
  std::string text;
  if (!FindTagText(element, tagPath, text)) return 0;
  unsigned value = 0;
  CBCGPTagManager::ParseUIntValue(text, value);
  return static_cast<int>(value);
}

bool CVeskSourceGenerator::FindTagBool(const tinyxml2::XMLElement* element,
                                       std::string_view tagPath) {
  std::string text;
  if (!FindTagText(element, tagPath, text)) return false;
  return EqualsNoCase(text, "TRUE");
}

VeskColorRef CVeskSourceGenerator::FindTagColor(const tinyxml2::XMLElement* element,
                                                std::string_view tagPath) {
  std::string text;
  if (!FindTagText(element, tagPath, text)) return kNoColor;
  COLORREF color = 0;
  if (!CBCGPTagManager::ParseColorRef(text, color)) return kNoColor;
  return static_cast<VeskColorRef>(color);
}

// ---------------------------------------------------------------------------
// Reading the design

bool CVeskSourceGenerator::ReadDesign(const tinyxml2::XMLElement* elements) {
  for (const tinyxml2::XMLElement* element = elements->FirstChildElement("ELEMENT");
       element != nullptr; element = element->NextSiblingElement("ELEMENT")) {
    if (!ReadElement(element)) return false;
  }
  return true;
}

bool CVeskSourceGenerator::ReadElement(const tinyxml2::XMLElement* element) {
  std::string name;
  FindTagText(element, "ELEMENT_NAME", name);

  // The designer leaves out a RECT of 0, 0, 0, 0 (its default); a RECT
  // that is there must be one.
  kit::IntRect rect;
  if (FindTagElement(element, "RECT") != nullptr) {
    std::string rectText;
    if (!FindTagText(element, "RECT", rectText) ||
        !CBCGPTagManager::ParseRectValue(rectText, rect) || !HasIntSize(rect)) {
      return false;
    }
  }

  int kind = FindTagInt(CustomProps(element), KindTags::ShapeType);

  std::string text;
  FindEscapedText(element, "DATA_OBJECTS;DATA_OBJECT;TEXT_VALUE", text);

  auto object = std::make_unique<CVeskObject>(std::move(name), kind, rect.left, rect.top, rect.right,
                                              rect.bottom,
                                              std::move(text));
  bool ok = true;
  switch (static_cast<WidgetKind>(kind)) {
    case WidgetKind::ImageButton: ok = ReadImageButton(element, *object); break;
    case WidgetKind::ToggleButton: ok = ReadToggleButton(element, *object); break;
    case WidgetKind::ListBox: ok = ReadListBox(element, *object); break;
    case WidgetKind::Label: ok = ReadLabel(element, *object); break;
    case WidgetKind::Slider: ok = ReadSlider(element, *object); break;
    case WidgetKind::ScrollBar: ok = ReadScrollBar(element, *object); break;
    case WidgetKind::ProgressBar: ok = ReadProgressBar(element, *object); break;
    case WidgetKind::CircleGauge: ok = ReadCircleGauge(element, *object); break;
    case WidgetKind::BarGauge: ok = ReadBarGauge(element, *object); break;
    case WidgetKind::Picture: ok = ReadPicture(element, *object); break;
    default: break;  // Button, Check Box, Radio Button; other kinds fail later
  }
  if (!ok) return false;
  m_objects.push_back(std::move(object));
  return true;
}

bool CVeskSourceGenerator::ReadImageButton(const tinyxml2::XMLElement* element,
                                           CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  std::string path;
  if (!FindTagText(props, ImageButtonTags::Path, path)) {
    m_strError = "Image Button: Image Files is not available ";
    return false;
  }
  object.images.push_back(path);
  if (FindTagText(props, ImageButtonTags::Path2, path)) object.images.push_back(path);
  return true;
}

bool CVeskSourceGenerator::ReadToggleButton(const tinyxml2::XMLElement* element,
                                            CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  std::string first, second;
  if (!FindTagText(props, ToggleButtonTags::Path, first) ||
      !FindTagText(props, ToggleButtonTags::Path2, second)) {
    m_strError = "Toggle Button: Image Files is not available ";
    return false;
  }
  object.images.push_back(first);
  object.images.push_back(second);
  return true;
}

bool CVeskSourceGenerator::ReadListBox(const tinyxml2::XMLElement* element,
                                       CVeskObject& object) {
  object.listTextColor = FindTagColor(element, "DATA_OBJECTS;DATA_OBJECT;TEXT_BRUSH;COLOR");
  const tinyxml2::XMLElement* objects = element->FirstChildElement("DATA_OBJECTS");
  const tinyxml2::XMLElement* item =
      objects != nullptr ? objects->FirstChildElement("DATA_OBJECT") : nullptr;
  for (; item != nullptr; item = item->NextSiblingElement()) {
    std::string text;
    if (FindEscapedText(item, "TEXT_VALUE", text)) object.items.push_back(std::move(text));
  }
  object.listBackgroundColor = FindTagColor(CustomProps(element), ListBoxTags::BackgroundColor);
  return true;
}

bool CVeskSourceGenerator::ReadLabel(const tinyxml2::XMLElement* element, CVeskObject& object) {
  object.labelColor = FindTagColor(element, "DATA_OBJECTS;DATA_OBJECT;TEXT_BRUSH;COLOR");
  return true;
}

bool CVeskSourceGenerator::ReadSlider(const tinyxml2::XMLElement* element, CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  object.vertical = FindTagBool(props, SliderTags::Vertical);
  object.tickCount = FindTagInt(props, SliderTags::TickCount);
  object.tickColor = FindTagColor(props, SliderTags::TickColor);
  std::string tickType;
  object.tickType = 0;
  if (FindTagText(props, SliderTags::TickType, tickType)) {
    if (EqualsNoCase(tickType, "both")) {
      object.tickType = 3;
    } else if (EqualsNoCase(tickType, "bottom_right")) {
      object.tickType = 2;
    } else if (EqualsNoCase(tickType, "top_left")) {
      object.tickType = 1;
    }
  }
  return true;
}

bool CVeskSourceGenerator::ReadScrollBar(const tinyxml2::XMLElement* element,
                                         CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  object.totalCount = FindTagInt(props, ScrollBarTags::TotalCount);
  object.viewCount = FindTagInt(props, ScrollBarTags::ViewCount);
  object.vertical = FindTagBool(props, ScrollBarTags::Vertical);
  return true;
}

bool CVeskSourceGenerator::ReadProgressBar(const tinyxml2::XMLElement* element,
                                           CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  object.vertical = FindTagBool(props, ProgressBarTags::Vertical);
  object.progressTextColor = FindTagColor(element, "DATA_OBJECTS;DATA_OBJECT;TEXT_BRUSH;COLOR");
  object.barColor = FindTagColor(props, ProgressBarTags::BarColor);
  object.divide = FindTagBool(props, ProgressBarTags::Divide);
  return true;
}

bool CVeskSourceGenerator::ReadCircleGauge(const tinyxml2::XMLElement* element,
                                           CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  std::string path;
  if (props == nullptr || !FindTagText(props, CircleGaugeTags::Path, path)) {
    m_strError = "Circle Gauge: Image Files is not available ";
    return false;
  }
  object.images.push_back(path);
  object.gaugeMaximum = FindTagUInt(props, CircleGaugeTags::MaxValue);
  object.gaugeMinimum = FindTagUInt(props, CircleGaugeTags::MinValue);
  object.minimumAngle = FindTagInt(props, CircleGaugeTags::MinAngle);
  object.maximumAngle = FindTagInt(props, CircleGaugeTags::MaxAngle);
  object.needleX = FindTagUInt(props, CircleGaugeTags::NeedleX);
  object.needleY = FindTagUInt(props, CircleGaugeTags::NeedleY);
  object.needleLength = FindTagUInt(props, CircleGaugeTags::NeedleLength);
  object.needleThickness = FindTagUInt(props, CircleGaugeTags::NeedleThickness);
  return true;
}

bool CVeskSourceGenerator::ReadBarGauge(const tinyxml2::XMLElement* element,
                                        CVeskObject& object) {
  const tinyxml2::XMLElement* props = CustomProps(element);
  std::string path;
  if (FindTagText(props, BarGaugeTags::Path, path)) object.images.push_back(path);
  object.barVertical = FindTagBool(props, BarGaugeTags::Vertical);
  object.barMaximum = FindTagInt(props, BarGaugeTags::MaxValue);
  object.barMinimum = FindTagInt(props, BarGaugeTags::MinValue);
  object.tickSize = FindTagInt(props, BarGaugeTags::TickSize);
  object.tickStep = FindTagInt(props, BarGaugeTags::TickStep);
  object.majorTickStep = FindTagInt(props, BarGaugeTags::TickMajorStep);
  return true;
}

bool CVeskSourceGenerator::ReadPicture(const tinyxml2::XMLElement* element, CVeskObject& object) {
  std::string path;
  if (!FindTagText(CustomProps(element), PictureTags::Path, path)) {
    m_strError = "Picture: Image Files is not available ";
    return false;
  }
  object.images.push_back(path);
  return true;
}

}  // namespace designer
