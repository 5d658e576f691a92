// The diagram canvas window: a Qt widget over a DiagramContainer. It draws
// the canvas background and grid, the objects in z-order and the selection
// with its handles; selects by click (Ctrl or Shift adds to the selection or
// takes an object out of it, a drag over empty canvas selects what it
// meets); moves and sizes the selected objects with the mouse and sends one
// moved-or-sized notice per gesture; scrolls when the canvas is larger than
// the window; edits a shape's first text in place on double click; and
// renders the whole canvas into a picture. It keeps the picture it shows,
// with what lies under the objects and (for large designs) the layer of
// each drawing thread, and repaints a change of a few objects from them:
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
#include <QRgb>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/diagram_container.h"

class QLineEdit;
class QRegion;
class QTransform;

namespace kit {

class PainterGraphics;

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
  // The picture of the canvas under the window, drawn again only when
  // something changed: window paints that only move the selection or the
  // band blit it. RenderCache draws all of it.
  void RenderCache();
  bool CacheIsCurrent();
  void InvalidateCache() { m_cacheValid = false; }
  // Brings the picture up to date after objects changed through their
  // setters (moved, sized, restyled): the pixels where a changed object drew
  // before or draws now are drawn again, with every object that reaches
  // them, from the kept pictures of the rest; the result is the full
  // repaint's pixel for pixel. False when that cannot be done or would be no
  // faster than RenderCache (the window, the scroll position, the scale or
  // the canvas's own look changed, objects came, went or changed order, the
  // damage covers much of the window).
  bool RepaintChanged();
  // Draws again, from the kept pictures, the damaged device pixels: every
  // object whose drawing reaches them, in the runs that hold a changed
  // object (`changed`: indexes into `objects`). False, having done nothing
  // or part, when a full repaint would be as fast.
  bool RedrawDamage(const std::vector<DiagramObject*>& objects, const std::vector<size_t>& changed,
                    const QRegion& damage, const Rect& clipRect, const QTransform& transform,
                    bool again);
  // Draws the picture beneath in `area` (device pixels): what the picture
  // of run `run` holds there of objects `from` to `to` (not included), the
  // first of the run to the one that keeps changing, so that repaints of
  // that one and of those above it start from it.
  void DrawUnder(const std::vector<DiagramObject*>& objects, size_t run, size_t from, size_t to,
                 const QRect& area, const Rect& clipRect, const QTransform& transform);

  // What the whole picture depends on besides the objects.
  struct CanvasLook {
    QSize size;
    qreal ratio = 1.0;
    QPoint scroll;
    double scaleX = 1.0;
    double scaleY = 1.0;
    QRgb window = 0;
    Rect rect;
    Brush fill;
    Brush outline;
    Brush grid;
    double gridSize = 0.0;
    bool gridShown = false;
    friend bool operator==(const CanvasLook&, const CanvasLook&) = default;
  };
  CanvasLook CurrentLook();
  // The canvas points under the window, and the painter transform from
  // canvas points to the window's picture.
  QRectF VisibleCanvas() const;
  QTransform CanvasTransform() const;
  // The canvas fill, grid and outline.
  void PaintBackground(PainterGraphics& gm, const QRectF& clip, bool withDecorations);
  // The visible objects that meet the area, in z-order.
  std::vector<DiagramObject*> ObjectsToDraw(const Rect& clipRect);
  // Objects per drawing thread for that many objects; 0: drawn by one.
  size_t RunLength(size_t objects) const;
  // Draws runs of `per` objects, each on a transparent layer of the
  // target's size, on the drawing threads; with `reaches`, records where
  // each object's drawing reaches (by index).
  static void DrawLayers(const std::vector<DiagramObject*>& objects, size_t per,
                         const Rect& clipRect, const QTransform& transform, const QImage& target,
                         std::vector<QImage>& layers, std::vector<QRect>* reaches);

  std::unique_ptr<DiagramContainer> m_container;
  Tracking m_tracking = Tracking::None;
  bool m_trackingChanged = false;
  bool m_selecting = false;  // the canvas itself is changing the selection
  QPointF m_trackStart;      // canvas point of the press
  QPointF m_trackNow;
  int m_trackHandle = -1;
  DiagramObject* m_trackObject = nullptr;
  std::vector<std::pair<DiagramObject*, Rect>> m_trackRects;

  static constexpr unsigned kMaxDrawingThreads = 8;
  size_t m_parallelFrom = 400;
  QImage m_cache;
  // The window colour with the canvas background, under the objects.
  QImage m_background;
  // With several drawing threads, the layer of each run of objects.
  std::vector<QImage> m_layers;
  // Pictures of the window's size on which damaged objects are drawn again.
  std::vector<QImage> m_scratch;
  // The picture beneath, in m_underArea: with layers, run m_underRun's
  // objects below m_underFrom on a transparent picture; without, the
  // background and every object below m_underFrom.
  QImage m_under;
  size_t m_underRun = 0;
  size_t m_underFrom = 0;
  QRect m_underArea;
  bool m_underValid = false;
  // The lowest changed object of the last partial repaint.
  const DiagramObject* m_lastChanged = nullptr;
  // A picture beneath is drawn only when it saves drawing at least this many
  // objects.
  static constexpr size_t kUnderFrom = 8;
  // How far around the damage (window pixels) the picture beneath reaches.
  static constexpr double kUnderMargin = 64.0;
  // The objects the picture holds, in z-order, the device pixels each one's
  // drawing reaches, and the objects per layer (0: no layers).
  std::vector<DiagramObject*> m_drawn;
  std::vector<QRect> m_drawnReach;
  std::vector<Rect> m_drawnRect;  // each one's rectangle when it was drawn
  size_t m_runLength = 0;
  CanvasLook m_cacheLook;
  bool m_cacheValid = false;

  QLineEdit* m_editor = nullptr;
  DiagramObject* m_editObject = nullptr;
};

}  // namespace kit
