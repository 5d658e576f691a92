/*
 * Builds one generated C function that creates a whole window, along with the names, string
 * literals and colour arguments that go into it. WriteWindowSource drives the work: it registers
 * each distinct image, writes the surface lines, then sends each object through EmitObject to the
 * emitter for its kind. The emitters append to one shared text, draw variable numbers from
 * m_nHandle and find their images through the maps filled in the image pass, so that pass must
 * come before them. A failure before CommitPending goes through DiscardPending.
 */
#include "designer/document/source_generator.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "designer/document/source_text.h"
#include "designer/document/widget_kind.h"

// The exporter's C writing: the window file with the surfaces of its
// pictures and one creation call per widget, and the names and literals
// that go into it.

namespace designer {

using source_text::Format;
using source_text::LoaderFor;
using source_text::SplitImagePath;

namespace {

// The ranges are spelled out so that the result does not depend on the C locale, unlike isalnum;
// bytes of 0x80 and above are never alphanumeric here.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A colour reference keeps red in the lowest byte, then green, then blue, so 0x000080FF becomes
// MAKE_COLORREF(255,128,0). The top byte is dropped; callers compare with kNoColor first, because
// that marker would otherwise come out as an ordinary colour.
std::string ColorArgs(VeskColorRef color) {
  auto c = static_cast<std::uint32_t>(color);
  return Format("MAKE_COLORREF(%u,%u,%u)", c & 0xffu, (c >> 8) & 0xffu, (c >> 16) & 0xffu);
}

const char* BoolText(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace

// ---------------------------------------------------------------------------
// Names and literals

std::string CVeskSourceGenerator::MakeIdentifier(std::string_view name) {
  // Works byte by byte and keeps the length: "my-win 1" becomes "my_win_1", and a two-byte UTF-8
  // letter becomes two underscores. A leading digit stays, so the result needs a prefix such as
  // make_window_ to be a C name.
  std::string out(name);
  for (char& c : out) {
    if (!IsAsciiAlnum(static_cast<unsigned char>(c))) c = '_';
  }
  return out;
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
          // Three octal digits are always written because a C octal escape ends after three at
          // most: byte 0x01 followed by the character '2' becomes \0012, which still reads as two
          // characters. The buffer holds the backslash, the digits and the terminator.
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
// The window file

const std::string* CVeskSourceGenerator::FindArrayName(const std::string& imagePath) const {
  // Returns null for a path that the image pass did not register. The pointer leads into
  // m_imageMap, so it must not be kept across a later addition there.
  auto it = m_imageIndex.find(imagePath);
  if (it == m_imageIndex.end()) return nullptr;
  return &m_imageMap[it->second].second;
}

// One counter serves all prefixes, so a number is not used twice: with the counter at 0, a button
// and then a label get hbtn0 and hlabel1. The number is used up even if the emitter then fails.
std::string CVeskSourceGenerator::FormatHandleName(const char* prefix) {
  return Format("%s%d", prefix, m_nHandle++);
}

// The order of steps follows from the C text: extern lines stand at file level before the
// function, and surfaces stand inside it before the widgets that name them. The image maps are not
// cleared here, so they must be empty on entry, or a path already known would get no extern lines.
bool CVeskSourceGenerator::WriteWindowSource() {
  std::string text;
  text.reserve(65536);
  text += "\n#include \"sdk.h\"\n\n";

  for (const auto& object : m_objects) {
    for (const std::string& imagePath : object->images) {
      if (m_imageIndex.count(imagePath) != 0) continue;
      std::string_view name, ext;
      SplitImagePath(imagePath, name, ext);
      // Checking the type here lets EmitSurfaces count on a loader for each registered image.
      if (LoaderFor(ext) == nullptr) {
        m_strError = Format("Image type is not supported \"%s\"", imagePath.c_str());
        DiscardPending();
        return false;
      }
      std::string arrayName = MakeArrayName(imagePath);
      // If MakeArrayName gives two paths the same name, one C symbol would be defined twice, so
      // the second path stops the export and the message names both.
      auto owner = m_arrayOwner.find(arrayName);
      if (owner != m_arrayOwner.end()) {
        m_strError = Format("Images \"%s\" and \"%s\" get the same array name %s",
                            owner->second.c_str(), imagePath.c_str(), arrayName.c_str());
        DiscardPending();
        return false;
      }
      text += Format("extern const unsigned char %s[];\n", arrayName.c_str());
      text += Format("extern const unsigned int %s_len;\n", arrayName.c_str());
      // The index is taken before the entry is appended, so size() is exactly the place the new
      // entry gets: the first image has index 0. Swapping these two lines would put each lookup
      // one too far.
      m_imageIndex.emplace(imagePath, m_imageMap.size());
      m_imageMap.emplace_back(imagePath, arrayName);
      m_arrayOwner.emplace(arrayName, imagePath);
      if (!ExportImageFile(imagePath, arrayName)) {
        DiscardPending();
        return false;
      }
    }
  }

  // The base name is used in three forms: as an identifier in the function name, as an escaped
  // literal for vesk_create_window, and unchanged in the file name below.
  std::string windowName = EscapeCString(m_strBaseName);
  text += Format(
      "\nVESK_HANDLE make_window_%s()\n{\n\tVESK_HANDLE hWin; \n\thWin = "
      "vesk_create_window(\"%s\");\n\n",
      MakeIdentifier(m_strBaseName).c_str(), windowName.c_str());

  EmitSurfaces(text);

  // Objects are written in list order, which is therefore the order in which the generated code
  // adds them to the window. One failing emitter gives up the whole file.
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

  // Nothing is put between folder and file name, so m_strFolder has to end with its separator
  // already.
  std::string windowPath = m_strFolder + "make_window_" + m_strBaseName + ".c";
  if (!WritePending(windowPath, text)) {
    DiscardPending();
    return false;
  }
  if (!CommitPending()) return false;
  return true;
}

// Each image gets one variable named surf plus its array name, the spelling the emitters also put
// into their calls; both places have to change together. Only loadpngp takes the array length as a
// second argument, the other loaders get the pointer alone.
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

// A kind without a case here ends the export. A new widget needs a case and an emitter that keeps
// to the pattern: take a handle name, check the input, declare, create, add to the window.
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

// Uses the same creation call as the check box; only the style constant tells the two apart.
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
  // With kNoColor no call is written, and the widget keeps the colour its creation gave it.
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
  // The check has to come before kTickNames is indexed; types 0 to 3 pick the four names in order,
  // so 2 gives TICK_BOTTOMRIGHT.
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
  // More than two images are accepted, but only the first two are used; the toggle button below
  // insists on exactly two.
  if (o.images.empty()) return false;
  if (o.images.size() < 2) {
    // The board's image button needs a surface for each of its two states.
    m_strError = "Image Button: Image Files is not available ";
    return false;
  }
  const std::string* a = FindArrayName(o.images[0]);
  const std::string* b = FindArrayName(o.images[1]);
  // The image pass registers the images of all objects, so a miss here means that the maps and the
  // object list no longer agree. The number in the message tells which emitter noticed it.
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
  // Read before FormatHandleName moves the counter on, so that both variables carry one number:
  // with the counter at 4 the widget gets hcgauge4 and gauge_info4.
  const int number = m_nHandle;
  std::string handle = FormatHandleName("hcgauge");
  if (o.images.empty() || o.images[0].empty()) return false;
  const std::string* surface = FindArrayName(o.images[0]);
  if (surface == nullptr) {
    m_strError = Format("Internal Error : %d", 817);
    return false;
  }
  std::string info = Format("gauge_info%d", number);
  // The values fill the C struct by position, so their order must stay that of its fields. The
  // struct is written before the creation call, which takes its address.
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
  // The picture is optional for this gauge: an empty image list leaves the pointer null and NULL
  // goes into the struct, whereas a first entry that is an empty string fails.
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

}  // namespace designer
