// The designer's document: a name, a path, the modified flag and whether it
// was made new. The design itself lives in the canvas of the view: the
// document reads and writes it through its design store. It tells its
// listeners when its title, its modified flag or its path changes. The
// application hands it both when it wires the program at start-up.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_types.h"

class QWidget;

namespace designer {

// Where the design is read from and written to: the view, whose canvas
// holds it. A failure has been shown to the user when FALSE comes back; a
// file that is not a design leaves the design as it was.
class DesignStore {
 public:
  virtual ~DesignStore() = default;
  virtual BOOL LoadDesign(const std::string& path, bool giveShapesText) = 0;
  virtual BOOL SaveDesign(const std::string& path) = 0;
};

// Told of the document's changes: the frame shows the title, the
// application keeps the recent files.
class DocumentListener {
 public:
  virtual ~DocumentListener() = default;
  // The title or the modified flag changed.
  virtual void OnDocumentTitleChanged() {}
  // The document was given a path (in full; empty: none). `addToMru`: the
  // path belongs in the recent-file list. The title listeners are told next.
  virtual void OnDocumentPathChanged(const std::string& /*path*/, BOOL /*addToMru*/) {}
};

class CDiagramEditorDoc {
 public:
  CDiagramEditorDoc();
  virtual ~CDiagramEditorDoc();
  CDiagramEditorDoc(const CDiagramEditorDoc&) = delete;
  CDiagramEditorDoc& operator=(const CDiagramEditorDoc&) = delete;

  // The wiring: the design's store (null: the document holds no design and
  // opens and saves only its name), the listeners, told in the order they
  // were added, and the window its messages belong to.
  void SetDesignStore(DesignStore* store) { m_pStore = store; }
  void AddListener(DocumentListener* listener);
  void RemoveListener(DocumentListener* listener);
  void SetMessageParent(QWidget* parent) { m_pMessageParent = parent; }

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
  void TellTitleChanged();

  BOOL m_bModified = FALSE;
  std::string m_strPathName;
  std::string m_strTitle;
  DesignStore* m_pStore = nullptr;
  std::vector<DocumentListener*> m_listeners;
  QWidget* m_pMessageParent = nullptr;
};

}  // namespace designer
