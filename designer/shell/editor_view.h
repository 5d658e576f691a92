// The designer's one view: the canvas with a margin around it, the edit,
// layout, order, clipboard, picture and design-file commands, the C source
// export, and the tool box drag start.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "designer/canvas/container_ctrl.h"
#include "designer/shell/designer_app.h"
#include "platform/kit/diagram.h"

class CMainFrame;
class CDiagramEditorDoc;

// The view is the canvas's host: the canvas reaches the frame's armed tool
// box item, the document's modified flag and the property pane through it.
class CDiagramEditorView : public QWidget, public CanvasHost {
  Q_OBJECT

 public:
  CDiagramEditorView(CMainFrame* frame, CDiagramEditorDoc* document);
  ~CDiagramEditorView() override;

  CDiagramEditorDoc* GetDocument() const { return document_; }
  CDiagramContainerCtrl* GetCanvas() const { return canvas_; }
  // The canvas's container: the placed widgets, their selection and the
  // design's rectangle.
  kit::DiagramContainer* GetContainer() const { return container_; }
  CDiagramContainer* GetDiagramContainer() const { return canvas_->GetDiagramContainer(); }
  int SelectedCount() const { return container_ ? container_->GetSelectedCount() : 0; }
  // Repaints the canvas at once.
  void RedrawCanvas();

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
  BOOL LoadDesign(const std::string& path, bool giveShapesText);
  BOOL SaveDesign(const std::string& path);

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
  // Gap kept between the canvas and the view's right edge (twice at the bottom).
  int m_nMargin = 20;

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

  CMainFrame* frame_;
  CDiagramEditorDoc* document_;
  CDiagramContainerCtrl* canvas_ = nullptr;
  kit::DiagramContainer* container_ = nullptr;
  bool notifying_ = false;
};
