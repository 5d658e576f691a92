#include "designer/shell/diagram_document.h"

#include <filesystem>

#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "platform/files/host_files.h"
#include "platform/win/dialogs.h"

CDiagramEditorDoc::CDiagramEditorDoc() = default;
CDiagramEditorDoc::~CDiagramEditorDoc() = default;

BOOL CDiagramEditorDoc::IsModified() { return m_bModified; }

void CDiagramEditorDoc::SetModifiedFlag(BOOL modified) {
  const BOOL flag = modified ? TRUE : FALSE;
  if (flag == m_bModified) return;
  m_bModified = flag;
  if (CMainFrame* frame = theApp.GetMainWnd()) frame->OnUpdateFrameTitle(TRUE);
}

BOOL CDiagramEditorDoc::OnNewDocument() {
  m_bModified = FALSE;
  m_bNewDocument = TRUE;
  return TRUE;
}

BOOL CDiagramEditorDoc::OnOpenDocument(const std::string& path) {
  // The file must open for reading before anything on the canvas changes;
  // a folder, FIFO or device is refused here at once.
  platform::InputFile probe(path);
  if (!probe.IsOpen()) {
    platform::ShowMessage("Cannot open file " + path + ".", platform::MessageButtons::Ok,
                          platform::MessageIcon::Warning, CDiagramEditorApp::kTitle,
                          theApp.GetMainWnd());
    return FALSE;
  }
  probe.Close();
  if (CMainFrame* frame = theApp.GetMainWnd()) {
    if (CDiagramEditorView* view = frame->GetActiveView()) {
      // A file that is not a design is reported and leaves the document as it was.
      if (!view->LoadDesign(path, true)) return FALSE;
    }
  }
  m_bModified = FALSE;
  m_bNewDocument = FALSE;
  return TRUE;
}

BOOL CDiagramEditorDoc::OnSaveDocument(const std::string& path) {
  // A failed save is reported and keeps the changes marked as unsaved.
  if (CMainFrame* frame = theApp.GetMainWnd()) {
    if (CDiagramEditorView* view = frame->GetActiveView()) {
      if (!view->SaveDesign(path)) return FALSE;
    }
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDiagramEditorDoc::SetTitle(const std::string& title) {
  m_strTitle = title;
  if (CMainFrame* frame = theApp.GetMainWnd()) frame->OnUpdateFrameTitle(TRUE);
}

void CDiagramEditorDoc::SetPathName(const std::string& path, BOOL addToMru) {
  // The document keeps the full path, so a later save or export finds the
  // file whatever the working folder is then.
  m_strPathName = path;
  if (!path.empty()) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (!error) m_strPathName = full.lexically_normal().string();
  }
  if (!path.empty()) {
    m_strTitle = std::filesystem::path(m_strPathName).filename().string();
    if (addToMru) theApp.AddToRecentFileList(m_strPathName);
  }
  if (CMainFrame* frame = theApp.GetMainWnd()) frame->OnUpdateFrameTitle(TRUE);
}
