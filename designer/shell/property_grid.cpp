#include "designer/shell/property_grid.h"

#include <QDockWidget>
#include <QPainter>

#include "platform/win/codepage.h"

CPropertyGrid::CPropertyGrid(QWidget* parent) : QWidget(parent), m_wndPropList(this) {}

CPropertyGrid::~CPropertyGrid() = default;

int CPropertyGrid::OnCreate() {
  m_wndPropList.SetCommands({"Command 1...", "Command 2..."});
  m_wndPropList.EnableToolBar(true);
  m_wndPropList.EnableSearchBox(true);
  m_wndPropList.EnableHeaderCtrl(false, "Property", "Value");
  m_wndPropList.EnableDescriptionArea(true);
  m_wndPropList.SetGroupNameFullWidth(true);
  m_wndPropList.MarkModifiedProperties(true, true);
  m_wndPropList.EnableContextMenu(true, 0xFFFF);
  m_wndPropList.show();
  return 0;
}

void CPropertyGrid::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (dock_) dock_->setWindowTitle(QString::fromStdString(platform::AnsiToUtf8(caption)));
}

void CPropertyGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_wndPropList.setGeometry(1, 1, width() - 2, height() - 2);
}

void CPropertyGrid::paintEvent(QPaintEvent*) {
  // A one-pixel frame round the list in the button-shadow colour.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  QRect frame = m_wndPropList.geometry().adjusted(-1, -1, 0, 0);
  painter.drawRect(frame);
}

void CPropertyGrid::ShowObjectSheet(kit::DiagramObject* object, BOOL force) {
  m_wndPropList.EndEditItem(false);
  if (!object) {
    if (!IsCanvasSheetShown() || force) {
      m_wndPropList.SetSearchText({});
      m_wndPropList.SetFilter({});
      SetCaption("Object Properties");
    }
    m_pShownObject = nullptr;
    return;
  }
  m_pShownObject = object;
}

void CPropertyGrid::ClearSheet() {
  m_wndPropList.RemoveAll();
  update();
}

BOOL CPropertyGrid::IsCanvasSheetShown() const {
  return caption_ == "Object Properties" && m_wndPropList.PropertyCount() > 0;
}

std::string CPropertyGrid::GetWidgetTypeName(unsigned kind) {
  static const char* const kNames[] = {"Button",     "Image Button", "Toggle Button", "Check Box",
                                       "Radio Button", "List Box",   "Label",         "Slider",
                                       "Scroll Bar", "Progress Bar", "Circle Gauge",  "Bar Gauge",
                                       "Picture"};
  return kind < std::size(kNames) ? kNames[kind] : std::string();
}
