// The designer's canvas: CDiagramContainerCtrl over the kit canvas window,
// its container CDiagramContainer that makes widgets from a class name, the
// drop target CTBDropTarget that lets only tool box data in, and the
// creation of widgets from the armed tool box item (a press on the canvas)
// or from a tool box drop.
#pragma once

#include <QCursor>
#include <QPoint>
#include <memory>
#include <string>

#include "designer/document/tags.h"
#include "designer/document/widget_kind.h"
#include "platform/kit/canvas/diagram_canvas.h"
#include "platform/kit/model/diagram_container.h"

class QMenu;
class QMimeData;

namespace designer {

class CDiagramContainerCtrl;

// What the canvas asks of the main frame and of the view it sits in: the
// armed tool box item, the document's modified flag, the view's selection
// handler and the property pane. The application's frame and view answer
// it; StandaloneCanvasHost stands in where there is no frame.
class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  // The armed item, with its page in `page`; -1 and -1 when none.
  virtual int GetToolboxSelection(int& page) const = 0;
  virtual void ClearToolboxSelection() = 0;
  // The document of the canvas's view.
  virtual void SetModifiedFlag(BOOL modified) = 0;
  // The active view's selection-changed handler (called with two zeros).
  virtual void OnSelectionChanged() = 0;
  virtual void RefreshPropertyPane(kit::DiagramObject* object, BOOL force) = 0;
  // The application's context menu ("Context Menu"); null: the canvas's own.
  virtual QMenu* GetContextMenu() const { return nullptr; }
};

// Keeps the armed pair and the modified flag itself; the other requests do
// nothing.
class StandaloneCanvasHost : public CanvasHost {
 public:
  int GetToolboxSelection(int& page) const override {
    page = m_nPage;
    return m_nItem;
  }
  void SetToolboxSelection(int page, int item) {
    m_nPage = page;
    m_nItem = item;
  }
  void ClearToolboxSelection() override { SetToolboxSelection(-1, -1); }
  void SetModifiedFlag(BOOL modified) override { m_bModified = modified; }
  void OnSelectionChanged() override { ++m_nSelectionNotices; }
  void RefreshPropertyPane(kit::DiagramObject* object, BOOL) override { m_pShownObject = object; }

  // The notices the canvas gave last, for the code that uses a canvas on its own.
  BOOL m_bModified = FALSE;
  int m_nSelectionNotices = 0;
  kit::DiagramObject* m_pShownObject = nullptr;

 private:
  int m_nPage = -1;
  int m_nItem = -1;
};

// The canvas container: the kit container with the designer's factory.
class CDiagramContainer : public kit::DiagramContainer {
 public:
  CDiagramContainer() = default;
  ~CDiagramContainer() override;

  // "CCustomImageObject": a new CCustomImageObject over an all-zero
  // rectangle; "CVeskCustom": a new default CVeskCustom; any other name
  // (compared exactly): null. The caller owns the result.
  std::unique_ptr<kit::DiagramObject> CreateCustomObject(const std::string& className) override;

  // Design files: TRUE when the file was written, or when the design was
  // read and its objects added to those the container holds (on FALSE the
  // container is as it was). A resource is a design embedded in the program
  // as a Qt resource (":/BCGP_VISUAL_XML/<name or number>").
  virtual BOOL LoadFromXmlResource(const std::string& name);
  virtual BOOL LoadFromXmlResource(unsigned id);
  virtual BOOL LoadFromXmlFile(const std::string& path);
  virtual BOOL LoadFromXmlBuffer(const std::string& text);
  virtual BOOL SaveToXmlFile(const std::string& path);
};

// Lets a tool box drag in when it carries "DiagramToolBoxClpFmt" and hands
// it to the canvas it serves.
class CTBDropTarget : public QObject {
 public:
  CTBDropTarget() = default;
  // Serves the canvas (accepting drops on its window); a second call for
  // the same canvas does nothing. False when it already serves another.
  bool Register(CDiagramContainerCtrl* canvas);
  CDiagramContainerCtrl* GetCanvas() const { return m_pCanvas; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDiagramContainerCtrl* m_pCanvas = nullptr;
  Qt::DropAction m_lastEffect = Qt::IgnoreAction;
};

// One row of the creation table: what a widget kind's tool box item makes.
struct ToolboxCreationRow {
  const char* label;  // the tool box label
  bool image;         // a CCustomImageObject (else a CVeskCustom)
  WidgetKind kind;
  int width;
  int height;
  // A drawn widget's fill and outline brushes and its captions: `captions`
  // text items, each `caption`.
  kit::Brush fill{};
  kit::Brush outline{};
  const char* caption = nullptr;
  int captions = 0;
  const char* picture = nullptr;  // an image widget's first picture; null: none
};
// The row of each widget kind 0..12 (another kind gives the Button's).
const ToolboxCreationRow& GetCreationRow(WidgetKind kind);
// The row of a tool box item 0..12, whose order is not the kinds' order
// (item 9 is the List Box).
const ToolboxCreationRow& GetToolboxCreationRow(unsigned item);
// The widget of a row with its top-left corner at (x, y), or null for an
// item outside 0..12. The caller owns it.
kit::DiagramObject* CreateToolboxWidget(unsigned item, int x, int y);

class CDiagramContainerCtrl : public kit::DiagramCanvas {
  Q_OBJECT

 public:
  explicit CDiagramContainerCtrl(QWidget* parent = nullptr);
  ~CDiagramContainerCtrl() override;

  // The frame and view it asks; null: its own stand-in.
  void SetHost(CanvasHost* host);
  CanvasHost* GetHost() const { return m_pHost; }
  StandaloneCanvasHost& GetStandaloneHost() { return m_standaloneHost; }

  // The canvas's CDiagramContainer, made on the first call.
  kit::DiagramContainer* GetVisualContainer() override;
  CDiagramContainer* GetDiagramContainer();

  // Tool box drags over the canvas.
  Qt::DropAction OnToolboxDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys,
                                    const QPointF& point);
  Qt::DropAction OnToolboxDragOver(const QMimeData* data, Qt::KeyboardModifiers keys,
                                   const QPointF& point);
  void OnToolboxDragLeave();
  // Creates the dropped widget at `point` (canvas point of the cursor when
  // the drop is handled). TRUE when the record was read and named an item
  // of the creation table.
  BOOL OnToolboxDrop(const QMimeData* data, Qt::DropAction defaultEffect, const QPointF& point,
                     Qt::KeyboardModifiers keys = Qt::NoModifier);

  // Clears the selection, selects the object, tells the view, repaints.
  void SelectNewObject(kit::DiagramObject* object);
  // The creation step of a press at a canvas point: the armed item becomes
  // a widget there; without Ctrl the tool box is disarmed.
  void CreateObjectFromToolbox(const QPointF& point, Qt::KeyboardModifiers keys);
  // Disarms the tool box and shows the arrow cursor (the Esc command).
  void CancelToolboxItem();

  // Canvas point of the last context-menu request, (0, 0) at first.
  QPoint m_ptContextMenu;

 signals:
  // A command of the canvas's own context menu (menu 130's command ids).
  void commandRequested(int command);

 protected:
  bool OnCanvasMouseDown(const QPointF& canvasPoint, Qt::KeyboardModifiers modifiers) override;
  QCursor CursorAt(const QPointF& canvasPoint) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool IsArmed() const;
  // Places the widget of `item` at `point` as the creation step does.
  void PlaceWidget(unsigned item, const QPointF& point, Qt::KeyboardModifiers keys);
  QMenu* OwnContextMenu();

  CTBDropTarget m_dropTarget;
  StandaloneCanvasHost m_standaloneHost;
  CanvasHost* m_pHost = &m_standaloneHost;
  QMenu* m_pOwnMenu = nullptr;
};

}  // namespace designer
