// The records of a design document: the root record with its container,
// the container's scroll bars and elements, each element's text data objects
// and, for an image element, its picture description. Every record writes
// itself as tagged text (SaveToTags) and reads itself back from the content
// of its tag (LoadFromTags) through CBCGPTagManager; the factories make
// element and data records from the names stored in the text.
//
// Records live for one save or one load: the root owns its container, the
// container owns its elements, an element owns its data objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "designer/document/tags.h"
#include "platform/kit/model/values.h"

namespace designer {

// Base of the root record: the document version and two words that nothing
// here reads.
class CBCGPBaseInfo {
 public:
  // A plain identifier: a name and a number (a resource or an object id).
  struct XID {
    std::string m_strName;
    unsigned m_nValue = 0;
    friend bool operator==(const XID&, const XID&) = default;
  };

  // Base of the named records.
  class XBase {
   public:
    explicit XBase(std::string name) : m_strName(std::move(name)) {}
    virtual ~XBase();
    virtual BOOL LoadFromTags(const std::string& text) = 0;
    // Writes ELEMENT_NAME.
    virtual void SaveToTags(std::string& out) const;

    std::string m_strName;
  };

  CBCGPBaseInfo() = default;
  CBCGPBaseInfo(const CBCGPBaseInfo&) = delete;
  CBCGPBaseInfo& operator=(const CBCGPBaseInfo&) = delete;
  virtual BOOL LoadFromTags(const std::string& text) = 0;
  virtual void SaveToTags(std::string& out) const = 0;
  virtual ~CBCGPBaseInfo();

  // Reads NAME and VALUE; TRUE when VALUE was found, else whether NAME was.
  static BOOL LoadIDFromTags(XID& id, const std::string& text);
  // Appends NAME (left out when empty) and VALUE (left out when 0).
  static void SaveIDToTags(const XID& id, std::string& out);

  unsigned m_dwVersion = 1;
  unsigned m_dwReserved1 = 0;
  unsigned m_dwReserved2 = 0;
};

class CBCGPVisualInfo : public CBCGPBaseInfo {
 public:
  // The diagram item identifier of an element; -1 means none.
  class XDiagramID {
   public:
    virtual ~XDiagramID();
    virtual BOOL LoadFromTags(const std::string& text);
    virtual void SaveToTags(std::string& out) const;

    int m_nValue = -1;
    BOOL m_bConnector = FALSE;
  };

  // Base of the data objects that hang below a diagram element.
  class XData {
   public:
    explicit XData(std::string name) : m_strName(std::move(name)) {}
    virtual ~XData();
    // Reads DATA_VALUE; the data name is the one the constructor gave.
    virtual BOOL LoadFromTags(const std::string& text);
    // Writes DATA_NAME and DATA_VALUE (left out when 0).
    virtual void SaveToTags(std::string& out) const;

    std::string m_strName;
    double m_dValue = 0.0;
  };

  // "DataDiagramText": one text of a widget with its brush and text format.
  class XDiagramTextData : public XData {
   public:
    XDiagramTextData() : XData("DataDiagramText") {}
    ~XDiagramTextData() override;
    BOOL LoadFromTags(const std::string& text) override;
    void SaveToTags(std::string& out) const override;

    std::string m_strText;
    kit::Brush m_brText;
    kit::TextFormat m_TextFormat;
  };

  // The picture of an image element: a numbered or named resource, or a file.
  class XImage {
   public:
    virtual ~XImage();
    virtual BOOL LoadFromTags(const std::string& text);
    virtual void SaveToTags(std::string& out) const;

    XID m_ID;
    std::string m_strType;
    std::string m_strPath;
    kit::IntSize m_sizeIcon;
    BOOL m_bIsAlphaIcon = FALSE;
    BOOL m_bIsIgnoreAlphaBitmap = FALSE;
    BOOL m_bMapTo3D = FALSE;
    double m_dblLightRatio = 1.0;
    kit::Color m_clrTheme;
    kit::Size m_sizeDest;
  };

  // Common part of every element: identifier, rectangle, flags.
  class XElement : public XBase {
   public:
    using XBase::XBase;
    ~XElement() override;
    BOOL LoadFromTags(const std::string& text) override;
    void SaveToTags(std::string& out) const override;

    XID m_ID;
    kit::IntRect m_rectElement;
    BOOL m_bVisible = TRUE;
    BOOL m_bAutoDestroy = TRUE;
  };

  // Diagram part of an element: item identifier, data objects, brushes,
  // outline, and the widget's class name and custom-property text.
  class XDiagramElement : public XElement {
   public:
    using XElement::XElement;
    ~XDiagramElement() override;
    // FALSE when ITEM_ID is missing; then only CUSTOM_NAME and CUSTOM_PROPS
    // have been read.
    BOOL LoadFromTags(const std::string& text) override;
    void SaveToTags(std::string& out) const override;

    XDiagramID m_idItem;
    std::vector<std::unique_ptr<XData>> m_arDataObjects;
    kit::Brush m_brFill;
    kit::Brush m_brOutline;
    kit::Brush m_brShadow;
    double m_dThickness = 1.0;
    kit::StrokeStyle m_StrokeStyle;
    std::string m_strCustomName;
    std::string m_strCustomProps;
  };

  // "DiagramShape": a drawn widget; the shape kind is the canvas kit's (9).
  class XElementDiagramShape : public XDiagramElement {
   public:
    XElementDiagramShape() : XDiagramElement("DiagramShape") {}
    ~XElementDiagramShape() override;
    BOOL LoadFromTags(const std::string& text) override;
    void SaveToTags(std::string& out) const override;

    int m_nShapeType = 0;
  };

  // "DiagramImage": an image widget with its picture and its placement.
  class XElementDiagramImage : public XDiagramElement {
   public:
    XElementDiagramImage() : XDiagramElement("DiagramImage") {}
    ~XElementDiagramImage() override;
    BOOL LoadFromTags(const std::string& text) override;
    void SaveToTags(std::string& out) const override;

    XImage m_Image;
    int m_nAlignHorz = 0;
    int m_nAlignVert = 0;
    BOOL m_bLockAspectRatio = TRUE;
  };

  // "DiagramCustom": a diagram object that is neither a shape nor an image.
  class XElementDiagramCustom : public XDiagramElement {
   public:
    XElementDiagramCustom() : XDiagramElement("DiagramCustom") {}
    ~XElementDiagramCustom() override;
    BOOL LoadFromTags(const std::string& text) override;
    void SaveToTags(std::string& out) const override;
  };

  // The canvas scroll bars and their colour theme.
  class XScrollBars {
   public:
    XScrollBars();
    virtual ~XScrollBars();
    virtual BOOL LoadFromTags(const std::string& text);
    virtual void SaveToTags(std::string& out) const;

    BOOL m_bEnable = FALSE;
    int m_nStyle = 0;  // 0 to 3
    kit::Brush m_brFill;
    kit::Brush m_brOutline;
    kit::Brush m_brNormal;
    kit::Brush m_brPressed;
  };

  // The canvas container: its rectangle, brushes, scroll bars and elements.
  class XContainer : public XBase {
   public:
    XContainer() : XBase("Container") {}
    ~XContainer() override;
    BOOL LoadFromTags(const std::string& text) override;
    // The same, taking the text over instead of copying it.
    BOOL LoadFromTags(std::string&& text);
    void SaveToTags(std::string& out) const override;

    BOOL m_bDynamicObjectsOnTop = TRUE;
    kit::IntRect m_Rect;
    kit::Brush m_brFill;
    kit::Brush m_brOutline;
    XScrollBars m_ScrollBars;
    std::vector<std::unique_ptr<XElement>> m_arElements;
  };

  CBCGPVisualInfo() = default;
  ~CBCGPVisualInfo() override;
  // TRUE when the text holds BCGP_CONTAINER with a HEADER inside.
  BOOL LoadFromTags(const std::string& text) override;
  // The same, taking the text over instead of copying it (a whole document
  // is large).
  BOOL LoadFromTags(std::string&& text);
  // Appends the whole tree, BCGP_CONTAINER nested into `out`.
  void SaveToTags(std::string& out) const override;

  XContainer& GetContainer() { return m_Container; }
  const XContainer& GetContainer() const { return m_Container; }

  // Element factories: a record read from the text of one ELEMENT item, or
  // an empty record for an element name; null for names this system does
  // not know.
  static std::unique_ptr<XElement> CreateElementFromTags(const std::string& text);
  static std::unique_ptr<XElement> CreateElementByName(const std::string& name);
  static std::unique_ptr<XElement> CreateDiagramElementByName(const std::string& name);

  // Data factories: a record read from the text of one DATA_OBJECT item, or
  // an empty record for a data name; null for every name but
  // "DataDiagramText".
  static std::unique_ptr<XData> CreateDataFromTags(const std::string& text);
  static std::unique_ptr<XData> CreateDataByName(const std::string& name);

 private:
  XContainer m_Container;
};

}  // namespace designer
