// The objects of the diagram canvas, without any window: text items, the
// diagram object base, the diagram shape and the diagram image object.
//
// Objects keep their geometry in canvas pixels at a scale of 1:1. An object
// placed on a container knows it as its host (ObjectHost, declared here and
// implemented by the container) and tells it when it wants to be redrawn;
// the container owns the objects it holds.
//
// Drawing goes through the abstract kit::GraphicsManager (declared by the
// graphics side). The model only declares the hooks: OnDraw of a plain shape
// or image object and the drawing of text items hand over to the installed
// ObjectDrawer (see SetObjectDrawer); classes derived by the program
// override OnDraw with their own drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/model/values.h"

// The program's BOOL: the document hooks of the objects return it.
#include "platform/win/win_types.h"

namespace kit {

class GraphicsManager;
class DiagramObject;
class DiagramShape;
class DiagramImageObject;

// Bits of the drawing flags passed to OnDraw.
inline constexpr unsigned kDrawStatic = 1;   // the object's body and texts
inline constexpr unsigned kDrawDynamic = 2;  // tracking feedback drawn over it

// One text of a diagram object: the text, the brush it is drawn with and its
// text format. The measured size is recorded by the drawing side when it
// measures the text.
class TextItem {
 public:
  TextItem() = default;
  TextItem(std::string text, const Brush& brush, const TextFormat& format = TextFormat())
      : m_text(std::move(text)), m_brush(brush), m_format(format) {}
  TextItem(const TextItem& other)
      : m_text(other.m_text), m_brush(other.m_brush), m_format(other.m_format), m_size(other.m_size) {}
  TextItem& operator=(const TextItem& other) {
    m_text = other.m_text;
    m_brush = other.m_brush;
    m_format = other.m_format;
    m_size = other.m_size;
    return *this;  // the owner stays the owner of this item
  }

  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& text) { m_text = text; }
  const Brush& GetTextBrush() const { return m_brush; }
  void SetTextBrush(const Brush& brush) { m_brush = brush; }
  // The text colour is the colour of the text brush.
  Color GetTextColor() const { return m_brush.color1; }
  void SetTextColor(const Color& color) { m_brush.SetColor(color); }
  const TextFormat& GetTextFormat() const { return m_format; }
  void SetTextFormat(const TextFormat& format) { m_format = format; }

  // Size of the text as last measured by the drawing side (0, 0 before).
  const Size& GetSize() const { return m_size; }
  void SetSize(const Size& size) { m_size = size; }

  // The object that holds this item, or null while it stands alone.
  DiagramObject* GetOwner() const { return m_owner; }

  // Measures the text with the installed drawer, records and returns it.
  Size Measure(GraphicsManager* gm);
  // Draws the text into rect with its brush and format, clipped by clip.
  void Draw(GraphicsManager* gm, const Rect& rect, const Rect& clip);

 private:
  friend class DiagramObject;
  std::string m_text;
  Brush m_brush;
  TextFormat m_format;
  Size m_size;
  DiagramObject* m_owner = nullptr;
};

// The diagram item identifier: a number (-1: none yet; the container gives
// one when the object is added) and whether the object is a connector.
struct DiagramItemId {
  int value = -1;
  bool connector = false;
  friend constexpr bool operator==(const DiagramItemId&, const DiagramItemId&) = default;
};

// What holds objects (the container): an object asks it for a repaint and
// for the scale it is shown at. The host sets itself as the host of an
// object it takes in, and clears that when it lets the object go.
class ObjectHost {
 public:
  // Repaints what the host shows.
  virtual void RedrawObjects() = 0;
  // The horizontal scale the host shows its objects at.
  virtual double GetObjectScale() const = 0;

 protected:
  ~ObjectHost() = default;
  // Sets the host of an object (null: the object stands alone).
  static void SetHostOf(DiagramObject& object, ObjectHost* host);
};

// Base of every object on the canvas.
class DiagramObject {
 public:
  DiagramObject();
  explicit DiagramObject(const Rect& rect);
  // Copies geometry, flags, brushes, texts and identifiers; the copy stands
  // alone (no container) and is not marked selected anywhere.
  DiagramObject(const DiagramObject& other);
  DiagramObject& operator=(const DiagramObject&) = delete;
  virtual ~DiagramObject();

  // The class name of the object, the name its factory is registered under
  // for classes that can be made by name.
  virtual const char* GetClassName() const { return "DiagramObject"; }

  // A new object of the same class with the same values; the caller owns it
  // (hand it to a container's Add, or to a std::unique_ptr). Null when no
  // memory is left.
  virtual DiagramObject* CreateCopy() const;

  // Drawing hook, called by the canvas for every object in z-order. The base
  // draws nothing.
  virtual void OnDraw(GraphicsManager* gm, const Rect& clip, unsigned flags);

  // Design-document hooks of derived classes: the class name they are
  // written under and their own properties as tagged text. The base leaves
  // both texts alone and reads nothing; both return TRUE (1).
  virtual BOOL SaveCustomProps(std::string& className, std::string& props) const;
  virtual BOOL LoadCustomProps(const std::string& props);

  // Recalculates whatever the object derives from its values (after a load).
  virtual void Recalc() {}
  // Updates the points where connectors attach; nothing for plain objects.
  virtual void UpdateConnectionPoints() {}
  // True when a point (canvas pixels) hits the object.
  virtual bool HitTest(const Point& point) const;

  // ---- identity ----
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  unsigned GetID() const { return m_id; }
  void SetID(unsigned id) { m_id = id; }
  const DiagramItemId& GetItemID() const { return m_itemId; }
  void SetItemID(const DiagramItemId& id) { m_itemId = id; }
  bool IsConnector() const { return m_itemId.connector; }

  // ---- geometry and flags ----
  const Rect& GetRect() const { return m_rect; }
  // Sets the rectangle; with redraw the container is asked to repaint.
  virtual void SetRect(const Rect& rect, bool redraw = true);
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible, bool redraw = true);
  // The container deletes an auto-destroy object when it removes it.
  bool IsAutoDestroy() const { return m_autoDestroy; }
  void SetAutoDestroy(bool autoDestroy) { m_autoDestroy = autoDestroy; }
  // Changed flag: set by the setters, cleared by the object's drawing.
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed = true, bool redraw = false);
  // The container's scale (1 when the object stands alone).
  double GetScaleRatio() const;

  // ---- brushes and outline ----
  const Brush& GetFillBrush() const { return m_fillBrush; }
  void SetFillBrush(const Brush& brush) { m_fillBrush = brush; SetChanged(); }
  const Brush& GetOutlineBrush() const { return m_outlineBrush; }
  void SetOutlineBrush(const Brush& brush) { m_outlineBrush = brush; SetChanged(); }
  const Brush& GetShadowBrush() const { return m_shadowBrush; }
  void SetShadowBrush(const Brush& brush) { m_shadowBrush = brush; SetChanged(); }
  double GetThickness() const { return m_thickness; }
  void SetThickness(double thickness) { m_thickness = thickness; SetChanged(); }
  const StrokeStyle& GetStrokeStyle() const { return m_strokeStyle; }
  void SetStrokeStyle(const StrokeStyle& style) { m_strokeStyle = style; SetChanged(); }

  // ---- text items, in order ----
  int GetTextItemCount() const { return static_cast<int>(m_texts.size()); }
  // Null when the index is out of range.
  TextItem* GetTextItem(int index);
  const TextItem* GetTextItem(int index) const;
  // Appends a text item; the object owns it and becomes its owner.
  TextItem& AddTextItem(const TextItem& item);
  TextItem& AddTextItem(const std::string& text, const Color& color);
  // Sets the text and colour of item index, appending one when index is
  // the item count; false when index is beyond that.
  bool SetTextItem(int index, const std::string& text, const Color& color);
  bool SetTextColor(int index, const Color& color);
  bool RemoveTextItem(int index, bool redraw = true);
  void RemoveAllTextItems();

  // ---- container ----
  // The container that holds the object, as its host; null while it stands
  // alone.
  ObjectHost* GetContainer() const { return m_host; }
  // Asks the container (when there is one) to repaint.
  void Redraw() const;

 private:
  friend class ObjectHost;
  std::string m_name;
  unsigned m_id = 0;
  DiagramItemId m_itemId;
  Rect m_rect;
  bool m_visible = true;
  bool m_autoDestroy = true;
  bool m_changed = true;
  Brush m_fillBrush;
  Brush m_outlineBrush;
  Brush m_shadowBrush;
  double m_thickness = 1.0;
  StrokeStyle m_strokeStyle;
  std::vector<std::unique_ptr<TextItem>> m_texts;
  ObjectHost* m_host = nullptr;
};

// A shape: a rectangle with fill, outline and shadow brushes, a shape kind
// (0 to 9; the meaning of a kind is the drawer's) and its text items.
class DiagramShape : public DiagramObject {
 public:
  DiagramShape() = default;
  DiagramShape(const Rect& rect, const Brush& fill, const Brush& outline, const Brush& shadow,
               int shape = 0);
  DiagramShape(const DiagramShape& other) = default;

  const char* GetClassName() const override { return "DiagramShape"; }
  DiagramObject* CreateCopy() const override;
  // Hands over to the installed drawer (a plain shape: body and texts).
  void OnDraw(GraphicsManager* gm, const Rect& clip, unsigned flags) override;
  // Draws the text items into rect; the installed drawer lays them out.
  virtual void OnDrawText(GraphicsManager* gm, const Rect& rect);

  int GetShape() const { return m_shape; }
  // Sets the shape kind and marks the object changed.
  void SetShape(int shape) { m_shape = shape; SetChanged(); }

 private:
  int m_shape = 0;
};

// Alignment of a picture inside its image object, on each axis.
inline constexpr int kImageAlignNear = 0;
inline constexpr int kImageAlignCenter = 1;
inline constexpr int kImageAlignFar = 2;
inline constexpr int kImageAlignStretch = 3;

// An object that shows one picture (a resource number or a file path) with
// its horizontal and vertical alignment and an aspect-ratio lock.
class DiagramImageObject : public DiagramObject {
 public:
  DiagramImageObject() = default;
  explicit DiagramImageObject(const Rect& rect) : DiagramObject(rect) {}
  DiagramImageObject(const Rect& rect, const Image& image);
  DiagramImageObject(const DiagramImageObject& other) = default;

  const char* GetClassName() const override { return "DiagramImageObject"; }
  DiagramObject* CreateCopy() const override;
  // Hands over to the installed drawer (fill, picture, outline).
  void OnDraw(GraphicsManager* gm, const Rect& clip, unsigned flags) override;

  const Image& GetImage() const { return m_image; }
  // The picture; changing it through here does not mark the object changed.
  Image& GetImage() { return m_image; }
  // Sets the picture, marks the object changed and forgets the decoded size.
  void SetImage(const Image& image, bool redraw = true);

  int GetHorzAlign() const { return m_alignHorz; }
  int GetVertAlign() const { return m_alignVert; }
  bool IsLockAspectRatio() const { return m_lockAspectRatio; }
  void SetImageAlign(int horz, int vert, bool lockAspectRatio, bool redraw = true);

  // Size of the picture in pixels as the drawing side decoded it; 0, 0 when
  // it has not been decoded yet or could not be.
  const Size& GetImageSize() const { return m_imageSize; }
  void SetImageSize(const Size& size) const { m_imageSize = size; }

 private:
  Image m_image;
  int m_alignHorz = kImageAlignNear;
  int m_alignVert = kImageAlignNear;
  bool m_lockAspectRatio = true;
  mutable Size m_imageSize;
};

// Drawing of the plain kit objects, installed by the drawing side (the
// canvas installs the standard one when none is installed). The model calls it
// from the default OnDraw, OnDrawText and the text item operations.
class ObjectDrawer {
 public:
  virtual ~ObjectDrawer() = default;
  virtual void DrawShape(DiagramShape& shape, GraphicsManager* gm, const Rect& clip,
                         unsigned flags) = 0;
  virtual void DrawShapeText(DiagramShape& shape, GraphicsManager* gm, const Rect& rect) = 0;
  virtual void DrawImage(DiagramImageObject& image, GraphicsManager* gm, const Rect& clip,
                         unsigned flags) = 0;
  virtual Size MeasureText(const TextItem& item, GraphicsManager* gm) = 0;
  virtual void DrawText(const TextItem& item, GraphicsManager* gm, const Rect& rect,
                        const Rect& clip) = 0;
};

// Installs the drawer (not owned; null removes it) and returns the previous
// one. Without a drawer the default hooks draw nothing.
ObjectDrawer* SetObjectDrawer(ObjectDrawer* drawer);
ObjectDrawer* GetObjectDrawer();

}  // namespace kit
