#include "designer/document/visual_collector.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// An edge truncated toward zero; edges beyond the 32-bit range (a design
// read with edges near it, moved by the container's origin) are written as
// the nearest limit.
int TruncatedEdge(double edge) {
  if (edge != edge) return 0;
  if (edge <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (edge >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(edge);
}

kit::IntRect Truncated(const kit::Rect& rect) {
  return kit::IntRect{TruncatedEdge(rect.left), TruncatedEdge(rect.top),
                      TruncatedEdge(rect.right), TruncatedEdge(rect.bottom)};
}

// An edge made relative to the container's corner, kept in the 32-bit range.
int Relative(int edge, int origin) {
  return static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{edge} - origin, INT_MIN, INT_MAX));
}

}  // namespace

void CBCGPVisualCollector::CollectContainer(kit::DiagramContainer& container) {
  const double scaleX = container.GetScaleX();
  const double scaleY = container.GetScaleY();
  const bool redraw = container.IsRedrawOn();
  container.SetRedraw(false);
  container.SetScale(1.0, 1.0);
  CollectContainerElements(container, m_Info.GetContainer());
  container.SetScale(scaleX, scaleY);
  container.SetRedraw(redraw);
}

void CBCGPVisualCollector::CollectContainerElements(kit::DiagramContainer& container,
                                                    CBCGPVisualInfo::XContainer& record) {
  record.m_bDynamicObjectsOnTop = container.IsDynamicObjectsOnTop() ? TRUE : FALSE;
  record.m_Rect = Truncated(container.GetRect());
  record.m_brFill = container.GetFillBrush();
  record.m_brOutline = container.GetOutlineBrush();
  record.m_ScrollBars.m_bEnable = container.IsScrollBarsEnabled() ? TRUE : FALSE;
  record.m_ScrollBars.m_nStyle = container.GetScrollBarsStyle();
  const kit::ScrollBarColorTheme& theme = container.GetScrollBarsColorTheme();
  record.m_ScrollBars.m_brFill = theme.fill;
  record.m_ScrollBars.m_brOutline = theme.outline;
  record.m_ScrollBars.m_brNormal = theme.normal;
  record.m_ScrollBars.m_brPressed = theme.pressed;

  // Element rectangles are relative to the container's top-left corner.
  const kit::IntRect& rect = record.m_Rect;
  const bool empty = std::int64_t{rect.right} - rect.left <= 0 ||
                     std::int64_t{rect.bottom} - rect.top <= 0;
  const int originX = empty ? 0 : rect.left;
  const int originY = empty ? 0 : rect.top;

  for (int i = 0; i < container.GetCount(); ++i) {
    const kit::DiagramObject* object = container.GetObject(i);
    if (object == nullptr) continue;
    std::unique_ptr<CBCGPVisualInfo::XElement> element = CollectElement(*object);
    if (!element) continue;
    kit::IntRect& r = element->m_rectElement;
    r = {Relative(r.left, originX), Relative(r.top, originY), Relative(r.right, originX),
         Relative(r.bottom, originY)};
    record.m_arElements.push_back(std::move(element));
  }
}

std::unique_ptr<CBCGPVisualInfo::XElement> CBCGPVisualCollector::CollectElement(
    const kit::DiagramObject& object) {
  // Every object on the canvas is a diagram object.
  return CollectDiagramElement(object);
}

std::unique_ptr<CBCGPVisualInfo::XElement> CBCGPVisualCollector::CollectDiagramElement(
    const kit::DiagramObject& object) {
  std::unique_ptr<CBCGPVisualInfo::XDiagramElement> element;
  const auto* shape = dynamic_cast<const kit::DiagramShape*>(&object);
  const auto* image = dynamic_cast<const kit::DiagramImageObject*>(&object);
  if (shape != nullptr) {
    element = std::make_unique<CBCGPVisualInfo::XElementDiagramShape>();
  } else if (image != nullptr) {
    element = std::make_unique<CBCGPVisualInfo::XElementDiagramImage>();
  } else {
    element = std::make_unique<CBCGPVisualInfo::XElementDiagramCustom>();
  }
  CollectDiagramCommon(object, *element);
  if (shape != nullptr) {
    static_cast<CBCGPVisualInfo::XElementDiagramShape&>(*element).m_nShapeType = shape->GetShape();
  } else if (image != nullptr) {
    auto& record = static_cast<CBCGPVisualInfo::XElementDiagramImage&>(*element);
    record.m_nAlignHorz = image->GetHorzAlign();
    record.m_nAlignVert = image->GetVertAlign();
    record.m_bLockAspectRatio = image->IsLockAspectRatio() ? TRUE : FALSE;
    CollectImageInfo(image->GetImage(), record.m_Image);
  }
  object.SaveCustomProps(element->m_strCustomName, element->m_strCustomProps);
  return element;
}

void CBCGPVisualCollector::CollectDiagramCommon(const kit::DiagramObject& object,
                                                CBCGPVisualInfo::XDiagramElement& element) {
  CollectElementCommon(object, element);
  for (int i = 0; i < object.GetTextItemCount(); ++i) {
    const kit::TextItem* item = object.GetTextItem(i);
    auto data = std::make_unique<CBCGPVisualInfo::XDiagramTextData>();
    data->m_strText = item->GetText();
    data->m_brText = item->GetTextBrush();
    data->m_TextFormat = item->GetTextFormat();
    element.m_arDataObjects.push_back(std::move(data));
  }
  element.m_idItem.m_nValue = object.GetItemID().value;
  element.m_idItem.m_bConnector = object.GetItemID().connector ? TRUE : FALSE;
  element.m_brFill = object.GetFillBrush();
  element.m_brOutline = object.GetOutlineBrush();
  element.m_brShadow = object.GetShadowBrush();
  element.m_dThickness = object.GetThickness();
  element.m_StrokeStyle = object.GetStrokeStyle();
}

void CBCGPVisualCollector::CollectElementCommon(const kit::DiagramObject& object,
                                                CBCGPVisualInfo::XElement& element) {
  element.m_ID.m_strName = object.GetName();
  element.m_ID.m_nValue = object.GetID();
  element.m_bVisible = object.IsVisible() ? TRUE : FALSE;
  element.m_bAutoDestroy = object.IsAutoDestroy() ? TRUE : FALSE;
  element.m_rectElement = Truncated(object.GetRect());
}

void CBCGPVisualCollector::CollectImageInfo(const kit::Image& image,
                                            CBCGPVisualInfo::XImage& record) {
  if ((m_nOptions & kCollectImageInfo) == 0) return;
  record.m_ID.m_nValue = image.resourceId;
  record.m_strType = image.resourceType;
  record.m_strPath = image.path;
  record.m_sizeIcon = image.iconSize;
  record.m_bIsAlphaIcon = image.alphaIcon ? TRUE : FALSE;
  record.m_bIsIgnoreAlphaBitmap = image.ignoreAlphaBitmap ? TRUE : FALSE;
  record.m_bMapTo3D = image.mapTo3D ? TRUE : FALSE;
  record.m_dblLightRatio = image.lightRatio;
  record.m_clrTheme = image.themeColor;
  record.m_sizeDest = image.destSize;
}
