// The designer's document: a name, a path, the modified flag and whether it
// was made new. The design itself lives in the canvas of the view.
#pragma once

#include <string>

#include "designer/shell/designer_app.h"

class CDiagramEditorDoc {
 public:
  CDiagramEditorDoc();
  virtual ~CDiagramEditorDoc();

  virtual BOOL IsModified();
  virtual void SetModifiedFlag(BOOL modified = TRUE);
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(const std::string& path);
  virtual BOOL OnSaveDocument(const std::string& path);

  // The path (empty for a new design) and the title shown in the frame.
  const std::string& GetPathName() const { return m_strPathName; }
  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(const std::string& title);
  void SetPathName(const std::string& path, BOOL addToMru = TRUE);

  // TRUE after construction and a new document, FALSE after an open.
  BOOL m_bNewDocument = TRUE;

 private:
  BOOL m_bModified = FALSE;
  std::string m_strPathName;
  std::string m_strTitle;
};
