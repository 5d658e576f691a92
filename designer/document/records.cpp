#include "designer/document/records.h"

#include <algorithm>

#include "designer/document/widget_tags.h"

namespace designer {

namespace {

using TM = CBCGPTagManager;

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

void Append(std::string& out, const std::string& item) { TM::AppendItem(out, item); }

}  // namespace

// ---------------------------------------------------------------------------
// Base records

CBCGPBaseInfo::~CBCGPBaseInfo() = default;
CBCGPBaseInfo::XBase::~XBase() = default;

void CBCGPBaseInfo::XBase::SaveToTags(std::string& out) const {
  Append(out, TM::FormatItem("ELEMENT_NAME", m_strName));
}

BOOL CBCGPBaseInfo::LoadIDFromTags(XID& id, const std::string& text) {
  TM tags(text);
  const BOOL haveName = tags.ReadString("NAME", id.m_strName);
  const BOOL haveValue = tags.ReadUInt("VALUE", id.m_nValue);
  return haveValue ? TRUE : haveName;
}

void CBCGPBaseInfo::SaveIDToTags(const XID& id, std::string& out) {
  Append(out, TM::FormatItem("NAME", id.m_strName));
  Append(out, TM::FormatUInt("VALUE", id.m_nValue, 0));
}

// ---------------------------------------------------------------------------
// Diagram item identifier

CBCGPVisualInfo::XDiagramID::~XDiagramID() = default;

BOOL CBCGPVisualInfo::XDiagramID::LoadFromTags(const std::string& text) {
  TM tags(text);
  tags.ReadInt("VALUE", m_nValue);
  tags.ReadBool("CONNECTOR", m_bConnector);
  return TRUE;
}

void CBCGPVisualInfo::XDiagramID::SaveToTags(std::string& out) const {
  Append(out, TM::FormatInt("VALUE", m_nValue, -1));
  Append(out, TM::FormatBool("CONNECTOR", m_bConnector, FALSE));
}

// ---------------------------------------------------------------------------
// Data objects

CBCGPVisualInfo::XData::~XData() = default;

BOOL CBCGPVisualInfo::XData::LoadFromTags(const std::string& text) {
  TM tags(text);
  tags.ReadDouble("DATA_VALUE", m_dValue);
  return TRUE;
}

void CBCGPVisualInfo::XData::SaveToTags(std::string& out) const {
  Append(out, TM::FormatItem("DATA_NAME", m_strName));
  Append(out, TM::FormatDouble("DATA_VALUE", m_dValue, 0.0));
}

CBCGPVisualInfo::XDiagramTextData::~XDiagramTextData() = default;

BOOL CBCGPVisualInfo::XDiagramTextData::LoadFromTags(const std::string& text) {
  TM tags(text);
  tags.ReadEscapedString("TEXT_VALUE", m_strText);
  tags.ReadBrush("TEXT_BRUSH", m_brText);
  tags.ReadTextFormat("TEXTFORMAT", m_TextFormat);
  return XData::LoadFromTags(tags.GetBuffer());
}

void CBCGPVisualInfo::XDiagramTextData::SaveToTags(std::string& out) const {
  XData::SaveToTags(out);
  Append(out, TM::FormatEscapedString("TEXT_VALUE", m_strText));
  Append(out, TM::FormatBrushItem("TEXT_BRUSH", m_brText, true));
  Append(out, TM::FormatTextFormatItem("TEXTFORMAT", m_TextFormat));
}

std::unique_ptr<CBCGPVisualInfo::XData> CBCGPVisualInfo::CreateDataByName(
    const std::string& name) {
  if (name == "DataDiagramText") return std::make_unique<XDiagramTextData>();
  return nullptr;
}

std::unique_ptr<CBCGPVisualInfo::XData> CBCGPVisualInfo::CreateDataFromTags(
    const std::string& text) {
  std::string name;
  TM tags(text);
  if (!tags.ReadString("DATA_NAME", name) || name.empty()) return nullptr;
  std::unique_ptr<XData> data = CreateDataByName(name);
  if (data) data->LoadFromTags(text);
  return data;
}

// ---------------------------------------------------------------------------
// Picture description

CBCGPVisualInfo::XImage::~XImage() = default;

BOOL CBCGPVisualInfo::XImage::LoadFromTags(const std::string& text) {
  TM tags(text);
  std::string id;
  if (tags.CutTagContent("RESOURCE_ID", id)) LoadIDFromTags(m_ID, id);
  tags.ReadString("RESOURCE_TYPE", m_strType);
  tags.ReadEscapedString("PATH", m_strPath);
  tags.ReadSize("ICON_SIZE", m_sizeIcon);
  tags.ReadBool("ALPHA_ICON", m_bIsAlphaIcon);
  tags.ReadBool("IGNORE_ALPHA_BITMAP", m_bIsIgnoreAlphaBitmap);
  tags.ReadBool("MAPTO3D", m_bMapTo3D);
  tags.ReadDouble("LIGHT_RATIO", m_dblLightRatio);
  tags.ReadColor("COLOR_THEME", m_clrTheme);
  tags.ReadDoubleSize("SIZE_DEST", m_sizeDest);
  return TRUE;
}

void CBCGPVisualInfo::XImage::SaveToTags(std::string& out) const {
  std::string id;
  SaveIDToTags(m_ID, id);
  TM::FormatNested(out, "RESOURCE_ID", id);
  Append(out, TM::FormatItem("RESOURCE_TYPE", m_strType));
  Append(out, TM::FormatEscapedString("PATH", m_strPath));
  Append(out, TM::FormatPoint("ICON_SIZE", m_sizeIcon));
  Append(out, TM::FormatBool("ALPHA_ICON", m_bIsAlphaIcon, FALSE));
  Append(out, TM::FormatBool("IGNORE_ALPHA_BITMAP", m_bIsIgnoreAlphaBitmap, FALSE));
  Append(out, TM::FormatBool("MAPTO3D", m_bMapTo3D, FALSE));
  Append(out, TM::FormatDouble("LIGHT_RATIO", m_dblLightRatio, 1.0));
  Append(out, TM::FormatColorItem("COLOR_THEME", m_clrTheme, kit::Color()));
  Append(out, TM::FormatDoublePoint("SIZE_DEST", m_sizeDest));
}

// ---------------------------------------------------------------------------
// Elements

CBCGPVisualInfo::XElement::~XElement() = default;

BOOL CBCGPVisualInfo::XElement::LoadFromTags(const std::string& text) {
  TM tags(text);
  std::string id;
  if (tags.CutTagContent("ID", id)) LoadIDFromTags(m_ID, id);
  tags.ReadRect("RECT", m_rectElement);
  tags.ReadBool("VISIBLE", m_bVisible);
  tags.ReadBool("AUTO_DESTROY", m_bAutoDestroy);
  return TRUE;
}

void CBCGPVisualInfo::XElement::SaveToTags(std::string& out) const {
  XBase::SaveToTags(out);
  std::string id;
  SaveIDToTags(m_ID, id);
  TM::FormatNested(out, "ID", id);
  Append(out, TM::FormatRect("RECT", m_rectElement));
  Append(out, TM::FormatBool("VISIBLE", m_bVisible, TRUE));
  Append(out, TM::FormatBool("AUTO_DESTROY", m_bAutoDestroy, TRUE));
}

CBCGPVisualInfo::XDiagramElement::~XDiagramElement() = default;

BOOL CBCGPVisualInfo::XDiagramElement::LoadFromTags(const std::string& text) {
  TM tags(text);
  tags.ReadString("CUSTOM_NAME", m_strCustomName);
  // The widget's own items, kept as they stand (no unescaping).
  std::string props;
  tags.CutTagContent(custom_tag::kCustomProps, props);
  m_strCustomProps = props;

  std::string itemId;
  if (!tags.CutTagContent("ITEM_ID", itemId)) return FALSE;
  m_idItem.LoadFromTags(itemId);

  std::string dataObjects;
  if (tags.CutTagContent("DATA_OBJECTS", dataObjects)) {
    TM list(dataObjects);
    std::string object;
    while (list.CutTagContent("DATA_OBJECT", object)) {
      std::unique_ptr<XData> data = CreateDataFromTags(object);
      // Only text data objects reach the canvas; other kinds are dropped.
      if (data && dynamic_cast<XDiagramTextData*>(data.get()) != nullptr) {
        m_arDataObjects.push_back(std::move(data));
      }
    }
  }

  tags.ReadBrush("FILL_BRUSH", m_brFill);
  tags.ReadBrush("FILL_OUTLINE", m_brOutline);
  tags.ReadBrush("SHADOW_BRUSH", m_brShadow);
  tags.ReadDouble("THICKNESS", m_dThickness);
  tags.ReadStrokeStyle("STROKESTYLE", m_StrokeStyle);
  return XElement::LoadFromTags(tags.GetBuffer());
}

void CBCGPVisualInfo::XDiagramElement::SaveToTags(std::string& out) const {
  XElement::SaveToTags(out);
  std::string itemId;
  m_idItem.SaveToTags(itemId);
  TM::FormatNested(out, "ITEM_ID", itemId);
  Append(out, TM::FormatBrushItem("FILL_BRUSH", m_brFill, true));
  Append(out, TM::FormatBrushItem("FILL_OUTLINE", m_brOutline, true));
  Append(out, TM::FormatBrushItem("SHADOW_BRUSH", m_brShadow, false));
  Append(out, TM::FormatDouble("THICKNESS", m_dThickness, 1.0));
  Append(out, TM::FormatStrokeStyleItem("STROKESTYLE", m_StrokeStyle));
  Append(out, TM::FormatItem("CUSTOM_NAME", m_strCustomName));
  TM::FormatNested(out, custom_tag::kCustomProps, m_strCustomProps);

  std::string list;
  for (const auto& data : m_arDataObjects) {
    std::string object;
    data->SaveToTags(object);
    TM::FormatNested(list, "DATA_OBJECT", object, true);
  }
  TM::FormatNested(out, "DATA_OBJECTS", list);
}

CBCGPVisualInfo::XElementDiagramShape::~XElementDiagramShape() = default;

BOOL CBCGPVisualInfo::XElementDiagramShape::LoadFromTags(const std::string& text) {
  const BOOL result = XDiagramElement::LoadFromTags(text);
  // The element's own SHAPE_TYPE, not the widget kind inside CUSTOM_PROPS.
  TM tags(text);
  std::string nested;
  tags.CutTagContent(custom_tag::kCustomProps, nested);
  tags.CutTagContent("DATA_OBJECTS", nested);
  int shapeType = 0;
  tags.ReadInt("SHAPE_TYPE", shapeType);
  m_nShapeType = Clamp(shapeType, 0, 9);
  return result;
}

void CBCGPVisualInfo::XElementDiagramShape::SaveToTags(std::string& out) const {
  XDiagramElement::SaveToTags(out);
  Append(out, TM::FormatInt("SHAPE_TYPE", m_nShapeType, 0));
}

CBCGPVisualInfo::XElementDiagramImage::~XElementDiagramImage() = default;

BOOL CBCGPVisualInfo::XElementDiagramImage::LoadFromTags(const std::string& text) {
  TM tags(text);
  std::string image;
  if (tags.CutTagContent("IMAGE", image)) m_Image.LoadFromTags(image);
  int align = 0;
  tags.ReadInt("ALIGN_HORZ", align);
  m_nAlignHorz = Clamp(align, 0, 3);
  align = 0;
  tags.ReadInt("ALIGN_VERT", align);
  m_nAlignVert = Clamp(align, 0, 3);
  tags.ReadBool("ASPECT_RATIO", m_bLockAspectRatio);
  return XDiagramElement::LoadFromTags(tags.GetBuffer());
}

void CBCGPVisualInfo::XElementDiagramImage::SaveToTags(std::string& out) const {
  XDiagramElement::SaveToTags(out);
  std::string image;
  m_Image.SaveToTags(image);
  TM::FormatNested(out, "IMAGE", image);
  Append(out, TM::FormatInt("ALIGN_HORZ", m_nAlignHorz, 0));
  Append(out, TM::FormatInt("ALIGN_VERT", m_nAlignVert, 0));
  Append(out, TM::FormatBool("ASPECT_RATIO", m_bLockAspectRatio, TRUE));
}

CBCGPVisualInfo::XElementDiagramCustom::~XElementDiagramCustom() = default;

BOOL CBCGPVisualInfo::XElementDiagramCustom::LoadFromTags(const std::string& text) {
  return XDiagramElement::LoadFromTags(text);
}

void CBCGPVisualInfo::XElementDiagramCustom::SaveToTags(std::string& out) const {
  XDiagramElement::SaveToTags(out);
}

std::unique_ptr<CBCGPVisualInfo::XElement> CBCGPVisualInfo::CreateDiagramElementByName(
    const std::string& name) {
  if (name == "DiagramShape" || name == "Shape") return std::make_unique<XElementDiagramShape>();
  if (name == "DiagramImage") return std::make_unique<XElementDiagramImage>();
  if (name == "DiagramCustom") return std::make_unique<XElementDiagramCustom>();
  return nullptr;
}

std::unique_ptr<CBCGPVisualInfo::XElement> CBCGPVisualInfo::CreateElementByName(
    const std::string& name) {
  return CreateDiagramElementByName(name);
}

std::unique_ptr<CBCGPVisualInfo::XElement> CBCGPVisualInfo::CreateElementFromTags(
    const std::string& text) {
  std::string name;
  TM tags(text);
  if (!tags.ReadString("ELEMENT_NAME", name) || name.empty()) return nullptr;
  std::unique_ptr<XElement> element = CreateElementByName(name);
  // The record is kept whatever its reader returns.
  if (element) element->LoadFromTags(text);
  return element;
}

// ---------------------------------------------------------------------------
// Scroll bars and container

CBCGPVisualInfo::XScrollBars::XScrollBars()
    : m_brFill(kit::Color(0, 0, 0, 0)),
      m_brOutline(kit::Color(0, 0, 0, 0)),
      m_brNormal(kit::Color(0, 0, 0, 0)),
      m_brPressed(kit::Color(0, 0, 0, 0)) {}

CBCGPVisualInfo::XScrollBars::~XScrollBars() = default;

BOOL CBCGPVisualInfo::XScrollBars::LoadFromTags(const std::string& text) {
  TM tags(text);
  tags.ReadBool("ENABLE", m_bEnable);
  int style = 0;
  tags.ReadInt("STYLE", style);
  m_nStyle = Clamp(style, 0, 3);
  std::string colors;
  if (tags.CutTagContent("COLORS", colors)) {
    TM theme(colors);
    theme.ReadBrush("FILL_BRUSH", m_brFill);
    theme.ReadBrush("FILL_OUTLINE", m_brOutline);
    theme.ReadBrush("NORMAL_BRUSH", m_brNormal);
    theme.ReadBrush("PRESSED_BRUSH", m_brPressed);
  }
  return TRUE;
}

void CBCGPVisualInfo::XScrollBars::SaveToTags(std::string& out) const {
  Append(out, TM::FormatBool("ENABLE", m_bEnable, FALSE));
  Append(out, TM::FormatInt("STYLE", m_nStyle, 0));
  std::string colors;
  Append(colors, TM::FormatBrushItem("FILL_BRUSH", m_brFill, true));
  Append(colors, TM::FormatBrushItem("FILL_OUTLINE", m_brOutline, true));
  Append(colors, TM::FormatBrushItem("NORMAL_BRUSH", m_brNormal, true));
  Append(colors, TM::FormatBrushItem("PRESSED_BRUSH", m_brPressed, true));
  TM::FormatNested(out, "COLORS", colors);
}

CBCGPVisualInfo::XContainer::~XContainer() = default;

BOOL CBCGPVisualInfo::XContainer::LoadFromTags(const std::string& text) {
  return LoadFromTags(std::string(text));
}

BOOL CBCGPVisualInfo::XContainer::LoadFromTags(std::string&& text) {
  TM tags(std::move(text));
  // The scroll bars and the elements hold brushes and rectangles of their
  // own, so they are taken out before the container's items are read.
  std::string scrollBars;
  if (tags.CutTagContent("SCROLLBARS", scrollBars)) m_ScrollBars.LoadFromTags(scrollBars);
  std::string elements;
  if (tags.CutTagContent("ELEMENTS", elements)) {
    TM list(std::move(elements));
    std::string element;
    while (list.CutTagContent("ELEMENT", element)) {
      std::unique_ptr<XElement> record = CreateElementFromTags(element);
      if (record) m_arElements.push_back(std::move(record));
    }
  }
  tags.ReadBool("DYNAMIC_OBJECTS_ON_TOP", m_bDynamicObjectsOnTop);
  tags.ReadRect("RECT", m_Rect);
  tags.ReadBrush("FILL_BRUSH", m_brFill);
  tags.ReadBrush("FILL_OUTLINE", m_brOutline);
  return TRUE;
}

void CBCGPVisualInfo::XContainer::SaveToTags(std::string& out) const {
  XBase::SaveToTags(out);
  Append(out, TM::FormatBool("DYNAMIC_OBJECTS_ON_TOP", m_bDynamicObjectsOnTop, TRUE));
  Append(out, TM::FormatRect("RECT", m_Rect));
  Append(out, TM::FormatBrushItem("FILL_BRUSH", m_brFill, true));
  Append(out, TM::FormatBrushItem("FILL_OUTLINE", m_brOutline, true));
  std::string scrollBars;
  m_ScrollBars.SaveToTags(scrollBars);
  TM::FormatNested(out, "SCROLLBARS", scrollBars);
  std::string list;
  for (const auto& element : m_arElements) {
    std::string text;
    element->SaveToTags(text);
    TM::FormatNested(list, "ELEMENT", text);
  }
  TM::FormatNested(out, "ELEMENTS", list);
}

// ---------------------------------------------------------------------------
// Root

CBCGPVisualInfo::~CBCGPVisualInfo() = default;

BOOL CBCGPVisualInfo::LoadFromTags(const std::string& text) {
  return LoadFromTags(std::string(text));
}

BOOL CBCGPVisualInfo::LoadFromTags(std::string&& text) {
  TM tags(std::move(text));
  std::string root;
  if (!tags.CutTagContent("BCGP_CONTAINER", root)) return FALSE;
  TM content(std::move(root));
  std::string header;
  if (!content.CutTagContent("HEADER", header)) return FALSE;
  TM(header).ReadUInt("VERSION", m_dwVersion);
  std::string container;
  if (content.CutTagContent("CONTAINER", container)) {
    m_Container.LoadFromTags(std::move(container));
  }
  return TRUE;
}

void CBCGPVisualInfo::SaveToTags(std::string& out) const {
  std::string header;
  Append(header, TM::FormatUInt("VERSION", m_dwVersion, 0));
  std::string content;
  TM::FormatNested(content, "HEADER", header);
  std::string container;
  m_Container.SaveToTags(container);
  TM::FormatNested(content, "CONTAINER", container);
  TM::FormatNested(out, "BCGP_CONTAINER", content);
}

}  // namespace designer
