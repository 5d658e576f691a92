/*
 * Holds the objects of a diagram in one list whose order is the stacking order, the last one in
 * front, and reports changes to listeners. Objects come in through Add, which gives them their
 * host and an item number, and leave through Detach, Remove, RemoveAll or the destructor, where
 * listeners are told while the objects still exist. The selection is a second list of plain
 * pointers to the same objects, so an object has to leave it before it is destroyed. Redraw
 * requests can be switched off; the other notices go out regardless.
 */
#include "platform/kit/model/diagram_container.h"

#include <algorithm>

namespace kit {

// ---- ObjectFactories ----

void ObjectFactories::Register(const std::string& className, Factory factory) {
  m_factories[className] = std::move(factory);
}

bool ObjectFactories::IsRegistered(const std::string& className) const {
  return m_factories.count(className) != 0;
}

std::unique_ptr<DiagramObject> ObjectFactories::Create(const std::string& className) const {
  auto it = m_factories.find(className);
  // A name registered with an empty function gives null like an unknown name, since calling an
  // empty std::function throws.
  if (it == m_factories.end() || !it->second) return nullptr;
  return it->second();
}

ObjectFactories& ObjectFactories::Global() {
  // Built on first use, so code that registers during static initialisation finds it ready
  // whatever the order of the source files.
  static ObjectFactories factories;
  return factories;
}

// ---- DiagramContainer ----

DiagramContainer::DiagramContainer() = default;

DiagramContainer::~DiagramContainer() {
  // The selection is emptied first, so listeners that look at it during the notice below find no
  // object that is about to go. No selection notice is sent. Listeners still registered here must
  // be alive if the container holds objects.
  m_selection.clear();
  std::vector<DiagramObject*> all;
  all.reserve(m_objects.size());
  for (auto& object : m_objects) all.push_back(object.get());
  if (!all.empty()) TellRemoved(all);
  for (auto& object : m_objects) SetHostOf(*object, nullptr);
  m_objects.clear();
}

std::unique_ptr<DiagramObject> DiagramContainer::CreateCustomObject(const std::string& className) {
  // The container's own factories come first and can override a global one of the same name; if
  // they give null, the global ones are tried.
  if (auto object = m_factories.Create(className)) return object;
  return ObjectFactories::Global().Create(className);
}

DiagramObject* DiagramContainer::GetObject(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_objects[static_cast<size_t>(index)].get();
}

int DiagramContainer::IndexOf(const DiagramObject* object) const {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i].get() == object) return static_cast<int>(i);
  }
  return -1;
}

void DiagramContainer::GiveItemId(DiagramObject* object) {
  DiagramItemId id = object->GetItemID();
  // A number already set is kept, except on an id marked as connector, which gets a new one.
  // Numbers that are kept are not checked for duplicates.
  if (id.value != -1 && !id.connector) return;
  auto used = [this, object](int value) {
    for (const auto& other : m_objects) {
      if (other.get() != object && other->GetItemID().value == value) return true;
    }
    return false;
  };
  // Skips numbers that other objects hold: with the counter at 3 and 4 in use, it tries 4, then
  // gives 5.
  do {
    ++m_itemIdCounter;
  } while (used(m_itemIdCounter));
  id.value = m_itemIdCounter;
  object->SetItemID(id);
}

// Takes ownership and puts the object in front. Host and item number are set before listeners hear
// of it, so they see it complete. For an object already held, nothing changes, its auto-destroy
// flag included. No redraw is requested here.
DiagramObject* DiagramContainer::Add(std::unique_ptr<DiagramObject> object, bool autoDestroy) {
  if (!object) return nullptr;
  DiagramObject* raw = object.get();
  // An object knows the container that holds it (copies start with none),
  // so adding many objects does not look through all of them each time.
  if (raw->GetContainer() == this) {
    object.release();  // already ours
    return raw;
  }
  raw->SetAutoDestroy(autoDestroy);
  SetHostOf(*raw, this);
  m_objects.push_back(std::move(object));
  GiveItemId(raw);
  // Goes over a copy of the list, as the other notices do, because a listener may add or remove
  // listeners while it is called. One removed during the loop still gets this call, so it must
  // live until the loop ends.
  for (ContainerListener* listener : std::vector<ContainerListener*>(m_listeners)) {
    listener->OnObjectAdded(*this, raw);
  }
  return raw;
}

DiagramObject* DiagramContainer::Add(DiagramObject* object, bool autoDestroy) {
  // The raw pointer is owned from here on; the caller must not delete it.
  return Add(std::unique_ptr<DiagramObject>(object), autoDestroy);
}

void DiagramContainer::TellRemoved(const std::vector<DiagramObject*>& objects) {
  for (ContainerListener* listener : std::vector<ContainerListener*>(m_listeners)) {
    listener->OnObjectsRemoved(*this, objects);
  }
}

// Sends no notice; Detach does that once the object is out of the list.
void DiagramContainer::Forget(DiagramObject* object) {
  auto it = std::find(m_selection.begin(), m_selection.end(), object);
  if (it != m_selection.end()) m_selection.erase(it);
}

std::unique_ptr<DiagramObject> DiagramContainer::Detach(DiagramObject* object) {
  int index = IndexOf(object);
  if (index < 0) return nullptr;
  // Noted now because Forget takes the object out of the selection before the notice at the end is
  // decided.
  bool wasSelected = IsSelected(object);
  TellRemoved({object});
  Forget(object);
  // A listener may have removed it meanwhile; look again.
  index = IndexOf(object);
  if (index < 0) return nullptr;
  // The move leaves an empty slot, which the erase closes; the objects behind it move down one
  // index.
  std::unique_ptr<DiagramObject> owned = std::move(m_objects[static_cast<size_t>(index)]);
  m_objects.erase(m_objects.begin() + index);
  SetHostOf(*owned, nullptr);
  if (wasSelected) NotifySelectionChanged();
  return owned;
}

bool DiagramContainer::Remove(DiagramObject* object, bool redraw) {
  std::unique_ptr<DiagramObject> owned = Detach(object);
  if (!owned) return false;
  // The container is the only owner of what it holds, so an object goes
  // with its removal whatever its auto-destroy flag says.
  owned.reset();
  if (redraw) Redraw();
  return true;
}

void DiagramContainer::RemoveAll() {
  if (m_objects.empty()) return;
  bool hadSelection = !m_selection.empty();
  std::vector<DiagramObject*> all;
  all.reserve(m_objects.size());
  for (auto& object : m_objects) all.push_back(object.get());
  TellRemoved(all);
  m_selection.clear();
  std::vector<std::unique_ptr<DiagramObject>> gone;
  // The list is swapped out before the objects are destroyed, so anything that looks at the
  // container during their destruction finds it already empty.
  gone.swap(m_objects);
  for (auto& object : gone) SetHostOf(*object, nullptr);
  gone.clear();
  // Numbering starts again, so the next object without a number gets 1.
  m_itemIdCounter = 0;
  if (hadSelection) NotifySelectionChanged();
  Redraw();
}

// Changes places with the next object: moving A in A B C gives B A C. False when it is not held or
// already in front.
bool DiagramContainer::MoveForward(DiagramObject* object) {
  int index = IndexOf(object);
  if (index < 0 || index + 1 >= GetCount()) return false;
  std::swap(m_objects[static_cast<size_t>(index)], m_objects[static_cast<size_t>(index + 1)]);
  Redraw();
  return true;
}

bool DiagramContainer::MoveBackward(DiagramObject* object) {
  int index = IndexOf(object);
  if (index <= 0) return false;
  std::swap(m_objects[static_cast<size_t>(index)], m_objects[static_cast<size_t>(index - 1)]);
  Redraw();
  return true;
}

bool DiagramContainer::MoveToFront(DiagramObject* object) {
  int index = IndexOf(object);
  if (index < 0 || index + 1 >= GetCount()) return false;
  auto begin = m_objects.begin() + index;
  // Rotating instead of swapping keeps the order of the others: A B C with A moved gives B C A.
  std::rotate(begin, begin + 1, m_objects.end());
  Redraw();
  return true;
}

bool DiagramContainer::MoveToBack(DiagramObject* object) {
  int index = IndexOf(object);
  // Covers both an object not held, with index -1, and one already at the back.
  if (index <= 0) return false;
  auto it = m_objects.begin() + index;
  std::rotate(m_objects.begin(), it, it + 1);
  Redraw();
  return true;
}

DiagramObject* DiagramContainer::HitTest(const Point& point) const {
  // Runs from the end of the list, so of overlapping objects the one in front is found.
  for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
    if ((*it)->IsVisible() && (*it)->HitTest(point)) return it->get();
  }
  return nullptr;
}

DiagramObject* DiagramContainer::GetSelectedObject(int index) const {
  if (index < 0 || index >= GetSelectedCount()) return nullptr;
  return m_selection[static_cast<size_t>(index)];
}

bool DiagramContainer::IsSelected(const DiagramObject* object) const {
  return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void DiagramContainer::Select(DiagramObject* object, bool redraw) {
  // An object held elsewhere is refused, as this container could not drop the pointer when that
  // object is destroyed.
  if (object == nullptr || !Contains(object)) return;
  if (IsSingleSelection()) {
    // Selecting what is already selected ends early, so listeners hear only of real changes.
    if (m_selection.size() == 1 && m_selection.front() == object) return;
    m_selection.assign(1, object);
  } else {
    if (IsSelected(object)) return;
    m_selection.push_back(object);
  }
  NotifySelectionChanged();
  if (redraw) RedrawSelection();
}

void DiagramContainer::Unselect(DiagramObject* object, bool redraw) {
  auto it = std::find(m_selection.begin(), m_selection.end(), object);
  if (it == m_selection.end()) return;
  m_selection.erase(it);
  NotifySelectionChanged();
  if (redraw) RedrawSelection();
}

void DiagramContainer::ClearSelection(bool redraw) {
  if (m_selection.empty()) return;
  m_selection.clear();
  NotifySelectionChanged();
  if (redraw) RedrawSelection();
}

void DiagramContainer::SelectInRect(const Rect& rect, bool redraw) {
  bool changed = false;
  for (auto& object : m_objects) {
    const Rect& r = object->GetRect();
    // Touching edges count as meeting: an object ending at 10 meets a rectangle starting at 10.
    // The rectangle needs left <= right and top <= bottom, or objects inside it fail the test.
    bool meets = r.left <= rect.right && r.right >= rect.left && r.top <= rect.bottom &&
                 r.bottom >= rect.top;
    if (!meets || !object->IsVisible() || IsSelected(object.get())) continue;
    if (IsSingleSelection()) {
      m_selection.assign(1, object.get());
      changed = true;
      break;
    }
    // With multiple selection, matches are added to what is already selected, from back to front,
    // and one notice follows for all of them.
    m_selection.push_back(object.get());
    changed = true;
  }
  if (!changed) return;
  NotifySelectionChanged();
  if (redraw) RedrawSelection();
}

void DiagramContainer::SetEditMode(bool on, unsigned flags) {
  m_editMode = on;
  m_editFlags = flags;
  if (IsSingleSelection() && m_selection.size() > 1) {
    // Of several selected objects, the one selected first stays.
    m_selection.resize(1);
    NotifySelectionChanged();
  }
  Redraw();
}

void DiagramContainer::EndEditText(bool save) {
  if (m_editHost != nullptr && m_editHost->IsEditing()) m_editHost->EndEditing(save);
}

void DiagramContainer::SetRect(const Rect& rect, bool redraw) {
  if (rect == m_rect) return;
  if (!rect.IsEmpty()) {
    double dx = rect.left;
    double dy = rect.top;
    // Objects move by as much as the container's corner does: left 10 to 30 shifts them by 20.
    // With no rectangle before, the old corner counts as 0, 0, so they shift by the full left and
    // top. A change of size alone leaves them in place.
    if (!m_rect.IsEmpty()) {
      dx -= m_rect.left;
      dy -= m_rect.top;
    }
    if (dx != 0.0 || dy != 0.0) {
      for (auto& object : m_objects) {
        Rect r = object->GetRect();
        r.Offset(dx, dy);
        object->SetRect(r, false);
      }
    }
  }
  // Stored only after the loop, since the shift is worked out from the old rectangle.
  m_rect = rect;
  if (redraw) Redraw();
}

void DiagramContainer::SetScale(double x, double y) {
  m_scaleX = x;
  m_scaleY = y;
  Redraw();
}

void DiagramContainer::EnableScrollBars(bool enable, const ScrollBarColorTheme* colors,
                                        int style) {
  if (enable) {
    // Null colours or a negative style keep the earlier setting; when switching off, both are
    // ignored.
    if (colors != nullptr) m_scrollColors = *colors;
    if (style >= 0) m_scrollStyle = style;
  }
  m_scrollBars = enable;
  Redraw();
}

void DiagramContainer::AddListener(ContainerListener* listener) {
  if (listener == nullptr) return;
  // A listener is kept once however often it is added, so it gets one call per event. The pointers
  // are not owned.
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
    m_listeners.push_back(listener);
  }
}

void DiagramContainer::RemoveListener(ContainerListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                    m_listeners.end());
}

void DiagramContainer::Redraw() {
  // A request made while redrawing is off is dropped, not kept for later.
  if (!m_redrawOn) return;
  for (ContainerListener* listener : std::vector<ContainerListener*>(m_listeners)) {
    listener->OnRedraw(*this);
  }
}

// Switching back on sends nothing by itself; call Redraw afterwards to show what changed
// meanwhile.
void DiagramContainer::SetRedraw(bool on) { m_redrawOn = on; }

void DiagramContainer::RedrawSelection() {
  if (!m_redrawOn) return;
  for (ContainerListener* listener : std::vector<ContainerListener*>(m_listeners)) {
    listener->OnSelectionRedraw(*this);
  }
}

void DiagramContainer::Refresh() {
  // Recalculates the objects before the redraw, so that listeners paint from the new results.
  for (auto& object : m_objects) object->Recalc();
  Redraw();
}

void DiagramContainer::NotifyPositionSizeChanged() {
  for (ContainerListener* listener : std::vector<ContainerListener*>(m_listeners)) {
    listener->OnPositionSizeChanged(*this);
  }
}

void DiagramContainer::NotifySelectionChanged() {
  for (ContainerListener* listener : std::vector<ContainerListener*>(m_listeners)) {
    listener->OnSelectionChanged(*this);
  }
}

}  // namespace kit
