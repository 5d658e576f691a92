/*
 * Turns the records of an opened document into live kit objects and puts them into a container.
 * BuildContainer walks the element records; for each one CreateElementObject checks the kind name
 * and record type, CreateDiagramObject makes the object, and ApplyDiagramElement copies the record
 * into it. The finished objects wait in local lists until the whole walk is done. Scroll bars come
 * next, then the objects themselves, and the container's own rectangle and brushes come last.
 */
#include "designer/document/visual_constructor.h"

#include <algorithm>

namespace designer {

namespace {

// The match is exact and case-sensitive. Passing it does not promise an object: "DiagramTable" is
// accepted here, yet without a custom name CreateDiagramObject still returns null for it.
bool IsDiagramKind(const std::string& name) {
  static const char* const kNames[] = {"DiagramConnector", "DiagramConnectorShelf",
                                       "DiagramConnectorElbow", "DiagramShape",
                                       "DiagramTable", "DiagramImage", "DiagramCustom"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&name](const char* kind) { return name == kind; });
}

}  // namespace

void CBCGPVisualConstructor::BuildContainer(kit::DiagramContainer& container) {
  const CBCGPVisualInfo::XContainer& record = m_Info.GetContainer();

  // Every object first, so that nothing is added when one cannot be made.
  std::vector<std::unique_ptr<kit::DiagramObject>> objects;
  // Connectors are held back so that they are added after all other objects, whatever their place
  // in the document: a shape, a connector and an image are added as shape, image, connector.
  // Within each list the document order stays.
  std::vector<std::unique_ptr<kit::DiagramObject>> connectors;
  for (const auto& element : record.m_arElements) {
    if (!element) continue;
    std::unique_ptr<kit::DiagramObject> object = CreateElementObject(*element, container);
    // An element that yields no object is left out and the walk goes on, so one unknown kind does
    // not stop the rest from being built.
    if (!object) continue;
    (object->IsConnector() ? connectors : objects).push_back(std::move(object));
  }

  // Scroll bars: switched on with the document's colours and style first,
  // so that a disabled pair keeps them too.
  const CBCGPVisualInfo::XScrollBars& bars = record.m_ScrollBars;
  kit::ScrollBarColorTheme theme{bars.m_brFill, bars.m_brOutline, bars.m_brNormal,
                                 bars.m_brPressed};
  container.EnableScrollBars(true, &theme, bars.m_nStyle);
  if (!bars.m_bEnable) container.EnableScrollBars(false);

  for (auto& object : objects) {
    // The flag is read before the call because std::move gives the object away. Inside the same
    // call the arguments have no fixed order, so the read could come after the pointer was
    // emptied.
    const bool autoDestroy = object->IsAutoDestroy();
    container.Add(std::move(object), autoDestroy);
  }
  for (auto& object : connectors) {
    const bool autoDestroy = object->IsAutoDestroy();
    container.Add(std::move(object), autoDestroy);
  }

  container.SetDynamicObjectsOnTop(record.m_bDynamicObjectsOnTop != FALSE);
  const kit::IntRect& r = record.m_Rect;
  kit::Rect rect(r.left, r.top, r.right, r.bottom);
  // An empty rectangle, such as 0, 0, 0, 0, leaves the container with the one it has. The brushes
  // below are set in either case.
  if (!rect.IsEmpty()) container.SetRect(rect, false);
  container.SetFillBrush(record.m_brFill);
  container.SetOutlineBrush(record.m_brOutline);
}

std::unique_ptr<kit::DiagramObject> CBCGPVisualConstructor::CreateElementObject(
    const CBCGPVisualInfo::XElement& element, kit::DiagramContainer& container) {
  if (!IsDiagramKind(element.m_strName)) return nullptr;
  // The name and the record's real type must both fit, as the name is only a string and proves
  // nothing about the class behind it.
  const auto* diagram = dynamic_cast<const CBCGPVisualInfo::XDiagramElement*>(&element);
  if (diagram == nullptr) return nullptr;
  return CreateDiagramObject(*diagram, container);
}

std::unique_ptr<kit::DiagramObject> CBCGPVisualConstructor::CreateDiagramObject(
    const CBCGPVisualInfo::XDiagramElement& element, kit::DiagramContainer& container) {
  std::unique_ptr<kit::DiagramObject> object;
  // A custom name wins over the kind: a "DiagramShape" record that carries one is made by the
  // container's CreateCustomObject, not as a plain DiagramShape.
  if (element.m_strName == "DiagramCustom" || !element.m_strCustomName.empty()) {
    object = container.CreateCustomObject(element.m_strCustomName);
  } else if (element.m_strName == "DiagramShape") {
    object = std::make_unique<kit::DiagramShape>();
  } else if (element.m_strName == "DiagramImage") {
    object = std::make_unique<kit::DiagramImageObject>();
  }
  // Tables and connectors are kit kinds this system does not have.
  if (object) ApplyDiagramElement(*object, element);
  return object;
}

// Fills the object in a fixed order: common data, brushes and line, texts, then what belongs to
// shapes or images. Custom properties are loaded last, so a widget reads them when the rest of its
// data is already in place.
BOOL CBCGPVisualConstructor::ApplyDiagramElement(kit::DiagramObject& object,
                                                 const CBCGPVisualInfo::XDiagramElement& element) {
  ApplyElementCommon(object, element);
  object.SetItemID(kit::DiagramItemId{element.m_idItem.m_nValue, element.m_idItem.m_bConnector != FALSE});
  object.SetFillBrush(element.m_brFill);
  object.SetOutlineBrush(element.m_brOutline);
  object.SetShadowBrush(element.m_brShadow);
  object.SetThickness(element.m_dThickness);
  object.SetStrokeStyle(element.m_StrokeStyle);

  for (const auto& data : element.m_arDataObjects) {
    // Data objects other than texts are passed over. The cast below again checks that the record
    // really has the text type.
    if (!data || data->m_strName != "DataDiagramText") continue;
    const auto* text = dynamic_cast<const CBCGPVisualInfo::XDiagramTextData*>(data.get());
    if (text == nullptr) continue;
    kit::TextItem item(text->m_strText, text->m_brText);
    item.SetTextFormat(text->m_TextFormat);
    object.AddTextItem(item);
  }

  // The branch follows the class of the object, not the kind name, so a custom object derived from
  // one of these two classes gets the shape type or picture too, provided its record has the
  // matching type.
  if (auto* shape = dynamic_cast<kit::DiagramShape*>(&object)) {
    if (const auto* record = dynamic_cast<const CBCGPVisualInfo::XElementDiagramShape*>(&element)) {
      shape->SetShape(record->m_nShapeType);
    }
  } else if (auto* image = dynamic_cast<kit::DiagramImageObject*>(&object)) {
    if (const auto* record = dynamic_cast<const CBCGPVisualInfo::XElementDiagramImage*>(&element)) {
      image->SetImageAlign(record->m_nAlignHorz, record->m_nAlignVert,
                           record->m_bLockAspectRatio != FALSE, false);
      // Work starts from a copy of the object's present picture, so whatever ApplyImageInfo leaves
      // alone keeps its value when the copy is set back.
      kit::Image picture = image->GetImage();
      ApplyImageInfo(picture, record->m_Image);
      image->SetImage(picture, false);
    }
  }

  if (!element.m_strCustomProps.empty()) return object.LoadCustomProps(element.m_strCustomProps);
  return TRUE;
}

void CBCGPVisualConstructor::ApplyElementCommon(kit::DiagramObject& object,
                                                const CBCGPVisualInfo::XElement& element) {
  object.SetName(element.m_ID.m_strName);
  object.SetID(element.m_ID.m_nValue);
  const kit::IntRect& r = element.m_rectElement;
  object.SetRect(kit::Rect(r.left, r.top, r.right, r.bottom), false);
  object.SetVisible(element.m_bVisible != FALSE, false);
  object.SetAutoDestroy(element.m_bAutoDestroy != FALSE);
}

void CBCGPVisualConstructor::ApplyImageInfo(kit::Image& image,
                                            const CBCGPVisualInfo::XImage& record) {
  image.mapTo3D = record.m_bMapTo3D != FALSE;
  // Zero or a negative ratio keeps the current value, and larger ones are capped: 0.5 stays 0.5,
  // while 4.5 becomes 3.0.
  if (record.m_dblLightRatio > 0.0) image.lightRatio = std::min(record.m_dblLightRatio, 3.0);
  if (!record.m_clrTheme.IsNull()) image.themeColor = record.m_clrTheme;
  // One non-zero side is enough, so a size of 0 x 40 is copied with its zero width; only 0 x 0
  // keeps the current size.
  if (record.m_sizeDest.width != 0.0 || record.m_sizeDest.height != 0.0) {
    image.destSize = record.m_sizeDest;
  }
  // A resource ID takes precedence over a path. With neither, the picture keeps the source it had.
  if (record.m_ID.m_nValue != 0) {
    image.SetResource(record.m_ID.m_nValue, record.m_strType);
  } else if (!record.m_strPath.empty()) {
    image.SetPath(record.m_strPath);
  }
}

}  // namespace designer
