// The designer's one view: the canvas with a margin around it, the edit,
// layout, order, clipboard, picture and design-file commands, the C source
// export, and the tool box drag start.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/canvas/container_ctrl.h"
#include "designer/shell/diagram_document.h"
#include "designer/shell/property_grid.h"
#include "platform/kit/model/diagram.h"

class QMenu;
namespace kit {
class ToolBox;
}

namespace designer {

// What the view asks of the window it sits in: the tool box and its armed
// item, the property pane, the context menu and the command table that the
// view's commands join. The main frame answers it.
class ViewFrame {
 public:
  using Handler = std::function<void()>;
  using Rule = std::function<bool()>;

  virtual ~ViewFrame() = default;
  // The armed item, with its page in `page`; -1 and -1 when none.
  virtual int GetToolboxSelection(int& page) const = 0;
  virtual void SetToolboxSelection(int page, int item) = 0;
  virtual void ClearToolboxSelection() = 0;
  virtual kit::ToolBox* GetToolBox() const = 0;
  virtual CPropertyGrid* GetPropertyPane() const = 0;
  // Shows an object (null: the canvas) in the property pane.
  virtual void RefreshPropertyPane(kit::DiagramObject* object, BOOL force) = 0;
  virtual QMenu* ContextMenu() const = 0;
  // Connects a command to its handler, with optional enable and check rules.
  virtual void SetCommandHandler(int command, Handler handler, Rule enabled = {},
                                 Rule checked = {}) = 0;
  // Runs a command as its menu item would (nothing when it is disabled).
  virtual bool RunCommand(int command) = 0;
};

// The view is the canvas's host (the canvas reaches the frame's armed tool
// box item, the document's modified flag and the property pane through
// it), the property pane's host (the pane edits the canvas's widgets
// through it) and the document's design store.
class CDiagramEditorView : public QWidget,
                           public CanvasHost,
                           public PropertyPaneHost,
                           public DesignStore {
  Q_OBJECT

 public:
  // A child of `parent`, asking `frame`, showing the design of `document`.
  CDiagramEditorView(QWidget* parent, ViewFrame* frame, CDiagramEditorDoc* document);
  ~CDiagramEditorView() override;

  CDiagramEditorDoc* GetDocument() const { return document_; }
  CDiagramContainerCtrl* GetCanvas() const { return canvas_; }
  // The canvas's container: the placed widgets, their selection and the
  // design's rectangle.
  kit::DiagramContainer* GetContainer() const override { return container_; }
  CDiagramContainer* GetDiagramContainer() const { return canvas_->GetDiagramContainer(); }
  int SelectedCount() const { return container_ ? container_->GetSelectedCount() : 0; }
  // Repaints the canvas at once.
  void RedrawCanvas() override;

  // Sets up an empty 800 x 480 canvas for a new document; an opened one
  // stays as loaded. Ends by showing the canvas in the property pane.
  void OnInitialUpdate();
  // Connects the view's commands to the frame.
  void ConnectCommands();
  // The tool box pane's press arms the item; dragging it off the button
  // starts the drag of its record.
  void OnToolboxCommand();
  void OnToolboxDrag(int page, int item);
  // While a tool box item is armed the view (outside the canvas) shows the
  // no-drop cursor.
  void UpdateArmedCursor();

  // Follows the container's selection into the property pane.
  void OnSelectionChanged() override;

  // The canvas's host.
  int GetToolboxSelection(int& page) const override;
  void ClearToolboxSelection() override;
  void SetModifiedFlag(BOOL modified) override;
  void RefreshPropertyPane(kit::DiagramObject* object, BOOL force) override;
  QMenu* GetContextMenu() const override;
  // Selects one object alone and shows it.
  void SelectNewObject(kit::DiagramObject* object);

  // The design file behind the document's open and save. A failure is
  // shown to the user and returns FALSE; a file that is not a design leaves
  // the canvas as it was.
  BOOL LoadDesign(const std::string& path, bool giveShapesText) override;
  BOOL SaveDesign(const std::string& path) override;

  // ---- commands ----
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditDelete();
  void OnRemoveAll();
  void OnCopyToClipboard();
  void OnSaveToImage();
  void OnSaveXml();
  void OnOpenXml();
  void OnExportCSource();

  void OnAlign(int command);
  void OnMakeSameSize(int command);
  void OnCenterHorizontal();
  void OnCenterVertical();
  void OnOrder(int command);
  void OnGrid();

  // Enable rules of the commands above.
  bool CanPaste() const;
  bool HasObjects() const;
  bool CanAlign() const;
  bool CanCenter() const;
  bool CanMoveFront() const;
  bool CanMoveBack() const;

  // The drive and folder of the running program, ending in a separator.
  static std::string GetModuleFolder();

  kit::DiagramObject* m_pCurObject = nullptr;
  // The single-selection clipboard and the list clipboard (widget copies
  // outside any container, owned here).
  std::unique_ptr<kit::DiagramObject> m_pClipObject;
  std::vector<std::unique_ptr<kit::DiagramObject>> m_clipList;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void EmptyClipboard();
  // Where a single-selection paste puts the copy's top-left corner.
  kit::Point PastePoint() const;
  bool IsEditingText() const;
  void SetModified();
  void RefreshPane(kit::DiagramObject* object, BOOL force);

  // Gap kept between the canvas and the view's right edge (twice at the bottom).
  int m_nMargin = 20;
  ViewFrame* frame_;
  CDiagramEditorDoc* document_;
  CDiagramContainerCtrl* canvas_ = nullptr;
  kit::DiagramContainer* container_ = nullptr;
  bool notifying_ = false;
};

}  // namespace designer
