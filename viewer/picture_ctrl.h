// The picture window's view: a scrolling view that draws an image at an
// integer zoom (each image pixel a zoom x zoom block), centred where it is
// smaller than the view, and reports the pixel under the mouse to its owner
// with a PCN_PIXELINFO notice.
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

// The header every notice from a child control carries.
struct NMHDR {
  QWidget* hwndFrom = nullptr;
  int idFrom = 0;
  int code = 0;
};

// Notice code of the pixel readout (the user range's first code).
inline constexpr int PCN_PIXELINFO = 1025;

struct NMPIXELINFO {
  NMHDR hdr;
  int x = 0;                // the pixel's column in the image
  int y = 0;                // its row
  std::uint32_t color = 0;  // 0x00BBGGRR
};

class CPictureCtrl2 : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 20;

  CPictureCtrl2(int controlId, QWidget* parent);

  int controlId() const { return controlId_; }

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
  // WM_NOTIFY to the owner.
  void Notify(const NMHDR* header);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollBars();
  QSize ClientSize() const;

  const QImage* m_pImage = nullptr;
  int controlId_;
  QSize scrollSize_;
};
