// The designer's one view: the canvas with a margin around it, the edit,
// layout, order, clipboard, picture and design-file commands, the C source
// export, and the tool box drag start.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "designer/shell/designer_app.h"
#include "platform/kit/diagram.h"

class CMainFrame;
class CDiagramEditorDoc;
class CDiagramContainerCtrl;

class CDiagramEditorView : public QWidget, public kit::ContainerListener {
  Q_OBJECT

 public:
  CDiagramEditorView(CMainFrame* frame, CDiagramEditorDoc* document);
  ~CDiagramEditorView() override;

  CDiagramEditorDoc* GetDocument() const { return document_; }
  CDiagramContainerCtrl* GetCanvas() const { return nullptr; }
  // The canvas's container: the placed widgets, their selection and the
  // design's rectangle.
  kit::DiagramContainer* GetContainer() const { return container_.get(); }
  int SelectedCount() const { return container_ ? container_->GetSelectedCount() : 0; }
  // Repaints the canvas at once.
  void RedrawCanvas();

  // Sets up an empty 800 x 480 canvas for a new document; an opened one
  // stays as loaded. Ends by showing the canvas in the property pane.
  void OnInitialUpdate();
  // Connects the view's commands to the frame.
  void ConnectCommands();
  // The tool box pane's press: arms the item and starts its drag.
  void OnToolboxCommand();

  // Follows the container's selection into the property pane.
  void OnSelectionChanged();
  // Selects one object alone and shows it.
  void SelectNewObject(kit::DiagramObject* object);

  // The design file behind the document's open and save.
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

  // Container notices.
  void OnObjectsRemoved(kit::DiagramContainer& container,
                        const std::vector<kit::DiagramObject*>& objects) override;
  void OnSelectionChanged(kit::DiagramContainer& container) override;
  void OnPositionSizeChanged(kit::DiagramContainer& container) override;
  void OnRedraw(kit::DiagramContainer& container) override;

 private:
  void EmptyClipboard();
  // Where a single-selection paste puts the copy's top-left corner.
  kit::Point PastePoint() const;
  bool IsEditingText() const;
  void SetModified();
  void RefreshPane(kit::DiagramObject* object, BOOL force);

  CMainFrame* frame_;
  CDiagramEditorDoc* document_;
  std::unique_ptr<kit::DiagramContainer> container_;
  bool notifying_ = false;
};
