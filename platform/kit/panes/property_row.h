// The rows of a property list: a labelled value of one kind (text, yes or
// no, a 16-bit or unsigned 32-bit number, a colour, a brush, a file path)
// with its reference value, or a heading holding sub-rows. Each row carries
// an identifier and a user-data number.
//
// Texts are byte strings in the ANSI character set (platform/win/codepage.h),
// like the rest of the designer's texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/model/values.h"

class QTreeWidgetItem;

namespace kit {

// An RGB colour laid out as red in bits 0-7, green 8-15, blue 16-23.
using RgbColor = std::uint32_t;
constexpr RgbColor MakeRgb(int r, int g, int b) {
  return static_cast<RgbColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RgbRed(RgbColor c) { return static_cast<int>(c & 0xFF); }
constexpr int RgbGreen(RgbColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int RgbBlue(RgbColor c) { return static_cast<int>((c >> 16) & 0xFF); }

enum class PropertyKind { Text, Bool, Int16, UInt32, Color, Brush, File, Group };

class PropertyRow {
 public:
  // Value rows; the reference value is the value given here.
  static std::unique_ptr<PropertyRow> MakeText(std::string label, std::string value,
                                               std::string help, std::intptr_t data);
  static std::unique_ptr<PropertyRow> MakeBool(std::string label, bool value, std::string help,
                                               std::intptr_t data);
  static std::unique_ptr<PropertyRow> MakeInt16(std::string label, std::int16_t value,
                                                std::string help, std::intptr_t data);
  static std::unique_ptr<PropertyRow> MakeUInt32(std::string label, std::uint32_t value,
                                                 std::string help, std::intptr_t data);
  static std::unique_ptr<PropertyRow> MakeColor(std::string label, RgbColor value,
                                                std::string help, std::intptr_t data);
  static std::unique_ptr<PropertyRow> MakeBrush(std::string label, const Brush& value,
                                                std::string help, std::intptr_t data);
  // A path with a browse button; the filter is in the Windows form
  // ("Image Files (*.png)|*.png|All Files (*.*)|*.*||").
  static std::unique_ptr<PropertyRow> MakeFile(std::string label, bool openDialog,
                                               std::string path, std::string defaultExtension,
                                               unsigned flags, std::string filter,
                                               std::string help, std::intptr_t data);
  // A heading holding sub-rows.
  static std::unique_ptr<PropertyRow> MakeGroup(std::string label, std::intptr_t data);

  PropertyKind Kind() const { return kind_; }
  const std::string& Label() const { return label_; }
  const std::string& Help() const { return help_; }
  std::intptr_t Data() const { return data_; }
  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }

  void AllowEdit(bool allow) { allowEdit_ = allow; }
  bool IsAllowEdit() const { return allowEdit_; }

  // Number rows: the range of the spin buttons (shown or not). Typed numbers
  // of the row's kind are taken whatever the range; judging them is the
  // list owner's business.
  void EnableSpinControl(bool spin, int minimum, int maximum);
  bool HasRange() const { return hasRange_; }
  bool HasSpin() const { return spin_; }
  int RangeMin() const { return rangeMin_; }
  int RangeMax() const { return rangeMax_; }

  // Text rows with options are edited by choosing one of them.
  bool AddOption(const std::string& option, bool noDuplicates = true);
  const std::vector<std::string>& Options() const { return options_; }
  // Index of the current text among the options, or -1.
  int SelectedOption() const;

  // Colour rows: a button at the end of the colour choice that opens the full
  // colour dialog.
  void EnableOtherButton(std::string label) { otherButton_ = std::move(label); }
  const std::string& OtherButtonLabel() const { return otherButton_; }

  // File rows.
  bool IsOpenDialog() const { return openDialog_; }
  const std::string& DefaultExtension() const { return defaultExtension_; }
  const std::string& Filter() const { return filter_; }
  unsigned DialogFlags() const { return dialogFlags_; }

  // Groups own their sub-rows.
  void AddSubItem(std::unique_ptr<PropertyRow> row);
  int SubItemsCount() const { return static_cast<int>(subItems_.size()); }
  PropertyRow* SubItem(int index) const;
  PropertyRow* Parent() const { return parent_; }

  // Current values (the accessor of the row's own kind).
  const std::string& Text() const { return text_; }
  bool BoolValue() const { return bool_; }
  std::int16_t Int16Value() const { return int16_; }
  std::uint32_t UInt32Value() const { return uint32_; }
  RgbColor ColorValue() const { return color_; }
  const Brush& BrushValue() const { return brush_; }

  // The value shown in the value column.
  std::string FormatValue() const;

  // Setting the current value leaves the reference value as it was.
  void SetText(std::string text) { text_ = std::move(text); }
  void SetBool(bool value) { bool_ = value; }
  void SetInt16(std::int16_t value) { int16_ = value; }
  void SetUInt32(std::uint32_t value) { uint32_ = value; }
  void SetColor(RgbColor value) { color_ = value; }
  void SetBrush(const Brush& value) { brush_ = value; }
  // Parses a typed number or text into the row's kind; false (value kept)
  // when the text is not a number of the kind.
  bool SetValueFromText(const std::string& text);

  // True when the current value differs from the reference value.
  bool IsModified() const;

  // The item of the tree that shows the row (null while no list shows it).
  QTreeWidgetItem* Item() const { return item_; }
  void SetItem(QTreeWidgetItem* item) { item_ = item; }

 private:
  PropertyRow(PropertyKind kind, std::string label, std::string help, std::intptr_t data);

  PropertyKind kind_;
  std::string label_;
  std::string help_;
  std::intptr_t data_ = 0;
  int id_ = -1;
  bool allowEdit_ = true;

  bool hasRange_ = false;
  bool spin_ = false;
  int rangeMin_ = 0;
  int rangeMax_ = 0;
  std::vector<std::string> options_;
  std::string otherButton_;

  bool openDialog_ = true;
  std::string defaultExtension_;
  std::string filter_;
  unsigned dialogFlags_ = 0;

  std::string text_, refText_;
  bool bool_ = false, refBool_ = false;
  std::int16_t int16_ = 0, refInt16_ = 0;
  std::uint32_t uint32_ = 0, refUInt32_ = 0;
  RgbColor color_ = 0, refColor_ = 0;
  Brush brush_, refBrush_;

  std::vector<std::unique_ptr<PropertyRow>> subItems_;
  PropertyRow* parent_ = nullptr;
  QTreeWidgetItem* item_ = nullptr;
};

// The text a kit colour is shown in: red, green and blue from 0 to 255.
std::string KitColorText(const Color& color);

}  // namespace kit
