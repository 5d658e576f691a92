// The picture window: one decoded surface in a scrolling view with integer
// zoom from 1 to 20 and a readout of the pixel under the mouse.
#pragma once

#include "viewer/picture_ctrl.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLineEdit;
class QPushButton;

// Control ids; the widgets are named after them (see control_names.h).
enum PictureDialogControl {
  IDD_PICTURE_DIALOG = 129,
  IDC_PICTURE_VIEW = 1000,
  IDC_PIXEL_INFO = 1012,
  IDC_ZOOM_IN = 1013,
  IDC_ZOOM_LEVEL = 1014,
  IDC_ZOOM_OUT = 1015,
};

class CPictureDlg : public QDialog {
  Q_OBJECT

 public:
  // Shows `image` (the caller's, used for the window's lifetime) under the
  // caption `title`.
  CPictureDlg(const QImage* image, const QString& title, QWidget* parent = nullptr);

  CPictureCtrl2* view() const { return m_view; }
  QLineEdit* pixelInfo() const { return m_pixelInfo; }
  QLineEdit* zoomLevel() const { return m_zoomLevel; }

 public slots:
  void OnBnClickedZoomIn();
  void OnBnClickedZoomOut();
  // Shows the pixel under the mouse in the readout.
  void OnPixelInfo(const NMPIXELINFO& info);

 private:
  bool OnCreate();
  void OnInitDialog();
  void ShowZoom();

  const QImage* m_image;
  QString m_title;
  CPictureCtrl2* m_view = nullptr;
  QLineEdit* m_pixelInfo = nullptr;
  QLineEdit* m_zoomLevel = nullptr;
  QPushButton* m_zoomIn = nullptr;
  QPushButton* m_zoomOut = nullptr;
  QPushButton* m_exit = nullptr;
};
