#include "designer/shell/diagram_document.h"

#include <algorithm>
#include <filesystem>

#include "designer/shell/app_title.h"
#include "platform/files/host_files.h"
#include "platform/win/dialogs.h"

namespace designer {

CDiagramEditorDoc::CDiagramEditorDoc() = default;
CDiagramEditorDoc::~CDiagramEditorDoc() = default;

void CDiagramEditorDoc::AddListener(DocumentListener* listener) {
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void CDiagramEditorDoc::RemoveListener(DocumentListener* listener) {
  std::erase(m_listeners, listener);
}

void CDiagramEditorDoc::TellTitleChanged() {
  const std::vector<DocumentListener*> listeners = m_listeners;
  for (DocumentListener* listener : listeners) listener->OnDocumentTitleChanged();
}

BOOL CDiagramEditorDoc::IsModified() { return m_bModified; }

void CDiagramEditorDoc::SetModifiedFlag(BOOL modified) {
  const BOOL flag = modified ? TRUE : FALSE;
  if (flag == m_bModified) return;
  m_bModified = flag;
  TellTitleChanged();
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
                          platform::MessageIcon::Warning, kDesignerTitle, m_pMessageParent);
    return FALSE;
  }
  probe.Close();
  // A file that is not a design is reported and leaves the document as it was.
  if (m_pStore && !m_pStore->LoadDesign(path, true)) return FALSE;
  m_bModified = FALSE;
  m_bNewDocument = FALSE;
  return TRUE;
}

BOOL CDiagramEditorDoc::OnSaveDocument(const std::string& path) {
  // A failed save is reported and keeps the changes marked as unsaved.
  if (m_pStore && !m_pStore->SaveDesign(path)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDiagramEditorDoc::SetTitle(const std::string& title) {
  m_strTitle = title;
  TellTitleChanged();
}

void CDiagramEditorDoc::SetPathName(const std::string& path, BOOL addToMru) {
  // The document keeps the full path, so a later save or export finds the
  // file whatever the working folder is then.
  m_strPathName = path;
  if (!path.empty()) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (!error) m_strPathName = full.lexically_normal().string();
    m_strTitle = std::filesystem::path(m_strPathName).filename().string();
  }
  const std::vector<DocumentListener*> listeners = m_listeners;
  for (DocumentListener* listener : listeners) listener->OnDocumentPathChanged(m_strPathName, addToMru);
  TellTitleChanged();
}

}  // namespace designer
