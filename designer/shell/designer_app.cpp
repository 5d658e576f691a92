/*
 * Starts the designer, opens, saves and replaces its one document, and shuts it down. InitInstance
 * loads the recent list, makes the document and then the frame, and joins them in Wire before a
 * design is opened, because the design is read through the frame's view. The new, open and
 * recent-file commands first pass SaveModified, which may itself save through DoFileSave and
 * DoSave. A path the document takes on enters recent_, which is written to the settings and shown
 * again by the frame. Unwire must run before the frame is destroyed.
 */
#include "designer/shell/designer_app.h"

#include <QApplication>

#include <filesystem>

#include "designer/shell/about_dialog.h"
#include "designer/shell/editor_view.h"
#include "designer/shell/main_frame.h"
#include "platform/files/host_files.h"
#include "platform/win/dialogs.h"

namespace designer {

CDiagramEditorApp theApp;

namespace {
constexpr const char* kRecentSection = "Recent File List";
constexpr const char* kDefaultWebAddress = "https://www.tarnvale.com/vesk";
}  // namespace

CDiagramEditorApp::CDiagramEditorApp() = default;

// After ExitInstance document_ is null, so Unwire returns at once and the resets do nothing.
// Otherwise the explicit resets let the frame go while recent_ still exists: its hooks read that
// list, and members are destroyed in reverse order of declaration.
CDiagramEditorApp::~CDiagramEditorApp() {
  // The frame goes before the document it shows.
  Unwire();
  frame_.reset();
  document_.reset();
}

platform::SettingsStore& CDiagramEditorApp::Settings() {
  if (!settings_) {
    if (!settingsFile_.empty())
      settings_ = std::make_unique<platform::SettingsStore>(settingsFile_);
    else
      settings_ = std::make_unique<platform::SettingsStore>(kRegistryKey, kAppName);
  }
  return *settings_;
}

// Drops an open store, so the next Settings() call opens the new file; a reference taken from
// Settings() before this is no longer valid. It belongs before InitInstance, which already reads
// the recent list.
void CDiagramEditorApp::UseSettingsFile(const std::string& path) {
  settingsFile_ = path;
  settings_.reset();
}

int CDiagramEditorApp::GetProfileInt(const std::string& section, const std::string& entry,
                                     int defaultValue) {
  return Settings().GetInt(section, entry, defaultValue);
}

bool CDiagramEditorApp::WriteProfileInt(const std::string& section, const std::string& entry,
                                        int value) {
  return Settings().WriteInt(section, entry, value);
}

void CDiagramEditorApp::LoadRecentFiles() {
  recent_.clear();
  for (int i = 1; i <= kMaxRecentFiles; ++i) {
    std::string path = Settings().GetString(kRecentSection, "File" + std::to_string(i));
    if (!path.empty()) recent_.push_back(path);
  }
}

// Writes every slot and removes those past the end of the list, or an old entry would come back at
// the next start. With two paths, File1 and File2 are written and File3 and File4 removed.
void CDiagramEditorApp::SaveRecentFiles() {
  for (int i = 1; i <= kMaxRecentFiles; ++i) {
    const std::string entry = "File" + std::to_string(i);
    if (i <= static_cast<int>(recent_.size()))
      Settings().WriteString(kRecentSection, entry, recent_[static_cast<std::size_t>(i - 1)]);
    else
      Settings().Remove(kRecentSection, entry);
  }
  Settings().Flush();
  if (frame_) frame_->RefreshRecentFiles();
}

// Puts the path first as an absolute, normalised name, so that a/../b.xml and b.xml are listed
// once. The old entry is erased before the insert, which moves a known file to the front instead
// of doubling it; past four entries the oldest drops out.
void CDiagramEditorApp::AddToRecentFileList(const std::string& path) {
  std::error_code error;
  std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) full = path;
  std::erase(recent_, full);
  recent_.insert(recent_.begin(), full);
  if (recent_.size() > kMaxRecentFiles) recent_.resize(kMaxRecentFiles);
  SaveRecentFiles();
}

void CDiagramEditorApp::OnDocumentPathChanged(const std::string& path, BOOL addToMru) {
  if (addToMru && !path.empty()) AddToRecentFileList(path);
}

void CDiagramEditorApp::Wire() {
  document_->AddListener(this);
  document_->AddListener(frame_.get());
  document_->SetDesignStore(frame_->GetActiveView());
  document_->SetMessageParent(frame_.get());

  frame_->SetCommandHandler(cmd::kFileNew, [this] { OnFileNew(); });
  frame_->SetCommandHandler(cmd::kFileOpen, [this] { OnFileOpen(); });
  frame_->SetCommandHandler(cmd::kFileSave, [this] { OnFileSave(); });
  frame_->SetCommandHandler(cmd::kFileSaveAs, [this] { OnFileSaveAs(); });
  frame_->SetCommandHandler(cmd::kAppAbout, [this] { OnAppAbout(); });
  // The index is captured by value, so each handler keeps its own. A slot is enabled only while
  // the list reaches it: with two recent files, 0 and 1 are enabled, 2 and 3 are not.
  for (int i = 0; i < kMaxRecentFiles; ++i)
    frame_->SetCommandHandler(cmd::kFileMru1 + i, [this, i] { OnFileMru(i); },
                              [this, i] { return i < static_cast<int>(recent_.size()); });
  frame_->UpdateCommandStates();
}

void CDiagramEditorApp::Unwire() {
  if (!document_) return;
  document_->RemoveListener(this);
  document_->RemoveListener(frame_.get());
  document_->SetDesignStore(nullptr);
  document_->SetMessageParent(nullptr);
}

BOOL CDiagramEditorApp::InitInstance(const std::vector<std::string>& args) {
  QApplication::setApplicationName(kAppName);
  LoadRecentFiles();

  document_ = std::make_unique<CDiagramEditorDoc>();
  CMainFrame::AppHooks hooks;
  hooks.getProfileInt = [this](const std::string& section, const std::string& entry,
                               int defaultValue) {
    return GetProfileInt(section, entry, defaultValue);
  };
  hooks.writeProfileInt = [this](const std::string& section, const std::string& entry,
                                 int value) { WriteProfileInt(section, entry, value); };
  hooks.recentFiles = [this]() -> const std::vector<std::string>& { return recent_; };
  hooks.canClose = [this] { return SaveModified() != FALSE; };
  frame_ = std::make_unique<CMainFrame>(std::move(hooks));
  if (frame_->OnCreate(document_.get()) == -1) return FALSE;
  Wire();
  frame_->resize(1200, 800);

  // A design that cannot be read has been reported by the open; the
  // program then starts with a new empty design rather than not at all.
  if (!args.empty() && document_->OnOpenDocument(args.front())) {
    document_->SetPathName(args.front(), TRUE);
    document_->SetModifiedFlag(FALSE);
    frame_->GetActiveView()->OnInitialUpdate();
  } else {
    if (!document_->OnNewDocument()) return FALSE;
    document_->SetTitle("Diagram");
    frame_->GetActiveView()->OnInitialUpdate();
  }
  frame_->OnUpdateFrameTitle(TRUE);
  frame_->show();
  return TRUE;
}

// Frees the windows here rather than in the destructor of the global object, which runs after
// main, when QApplication may be gone.
int CDiagramEditorApp::ExitInstance() {
  if (settings_) settings_->Flush();
  Unwire();
  frame_.reset();
  document_.reset();
  return 0;
}

// TRUE means the caller may go on. After Yes that depends on the save: a cancelled file dialog or
// a failed write returns FALSE and stops the new, open or close that asked.
BOOL CDiagramEditorApp::SaveModified() {
  if (!document_ || !document_->IsModified()) return TRUE;
  const std::string name = document_->GetPathName().empty() ? document_->GetTitle()
                                                            : document_->GetPathName();
  switch (platform::Dialogs().ShowMessage("Save changes to " + name + "?", kTitle,
                                          platform::MessageButtons::YesNoCancel,
                                          platform::MessageIcon::Warning, frame_.get())) {
    case platform::MessageResult::Yes:
      return DoFileSave();
    case platform::MessageResult::No:
      return TRUE;
    default:
      return FALSE;
  }
}

// An empty path asks for a name. With `replace` the saved file becomes the document's own, but
// only after the write succeeded, so a failed save leaves the path as it was.
BOOL CDiagramEditorApp::DoSave(const std::string& path, bool replace) {
  std::string target = path;
  if (target.empty()) {
    platform::FileDialogRequest request;
    request.filter = kFilter;
    request.defaultExtension = kDefaultExtension;
    // The dialog starts at the document's file, or at its title with the
    // design extension for a new design.
    request.initialPath = document_->GetPathName();
    if (request.initialPath.empty()) {
      request.initialPath = document_->GetTitle();
      if (request.initialPath.find('.') == std::string::npos)
        request.initialPath += std::string(".") + kDefaultExtension;
    }
    request.parent = frame_.get();
    std::optional<std::string> chosen = platform::Dialogs().SaveFile(request);
    if (!chosen) return FALSE;
    target = *chosen;
  }
  if (!document_->OnSaveDocument(target)) return FALSE;
  if (replace) document_->SetPathName(target, TRUE);
  return TRUE;
}

void CDiagramEditorApp::NewDocumentInView() {
  if (!document_->OnNewDocument()) return;
  // The path is cleared so that the next Save asks for a name instead of writing over the file of
  // the design before.
  document_->SetPathName({}, FALSE);
  document_->SetTitle("Diagram");
  document_->SetModifiedFlag(FALSE);
  frame_->GetActiveView()->OnInitialUpdate();
  frame_->OnUpdateFrameTitle(TRUE);
}

void CDiagramEditorApp::OnFileNew() {
  if (!SaveModified()) return;
  NewDocumentInView();
}

void CDiagramEditorApp::OnFileOpen() {
  platform::FileDialogRequest request;
  request.filter = kFilter;
  request.defaultExtension = kDefaultExtension;
  request.parent = frame_.get();
  std::optional<std::string> path = platform::Dialogs().OpenFile(request);
  if (path) OpenDocumentFile(*path);
}

BOOL CDiagramEditorApp::OpenDocumentFile(const std::string& path) {
  if (!SaveModified()) return FALSE;
  return OpenDocumentFileNow(path);
}

BOOL CDiagramEditorApp::OpenDocumentFileNow(const std::string& path) {
  if (!document_->OnOpenDocument(path)) {
    frame_->OnUpdateFrameTitle(TRUE);
    return FALSE;
  }
  document_->SetPathName(path, TRUE);
  document_->SetModifiedFlag(FALSE);
  frame_->GetActiveView()->OnInitialUpdate();
  frame_->OnUpdateFrameTitle(TRUE);
  return TRUE;
}

BOOL CDiagramEditorApp::DoFileSave() {
  // A file the user may not write is not saved over: the save asks for
  // another name, as Save As does.
  const std::string path = document_->GetPathName();
  if (!path.empty() && platform::IsWriteProtected(path)) return DoSave({}, true);
  return DoSave(path, true);
}

void CDiagramEditorApp::OnFileSave() { DoFileSave(); }

void CDiagramEditorApp::OnFileSaveAs() { DoSave({}, true); }

void CDiagramEditorApp::OnFileMru(int index) {
  if (index < 0 || index >= static_cast<int>(recent_.size())) return;
  // A copy of the path, because SaveModified can save a new design and so reorder the list. With a
  // and b listed and index 1 chosen, saving c first gives c, a, b, and index 1 would then be a.
  const std::string path = recent_[static_cast<std::size_t>(index)];
  if (!SaveModified()) return;
  // A recent file that no longer opens (the open has said why) leaves the list.
  if (!OpenDocumentFileNow(path)) {
    std::erase(recent_, path);
    SaveRecentFiles();
  }
}

std::string CDiagramEditorApp::WebAddress() {
  return Settings().GetString("Settings", "WebAddress", kDefaultWebAddress);
}

void CDiagramEditorApp::OnAppAbout() {
  CAboutDlg about(WebAddress(), frame_.get());
  about.DoModal();
}

}  // namespace designer
