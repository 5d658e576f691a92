// The diagram canvas window: a Qt widget over a DiagramContainer. It draws
// the canvas background and grid, the objects in z-order and the selection
// with its handles; selects by click (Ctrl or Shift adds to the selection or
// takes an object out of it, a drag over empty canvas selects what it
// meets); moves and sizes the selected objects with the mouse and sends one
// moved-or-sized notice per gesture; scrolls when the canvas is larger than
// the window; edits a shape's first text in place on double click; and
// renders the whole canvas into a picture. The picture it shows is kept in a
// DamageCache, which repaints a change of a few objects from what it keeps:
// the result is the same, pixel for pixel, as drawing everything again.
//
// Coordinates: "canvas points" are the container's pixels at 1:1 (the
// objects' rectangles); the window shows them scaled by the container's
// scale and shifted by the scroll position.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/canvas/damage_cache.h"
#include "platform/kit/model/diagram_container.h"

class QLineEdit;
class QTransform;

namespace kit {

class DiagramCanvas : public QAbstractScrollArea,
                      public ContainerListener,
                      public TextEditHost {
  Q_OBJECT

 public:
  explicit DiagramCanvas(QWidget* parent = nullptr);
  ~DiagramCanvas() override;

  // The canvas's container, made on the first call and kept until the
  // canvas is destroyed (it deletes its objects then). Derived canvases
  // override it to make a container of their own class (AdoptContainer).
  virtual DiagramContainer* GetVisualContainer();
  // The container when it exists, else null (never makes one).
  DiagramContainer* GetContainerIfAny() const { return m_container.get(); }

  // Canvas point of a window (viewport) position, and back.
  QPointF ToCanvas(const QPointF& viewportPos) const;
  QPointF FromCanvas(const QPointF& canvasPoint) const;
  // The mouse cursor's position now, as a canvas point.
  QPointF CursorCanvasPos() const;

  // ---- in-place text editing ----
  bool IsEditing() const override;
  void EndEditing(bool save) override;
  // Starts editing the first text of the object (a shape); false when it
  // cannot be edited.
  bool StartEditing(DiagramObject* object);
  // The editor window while editing, else null.
  QWidget* GetEditWindow() const;

  // ---- pictures of the whole canvas (no grid, no selection) ----
  // A null picture when the canvas has no size, or one too large to make.
  QImage RenderToImage();
  // Writes the picture; the format follows the file's extension.
  bool ExportToImage(const QString& path);
  void CopyToClipboard();

  // Designs of at least this many objects in view are drawn by several
  // threads at once (0: always by one). 400 unless set.
  void SetParallelDrawing(size_t minObjects) { m_parallelFrom = minObjects; }

  // Cancels a move, size or rubber-band gesture that is under way.
  void CancelTracking();
  // Brings the scroll bars in line with the canvas size and repaints every
  // object. Call it after changing what an object draws without its
  // setters (a widget's own fields); changes through the object's and the
  // container's setters repaint by themselves. Window repaints that follow
  // nothing but a selection or a band change reuse the picture of the
  // objects drawn last; after objects changed through their own setters
  // (a move or sizing with the mouse among them) only the area they drew
  // on and draw on now is drawn again.
  void UpdateCanvas();

 signals:
  void selectionChanged();
  void positionSizeChanged();
  void objectsRemoved();
  void textEdited(kit::DiagramObject* object);

 protected:
  // Installs the container (the canvas owns it); used by GetVisualContainer.
  void AdoptContainer(std::unique_ptr<DiagramContainer> container);

  // Hooks for derived canvases.
  // The press at a canvas point before the canvas handles it; true stops
  // the canvas's own handling.
  virtual bool OnCanvasMouseDown(const QPointF& canvasPoint, Qt::KeyboardModifiers modifiers);
  // The cursor to show over a canvas point when no gesture runs.
  virtual QCursor CursorAt(const QPointF& canvasPoint);

  // ---- Qt ----
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // ---- ContainerListener ----
  void OnObjectsRemoved(DiagramContainer& container,
                        const std::vector<DiagramObject*>& objects) override;
  void OnObjectAdded(DiagramContainer& container, DiagramObject* object) override;
  void OnSelectionChanged(DiagramContainer& container) override;
  void OnPositionSizeChanged(DiagramContainer& container) override;
  void OnRedraw(DiagramContainer& container) override;
  void OnSelectionRedraw(DiagramContainer& container) override;

  // Paints the canvas into a painter already set to canvas points.
  void PaintCanvas(QPainter& painter, const QRectF& clip, bool withDecorations);

 private:
  enum class Tracking { None, Move, Size, Rubber };
  // Handles: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right,
  // 5 bottom, 6 bottom-left, 7 left.
  int HandleAt(const QPointF& viewportPos, DiagramObject** object) const;
  QRectF HandleRect(const Rect& rect, int handle) const;
  QSizeF ContentSize() const;
  // Scroll bar ranges for the canvas size, and a window repaint.
  void UpdateScrollBars();
  // The window's picture is drawn again by the cache only when something
  // changed.
  void InvalidateCache() { m_cache.Invalidate(); }
  // This paint's view of the canvas, for the cache.
  CanvasView CurrentView();
  // The canvas points under the window, and the painter transform from
  // canvas points to the window's picture.
  QRectF VisibleCanvas() const;
  QTransform CanvasTransform() const;

  std::unique_ptr<DiagramContainer> m_container;
  Tracking m_tracking = Tracking::None;
  bool m_trackingChanged = false;
  bool m_selecting = false;  // the canvas itself is changing the selection
  QPointF m_trackStart;      // canvas point of the press
  QPointF m_trackNow;
  int m_trackHandle = -1;
  DiagramObject* m_trackObject = nullptr;
  std::vector<std::pair<DiagramObject*, Rect>> m_trackRects;

  size_t m_parallelFrom = 400;
  DamageCache m_cache;

  QLineEdit* m_editor = nullptr;
  DiagramObject* m_editObject = nullptr;
};

}  // namespace kit
