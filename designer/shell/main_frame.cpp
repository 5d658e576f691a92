/*
 * Builds the designer's main window and keeps the command table that ties its menus, bars, keys
 * and context menu to the code that does the work. MakeAction files a QAction under its command id
 * and SetCommandHandler files the route; a triggered action passes through RunCommand, which asks
 * the enable rule, runs the handler and refreshes the states. OnCreate sets the build order: menus
 * first, because the bars and the context menu look up their actions, then the panes, then the
 * view that hosts the property pane and adds its own commands. The frame also holds the armed tool
 * box item for the view. Settings, recent files and the permission to close come from optional
 * hooks, tested before use.
 */
#include "designer/shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <vector>

#include "designer/shell/app_art.h"
#include "designer/shell/app_looks.h"
#include "designer/shell/app_title.h"
#include "designer/shell/command_ids.h"
#include "designer/shell/property_grid.h"
#include "platform/kit/panes/toolbox.h"
#include "platform/win/codepage.h"

namespace designer {

namespace {
// Document titles and recent paths are in the program's code page, so they go through UTF-8 here;
// handing them to QString directly would garble non-ASCII names.
QString ToQt(const std::string& ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }

constexpr const char* kToolboxLabels =
    "Button\nImage Button\nToggle Button\nLabel\nCheckBox\nRadioButton\nProgress Bar\n"
    "Scroll Bar\nSlider\nList Box\nCircle Gauge\nBar Gauge\nPicture";
}  // namespace

// The look is read from the parameter `hooks`, which the last initializer moves from. Members
// initialize in declaration order, so m_nAppLook has to stay declared before hooks_. Without a
// getProfileInt hook the default look is used.
CMainFrame::CMainFrame(AppHooks hooks)
    : m_nAppLook(hooks.getProfileInt
                     ? hooks.getProfileInt("Settings", "ApplicationLook", cmd::kLookDefault)
                     : cmd::kLookDefault),
      hooks_(std::move(hooks)) {
  setObjectName("MainFrame");
}

// Qt deletes the child widgets in the base class destructors, which run after this body, so the
// pane and the view still exist when the link between them is cut.
CMainFrame::~CMainFrame() {
  // The pane does not reach the view while the child windows go.
  if (propertyPane_) propertyPane_->SetHost(nullptr);
}

// The frame owns the action, and actions_ keeps one per command: a second call for the same id
// would take over the entry and leave the first action without state updates. An empty `key` sets
// no shortcut; callers that want two keys call setShortcuts on the result.
QAction* CMainFrame::MakeAction(int command, const QString& text, const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setData(command);
  if (!key.isEmpty()) action->setShortcut(key);
  action->setIcon(art::CommandIcon(command));
  connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  actions_[command] = action;
  return action;
}

// Null for a command that has not been through MakeAction. The bar and menu builders use the
// result unchecked, so a command has to be made before they run.
QAction* CMainFrame::Action(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

// Setting a command again replaces its whole route, rules included.
void CMainFrame::SetCommandHandler(int command, Handler handler, Rule enabled, Rule checked) {
  routes_[command] = Route{std::move(handler), std::move(enabled), std::move(checked)};
  // A route may come before its action or have none. In that case checkable is not set here, and
  // UpdateCommandStates sets it once the action exists.
  if (QAction* action = Action(command)) action->setCheckable(static_cast<bool>(routes_[command].checked));
}

// Returns false, with nothing run, when the command has no route, has an empty handler or is
// refused by its rule. The rule is asked again here because the action's enabled state can be as
// old as the last timer tick.
bool CMainFrame::RunCommand(int command) {
  auto it = routes_.find(command);
  if (it == routes_.end() || !it->second.handler) return false;
  if (it->second.enabled && !it->second.enabled()) return false;
  Handler handler = it->second.handler;  // the handler may replace the route
  handler();
  // Qt flips the tick of a checkable action when it is clicked; this sets it back to what the
  // check rule reports after the handler has run.
  UpdateCommandStates();
  return true;
}

// Runs on a timer as well as after each command that ran, so the enable and check rules should be
// quick and free of side effects. setChecked does not emit triggered, so updating a tick cannot
// run a command.
void CMainFrame::UpdateCommandStates() {
  for (auto& [command, action] : actions_) {
    auto it = routes_.find(command);
    // An action without a handler is greyed, so a command made in BuildMenus stays dead until
    // someone connects it.
    if (it == routes_.end() || !it->second.handler) {
      action->setEnabled(false);
      continue;
    }
    // A route without an enable rule counts as enabled.
    action->setEnabled(!it->second.enabled || it->second.enabled());
    if (it->second.checked) {
      action->setCheckable(true);
      action->setChecked(it->second.checked());
    }
  }
}

void CMainFrame::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(MakeAction(cmd::kFileNew, "&New", QKeySequence("Ctrl+N")));
  file->addAction(MakeAction(cmd::kFileOpen, "&Open...", QKeySequence("Ctrl+O")));
  file->addAction(MakeAction(cmd::kFileSave, "&Save", QKeySequence("Ctrl+S")));
  file->addAction(MakeAction(cmd::kFileSaveAs, "Save &As..."));
  file->addSeparator();
  // The recent files stand in the menu itself; "Recent File", greyed, while
  // there are none.
  fileMenu_ = file;
  // Made outside MakeAction, so it is not in actions_ and UpdateCommandStates cannot enable it
  // again.
  noRecentFile_ = file->addAction("Recent File");
  noRecentFile_->setEnabled(false);
  // The entries start without text; RefreshRecentFiles names and shows them. Their ids run on from
  // kFileMru1, which is how both loops find them.
  for (int i = 0; i < cmd::kFileMruCount; ++i)
    file->addAction(MakeAction(cmd::kFileMru1 + i, {}));
  file->addSeparator();
  file->addAction(MakeAction(cmd::kAppExit, "E&xit"));

  QMenu* edit = menuBar()->addMenu("&Edit");
  QAction* cut = MakeAction(cmd::kEditCut, "Cu&t");
  cut->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
  QAction* copy = MakeAction(cmd::kEditCopy, "&Copy");
  copy->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
  QAction* paste = MakeAction(cmd::kEditPaste, "&Paste");
  paste->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});
  edit->addAction(cut);
  edit->addAction(copy);
  edit->addAction(paste);
  edit->addAction(MakeAction(cmd::kEditDelete, "&Delete", QKeySequence(Qt::Key_Delete)));
  edit->addAction(MakeAction(cmd::kRemoveAll, "Remove All"));

  QMenu* view = menuBar()->addMenu("&View");
  QMenu* toolbars = view->addMenu("&Toolbars");
  // BuildToolBars finds this submenu by its object name to add the bar switches, so the two
  // strings must match.
  toolbars->setObjectName("ToolbarsMenu");
  QAction* status = MakeAction(cmd::kViewStatusBar, "&Status Bar");
  view->addAction(status);

  QMenu* layout = menuBar()->addMenu("Layout");
  QMenu* align = layout->addMenu("Align");
  align->addAction(MakeAction(cmd::kAlignLeft, "Left", QKeySequence("Ctrl+Left")));
  align->addAction(MakeAction(cmd::kAlignRight, "Right", QKeySequence("Ctrl+Right")));
  align->addAction(MakeAction(cmd::kAlignTop, "Top", QKeySequence("Ctrl+Up")));
  align->addAction(MakeAction(cmd::kAlignBottom, "Bottom", QKeySequence("Ctrl+Down")));
  QMenu* same = layout->addMenu("&Make Same Size");
  same->addAction(MakeAction(cmd::kSameWidth, "Width"));
  same->addAction(MakeAction(cmd::kSameHeight, "Height"));
  same->addAction(MakeAction(cmd::kSameSize, "Both"));
  QMenu* center = layout->addMenu("Center in Diagram");
  center->addAction(MakeAction(cmd::kCenterVertical, "&Vertical", QKeySequence("Ctrl+F9")));
  center->addAction(MakeAction(cmd::kCenterHorizontal, "&Horizontal", QKeySequence("Ctrl+Shift+F9")));

  QMenu* exportMenu = menuBar()->addMenu("Export");
  exportMenu->addAction(MakeAction(cmd::kCopyToClipboard, "Copy To Clipboard"));
  exportMenu->addAction(MakeAction(cmd::kSaveToImage, "Save To Image"));
  exportMenu->addAction(MakeAction(cmd::kExportCSource, "Export C Source"));

  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(MakeAction(cmd::kAppAbout, "&About Vesk Designer..."));

  // Commands without a menu item: Esc, the order moves, the grid, the
  // design-file commands; they still need their actions for keys and menus.
  QAction* escape = MakeAction(cmd::kEscape, "Cancel", QKeySequence(Qt::Key_Escape));
  // A shortcut works only while its action belongs to a widget. Esc is in no menu, so it is added
  // to the frame itself.
  addAction(escape);
  MakeAction(cmd::kMoveForward, "Move &Forward");
  MakeAction(cmd::kMoveBackward, "Move &Backward");
  MakeAction(cmd::kMoveToFront, "Move to F&ront");
  MakeAction(cmd::kMoveToBack, "Move to Bac&k");
  MakeAction(cmd::kGrid, "Grid");
  MakeAction(cmd::kSaveXml, "Save XML");
  MakeAction(cmd::kOpenXml, "Open XML");
  MakeAction(cmd::kViewCustomize, "Customize...");
  // F6 and Shift+F6 move the focus to the next and the previous pane.
  auto* nextPane = new QAction(this);
  nextPane->setShortcut(QKeySequence(Qt::Key_F6));
  // The two focus actions bypass the command table: they have no id or rule, and
  // UpdateCommandStates does not touch them.
  connect(nextPane, &QAction::triggered, this, [this] { FocusPane(+1); });
  addAction(nextPane);
  auto* previousPane = new QAction(this);
  previousPane->setShortcut(QKeySequence("Shift+F6"));
  connect(previousPane, &QAction::triggered, this, [this] { FocusPane(-1); });
  addAction(previousPane);

  // The check rule reads the bar's real visibility, so the tick stays right when something else
  // hides or shows the bar.
  SetCommandHandler(cmd::kViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
                    {}, [this] { return statusBar()->isVisible(); });
  SetCommandHandler(cmd::kViewCustomize, [this] { OnCustomize(); });
  SetCommandHandler(cmd::kAppExit, [this] { close(); });
}

void CMainFrame::BuildToolBars() {
  standardBar_ = addToolBar("Standard");
  // QMainWindow's saveState and restoreState recognize bars and docks by object name, so changing
  // one makes a saved layout lose that bar or dock.
  standardBar_->setObjectName("Standard");
  standardBar_->setIconSize(QSize(16, 16));
  for (int command : {cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave})
    standardBar_->addAction(Action(command));
  standardBar_->addSeparator();
  for (int command : {cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste, cmd::kEditDelete, cmd::kAppAbout})
    standardBar_->addAction(Action(command));

  layoutBar_ = addToolBar("Layout");
  layoutBar_->setObjectName("Layout");
  layoutBar_->setIconSize(QSize(16, 16));
  for (int command : {cmd::kAlignLeft, cmd::kCenterVertical, cmd::kAlignRight, cmd::kAlignTop,
                      cmd::kCenterHorizontal, cmd::kAlignBottom})
    layoutBar_->addAction(Action(command));
  layoutBar_->addSeparator();
  for (int command : {cmd::kSameWidth, cmd::kSameHeight, cmd::kSameSize})
    layoutBar_->addAction(Action(command));

  // "Customize..." at the end of both bars.
  for (QToolBar* bar : {standardBar_, layoutBar_}) {
    bar->addSeparator();
    bar->addAction(Action(cmd::kViewCustomize));
  }
  if (auto* toolbars = menuBar()->findChild<QMenu*>("ToolbarsMenu")) {
    // These switches are Qt's own actions, owned by the bars. They show or hide a bar without
    // passing through RunCommand.
    toolbars->addAction(standardBar_->toggleViewAction());
    toolbars->addAction(layoutBar_->toggleViewAction());
    toolbars->addSeparator();
    toolbars->addAction(Action(cmd::kViewCustomize));
  }
}

void CMainFrame::BuildStatusBar() {
  zoomPane_ = new QLabel("100%", this);
  zoomSlider_ = new QSlider(Qt::Horizontal, this);
  zoomSlider_->setRange(1, 200);
  // Matches the label's starting text of 100%; change the two together.
  zoomSlider_->setValue(100);
  zoomSlider_->setFixedWidth(120);
  statusBar()->addPermanentWidget(zoomPane_);
  statusBar()->addPermanentWidget(zoomSlider_);
}

// The property pane gets no host here, because the view does not exist yet; OnCreate sets it
// afterwards.
void CMainFrame::BuildPanes() {
  propertyDock_ = new QDockWidget(this);
  propertyDock_->setObjectName("PropertyPane");
  propertyPane_ = new CPropertyGrid(propertyDock_);
  propertyPane_->SetCaptionWindow(propertyDock_);
  propertyPane_->SetCaption("Object Properties.");
  propertyPane_->resize(300, 300);
  propertyPane_->OnCreate();
  propertyDock_->setWidget(propertyPane_);
  addDockWidget(Qt::RightDockWidgetArea, propertyDock_);

  toolBoxDock_ = new QDockWidget("ToolBox", this);
  toolBoxDock_->setObjectName("ToolBox");
  toolBox_ = new kit::ToolBox(toolBoxDock_);
  toolBox_->resize(200, 200);
  toolBox_->AddToolsPage("Vesk Object", art::ToolboxStrip(), 16, kToolboxLabels);
  toolBoxDock_->setWidget(toolBox_);
  addDockWidget(Qt::LeftDockWidgetArea, toolBoxDock_);
  // The sizes pair with the docks by position: 300 wide for the property pane, 200 for the tool
  // box.
  resizeDocks({propertyDock_, toolBoxDock_}, {300, 200}, Qt::Horizontal);
}

void CMainFrame::BuildContextMenu() {
  contextMenu_ = new QMenu(this);
  contextMenu_->addAction(Action(cmd::kEditCut));
  contextMenu_->addAction(Action(cmd::kEditCopy));
  contextMenu_->addAction(Action(cmd::kEditPaste));
  // A separate action with its own text, unknown to actions_. It therefore needs its own
  // connection to RunCommand and its state copied when the menu opens.
  QAction* remove = contextMenu_->addAction("Delete");
  connect(remove, &QAction::triggered, this, [this] { RunCommand(cmd::kEditDelete); });
  contextMenu_->addSeparator();
  QMenu* order = contextMenu_->addMenu("&Order");
  order->addAction(Action(cmd::kMoveForward));
  order->addAction(Action(cmd::kMoveToFront));
  order->addAction(Action(cmd::kMoveBackward));
  order->addAction(Action(cmd::kMoveToBack));
  QMenu* align = contextMenu_->addMenu("Align");
  align->addAction(Action(cmd::kAlignLeft));
  align->addAction(Action(cmd::kAlignRight));
  align->addAction(Action(cmd::kAlignTop));
  align->addAction(Action(cmd::kAlignBottom));
  // The delete entry follows the command's state.
  connect(contextMenu_, &QMenu::aboutToShow, this, [this, remove] {
    UpdateCommandStates();
    remove->setEnabled(Action(cmd::kEditDelete)->isEnabled());
  });
}

int CMainFrame::OnCreate(CDiagramEditorDoc* document) {
  document_ = document;
  setWindowIcon(QIcon(art::AboutBanner().copy(0, 0, 72, 72)));
  BuildMenus();
  BuildToolBars();
  BuildStatusBar();
  BuildPanes();
  BuildContextMenu();

  // The frame is passed twice, once as the parent widget and once as the ViewFrame that the view
  // asks.
  view_ = new CDiagramEditorView(this, this, document_);
  setCentralWidget(view_);
  propertyPane_->SetHost(view_);

  // The tool box pane's press arms the item and starts a drag in the view.
  connect(toolBox_, &kit::ToolBox::ButtonPressed, this,
          [this](int, int) { if (view_) view_->OnToolboxCommand(); });
  connect(toolBox_, &kit::ToolBox::ButtonDragged, this,
          [this](int page, int item) { if (view_) view_->OnToolboxDrag(page, item); });

  // The file commands, the recent files and the About box are the
  // application's: it connects them when it wires the frame.
  for (int look = cmd::kLookFirst; look <= cmd::kLookLast; ++look)
    SetCommandHandler(look, [this, look] { OnApplicationLook(look); }, {},
                      [this, look] { return m_nAppLook == look; });
  // The list is read again each time the menu opens, so a file opened since then shows up without
  // a separate notice.
  connect(fileMenu_, &QMenu::aboutToShow, this, [this] { RefreshRecentFiles(); });
  RefreshRecentFiles();

  // Done after BuildMenus, so SetCommandHandler finds the actions and can make those with a check
  // rule checkable.
  view_->ConnectCommands();

  // Applies the look loaded by the constructor, and also writes that same value back through the
  // hook.
  OnApplicationLook(m_nAppLook);

  // The enable and check states follow the program's state while it idles.
  idleTimer_ = new QTimer(this);
  idleTimer_->setInterval(200);
  connect(idleTimer_, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
  idleTimer_->start();
  UpdateCommandStates();
  return 0;
}

void CMainFrame::RefreshRecentFiles() {
  // Before BuildMenus there are no entries to fill.
  if (!noRecentFile_) return;
  static const std::vector<std::string> kNone;
  // Without the hook the list counts as empty and the greyed placeholder shows.
  const std::vector<std::string>& files = hooks_.recentFiles ? hooks_.recentFiles() : kNone;
  noRecentFile_->setVisible(files.empty());
  for (int i = 0; i < cmd::kFileMruCount; ++i) {
    QAction* action = Action(cmd::kFileMru1 + i);
    // With two files, entries 0 and 1 show and the rest are hidden; files beyond kFileMruCount get
    // no entry.
    const bool shown = i < static_cast<int>(files.size());
    action->setVisible(shown);
    // For i = 0 the text is "&1 " and the path, so the key 1 picks the first file. The path is put
    // in last, so a % sequence inside it is not taken for a placeholder.
    if (shown)
      action->setText(QString("&%1 %2").arg(i + 1).arg(ToQt(files[static_cast<std::size_t>(i)])));
  }
}

// With addToTitle set and a document present, the title reads as the designer's title, " - " and
// the document's title, with "*" added while there are unsaved changes. Otherwise it is the
// designer's title alone.
void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  QString title = kDesignerTitle;
  if (addToTitle && document_) {
    title += " - " + ToQt(document_->GetTitle());
    if (document_->IsModified()) title += "*";
  }
  setWindowTitle(title);
}

int CMainFrame::GetToolboxSelection(int& page) const {
  page = m_nToolboxPage;
  return m_nToolboxItem;
}

// Records the armed item without touching the tool box's buttons, unlike ClearToolboxSelection.
// The view may not exist yet, hence the test.
void CMainFrame::SetToolboxSelection(int page, int item) {
  m_nToolboxPage = page;
  m_nToolboxItem = item;
  if (view_) view_->UpdateArmedCursor();
}

void CMainFrame::ClearToolboxSelection() {
  // Releases the pressed button. It needs the old page number, so it has to come before the two
  // fields are reset.
  if (m_nToolboxPage != -1 && m_nToolboxItem != -1 && toolBox_)
    toolBox_->SetSelected(m_nToolboxPage, -1);
  m_nToolboxPage = -1;
  m_nToolboxItem = -1;
  if (view_) view_->UpdateArmedCursor();
}

CDiagramContainerCtrl* CMainFrame::GetActiveCanvas() const {
  return view_ ? view_->GetCanvas() : nullptr;
}

void CMainFrame::RefreshPropertyPane(kit::DiagramObject* object, BOOL force) {
  if (!propertyPane_) return;
  // With two or more objects selected there is no single one to show, so the sheet is emptied and
  // `object` is ignored.
  if (view_ && view_->SelectedCount() >= 2) {
    propertyPane_->ClearSheet();
    return;
  }
  propertyPane_->ShowObjectSheet(object, force);
}

// `command` is a look's command id; the same number is stored, compared by the check rules and
// read back at the next start.
void CMainFrame::OnApplicationLook(int command) {
  m_nAppLook = command;
  looks::ApplyLook(command);
  update();
  if (hooks_.writeProfileInt) hooks_.writeProfileInt("Settings", "ApplicationLook", command);
}

void CMainFrame::FocusPane(int step) {
  // The panes in their order: tool box, canvas, property pane.
  std::vector<QWidget*> panes;
  // Hidden or closed panes are left out, so the step passes over them and the indexes below count
  // visible panes only.
  for (QWidget* pane : {static_cast<QWidget*>(toolBox_), static_cast<QWidget*>(view_),
                        static_cast<QWidget*>(propertyPane_)})
    if (pane && pane->isVisible()) panes.push_back(pane);
  // Also keeps the modulo below from dividing by zero.
  if (panes.empty()) return;
  const int count = static_cast<int>(panes.size());
  // Stays -1 when the focus is outside the listed panes or nowhere.
  int current = -1;
  for (int i = 0; i < count; ++i)
    if (QWidget* focus = QApplication::focusWidget(); focus && panes[i]->isAncestorOf(focus))
      current = i;
  // Adding count before the second modulo keeps a backward step from going negative: with 3 panes,
  // current 0 and step -1, -1 % 3 is -1, plus 3 is 2, the last pane. Forward from 2 gives 3 % 3 =
  // 0. With no current pane, F6 starts at the first and Shift+F6 at the last.
  const int next = current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
  QWidget* target = panes[static_cast<std::size_t>(next)];
  // The canvas stands for the view here, so that keys reach the drawing and not the margin around
  // it.
  if (target == view_ && view_->GetCanvas()) target = view_->GetCanvas();
  // The pane itself, or its first child that takes the focus.
  if (target->focusPolicy() == Qt::NoFocus) {
    for (QWidget* child : target->findChildren<QWidget*>())
      if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus)) {
        target = child;
        break;
      }
  }
  target->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::OnCustomize() {
  // The bars' own list: show or hide each bar.
  QMenu menu(this);
  // The menu is a local that exec blocks on; the actions belong to the bars and docks and outlive
  // it. The two docks are offered along with the bars.
  menu.addAction(standardBar_->toggleViewAction());
  menu.addAction(layoutBar_->toggleViewAction());
  menu.addAction(propertyDock_->toggleViewAction());
  menu.addAction(toolBoxDock_->toggleViewAction());
  menu.exec(QCursor::pos());
}

QMenu* CMainFrame::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  // QMainWindow returns null when it has no bars or docks to list; the new menu keeps
  // "Customize..." reachable even then.
  if (!menu) menu = new QMenu(this);
  menu->addSeparator();
  menu->addAction(Action(cmd::kViewCustomize));
  return menu;
}

// Reached by the window's close button and by the Exit command, which calls close(). If canClose
// refuses, the event is ignored and the window stays open; without the hook it closes at once.
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (hooks_.canClose && !hooks_.canClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace designer
