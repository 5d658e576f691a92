// Designs for the file tests: a canvas set up as a new design is, and one
// widget of every kind with every custom property changed from its initial
// value.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "designer/canvas/container_ctrl.h"
#include "designer/widgets/widgets.h"

namespace designfiles {

using namespace designer;

// The folder of the designs kept beside these tests.
inline std::filesystem::path DataDir() {
  const char* dir = std::getenv("VESK_TEST_DATA");
  return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path("tests/designer/canvas/data");
}

// A new design's canvas settings: white fill and outline, light grid,
// edit mode, 800 x 480, scroll bars on.
inline void SetUpNewDesign(kit::DiagramContainer& c) {
  c.SetFillBrush(kit::Brush(kit::Color(1, 1, 1, 1), kit::Color(1, 1, 1, 1), 0, 1.0));
  c.SetOutlineBrush(kit::Brush(kit::Color(1, 1, 1, 1), 1.0));
  c.SetGridBrush(kit::Brush(kit::Color(245 / 255.0, 245 / 255.0, 245 / 255.0, 1), 1.0));
  c.SetEditMode(true, 0);
  c.SetRect(kit::Rect(0, 0, 800, 480));
  c.EnableScrollBars(true);
}

// Every custom property of the widget set away from its initial value (and
// a few to 0 or empty, which must survive too).
inline void ChangeEveryProperty(kit::DiagramObject* object, int salt) {
  if (auto* w = dynamic_cast<CVeskCustom*>(object)) {
    w->m_bChecked = FALSE;
    w->m_bVertical = TRUE;
    w->m_bDivide = TRUE;
    w->m_clrBar = kit::Color::FromRGB(10, 20 + salt, 30);
    w->m_nTotalCount = 0;
    w->m_nViewCount = 7 + salt;
    w->m_strTickType = salt % 2 ? "Top_Left" : "";
    w->m_nTickCount = 0;
    w->m_clrTick = kit::Color::FromRGB(200, 100, salt);
    w->m_nMinValue = -3;
    w->m_nMaxValue = 0;
    w->m_nTickSize = 0;
    w->m_nTickStep = 9;
    w->m_nTickMajorStep = 0;
    w->m_clrBackground = kit::Color::FromRGB(1, 2, 3);
    w->m_clrSelItem = kit::Color::FromRGB(4, 5, 6);
    w->m_clrSelBackground = kit::Color::FromRGB(7, 8, 9);
    if (w->GetTextItemCount() > 0) {
      w->SetTextItem(0, "Text <&> \"" + std::to_string(salt) + "\"\tend", kit::Color(0, 0, 1, 1));
    }
  } else if (auto* i = dynamic_cast<CCustomImageObject*>(object)) {
    i->m_nMinValue = 0;
    i->m_nMaxValue = 0;
    i->m_nMinAngle = 0;
    i->m_nMaxAngle = -10;
    i->m_nNeedleX = 0;
    i->m_nNeedleY = 5;
    i->m_nNeedleLen = 0;
    i->m_nNeedleThick = 9;
    i->SetSecondImagePath("images/second&" + std::to_string(salt) + ".png");
    i->SetFirstImagePath("images/first" + std::to_string(salt) + ".png");
  }
}

// One widget of each of the thirteen tool box items, in item order.
inline void AddEveryKind(kit::DiagramContainer& c, bool changed) {
  for (unsigned item = 0; item < 13; ++item) {
    kit::DiagramObject* w = CreateToolboxWidget(item, 10 + 50 * static_cast<int>(item % 6),
                                                10 + 150 * static_cast<int>(item / 6));
    if (changed) ChangeEveryProperty(w, static_cast<int>(item));
    c.Add(w);
  }
}

}  // namespace designfiles
