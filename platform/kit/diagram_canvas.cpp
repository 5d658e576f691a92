#include "platform/kit/diagram_canvas.h"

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
#include <QRegion>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/files/host_files.h"
#include "platform/kit/painter_graphics.h"
#include "platform/kit/object_drawer.h"

namespace kit {

namespace {

constexpr double kHandleSize = 7.0;   // window pixels
constexpr double kCanvasMargin = 10;  // window pixels right and below the canvas

Rect ToRect(const QRectF& r) { return Rect(r.left(), r.top(), r.right(), r.bottom()); }

QRectF ToQRect(const Rect& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

Rect Normalized(const QPointF& a, const QPointF& b) {
  return Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
              std::max(a.y(), b.y()));
}

// A length in pixels as a whole number of pixels, rounded up. A canvas
// whose size (with the margin, or scaled) lies beyond int's range is held
// at its largest value; nothing (or not a number) is 0.
int WholePixels(double length) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  if (!(length > 0.0)) return 0;
  if (length >= static_cast<double>(kLargest)) return kLargest;
  return static_cast<int>(std::ceil(length));
}

// A picture of the whole canvas is made up to this many bytes; a larger one
// could not be kept in memory (a canvas reaching far out).
constexpr double kMaxPictureBytes = std::numeric_limits<int>::max();

bool AddsToSelection(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
}

// Threads that draw parts of a large canvas. They are kept from paint to
// paint (and with them what the text drawing keeps per thread) and end with
// the program.
class DrawingThreads {
 public:
  // The pool, grown to at least `count` threads.
  explicit DrawingThreads(unsigned count) {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    while (Shared().threads.size() < count) {
      Shared().threads.emplace_back([] { Work(); });
      Shared().threads.back().detach();
    }
  }
  // Runs every job on the pool and returns when all have finished.
  void Run(std::vector<std::function<void()>>& jobs) {
    struct Batch {
      std::mutex mutex;
      std::condition_variable finished;
      size_t left = 0;
    } batch;
    batch.left = jobs.size();
    {
      std::lock_guard<std::mutex> lock(Shared().mutex);
      for (auto& job : jobs) {
        Shared().queue.push_back([&batch, &job] {
          job();
          std::lock_guard<std::mutex> done(batch.mutex);
          if (--batch.left == 0) batch.finished.notify_one();
        });
      }
    }
    Shared().wake.notify_all();
    std::unique_lock<std::mutex> lock(batch.mutex);
    batch.finished.wait(lock, [&batch] { return batch.left == 0; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> threads;
  };
  static State& Shared() {
    static State* state = new State;  // never destroyed: the threads outlive main
    return *state;
  }
  static void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(Shared().mutex);
        Shared().wake.wait(lock, [] { return !Shared().queue.empty(); });
        job = std::move(Shared().queue.front());
        Shared().queue.pop_front();
      }
      job();
    }
  }
};

}  // namespace

DiagramCanvas::DiagramCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
  // Plain kit objects draw with the standard drawing unless the program
  // installed its own.
  if (GetObjectDrawer() == nullptr) InstallStandardObjectDrawer();
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // The canvas paints every pixel of its window, so nothing beneath it is
  // painted first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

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

void DiagramCanvas::AdoptContainer(std::unique_ptr<DiagramContainer> container) {
  if (m_container) {
    m_container->RemoveListener(this);
    m_container->SetTextEditHost(nullptr);
  }
  CancelTracking();
  m_container = std::move(container);
  if (m_container) {
    m_container->AddListener(this);
    m_container->SetTextEditHost(this);
  }
  UpdateCanvas();
}

QPointF DiagramCanvas::ToCanvas(const QPointF& viewportPos) const {
  double sx = m_container ? m_container->GetScaleX() : 1.0;
  double sy = m_container ? m_container->GetScaleY() : 1.0;
  if (sx <= 0) sx = 1.0;
  if (sy <= 0) sy = 1.0;
  return QPointF((viewportPos.x() + horizontalScrollBar()->value()) / sx,
                 (viewportPos.y() + verticalScrollBar()->value()) / sy);
}

QPointF DiagramCanvas::FromCanvas(const QPointF& canvasPoint) const {
  double sx = m_container ? m_container->GetScaleX() : 1.0;
  double sy = m_container ? m_container->GetScaleY() : 1.0;
  return QPointF(canvasPoint.x() * sx - horizontalScrollBar()->value(),
                 canvasPoint.y() * sy - verticalScrollBar()->value());
}

QPointF DiagramCanvas::CursorCanvasPos() const {
  return ToCanvas(viewport()->mapFromGlobal(QCursor::pos()));
}

QSizeF DiagramCanvas::ContentSize() const {
  if (!m_container) return QSizeF();
  Rect rect = m_container->GetRect();
  double right = std::max(0.0, rect.right);
  double bottom = std::max(0.0, rect.bottom);
  return QSizeF(right * m_container->GetScaleX(), bottom * m_container->GetScaleY());
}

void DiagramCanvas::UpdateCanvas() {
  InvalidateCache();
  UpdateScrollBars();
}

void DiagramCanvas::UpdateScrollBars() {
  QSizeF content = ContentSize();
  QSize view = viewport()->size();
  const int width = WholePixels(content.width() + kCanvasMargin);
  const int height = WholePixels(content.height() + kCanvasMargin);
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
  if (m_editor != nullptr && m_editObject != nullptr) {
    QRectF r(FromCanvas(ToQRect(m_editObject->GetRect()).topLeft()),
             FromCanvas(ToQRect(m_editObject->GetRect()).bottomRight()));
    m_editor->setGeometry(r.toAlignedRect());
  }
  viewport()->update();
}

// ---- painting ----

void DiagramCanvas::PaintBackground(PainterGraphics& gm, const QRectF& clip, bool withDecorations) {
  DiagramContainer* container = GetVisualContainer();
  Rect rect = container->GetRect();
  if (rect.IsEmpty()) return;
  gm.FillRectangle(rect, container->GetFillBrush());
  if (withDecorations && container->IsGridShown() && container->GetGridSize() >= 2.0) {
    const Brush& grid = container->GetGridBrush();
    double step = container->GetGridSize();
    for (double x = rect.left + step; x < rect.right; x += step) {
      if (x < clip.left() - 1 || x > clip.right() + 1) continue;
      gm.DrawLine({x, rect.top}, {x, rect.bottom}, grid, 1.0);
    }
    for (double y = rect.top + step; y < rect.bottom; y += step) {
      if (y < clip.top() - 1 || y > clip.bottom() + 1) continue;
      gm.DrawLine({rect.left, y}, {rect.right, y}, grid, 1.0);
    }
  }
  if (!container->GetOutlineBrush().IsEmpty()) {
    gm.DrawRectangle(rect, container->GetOutlineBrush(), 1.0);
  }
}

std::vector<DiagramObject*> DiagramCanvas::ObjectsToDraw(const Rect& clipRect) {
  DiagramContainer* container = GetVisualContainer();
  std::vector<DiagramObject*> objects;
  objects.reserve(static_cast<size_t>(container->GetCount()));
  for (int i = 0; i < container->GetCount(); ++i) {
    DiagramObject* object = container->GetObject(i);
    if (object == nullptr || !object->IsVisible()) continue;
    const Rect& r = object->GetRect();
    // Objects that lie wholly outside the area to paint are passed over.
    if (r.right + 2 < clipRect.left || r.left - 2 > clipRect.right || r.bottom + 2 < clipRect.top ||
        r.top - 2 > clipRect.bottom) {
      continue;
    }
    objects.push_back(object);
  }
  return objects;
}

size_t DiagramCanvas::RunLength(size_t objects) const {
  // Large designs on a picture are drawn by several threads at once: each
  // draws a run of objects that follow each other in z-order onto a layer of
  // its own, and the layers are laid over the picture in z-order. Every
  // object is drawn by one thread only.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = std::min(cores, kMaxDrawingThreads);
  if (m_parallelFrom == 0 || objects < m_parallelFrom || threads <= 1) return 0;
  return (objects + threads - 1) / threads;
}

void DiagramCanvas::PaintCanvas(QPainter& painter, const QRectF& clip, bool withDecorations) {
  PainterGraphics gm(painter);
  PaintBackground(gm, clip, withDecorations);
  Rect clipRect = ToRect(clip);
  std::vector<DiagramObject*> objects = ObjectsToDraw(clipRect);
  QPaintDevice* device = painter.device();
  const size_t per = RunLength(objects.size());
  if (per > 0 && device != nullptr && device->devType() == QInternal::Image) {
    const auto* target = static_cast<const QImage*>(device);
    std::vector<QImage> layers;
    DrawLayers(objects, per, clipRect, painter.worldTransform(), *target, layers, nullptr);
    painter.save();
    painter.resetTransform();
    for (const QImage& layer : layers) {
      if (!layer.isNull()) painter.drawImage(QPointF(0, 0), layer);
    }
    painter.restore();
    return;
  }
  for (DiagramObject* object : objects) object->OnDraw(&gm, clipRect, kDrawStatic);
}

namespace {

// Draws the object, returning the device pixels its drawing reaches.
QRect DrawAndReach(PainterGraphics& gm, DiagramObject* object, const Rect& clip) {
  QRectF reach;
  gm.RecordReach(&reach);
  object->OnDraw(&gm, clip, kDrawStatic);
  gm.RecordReach(nullptr);
  return reach.isEmpty() ? QRect() : reach.toAlignedRect();
}

// Pixels of `area` copied from `from` into `to` as they are (both of one
// size and format).
void CopyPixels(const QImage& from, QImage& to, const QRect& area) {
  const QRect r = area & to.rect() & from.rect();
  if (r.isEmpty()) return;
  const int depth = to.depth() / 8;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    std::memcpy(to.scanLine(y) + r.left() * depth, from.constScanLine(y) + r.left() * depth,
                static_cast<size_t>(r.width() * depth));
  }
}

void ClearPixels(QImage& image, const QRect& area) {
  const QRect r = area & image.rect();
  if (r.isEmpty()) return;
  const int depth = image.depth() / 8;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    std::memset(image.scanLine(y) + r.left() * depth, 0, static_cast<size_t>(r.width() * depth));
  }
}

}  // namespace

void DiagramCanvas::DrawLayers(const std::vector<DiagramObject*>& objects, size_t per,
                               const Rect& clipRect, const QTransform& transform,
                               const QImage& target, std::vector<QImage>& layers,
                               std::vector<QRect>* reaches) {
  const size_t runs = (objects.size() + per - 1) / per;
  layers.resize(runs);
  std::vector<std::function<void()>> jobs;
  for (size_t t = 0; t < runs; ++t) {
    const size_t from = t * per;
    const size_t to = std::min(objects.size(), from + per);
    if (layers[t].size() != target.size() || layers[t].format() != QImage::Format_ARGB32_Premultiplied) {
      layers[t] = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
    }
    layers[t].setDevicePixelRatio(target.devicePixelRatio());
    layers[t].fill(Qt::transparent);
    jobs.emplace_back([&layers, &objects, &transform, &clipRect, reaches, t, from, to] {
      QPainter layerPainter(&layers[t]);
      layerPainter.setWorldTransform(transform);
      PainterGraphics layerGm(layerPainter);
      for (size_t i = from; i < to; ++i) {
        if (reaches != nullptr) {
          (*reaches)[i] = DrawAndReach(layerGm, objects[i], clipRect);
        } else {
          objects[i]->OnDraw(&layerGm, clipRect, kDrawStatic);
        }
      }
    });
  }
  DrawingThreads(static_cast<unsigned>(jobs.size())).Run(jobs);
}

DiagramCanvas::CanvasLook DiagramCanvas::CurrentLook() {
  DiagramContainer* container = GetVisualContainer();
  CanvasLook look;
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
  return look;
}

bool DiagramCanvas::CacheIsCurrent() {
  if (!m_cacheValid || m_container == nullptr) return false;
  if (!(CurrentLook() == m_cacheLook)) return false;
  // An object changed through its setters since it was last drawn.
  for (int i = 0; i < m_container->GetCount(); ++i) {
    if (m_container->GetObject(i)->IsChanged()) return false;
  }
  return true;
}

QRectF DiagramCanvas::VisibleCanvas() const {
  return QRectF(ToCanvas(QPointF(0, 0)), ToCanvas(QPointF(viewport()->width(), viewport()->height())));
}

QTransform DiagramCanvas::CanvasTransform() const {
  double sx = m_container && m_container->GetScaleX() > 0 ? m_container->GetScaleX() : 1.0;
  double sy = m_container && m_container->GetScaleY() > 0 ? m_container->GetScaleY() : 1.0;
  QTransform transform;
  transform.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  transform.scale(sx, sy);
  return transform;
}

void DiagramCanvas::RenderCache() {
  DiagramContainer* container = GetVisualContainer();
  const qreal ratio = viewport()->devicePixelRatioF();
  QSize size = viewport()->size() * ratio;
  for (QImage* image : {&m_cache, &m_background}) {
    if (image->size() != size) {
      *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
      image->setDevicePixelRatio(ratio);
    }
  }
  m_background.fill(palette().color(QPalette::Mid));
  const QRectF visible = VisibleCanvas();
  const Rect clipRect = ToRect(visible);
  const QTransform transform = CanvasTransform();
  {
    QPainter painter(&m_background);
    painter.setWorldTransform(transform);
    PainterGraphics gm(painter);
    PaintBackground(gm, visible, true);
  }
  CopyPixels(m_background, m_cache, m_cache.rect());
  m_drawn = ObjectsToDraw(clipRect);
  m_drawnReach.assign(m_drawn.size(), QRect());
  m_drawnRect.resize(m_drawn.size());
  for (size_t i = 0; i < m_drawn.size(); ++i) m_drawnRect[i] = m_drawn[i]->GetRect();
  m_runLength = RunLength(m_drawn.size());
  if (m_runLength > 0) {
    DrawLayers(m_drawn, m_runLength, clipRect, transform, m_cache, m_layers, &m_drawnReach);
    QPainter painter(&m_cache);
    for (const QImage& layer : m_layers) painter.drawImage(QPointF(0, 0), layer);
  } else {
    m_layers.clear();
    m_layers.shrink_to_fit();
    QPainter painter(&m_cache);
    painter.setWorldTransform(transform);
    PainterGraphics gm(painter);
    for (size_t i = 0; i < m_drawn.size(); ++i) m_drawnReach[i] = DrawAndReach(gm, m_drawn[i], clipRect);
  }
  // Objects outside the window were not drawn; they are current all the same.
  for (int i = 0; i < container->GetCount(); ++i) container->GetObject(i)->SetChanged(false);
  m_cacheLook = CurrentLook();
  m_cacheValid = true;
  m_underValid = false;
  m_lastChanged = nullptr;
}

bool DiagramCanvas::RepaintChanged() {
  DiagramContainer* container = GetVisualContainer();
  if (!m_cacheValid || !(CurrentLook() == m_cacheLook)) return false;
  const Rect clipRect = ToRect(VisibleCanvas());
  // The same objects in the same order as the picture holds, in runs of the
  // same length: only their drawings may have changed.
  const std::vector<DiagramObject*> objects = ObjectsToDraw(clipRect);
  if (objects != m_drawn || RunLength(objects.size()) != m_runLength) return false;
  // When many changed, the whole picture is drawn again straight away.
  std::vector<size_t> changed;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsChanged()) changed.push_back(i);
  }
  if (changed.size() * 4 > objects.size() + 4) return false;

  // The damage: where the changed objects drew before, and where they are
  // expected to draw now (what they drew, carried along with their edges).
  // Drawing them again tells where they do draw; what lies beyond the
  // expectation is repaired by a second pass.
  const QTransform transform = CanvasTransform();
  const qreal ratio = m_cache.devicePixelRatio();
  const QTransform toDevice = transform * QTransform::fromScale(ratio, ratio);
  const QRect window = m_cache.rect();
  QRegion damage;
  for (size_t i : changed) {
    const QRect before = m_drawnReach[i];
    // Nothing drawn before: no telling where it draws now.
    if (before.isEmpty()) return false;
    const Rect& from = m_drawnRect[i];
    const Rect& to = objects[i]->GetRect();
    const QPoint nearEdge = (toDevice.map(QPointF(to.left, to.top)) -
                             toDevice.map(QPointF(from.left, from.top))).toPoint();
    const QPoint farEdge = (toDevice.map(QPointF(to.right, to.bottom)) -
                            toDevice.map(QPointF(from.right, from.bottom))).toPoint();
    const QRect expected =
        before.translated(nearEdge).united(before.translated(farEdge)).adjusted(-2, -2, 2, 2);
    // Drawn again only where it shows in the window.
    if ((expected & window).isEmpty()) return false;
    damage += before;
    damage += expected;
    m_drawnReach[i] = expected;
    m_drawnRect[i] = to;
  }
  damage &= window;
  // The same object changing again (a move or sizing under way): what lies
  // beneath it in its run is worth keeping.
  const bool again = objects[changed.front()] == m_lastChanged;
  m_lastChanged = objects[changed.front()];
  bool done = RedrawDamage(objects, changed, damage, clipRect, transform, again);
  if (done) {
    QRegion reached;
    for (size_t i : changed) reached += m_drawnReach[i];
    const QRegion beyond = (reached & window) - damage;
    if (!beyond.isEmpty()) done = RedrawDamage(objects, changed, beyond, clipRect, transform, false);
  }
  // Objects outside the window were not drawn; they are current all the same.
  for (int i = 0; i < container->GetCount(); ++i) container->GetObject(i)->SetChanged(false);
  return done;
}

void DiagramCanvas::DrawUnder(const std::vector<DiagramObject*>& objects, size_t run, size_t from,
                              size_t to, const QRect& area, const Rect& clipRect,
                              const QTransform& transform) {
  if (m_under.size() != m_cache.size()) {
    m_under = QImage(m_cache.size(), QImage::Format_ARGB32_Premultiplied);
  }
  m_under.setDevicePixelRatio(m_cache.devicePixelRatio());
  if (m_runLength > 0) {
    ClearPixels(m_under, area);
  } else {
    CopyPixels(m_background, m_under, area);
  }
  {
    QPainter painter(&m_under);
    painter.setWorldTransform(transform);
    PainterGraphics gm(painter);
    for (size_t i = from; i < to; ++i) {
      if (m_drawnReach[i].isEmpty() || !m_drawnReach[i].intersects(area)) continue;
      m_drawnReach[i] = DrawAndReach(gm, objects[i], clipRect);
      m_drawnRect[i] = objects[i]->GetRect();
    }
  }
  m_underRun = run;
  m_underFrom = to;
  m_underArea = area;
  m_underValid = true;
}

bool DiagramCanvas::RedrawDamage(const std::vector<DiagramObject*>& objects,
                                 const std::vector<size_t>& changed, const QRegion& damage,
                                 const Rect& clipRect, const QTransform& transform, bool again) {
  auto runOf = [this](size_t i) { return m_runLength > 0 ? i / m_runLength : size_t{0}; };
  // The picture beneath holds objects that changed: it is of no more use.
  for (size_t i : changed) {
    if (m_underValid && runOf(i) == m_underRun && i < m_underFrom) m_underValid = false;
  }
  if (damage.isEmpty()) return true;
  // A damage over much of the window is drawn again as a whole.
  long long damaged = 0;
  for (const QRect& r : damage) damaged += static_cast<long long>(r.width()) * r.height();
  if (damaged * 2 > static_cast<long long>(m_cache.width()) * m_cache.height()) return false;

  // Every object whose drawing meets the damage is drawn again, whole and
  // unclipped on a picture of the window's size, so that its pixels come out
  // as a full repaint makes them; only the damaged pixels are kept. With
  // layers, the layers of runs without a changed object are as they were;
  // the others are drawn again where damaged.
  const size_t runs = m_runLength > 0 ? m_layers.size() : 1;
  std::vector<bool> runChanged(runs, false);
  for (size_t i : changed) runChanged[runOf(i)] = true;
  std::vector<std::vector<size_t>> redraw(runs);
  size_t count = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!runChanged[runOf(i)] || m_drawnReach[i].isEmpty() || !damage.intersects(m_drawnReach[i])) {
      continue;
    }
    redraw[runOf(i)].push_back(i);
    ++count;
  }
  if (count * 2 > objects.size() + 2) return false;

  std::vector<std::function<void()>> jobs;
  const auto scratches = static_cast<size_t>(std::count(runChanged.begin(), runChanged.end(), true));
  // With one run changed, the objects of the run beneath its lowest changed
  // one may come from the picture beneath: kept from an earlier repaint, or
  // made now when the same object changes again.
  size_t under = objects.size();  // objects of that run from here on are drawn
  if (scratches == 1) {
    const size_t run = runOf(changed.front());
    const size_t lowest = changed.front();
    const size_t first = m_runLength > 0 ? run * m_runLength : 0;
    auto usable = [&] {
      return m_underValid && m_underRun == run && m_underFrom <= lowest &&
             (damage - QRegion(m_underArea)).isEmpty();
    };
    if (!usable() && again && lowest >= first + kUnderFrom) {
      // Around the damage, for the repaints to come while the object keeps
      // moving nearby.
      const int margin = static_cast<int>(std::ceil(kUnderMargin * m_cache.devicePixelRatio()));
      const QRect area =
          damage.boundingRect().adjusted(-margin, -margin, margin, margin) & m_cache.rect();
      DrawUnder(objects, run, first, lowest, area, clipRect, transform);
    }
    if (usable()) under = m_underFrom;
  }
  if (m_scratch.size() < scratches) m_scratch.resize(scratches);
  for (size_t t = 0; t < runs; ++t) {
    if (!runChanged[t]) continue;
    QImage& scratch = m_scratch[jobs.size()];
    if (scratch.size() != m_cache.size()) {
      scratch = QImage(m_cache.size(), QImage::Format_ARGB32_Premultiplied);
    }
    scratch.setDevicePixelRatio(m_cache.devicePixelRatio());
    const bool fromUnder = under < objects.size() && runOf(under) == t;
    jobs.emplace_back([this, t, fromUnder, &scratch, &redraw, &objects, &damage, &transform,
                       &clipRect] {
      // What lies under the run's objects: nothing on a layer, the
      // background on the picture itself, or the picture beneath.
      for (const QRect& r : damage) {
        if (fromUnder) {
          CopyPixels(m_under, scratch, r);
        } else if (m_runLength > 0) {
          ClearPixels(scratch, r);
        } else {
          CopyPixels(m_background, scratch, r);
        }
      }
      {
        QPainter painter(&scratch);
        painter.setWorldTransform(transform);
        PainterGraphics gm(painter);
        for (size_t i : redraw[t]) {
          if (fromUnder && i < m_underFrom) continue;
          m_drawnReach[i] = DrawAndReach(gm, objects[i], clipRect);
          m_drawnRect[i] = objects[i]->GetRect();
        }
      }
      QImage& target = m_runLength > 0 ? m_layers[t] : m_cache;
      for (const QRect& r : damage) CopyPixels(scratch, target, r);
    });
  }
  if (jobs.size() > 1) {
    DrawingThreads(static_cast<unsigned>(jobs.size())).Run(jobs);
  } else {
    for (auto& job : jobs) job();
  }
  // One picture is kept for the next repaint; more are seldom needed.
  if (m_scratch.size() > 1) m_scratch.resize(1);
  if (m_runLength > 0) {
    // The damaged pixels laid again: the background, then the layers.
    for (const QRect& r : damage) CopyPixels(m_background, m_cache, r);
    QPainter painter(&m_cache);
    const qreal ratio = m_cache.devicePixelRatio();
    for (const QRect& r : damage) {
      const QRectF to(QPointF(r.left() / ratio, r.top() / ratio),
                      QSizeF(r.width() / ratio, r.height() / ratio));
      for (const QImage& layer : m_layers) painter.drawImage(to, layer, QRectF(r));
    }
  }
  return true;
}

void DiagramCanvas::paintEvent(QPaintEvent*) {
  DiagramContainer* container = GetVisualContainer();
  if (!CacheIsCurrent() && !RepaintChanged()) RenderCache();
  QPainter painter(viewport());
  painter.drawImage(QPointF(0, 0), m_cache);

  // Selection and tracking feedback, in window pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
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
    QRectF band(FromCanvas(m_trackStart), FromCanvas(m_trackNow));
    painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DotLine));
    painter.setBrush(QColor(0, 120, 215, 40));
    painter.drawRect(band.normalized());
  }
}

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
  if (4.0 * width * height > kMaxPictureBytes) return QImage();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.translate(-rect.left, -rect.top);
  PaintCanvas(painter, ToQRect(rect), false);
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
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) return false;
  const QByteArray native = QFile::encodeName(path);
  return platform::WriteWholeFile(native.toStdString(), bytes.constData(),
                                  static_cast<std::size_t>(bytes.size()));
}

void DiagramCanvas::CopyToClipboard() {
  QImage image = RenderToImage();
  if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

// ---- hit testing of handles ----

QRectF DiagramCanvas::HandleRect(const Rect& rect, int handle) const {
  QPointF tl = FromCanvas(QPointF(rect.left, rect.top));
  QPointF br = FromCanvas(QPointF(rect.right, rect.bottom));
  double xs[3] = {tl.x(), (tl.x() + br.x()) / 2.0, br.x()};
  double ys[3] = {tl.y(), (tl.y() + br.y()) / 2.0, br.y()};
  static const int column[8] = {0, 1, 2, 2, 2, 1, 0, 0};
  static const int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
  double half = kHandleSize / 2.0;
  return QRectF(std::floor(xs[column[handle]] - half), std::floor(ys[row[handle]] - half),
                kHandleSize, kHandleSize);
}

int DiagramCanvas::HandleAt(const QPointF& viewportPos, DiagramObject** object) const {
  if (!m_container) return -1;
  const auto& selection = m_container->GetSelection();
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    for (int handle = 0; handle < 8; ++handle) {
      if (HandleRect((*it)->GetRect(), handle).adjusted(-1, -1, 1, 1).contains(viewportPos)) {
        *object = *it;
        return handle;
      }
    }
  }
  return -1;
}

QCursor DiagramCanvas::CursorAt(const QPointF& canvasPoint) {
  DiagramObject* object = nullptr;
  int handle = HandleAt(FromCanvas(canvasPoint), &object);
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

void DiagramCanvas::CancelTracking() {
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
  if (IsEditing()) EndEditing(true);
  if (OnCanvasMouseDown(point, event->modifiers())) return;
  DiagramContainer* container = GetVisualContainer();
  CancelTracking();
  m_trackStart = m_trackNow = point;
  m_selecting = true;

  DiagramObject* handleObject = nullptr;
  int handle = HandleAt(pos, &handleObject);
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
    if (AddsToSelection(event->modifiers()) && !container->IsSingleSelection()) {
      if (container->IsSelected(hit)) {
        container->Unselect(hit);
      } else {
        container->Select(hit);
      }
    } else {
      if (!container->IsSelected(hit)) {
        container->ClearSelection(false);
        container->Select(hit);
      }
      m_tracking = Tracking::Move;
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
    if (m_tracking != Tracking::None) CancelTracking();
    viewport()->setCursor(CursorAt(point));
    return;
  }
  m_trackNow = point;
  double dx = std::round(point.x() - m_trackStart.x());
  double dy = std::round(point.y() - m_trackStart.y());
  switch (m_tracking) {
    case Tracking::Move:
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
      Rect r = m_trackRects.front().second;
      int h = m_trackHandle;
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
  CancelTracking();
  DiagramContainer* container = GetContainerIfAny();
  if (container == nullptr) return;
  if (tracking == Tracking::Rubber) {
    Rect band = Normalized(start, end);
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
  if (object == nullptr || dynamic_cast<DiagramShape*>(object) == nullptr) return false;
  if (m_container == nullptr || !m_container->Contains(object)) return false;
  if (IsEditing()) EndEditing(true);
  CancelTracking();
  if (m_editor == nullptr) {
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
  m_editObject = nullptr;
  std::string text = m_editor->text().toStdString();
  m_editor->hide();
  if (save) {
    const TextItem* item = object->GetTextItem(0);
    Color color = item != nullptr ? item->GetTextColor() : Color(0, 0, 0, 1);
    if (item == nullptr || item->GetText() != text) {
      object->SetTextItem(0, text, color);
      emit textEdited(object);
    }
  }
  setFocus(Qt::OtherFocusReason);
  viewport()->update();
}

bool DiagramCanvas::eventFilter(QObject* watched, QEvent* event) {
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
    if (tracked) CancelTracking();
  }
  InvalidateCache();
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

void DiagramCanvas::OnSelectionRedraw(DiagramContainer&) { viewport()->update(); }

void DiagramCanvas::OnRedraw(DiagramContainer&) {
  if (m_editor != nullptr && m_editObject != nullptr) {
    QRectF r(FromCanvas(ToQRect(m_editObject->GetRect()).topLeft()),
             FromCanvas(ToQRect(m_editObject->GetRect()).bottomRight()));
    m_editor->setGeometry(r.toAlignedRect());
  }
  UpdateCanvas();
}

}  // namespace kit
