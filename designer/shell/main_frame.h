// The designer's main window: menu bar, the "Standard" and "Layout" tool
// bars, the status bar with its zoom pane, the tool box pane and the
// property pane around the one view. It keeps the armed tool box item and
// the application look, routes commands to their handlers and keeps their
// enabled and checked states up to date. It shows the document's title as
// the document's listener. What it needs of the application (settings,
// recent files, the file commands) the application hands it when it wires
// the program at start-up.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "designer/shell/diagram_document.h"
#include "designer/shell/editor_view.h"
#include "platform/win/win_types.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
namespace kit {
class ToolBox;
class DiagramObject;
}

namespace designer {

class CDiagramContainerCtrl;
class CPropertyGrid;

class CMainFrame : public QMainWindow, public ViewFrame, public DocumentListener {
  Q_OBJECT

 public:
  // What the frame asks of the application: its settings (the look is kept
  // under "Settings"), the recent files for the File menu, and whether the
  // window may close (a modified design is offered for saving first). Any
  // hook left empty: the default look, nothing kept, no recent file, the
  // window closes.
  struct AppHooks {
    std::function<int(const std::string& section, const std::string& entry, int defaultValue)>
        getProfileInt;
    std::function<void(const std::string& section, const std::string& entry, int value)>
        writeProfileInt;
    std::function<const std::vector<std::string>&()> recentFiles;
    std::function<bool()> canClose;
  };

  explicit CMainFrame(AppHooks hooks = {});
  ~CMainFrame() override;

  // Builds the bars, panes and view; -1 when a required part failed.
  int OnCreate(CDiagramEditorDoc* document);

  // Title: "Vesk Designer - name", with "*" after the name while modified.
  void OnUpdateFrameTitle(BOOL addToTitle);
  // The document's listener: the title follows the document.
  void OnDocumentTitleChanged() override { OnUpdateFrameTitle(TRUE); }

  // The armed tool box item: the item, with its page in `page`; -1 and -1
  // when nothing is armed.
  int GetToolboxSelection(int& page) const override;
  void SetToolboxSelection(int page, int item) override;
  void ClearToolboxSelection() override;

  CDiagramEditorView* GetActiveView() const { return view_; }
  CDiagramEditorDoc* GetActiveDocument() const { return document_; }
  CDiagramContainerCtrl* GetActiveCanvas() const;
  CPropertyGrid* GetPropertyPane() const override { return propertyPane_; }
  kit::ToolBox* GetToolBox() const override { return toolBox_; }

  // Shows an object (null: the canvas) in the property pane, or the
  // multiple-selection state when two or more objects are selected.
  void RefreshPropertyPane(kit::DiagramObject* object, BOOL force) override;

  // ---- looks ----
  int m_nAppLook;
  void OnApplicationLook(int command);

  // ---- commands ----
  // Connects a command to its handler, with optional enable and check rules.
  void SetCommandHandler(int command, Handler handler, Rule enabled = {},
                         Rule checked = {}) override;
  // Runs a command as its menu item would (nothing when it is disabled).
  bool RunCommand(int command) override;
  QAction* Action(int command) const;
  // Applies the enable and check rules to every command now.
  void UpdateCommandStates();

  QMenu* ContextMenu() const override { return contextMenu_; }
  QMenu* FileMenu() const { return fileMenu_; }
  // Puts the recent files into the File menu.
  void RefreshRecentFiles();
  QToolBar* StandardBar() const { return standardBar_; }
  QToolBar* LayoutBar() const { return layoutBar_; }
  QLabel* ZoomPane() const { return zoomPane_; }

  // The menu over the bars and panes: each bar and pane to show or hide,
  // then "Customize...".
  QMenu* createPopupMenu() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* MakeAction(int command, const QString& text, const QKeySequence& key = {});
  void BuildMenus();
  void BuildToolBars();
  void BuildStatusBar();
  void BuildPanes();
  void BuildContextMenu();
  void OnCustomize();
  // Moves the focus to the next (+1) or previous (-1) pane.
  void FocusPane(int step);

  struct Route {
    Handler handler;
    Rule enabled;
    Rule checked;
  };
  AppHooks hooks_;
  std::map<int, QAction*> actions_;
  std::map<int, Route> routes_;
  CDiagramEditorDoc* document_ = nullptr;
  CDiagramEditorView* view_ = nullptr;
  CPropertyGrid* propertyPane_ = nullptr;
  QDockWidget* propertyDock_ = nullptr;
  QDockWidget* toolBoxDock_ = nullptr;
  kit::ToolBox* toolBox_ = nullptr;
  QToolBar* standardBar_ = nullptr;
  QToolBar* layoutBar_ = nullptr;
  QLabel* zoomPane_ = nullptr;
  QSlider* zoomSlider_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* noRecentFile_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QTimer* idleTimer_ = nullptr;
  int m_nToolboxPage = -1;
  int m_nToolboxItem = -1;
};

}  // namespace designer
