// Widgets as the toolbox makes them: size, texts, brushes and picture
// alignment by kind, with the top-left corner at (x, y).
#pragma once

#include "designer/widgets/widgets.h"

#include <memory>

namespace drawing_test {

using namespace designer;

// Two factories build widgets for tests and hand sole ownership to the caller. Both turn a corner
// and a size into a rectangle of edges and store the kind as an int; only the drawn one also picks
// brushes and adds texts by kind.
inline const kit::Color kCreationBlue = kit::Color::FromRGB(173, 216, 230);

inline std::unique_ptr<CVeskCustom> MakeDrawn(WidgetKind kind, double x, double y, double w,
                                              double h) {
  kit::Brush fill(kCreationBlue, kit::Color(1, 1, 1, 1), 3);
  kit::Brush outline(kCreationBlue);
  // The brushes go in through the constructor below, so a list box must swap both before that
  // call.
  if (kind == WidgetKind::ListBox) {
    fill = kit::Brush(kit::Color::FromRGB(192, 192, 192), kit::Color(1, 1, 1, 1), 15);
    outline = kit::Brush(kit::Color::FromRGB(128, 128, 128));
  }
  // The rectangle takes edges, not a size: x 10 with w 150 gives a right edge of 160.
  auto widget = std::make_unique<CVeskCustom>(kit::Rect(x, y, x + w, y + h), fill, outline,
                                              kit::Brush());
  widget->m_nShapeType = static_cast<int>(kind);
  widget->SetShape(9);
  const kit::Color black(0, 0, 0, 1);
  switch (kind) {
    case WidgetKind::Button: widget->AddTextItem("Button", black); break;
    case WidgetKind::Label: widget->AddTextItem("Label", black); break;
    case WidgetKind::CheckBox: widget->AddTextItem("Check", black); break;
    case WidgetKind::RadioButton: widget->AddTextItem("Radio", black); break;
    case WidgetKind::ListBox:
      // The three items share one text, so only their position tells them apart.
      for (int i = 0; i < 3; ++i) widget->AddTextItem("Data", black);
      break;
    // Any kind without a case above lands here and gets this text, with no error.
    default: widget->AddTextItem("Progress", black); break;
  }
  return widget;
}

inline std::unique_ptr<CCustomImageObject> MakeImage(WidgetKind kind, double x, double y,
                                                     double w, double h) {
  auto widget = std::make_unique<CCustomImageObject>(kit::Rect(x, y, x + w, y + h));
  widget->SetImageAlign(kit::kImageAlignStretch, kit::kImageAlignStretch, true, false);
  widget->m_nShapeType = static_cast<int>(kind);
  return widget;
}

}  // namespace drawing_test
