// The designer's main window: menu bar, the "Standard" and "Layout" tool
// bars, the status bar with its zoom pane, the tool box pane and the
// property pane around the one view. It keeps the armed tool box item and
// the application look, routes commands to their handlers and keeps their
// enabled and checked states up to date.
#pragma once

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>

#include "designer/shell/designer_app.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class CDiagramEditorDoc;
class CDiagramEditorView;
class CDiagramContainerCtrl;
class CPropertyGrid;
namespace kit {
class ToolBox;
class DiagramObject;
}

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame();
  ~CMainFrame() override;

  // Builds the bars, panes and view; -1 when a required part failed.
  int OnCreate(CDiagramEditorDoc* document);

  // Title: "Vesk Designer - name", with "*" after the name while modified.
  void OnUpdateFrameTitle(BOOL addToTitle);

  // The armed tool box item: the item, with its page in `page`; -1 and -1
  // when nothing is armed.
  int GetToolboxSelection(int& page) const;
  void SetToolboxSelection(int page, int item);
  void ClearToolboxSelection();

  CDiagramEditorView* GetActiveView() const { return view_; }
  CDiagramEditorDoc* GetActiveDocument() const { return document_; }
  CDiagramContainerCtrl* GetActiveCanvas() const;
  CPropertyGrid* GetPropertyPane() const { return propertyPane_; }
  kit::ToolBox* GetToolBox() const { return toolBox_; }

  // Shows an object (null: the canvas) in the property pane, or the
  // multiple-selection state when two or more objects are selected.
  void RefreshPropertyPane(kit::DiagramObject* object, BOOL force);

  // ---- looks ----
  int m_nAppLook;
  void OnApplicationLook(int command);

  // ---- commands ----
  using Handler = std::function<void()>;
  using Rule = std::function<bool()>;
  // Connects a command to its handler, with optional enable and check rules.
  void SetCommandHandler(int command, Handler handler, Rule enabled = {}, Rule checked = {});
  // Runs a command as its menu item would (nothing when it is disabled).
  bool RunCommand(int command);
  QAction* Action(int command) const;
  // Applies the enable and check rules to every command now.
  void UpdateCommandStates();

  QMenu* ContextMenu() const { return contextMenu_; }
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
