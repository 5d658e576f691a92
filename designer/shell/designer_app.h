// VeskDesigner's application object: start-up, settings, the one document
// with its frame and view, the recent-file list, the standard New, Open,
// Save and Save As handling and the About box.
//
// The application is the top of the designer: it makes the document and
// the frame (which makes the view and the panes) and wires them at start-
// up. The document tells the frame of its title and the application of its
// path; the view is the document's design store; the frame gets the
// application's settings, recent files and file commands as hooks and
// command handlers. Nothing below calls the application.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "designer/shell/app_title.h"
#include "designer/shell/command_ids.h"
#include "designer/shell/diagram_document.h"
#include "platform/win/settings.h"
#include "platform/win/win_types.h"

namespace designer {

class CMainFrame;

class CDiagramEditorApp : public DocumentListener {
 public:
  static constexpr const char* kRegistryKey = "BCGSoft\\BCGControlBarPro\\Samples";
  static constexpr const char* kAppName = "VeskDesigner";
  static constexpr int kMaxRecentFiles = cmd::kFileMruCount;

  CDiagramEditorApp();
  ~CDiagramEditorApp() override;
  CDiagramEditorApp(const CDiagramEditorApp&) = delete;
  CDiagramEditorApp& operator=(const CDiagramEditorApp&) = delete;

  // Runs once the window system is up. `args` are the command-line
  // arguments after the program name: none for a new design, or a path.
  BOOL InitInstance(const std::vector<std::string>& args);
  int ExitInstance();

  // The per-user settings under the designer's key. Tests may point the
  // store at a file of their own before start-up.
  platform::SettingsStore& Settings();
  void UseSettingsFile(const std::string& path);
  int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

  CMainFrame* GetMainWnd() const { return frame_.get(); }
  CDiagramEditorDoc* GetDocument() const { return document_.get(); }

  // Recent files, newest first.
  const std::vector<std::string>& RecentFiles() const { return recent_; }
  void AddToRecentFileList(const std::string& path);
  // The document's listener: a path given with addToMru joins the list.
  void OnDocumentPathChanged(const std::string& path, BOOL addToMru) override;

  // The standard document commands.
  void OnFileNew();
  void OnFileOpen();
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileMru(int index);
  // Opens a design (asking to save a modified one first). FALSE when it
  // was not opened.
  BOOL OpenDocumentFile(const std::string& path);
  // The same without asking about the open document first.
  BOOL OpenDocumentFileNow(const std::string& path);
  // Asks to save a modified document; FALSE when the user cancels.
  BOOL SaveModified();
  BOOL DoSave(const std::string& path, bool replace);
  // Saves to the document's file, or through Save As when it has none or
  // when its file may not be written.
  BOOL DoFileSave();

  void OnAppAbout();
  // The maker's web page opened by the About box.
  std::string WebAddress();

  // The title of the program.
  static constexpr const char* kTitle = kDesignerTitle;
  // The open and save dialogs' filter and default extension.
  static constexpr const char* kFilter = "Diagram Files (*.xml)|*.xml|All Files (*.*)|*.*||";
  static constexpr const char* kDefaultExtension = "xml";

 private:
  void LoadRecentFiles();
  void SaveRecentFiles();
  void NewDocumentInView();
  // Connects the document, the frame and the view, and the frame's file
  // commands to the application; Unwire undoes the document's part before
  // the frame goes.
  void Wire();
  void Unwire();

  std::unique_ptr<platform::SettingsStore> settings_;
  std::string settingsFile_;
  std::unique_ptr<CDiagramEditorDoc> document_;
  std::unique_ptr<CMainFrame> frame_;
  std::vector<std::string> recent_;
};

extern CDiagramEditorApp theApp;

}  // namespace designer
