// Builds design documents in the form the designer saves them (UTF-8, CR LF,
// one TAB per level), for the exporter's tests.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace designfixture {

struct Widget {
  int kind = 0;
  int left = 0, top = 0, right = 100, bottom = 50;
  // TEXT_VALUE of each data object, exactly as it stands in the file (already
  // escaped); an empty string writes a data object without TEXT_VALUE.
  std::vector<std::string> texts;
  std::string textColor = "0, 0, 0";  // COLOR of each TEXT_BRUSH
  // Custom properties in order, values as they stand in the file.
  std::vector<std::pair<std::string, std::string>> props;
  bool writeShapeType = true;  // SHAPE_TYPE inside CUSTOM_PROPS
  bool image = false;          // a "DiagramImage" element (image widgets)
};

// A widget of `kind` at the rectangle (l, t, r, b) with these properties.
inline Widget Placed(int kind, int l, int t, int r, int b,
                     std::vector<std::pair<std::string, std::string>> props) {
  Widget w;
  w.kind = kind;
  w.left = l;
  w.top = t;
  w.right = r;
  w.bottom = b;
  w.props = std::move(props);
  return w;
}

inline Widget Drawn(int kind, int l, int t, int r, int b, std::vector<std::string> texts,
                    std::vector<std::pair<std::string, std::string>> props = {}) {
  Widget w = Placed(kind, l, t, r, b, std::move(props));
  w.texts = std::move(texts);
  return w;
}

inline Widget Image(int kind, int l, int t, int r, int b,
                    std::vector<std::pair<std::string, std::string>> props) {
  Widget w = Placed(kind, l, t, r, b, std::move(props));
  w.image = true;
  return w;
}

inline std::string ElementXml(const Widget& w, int id) {
  const std::string t4 = "\t\t\t\t", t5 = t4 + "\t", t6 = t5 + "\t", t7 = t6 + "\t";
  std::string x;
  x += "\t\t\t<ELEMENT>\r\n";
  x += t4 + "<ELEMENT_NAME>" + (w.image ? "DiagramImage" : "DiagramShape") + "</ELEMENT_NAME>\r\n";
  x += t4 + "<RECT>" + std::to_string(w.left) + ", " + std::to_string(w.top) + ", " +
       std::to_string(w.right) + ", " + std::to_string(w.bottom) + "</RECT>\r\n";
  x += t4 + "<ITEM_ID>\r\n" + t5 + "<VALUE>" + std::to_string(id) + "</VALUE>\r\n" + t4 +
       "</ITEM_ID>\r\n";
  x += t4 + "<FILL_BRUSH>\r\n" + t5 + "<COLOR>255, 255, 255</COLOR>\r\n" + t4 + "</FILL_BRUSH>\r\n";
  x += t4 + "<FILL_OUTLINE>\r\n" + t5 + "<COLOR>0, 0, 0</COLOR>\r\n" + t4 + "</FILL_OUTLINE>\r\n";
  x += t4 + "<CUSTOM_NAME>" + (w.image ? "CCustomImageObject" : "CVeskCustom") +
       "</CUSTOM_NAME>\r\n";
  x += t4 + "<CUSTOM_PROPS>\r\n";
  std::vector<std::pair<std::string, std::string>> props = w.props;
  if (w.writeShapeType) {
    // Image widgets write their paths first, drawn widgets the kind first.
    std::size_t at = 0;
    if (w.image) {
      while (at < props.size() && (props[at].first == "PATH" || props[at].first == "PATH2")) ++at;
    }
    props.insert(props.begin() + static_cast<std::ptrdiff_t>(at),
                 {"SHAPE_TYPE", std::to_string(w.kind)});
  }
  for (const auto& [key, value] : props) {
    x += t5 + "<" + key + ">" + value + "</" + key + ">\r\n";
  }
  x += t4 + "</CUSTOM_PROPS>\r\n";
  if (!w.texts.empty()) {
    x += t4 + "<DATA_OBJECTS>\r\n";
    for (const std::string& text : w.texts) {
      x += t5 + "<DATA_OBJECT>\r\n";
      x += t6 + "<DATA_NAME>DataDiagramText</DATA_NAME>\r\n";
      if (!text.empty()) x += t6 + "<TEXT_VALUE>" + text + "</TEXT_VALUE>\r\n";
      x += t6 + "<TEXT_BRUSH>\r\n" + t7 + "<COLOR>" + w.textColor + "</COLOR>\r\n" + t6 +
           "</TEXT_BRUSH>\r\n";
      x += t6 + "<TEXTFORMAT>\r\n" + t7 + "<FAMILY>Arial</FAMILY>\r\n" + t7 +
           "<SIZE>12.000000</SIZE>\r\n" + t7 + "<WEIGHT>400</WEIGHT>\r\n" + t6 +
           "</TEXTFORMAT>\r\n";
      x += t5 + "</DATA_OBJECT>\r\n";
    }
    x += t4 + "</DATA_OBJECTS>\r\n";
  }
  if (w.image) {
    x += t4 + "<IMAGE>\r\n" + t5 + "<RESOURCE_ID>\r\n" + t6 + "<VALUE>171</VALUE>\r\n" + t5 +
         "</RESOURCE_ID>\r\n" + t4 + "</IMAGE>\r\n";
  } else {
    x += t4 + "<SHAPE_TYPE>9</SHAPE_TYPE>\r\n";
  }
  x += "\t\t\t</ELEMENT>";
  return x;
}

// A whole document. The designer leaves ELEMENTS out of an empty design;
// `emptyElements` writes an ELEMENTS item without ELEMENT items instead.
inline std::string DesignXml(const std::vector<Widget>& widgets, bool emptyElements = false) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  x += "<BCGP_CONTAINER>\r\n\t<HEADER>\r\n\t\t<VERSION>1</VERSION>\r\n\t</HEADER>\r\n";
  x += "\t<CONTAINER>\r\n\t\t<ELEMENT_NAME>Container</ELEMENT_NAME>\r\n";
  x += "\t\t<RECT>0, 0, 800, 480</RECT>\r\n";
  x += "\t\t<FILL_BRUSH>\r\n\t\t\t<COLOR>255, 255, 255</COLOR>\r\n\t\t</FILL_BRUSH>\r\n";
  x += "\t\t<FILL_OUTLINE>\r\n\t\t\t<COLOR>0, 0, 0, 0</COLOR>\r\n\t\t</FILL_OUTLINE>\r\n";
  x += "\t\t<SCROLLBARS>\r\n\t\t\t<COLORS>\r\n";
  for (const char* brush : {"FILL_BRUSH", "FILL_OUTLINE", "NORMAL_BRUSH", "PRESSED_BRUSH"}) {
    x += std::string("\t\t\t\t<") + brush + ">\r\n\t\t\t\t\t<COLOR>0, 0, 0, 0</COLOR>\r\n\t\t\t\t</" +
         brush + ">\r\n";
  }
  x += "\t\t\t</COLORS>\r\n\t\t</SCROLLBARS>\r\n";
  if (!widgets.empty()) {
    x += "\t\t<ELEMENTS>\r\n";
    int id = 1;
    for (const Widget& w : widgets) x += ElementXml(w, id++) + "\r\n";
    x += "\t\t</ELEMENTS>\r\n";
  } else if (emptyElements) {
    x += "\t\t<ELEMENTS>\r\n\t\t</ELEMENTS>\r\n";
  }
  x += "\t</CONTAINER>\r\n</BCGP_CONTAINER>";
  return x;
}

// A design with one widget of every kind (and a Bar Gauge with a picture),
// its picture files written into `folder`: six distinct files, one of them
// used twice, one extension in capitals. The first byte of each picture is
// its number, 1 to 6, in the order of first use.
inline std::vector<Widget> EveryKind(const std::filesystem::path& folder) {
  int number = 1;
  for (const char* name : {"up.png", "down.bmp", "on.jpg", "off.tga", "dial.PNG", "bar.png"}) {
    testsupport::WriteFile(folder / name,
                           std::string(1, static_cast<char>(number++)) + "pic:" + name);
  }
  auto p = [&](const char* name) { return (folder / name).string(); };
  Widget listBox = Drawn(5, 0, 300, 120, 400, {"One", "Two &amp; three"},
                         {{"BG_COLOR", "0, 0, 255"}});
  listBox.textColor = "255, 0, 0";
  Widget label = Drawn(6, 200, 10, 300, 30, {"Title"});
  label.textColor = "0, 128, 0";
  Widget progress = Drawn(9, 10, 500, 210, 520, {"50%"},
                          {{"DIVIDE", "TRUE"}, {"BAR_COLOR", "10, 20, 30"}});
  progress.textColor = "1, 2, 3, 128";
  return {
      Drawn(0, 10, 20, 110, 70, {"OK"}),
      Image(1, 120, 20, 220, 70, {{"PATH", p("up.png")}, {"PATH2", p("down.bmp")}}),
      Image(2, 230, 20, 330, 70, {{"PATH", p("on.jpg")}, {"PATH2", p("off.tga")}}),
      Drawn(3, 10, 80, 110, 100, {"Check"}),
      Drawn(4, 10, 110, 110, 130, {"Radio"}),
      listBox,
      label,
      Drawn(7, 400, 10, 420, 210, {""},
            {{"VERTICAL", "TRUE"}, {"TICK_COUNT", "5"}, {"TICK_COLOR", "1, 2, 3"},
             {"TICK_TYPE", "Both"}}),
      Drawn(8, 430, 10, 630, 30, {""}, {{"TOTAL_COUNT", "100"}, {"VIEW_COUNT", "10"}}),
      progress,
      Image(10, 500, 100, 700, 300,
            {{"PATH", p("dial.PNG")}, {"MIN_VALUE", "-10"}, {"MAX_VALUE", "100"},
             {"MIN_ANGLE", "-45"}, {"MAX_ANGLE", "225"}, {"NEEDLE_X", "50"},
             {"NEEDLE_Y", "60"}, {"NEEDLE_LEN", "40"}, {"NEEDLE_THICK", "3"}}),
      Drawn(11, 700, 10, 730, 210, {""},
            {{"VERTICAL", "TRUE"}, {"MAX_VALUE", "50"}, {"TICK_SIZE", "4"},
             {"TICK_STEP", "5"}, {"TICK_MAJOR_STEP", "10"}}),
      Image(12, 10, 600, 60, 650, {{"PATH", p("up.png")}}),
      Drawn(11, 740, 10, 770, 210, {""}, {{"PATH", p("bar.png")}, {"MIN_VALUE", "2"}}),
  };
}

}  // namespace designfixture
