#include "designer/document/source_generator.h"

#include <tinyxml2.h>

#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "designer/document/tags.h"
#include "designer/document/widget_tags.h"
#include "designer/document/widget_kind.h"
#include "platform/win/codepage.h"

namespace designer {

namespace {

// Designs and pictures are read whole into memory; nothing the designer
// writes or embeds comes near these sizes.
constexpr std::uint64_t kMaxDesignBytes = std::uint64_t(1) << 30;
constexpr std::uint64_t kMaxImageBytes = static_cast<std::uint64_t>(INT_MAX);

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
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

// Splits a path the way the Windows run-time splits it: both "/" and "\"
// end a folder, the extension runs from the last dot of the file name.
void SplitImagePath(std::string_view path, std::string_view& name, std::string_view& ext) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    name = file;
    ext = {};
  } else {
    name = file.substr(0, dot);
    ext = file.substr(dot);
  }
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (length > 0) {
    out.resize(static_cast<std::size_t>(length));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  va_end(args);
  return out;
}

std::string ColorArgs(VeskColorRef color) {
  auto c = static_cast<std::uint32_t>(color);
  return Format("MAKE_COLORREF(%u,%u,%u)", c & 0xffu, (c >> 8) & 0xffu, (c >> 16) & 0xffu);
}

const char* BoolText(bool value) { return value ? "TRUE" : "FALSE"; }

// The surface loader of an image extension, or null when the board's
// library has none for it.
const char* LoaderFor(std::string_view ext) {
  if (EqualsNoCase(ext, ".bmp")) return "loadbmpp";
  if (EqualsNoCase(ext, ".jpg")) return "loadjpgp";
  if (EqualsNoCase(ext, ".png")) return "loadpngp";
  if (EqualsNoCase(ext, ".tga")) return "loadtgap";
  return nullptr;
}

// The five entities of XML and the characters they stand for.
struct Entity {
  std::string_view text;
  char character;
};
constexpr Entity kXmlEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};
// The forms the designer's tag writer adds for texts it escapes. "&#0A;"
// stands for a carriage return and "&#0D;" for a line feed (they are no
// XML references: "0A" and "0D" are not decimal).
constexpr Entity kTaggedTextEntities[] = {
    {"&circ;", '^'}, {"&tilde;", '~'}, {"&#09;", '\t'}, {"&#0A;", '\r'}, {"&#0D;", '\n'},
};

// Decodes the XML reference at `text[at]` (an ampersand): one of the five
// entities, or a decimal ("&#65;") or hexadecimal ("&#x42;") character
// reference to a character that XML allows. Returns its length, 0 when there
// is none there.
std::size_t DecodeXmlReference(std::string_view text, std::size_t at, std::string& out) {
  const std::string_view rest = text.substr(at);
  for (const Entity& e : kXmlEntities) {
    if (rest.starts_with(e.text)) {
      out += e.character;
      return e.text.size();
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
      for (const Entity& e : kTaggedTextEntities) {
        if (raw.substr(i).starts_with(e.text)) {
          out += e.character;
          used = e.text.size();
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

CVeskSourceGenerator::CVeskSourceGenerator() { ClearObjects(); }

CVeskSourceGenerator::~CVeskSourceGenerator() {
  ClearObjects();
  DiscardPending();
}

void CVeskSourceGenerator::ClearObjects() {
  m_nHandle = 0;
  m_objects.clear();
  m_writtenFiles.clear();
  m_imageMap.clear();
  m_imageIndex.clear();
  m_arrayOwner.clear();
}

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
// Names and literals

std::string CVeskSourceGenerator::MakeIdentifier(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (!IsAsciiAlnum(static_cast<unsigned char>(c))) c = '_';
  }
  return out;
}

std::string CVeskSourceGenerator::MakeArrayName(std::string_view imagePath) {
  std::string_view name, ext;
  SplitImagePath(imagePath, name, ext);
  if (!ext.empty()) ext.remove_prefix(1);
  std::string out = "_";
  out.append(name);
  out += '_';
  out.append(ext);
  return MakeIdentifier(out);
}

std::string CVeskSourceGenerator::EscapeCString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '?':
        // "??" followed by one of =(/)'<!>- is a trigraph in ISO C; only
        // the second question mark of such a run is escaped.
        out += i > 0 && text[i - 1] == '?' && i + 1 < text.size() &&
                       std::strchr("=(/)'<!>-", text[i + 1]) != nullptr
                   ? "\\?"
                   : "?";
        break;
      default:
        if (u < 0x20 || u == 0x7f) {
          char octal[5];
          std::snprintf(octal, sizeof octal, "\\%03o", u);
          out += octal;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Reading the design

bool CVeskSourceGenerator::Generate(const std::string& path) {
  // tinyxml2 gives the texts as they stand; the references in them are
  // decoded here (FindTagText, FindEscapedText). tinyxml2 does not know the
  // designer's "&circ;", "&tilde;", "&#0A;" and "&#0D;", and decoding its
  // five entities first would make a written "&amp;circ;" (the text
  // "&circ;") indistinguishable from "&circ;" (the text "^").
  tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
  // The document is read through the host-file layer (a regular file only,
  // never blocking) and parsed from memory.
  std::string xml;
  if (!platform::ReadWholeFile(path, xml, nullptr, kMaxDesignBytes)) return false;
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    document.PrintError();
    return false;
  }
  ClearObjects();
  DiscardPending();

  std::filesystem::path documentPath(path);
  std::filesystem::path folder = documentPath.parent_path();
  if (folder.empty()) {
    // A bare file name is relative to the working folder, and so is its output.
    std::error_code ec;
    folder = std::filesystem::current_path(ec);
  }
  m_strFolder = folder.string();
  if (m_strFolder.empty() || m_strFolder.back() != '/') m_strFolder += '/';
  // The base name is the file name up to its last dot, as the image paths
  // are split: "a.b.xml" gives "a.b", and ".xml" an empty name (the
  // library's stem() would keep ".xml" whole).
  const std::string fileName = documentPath.filename().string();
  std::string_view baseName, extension;
  SplitImagePath(fileName, baseName, extension);
  m_strBaseName = std::string(baseName);

  const tinyxml2::XMLElement* root = document.FirstChildElement("BCGP_CONTAINER");
  if (root == nullptr) return false;
  // The header's VERSION is never used.
  const tinyxml2::XMLElement* container = root->FirstChildElement("CONTAINER");
  if (container == nullptr) return false;
  // The designer leaves the element list out of a design without widgets:
  // such a design is a window without widgets.
  const tinyxml2::XMLElement* elements = container->FirstChildElement("ELEMENTS");
  if (elements != nullptr && !ReadDesign(elements)) return false;
  return WriteWindowSource();
}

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
  object.gaugeMaximum = FindTagInt(props, CircleGaugeTags::MaxValue);
  object.gaugeMinimum = FindTagInt(props, CircleGaugeTags::MinValue);
  object.minimumAngle = FindTagInt(props, CircleGaugeTags::MinAngle);
  object.maximumAngle = FindTagInt(props, CircleGaugeTags::MaxAngle);
  object.needleX = FindTagInt(props, CircleGaugeTags::NeedleX);
  object.needleY = FindTagInt(props, CircleGaugeTags::NeedleY);
  object.needleLength = FindTagInt(props, CircleGaugeTags::NeedleLength);
  object.needleThickness = FindTagInt(props, CircleGaugeTags::NeedleThickness);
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

// ---------------------------------------------------------------------------
// Writing

const std::string* CVeskSourceGenerator::FindArrayName(const std::string& imagePath) const {
  auto it = m_imageIndex.find(imagePath);
  if (it == m_imageIndex.end()) return nullptr;
  return &m_imageMap[it->second].second;
}

std::string CVeskSourceGenerator::FormatHandleName(const char* prefix) {
  return Format("%s%d", prefix, m_nHandle++);
}

bool CVeskSourceGenerator::WriteWindowSource() {
  std::string text;
  text.reserve(65536);
  text += "\n#include \"sdk.h\"\n\n";

  for (const auto& object : m_objects) {
    for (const std::string& imagePath : object->images) {
      if (m_imageIndex.count(imagePath) != 0) continue;
      std::string_view name, ext;
      SplitImagePath(imagePath, name, ext);
      if (LoaderFor(ext) == nullptr) {
        m_strError = Format("Image type is not supported \"%s\"", imagePath.c_str());
        DiscardPending();
        return false;
      }
      std::string arrayName = MakeArrayName(imagePath);
      auto owner = m_arrayOwner.find(arrayName);
      if (owner != m_arrayOwner.end()) {
        m_strError = Format("Images \"%s\" and \"%s\" get the same array name %s",
                            owner->second.c_str(), imagePath.c_str(), arrayName.c_str());
        DiscardPending();
        return false;
      }
      text += Format("extern const unsigned char %s[];\n", arrayName.c_str());
      text += Format("extern const unsigned int %s_len;\n", arrayName.c_str());
      m_imageIndex.emplace(imagePath, m_imageMap.size());
      m_imageMap.emplace_back(imagePath, arrayName);
      m_arrayOwner.emplace(arrayName, imagePath);
      if (!ExportImageFile(imagePath, arrayName)) {
        DiscardPending();
        return false;
      }
    }
  }

  std::string windowName = EscapeCString(m_strBaseName);
  text += Format(
      "\nVESK_HANDLE make_window_%s()\n{\n\tVESK_HANDLE hWin; \n\thWin = "
      "vesk_create_window(\"%s\");\n\n",
      MakeIdentifier(m_strBaseName).c_str(), windowName.c_str());

  EmitSurfaces(text);

  for (const auto& object : m_objects) {
    if (!EmitObject(text, *object)) {
      DiscardPending();
      return false;
    }
    text += "\n";
  }
  text += "\treturn hWin;\n";
  text += "}\n";
  text += "\n";

  std::string windowPath = m_strFolder + "make_window_" + m_strBaseName + ".c";
  if (!WritePending(windowPath, text)) {
    DiscardPending();
    return false;
  }
  if (!CommitPending()) return false;
  return true;
}

bool CVeskSourceGenerator::ExportImageFile(const std::string& imagePath,
                                           const std::string& arrayName) {
  return WriteImageArrayFile(imagePath, m_strFolder, arrayName);
}

bool CVeskSourceGenerator::WriteImageArrayFile(const std::string& imagePath,
                                               const std::string& outputFolder,
                                               const std::string& arrayName) {
  std::string bytes;
  std::string reason;
  if (!platform::ReadWholeFile(imagePath, bytes, &reason, kMaxImageBytes)) {
    m_strError = reason == "is too large"
                     ? Format("Image File is too large \"%s\"", imagePath.c_str())
                     : Format("Faild to Open \"%s\"", imagePath.c_str());
    return false;
  }
  if (bytes.empty()) {
    m_strError = Format("Image File is empty \"%s\"", imagePath.c_str());
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    m_strError = Format("Image File is too large \"%s\"", imagePath.c_str());
    return false;
  }
  const int count = static_cast<int>(bytes.size());

  // Each value is "0x??, " (six characters); a line break before every
  // sixteenth one.
  static const std::array<std::array<char, 6>, 256> kValues = [] {
    std::array<std::array<char, 6>, 256> table{};
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      table[i] = {'0', 'x', digits[i >> 4], digits[i & 15], ',', ' '};
    }
    return table;
  }();

  std::string head = Format("const unsigned char %s[%d]={", arrayName.c_str(), count);
  std::string tail = Format("\nconst unsigned int %s_len=%d;\n\n", arrayName.c_str(), count);
  const std::size_t values = bytes.size() - 1;
  std::string out;
  out.resize(head.size() + values * 6 + (values + 15) / 16 + 8 + tail.size());
  char* p = out.data();
  std::memcpy(p, head.data(), head.size());
  p += head.size();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < values; ++i) {
    if ((i & 15) == 0) *p++ = '\n';
    std::memcpy(p, kValues[data[i]].data(), 6);
    p += 6;
  }
  const auto& last = kValues[data[values]];
  std::memcpy(p, last.data(), 4);
  p += 4;
  std::memcpy(p, "};\n ", 4);
  p += 4;
  std::memcpy(p, tail.data(), tail.size());
  p += tail.size();
  out.resize(static_cast<std::size_t>(p - out.data()));

  std::string arrayPath = outputFolder;
  if (arrayPath.empty() || arrayPath.back() != '/') arrayPath += '/';
  arrayPath += arrayName + ".c";
  return WritePending(arrayPath, out);
}

void CVeskSourceGenerator::EmitSurfaces(std::string& text) const {
  if (m_imageMap.empty()) return;
  for (const auto& [imagePath, name] : m_imageMap) {
    std::string_view base, ext;
    SplitImagePath(imagePath, base, ext);
    const char* loader = LoaderFor(ext);
    if (loader == nullptr) continue;
    if (std::strcmp(loader, "loadpngp") == 0) {
      text += Format("\tSURFACE* surf%s = loadpngp((void*)%s,%s_len);\n", name.c_str(),
                     name.c_str(), name.c_str());
    } else {
      text += Format("\tSURFACE* surf%s = %s((void*)%s);\n", name.c_str(), loader, name.c_str());
    }
  }
  text += "\n";
}

bool CVeskSourceGenerator::EmitObject(std::string& text, const CVeskObject& object) {
  switch (static_cast<WidgetKind>(object.kind)) {
    case WidgetKind::Button: return EmitButton(text, object);
    case WidgetKind::ImageButton: return EmitImageButton(text, object);
    case WidgetKind::ToggleButton: return EmitToggleImage(text, object);
    case WidgetKind::CheckBox: return EmitCheckButton(text, object);
    case WidgetKind::RadioButton: return EmitRadioButton(text, object);
    case WidgetKind::ListBox: return EmitListBox(text, object);
    case WidgetKind::Label: return EmitLabel(text, object);
    case WidgetKind::Slider: return EmitSlider(text, object);
    case WidgetKind::ScrollBar: return EmitScrollBar(text, object);
    case WidgetKind::ProgressBar: return EmitProgressBar(text, object);
    case WidgetKind::CircleGauge: return EmitCircleGauge(text, object);
    case WidgetKind::BarGauge: return EmitBarGauge(text, object);
    case WidgetKind::Picture: return EmitPicture(text, object);
    default: return false;
  }
}

namespace {

void Declare(std::string& text, const std::string& handle) {
  text += "\tVESK_HANDLE " + handle + ";\n";
}

void AddToWindow(std::string& text, const std::string& handle) {
  text += "\tvesk_window_add_object(hWin," + handle + ");\n";
}

}  // namespace

bool CVeskSourceGenerator::EmitButton(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hbtn");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_button(%d,%d,%d,%d,\"%s\");\n", o.x, o.y, o.width, o.height,
                 EscapeCString(o.text).c_str());
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitCheckButton(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hbtn");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_checkbutton(%d,%d,%d,%d,\"%s\",CHECK_STYLE_CHECKBUTTON);\n", o.x,
                 o.y, o.width, o.height, EscapeCString(o.text).c_str());
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitRadioButton(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hbtn");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_checkbutton(%d,%d,%d,%d,\"%s\",CHECK_STYLE_RADIOBUTTON);\n", o.x,
                 o.y, o.width, o.height, EscapeCString(o.text).c_str());
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitListBox(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hlistbox");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_listbox(%d,%d,%d,%d,%s);\n", o.x, o.y, o.width, o.height,
                 BoolText(o.listFlag));
  for (const std::string& item : o.items) {
    text += Format("\tvesk_listbox_additem(%s,\"%s\");\n", handle.c_str(),
                   EscapeCString(item).c_str());
  }
  if (o.listTextColor != kNoColor) {
    text += Format("\tvesk_listbox_set_textcolor(%s,%s);\n", handle.c_str(),
                   ColorArgs(o.listTextColor).c_str());
  }
  if (o.listBackgroundColor != kNoColor) {
    text += Format("\tvesk_listbox_set_bgcolor(%s,%s);\n", handle.c_str(),
                   ColorArgs(o.listBackgroundColor).c_str());
  }
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitLabel(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hlabel");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_label(%d,%d,%d,%d,\"%s\");\n", o.x, o.y, o.width, o.height,
                 EscapeCString(o.text).c_str());
  AddToWindow(text, handle);
  if (o.labelColor != kNoColor) {
    text += Format("\tvesk_label_set_color(%s,%s);\n", handle.c_str(),
                   ColorArgs(o.labelColor).c_str());
  }
  return true;
}

bool CVeskSourceGenerator::EmitSlider(std::string& text, const CVeskObject& o) {
  static const char* const kTickNames[] = {"TICK_NONE", "TICK_TOPLEFT", "TICK_BOTTOMRIGHT",
                                           "TICK_BOTH"};
  std::string handle = FormatHandleName("hslider");
  if (o.tickType < 0 || o.tickType > 3) return false;
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_slider(%d,%d,%d,%d,%d", o.x, o.y, o.width, o.height, o.tickCount) +
          Format(",%s", kTickNames[o.tickType]) + Format(",%s);\n", BoolText(o.vertical));
  if (o.tickColor != kNoColor) {
    text += Format("\tvesk_slider_set_tickcolor(%s,%s);\n", handle.c_str(),
                   ColorArgs(o.tickColor).c_str());
  }
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitScrollBar(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hscrollbar");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_scrollbar(%d,%d,%d,%d,%d,%d,%s);\n", o.x, o.y, o.width, o.height,
                 o.totalCount, o.viewCount, BoolText(o.vertical));
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitProgressBar(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hprgbar");
  Declare(text, handle);
  text += "\t" + handle + " = " +
          Format("vesk_create_progressbar(%d,%d,%d,%d,\"%s\"", o.x, o.y, o.width, o.height,
                 EscapeCString(o.text).c_str()) +
          Format(",%s", o.divide ? "PGBAR_STYLE_DIV" : "PGBAR_STYLE_NOMAL") +
          Format(",%s);\n", BoolText(o.vertical));
  if (o.progressTextColor != kNoColor) {
    text += Format("\tvesk_progressbar_set_textcolor(%s,%s);\n", handle.c_str(),
                   ColorArgs(o.progressTextColor).c_str());
  }
  if (o.barColor != kNoColor) {
    text += Format("\tvesk_progressbar_set_barcolor(%s,%s);\n", handle.c_str(),
                   ColorArgs(o.barColor).c_str());
  }
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitImageButton(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("himagebtn");
  if (o.images.empty()) return false;
  if (o.images.size() < 2) {
    // The board's image button needs a surface for each of its two states.
    m_strError = "Image Button: Image Files is not available ";
    return false;
  }
  const std::string* a = FindArrayName(o.images[0]);
  const std::string* b = FindArrayName(o.images[1]);
  if (a == nullptr || b == nullptr) {
    m_strError = Format("Internal Error : %d", 605);
    return false;
  }
  Declare(text, handle);
  text += Format("\t%s = vesk_create_image_button(surf%s,surf%s,%d,%d,%d,%d);\n", handle.c_str(),
                 a->c_str(), b->c_str(), o.x, o.y, o.width, o.height);
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitToggleImage(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("htogglebtn");
  if (o.images.size() != 2) return false;
  const std::string* a = FindArrayName(o.images[0]);
  const std::string* b = FindArrayName(o.images[1]);
  if (a == nullptr || b == nullptr) {
    m_strError = Format("Internal Error : %d", 654);
    return false;
  }
  Declare(text, handle);
  text += Format("\t%s = vesk_create_toggle_image(surf%s,surf%s,%d,%d,%d,%d);\n", handle.c_str(),
                 a->c_str(), b->c_str(), o.x, o.y, o.width, o.height);
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitPicture(std::string& text, const CVeskObject& o) {
  std::string handle = FormatHandleName("hpicturebtn");
  if (o.images.empty() || o.images[0].empty()) return false;
  const std::string* surface = FindArrayName(o.images[0]);
  if (surface == nullptr) {
    m_strError = Format("Internal Error : %d", 628);
    return false;
  }
  Declare(text, handle);
  text += Format("\t%s = vesk_create_picture(surf%s,%d,%d,%d,%d);\n", handle.c_str(),
                 surface->c_str(), o.x, o.y, o.width, o.height);
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitCircleGauge(std::string& text, const CVeskObject& o) {
  const int number = m_nHandle;
  std::string handle = FormatHandleName("hcgauge");
  if (o.images.empty() || o.images[0].empty()) return false;
  const std::string* surface = FindArrayName(o.images[0]);
  if (surface == nullptr) {
    m_strError = Format("Internal Error : %d", 817);
    return false;
  }
  std::string info = Format("gauge_info%d", number);
  text += Format("\tVESK_CIRCLE_GAUGE_INFO %s={%d,%d,%d,%d,%d,%d,%d,%d};\n", info.c_str(),
                 o.needleX, o.needleY, o.needleLength, o.needleThickness, o.gaugeMinimum,
                 o.gaugeMaximum, o.minimumAngle, o.maximumAngle);
  Declare(text, handle);
  text += Format("\t%s = vesk_create_circle_gauge(surf%s,%d,%d,&%s);\n", handle.c_str(),
                 surface->c_str(), o.x, o.y, info.c_str());
  AddToWindow(text, handle);
  return true;
}

bool CVeskSourceGenerator::EmitBarGauge(std::string& text, const CVeskObject& o) {
  const int number = m_nHandle;
  std::string handle = FormatHandleName("hbgauge");
  const std::string* surface = nullptr;
  if (!o.images.empty()) {
    if (o.images[0].empty()) return false;
    surface = FindArrayName(o.images[0]);
    if (surface == nullptr) {
      m_strError = Format("Internal Error : %d", 853);
      return false;
    }
  }
  std::string info = Format("gauge_info%d", number);
  text += Format("\tVESK_BAR_GAUGE_INFO %s={%d,%d,%d,%d,%d,%s", info.c_str(), o.barMinimum,
                 o.barMaximum, o.tickSize, o.tickStep, o.majorTickStep, BoolText(o.barVertical));
  text += surface == nullptr ? std::string(",NULL};\n") : Format(",surf%s};\n", surface->c_str());
  Declare(text, handle);
  text += Format("\t%s = vesk_create_bar_gauge(%d,%d,%d,%d,&%s);\n", handle.c_str(), o.x, o.y,
                 o.width, o.height, info.c_str());
  AddToWindow(text, handle);
  return true;
}

// ---------------------------------------------------------------------------
// Files: every output goes to a new file beside its target; all of them are
// put in place together only when the whole export has succeeded.

bool CVeskSourceGenerator::WritePending(const std::string& finalPath, std::string_view bytes) {
  auto file = std::make_unique<platform::OutputFile>();
  if (!file->Create(finalPath) || !file->Write(bytes.data(), bytes.size())) {
    m_strError = Format("Failed to write \"%s\": %s", finalPath.c_str(), file->Error().c_str());
    return false;
  }
  m_pending.push_back({std::move(file), finalPath});
  return true;
}

bool CVeskSourceGenerator::CommitPending() {
  std::vector<platform::OutputFile*> files;
  for (const PendingFile& pending : m_pending) files.push_back(pending.file.get());
  std::string reason;
  if (!platform::CommitTogether(files, &reason)) {
    m_strError = Format("Failed to write %s", reason.c_str());
    DiscardPending();
    return false;
  }
  for (const PendingFile& pending : m_pending) m_writtenFiles.push_back(pending.finalPath);
  m_pending.clear();
  return true;
}

void CVeskSourceGenerator::DiscardPending() {
  // Each new file is removed as its writer goes.
  m_pending.clear();
}

}  // namespace designer
