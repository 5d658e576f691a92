/*
 * Shows a container's objects in a scrolling window and turns mouse and key input into selection
 * changes, moves, sizing and text edits. A paint takes the objects' picture from the damage cache
 * and lays the selection frames, handles and band over it, so a change to those needs a window
 * update but no new picture. A left-button gesture runs from press to release: the press records
 * the start point and rectangles, moves set new rectangles from them, and the release ends it with
 * a notice or a band selection. The container reports back through the listener methods, which
 * drop pointers to removed objects and invalidate the cache. Mouse positions arrive in window
 * pixels and are turned into canvas points before they meet the objects.
 */
#include "platform/kit/canvas/diagram_canvas.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/files/host_files.h"
#include "platform/kit/canvas/canvas_drawing.h"
#include "platform/kit/graphics/object_drawer.h"

namespace kit {

namespace {

// Applied after the change to window pixels, so handles keep this size at every canvas scale.
constexpr double kHandleSize = 7.0;   // window pixels
constexpr double kCanvasMargin = 10;  // window pixels right and below the canvas

// Takes two opposite corners in either order, as a drag may run up or left: (50, 10) and (20, 40)
// give left 20, top 10, right 50, bottom 40.
Rect Normalized(const QPointF& a, const QPointF& b) {
  return Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
              std::max(a.y(), b.y()));
}

// A length in pixels as a whole number of pixels, rounded up. A canvas
// whose size (with the margin, or scaled) lies beyond int's range is held
// at its largest value; nothing (or not a number) is 0.
int WholePixels(double length) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  // Written as a negated comparison because a comparison with not-a-number is false, so that value
  // ends here too.
  if (!(length > 0.0)) return 0;
  // Tested before the cast, since converting a double beyond int's range is undefined. Below the
  // limit, 100.2 becomes 101.
  if (length >= static_cast<double>(kLargest)) return kLargest;
  return static_cast<int>(std::ceil(length));
}

// A picture of the whole canvas is made up to this many bytes; a larger one
// could not be kept in memory (a canvas reaching far out).
constexpr double kMaxPictureBytes = std::numeric_limits<int>::max();

// Either key alone is enough; both count the same.
bool AddsToSelection(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
}

}  // namespace

DiagramCanvas::DiagramCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
  // Plain kit objects draw with the standard drawing unless the program
  // installed its own.
  if (GetObjectDrawer() == nullptr) InstallStandardObjectDrawer();
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Move events must arrive with no button down as well, or the cursor could not follow what lies
  // under the mouse.
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // The canvas paints every pixel of its window, so nothing beneath it is
  // painted first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

// The editor is a child widget that outlives this body, so its event filter goes first and no late
// focus event reaches a half-destroyed canvas. The container is detached before it is destroyed,
// so its teardown cannot call back into the canvas.
DiagramCanvas::~DiagramCanvas() {
  if (m_editor != nullptr) m_editor->removeEventFilter(this);
  m_editObject = nullptr;
  if (m_container) {
    m_container->RemoveListener(this);
    m_container->SetTextEditHost(nullptr);
    m_container.reset();
  }
}

DiagramContainer* DiagramCanvas::GetVisualContainer() {
  if (!m_container) AdoptContainer(std::make_unique<DiagramContainer>());
  return m_container.get();
}

// The outgoing container is detached first, because the assignment below destroys it.
void DiagramCanvas::AdoptContainer(std::unique_ptr<DiagramContainer> container) {
  if (m_container) {
    m_container->RemoveListener(this);
    m_container->SetTextEditHost(nullptr);
  }
  // The gesture holds raw pointers to the old container's objects, so it must end before they are
  // deleted.
  CancelTracking();
  m_container = std::move(container);
  if (m_container) {
    m_container->AddListener(this);
    m_container->SetTextEditHost(this);
  }
  UpdateCanvas();
}

// Adds the scroll position, then divides by the scale: with scroll 100 and scale 2, window x 50 is
// canvas x 75. A scale of zero or less counts as 1, which keeps the division defined.
QPointF DiagramCanvas::ToCanvas(const QPointF& viewportPos) const {
  double sx = m_container ? m_container->GetScaleX() : 1.0;
  double sy = m_container ? m_container->GetScaleY() : 1.0;
  if (sx <= 0) sx = 1.0;
  if (sy <= 0) sy = 1.0;
  return QPointF((viewportPos.x() + horizontalScrollBar()->value()) / sx,
                 (viewportPos.y() + verticalScrollBar()->value()) / sy);
}

// The reverse of ToCanvas for scales above zero: canvas x 75 at scale 2 and scroll 100 gives 75 *
// 2 - 100 = 50.
QPointF DiagramCanvas::FromCanvas(const QPointF& canvasPoint) const {
  double sx = m_container ? m_container->GetScaleX() : 1.0;
  double sy = m_container ? m_container->GetScaleY() : 1.0;
  return QPointF(canvasPoint.x() * sx - horizontalScrollBar()->value(),
                 canvasPoint.y() * sy - verticalScrollBar()->value());
}

QPointF DiagramCanvas::CursorCanvasPos() const {
  return ToCanvas(viewport()->mapFromGlobal(QCursor::pos()));
}

// Measured from the canvas origin, not from the rectangle's left and top: a rectangle from 20 to
// 120 needs a width of 120. Edges left of or above the origin count as 0. It reads m_container
// directly, so asking for the size never creates a container.
QSizeF DiagramCanvas::ContentSize() const {
  if (!m_container) return QSizeF();
  Rect rect = m_container->GetRect();
  double right = std::max(0.0, rect.right);
  double bottom = std::max(0.0, rect.bottom);
  return QSizeF(right * m_container->GetScaleX(), bottom * m_container->GetScaleY());
}

// Unlike UpdateScrollBars alone, this also gives up the kept picture, so the next paint draws
// every part of it again.
void DiagramCanvas::UpdateCanvas() {
  InvalidateCache();
  UpdateScrollBars();
}

void DiagramCanvas::UpdateScrollBars() {
  QSizeF content = ContentSize();
  QSize view = viewport()->size();
  const int width = WholePixels(content.width() + kCanvasMargin);
  const int height = WholePixels(content.height() + kCanvasMargin);
  // The range is what does not fit: content 1000 wide plus the margin of 10 in a window of 800
  // scrolls from 0 to 210. When everything fits the range is 0 to 0 and Qt hides the bar.
  horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
  horizontalScrollBar()->setPageStep(view.width());
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
  verticalScrollBar()->setPageStep(view.height());
  verticalScrollBar()->setSingleStep(20);
  viewport()->update();
}

void DiagramCanvas::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateCanvas();
}

void DiagramCanvas::scrollContentsBy(int, int) {
  // The editor is placed in window pixels, so it has to be set again from its object's rectangle
  // whenever the scroll position changes.
  if (m_editor != nullptr && m_editObject != nullptr) {
    QRectF r(FromCanvas(ToQRect(m_editObject->GetRect()).topLeft()),
             FromCanvas(ToQRect(m_editObject->GetRect()).bottomRight()));
    m_editor->setGeometry(r.toAlignedRect());
  }
  // No invalidation is needed: the scroll position is part of the look, so the cache sees the
  // change itself.
  viewport()->update();
}

// ---- painting ----

void DiagramCanvas::PaintCanvas(QPainter& painter, const QRectF& clip, bool withDecorations) {
  // The kit:: prefix selects the free function; the plain name would find this member.
  kit::PaintCanvas(painter, *GetVisualContainer(), clip, withDecorations, m_parallelFrom);
}

// Collects what the picture depends on besides the objects. A new setting that affects the drawing
// must also go into CanvasLook, or the cache would keep showing a picture made with the old value.
CanvasView DiagramCanvas::CurrentView() {
  DiagramContainer* container = GetVisualContainer();
  CanvasView view;
  view.container = container;
  view.visible = VisibleCanvas();
  view.transform = CanvasTransform();
  view.parallelFrom = m_parallelFrom;
  CanvasLook& look = view.look;
  // In device pixels: a viewport of 800 by 600 at ratio 1.5 needs a picture of 1200 by 900.
  look.size = viewport()->size() * viewport()->devicePixelRatioF();
  look.ratio = viewport()->devicePixelRatioF();
  look.scroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  look.scaleX = container->GetScaleX();
  look.scaleY = container->GetScaleY();
  look.window = palette().color(QPalette::Mid).rgba();
  look.rect = container->GetRect();
  look.fill = container->GetFillBrush();
  look.outline = container->GetOutlineBrush();
  look.grid = container->GetGridBrush();
  look.gridSize = container->GetGridSize();
  look.gridShown = container->IsGridShown();
  return view;
}

// At scroll 100 and scale 2, a window 800 wide covers canvas x from 50 to 450.
QRectF DiagramCanvas::VisibleCanvas() const {
  return QRectF(ToCanvas(QPointF(0, 0)), ToCanvas(QPointF(viewport()->width(), viewport()->height())));
}

QTransform DiagramCanvas::CanvasTransform() const {
  double sx = m_container && m_container->GetScaleX() > 0 ? m_container->GetScaleX() : 1.0;
  double sy = m_container && m_container->GetScaleY() > 0 ? m_container->GetScaleY() : 1.0;
  QTransform transform;
  // QTransform applies the later call to a point first, so points are scaled and then shifted, as
  // in FromCanvas. In the other order the scroll would be scaled too: canvas x 75 at scale 2 and
  // scroll 100 would land at -50 instead of 50.
  transform.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  transform.scale(sx, sy);
  return transform;
}

void DiagramCanvas::paintEvent(QPaintEvent*) {
  DiagramContainer* container = GetVisualContainer();
  const QImage& picture = m_cache.Picture(CurrentView());
  QPainter painter(viewport());
  painter.drawImage(QPointF(0, 0), picture);

  // Selection and tracking feedback, in window pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Drawn afresh on each paint and never into the cached picture, which is why selection changes
  // leave the cache valid.
  for (DiagramObject* object : container->GetSelection()) {
    QRectF r(FromCanvas(ToQRect(object->GetRect()).topLeft()),
             FromCanvas(ToQRect(object->GetRect()).bottomRight()));
    painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(QColor(255, 255, 255));
    for (int handle = 0; handle < 8; ++handle) {
      painter.drawRect(HandleRect(object->GetRect(), handle));
    }
  }
  if (m_tracking == Tracking::Rubber) {
    // The band is kept in canvas points, so it stays on the same part of the canvas if the window
    // scrolls during the drag.
    QRectF band(FromCanvas(m_trackStart), FromCanvas(m_trackNow));
    painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DotLine));
    painter.setBrush(QColor(0, 120, 215, 40));
    painter.drawRect(band.normalized());
  }
}

// Draws at 1:1 whatever the container's scale, with the rectangle's top left corner at pixel (0,
// 0). An empty canvas without objects leaves a zero size and returns a null picture.
QImage DiagramCanvas::RenderToImage() {
  DiagramContainer* container = GetVisualContainer();
  Rect rect = container->GetRect();
  if (rect.IsEmpty()) {
    // No canvas size: the picture holds every object.
    for (int i = 0; i < container->GetCount(); ++i) {
      const Rect& r = container->GetObject(i)->GetRect();
      if (i == 0) {
        rect = r;
      } else {
        rect = Rect(std::min(rect.left, r.left), std::min(rect.top, r.top),
                    std::max(rect.right, r.right), std::max(rect.bottom, r.bottom));
      }
    }
  }
  const int width = WholePixels(rect.Width());
  const int height = WholePixels(rect.Height());
  if (width <= 0 || height <= 0) return QImage();
  // Four bytes per pixel, multiplied as doubles so that the product cannot overflow int: 30000 by
  // 30000 makes 3.6e9 bytes, above the limit, and gives a null picture.
  if (4.0 * width * height > kMaxPictureBytes) return QImage();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(-rect.left, -rect.top);
  PaintCanvas(painter, ToQRect(rect), false);
  // Ends the painting before the image is handed out.
  painter.end();
  return image;
}

bool DiagramCanvas::ExportToImage(const QString& path) {
  QImage image = RenderToImage();
  if (image.isNull()) return false;
  // Encoded in memory (the format from the name's extension, as a plain
  // save picks it) and written through the host-file layer, so a failed
  // write leaves an older picture of that name as it was.
  const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
  if (format.isEmpty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // A format Qt cannot write fails here, before the file is touched.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) return false;
  const QByteArray native = QFile::encodeName(path);
  return platform::WriteWholeFile(native.toStdString(), bytes.constData(),
                                  static_cast<std::size_t>(bytes.size()));
}

void DiagramCanvas::CopyToClipboard() {
  QImage image = RenderToImage();
  // Without a picture the clipboard keeps what it held.
  if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

// ---- hit testing of handles ----

QRectF DiagramCanvas::HandleRect(const Rect& rect, int handle) const {
  QPointF tl = FromCanvas(QPointF(rect.left, rect.top));
  QPointF br = FromCanvas(QPointF(rect.right, rect.bottom));
  double xs[3] = {tl.x(), (tl.x() + br.x()) / 2.0, br.x()};
  double ys[3] = {tl.y(), (tl.y() + br.y()) / 2.0, br.y()};
  // Handle numbers run clockwise from the top left; the two tables turn one into a column and a
  // row. Handle 3 has column 2 and row 1, the middle of the right edge.
  static const int column[8] = {0, 1, 2, 2, 2, 1, 0, 0};
  static const int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
  double half = kHandleSize / 2.0;
  // Rounded down to whole pixels so the squares stay sharp: an edge at 100 gives 100 - 3.5 = 96.5,
  // so the square starts at 96.
  return QRectF(std::floor(xs[column[handle]] - half), std::floor(ys[row[handle]] - half),
                kHandleSize, kHandleSize);
}

int DiagramCanvas::HandleAt(const QPointF& viewportPos, DiagramObject** object) const {
  if (!m_container) return -1;
  const auto& selection = m_container->GetSelection();
  // Goes backwards because paintEvent draws the selection forwards: where handles overlap, the one
  // painted last is found first.
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    for (int handle = 0; handle < 8; ++handle) {
      // One pixel more on each side makes the 7 pixel square a 9 pixel target.
      if (HandleRect((*it)->GetRect(), handle).adjusted(-1, -1, 1, 1).contains(viewportPos)) {
        *object = *it;
        return handle;
      }
    }
  }
  // Here the caller's object pointer is left as it was, so it may be used only when the result is
  // 0 or more.
  return -1;
}

QCursor DiagramCanvas::CursorAt(const QPointF& canvasPoint) {
  DiagramObject* object = nullptr;
  int handle = HandleAt(FromCanvas(canvasPoint), &object);
  // Handles come before the object under them, in the same order as a press tests them. Opposite
  // handles share a cursor.
  switch (handle) {
    case 0:
    case 4:
      return Qt::SizeFDiagCursor;
    case 2:
    case 6:
      return Qt::SizeBDiagCursor;
    case 1:
    case 5:
      return Qt::SizeVerCursor;
    case 3:
    case 7:
      return Qt::SizeHorCursor;
    default:
      break;
  }
  if (m_container != nullptr) {
    DiagramObject* hit = m_container->HitTest({canvasPoint.x(), canvasPoint.y()});
    if (hit != nullptr && m_container->IsSelected(hit)) return Qt::SizeAllCursor;
  }
  return Qt::ArrowCursor;
}

// ---- mouse ----

bool DiagramCanvas::OnCanvasMouseDown(const QPointF&, Qt::KeyboardModifiers) { return false; }

// Safe to call with no gesture running. Objects already moved or sized stay where they are; only
// the record of the gesture is dropped.
void DiagramCanvas::CancelTracking() {
  // Read before the reset, because a visible band must be erased by a repaint.
  bool rubber = m_tracking == Tracking::Rubber;
  m_tracking = Tracking::None;
  m_trackingChanged = false;
  m_trackObject = nullptr;
  m_trackHandle = -1;
  m_trackRects.clear();
  if (rubber) viewport()->update();
}

void DiagramCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  QPointF pos = event->position();
  QPointF point = ToCanvas(pos);
  // Done before the hook and the hit test, so both see the object with its new text.
  if (IsEditing()) EndEditing(true);
  if (OnCanvasMouseDown(point, event->modifiers())) return;
  DiagramContainer* container = GetVisualContainer();
  CancelTracking();
  m_trackStart = m_trackNow = point;
  // Marks the selection changes below as the canvas's own; without it OnSelectionChanged would
  // cancel a gesture. Each way out from here must clear it again.
  m_selecting = true;

  DiagramObject* handleObject = nullptr;
  int handle = HandleAt(pos, &handleObject);
  // With Ctrl or Shift held a handle is ignored, and the press goes on to the object under it.
  if (handle >= 0 && !AddsToSelection(event->modifiers())) {
    m_tracking = Tracking::Size;
    m_trackHandle = handle;
    m_trackObject = handleObject;
    m_trackRects.emplace_back(handleObject, handleObject->GetRect());
    m_selecting = false;
    return;
  }
  DiagramObject* hit = container->HitTest({point.x(), point.y()});
  if (hit != nullptr) {
    // Adding or taking out starts no drag. In a single-selection container the keys have no effect
    // on this choice, and the press selects and moves as a plain one does.
    if (AddsToSelection(event->modifiers()) && !container->IsSingleSelection()) {
      if (container->IsSelected(hit)) {
        container->Unselect(hit);
      } else {
        container->Select(hit);
      }
    } else {
      // A press on an object already selected keeps the whole selection, so that all of it can be
      // dragged together.
      if (!container->IsSelected(hit)) {
        container->ClearSelection(false);
        container->Select(hit);
      }
      m_tracking = Tracking::Move;
      // The starting rectangles are stored, as each move is worked out from them and not from the
      // last position.
      for (DiagramObject* object : container->GetSelection()) {
        m_trackRects.emplace_back(object, object->GetRect());
      }
    }
  } else {
    if (!AddsToSelection(event->modifiers())) container->ClearSelection();
    m_tracking = Tracking::Rubber;
  }
  m_selecting = false;
  viewport()->update();
}

void DiagramCanvas::mouseMoveEvent(QMouseEvent* event) {
  QPointF point = ToCanvas(event->position());
  if (m_tracking == Tracking::None || (event->buttons() & Qt::LeftButton) == 0) {
    // The button came up without a release reaching the canvas, so the gesture ends here without a
    // moved-or-sized notice.
    if (m_tracking != Tracking::None) CancelTracking();
    viewport()->setCursor(CursorAt(point));
    return;
  }
  m_trackNow = point;
  // Measured from the press and rounded to whole canvas points, so rounding errors do not add up
  // over many moves. At scale 2, a drag of 5 window pixels is 2.5 points and moves the object by
  // 3.
  double dx = std::round(point.x() - m_trackStart.x());
  double dy = std::round(point.y() - m_trackStart.y());
  switch (m_tracking) {
    case Tracking::Move:
      // Nothing happens until the drag reaches a whole point. Once objects have moved, a distance
      // of 0 must still be applied, or they could not be dragged back to their start.
      if (dx == 0 && dy == 0 && !m_trackingChanged) return;
      for (auto& [object, start] : m_trackRects) {
        Rect r = start;
        r.Offset(dx, dy);
        object->SetRect(r, false);
      }
      m_trackingChanged = true;
      break;
    case Tracking::Size: {
      if (dx == 0 && dy == 0 && !m_trackingChanged) return;
      // Only the object whose handle was pressed is sized, even when several are selected.
      Rect r = m_trackRects.front().second;
      int h = m_trackHandle;
      // The dragged edge stops one point short of the opposite one, so the rectangle never turns
      // over: left 10, right 50 and dx 60 give min(70, 49) = 49.
      if (h == 0 || h == 6 || h == 7) r.left = std::min(r.left + dx, r.right - 1);
      if (h == 2 || h == 3 || h == 4) r.right = std::max(r.right + dx, r.left + 1);
      if (h == 0 || h == 1 || h == 2) r.top = std::min(r.top + dy, r.bottom - 1);
      if (h == 4 || h == 5 || h == 6) r.bottom = std::max(r.bottom + dy, r.top + 1);
      m_trackObject->SetRect(r, false);
      m_trackingChanged = true;
      break;
    }
    case Tracking::Rubber:
    case Tracking::None:
      break;
  }
  viewport()->update();
}

void DiagramCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  Tracking tracking = m_tracking;
  bool changed = m_trackingChanged;
  QPointF start = m_trackStart;
  QPointF end = ToCanvas(event->position());
  // Resets the gesture fields, so the values needed below were copied first.
  CancelTracking();
  DiagramContainer* container = GetContainerIfAny();
  if (container == nullptr) return;
  if (tracking == Tracking::Rubber) {
    Rect band = Normalized(start, end);
    // A band of at most one point in both directions counts as a click and selects nothing. One
    // long side is enough: 30 wide and 0 high still selects.
    if (band.Width() > 1 || band.Height() > 1) {
      m_selecting = true;
      container->SelectInRect(band);
      m_selecting = false;
    }
    viewport()->update();
  } else if ((tracking == Tracking::Move || tracking == Tracking::Size) && changed) {
    container->NotifyPositionSizeChanged();
    // The moves already repainted what the objects covered.
    UpdateScrollBars();
  }
}

void DiagramCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  DiagramContainer* container = GetVisualContainer();
  if (!container->IsInplaceEditEnabled()) return;
  QPointF point = ToCanvas(event->position());
  DiagramObject* hit = container->HitTest({point.x(), point.y()});
  if (hit != nullptr) StartEditing(hit);
}

// ---- in-place text editing ----

bool DiagramCanvas::IsEditing() const { return m_editor != nullptr && m_editObject != nullptr; }

QWidget* DiagramCanvas::GetEditWindow() const { return IsEditing() ? m_editor : nullptr; }

bool DiagramCanvas::StartEditing(DiagramObject* object) {
  // Only shapes held by this canvas's own container can be edited.
  if (object == nullptr || dynamic_cast<DiagramShape*>(object) == nullptr) return false;
  if (m_container == nullptr || !m_container->Contains(object)) return false;
  // An edit still open on another object is saved before its pointer is replaced.
  if (IsEditing()) EndEditing(true);
  CancelTracking();
  if (m_editor == nullptr) {
    // Made once and then hidden and shown again. As a child of the viewport it shares its
    // coordinates, and Qt deletes it with the viewport.
    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(true);
    m_editor->installEventFilter(this);
  }
  m_editObject = object;
  const TextItem* item = object->GetTextItem(0);
  m_editor->setText(QString::fromStdString(item != nullptr ? item->GetText() : std::string()));
  QRectF r(FromCanvas(ToQRect(object->GetRect()).topLeft()),
           FromCanvas(ToQRect(object->GetRect()).bottomRight()));
  m_editor->setGeometry(r.toAlignedRect());
  m_editor->selectAll();
  m_editor->show();
  m_editor->setFocus(Qt::OtherFocusReason);
  return true;
}

void DiagramCanvas::EndEditing(bool save) {
  if (!IsEditing()) return;
  DiagramObject* object = m_editObject;
  // Cleared before the editor is hidden: hiding it takes the focus away, and the focus-out event
  // would otherwise come back through eventFilter and end the same edit twice.
  m_editObject = nullptr;
  std::string text = m_editor->text().toStdString();
  m_editor->hide();
  if (save) {
    const TextItem* item = object->GetTextItem(0);
    Color color = item != nullptr ? item->GetTextColor() : Color(0, 0, 0, 1);
    // Unchanged text sets nothing and emits nothing. A shape without a text item gets one even
    // when the editor is empty.
    if (item == nullptr || item->GetText() != text) {
      object->SetTextItem(0, text, color);
      emit textEdited(object);
    }
  }
  setFocus(Qt::OtherFocusReason);
  viewport()->update();
}

bool DiagramCanvas::eventFilter(QObject* watched, QEvent* event) {
  // Once editing has ended, the hidden editor's events pass through untouched.
  if (watched == m_editor && IsEditing()) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          return true;  // Tab does not leave the editor
        case Qt::Key_Return:
        case Qt::Key_Enter:
          EndEditing(true);
          // Returning true keeps the key from the editor, which has just been hidden.
          return true;
        case Qt::Key_Escape:
          EndEditing(false);
          return true;
        default:
          break;
      }
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      // A menu opened over the editor (the menu bar, the editor's own menu)
      // leaves the editing on: its commands work on the text being edited.
      EndEditing(true);
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- container notices ----

void DiagramCanvas::OnObjectsRemoved(DiagramContainer&, const std::vector<DiagramObject*>& objects) {
  for (DiagramObject* object : objects) {
    if (object == m_editObject) {
      m_editObject = nullptr;
      if (m_editor != nullptr) m_editor->hide();
    }
    bool tracked = object == m_trackObject ||
                   std::any_of(m_trackRects.begin(), m_trackRects.end(),
                               [object](const auto& entry) { return entry.first == object; });
    // One removed object ends the whole gesture, since the next move would write through its
    // pointer.
    if (tracked) CancelTracking();
  }
  InvalidateCache();
  // Sent after the canvas has let go of the removed objects, so a connected slot finds no edit or
  // gesture on them.
  emit objectsRemoved();
  viewport()->update();
}

void DiagramCanvas::OnObjectAdded(DiagramContainer&, DiagramObject*) {
  InvalidateCache();
  viewport()->update();
}

void DiagramCanvas::OnSelectionChanged(DiagramContainer&) {
  // A selection changed by someone else ends a gesture of the old one.
  if (!m_selecting && m_tracking != Tracking::None) CancelTracking();
  emit selectionChanged();
  viewport()->update();
}

void DiagramCanvas::OnPositionSizeChanged(DiagramContainer&) { emit positionSizeChanged(); }

// The frames and handles are not part of the cached picture, so it stays valid.
void DiagramCanvas::OnSelectionRedraw(DiagramContainer&) { viewport()->update(); }

void DiagramCanvas::OnRedraw(DiagramContainer&) {
  // The edited object may have moved or the scale may have changed, so the editor is fitted to its
  // rectangle again.
  if (m_editor != nullptr && m_editObject != nullptr) {
    QRectF r(FromCanvas(ToQRect(m_editObject->GetRect()).topLeft()),
             FromCanvas(ToQRect(m_editObject->GetRect()).bottomRight()));
    m_editor->setGeometry(r.toAlignedRect());
  }
  UpdateCanvas();
}

}  // namespace kit
