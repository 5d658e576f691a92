/*
 * Draws a borrowed image at a whole-number zoom and turns mouse positions back into image pixels.
 * UpdateLayout computes the destination rectangle and scrolled size from image, zoom and client
 * size; painting and hit testing both read that stored rectangle together with the scroll bar
 * values. A new image or zoom therefore takes full effect only once UpdateLayout has run.
 */
#include "viewer/picture_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

CPictureCtrl2::CPictureCtrl2(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  // Without tracking, Qt sends move events only while a button is held, so hovering would report
  // nothing.
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Keeps only the pointer and resets both rectangles to the unzoomed image, or to empty for null.
void CPictureCtrl2::SetImage(const QImage* image) {
  m_pImage = image;
  const int w = image ? image->width() : 0;
  const int h = image ? image->height() : 0;
  m_rcSource = {0, 0, w, h};
  m_rcDest = m_rcSource;
}

QSize CPictureCtrl2::ClientSize() const {
  // A view not shown yet has not laid out its viewport: its size comes from
  // the view's own.
  return isVisible() ? viewport()->size() : maximumViewportSize();
}

void CPictureCtrl2::UpdateLayout() {
  const QSize client = ClientSize();
  const int cw = client.width();
  const int ch = client.height();
  const int iw = m_pImage ? m_pImage->width() : 0;
  const int ih = m_pImage ? m_pImage->height() : 0;
  const int w = m_nZoom * iw;
  const int h = m_nZoom * ih;
  // An image 100 wide at zoom 3 in a client 500 wide gives w = 300, left = 100, right = 400. At
  // zoom 6, w = 600 no longer fits, so left is 0 and scrolling covers the other 100.
  if (w < cw) {
    m_rcDest.left = (cw - w) / 2;
    m_rcDest.right = m_rcDest.left + w;
  } else {
    m_rcDest.left = 0;
    m_rcDest.right = w;
  }
  if (h < ch) {
    m_rcDest.top = (ch - h) / 2;
    m_rcDest.bottom = m_rcDest.top + h;
  } else {
    m_rcDest.top = 0;
    m_rcDest.bottom = h;
  }
  scrollSize_ = QSize(w, h);
  UpdateScrollBars();
  viewport()->update();
}

void CPictureCtrl2::UpdateScrollBars() {
  // A scroll range of the zoomed size; a page is a tenth of it and a line a
  // tenth of a page.
  const int w = scrollSize_.width();
  const int h = scrollSize_.height();
  QScrollBar* hbar = horizontalScrollBar();
  QScrollBar* vbar = verticalScrollBar();
  const QSize client = ClientSize();
  hbar->setRange(0, std::max(0, w - client.width()));
  vbar->setRange(0, std::max(0, h - client.height()));
  // The floor of 1 keeps the steps usable for small pictures: a width of 50 would give a line step
  // of 50 / 100 = 0.
  hbar->setPageStep(std::max(1, w / 10));
  vbar->setPageStep(std::max(1, h / 10));
  hbar->setSingleStep(std::max(1, w / 100));
  vbar->setSingleStep(std::max(1, h / 100));
}

void CPictureCtrl2::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A scroll bar that appears shrinks the viewport, so the ranges must follow the new size.
  UpdateScrollBars();
}

void CPictureCtrl2::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
  if (!m_pImage || m_pImage->isNull()) return;
  const int x = m_rcDest.left - horizontalScrollBar()->value();
  const int y = m_rcDest.top - verticalScrollBar()->value();
  const QRect target(x, y, m_rcDest.right - m_rcDest.left, m_rcDest.bottom - m_rcDest.top);
  const QRect source(m_rcSource.left, m_rcSource.top, m_rcSource.right - m_rcSource.left,
                     m_rcSource.bottom - m_rcSource.top);
  // Smoothing stays off so that each image pixel remains a hard-edged block.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, *m_pImage, source);
}

void CPictureCtrl2::mouseMoveEvent(QMouseEvent* event) {
  const int x = int(event->position().x());
  const int y = int(event->position().y());
  if (!(m_rcDest.left <= x && x < m_rcDest.right - 1 && m_rcDest.top <= y &&
        y < m_rcDest.bottom - 1)) {
    return;
  }
  if (!m_pImage || m_nZoom <= 0) return;
  // Reverses the offset used in painting: with left = 100, zoom 3 and no scrolling, x = 107 gives
  // 7 / 3 = column 2.
  const int column = (x + horizontalScrollBar()->value() - m_rcDest.left) / m_nZoom;
  const int row = (y + verticalScrollBar()->value() - m_rcDest.top) / m_nZoom;
  if (!m_pImage->valid(column, row)) return;
  const QRgb rgb = m_pImage->pixel(column, row);
  NMPIXELINFO info;
  info.x = column;
  info.y = row;
  info.color = std::uint32_t(qRed(rgb)) | std::uint32_t(qGreen(rgb)) << 8 |
               std::uint32_t(qBlue(rgb)) << 16;
  emit pixelInfo(info);
}
