#include "designer/shell/editor_view.h"

#include "designer/shell/diagram_document.h"
#include "designer/shell/main_frame.h"
#include "platform/kit/toolbox.h"

CDiagramEditorView::CDiagramEditorView(CMainFrame* frame, CDiagramEditorDoc* document)
    : QWidget(frame),
      frame_(frame),
      document_(document),
      container_(std::make_unique<kit::DiagramContainer>()) {
  setObjectName("DiagramEditorView");
  setAutoFillBackground(true);
}

CDiagramEditorView::~CDiagramEditorView() = default;

void CDiagramEditorView::OnInitialUpdate() { frame_->RefreshPropertyPane(nullptr, FALSE); }

void CDiagramEditorView::ConnectCommands() {}

void CDiagramEditorView::RedrawCanvas() { update(); }

void CDiagramEditorView::OnToolboxCommand() {
  kit::ToolBox* box = frame_->GetToolBox();
  if (!box) return;
  frame_->SetToolboxSelection(box->SelectedPage(), box->SelectedButton());
}

BOOL CDiagramEditorView::LoadDesign(const std::string&, bool) { return FALSE; }

BOOL CDiagramEditorView::SaveDesign(const std::string&) { return FALSE; }
