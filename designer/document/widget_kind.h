// The thirteen widget kinds of the designer, as a design document stores them
// (the SHAPE_TYPE custom property) and as the exporter reads them back.
#pragma once

namespace designer {

// The value of m_nShapeType and of the SHAPE_TYPE custom property.
enum class WidgetKind : int {
  Button = 0,
  ImageButton = 1,
  ToggleButton = 2,
  CheckBox = 3,
  RadioButton = 4,
  ListBox = 5,
  Label = 6,
  Slider = 7,
  ScrollBar = 8,
  ProgressBar = 9,
  CircleGauge = 10,
  BarGauge = 11,
  Picture = 12,
  None = 13,  // names no kind: no display name, no kind data, draws nothing
};

}  // namespace designer
