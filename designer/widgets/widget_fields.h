// The own fields of the widget classes, one table per class. A row names
// the field's key in the custom-property text and when it is written, its
// row in the property pane (identifier, label, help text, how it is edited),
// the widget kinds it belongs to, its type and the member that holds it.
// Saving, loading, building the pane's sheet and applying an edit loop over
// the rows; what a field does beyond holding its value (drawing, showing a
// picture) is written where it happens.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "platform/kit/model/values.h"

namespace designer {

// Identifiers of the property pane's rows, shared by the sheets, the widget
// field tables and the change handler. 0 to 9 are the item texts of list
// boxes and tables (one per item index).
namespace PropertyId {
enum : int {
  ItemsNumber = 10,
  ItemsTextColor = 11,
  MultipleSelection = 15,
  FillBrush = 16,
  OutlineBrush = 17,
  ShadowBrush = 18,
  ObjectName = 19,
  TableObjectName = 20,
  X = 22,
  Y = 23,
  Width = 24,
  Height = 25,
  Text = 28,
  TextColor = 29,
  FirstImage = 30,
  SecondImage = 31,
  SecondImageView = 32,
  CaptionFillBrush = 37,
  CaptionTextColor = 38,
  EnableCaption = 39,
  Caption = 40,
  CanvasWidth = 43,
  CanvasHeight = 44,
  Checked = 45,
  Vertical = 46,
  DivideStyle = 47,
  BarColor = 48,
  TotalCount = 49,
  ViewCount = 50,
  TickType = 51,
  TickCount = 52,
  TickColor = 53,
  BarMinValue = 54,
  BarMaxValue = 55,
  TickSize = 56,
  TickStep = 57,
  TickMajorStep = 58,
  NeedleX = 59,
  NeedleY = 60,
  NeedleLength = 61,
  NeedleThick = 62,
  GaugeMinValue = 63,
  GaugeMaxValue = 64,
  MinAngle = 65,
  MaxAngle = 66,
  BackGroundColor = 68,
};
}  // namespace PropertyId

// The row identifier of a field that the pane does not show.
constexpr int kNoPaneRow = -1;

// A set of widget kinds (WidgetKind values 0 to 13).
struct KindSet {
  std::uint32_t bits = 0;
  constexpr bool Has(int kind) const {
    return kind >= 0 && kind < 32 && ((bits >> kind) & 1u) != 0;
  }
};

// How a field is written, read and edited.
enum class FieldType {
  Kind,     // int, the widget kind: written with -1 as its default (so always), read
            // back starting from 0 and clamped to 0..13, before every other field
  Bool,     // BOOL; a true/false row
  Flag,     // bool, one byte; a true/false row
  Int,      // int; a 16-bit number row showing the field's low 16 bits
  UInt,     // unsigned int; a 16-bit number row, the same bits
  Color,    // kit colour; a colour row with "Other..."; written whatever its value
  Choice,   // text; a text row edited by choosing one of the row's options
  Picture,  // text, a picture file path; a file row. The widget reads these
            // itself, through the setters that show the picture.
};

// When a field goes into the custom-property text. Where it does, a number
// is left out only when it is 0 and a fresh widget starts with 0 too, a
// text only when it is empty and a fresh widget's text is empty, a boolean
// when it is FALSE; a colour is written whatever its value, and so is the
// kind.
enum class Stored {
  Never,            // not in the text (no tag): a pane row only
  Always,           // written and read back whatever the kind
  ForKinds,         // written and read back for the row's kinds only
  WrittenForKinds,  // written for the row's kinds, read back whatever the kind
};

template <class Widget>
struct WidgetField {
  using Member = std::variant<int Widget::*, unsigned Widget::*, bool Widget::*,
                              std::string Widget::*, kit::Color Widget::*>;

  const char* tag = nullptr;  // key in the custom-property text
  int id = kNoPaneRow;        // PropertyId of its pane row
  const char* label = nullptr;
  const char* help = nullptr;
  KindSet kinds{};  // the kinds it belongs to: shown for, and written for unless Always
  FieldType type = FieldType::Int;
  Member member{};  // Kind, Bool, Int: int; UInt: unsigned; Flag: bool; Choice, Picture: text
  Stored stored = Stored::ForKinds;

  // Pane settings.
  int maximum = 0;  // number rows: typed values range 0 to this, no spin buttons; 0: none
  std::span<const char* const> options{};  // Choice rows
  const char* filter = nullptr;          // Picture rows: the open dialog's filter
  // The row's reference value is the value shown (never bold) rather than a
  // fresh widget's value.
  bool referenceIsValue = false;
};

// The field of the widget that the row names, as the type its member has.
template <class T, class Widget>
T& FieldOf(Widget& widget, const WidgetField<Widget>& field) {
  return widget.*std::get<T Widget::*>(field.member);
}

template <class T, class Widget>
const T& FieldOf(const Widget& widget, const WidgetField<Widget>& field) {
  return widget.*std::get<T Widget::*>(field.member);
}

// A fresh widget of the class, holding every field's initial value: the
// reference the writer and the pane compare with.
template <class Widget>
const Widget& InitialWidget() {
  static const Widget initial;
  return initial;
}

}  // namespace designer
