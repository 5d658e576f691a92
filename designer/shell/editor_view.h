// The designer's one view: the canvas with a margin around it, the edit,
// layout, clipboard, picture and design-file commands, and the tool box
// drag start.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "designer/shell/designer_app.h"
#include "platform/kit/diagram.h"

class CMainFrame;
class CDiagramEditorDoc;
class CDiagramContainerCtrl;

class CDiagramEditorView : public QWidget {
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
  // stays as loaded.
  void OnInitialUpdate();
  // Connects the view's commands to the frame.
  void ConnectCommands();
  // The tool box pane's press: arms the item and starts its drag.
  void OnToolboxCommand();

  // The design file behind the document's open and save.
  BOOL LoadDesign(const std::string& path, bool giveShapesText);
  BOOL SaveDesign(const std::string& path);

  // Gap kept between the canvas and the view's right edge (twice at the bottom).
  int m_nMargin = 20;

 private:
  CMainFrame* frame_;
  CDiagramEditorDoc* document_;
  std::unique_ptr<kit::DiagramContainer> container_;
};
