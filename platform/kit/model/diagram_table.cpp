/*
 * Builds and copies the table shape and changes its caption; both caption methods store the new
 * values first and then call SetChanged().
 */
#include "platform/kit/model/diagram_table.h"

#include <new>

namespace kit {

DiagramTableShape::DiagramTableShape() = default;

DiagramTableShape::DiagramTableShape(const Rect& rect, const Brush& fill, const Brush& outline,
                                     const Brush& shadow, int shape)
    : DiagramShape(rect, fill, outline, shadow, shape) {}

DiagramObject* DiagramTableShape::CreateCopy() const {
  // If memory for the shape runs out the result is null, so callers have to test it.
  return new (std::nothrow) DiagramTableShape(*this);
}

void DiagramTableShape::SetCaption(const std::string& text, const Color& textColor,
                                   const Brush& fill) {
  m_caption = text;
  m_captionTextColor = textColor;
  m_captionFill = fill;
  m_captionShown = true;
  SetChanged();
}

void DiagramTableShape::ShowCaption(bool show) {
  m_captionShown = show;
  SetChanged();
}

}  // namespace kit
