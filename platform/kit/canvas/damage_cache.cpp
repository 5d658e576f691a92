#include "platform/kit/canvas/damage_cache.h"

#include <QColor>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/kit/canvas/canvas_drawing.h"
#include "platform/kit/canvas/drawing_threads.h"
#include "platform/kit/graphics/painter_graphics.h"

namespace kit {

namespace {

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

const QImage& DamageCache::Picture(const CanvasView& view) {
  if (!IsCurrent(view) && !RepaintChanged(view)) Render(view);
  return m_picture;
}

bool DamageCache::IsCurrent(const CanvasView& view) const {
  if (!m_valid || view.container == nullptr) return false;
  if (!(view.look == m_look)) return false;
  // An object changed through its setters since it was last drawn.
  for (int i = 0; i < view.container->GetCount(); ++i) {
    if (view.container->GetObject(i)->IsChanged()) return false;
  }
  return true;
}

void DamageCache::Render(const CanvasView& view) {
  const DiagramContainer& container = *view.container;
  const qreal ratio = view.look.ratio;
  const QSize size = view.look.size;
  for (QImage* image : {&m_picture, &m_background}) {
    if (image->size() != size) {
      *image = QImage(size, QImage::Format_ARGB32_Premultiplied);
      image->setDevicePixelRatio(ratio);
    }
  }
  m_background.fill(QColor::fromRgba(view.look.window));
  const QRectF visible = view.visible;
  const Rect clipRect = ToRect(visible);
  const QTransform transform = view.transform;
  {
    QPainter painter(&m_background);
    painter.setWorldTransform(transform);
    PainterGraphics gm(painter);
    PaintBackground(gm, container, visible, true);
  }
  CopyPixels(m_background, m_picture, m_picture.rect());
  m_drawn = ObjectsToDraw(container, clipRect);
  m_drawnReach.assign(m_drawn.size(), QRect());
  m_drawnRect.resize(m_drawn.size());
  for (size_t i = 0; i < m_drawn.size(); ++i) m_drawnRect[i] = m_drawn[i]->GetRect();
  m_runLength = RunLength(m_drawn.size(), view.parallelFrom);
  if (m_runLength > 0) {
    DrawLayers(m_drawn, m_runLength, clipRect, transform, m_picture, m_layers, &m_drawnReach);
    QPainter painter(&m_picture);
    for (const QImage& layer : m_layers) painter.drawImage(QPointF(0, 0), layer);
  } else {
    m_layers.clear();
    m_layers.shrink_to_fit();
    QPainter painter(&m_picture);
    painter.setWorldTransform(transform);
    PainterGraphics gm(painter);
    for (size_t i = 0; i < m_drawn.size(); ++i) m_drawnReach[i] = DrawAndReach(gm, m_drawn[i], clipRect);
  }
  // Objects outside the window were not drawn; they are current all the same.
  for (int i = 0; i < container.GetCount(); ++i) container.GetObject(i)->SetChanged(false);
  m_look = view.look;
  m_valid = true;
  m_underValid = false;
  m_lastChanged = nullptr;
}

bool DamageCache::RepaintChanged(const CanvasView& view) {
  const DiagramContainer& container = *view.container;
  if (!m_valid || !(view.look == m_look)) return false;
  const Rect clipRect = ToRect(view.visible);
  // The same objects in the same order as the picture holds, in runs of the
  // same length: only their drawings may have changed.
  const std::vector<DiagramObject*> objects = ObjectsToDraw(container, clipRect);
  if (objects != m_drawn || RunLength(objects.size(), view.parallelFrom) != m_runLength) return false;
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
  const QTransform transform = view.transform;
  const qreal ratio = m_picture.devicePixelRatio();
  const QTransform toDevice = transform * QTransform::fromScale(ratio, ratio);
  const QRect window = m_picture.rect();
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
  for (int i = 0; i < container.GetCount(); ++i) container.GetObject(i)->SetChanged(false);
  return done;
}

void DamageCache::DrawUnder(const std::vector<DiagramObject*>& objects, size_t run, size_t from,
                            size_t to, const QRect& area, const Rect& clipRect,
                            const QTransform& transform) {
  if (m_under.size() != m_picture.size()) {
    m_under = QImage(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
  }
  m_under.setDevicePixelRatio(m_picture.devicePixelRatio());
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

bool DamageCache::RedrawDamage(const std::vector<DiagramObject*>& objects,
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
  if (damaged * 2 > static_cast<long long>(m_picture.width()) * m_picture.height()) return false;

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
      const int margin = static_cast<int>(std::ceil(kUnderMargin * m_picture.devicePixelRatio()));
      const QRect area =
          damage.boundingRect().adjusted(-margin, -margin, margin, margin) & m_picture.rect();
      DrawUnder(objects, run, first, lowest, area, clipRect, transform);
    }
    if (usable()) under = m_underFrom;
  }
  if (m_scratch.size() < scratches) m_scratch.resize(scratches);
  for (size_t t = 0; t < runs; ++t) {
    if (!runChanged[t]) continue;
    QImage& scratch = m_scratch[jobs.size()];
    if (scratch.size() != m_picture.size()) {
      scratch = QImage(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
    }
    scratch.setDevicePixelRatio(m_picture.devicePixelRatio());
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
      QImage& target = m_runLength > 0 ? m_layers[t] : m_picture;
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
    for (const QRect& r : damage) CopyPixels(m_background, m_picture, r);
    QPainter painter(&m_picture);
    const qreal ratio = m_picture.devicePixelRatio();
    for (const QRect& r : damage) {
      const QRectF to(QPointF(r.left() / ratio, r.top() / ratio),
                      QSizeF(r.width() / ratio, r.height() / ratio));
      for (const QImage& layer : m_layers) painter.drawImage(to, layer, QRectF(r));
    }
  }
  return true;
}

}  // namespace kit
