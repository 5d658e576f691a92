// CBCGPTagManager: the reader and writer of tagged text, the form in which
// design documents and widget custom properties are stored. A reader holds a
// buffer and cuts items out of it by tag name; the static writers turn one
// value into one item ("<TAG>value</TAG>") or into nothing when the value
// equals its default, and join items into lists and nested items (CR LF
// between items, one TAB more per nesting level). Also the compound values
// (points, sizes, rectangles, colours, brushes, pictures, text formats,
// stroke styles) and the whole-document code-page conversions.
//
// Texts are byte strings in the ANSI code page (the locale's character set).
// Read and Parse operations return TRUE when they stored a value and leave
// their output untouched otherwise, so callers preset the output to what a
// missing item means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/model/values.h"

#include "platform/win/win_types.h"

namespace designer {

// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31 when read from four numbers.
typedef std::uint32_t COLORREF;

class CBCGPTagManager {
 public:
  // The buffer becomes a copy of the text; a null text gives an empty buffer.
  explicit CBCGPTagManager(const char* text = nullptr);
  explicit CBCGPTagManager(const std::string& text);
  // Takes the text over instead of copying it.
  explicit CBCGPTagManager(std::string&& text);
  virtual ~CBCGPTagManager();
  CBCGPTagManager(const CBCGPTagManager&) = delete;
  CBCGPTagManager& operator=(const CBCGPTagManager&) = delete;

  void SetBuffer(const char* text);
  void SetBuffer(const std::string& text);
  // What remains to be read.
  const std::string& GetBuffer() const;

  // Layout switch: CR LF between items and TABs for nesting. On from start-up.
  static bool s_bFormatLayout;

  // ---- reading (cuts the item found out of the buffer) ----
  BOOL CutTagContent(const char* tag, std::string& out);
  BOOL ReadString(const char* tag, std::string& out);
  BOOL ReadEscapedString(const char* tag, std::string& out);
  BOOL ReadBool(const char* tag, BOOL& out);
  BOOL ReadInt(const char* tag, int& out);
  BOOL ReadUInt(const char* tag, unsigned& out);
  BOOL ReadDouble(const char* tag, double& out);

  BOOL ReadSize(const char* tag, kit::IntSize& out);
  BOOL ReadDoubleSize(const char* tag, kit::Size& out);
  BOOL ReadRect(const char* tag, kit::IntRect& out);
  BOOL ReadColor(const char* tag, kit::Color& out);
  BOOL ReadTextFormat(const char* tag, kit::TextFormat& out);
  BOOL ReadStrokeStyle(const char* tag, kit::StrokeStyle& out);
  BOOL ReadBrush(const char* tag, kit::Brush& brush);

  // ---- parsing one value text ----
  static BOOL ParseBoolValue(const std::string& text, BOOL& out);
  static BOOL ParseIntValue(const std::string& text, int& out);
  static BOOL ParseUIntValue(const std::string& text, unsigned& out);
  static BOOL ParseDoubleValue(const std::string& text, double& out);

  static BOOL SplitValueList(const std::string& text, std::string_view separator,
                             std::vector<std::string>& list, bool trim = true,
                             bool keepEmpty = false);
  static BOOL ParsePointValue(const std::string& text, kit::IntPoint& out);
  static BOOL ParseSizeValue(const std::string& text, kit::IntSize& out);
  static BOOL ParseDoubleSizeValue(const std::string& text, kit::Size& out);
  static BOOL ParseRectValue(const std::string& text, kit::IntRect& out);
  static BOOL ParseColorRef(const std::string& text, COLORREF& out);
  static BOOL ParseColorValue(const std::string& text, kit::Color& out);
  static BOOL ParseTextFormatValue(const std::string& text, kit::TextFormat& out);
  static BOOL ParseStrokeStyleValue(const std::string& text, kit::StrokeStyle& out);
  // A resource identifier of 0xFFFFFFFF asks for RESOURCE_ID to be read.
  static BOOL ParseImageValue(const std::string& text, kit::Image& image,
                              unsigned resourceId = 0xFFFFFFFFu);
  static BOOL ParseBrushValue(const std::string& text, kit::Brush& brush);

  // ---- writing one item (empty text when the value is left out) ----
  static std::string FormatItem(const char* tag, const std::string& value,
                                const std::string& defaultValue = {}, bool force = false);
  static std::string FormatEscapedString(const char* tag, const std::string& value,
                                         const std::string& defaultValue = {},
                                         bool force = false);
  static std::string FormatBool(const char* tag, BOOL value, BOOL defaultValue = FALSE);
  static std::string FormatInt(const char* tag, int value, int defaultValue = 0);
  static std::string FormatUInt(const char* tag, unsigned value, unsigned defaultValue = 0);
  static std::string FormatUIntValue(const char* tag, unsigned value, unsigned defaultValue = 0);
  static std::string FormatDouble(const char* tag, double value, double defaultValue = 0.0);

  static std::string FormatPoint(const char* tag, const kit::IntPoint& value,
                                 const kit::IntPoint& defaultValue = {});
  static std::string FormatPoint(const char* tag, const kit::IntSize& value,
                                 const kit::IntSize& defaultValue = {});
  static std::string FormatDoublePoint(const char* tag, const kit::Size& value,
                                       const kit::Size& defaultValue = {});
  static std::string FormatRect(const char* tag, const kit::IntRect& value,
                                const kit::IntRect& defaultValue = {});
  // Always written.
  static std::string FormatColor(const char* tag, const kit::Color& color);
  // Left out when all four components equal the default's.
  static std::string FormatColorItem(const char* tag, const kit::Color& value,
                                     const kit::Color& defaultValue = {});

  // Item lists of compound values.
  static std::string FormatImage(const kit::Image& image, bool force, bool resourceFlag);
  static std::string FormatTextFormat(const kit::TextFormat& format);
  static std::string FormatStrokeStyle(const kit::StrokeStyle& style);
  static std::string FormatBrush(const kit::Brush& brush, bool force);
  // The same lists nested under a tag; empty when the list is empty.
  static std::string FormatBrushItem(const char* tag, const kit::Brush& brush, bool force);
  static std::string FormatTextFormatItem(const char* tag, const kit::TextFormat& format);
  static std::string FormatStrokeStyleItem(const char* tag, const kit::StrokeStyle& style);

  // ---- joining ----
  static void AppendItem(std::string& list, const std::string& item);
  static void FormatNested(std::string& list, const char* tag, const std::string& content,
                           bool force = false);

  // ---- escaping ----
  // One entity of the table: its text and the character it stands for.
  struct Entity {
    const char* text;
    char character;
  };
  // The ten entities in the order EscapeString uses them; the first
  // kXmlEntityCount are XML's own five. "&#0A;" stands for a carriage return
  // and "&#0D;" for a line feed.
  static std::span<const Entity> EntityTable();
  static constexpr std::size_t kXmlEntityCount = 5;
  // The ten fixed entities; a space or TAB at either end of the text as its
  // character reference ("&#32;", "&#9;"), which the reader's trimming keeps.
  static std::string EscapeString(const std::string& text);
  // XML's own forms for the texts the C exporter reads as XML (the paths and
  // texts of the custom properties): "&amp;", "&lt;", a carriage return as
  // "&#13;", a line feed as "&#10;", and the ends as EscapeString keeps
  // them. Every other character stands as it is, so a text that needs none
  // of these is written as it always was.
  static std::string EscapeMarkup(const std::string& text);
  // Reads either form back (and a text written raw, which holds none of
  // them, unchanged): the entities of the table, then the character
  // references of a space, TAB, line feed and carriage return, then "&amp;".
  static void UnescapeString(std::string& text);

  // ---- whole-document code-page conversion ----
  // ANSI text to UTF-8 (no byte-order mark). Returns the byte count; 0 and
  // `out` untouched when the text converts to nothing.
  static int AnsiToUtf8(const char* text, std::string& out);
  // UTF-8 bytes to ANSI text up to the first zero character; characters the
  // ANSI set cannot hold become its default character. Returns the length;
  // 0 and `out` untouched when there is nothing.
  static int Utf8ToAnsi(const char* bytes, int count, std::string& out);

 private:
  // The logical buffer (what remains to be read) is m_strBuffer with the
  // bytes [m_nGapStart, m_nGapEnd) left out. Cutting an item widens the gap
  // instead of moving the rest of the text, and a search starts where the
  // previous search for the same tag left off, so reading the items of a
  // list one after the other takes time linear in the list's length.
  void MoveGap(std::size_t position) const;
  std::size_t LogicalSize() const { return m_strBuffer.size() - (m_nGapEnd - m_nGapStart); }

  mutable std::string m_strBuffer;
  mutable std::size_t m_nGapStart = 0;
  mutable std::size_t m_nGapEnd = 0;
  // No opening tag of m_strSearchTag starts before m_nSearchFrom.
  std::string m_strSearchTag;
  std::size_t m_nSearchFrom = 0;
};

}  // namespace designer
