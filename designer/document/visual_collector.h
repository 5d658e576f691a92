// CBCGPVisualCollector: copies the canvas container and every object on it
// into the design document records before a save. It only reads the canvas
// (the container's scale is set to 1:1 and its repainting held for the
// time it collects, both undone before it returns).
#pragma once

#include <memory>

#include "designer/document/records.h"
#include "platform/kit/model/diagram_container.h"

namespace designer {

class CBCGPVisualCollector {
 public:
  // Collection option of the picture descriptions (the only one that
  // concerns this system; the others are kept as given).
  static constexpr unsigned kCollectImageInfo = 2;

  CBCGPVisualCollector(CBCGPVisualInfo& info, unsigned options = 15)
      : m_Info(info), m_nOptions(options) {}
  virtual ~CBCGPVisualCollector() = default;
  CBCGPVisualCollector(const CBCGPVisualCollector&) = delete;
  CBCGPVisualCollector& operator=(const CBCGPVisualCollector&) = delete;

  // Fills the root record's container record from the container.
  virtual void CollectContainer(kit::DiagramContainer& container);
  // A new element record for the object, or null for an object that is not
  // a diagram object.
  virtual std::unique_ptr<CBCGPVisualInfo::XElement> CollectElement(
      const kit::DiagramObject& object);
  virtual void CollectElementCommon(const kit::DiagramObject& object,
                                    CBCGPVisualInfo::XElement& element);
  virtual std::unique_ptr<CBCGPVisualInfo::XElement> CollectDiagramElement(
      const kit::DiagramObject& object);
  virtual void CollectDiagramCommon(const kit::DiagramObject& object,
                                    CBCGPVisualInfo::XDiagramElement& element);
  virtual void CollectContainerElements(kit::DiagramContainer& container,
                                        CBCGPVisualInfo::XContainer& record);
  virtual void CollectImageInfo(const kit::Image& image, CBCGPVisualInfo::XImage& record);

 private:
  CBCGPVisualInfo& m_Info;
  unsigned m_nOptions;
};

}  // namespace designer
