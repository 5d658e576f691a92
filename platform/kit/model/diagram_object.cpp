/*
 * Implements the canvas objects' state, their text items and the hand-over of drawing to one
 * installed drawer shared by the whole program. Setters store a value and raise the changed flag,
 * and those taking a redraw argument can also pass a repaint request through the object to its
 * host. When the canvas later calls OnDraw, shapes and images forward themselves to the drawer and
 * then drop the flag. Without a drawer or a host these paths do nothing visible, so objects can be
 * built, copied and edited standing alone.
 */
#include "platform/kit/model/diagram_object.h"

#include <new>

namespace kit {

namespace {
// Not owned here: whoever installs a drawer must keep it alive until it is replaced or removed.
ObjectDrawer* g_drawer = nullptr;
}  // namespace

ObjectDrawer* SetObjectDrawer(ObjectDrawer* drawer) {
  ObjectDrawer* previous = g_drawer;
  g_drawer = drawer;
  return previous;
}

ObjectDrawer* GetObjectDrawer() { return g_drawer; }

// Hosts go through this helper because DiagramObject befriends ObjectHost only, and friendship
// does not extend to classes derived from it.
void ObjectHost::SetHostOf(DiagramObject& object, ObjectHost* host) { object.m_host = host; }

// ---- TextItem ----

Size TextItem::Measure(GraphicsManager* gm) {
  // With no drawer installed, the size recorded last is returned unchanged.
  if (g_drawer != nullptr) m_size = g_drawer->MeasureText(*this, gm);
  return m_size;
}

void TextItem::Draw(GraphicsManager* gm, const Rect& rect, const Rect& clip) {
  if (g_drawer != nullptr) g_drawer->DrawText(*this, gm, rect, clip);
}

// ---- DiagramObject ----

DiagramObject::DiagramObject() = default;

DiagramObject::DiagramObject(const Rect& rect) : m_rect(rect) {}

DiagramObject::DiagramObject(const DiagramObject& other)
    : m_name(other.m_name),
      m_id(other.m_id),
      m_itemId(other.m_itemId),
      m_rect(other.m_rect),
      m_visible(other.m_visible),
      m_autoDestroy(other.m_autoDestroy),
      m_changed(true),
      m_fillBrush(other.m_fillBrush),
      m_outlineBrush(other.m_outlineBrush),
      m_shadowBrush(other.m_shadowBrush),
      m_thickness(other.m_thickness),
      m_strokeStyle(other.m_strokeStyle) {
  // A copy is a new item on whatever container it joins.
  m_itemId.value = -1;
  m_texts.reserve(other.m_texts.size());
  // Each text is cloned so that its owner becomes the new object. The host is not copied, so
  // nothing here asks for a repaint.
  for (const auto& text : other.m_texts) AddTextItem(*text);
}

DiagramObject::~DiagramObject() = default;

// A derived class needs its own override; this one would copy only the base part of it.
DiagramObject* DiagramObject::CreateCopy() const {
  return new (std::nothrow) DiagramObject(*this);
}

void DiagramObject::OnDraw(GraphicsManager*, const Rect&, unsigned) { m_changed = false; }

BOOL DiagramObject::SaveCustomProps(std::string&, std::string&) const { return 1; }

BOOL DiagramObject::LoadCustomProps(const std::string&) { return 1; }

// With left and right both 10, a point at x = 10 still hits, provided y is in range.
bool DiagramObject::HitTest(const Point& point) const {
  // The edges belong to the object, so that thin objects can be hit.
  return point.x >= m_rect.left && point.x <= m_rect.right && point.y >= m_rect.top &&
         point.y <= m_rect.bottom;
}

void DiagramObject::SetRect(const Rect& rect, bool redraw) {
  m_rect = rect;
  SetChanged(true, redraw);
}

void DiagramObject::SetVisible(bool visible, bool redraw) {
  m_visible = visible;
  SetChanged(true, redraw);
}

void DiagramObject::SetChanged(bool changed, bool redraw) {
  m_changed = changed;
  if (redraw) Redraw();
}

double DiagramObject::GetScaleRatio() const {
  return m_host != nullptr ? m_host->GetObjectScale() : 1.0;
}

TextItem* DiagramObject::GetTextItem(int index) {
  if (index < 0 || index >= GetTextItemCount()) return nullptr;
  return m_texts[static_cast<size_t>(index)].get();
}

const TextItem* DiagramObject::GetTextItem(int index) const {
  if (index < 0 || index >= GetTextItemCount()) return nullptr;
  return m_texts[static_cast<size_t>(index)].get();
}

TextItem& DiagramObject::AddTextItem(const TextItem& item) {
  auto copy = std::make_unique<TextItem>(item);
  // Copying a TextItem leaves the owner null, so it is set here.
  copy->m_owner = this;
  m_texts.push_back(std::move(copy));
  SetChanged();
  // Items live behind unique_ptr, so this reference survives later appends; it ends when the item
  // is removed.
  return *m_texts.back();
}

TextItem& DiagramObject::AddTextItem(const std::string& text, const Color& color) {
  return AddTextItem(TextItem(text, Brush(color)));
}

bool DiagramObject::SetTextItem(int index, const std::string& text, const Color& color) {
  // With two items, index 2 appends a third, while 3 or -1 returns false. An existing item keeps
  // its text format.
  if (index == GetTextItemCount()) {
    AddTextItem(text, color);
    return true;
  }
  TextItem* item = GetTextItem(index);
  if (item == nullptr) return false;
  item->SetText(text);
  item->SetTextColor(color);
  SetChanged();
  return true;
}

bool DiagramObject::SetTextColor(int index, const Color& color) {
  TextItem* item = GetTextItem(index);
  if (item == nullptr) return false;
  item->SetTextColor(color);
  SetChanged();
  return true;
}

bool DiagramObject::RemoveTextItem(int index, bool redraw) {
  if (index < 0 || index >= GetTextItemCount()) return false;
  // Later items move down by one, so indexes held by callers shift.
  m_texts.erase(m_texts.begin() + index);
  SetChanged(true, redraw);
  return true;
}

void DiagramObject::RemoveAllTextItems() {
  m_texts.clear();
  SetChanged();
}

void DiagramObject::Redraw() const {
  if (m_host != nullptr) m_host->RedrawObjects();
}

// ---- DiagramShape ----

DiagramShape::DiagramShape(const Rect& rect, const Brush& fill, const Brush& outline,
                           const Brush& shadow, int shape)
    : DiagramObject(rect), m_shape(shape) {
  SetFillBrush(fill);
  SetOutlineBrush(outline);
  SetShadowBrush(shadow);
}

DiagramObject* DiagramShape::CreateCopy() const {
  return new (std::nothrow) DiagramShape(*this);
}

void DiagramShape::OnDraw(GraphicsManager* gm, const Rect& clip, unsigned flags) {
  if (g_drawer != nullptr) g_drawer->DrawShape(*this, gm, clip, flags);
  // Cleared after drawing, also when no drawer is installed. No repaint is requested, as that
  // would have each drawing ask for another.
  SetChanged(false);
}

void DiagramShape::OnDrawText(GraphicsManager* gm, const Rect& rect) {
  if (g_drawer != nullptr) g_drawer->DrawShapeText(*this, gm, rect);
}

// ---- DiagramImageObject ----

DiagramImageObject::DiagramImageObject(const Rect& rect, const Image& image)
    : DiagramObject(rect), m_image(image) {}

DiagramObject* DiagramImageObject::CreateCopy() const {
  return new (std::nothrow) DiagramImageObject(*this);
}

void DiagramImageObject::OnDraw(GraphicsManager* gm, const Rect& clip, unsigned flags) {
  if (g_drawer != nullptr) g_drawer->DrawImage(*this, gm, clip, flags);
  SetChanged(false);
}

void DiagramImageObject::SetImage(const Image& image, bool redraw) {
  m_image = image;
  // The recorded size belonged to the previous picture; 0, 0 marks the new one as not yet decoded.
  m_imageSize = Size();
  SetChanged(true, redraw);
}

void DiagramImageObject::SetImageAlign(int horz, int vert, bool lockAspectRatio, bool redraw) {
  m_alignHorz = horz;
  m_alignVert = vert;
  m_lockAspectRatio = lockAspectRatio;
  SetChanged(true, redraw);
}

}  // namespace kit
