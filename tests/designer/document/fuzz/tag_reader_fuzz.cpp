// libFuzzer target: any text given to the tagged-text reader. Cutting items
// and splitting comma lists must give exactly what the plain model gives,
// both escapings must come back unchanged, a rectangle must read back as it was
// written, and no compound value may crash or read past the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "designer/document/tags.h"
#include "tests/designer/document/reference_reader.h"

using namespace designer;

namespace {

using TM = CBCGPTagManager;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// The first tag name the text itself holds, so that cutting also meets
// names the fixed list does not have.
std::string TagOfText(const std::string& text) {
  const std::size_t open = text.find('<');
  if (open == std::string::npos) return "A";
  const std::size_t close = text.find('>', open);
  if (close == std::string::npos || close - open > 17) return "A";
  std::string name = text.substr(open + 1, close - open - 1);
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  if (name.empty() || name.find_first_of(std::string("<\0", 2)) != std::string::npos) return "A";
  return name;
}

void CutLikeTheModel(const std::string& text, std::uint32_t schedule) {
  const std::string tags[] = {"A", "B", "AB", "COLOR", TagOfText(text), "X", "Y", "SIZE"};
  TM reader(text);
  tagmodel::Reader model(text);
  for (int step = 0; step < 16; ++step) {
    const std::string& tag = tags[schedule & 7u];
    schedule = schedule * 1103515245u + 12345u;
    std::string got = "preset", expected = "preset";
    Check((reader.CutTagContent(tag.c_str(), got) != FALSE) == model.Cut(tag, expected));
    Check(got == expected);
    if ((schedule >> 28) == 0) Check(reader.GetBuffer() == model.Buffer());
  }
  Check(reader.GetBuffer() == model.Buffer());
}

void SplitLikeTheModel(const std::string& text) {
  for (const char* separator : {",", ", "}) {
    for (int mode = 0; mode < 4; ++mode) {
      std::vector<std::string> got{"stale"}, expected;
      const bool trim = (mode & 1) != 0, keepEmpty = (mode & 2) != 0;
      Check((TM::SplitValueList(text, separator, got, trim, keepEmpty) != FALSE) ==
            tagmodel::Split(text, separator, expected, trim, keepEmpty));
      Check(got == expected);
    }
  }
}

void ParseEveryValue(const std::string& text) {
  BOOL b = FALSE;
  int i = 0;
  unsigned u = 0;
  double d = 0.0;
  TM::ParseBoolValue(text, b);
  TM::ParseIntValue(text, i);
  TM::ParseUIntValue(text, u);
  TM::ParseDoubleValue(text, d);

  kit::IntRect rect{1, 2, 3, 4};
  if (TM::ParseRectValue(text, rect)) {
    kit::IntRect again{5, 6, 7, 8};
    TM reader(TM::FormatRect("R", rect, kit::IntRect{~rect.left, 0, 0, 0}));
    Check(reader.ReadRect("R", again) != FALSE);
    Check(again == rect);
  }
  kit::IntPoint point;
  TM::ParsePointValue(text, point);
  kit::IntSize size;
  TM::ParseSizeValue(text, size);
  kit::Size doubleSize;
  TM::ParseDoubleSizeValue(text, doubleSize);
  COLORREF colorRef = 0;
  TM::ParseColorRef(text, colorRef);
  kit::Color color;
  TM::ParseColorValue(text, color);
  kit::TextFormat format;
  if (TM::ParseTextFormatValue(text, format)) TM::FormatTextFormat(format);
  kit::StrokeStyle stroke;
  TM::ParseStrokeStyleValue(text, stroke);
  TM::FormatStrokeStyle(stroke);
  kit::Image image;
  if (TM::ParseImageValue(text, image)) TM::FormatImage(image, true, true);
  kit::Brush brush;
  TM::ParseBrushValue(text, brush);
  TM::FormatBrush(brush, true);

  TM reader(text);
  reader.ReadSize("SIZE", size);
  reader.ReadColor("COLOR", color);
  reader.ReadTextFormat("TEXTFORMAT", format);
  reader.ReadStrokeStyle("STROKESTYLE", stroke);
  reader.ReadBrush("FILL_BRUSH", brush);
  std::string s;
  reader.ReadEscapedString("TEXT_VALUE", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint32_t schedule = data[0] * 2654435761u;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  CutLikeTheModel(text, schedule);
  SplitLikeTheModel(text);
  ParseEveryValue(text);

  std::string unescaped = TM::EscapeString(text);
  TM::UnescapeString(unescaped);
  Check(unescaped == text);
  std::string unmarked = TM::EscapeMarkup(text);
  TM::UnescapeString(unmarked);
  Check(unmarked == text);

  std::string list;
  TM::FormatNested(list, "OUTER", TM::FormatEscapedString("T", text), true);
  TM outer(list);
  std::string content, value;
  Check(outer.CutTagContent("OUTER", content) != FALSE);
  TM inner(content);
  // An empty text is left out of the list.
  Check((inner.ReadEscapedString("T", value) != FALSE) == !text.empty());
  // Escaped, a text keeps its TABs and line breaks, and a space at either
  // end; only vertical tabs and form feeds at its ends, and the spaces
  // that they leave at the ends, are trimmed off.
  const bool keepFirst = !text.empty() && text.front() == ' ';
  const bool keepLast = !text.empty() && text.back() == ' ';
  auto trimmed = [&](std::size_t i) {
    const char c = text[i];
    if (c != ' ' && c != '\v' && c != '\f') return false;
    return !(i == 0 && keepFirst) && !(i + 1 == text.size() && keepLast);
  };
  std::size_t begin = 0, end = text.size();
  while (begin < end && trimmed(begin)) ++begin;
  while (end > begin && trimmed(end - 1)) --end;
  Check(value == text.substr(begin, end - begin));
  return 0;
}
