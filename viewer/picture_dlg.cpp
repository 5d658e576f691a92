/*
 * Builds the picture window around a zoomable view and a strip of controls beneath it. The zoom
 * buttons change the view's public zoom factor, have it lay itself out again and then refresh the
 * zoom text. In the other direction, the view's pixelInfo signal carries the pixel under the mouse
 * to the readout. The image is passed on by pointer and never copied here, so it has to outlive
 * the window.
 */
#include "viewer/picture_dlg.h"

#include "platform/win/control_names.h"
#include "viewer/dialog_units.h"

#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>

namespace {

// The 24 x 24 images of the zoom buttons: a magnifier with "+" or "-".
QIcon ZoomIcon(bool in) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(3, 3, 13, 13));
  p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(QColor(20, 90, 180), 2));
  p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
  // The upright stroke turns the minus sign into a plus.
  if (in) p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
  return QIcon(pixmap);
}

}  // namespace

CPictureDlg::CPictureDlg(const QImage* image, const QString& title, QWidget* parent)
    : QDialog(parent), m_image(image), m_title(title) {
  NAME_CONTROL(this, IDD_PICTURE_DIALOG);
  // 621 x 408 dialog units.
  const DialogUnits du(this);
  // The size has to be set before OnCreate, which places the controls from the client rectangle.
  setFixedSize(du.x(621), du.y(408));
  // OnInitDialog uses the widgets that OnCreate makes, so it must come second.
  if (OnCreate()) OnInitDialog();
}

bool CPictureDlg::OnCreate() {
  // The view fills the client area but a margin of 10 on the left and the
  // bottom strip of 30 that holds the controls.
  const DialogUnits du(this);
  const QRect client = rect();
  const QRect viewRect(client.left() + 10, client.top(), client.width() - 10, client.height() - 30);
  m_view = new CPictureCtrl2(this);
  NAME_CONTROL(m_view, IDC_PICTURE_VIEW);
  m_view->setGeometry(viewRect);
  m_view->show();
  connect(m_view, &CPictureCtrl2::pixelInfo, this, &CPictureDlg::OnPixelInfo);
  m_view->SetImage(m_image);
  // The dialog is not on screen yet, so this first layout works from the view's own size rather
  // than from its viewport.
  m_view->UpdateLayout();

  // Top of the control strip. Below, horizontal positions and widths are dialog units scaled by
  // du.x, while vertical offsets and heights are plain pixels.
  const int strip = client.height() - 30;
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(du.x(7), strip + 1, du.x(607), 28);

  m_pixelInfo = new QLineEdit(this);
  NAME_CONTROL(m_pixelInfo, IDC_PIXEL_INFO);
  m_pixelInfo->setGeometry(du.x(16), strip + 4, du.x(172), 22);
  m_exit = new QPushButton(QStringLiteral("Exit"), this);
  NAME_CONTROL(m_exit, IDCANCEL);
  m_exit->setGeometry(du.x(285), strip + 3, du.x(50), 24);
  m_zoomIn = new QPushButton(QStringLiteral("Zoom in"), this);
  NAME_CONTROL(m_zoomIn, IDC_ZOOM_IN);
  m_zoomIn->setGeometry(du.x(349), strip + 3, du.x(73), 24);
  m_zoomOut = new QPushButton(QStringLiteral("Zoom out"), this);
  NAME_CONTROL(m_zoomOut, IDC_ZOOM_OUT);
  m_zoomOut->setGeometry(du.x(429), strip + 3, du.x(73), 24);
  m_zoomLevel = new QLineEdit(this);
  NAME_CONTROL(m_zoomLevel, IDC_ZOOM_LEVEL);
  m_zoomLevel->setGeometry(du.x(509), strip + 4, du.x(22), 22);
  // Push buttons in a dialog are auto-default in Qt; turning that off keeps Enter from pressing
  // one of them.
  for (QPushButton* b : {m_exit, m_zoomIn, m_zoomOut}) b->setAutoDefault(false);

  connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_zoomIn, &QPushButton::clicked, this, &CPictureDlg::OnBnClickedZoomIn);
  connect(m_zoomOut, &QPushButton::clicked, this, &CPictureDlg::OnBnClickedZoomOut);
  return true;
}

void CPictureDlg::OnInitDialog() {
  m_zoomIn->setIcon(ZoomIcon(true));
  m_zoomOut->setIcon(ZoomIcon(false));
  m_zoomIn->setIconSize(QSize(24, 24));
  m_zoomOut->setIconSize(QSize(24, 24));
  m_pixelInfo->setReadOnly(true);
  m_zoomLevel->setReadOnly(true);
  // Matches the view's initial zoom of 1; later changes go through ShowZoom.
  m_zoomLevel->setText(QStringLiteral("1x"));
  setWindowTitle(m_title);
}

void CPictureDlg::ShowZoom() {
  m_zoomLevel->setText(QStringLiteral("%1x").arg(m_view->m_nZoom));
}

void CPictureDlg::OnBnClickedZoomIn() {
  // At the upper limit the click changes nothing and the text is simply written again.
  if (m_view->m_nZoom < CPictureCtrl2::kMaxZoom) {
    ++m_view->m_nZoom;
    // The view paints from its stored rectangle, so a new zoom shows only after this call.
    m_view->UpdateLayout();
  }
  ShowZoom();
}

void CPictureDlg::OnBnClickedZoomOut() {
  if (m_view->m_nZoom > CPictureCtrl2::kMinZoom) {
    --m_view->m_nZoom;
    m_view->UpdateLayout();
  }
  ShowZoom();
}

void CPictureDlg::OnPixelInfo(const NMPIXELINFO& info) {
  char text[128];
  // Red sits in the low byte, then green, then blue: 0x000080FF reads as
  // Red(255),Green(128),Blue(0). The %3d pads coordinates to three places, so the text shifts less
  // as the mouse moves.
  std::snprintf(text, sizeof text, " X : %3d, Y : %3d ,Red(%d),Green(%d),Blue(%d)", info.x,
                info.y, int(info.color & 0xFF), int((info.color >> 8) & 0xFF),
                int((info.color >> 16) & 0xFF));
  m_pixelInfo->setText(QString::fromLatin1(text));
}
