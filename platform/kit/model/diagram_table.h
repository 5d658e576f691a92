// A table shape: a diagram shape drawn as a table with a caption band above
// its data items. The data items are the shape's text items, one per row;
// the caption has its own text, text colour and fill brush, and can be
// switched off.
#pragma once

#include <string>

#include "platform/kit/model/diagram_object.h"
#include "platform/kit/model/values.h"

namespace kit {

class DiagramTableShape : public DiagramShape {
 public:
  DiagramTableShape();
  DiagramTableShape(const Rect& rect, const Brush& fill, const Brush& outline, const Brush& shadow,
                    int shape = 0);
  DiagramTableShape(const DiagramTableShape& other) = default;

  const char* GetClassName() const override { return "DiagramTableShape"; }
  DiagramObject* CreateCopy() const override;

  const std::string& GetCaption() const { return m_caption; }
  const Color& GetCaptionTextColor() const { return m_captionTextColor; }
  const Brush& GetCaptionFillBrush() const { return m_captionFill; }
  bool IsCaptionShown() const { return m_captionShown; }

  // Sets the caption's text, text colour and fill brush; a caption that is
  // set is shown.
  void SetCaption(const std::string& text, const Color& textColor, const Brush& fill);
  void ShowCaption(bool show);

 private:
  std::string m_caption = "Table";
  Color m_captionTextColor{0.0, 0.0, 0.0, 1.0};
  Brush m_captionFill{Color::FromRGB(169, 169, 169)};
  bool m_captionShown = true;
};

}  // namespace kit
