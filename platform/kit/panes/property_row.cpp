/*
 * Builds rows of each kind, keeps a current value beside a reference value, and turns values into
 * display text and typed text back into values. The factories set both values alike, so a new row
 * starts unmodified; later changes touch just the current one, and IsModified compares the two.
 * The kind given at construction selects which value fields these methods use. A row owns its
 * sub-rows, and they point back to it.
 */
#include "platform/kit/panes/property_row.h"

#include <cerrno>
#include <cstdlib>

namespace kit {

namespace {

// Red sits in the lowest byte, so 0x0080FF reads as "255, 128, 0".
std::string RgbText(RgbColor c) {
  return std::to_string(RgbRed(c)) + ", " + std::to_string(RgbGreen(c)) + ", " +
         std::to_string(RgbBlue(c));
}

// Parses a whole decimal number (optional sign, surrounding spaces allowed).
bool ParseWhole(const std::string& text, long long& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would make
  // a good number fail.
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  // An unmoved end pointer means no digits were found, as in "" or "abc". On failure out is left
  // untouched.
  if (end == begin || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the trailing blanks refuses the whole text: "12 " gives 12, while "12px"
  // and "1.5" fail.
  if (*end != '\0') return false;
  out = value;
  return true;
}

}  // namespace

std::string KitColorText(const Color& c) {
  // Components are expected from 0 to 1. Adding 0.5 makes the truncating cast round to nearest:
  // 0.5 becomes 127.5, then 128.
  auto part = [](double v) { return std::to_string(static_cast<int>(v * 255.0 + 0.5)); };
  return part(c.r) + ", " + part(c.g) + ", " + part(c.b);
}

PropertyRow::PropertyRow(PropertyKind kind, std::string label, std::string help,
                         std::intptr_t data)
    : kind_(kind), label_(std::move(label)), help_(std::move(help)), data_(data) {}

std::unique_ptr<PropertyRow> PropertyRow::MakeText(std::string label, std::string value,
                                                   std::string help, std::intptr_t data) {
  // The constructor is private, so std::make_unique could not call it; the factories use new and
  // hand over ownership at once.
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Text, std::move(label), std::move(help), data));
  // The reference copy comes first because the move below may leave value empty.
  row->refText_ = value;
  row->text_ = std::move(value);
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeBool(std::string label, bool value,
                                                   std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Bool, std::move(label), std::move(help), data));
  row->bool_ = row->refBool_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeInt16(std::string label, std::int16_t value,
                                                    std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Int16, std::move(label), std::move(help), data));
  row->int16_ = row->refInt16_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeUInt32(std::string label, std::uint32_t value,
                                                     std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::UInt32, std::move(label), std::move(help), data));
  row->uint32_ = row->refUInt32_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeColor(std::string label, RgbColor value,
                                                    std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Color, std::move(label), std::move(help), data));
  row->color_ = row->refColor_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeBrush(std::string label, const Brush& value,
                                                    std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Brush, std::move(label), std::move(help), data));
  row->brush_ = row->refBrush_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeFile(std::string label, bool openDialog,
                                                   std::string path,
                                                   std::string defaultExtension, unsigned flags,
                                                   std::string filter, std::string help,
                                                   std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::File, std::move(label), std::move(help), data));
  row->refText_ = path;
  row->text_ = std::move(path);
  row->openDialog_ = openDialog;
  row->defaultExtension_ = std::move(defaultExtension);
  row->dialogFlags_ = flags;
  row->filter_ = std::move(filter);
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeGroup(std::string label, std::intptr_t data) {
  return std::unique_ptr<PropertyRow>(
      new PropertyRow(PropertyKind::Group, std::move(label), {}, data));
}

void PropertyRow::EnableSpinControl(bool spin, int minimum, int maximum) {
  hasRange_ = true;
  spin_ = spin;
  rangeMin_ = minimum;
  rangeMax_ = maximum;
}

// Returns false just for a refused duplicate. The comparison is exact, so "Left" and "left" both
// get in.
bool PropertyRow::AddOption(const std::string& option, bool noDuplicates) {
  if (noDuplicates) {
    for (const auto& existing : options_)
      if (existing == option) return false;
  }
  options_.push_back(option);
  return true;
}

// The selection is worked out from the current text, so it follows every change of text without an
// index to update. Among equal options the first wins.
int PropertyRow::SelectedOption() const {
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (options_[i] == text_) return static_cast<int>(i);
  return -1;
}

// The row must not be null. Sub-rows are held by pointer, so growth of the vector leaves their
// addresses, and the parent pointers to them, unchanged.
void PropertyRow::AddSubItem(std::unique_ptr<PropertyRow> row) {
  row->parent_ = this;
  subItems_.push_back(std::move(row));
}

PropertyRow* PropertyRow::SubItem(int index) const {
  if (index < 0 || index >= SubItemsCount()) return nullptr;
  return subItems_[static_cast<std::size_t>(index)].get();
}

std::string PropertyRow::FormatValue() const {
  switch (kind_) {
    case PropertyKind::Text:
    case PropertyKind::File:
      return text_;
    case PropertyKind::Bool:
      return bool_ ? "True" : "False";
    case PropertyKind::Int16:
      return std::to_string(int16_);
    case PropertyKind::UInt32:
      return std::to_string(uint32_);
    case PropertyKind::Color:
      return RgbText(color_);
    case PropertyKind::Brush:
      // Type 0 shows its first colour alone; any other type shows its number and both colours, as
      // in "Gradient 2: 255, 0, 0 - 0, 0, 255".
      if (brush_.type == 0) return "Solid " + KitColorText(brush_.color1);
      return "Gradient " + std::to_string(brush_.type) + ": " + KitColorText(brush_.color1) +
             " - " + KitColorText(brush_.color2);
    case PropertyKind::Group:
      return {};
  }
  return {};
}

// Changes the current value only after the text has passed every check, so a false return leaves
// the row as it was.
bool PropertyRow::SetValueFromText(const std::string& text) {
  long long value = 0;
  switch (kind_) {
    case PropertyKind::Text:
    case PropertyKind::File:
      text_ = text;
      return true;
    case PropertyKind::Int16:
      if (!ParseWhole(text, value)) return false;
      // The range is checked on the wide value before narrowing; a cast of 40000 would otherwise
      // store -25536.
      if (value < INT16_MIN || value > INT16_MAX) return false;
      int16_ = static_cast<std::int16_t>(value);
      return true;
    case PropertyKind::UInt32:
      if (!ParseWhole(text, value)) return false;
      // Negative numbers are refused here, since the cast would turn -1 into 4294967295.
      if (value < 0 || value > static_cast<long long>(UINT32_MAX)) return false;
      uint32_ = static_cast<std::uint32_t>(value);
      return true;
    case PropertyKind::Bool:
      // Only these spellings and the ones below are taken, without trimming blanks. They include
      // the "True" and "False" that FormatValue gives, so displayed text can be read back.
      if (text == "True" || text == "TRUE" || text == "true" || text == "1") {
        bool_ = true;
        return true;
      }
      if (text == "False" || text == "FALSE" || text == "false" || text == "0") {
        bool_ = false;
        return true;
      }
      return false;
    // Colours, brushes and groups cannot be set from text; colours and brushes change through
    // their own setters.
    default:
      return false;
  }
}

// Nothing records that an edit took place: going from 5 to 7 and back to 5 makes the row
// unmodified again.
bool PropertyRow::IsModified() const {
  switch (kind_) {
    case PropertyKind::Text:
    case PropertyKind::File:
      return text_ != refText_;
    case PropertyKind::Bool:
      return bool_ != refBool_;
    case PropertyKind::Int16:
      return int16_ != refInt16_;
    case PropertyKind::UInt32:
      return uint32_ != refUInt32_;
    case PropertyKind::Color:
      return color_ != refColor_;
    case PropertyKind::Brush:
      return !(brush_ == refBrush_);
    // A heading has no value of its own, and changes in its sub-rows do not count here.
    case PropertyKind::Group:
      return false;
  }
  return false;
}

}  // namespace kit
