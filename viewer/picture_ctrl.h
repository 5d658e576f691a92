// The picture window's view: a scrolling view that draws an image at an
// integer zoom (each image pixel a zoom x zoom block), centred where it is
// smaller than the view, and reports the pixel under the mouse with its
// pixelInfo signal.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QSize>

#include <cstdint>

// A rectangle with exclusive right and bottom edges, as the view computes it.
struct ViewRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const ViewRect&) const = default;
};

// The pixel under the mouse, as the view reports it.
struct NMPIXELINFO {
  int x = 0;                // the pixel's column in the image
  int y = 0;                // its row
  std::uint32_t color = 0;  // 0x00BBGGRR
};

class CPictureCtrl2 : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 20;

  explicit CPictureCtrl2(QWidget* parent);

  // The image drawn (not owned): it must outlive the view.
  void SetImage(const QImage* image);

  // Lays the picture out for the current zoom: the destination rectangle
  // (centred on an axis where the picture is smaller than the view) and the
  // scroll sizes, then repaints.
  void UpdateLayout();

  int m_nZoom = 1;
  ViewRect m_rcSource;
  ViewRect m_rcDest;
  // The scrolled size: the zoomed picture's width and height.
  QSize scrollSize() const { return scrollSize_; }

 signals:
  // The mouse is over the picture's pixel `info`.
  void pixelInfo(const NMPIXELINFO& info);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollBars();
  QSize ClientSize() const;

  const QImage* m_pImage = nullptr;
  QSize scrollSize_;
};
