#include "designer/canvas/container_ctrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <new>

#include "designer/canvas/toolbox_clip.h"
#include "designer/document/info_files.h"
#include "designer/widgets/widgets.h"

namespace designer {

namespace {

const kit::Color kBlack(0.0, 0.0, 0.0, 1.0);

const kit::Color kWhite(1.0, 1.0, 1.0, 1.0);

// A drawn widget's look: a light blue gradient with a light blue outline.
const kit::Brush kDrawnFill(kit::Color::FromRGB(173, 216, 230), kWhite, 3, 1.0);
const kit::Brush kDrawnOutline(kit::Color::FromRGB(173, 216, 230), 1.0);

// The creation rows, by widget kind (WidgetKind 0 to 12 in order).
const ToolboxCreationRow kCreationRows[13] = {
    {"Button", false, WidgetKind::Button, 100, 50, kDrawnFill, kDrawnOutline, "Button", 1},
    {"Image Button", true, WidgetKind::ImageButton, 67, 47},
    {"Toggle Button", true, WidgetKind::ToggleButton, 67, 47},
    {"CheckBox", false, WidgetKind::CheckBox, 100, 20, kDrawnFill, kDrawnOutline, "Check", 1},
    {"RadioButton", false, WidgetKind::RadioButton, 100, 20, kDrawnFill, kDrawnOutline, "Radio", 1},
    // A List Box: grey, with three items.
    {"List Box", false, WidgetKind::ListBox, 140, 78,
     kit::Brush(kit::Color::FromRGB(192, 192, 192), kWhite, 15, 1.0),
     kit::Brush(kit::Color::FromRGB(128, 128, 128), 1.0), "Data", 3},
    {"Label", false, WidgetKind::Label, 100, 50, kDrawnFill, kDrawnOutline, "Label", 1},
    {"Slider", false, WidgetKind::Slider, 100, 40, kDrawnFill, kDrawnOutline, "Progress", 1},
    {"Scroll Bar", false, WidgetKind::ScrollBar, 150, 30, kDrawnFill, kDrawnOutline, "Progress", 1},
    {"Progress Bar", false, WidgetKind::ProgressBar, 150, 40, kDrawnFill, kDrawnOutline,
     "Progress", 1},
    {"Circle Gauge", true, WidgetKind::CircleGauge, 227, 199, {}, {}, nullptr, 0,
     "config/car_gauge.bmp"},
    {"Bar Gauge", false, WidgetKind::BarGauge, 200, 50, kDrawnFill, kDrawnOutline, "Progress", 1},
    {"Picture", true, WidgetKind::Picture, 67, 47},
};

// The widget kinds in the order of the tool box's items.
constexpr WidgetKind kToolboxKinds[13] = {
    WidgetKind::Button,      WidgetKind::ImageButton, WidgetKind::ToggleButton,
    WidgetKind::Label,       WidgetKind::CheckBox,    WidgetKind::RadioButton,
    WidgetKind::ProgressBar, WidgetKind::ScrollBar,   WidgetKind::Slider,
    WidgetKind::ListBox,     WidgetKind::CircleGauge, WidgetKind::BarGauge,
    WidgetKind::Picture,
};

// Command ids of the context menu's items (they go to the view).
enum : int {
  kCmdCopy = 57634,
  kCmdCut = 57635,
  kCmdPaste = 57637,
  kCmdDelete = 32869,
  kCmdAlignLeft = 32871,
  kCmdAlignRight = 32872,
  kCmdAlignTop = 32873,
  kCmdAlignBottom = 32874,
  kCmdMoveForward = 32886,
  kCmdMoveBackward = 32887,
  kCmdMoveToFront = 32888,
  kCmdMoveToBack = 32889,
};

}  // namespace

// ---- creation table ----

const ToolboxCreationRow& GetCreationRow(WidgetKind kind) {
  const int index = static_cast<int>(kind);
  return kCreationRows[index >= 0 && index < 13 ? index : 0];
}

const ToolboxCreationRow& GetToolboxCreationRow(unsigned item) {
  return GetCreationRow(kToolboxKinds[item < 13 ? item : 0]);
}

kit::DiagramObject* CreateToolboxWidget(unsigned item, int x, int y) {
  if (item > 12) return nullptr;
  const ToolboxCreationRow& row = GetToolboxCreationRow(item);
  kit::Rect rect(x, y, x + row.width, y + row.height);
  if (row.image) {
    auto* widget = new (std::nothrow) CCustomImageObject(rect);
    if (widget == nullptr) return nullptr;
    widget->SetImageAlign(3, 3, true, false);
    if (row.picture != nullptr) widget->SetFirstImagePath(row.picture);
    widget->m_nShapeType = static_cast<int>(row.kind);
    return widget;
  }
  auto* widget = new (std::nothrow) CVeskCustom(rect, row.fill, row.outline, kit::Brush());
  if (widget == nullptr) return nullptr;
  widget->m_nShapeType = static_cast<int>(row.kind);
  widget->SetShape(9);
  for (int i = 0; i < row.captions; ++i) widget->AddTextItem(row.caption, kBlack);
  return widget;
}

// ---- CDiagramContainer ----

CDiagramContainer::~CDiagramContainer() = default;

std::unique_ptr<kit::DiagramObject> CDiagramContainer::CreateCustomObject(
    const std::string& className) {
  if (className == "CCustomImageObject") {
    return std::unique_ptr<kit::DiagramObject>(new (std::nothrow)
                                                   CCustomImageObject(kit::Rect(0, 0, 0, 0)));
  }
  if (className == "CVeskCustom") {
    return std::unique_ptr<kit::DiagramObject>(new (std::nothrow) CVeskCustom());
  }
  return nullptr;
}

BOOL CDiagramContainer::SaveToXmlFile(const std::string& path) {
  return designer::SaveToXmlFile(*this, path);
}

BOOL CDiagramContainer::LoadFromXmlFile(const std::string& path) {
  return designer::LoadFromXmlFile(*this, path);
}

BOOL CDiagramContainer::LoadFromXmlBuffer(const std::string& text) {
  return designer::LoadFromXmlBuffer(*this, text);
}

BOOL CDiagramContainer::LoadFromXmlResource(const std::string& name) {
  return designer::LoadFromXmlResource(*this, name);
}

BOOL CDiagramContainer::LoadFromXmlResource(unsigned id) {
  return designer::LoadFromXmlResource(*this, id);
}

// ---- CTBDropTarget ----

bool CTBDropTarget::Register(CDiagramContainerCtrl* canvas) {
  if (canvas == nullptr) return false;
  if (m_pCanvas == canvas) return true;
  if (m_pCanvas != nullptr) return false;
  m_pCanvas = canvas;
  canvas->viewport()->setAcceptDrops(true);
  canvas->viewport()->installEventFilter(this);
  return true;
}

bool CTBDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (m_pCanvas == nullptr || watched != m_pCanvas->viewport()) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      Qt::DropAction effect = Qt::IgnoreAction;
      if (OffersToolBoxClipFormat(drag->mimeData())) {
        QPointF point = m_pCanvas->ToCanvas(drag->position());
        effect = event->type() == QEvent::DragEnter
                     ? m_pCanvas->OnToolboxDragEnter(drag->mimeData(), drag->modifiers(), point)
                     : m_pCanvas->OnToolboxDragOver(drag->mimeData(), drag->modifiers(), point);
      }
      m_lastEffect = effect;
      if (effect == Qt::CopyAction) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::DragLeave:
      m_pCanvas->OnToolboxDragLeave();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      BOOL done = FALSE;
      if (OffersToolBoxClipFormat(drop->mimeData())) {
        // Whatever goes wrong with the dropped data refuses the drop; nothing
        // leaves the handler.
        try {
          done = m_pCanvas->OnToolboxDrop(drop->mimeData(), m_lastEffect,
                                          m_pCanvas->ToCanvas(drop->position()),
                                          drop->modifiers());
        } catch (...) {
          done = FALSE;
        }
      }
      if (done) {
        drop->setDropAction(m_lastEffect);
        drop->accept();
      } else {
        drop->ignore();
      }
      m_lastEffect = Qt::IgnoreAction;
      return true;
    }
    default:
      return false;
  }
}

// ---- CDiagramContainerCtrl ----

CDiagramContainerCtrl::CDiagramContainerCtrl(QWidget* parent) : kit::DiagramCanvas(parent) {
  m_dropTarget.Register(this);
}

CDiagramContainerCtrl::~CDiagramContainerCtrl() = default;

void CDiagramContainerCtrl::SetHost(CanvasHost* host) {
  m_pHost = host != nullptr ? host : &m_standaloneHost;
}

kit::DiagramContainer* CDiagramContainerCtrl::GetVisualContainer() {
  if (GetContainerIfAny() == nullptr) AdoptContainer(std::make_unique<CDiagramContainer>());
  return GetContainerIfAny();
}

CDiagramContainer* CDiagramContainerCtrl::GetDiagramContainer() {
  return static_cast<CDiagramContainer*>(GetVisualContainer());
}

bool CDiagramContainerCtrl::IsArmed() const {
  int page = -1;
  int item = m_pHost->GetToolboxSelection(page);
  return page != -1 && item != -1;
}

Qt::DropAction CDiagramContainerCtrl::OnToolboxDragEnter(const QMimeData* data,
                                                        Qt::KeyboardModifiers keys,
                                                        const QPointF& point) {
  return OnToolboxDragOver(data, keys, point);
}

Qt::DropAction CDiagramContainerCtrl::OnToolboxDragOver(const QMimeData* data,
                                                       Qt::KeyboardModifiers, const QPointF&) {
  return OffersToolBoxClipFormat(data) ? Qt::CopyAction : Qt::IgnoreAction;
}

void CDiagramContainerCtrl::OnToolboxDragLeave() { m_pHost->ClearToolboxSelection(); }

BOOL CDiagramContainerCtrl::OnToolboxDrop(const QMimeData* data, Qt::DropAction defaultEffect,
                                          const QPointF& point, Qt::KeyboardModifiers keys) {
  if (defaultEffect != Qt::CopyAction) return FALSE;
  if (!OffersToolBoxClipFormat(data)) return FALSE;
  QByteArray record = data->data(ToolBoxClipFormat());
  std::string label;
  QImage icon;
  int page = -1;
  unsigned item = static_cast<unsigned>(-1);
  BOOL read = ReadToolBoxClipData(record, label, icon, page, item);
  m_pHost->SetModifiedFlag(TRUE);
  // A record that ended early, or whose item is not one of the table, is
  // refused: nothing is made of it.
  if (!read) return FALSE;
  if (page != 0) return read;
  if (item > 12) return FALSE;
  PlaceWidget(item, point, keys);
  return TRUE;
}

void CDiagramContainerCtrl::SelectNewObject(kit::DiagramObject* object) {
  kit::DiagramContainer* container = GetVisualContainer();
  container->ClearSelection(true);
  container->Select(object);
  m_pHost->OnSelectionChanged();
  UpdateCanvas();
}

void CDiagramContainerCtrl::PlaceWidget(unsigned item, const QPointF& point,
                                        Qt::KeyboardModifiers keys) {
  kit::DiagramContainer* container = GetVisualContainer();
  int x = static_cast<int>(point.x());
  int y = static_cast<int>(point.y());
  kit::DiagramObject* widget = CreateToolboxWidget(item, x, y);
  if (widget != nullptr) {
    container->Add(widget, true);
    if (GetToolboxCreationRow(item).kind == WidgetKind::ListBox) container->AdjustLayout();
    SelectNewObject(widget);
  }
  if ((keys & Qt::ControlModifier) == 0) m_pHost->ClearToolboxSelection();
}

void CDiagramContainerCtrl::CreateObjectFromToolbox(const QPointF& point,
                                                    Qt::KeyboardModifiers keys) {
  int page = -1;
  int item = m_pHost->GetToolboxSelection(page);
  if (page == -1 || item == -1) return;
  m_pHost->SetModifiedFlag(TRUE);
  GetVisualContainer();
  if (page != 0) return;
  if (item < 0 || item > 12) return;
  PlaceWidget(static_cast<unsigned>(item), point, keys);
}

void CDiagramContainerCtrl::CancelToolboxItem() {
  m_pHost->ClearToolboxSelection();
  viewport()->setCursor(Qt::ArrowCursor);
}

bool CDiagramContainerCtrl::OnCanvasMouseDown(const QPointF&, Qt::KeyboardModifiers) {
  // While a popup menu is open the press is the menu's.
  return QApplication::activePopupWidget() != nullptr;
}

QCursor CDiagramContainerCtrl::CursorAt(const QPointF& canvasPoint) {
  if (IsArmed()) return Qt::CrossCursor;
  return kit::DiagramCanvas::CursorAt(canvasPoint);
}

void CDiagramContainerCtrl::mousePressEvent(QMouseEvent* event) {
  kit::DiagramCanvas::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  QPointF point = ToCanvas(event->position());
  CreateObjectFromToolbox(point, event->modifiers());
  kit::DiagramContainer* container = GetContainerIfAny();
  if (container != nullptr && !container->IsSingleSelection() &&
      container->HitTest({point.x(), point.y()}) == nullptr) {
    m_pHost->OnSelectionChanged();
  }
  if (IsArmed()) viewport()->setCursor(Qt::CrossCursor);
}

void CDiagramContainerCtrl::mouseReleaseEvent(QMouseEvent* event) {
  kit::DiagramCanvas::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // The release places nothing: a widget is placed on the press only.
  QPointF point = ToCanvas(event->position());
  kit::DiagramContainer* container = GetContainerIfAny();
  if (container != nullptr && !container->IsSingleSelection()) {
    m_pHost->RefreshPropertyPane(container->HitTest({point.x(), point.y()}), TRUE);
  }
  viewport()->setCursor(CursorAt(point));
}

void CDiagramContainerCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  kit::DiagramContainer* container = GetContainerIfAny();
  // No in-place editing for a multiple selection.
  if (container != nullptr && container->GetSelectedCount() > 1) return;
  kit::DiagramCanvas::mouseDoubleClickEvent(event);
}

QMenu* CDiagramContainerCtrl::OwnContextMenu() {
  if (m_pOwnMenu != nullptr) return m_pOwnMenu;
  m_pOwnMenu = new QMenu(this);
  auto add = [this](QMenu* menu, const char* text, int command) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    connect(action, &QAction::triggered, this, [this, command] { emit commandRequested(command); });
  };
  add(m_pOwnMenu, "Cu&t", kCmdCut);
  add(m_pOwnMenu, "&Copy", kCmdCopy);
  add(m_pOwnMenu, "&Paste", kCmdPaste);
  add(m_pOwnMenu, "Delete", kCmdDelete);
  m_pOwnMenu->addSeparator();
  QMenu* order = m_pOwnMenu->addMenu(QStringLiteral("&Order"));
  add(order, "Move &Forward", kCmdMoveForward);
  add(order, "Move to F&ront", kCmdMoveToFront);
  add(order, "Move &Backward", kCmdMoveBackward);
  add(order, "Move to Bac&k", kCmdMoveToBack);
  QMenu* align = m_pOwnMenu->addMenu(QStringLiteral("Align"));
  add(align, "Left", kCmdAlignLeft);
  add(align, "Right", kCmdAlignRight);
  add(align, "Top", kCmdAlignTop);
  add(align, "Bottom", kCmdAlignBottom);
  return m_pOwnMenu;
}

void CDiagramContainerCtrl::contextMenuEvent(QContextMenuEvent* event) {
  kit::DiagramContainer* container = GetVisualContainer();
  if (container->IsEditing()) return;
  m_pHost->ClearToolboxSelection();
  QPointF point = ToCanvas(viewport()->mapFromGlobal(QPointF(event->globalPos())));
  m_ptContextMenu = QPoint(static_cast<int>(point.x()), static_cast<int>(point.y()));
  kit::DiagramObject* hit = container->HitTest({point.x(), point.y()});
  if (hit != nullptr) {
    if (!container->IsSelected(hit)) {
      container->ClearSelection(true);
      container->Select(hit);
      m_pHost->OnSelectionChanged();
    }
    UpdateCanvas();
  }
  QMenu* menu = m_pHost->GetContextMenu();
  if (menu == nullptr) menu = OwnContextMenu();
  menu->popup(event->globalPos());
}

}  // namespace designer
