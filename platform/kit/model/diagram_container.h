// The container of the diagram canvas, without any window: it owns its
// objects in z-order (the first is drawn first, the last on top), keeps an
// ordered selection, gives objects their diagram item identifiers, holds the
// canvas settings (rectangle, brushes, grid, scroll bars, edit mode and
// flags, scale) and makes objects from a class name through a registry of
// factories. Listeners hear of selection changes, repaint requests, moves
// and sizes, and of every object before it is deleted.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/model/diagram_object.h"
#include "platform/kit/model/values.h"

namespace kit {

// Edit flags, set together with edit mode.
inline constexpr unsigned kEditSingleSelection = 1;  // selecting an object clears the others
inline constexpr unsigned kEditShowGrid = 2;         // grid lines drawn with the grid brush

// The colours of the canvas scroll bars.
struct ScrollBarColorTheme {
  Brush fill;     // the face
  Brush outline;  // its outline
  Brush normal;   // the parts at rest
  Brush pressed;  // the parts while pressed
  friend bool operator==(const ScrollBarColorTheme&, const ScrollBarColorTheme&) = default;
};

// Makes objects from class names. Each container has its own registry;
// Global() holds the classes that can be made by name anywhere.
class ObjectFactories {
 public:
  using Factory = std::function<std::unique_ptr<DiagramObject>()>;

  void Register(const std::string& className, Factory factory);
  bool IsRegistered(const std::string& className) const;
  // A new object of the class, or null for a class that is not registered
  // (names are compared exactly, letter case included).
  std::unique_ptr<DiagramObject> Create(const std::string& className) const;

  static ObjectFactories& Global();

 private:
  std::map<std::string, Factory> m_factories;
};

class DiagramContainer;

// Told of what happens in a container. Every call has an empty default.
class ContainerListener {
 public:
  virtual ~ContainerListener() = default;
  // The objects are about to be deleted or taken out of the container; the
  // pointers are still valid during the call and must not be kept.
  virtual void OnObjectsRemoved(DiagramContainer& /*container*/,
                                const std::vector<DiagramObject*>& /*objects*/) {}
  virtual void OnObjectAdded(DiagramContainer& /*container*/, DiagramObject* /*object*/) {}
  virtual void OnSelectionChanged(DiagramContainer& /*container*/) {}
  // The user moved or sized objects (one notice per gesture).
  virtual void OnPositionSizeChanged(DiagramContainer& /*container*/) {}
  // Something changed that should be repainted.
  virtual void OnRedraw(DiagramContainer& /*container*/) {}
  // Only the selection changed and should be repainted; the objects look
  // as they did. Unless overridden, the same as OnRedraw.
  virtual void OnSelectionRedraw(DiagramContainer& container) { OnRedraw(container); }
};

// In-place text editing, run by the canvas window; the container asks it.
class TextEditHost {
 public:
  virtual ~TextEditHost() = default;
  virtual bool IsEditing() const = 0;
  // Ends the editing, keeping the edited text when save is true.
  virtual void EndEditing(bool save) = 0;
};

class DiagramContainer : public ObjectHost {
 public:
  DiagramContainer();
  DiagramContainer(const DiagramContainer&) = delete;
  DiagramContainer& operator=(const DiagramContainer&) = delete;
  // Deletes every object (listeners are told first).
  virtual ~DiagramContainer();

  // ---- making objects from a class name ----
  // A new object for a design document's class name, or null. The base asks
  // the container's own registry, then the global one.
  virtual std::unique_ptr<DiagramObject> CreateCustomObject(const std::string& className);
  ObjectFactories& GetFactories() { return m_factories; }

  // ---- objects in z-order ----
  int GetCount() const { return static_cast<int>(m_objects.size()); }
  // Null when the index is out of range.
  DiagramObject* GetObject(int index) const;
  // -1 when the object is not in the container.
  int IndexOf(const DiagramObject* object) const;
  bool Contains(const DiagramObject* object) const { return IndexOf(object) >= 0; }
  // Adds the object on top; the container owns it from now on. An object
  // without an item identifier (-1), and every connector, gets a new one.
  // Returns the object (null when given null).
  DiagramObject* Add(std::unique_ptr<DiagramObject> object, bool autoDestroy = true);
  // Takes ownership of a raw pointer; same as above.
  DiagramObject* Add(DiagramObject* object, bool autoDestroy = true);
  // Removes the object: listeners are told, then it is deleted. False when
  // it is not in the container.
  bool Remove(DiagramObject* object, bool redraw = true);
  // Removes the object and hands it back to the caller (listeners are told).
  std::unique_ptr<DiagramObject> Detach(DiagramObject* object);
  // Removes and deletes every object.
  void RemoveAll();

  // Drawing order moves; false when nothing moved.
  bool MoveForward(DiagramObject* object);
  bool MoveBackward(DiagramObject* object);
  bool MoveToFront(DiagramObject* object);
  bool MoveToBack(DiagramObject* object);

  // The topmost visible object that the point hits, or null.
  DiagramObject* HitTest(const Point& point) const;

  // ---- selection, in the order objects were selected ----
  int GetSelectedCount() const { return static_cast<int>(m_selection.size()); }
  // Null when the index is out of range.
  DiagramObject* GetSelectedObject(int index = 0) const;
  const std::vector<DiagramObject*>& GetSelection() const { return m_selection; }
  bool IsSelected(const DiagramObject* object) const;
  // Adds the object to the selection (in single-selection mode it replaces
  // the selection). Listeners hear of the change.
  void Select(DiagramObject* object, bool redraw = true);
  void Unselect(DiagramObject* object, bool redraw = true);
  void ClearSelection(bool redraw = true);
  // Selects the objects whose rectangles meet rect (adding to the selection).
  void SelectInRect(const Rect& rect, bool redraw = true);

  // ---- edit mode and flags ----
  void SetEditMode(bool on, unsigned flags = 0);
  bool IsEditMode() const { return m_editMode; }
  unsigned GetEditFlags() const { return m_editFlags; }
  bool IsSingleSelection() const { return (m_editFlags & kEditSingleSelection) != 0; }
  bool IsGridShown() const { return m_editMode && (m_editFlags & kEditShowGrid) != 0; }
  // In-place text editing on double click.
  void EnableInplaceEdit(bool enable) { m_inplaceEdit = enable; }
  bool IsInplaceEditEnabled() const { return m_inplaceEdit; }
  void SetTextEditHost(TextEditHost* host) { m_editHost = host; }
  bool IsEditing() const { return m_editHost != nullptr && m_editHost->IsEditing(); }
  void EndEditText(bool save);

  // ---- canvas settings ----
  const Rect& GetRect() const { return m_rect; }
  // Sets the canvas rectangle. Unless the new rectangle is empty or equal to
  // the old one, the objects move with its top-left corner: by the new
  // corner minus the old one, or by the new corner itself when the old
  // rectangle was empty.
  void SetRect(const Rect& rect, bool redraw = true);
  double GetScaleX() const { return m_scaleX; }
  double GetScaleY() const { return m_scaleY; }
  void SetScale(double x, double y);
  const Brush& GetFillBrush() const { return m_fillBrush; }
  void SetFillBrush(const Brush& brush) { m_fillBrush = brush; Redraw(); }
  const Brush& GetOutlineBrush() const { return m_outlineBrush; }
  void SetOutlineBrush(const Brush& brush) { m_outlineBrush = brush; Redraw(); }
  const Brush& GetGridBrush() const { return m_gridBrush; }
  void SetGridBrush(const Brush& brush) { m_gridBrush = brush; Redraw(); }
  // Distance between grid lines in canvas pixels.
  double GetGridSize() const { return m_gridSize; }
  void SetGridSize(double size) { m_gridSize = size; Redraw(); }
  bool IsDynamicObjectsOnTop() const { return m_dynamicOnTop; }
  void SetDynamicObjectsOnTop(bool onTop) { m_dynamicOnTop = onTop; }

  // Scroll bars: colours and style are stored only when switching them on.
  void EnableScrollBars(bool enable, const ScrollBarColorTheme* colors = nullptr, int style = -1);
  bool IsScrollBarsEnabled() const { return m_scrollBars; }
  int GetScrollBarsStyle() const { return m_scrollStyle; }
  const ScrollBarColorTheme& GetScrollBarsColorTheme() const { return m_scrollColors; }

  // ---- notices ----
  void AddListener(ContainerListener* listener);
  void RemoveListener(ContainerListener* listener);
  // Asks the listeners to repaint (unless redrawing is off).
  void Redraw();
  // Asks the listeners to repaint the selection only.
  void RedrawSelection();
  // Switches repaint requests off and on (switching on asks for nothing).
  void SetRedraw(bool on);
  bool IsRedrawOn() const { return m_redrawOn; }
  // Tells every object to recalculate, then asks for a repaint.
  void Refresh();
  // The layout of the container after objects changed; repaints.
  void AdjustLayout() { Redraw(); }
  // Sends the one moved-or-sized notice of a user gesture.
  void NotifyPositionSizeChanged();
  void NotifySelectionChanged();

 private:
  // ---- ObjectHost ----
  void RedrawObjects() override { Redraw(); }
  double GetObjectScale() const override { return m_scaleX; }

  void GiveItemId(DiagramObject* object);
  void TellRemoved(const std::vector<DiagramObject*>& objects);
  void Forget(DiagramObject* object);

  std::vector<std::unique_ptr<DiagramObject>> m_objects;
  std::vector<DiagramObject*> m_selection;
  std::vector<ContainerListener*> m_listeners;
  ObjectFactories m_factories;
  TextEditHost* m_editHost = nullptr;
  int m_itemIdCounter = 0;
  Rect m_rect;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  Brush m_fillBrush;
  Brush m_outlineBrush;
  Brush m_gridBrush;
  double m_gridSize = 10.0;
  bool m_dynamicOnTop = true;
  bool m_editMode = false;
  unsigned m_editFlags = 0;
  bool m_inplaceEdit = true;
  bool m_scrollBars = false;
  int m_scrollStyle = 0;
  ScrollBarColorTheme m_scrollColors;
  bool m_redrawOn = true;
};

}  // namespace kit
