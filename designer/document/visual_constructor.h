// CBCGPVisualConstructor: builds the canvas from the records of an opened
// design document. It applies the container settings, makes one object per
// element (the designer's widgets through the container's
// CreateCustomObject), copies the element's data into it and lets each
// widget read its own custom properties. It does not empty the container.
//
// Every object is made and filled before the first one is added, so a
// build that cannot finish adds nothing.
#pragma once

#include <memory>
#include <vector>

#include "designer/document/records.h"
#include "platform/kit/model/diagram_container.h"

namespace designer {

class CBCGPVisualConstructor {
 public:
  explicit CBCGPVisualConstructor(const CBCGPVisualInfo& info) : m_Info(info) {}
  virtual ~CBCGPVisualConstructor() = default;
  CBCGPVisualConstructor(const CBCGPVisualConstructor&) = delete;
  CBCGPVisualConstructor& operator=(const CBCGPVisualConstructor&) = delete;

  // Container settings and every element, in document order.
  virtual void BuildContainer(kit::DiagramContainer& container);
  // The object for one element, chosen by its kind name; null when none.
  virtual std::unique_ptr<kit::DiagramObject> CreateElementObject(
      const CBCGPVisualInfo::XElement& element, kit::DiagramContainer& container);
  virtual std::unique_ptr<kit::DiagramObject> CreateDiagramObject(
      const CBCGPVisualInfo::XDiagramElement& element, kit::DiagramContainer& container);
  // Copies the element into the object; the result of LoadCustomProps, or
  // TRUE when there are no custom properties.
  virtual BOOL ApplyDiagramElement(kit::DiagramObject& object,
                                   const CBCGPVisualInfo::XDiagramElement& element);
  virtual void ApplyElementCommon(kit::DiagramObject& object,
                                  const CBCGPVisualInfo::XElement& element);
  virtual void ApplyImageInfo(kit::Image& image, const CBCGPVisualInfo::XImage& record);

 private:
  const CBCGPVisualInfo& m_Info;
};

}  // namespace designer
