// The designer's widgets: the two classes that carry the thirteen widget
// kinds (designer/document/widget_kind.h) on the canvas. CVeskCustom is a kit
// diagram shape that the designer draws itself (buttons, boxes, bars,
// gauges); CCustomImageObject is a kit diagram image object that shows a
// picture file. Each adds its
// per-kind fields, a copy for the internal clipboard, and the two document
// hooks that write the fields as tagged text and read them back (the custom
// properties). The fields of each class are listed once, in its field table
// (widget_fields.h).
#pragma once

#include <span>
#include <string>

#include "designer/document/tags.h"
#include "designer/document/widget_kind.h"
#include "designer/widgets/widget_fields.h"
#include "platform/kit/model/diagram.h"
#include "platform/kit/model/values.h"

namespace designer {

// The text the property pane shows for a kind; empty for any other value.
const char* WidgetKindDisplayName(int kind);

// A kind read from a document, brought into 0..13.
int ClampWidgetKind(int kind);

// Resource number of the built-in placeholder picture (67 x 47 PNG with
// alpha) that every new image widget shows, and of the built-in gauge picture.
constexpr unsigned kPlaceholderPictureId = 171;
constexpr unsigned kGaugePictureId = 185;

// The placeholder picture as a kit picture.
kit::Image PlaceholderPicture();

class CVeskCustom : public kit::DiagramShape {
 public:
  static constexpr const char* kClassName = "CVeskCustom";

  CVeskCustom();
  // The kit shape from these, with kit shape kind 5; then the own initial values.
  CVeskCustom(const kit::Rect& rect, const kit::Brush& fill, const kit::Brush& outline,
              const kit::Brush& shadow);
  CVeskCustom(const CVeskCustom& other);
  CVeskCustom& operator=(const CVeskCustom&) = delete;
  ~CVeskCustom() override;

  // Dynamic creation by class name: a new default-constructed widget.
  static CVeskCustom* CreateObject();
  const char* GetClassName() const override { return kClassName; }

  // A new widget made by the copy constructor (the caller owns it); null
  // when no memory is left.
  kit::DiagramObject* CreateCopy() const override;

  // The own fields, in the order of the custom-property text.
  static std::span<const WidgetField<CVeskCustom>> Fields();

  // Sets the class name and appends the custom-property items.
  BOOL SaveCustomProps(std::string& className, std::string& props) const override;
  // Reads the custom-property items; missing keys leave fields as they are.
  BOOL LoadCustomProps(const std::string& props) override;

  // Drawing (widget_drawing.cpp): the body by kind, then the texts.
  void OnDraw(kit::GraphicsManager* gm, const kit::Rect& clip, unsigned flags) override;
  void OnDrawText(kit::GraphicsManager* gm, const kit::Rect& rect) override;

  int m_nShapeType = static_cast<int>(WidgetKind::None);
  BOOL m_bChecked = TRUE;
  BOOL m_bVertical = FALSE;
  BOOL m_bDivide = FALSE;
  kit::Color m_clrBar{0.0, 0.0, 1.0, 1.0};
  int m_nTotalCount = 10;
  int m_nViewCount = 5;
  std::string m_strTickType = "Both";  // "Both", "Top_Left" or "Bottom_Right"
  int m_nTickCount = 5;
  kit::Color m_clrTick{0.0, 0.0, 0.0, 1.0};
  int m_nMinValue = 0;
  int m_nMaxValue = 100;
  int m_nTickSize = 5;
  int m_nTickStep = 5;
  int m_nTickMajorStep = 10;
  kit::Color m_clrBackground{1.0, 1.0, 1.0, 1.0};
  kit::Color m_clrSelItem{1.0, 1.0, 1.0, 1.0};
  kit::Color m_clrSelBackground{0.0, 0.0, 0.0, 1.0};
};

class CCustomImageObject : public kit::DiagramImageObject {
 public:
  static constexpr const char* kClassName = "CCustomImageObject";

  // The kit image object over the rectangle, showing the placeholder
  // picture; then the own initial values.
  explicit CCustomImageObject(const kit::Rect& rect = kit::Rect());
  CCustomImageObject(const CCustomImageObject& other);
  CCustomImageObject& operator=(const CCustomImageObject&) = delete;
  ~CCustomImageObject() override;

  kit::DiagramObject* CreateCopy() const override;

  // Store the path and show that file, or the placeholder picture for an
  // empty path.
  void SetFirstImagePath(const std::string& path);
  void SetSecondImagePath(const std::string& path);

  // The own fields, in the order of the custom-property text.
  static std::span<const WidgetField<CCustomImageObject>> Fields();

  BOOL SaveCustomProps(std::string& className, std::string& props) const override;
  BOOL LoadCustomProps(const std::string& props) override;

  // Drawing (widget_drawing.cpp): the picture, then a Circle Gauge's needle.
  void OnDraw(kit::GraphicsManager* gm, const kit::Rect& clip, unsigned flags) override;

  std::string m_strPath;
  std::string m_strPath2;
  int m_nShapeType = static_cast<int>(WidgetKind::None);
  bool m_bSecondImageView = false;
  unsigned m_nMinValue = 0;
  unsigned m_nMaxValue = 120;
  int m_nMinAngle = -42;  // degrees
  int m_nMaxAngle = 222;  // degrees
  unsigned m_nNeedleX = 113;  // pixels from the widget's left edge
  unsigned m_nNeedleY = 101;  // pixels from the widget's top edge
  unsigned m_nNeedleLen = 80;
  unsigned m_nNeedleThick = 3;
};

}  // namespace designer
