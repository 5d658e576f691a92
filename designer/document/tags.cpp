/*
 * Reads and writes text made of items, each a value between an opening and a closing tag, which
 * may be nested. Reading consumes: CutTagContent removes the first matching item from the buffer,
 * and the Read methods pass its trimmed content to a Parse method, which for compound values runs
 * a fresh reader over it. Writing is static: the Format methods return items, or nothing for a
 * default value, and AppendItem and FormatNested join them into lists. Both halves have to agree
 * on tags, defaults and escapes. The buffer keeps a gap at the last cut, so that cutting items in
 * turn moves few bytes.
 */
#include "designer/document/tags.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/win/codepage.h"

namespace designer {

// Shared by all writers in the process: when true, AppendItem and FormatNested put items on lines
// of their own and indent nested lists with tabs. Readers need not know it, since CutTagContent
// trims the white space around an item's content.
bool CBCGPTagManager::s_bFormatLayout = true;

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

using Entity = CBCGPTagManager::Entity;

// The stored documents use exactly these forms, in this order. Note that
// "&#0A;" stands for CR and "&#0D;" for LF.
constexpr Entity kEntityTable[] = {
    {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},    {"&quot;", '"'}, {"&apos;", '\''},
    {"&circ;", '^'}, {"&tilde;", '~'}, {"&#09;", '\t'},  {"&#0A;", '\r'}, {"&#0D;", '\n'},
};

// XML character references the reader decodes besides the table: the forms
// in which a writer keeps the characters that the reader's trimming would
// drop at a text's ends (a space, a TAB) and line breaks in the texts that
// go out in XML's own forms (EscapeMarkup).
constexpr Entity kCharacterReferences[] = {
    {"&#32;", ' '}, {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'},
};

// A space or a TAB at either end of an escaped text, written as its
// character reference so that the reader's trimming keeps it.
void KeepEndSpaces(std::string& text) {
  auto reference = [](char c) -> const char* { return c == ' ' ? "&#32;" : "&#9;"; };
  if (text.empty()) return;
  // One character at each end is enough: trimming stops at the reference, so spaces further in
  // survive. The back goes first, so a text of one space becomes "&#32;", whose front is '&' and
  // is not replaced again.
  if (text.back() == ' ' || text.back() == '\t') {
    const char c = text.back();
    text.pop_back();
    text += reference(c);
  }
  if (text.front() == ' ' || text.front() == '\t') text.replace(0, 1, reference(text.front()));
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(kWhiteSpace);
  return s.substr(first, last - first + 1);
}

std::string_view TrimView(std::string_view s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kWhiteSpace);
  return s.substr(first, last - first + 1);
}

// Goes from left to right once and does not look at inserted text again, so replacing "&" by
// "&amp;" comes to an end. An empty pattern is refused because it would match at each position
// without moving on.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = s.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(s, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  if (pos == 0) return;
  out.append(s, pos, std::string::npos);
  s.swap(out);
}

// strchr also finds the terminator of the set, so '\0' has to be excluded by hand; otherwise a
// zero byte would count as white space.
bool IsSpace(char c) { return std::strchr(kWhiteSpace, c) != nullptr && c != '\0'; }

// atol: leading white space, an optional sign, digits up to the first other
// character, as a 64-bit number that stops growing past the 32-bit range.
std::int64_t ParseWide(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Growth stops once the value is above 4294967296, so the largest result is 42949672969 and
    // cannot overflow. Further digits are still passed over, and the callers see a number beyond
    // their range and saturate.
    if (value <= INT64_C(0x100000000)) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

// atol. Texts beyond the 32-bit range saturate.
int ParseLong(const std::string& text) {
  return static_cast<int>(std::clamp<std::int64_t>(ParseWide(text), INT32_MIN, INT32_MAX));
}

// An unsigned number over the whole 32-bit range, from 0 to 4294967295; a
// negative number down to -2147483648 gives its 32-bit pattern ("-1" is
// 4294967295), as the writers' "%u" of a signed value reads back. Beyond
// that the text saturates.
unsigned ParseUnsigned(const std::string& text) {
  const std::int64_t value = ParseWide(text);
  if (value < 0) {
    // Converting a negative 32-bit number to unsigned adds 4294967296: "-2" becomes 4294967294.
    // "-5000000000" is first held at -2147483648 and so gives 2147483648.
    const auto pattern = static_cast<std::int32_t>(std::max<std::int64_t>(value, INT32_MIN));
    return static_cast<unsigned>(pattern);
  }
  return static_cast<unsigned>(std::min<std::int64_t>(value, UINT32_MAX));
}

// atof with a point as decimal separator whatever the user's locale.
double ParseAtof(const std::string& text) {
  // Created once, on the first call, and kept for the life of the process. If it cannot be
  // created, atof takes over and then follows the current locale.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (cLocale == static_cast<locale_t>(0)) return std::atof(text.c_str());
  return strtod_l(text.c_str(), nullptr, cLocale);
}

std::string IntText(int value) { return std::to_string(value); }
std::string UIntText(unsigned value) { return std::to_string(value); }

// "%f": six digits after a point.
std::string DoubleText(double value) {
  // The longest finite double in this form takes 317 characters (sign, 309 digits, point, six
  // digits), so to_chars has room enough. It writes no terminator, hence the string is built up to
  // result.ptr. Small values lose digits: 0.0000001 is written as "0.000000".
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

// 0.0-1.0 to 0-255: times 255, halves rounded up, clamped.
int ToByte(double value) {
  const double scaled = std::floor(value * 255.0 + 0.5);
  // Written as a negated comparison so that NaN ends here too and does not reach the cast. For an
  // input of 0.5 the sum above is 128.0, so the byte is 128.
  if (!(scaled >= 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<int>(scaled);
}

double ComponentFromText(const std::string& text) {
  // The inverse of ToByte for 0 to 255: 128 becomes 0.50196 and goes back to 128. Numbers outside
  // that range are held at 0.0 or 1.0, so "300" gives 1.0.
  return std::clamp(ParseLong(text) / 255.0, 0.0, 1.0);
}

std::string Wrap(const char* tag, const std::string& value) {
  std::string item;
  item.reserve(value.size() + 2 * std::strlen(tag) + 5);
  item += '<';
  item += tag;
  item += '>';
  item += value;
  item += "</";
  item += tag;
  item += '>';
  return item;
}

// The elements of a colour text: R, G, B (and A) items, or the numbers of a
// comma list, or the single number that remains.
std::vector<std::string> ColorElements(const std::string& text) {
  // R, G and B must all hold text for the tagged form to count; A then goes last, so the order is
  // red, green, blue, alpha. The comma list is read from the whole text, the single number from
  // what the cuts left. An empty text gives one empty element, which ParseColorRef reads as 0.
  CBCGPTagManager reader(text);
  std::string a, r, g, b;
  reader.CutTagContent("A", a);
  reader.CutTagContent("R", r);
  reader.CutTagContent("G", g);
  reader.CutTagContent("B", b);
  std::vector<std::string> elements;
  if (!r.empty() && !g.empty() && !b.empty()) {
    elements = {r, g, b};
    if (!a.empty()) elements.push_back(a);
    return elements;
  }
  if (text.find(',') != std::string::npos) {
    CBCGPTagManager::SplitValueList(text, ",", elements, true, false);
  } else {
    elements.push_back(Trim(reader.GetBuffer()));
  }
  return elements;
}

// Two elements from two tagged items or from a comma list.
bool PairElements(const std::string& text, const char* tag1, const char* tag2,
                  std::vector<std::string>& elements) {
  // The comma list is looked for in what remains after the two cuts, so one tagged item alone is
  // not enough. Three or more elements fail as well: "1, 2, 3" is no pair.
  CBCGPTagManager reader(text);
  std::string first, second;
  reader.CutTagContent(tag1, first);
  reader.CutTagContent(tag2, second);
  if (!first.empty() && !second.empty()) {
    elements = {first, second};
  } else if (!CBCGPTagManager::SplitValueList(reader.GetBuffer(), ",", elements, true, false)) {
    return false;
  }
  return elements.size() == 2;
}

}  // namespace

CBCGPTagManager::CBCGPTagManager(const char* text) { SetBuffer(text); }
CBCGPTagManager::CBCGPTagManager(const std::string& text) : m_strBuffer(text) {}
CBCGPTagManager::CBCGPTagManager(std::string&& text) : m_strBuffer(std::move(text)) {}
CBCGPTagManager::~CBCGPTagManager() = default;

void CBCGPTagManager::SetBuffer(const char* text) {
  SetBuffer(std::string(text != nullptr ? text : ""));
}

void CBCGPTagManager::SetBuffer(const std::string& text) {
  m_strBuffer = text;
  // The gap and the search memory describe positions in the old text; kept over, they could make
  // CutTagContent skip items of the new one.
  m_nGapStart = m_nGapEnd = 0;
  m_strSearchTag.clear();
  m_nSearchFrom = 0;
}

const std::string& CBCGPTagManager::GetBuffer() const {
  // Closes the gap by pushing it to the end and cutting it off, so callers see plain text. This
  // const method changes the buffer, so concurrent calls on one object need a lock. The reference
  // follows later changes; copy the text to keep it.
  if (m_nGapEnd != m_nGapStart) {
    MoveGap(LogicalSize());
    m_strBuffer.resize(m_nGapStart);
    m_nGapEnd = m_nGapStart;
  }
  return m_strBuffer;
}

// Moves the gap so that it starts at the logical `position`; only the bytes
// between the old and the new place move.
void CBCGPTagManager::MoveGap(std::size_t position) const {
  // The bytes between m_nGapStart and m_nGapEnd are left over from cuts; those on either side are
  // the text. With "ab" and "cd" around a two-byte gap at 2, moving to 1 copies 'b' to index 3,
  // and the gap then runs from 1 to 3. memmove is needed because source and target overlap when
  // more bytes move than the gap is wide.
  char* bytes = m_strBuffer.data();
  if (position < m_nGapStart) {
    const std::size_t n = m_nGapStart - position;
    std::memmove(bytes + m_nGapEnd - n, bytes + position, n);
    m_nGapStart -= n;
    m_nGapEnd -= n;
  } else if (position > m_nGapStart) {
    const std::size_t n = position - m_nGapStart;
    std::memmove(bytes + m_nGapStart, bytes + m_nGapEnd, n);
    m_nGapStart += n;
    m_nGapEnd += n;
  }
}

// ---------------------------------------------------------------- reading

BOOL CBCGPTagManager::CutTagContent(const char* tag, std::string& out) {
  // On FALSE neither out nor the logical text is changed, which lets callers preset a default. The
  // tag is matched byte for byte with its brackets, so case counts and COLOR does not match
  // COLORS.
  if (tag == nullptr || *tag == '\0') return FALSE;
  const std::string open = std::string("<") + tag + ">";
  const std::string close = std::string("</") + tag + ">";

  // The search starts where no opening tag of this name can stand before:
  // with the gap there, the rest of the text is one piece.
  std::size_t from = 0;
  // The memory is good only for the tag it was made for; another name starts at 0 again. Reading a
  // run of equal items therefore hardly rescans the text, while alternating between names does.
  if (m_strSearchTag == tag) from = std::min(m_nSearchFrom, LogicalSize());
  MoveGap(from);
  const std::string_view rest(m_strBuffer.data() + m_nGapEnd, m_strBuffer.size() - m_nGapEnd);
  auto remember = [&](std::size_t freeUpTo) {
    if (m_strSearchTag != tag) m_strSearchTag = tag;
    m_nSearchFrom = freeUpTo;
  };

  const std::size_t start = rest.find(open);
  if (start == std::string_view::npos) {
    remember(LogicalSize());
    return FALSE;
  }
  const std::size_t contentStart = start + open.size();

  // Depth-counted scan for the matching closing tag.
  int depth = 1;
  // Items of the same name may be nested: depth goes up at an inner opening tag and down at a
  // closing tag, and the match is the one that brings it to 0. The length test also guarantees
  // that rest[i + 1] exists, since a closing tag has at least four bytes.
  std::size_t i = contentStart;
  std::size_t match = std::string_view::npos;
  while (i + close.size() <= rest.size()) {
    i = rest.find('<', i);
    if (i == std::string_view::npos || i + close.size() > rest.size()) break;
    // The byte after "<" tells at once whether either tag can begin here.
    const char next = rest[i + 1];
    if (next == open[1] && rest.compare(i, open.size(), open) == 0) {
      ++depth;
      i += open.size();
    } else if (next == '/' && rest.compare(i, close.size(), close) == 0) {
      if (--depth == 0) {
        match = i;
        break;
      }
      i += close.size();
    } else {
      ++i;
    }
  }
  if (match == std::string_view::npos) {
    // An opening tag without its closing tag stays in the text, so the next call for this tag
    // finds it again and fails the same way.
    remember(from + start);
    return FALSE;
  }

  const std::string_view content = TrimView(rest.substr(contentStart, match - contentStart));
  const std::size_t itemEnd = match + close.size();
  // The gap starts at from, so this equals from + start. As an example for the step back below: if
  // '<' stands before an item A and "A>" behind it, the cut joins them into a new opening tag, so
  // with a three-byte tag the next search starts two bytes before the cut.
  const std::size_t cut = m_nGapStart + start;  // where the item begins, logically
  // Joining the text around the cut can make an opening tag only where it
  // begins less than its length before the cut.
  const std::size_t freeUpTo = cut >= open.size() - 1 ? cut - (open.size() - 1) : 0;
  const std::size_t remaining = LogicalSize() - (itemEnd - start);
  if (content.size() >= 64 && content.size() > remaining) {
    // An item holding most of the text (the root of a document, its element
    // list) takes the buffer with it, and the little around it stays: the
    // large text is moved, not copied.
    std::string around;
    around.reserve(remaining);
    around.append(m_strBuffer, 0, m_nGapStart);
    around.append(rest.substr(0, start));
    around.append(rest.substr(itemEnd));
    // Taken before the move, because content points into m_strBuffer and may be useless
    // afterwards.
    const std::size_t contentOffset = static_cast<std::size_t>(content.data() - m_strBuffer.data());
    const std::size_t contentSize = content.size();
    std::string taken = std::move(m_strBuffer);
    // The tail is erased first: dropping the head first would shift the content and make
    // contentOffset wrong.
    taken.erase(contentOffset + contentSize);
    taken.erase(0, contentOffset);
    out = std::move(taken);
    m_strBuffer = std::move(around);
    m_nGapStart = m_nGapEnd = 0;
    remember(freeUpTo);
    return TRUE;
  }
  out = std::string(content);
  // The item leaves the text: the bytes in front of it join the part before
  // the gap, and the gap grows over the item.
  std::memmove(m_strBuffer.data() + m_nGapStart, m_strBuffer.data() + m_nGapEnd, start);
  m_nGapStart += start;
  m_nGapEnd += itemEnd;
  remember(freeUpTo);
  return TRUE;
}

BOOL CBCGPTagManager::ReadString(const char* tag, std::string& out) {
  return CutTagContent(tag, out);
}

BOOL CBCGPTagManager::ReadEscapedString(const char* tag, std::string& out) {
  std::string value;
  if (!ReadString(tag, value)) return FALSE;
  // Decoding comes after CutTagContent has trimmed, so a space kept as "&#32;" at an end is
  // restored and not trimmed away.
  UnescapeString(value);
  out = std::move(value);
  return TRUE;
}

BOOL CBCGPTagManager::ReadBool(const char* tag, BOOL& out) {
  std::string value;
  // The item leaves the buffer even when its content cannot be parsed; out then keeps the value
  // the caller put there. The same holds for the Read methods below.
  return CutTagContent(tag, value) && ParseBoolValue(value, out);
}

BOOL CBCGPTagManager::ReadInt(const char* tag, int& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseIntValue(value, out);
}

BOOL CBCGPTagManager::ReadUInt(const char* tag, unsigned& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseUIntValue(value, out);
}

BOOL CBCGPTagManager::ReadDouble(const char* tag, double& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseDoubleValue(value, out);
}

BOOL CBCGPTagManager::ReadSize(const char* tag, kit::IntSize& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseSizeValue(value, out);
}

BOOL CBCGPTagManager::ReadDoubleSize(const char* tag, kit::Size& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseDoubleSizeValue(value, out);
}

BOOL CBCGPTagManager::ReadRect(const char* tag, kit::IntRect& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseRectValue(value, out);
}

BOOL CBCGPTagManager::ReadColor(const char* tag, kit::Color& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseColorValue(value, out);
}

BOOL CBCGPTagManager::ReadTextFormat(const char* tag, kit::TextFormat& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseTextFormatValue(value, out);
}

BOOL CBCGPTagManager::ReadStrokeStyle(const char* tag, kit::StrokeStyle& out) {
  std::string value;
  return CutTagContent(tag, value) && ParseStrokeStyleValue(value, out);
}

BOOL CBCGPTagManager::ReadBrush(const char* tag, kit::Brush& brush) {
  std::string value;
  return CutTagContent(tag, value) && ParseBrushValue(value, brush);
}

// ---------------------------------------------------------------- scalar parsing

BOOL CBCGPTagManager::ParseBoolValue(const std::string& text, BOOL& out) {
  if (text.empty()) return FALSE;
  // Only the word TRUE, in any mix of case, is true; "1" or "yes" is read as false, still with a
  // TRUE result. The length is tested first so that std::equal does not run past the literal.
  const bool isTrue = text.size() == 4 &&
                      std::equal(text.begin(), text.end(), "TRUE", [](char a, char b) {
                        return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
                      });
  out = isTrue ? TRUE : FALSE;
  return TRUE;
}

BOOL CBCGPTagManager::ParseIntValue(const std::string& text, int& out) {
  if (text.empty()) return FALSE;
  // Only an empty text is refused; "12px" gives 12 and "abc" gives 0, both with a TRUE result.
  out = ParseLong(text);
  return TRUE;
}

BOOL CBCGPTagManager::ParseUIntValue(const std::string& text, unsigned& out) {
  if (text.empty()) return FALSE;
  out = ParseUnsigned(text);
  return TRUE;
}

BOOL CBCGPTagManager::ParseDoubleValue(const std::string& text, double& out) {
  if (text.empty()) return FALSE;
  out = ParseAtof(text);
  return TRUE;
}

// ---------------------------------------------------------------- compound parsing

BOOL CBCGPTagManager::SplitValueList(const std::string& text, std::string_view separator,
                                     std::vector<std::string>& list, bool trim,
                                     bool keepEmpty) {
  // Cleared first, so the list is empty after a failure. A text without a separator counts as a
  // failure, not as a list of one; ColorElements handles the single value itself for this reason.
  list.clear();
  if (text.empty() || separator.empty()) return FALSE;
  const std::string_view rest = trim ? TrimView(text) : std::string_view(text);
  if (rest.empty()) return FALSE;
  if (rest.find(separator) == std::string_view::npos) return FALSE;

  // One pass over the text: each element is taken where it stands.
  auto add = [&](std::string_view element) {
    if (trim) element = TrimView(element);
    if (!element.empty() || keepEmpty) list.emplace_back(element);
  };
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = rest.find(separator, pos);
    if (hit == std::string_view::npos) break;
    const std::string_view element = rest.substr(pos, hit - pos);
    pos = hit + separator.size();
    // Matters when the separator is itself white space: in "a  b" split at a space, the second
    // space is passed over here, so no empty element appears between "a" and "b" even with
    // keepEmpty.
    if (trim) {
      while (pos < rest.size() && IsSpace(rest[pos])) ++pos;
    }
    add(element);
  }
  // The rest after the last separator is an element too: "1,2," ends with an empty one, which is
  // kept only with keepEmpty. If all elements were empty and dropped, the result is FALSE.
  add(rest.substr(pos));
  return list.empty() ? FALSE : TRUE;
}

BOOL CBCGPTagManager::ParsePointValue(const std::string& text, kit::IntPoint& out) {
  std::vector<std::string> elements;
  if (!PairElements(text, "X", "Y", elements)) return FALSE;
  out = {ParseLong(elements[0]), ParseLong(elements[1])};
  return TRUE;
}

BOOL CBCGPTagManager::ParseSizeValue(const std::string& text, kit::IntSize& out) {
  std::vector<std::string> elements;
  if (!PairElements(text, "WIDTH", "HEIGHT", elements)) return FALSE;
  out = {ParseLong(elements[0]), ParseLong(elements[1])};
  return TRUE;
}

BOOL CBCGPTagManager::ParseDoubleSizeValue(const std::string& text, kit::Size& out) {
  std::vector<std::string> elements;
  if (!PairElements(text, "WIDTH", "HEIGHT", elements)) return FALSE;
  // The comma divides the elements, so a decimal number has to use a point, as in "1.5, 2".
  out = {ParseAtof(elements[0]), ParseAtof(elements[1])};
  return TRUE;
}

BOOL CBCGPTagManager::ParseRectValue(const std::string& text, kit::IntRect& out) {
  // Three forms are tried in turn, and the buffer is set again before each because the cuts of a
  // failed attempt have used it up. Corners and edges are taken as given: left may be greater than
  // right.
  CBCGPTagManager reader;

  // Offset and size.
  reader.SetBuffer(text);
  {
    std::string offsetText, sizeText;
    kit::IntPoint offset;
    kit::IntSize size;
    if (reader.CutTagContent("OFFSET", offsetText) && reader.CutTagContent("SIZE", sizeText) &&
        ParsePointValue(offsetText, offset) && ParseSizeValue(sizeText, size)) {
      // A far edge beyond the 32-bit range is no rectangle of this form.
      const std::int64_t right = std::int64_t{offset.x} + size.cx;
      const std::int64_t bottom = std::int64_t{offset.y} + size.cy;
      if (right >= INT32_MIN && right <= INT32_MAX && bottom >= INT32_MIN &&
          bottom <= INT32_MAX) {
        out = {offset.x, offset.y, static_cast<int>(right), static_cast<int>(bottom)};
        return TRUE;
      }
    }
  }

  // Two corners.
  reader.SetBuffer(text);
  {
    std::string ltText, rbText;
    kit::IntPoint lt, rb;
    if (reader.CutTagContent("LEFTTOP", ltText) && reader.CutTagContent("RIGHTBOTTOM", rbText) &&
        ParsePointValue(ltText, lt) && ParsePointValue(rbText, rb)) {
      out = {lt.x, lt.y, rb.x, rb.y};
      return TRUE;
    }
  }

  // Four edges, as items or as a comma list.
  reader.SetBuffer(text);
  std::string left, top, right, bottom;
  reader.CutTagContent("LEFT", left);
  reader.CutTagContent("TOP", top);
  reader.CutTagContent("RIGHT", right);
  reader.CutTagContent("BOTTOM", bottom);
  std::vector<std::string> elements;
  if (!left.empty() && !top.empty() && !right.empty() && !bottom.empty()) {
    elements = {left, top, right, bottom};
  } else {
    SplitValueList(reader.GetBuffer(), ",", elements, true, false);
  }
  if (elements.size() != 4) return FALSE;
  out = {ParseLong(elements[0]), ParseLong(elements[1]), ParseLong(elements[2]),
         ParseLong(elements[3])};
  return TRUE;
}

BOOL CBCGPTagManager::ParseColorRef(const std::string& text, COLORREF& out) {
  const std::vector<std::string> e = ColorElements(text);
  // Keeps the low eight bits, so 256 becomes 0, while ParseColorValue holds it at full intensity.
  auto byte = [&](size_t i) { return static_cast<COLORREF>(ParseLong(e[i])) & 0xFFu; };
  switch (e.size()) {
    case 1:
      // A lone number is the packed value itself, with red in the lowest byte: 255 is pure red. As
      // a list, "255, 128, 0" gives 255 + 128 * 256 = 33023.
      out = static_cast<COLORREF>(ParseLong(e[0]));
      return TRUE;
    case 3:
      out = byte(0) | byte(1) << 8 | byte(2) << 16;
      return TRUE;
    case 4:
      out = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CBCGPTagManager::ParseColorValue(const std::string& text, kit::Color& out) {
  const std::vector<std::string> e = ColorElements(text);
  // A packed single number is refused here, unlike in ParseColorRef. Alpha is taken only from
  // exactly four elements; otherwise the colour is opaque.
  if (e.size() < 3) return FALSE;
  out = kit::Color(ComponentFromText(e[0]), ComponentFromText(e[1]), ComponentFromText(e[2]),
                   e.size() == 4 ? ComponentFromText(e[3]) : 1.0);
  return TRUE;
}

BOOL CBCGPTagManager::ParseTextFormatValue(const std::string& text, kit::TextFormat& out) {
  CBCGPTagManager reader(text);
  std::string family;
  // A family and a size other than 0 are required; when either is missing, FormatTextFormat
  // likewise writes nothing. The remaining items are optional.
  if (!reader.ReadString("FAMILY", family) || family.empty()) return FALSE;
  double size = 0.0;
  reader.ReadDouble("SIZE", size);
  if (size == 0.0) return FALSE;
  int weight = 0;
  reader.ReadInt("WEIGHT", weight);
  int style = 0;
  reader.ReadInt("STYLE", style);
  std::string locale;
  reader.ReadString("LOCALE", locale);

  // An absent WEIGHT is 0 at this point and is raised to 100, the lower bound; 1000 would become
  // 900.
  kit::TextFormat format(family, static_cast<float>(size), std::clamp(weight, 100, 900),
                         std::clamp(style, 0, 2), locale);
  int alignHorz = 0, alignVert = 0;
  reader.ReadInt("ALIGN_HORZ", alignHorz);
  reader.ReadInt("ALIGN_VERT", alignVert);
  BOOL underline = FALSE, strikethrough = FALSE, wordWrap = FALSE, clipping = FALSE;
  reader.ReadBool("UNDERLINE", underline);
  reader.ReadBool("STRIKETHROUGH", strikethrough);
  reader.ReadBool("WORD_WRAP", wordWrap);
  reader.ReadBool("CLIPPING", clipping);
  double angle = 0.0;
  reader.ReadDouble("ANGLE", angle);
  format.alignHorz = std::clamp(alignHorz, 0, 2);
  format.alignVert = std::clamp(alignVert, 0, 2);
  format.underline = underline != FALSE;
  format.strikethrough = strikethrough != FALSE;
  format.wordWrap = wordWrap != FALSE;
  format.clipping = clipping != FALSE;
  format.angle = angle;
  out = std::move(format);
  return TRUE;
}

BOOL CBCGPTagManager::ParseStrokeStyleValue(const std::string& text, kit::StrokeStyle& out) {
  CBCGPTagManager reader(text);
  kit::StrokeStyle style;
  // These start at the values FormatStrokeStyle leaves out, so an absent item reads back as its
  // default. The method returns TRUE even for a text without items.
  double miterLimit = 10.0, dashOffset = 0.0;
  reader.ReadInt("STARTCAP", style.startCap);
  reader.ReadInt("ENDCAP", style.endCap);
  reader.ReadInt("DASHCAP", style.dashCap);
  reader.ReadInt("LINEJOIN", style.lineJoin);
  reader.ReadDouble("MITERLIMIT", miterLimit);
  reader.ReadInt("DASHSTYLE", style.dashStyle);
  reader.ReadDouble("DASHOFFSET", dashOffset);
  style.miterLimit = static_cast<float>(miterLimit);
  style.dashOffset = static_cast<float>(dashOffset);
  out = style;
  return TRUE;
}

BOOL CBCGPTagManager::ParseImageValue(const std::string& text, kit::Image& image,
                                      unsigned resourceId) {
  CBCGPTagManager reader(text);
  // 0xFFFFFFFF asks for the number in the text; other values come from the caller and win, and a
  // RESOURCE_ID item is then not looked at.
  if (resourceId == 0xFFFFFFFFu) {
    resourceId = 0;
    reader.ReadUInt("RESOURCE_ID", resourceId);
  }
  std::string path;
  reader.ReadEscapedString("PATH", path);
  // Refused before image is touched. Below, only items that are present and usable overwrite its
  // fields, so the caller's earlier values stay: a LIGHT_RATIO of 0 is ignored and one of 5 is
  // held at 3.
  if (resourceId == 0 && path.empty()) return FALSE;

  BOOL mapTo3D = FALSE;
  if (reader.ReadBool("MAPTO3D", mapTo3D)) image.mapTo3D = mapTo3D != FALSE;
  double lightRatio = 0.0;
  if (reader.ReadDouble("LIGHT_RATIO", lightRatio) && lightRatio > 0.0) {
    image.lightRatio = std::min(lightRatio, 3.0);
  }
  kit::Color theme;
  if (reader.ReadColor("COLOR_THEME", theme) && !theme.IsNull()) image.themeColor = theme;
  kit::Size dest;
  if (reader.ReadDoubleSize("SIZE_DEST", dest) && (dest.width != 0.0 || dest.height != 0.0)) {
    image.destSize = dest;
  }
  if (resourceId != 0) {
    std::string type;
    reader.ReadString("RESOURCE_TYPE", type);
    image.SetResource(resourceId, type);
  } else {
    image.SetPath(path);
  }
  return TRUE;
}

BOOL CBCGPTagManager::ParseBrushValue(const std::string& text, kit::Brush& brush) {
  CBCGPTagManager reader(text);
  int type = 0;
  reader.ReadInt("TYPE", type);
  type = std::clamp(type, 0, 18);
  int opacityByte = 255;
  reader.ReadInt("OPACITY", opacityByte);
  const double opacity = std::clamp(opacityByte / 255.0, 0.0, 1.0);

  if (type != 0) {
    std::string colors;
    if (reader.CutTagContent("COLORS", colors)) {
      CBCGPTagManager colorReader(colors);
      kit::Color first, second;
      colorReader.ReadColor("COLOR", first);
      // The first read cut its item out, so the same tag now finds the second colour. Without a
      // COLORS item the brush keeps its colours, type and opacity.
      colorReader.ReadColor("COLOR", second);
      brush.SetColors(first, second, type, opacity);
    }
  } else {
    kit::Color color;
    reader.ReadColor("COLOR", color);
    brush.SetColor(color, opacity);
  }

  std::string texture;
  if (reader.CutTagContent("TEXTURE", texture)) {
    kit::Image image;
    // Comes after the colours because brush.color1 is handed on here. ParseImageValue cuts from a
    // copy of the text, so WATERMARK needs a reader of its own.
    if (ParseImageValue(texture, image, 0xFFFFFFFFu)) {
      CBCGPTagManager textureReader(texture);
      BOOL watermark = FALSE;
      textureReader.ReadBool("WATERMARK", watermark);
      brush.SetTextureImage(image, brush.color1, watermark != FALSE);
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------- writing items

std::string CBCGPTagManager::FormatItem(const char* tag, const std::string& value,
                                        const std::string& defaultValue, bool force) {
  // The default test comes first and force does not override it. force only lets an empty value
  // through when the default is not empty: "" against a default of "x" gives an item without
  // content.
  if (value == defaultValue) return {};
  if (value.empty() && !force) return {};
  return Wrap(tag, value);
}

std::string CBCGPTagManager::FormatEscapedString(const char* tag, const std::string& value,
                                                 const std::string& defaultValue, bool force) {
  // Both sides are escaped so that like is compared with like; a raw default "a&b" would not equal
  // the escaped value "a&amp;b".
  return FormatItem(tag, EscapeString(value), EscapeString(defaultValue), force);
}

std::string CBCGPTagManager::FormatBool(const char* tag, BOOL value, BOOL defaultValue) {
  // Compared as truth values, because a BOOL may hold numbers other than 0 and 1: 2 and TRUE count
  // as equal.
  if ((value != FALSE) == (defaultValue != FALSE)) return {};
  return FormatItem(tag, value != FALSE ? "TRUE" : "FALSE");
}

std::string CBCGPTagManager::FormatInt(const char* tag, int value, int defaultValue) {
  // A left-out default is restored only if the reader presets the same number, so a default
  // changed in a list below must change in the matching Parse method.
  if (value == defaultValue) return {};
  return FormatItem(tag, IntText(value));
}

std::string CBCGPTagManager::FormatUInt(const char* tag, unsigned value, unsigned defaultValue) {
  if (value == defaultValue) return {};
  return FormatItem(tag, UIntText(value));
}

std::string CBCGPTagManager::FormatUIntValue(const char* tag, unsigned value,
                                             unsigned defaultValue) {
  return FormatUInt(tag, value, defaultValue);
}

std::string CBCGPTagManager::FormatDouble(const char* tag, double value, double defaultValue) {
  if (value == defaultValue) return {};
  return FormatItem(tag, DoubleText(value));
}

std::string CBCGPTagManager::FormatPoint(const char* tag, const kit::IntPoint& value,
                                         const kit::IntPoint& defaultValue) {
  if (value == defaultValue) return {};
  return FormatItem(tag, IntText(value.x) + ", " + IntText(value.y));
}

std::string CBCGPTagManager::FormatPoint(const char* tag, const kit::IntSize& value,
                                         const kit::IntSize& defaultValue) {
  return FormatPoint(tag, kit::IntPoint{value.cx, value.cy},
                     kit::IntPoint{defaultValue.cx, defaultValue.cy});
}

std::string CBCGPTagManager::FormatDoublePoint(const char* tag, const kit::Size& value,
                                               const kit::Size& defaultValue) {
  if (value == defaultValue) return {};
  return FormatItem(tag, DoubleText(value.width) + ", " + DoubleText(value.height));
}

std::string CBCGPTagManager::FormatRect(const char* tag, const kit::IntRect& value,
                                        const kit::IntRect& defaultValue) {
  if (value == defaultValue) return {};
  return FormatItem(tag, IntText(value.left) + ", " + IntText(value.top) + ", " +
                             IntText(value.right) + ", " + IntText(value.bottom));
}

std::string CBCGPTagManager::FormatColor(const char* tag, const kit::Color& color) {
  std::string value = IntText(ToByte(color.r)) + ", " + IntText(ToByte(color.g)) + ", " +
                      IntText(ToByte(color.b));
  // Alpha is left out only at exactly 1.0, which ParseColorValue assumes for three numbers. Opaque
  // red is "255, 0, 0"; an alpha of 0.5 adds ", 128".
  if (color.a != 1.0) value += ", " + IntText(ToByte(color.a));
  return FormatItem(tag, value);
}

std::string CBCGPTagManager::FormatColorItem(const char* tag, const kit::Color& value,
                                             const kit::Color& defaultValue) {
  if (value == defaultValue) return {};
  return FormatColor(tag, value);
}

// ---------------------------------------------------------------- compound lists

std::string CBCGPTagManager::FormatImage(const kit::Image& image, bool force, bool resourceFlag) {
  std::string list;
  if (!force && image.IsEmpty()) return list;
  // Without resourceFlag the number is missing from the text, and the reader has to pass it to
  // ParseImageValue itself.
  if (resourceFlag) AppendItem(list, FormatUInt("RESOURCE_ID", image.resourceId, 0));
  AppendItem(list, FormatItem("RESOURCE_TYPE", image.resourceType));
  AppendItem(list, FormatEscapedString("PATH", image.path));
  AppendItem(list, FormatBool("MAPTO3D", image.mapTo3D ? TRUE : FALSE, FALSE));
  AppendItem(list, FormatDouble("LIGHT_RATIO", image.lightRatio, 1.0));
  AppendItem(list, FormatColorItem("COLOR_THEME", image.themeColor, kit::Color()));
  AppendItem(list, FormatDoublePoint("SIZE_DEST", image.destSize, kit::Size()));
  return list;
}

std::string CBCGPTagManager::FormatTextFormat(const kit::TextFormat& format) {
  std::string list;
  if (format.family.empty() || format.size == 0.0f) return list;
  AppendItem(list, FormatItem("FAMILY", format.family));
  AppendItem(list, FormatDouble("SIZE", format.size, 0.0));
  AppendItem(list, FormatInt("WEIGHT", format.weight, 0));
  AppendItem(list, FormatInt("STYLE", format.style, 0));
  AppendItem(list, FormatItem("LOCALE", format.locale));
  AppendItem(list, FormatInt("ALIGN_HORZ", format.alignHorz, 0));
  AppendItem(list, FormatInt("ALIGN_VERT", format.alignVert, 0));
  AppendItem(list, FormatBool("UNDERLINE", format.underline ? TRUE : FALSE, FALSE));
  AppendItem(list, FormatBool("STRIKETHROUGH", format.strikethrough ? TRUE : FALSE, FALSE));
  AppendItem(list, FormatBool("WORD_WRAP", format.wordWrap ? TRUE : FALSE, FALSE));
  AppendItem(list, FormatBool("CLIPPING", format.clipping ? TRUE : FALSE, FALSE));
  AppendItem(list, FormatDouble("ANGLE", format.angle, 0.0));
  return list;
}

std::string CBCGPTagManager::FormatStrokeStyle(const kit::StrokeStyle& style) {
  std::string list;
  if (style == kit::StrokeStyle()) return list;
  AppendItem(list, FormatInt("STARTCAP", style.startCap, 0));
  AppendItem(list, FormatInt("ENDCAP", style.endCap, 0));
  AppendItem(list, FormatInt("DASHCAP", style.dashCap, 0));
  AppendItem(list, FormatInt("LINEJOIN", style.lineJoin, 0));
  AppendItem(list, FormatDouble("MITERLIMIT", style.miterLimit, 10.0));
  AppendItem(list, FormatInt("DASHSTYLE", style.dashStyle, 0));
  AppendItem(list, FormatDouble("DASHOFFSET", style.dashOffset, 0.0));
  return list;
}

std::string CBCGPTagManager::FormatBrush(const kit::Brush& brush, bool force) {
  std::string list;
  if (!force && brush.type == 0 && brush.color1.IsNull() && brush.color2.IsNull() &&
      brush.texture.IsEmpty()) {
    return list;
  }
  AppendItem(list, FormatInt("TYPE", brush.type, 0));
  // This split must mirror ParseBrushValue: type 0 has a single COLOR item, the other types a
  // COLORS item with two. Both colours are written, even equal ones, because the reader tells them
  // apart by order alone.
  if (brush.type == 0) {
    AppendItem(list, FormatColor("COLOR", brush.color1));
  } else {
    std::string colors;
    AppendItem(colors, FormatColor("COLOR", brush.color1));
    AppendItem(colors, FormatColor("COLOR", brush.color2));
    FormatNested(list, "COLORS", colors, false);
  }
  AppendItem(list, FormatInt("OPACITY", ToByte(brush.opacity), 255));
  if (!brush.texture.IsEmpty()) {
    // The resource number is included because ParseBrushValue reads it from the text. WATERMARK
    // belongs inside the texture list, where that method looks for it.
    std::string texture = FormatImage(brush.texture, true, true);
    AppendItem(texture, FormatBool("WATERMARK", brush.watermark ? TRUE : FALSE, FALSE));
    FormatNested(list, "TEXTURE", texture, false);
  }
  return list;
}

namespace {
std::string NestedOrEmpty(const char* tag, const std::string& list) {
  std::string out;
  if (!list.empty()) CBCGPTagManager::FormatNested(out, tag, list, false);
  return out;
}
}  // namespace

std::string CBCGPTagManager::FormatBrushItem(const char* tag, const kit::Brush& brush,
                                             bool force) {
  return NestedOrEmpty(tag, FormatBrush(brush, force));
}

std::string CBCGPTagManager::FormatTextFormatItem(const char* tag,
                                                  const kit::TextFormat& format) {
  return NestedOrEmpty(tag, FormatTextFormat(format));
}

std::string CBCGPTagManager::FormatStrokeStyleItem(const char* tag,
                                                   const kit::StrokeStyle& style) {
  return NestedOrEmpty(tag, FormatStrokeStyle(style));
}

// ---------------------------------------------------------------- joining

void CBCGPTagManager::AppendItem(std::string& list, const std::string& item) {
  // Left-out defaults arrive here as empty strings; skipping them keeps blank lines out of the
  // list.
  if (item.empty()) return;
  if (s_bFormatLayout && !list.empty()) list += "\r\n";
  list += item;
}

void CBCGPTagManager::FormatNested(std::string& list, const char* tag, const std::string& content,
                                   bool force) {
  if (content.empty() && !force) return;
  std::string value = content;
  if (s_bFormatLayout) {
    if (!value.empty()) {
      // The break in front is added before the replacement so that the first line is indented too,
      // and the last one after it so that the closing tag is not. Lists nested deeper gain one
      // more TAB per level. A raw "\r\n" inside a value would gain one as well, so such texts have
      // to be escaped first.
      value = "\r\n" + value;
      ReplaceAll(value, "\r\n", "\r\n\t");
      value += "\r\n";
    }
    if (!list.empty()) list += "\r\n";
  }
  list += Wrap(tag, value);
}

// ---------------------------------------------------------------- escaping

std::span<const CBCGPTagManager::Entity> CBCGPTagManager::EntityTable() { return kEntityTable; }

std::string CBCGPTagManager::EscapeString(const std::string& text) {
  std::string out = text;
  // '&' stands first in the table; replaced later, it would also hit the references already
  // written and turn "&lt;" into "&amp;lt;". KeepEndSpaces comes last for the same reason.
  for (const Entity& entity : kEntityTable) {
    ReplaceAll(out, std::string_view(&entity.character, 1), entity.text);
  }
  KeepEndSpaces(out);
  return out;
}

std::string CBCGPTagManager::EscapeMarkup(const std::string& text) {
  std::string out = text;
  ReplaceAll(out, "&", "&amp;");
  ReplaceAll(out, "<", "&lt;");
  // Here CR becomes "&#13;", whereas EscapeString writes "&#0A;" for it; UnescapeString reads
  // both.
  ReplaceAll(out, "\r", "&#13;");
  ReplaceAll(out, "\n", "&#10;");
  KeepEndSpaces(out);
  return out;
}

void CBCGPTagManager::UnescapeString(std::string& text) {
  if (text.find('&') == std::string::npos) return;
  // Starts at 1 to leave "&amp;" for the end: a stored "&amp;lt;" must come back as the text
  // "&lt;". Decoding '&' first would produce "&lt;" early, and the loop would turn it into '<'.
  for (size_t i = 1; i < std::size(kEntityTable); ++i) {
    ReplaceAll(text, kEntityTable[i].text, std::string_view(&kEntityTable[i].character, 1));
  }
  for (const Entity& reference : kCharacterReferences) {
    ReplaceAll(text, reference.text, std::string_view(&reference.character, 1));
  }
  ReplaceAll(text, kEntityTable[0].text, "&");
}

// ---------------------------------------------------------------- code page

int CBCGPTagManager::AnsiToUtf8(const char* text, std::string& out) {
  if (text == nullptr || *text == '\0') return 0;
  std::string utf8 = platform::AnsiToUtf8(text);
  // 0 stands for both empty input and a conversion without result, and out is then left alone.
  if (utf8.empty()) return 0;
  out = std::move(utf8);
  return static_cast<int>(out.size());
}

int CBCGPTagManager::Utf8ToAnsi(const char* bytes, int count, std::string& out) {
  if (bytes == nullptr || count <= 0) return 0;
  std::string ansi = platform::Utf8ToAnsi(std::string_view(bytes, static_cast<size_t>(count)));
  // count may include a terminator and bytes behind it, so the result ends at the first zero byte;
  // if nothing stands before it, the method returns 0.
  const size_t zero = ansi.find('\0');
  if (zero != std::string::npos) ansi.resize(zero);
  if (ansi.empty()) return 0;
  out = std::move(ansi);
  return static_cast<int>(out.size());
}

}  // namespace designer
