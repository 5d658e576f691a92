/*
 * Shows the design on a canvas and carries out the edit, layout, file and export commands on it.
 * The frame runs a command through the handlers set in ConnectCommands; the method changes
 * container_, redraws, and where needed marks the document changed and refreshes the property
 * pane. m_pCurObject follows the first selected object, and notifying_ mutes the canvas's
 * selection signal while a command removes or selects objects. Copy and cut fill a clipboard of
 * the view's own, made of object copies that the view owns. LoadDesign and SaveDesign move the
 * design between the canvas and a file.
 */
#include "designer/shell/editor_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>

#include <filesystem>

#include "designer/canvas/toolbox_clip.h"
#include "designer/document/info_files.h"
#include "designer/document/source_generator.h"
#include "designer/shell/app_title.h"
#include "designer/shell/command_ids.h"
#include "platform/files/host_files.h"
#include "platform/kit/panes/toolbox.h"
#include "platform/win/codepage.h"
#include "platform/win/dialogs.h"

namespace designer {

namespace {

constexpr double kDesignWidth = 800;
constexpr double kDesignHeight = 480;

kit::Rect Moved(const kit::Rect& rect, double dx, double dy) {
  kit::Rect moved = rect;
  moved.Offset(dx, dy);
  return moved;
}

}  // namespace

CDiagramEditorView::CDiagramEditorView(QWidget* parent, ViewFrame* frame,
                                       CDiagramEditorDoc* document)
    : QWidget(parent), frame_(frame), document_(document) {
  setObjectName("DiagramEditorView");
  setAutoFillBackground(true);
  canvas_ = new CDiagramContainerCtrl(this);
  canvas_->setObjectName("Canvas");
  canvas_->SetHost(this);
  container_ = canvas_->GetVisualContainer();
  canvas_->setGeometry(0, 0, 800, 480);
  // The canvas keeps its own cursors; the view's no-drop cursor is for the
  // margin around it.
  canvas_->setCursor(Qt::ArrowCursor);

  // Commands that remove several objects set notifying_, since each removal may change the
  // selection; they call OnSelectionChanged or refresh the pane once at the end instead.
  connect(canvas_, &kit::DiagramCanvas::selectionChanged, this, [this] {
    if (!notifying_) OnSelectionChanged();
  });
  connect(canvas_, &kit::DiagramCanvas::positionSizeChanged, this, [this] { SetModified(); });
  // m_pCurObject is not owned here, so it is dropped once the container no longer holds the
  // object; later commands would otherwise use one that is gone.
  connect(canvas_, &kit::DiagramCanvas::objectsRemoved, this, [this] {
    if (m_pCurObject && !container_->Contains(m_pCurObject)) m_pCurObject = nullptr;
  });
  connect(canvas_, &CDiagramContainerCtrl::commandRequested, this,
          [this](int command) { frame_->RunCommand(command); });
}

// The canvas is a child widget and outlives this body, being deleted by the QWidget destructor, so
// it must first forget the host that is going away.
CDiagramEditorView::~CDiagramEditorView() {
  EmptyClipboard();
  canvas_->SetHost(nullptr);
}

void CDiagramEditorView::RedrawCanvas() {
  // Widgets' own fields change without their setters: every object is drawn again.
  canvas_->UpdateCanvas();
  canvas_->viewport()->update();
  canvas_->update();
}

void CDiagramEditorView::SetModified() {
  if (document_) document_->SetModifiedFlag(TRUE);
}

void CDiagramEditorView::RefreshPane(kit::DiagramObject* object, BOOL force) {
  if (frame_) frame_->RefreshPropertyPane(object, force);
}

int CDiagramEditorView::GetToolboxSelection(int& page) const {
  return frame_->GetToolboxSelection(page);
}

void CDiagramEditorView::ClearToolboxSelection() { frame_->ClearToolboxSelection(); }

void CDiagramEditorView::SetModifiedFlag(BOOL modified) {
  if (document_) document_->SetModifiedFlag(modified);
}

void CDiagramEditorView::RefreshPropertyPane(kit::DiagramObject* object, BOOL force) {
  RefreshPane(object, force);
}

QMenu* CDiagramEditorView::GetContextMenu() const { return frame_->ContextMenu(); }

bool CDiagramEditorView::event(QEvent* event) {
  // A context menu over the view outside the canvas disarms the tool box.
  if (event->type() == QEvent::ContextMenu) frame_->ClearToolboxSelection();
  return QWidget::event(event);
}

bool CDiagramEditorView::IsEditingText() const {
  return container_ && container_->IsEditing();
}

// ------------------------------------------------------------ set-up

void CDiagramEditorView::OnInitialUpdate() {
  // Only a document made new is reset here. For an opened design the canvas has already been
  // filled by LoadDesign, and emptying it would lose the design.
  if (document_ && document_->m_bNewDocument && container_) {
    container_->RemoveAll();
    const kit::Color white(1, 1, 1, 1);
    container_->SetFillBrush(kit::Brush(white, white, 0, 1.0));
    container_->SetOutlineBrush(kit::Brush(white, white, 0, 1.0));
    const double grid = 245.0 / 255.0;
    container_->SetGridBrush(kit::Brush(kit::Color(grid, grid, grid, 1.0)));
    container_->SetEditMode(true, 0);
    container_->SetRect(kit::Rect(0, 0, kDesignWidth, kDesignHeight));
    if (frame_ && frame_->GetPropertyPane()) frame_->GetPropertyPane()->m_nGridState = 1;
    container_->EnableInplaceEdit(false);
    container_->EnableScrollBars(true);
    // Resizing the canvas window is followed by a second SetRect, so a new design measures 800 x
    // 480 whatever size the window has.
    canvas_->resize(std::max(0, width() - m_nMargin), std::max(0, height() - 2 * m_nMargin));
    container_->SetRect(kit::Rect(0, 0, kDesignWidth, kDesignHeight), false);
    m_pCurObject = nullptr;
    update();
    RedrawCanvas();
  }
  // A new or opened design is shown afresh: the canvas sheet of the design
  // before it would still show that design's size.
  RefreshPane(nullptr, TRUE);
}

void CDiagramEditorView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The canvas keeps a margin to the right and twice that below; resizing
  // the window leaves the design's rectangle as it was.
  const kit::Rect design = container_->GetRect();
  // The margins are taken off width and height, never below zero: with a margin of 10, a view of
  // 1000 x 600 gives a canvas of 990 x 580.
  canvas_->setGeometry(0, 0, std::max(0, event->size().width() - m_nMargin),
                       std::max(0, event->size().height() - 2 * m_nMargin));
  container_->SetRect(design, false);
}

// With several objects selected the pane is given the first of them; with none it is given null
// and shows the canvas.
void CDiagramEditorView::OnSelectionChanged() {
  m_pCurObject = container_ ? container_->GetSelectedObject(0) : nullptr;
  RefreshPane(m_pCurObject, FALSE);
}

void CDiagramEditorView::SelectNewObject(kit::DiagramObject* object) {
  notifying_ = true;
  canvas_->SelectNewObject(object);
  notifying_ = false;
}

// ------------------------------------------------------------ commands

void CDiagramEditorView::ConnectCommands() {
  // The first function of a command runs it, the second tells whether it is enabled, the third
  // whether it is checked. They hold plain pointers to the view or the frame, so the handlers may
  // be used only while both exist.
  ViewFrame* f = frame_;
  auto current = [this] { return m_pCurObject != nullptr; };
  auto objects = [this] { return HasObjects(); };
  f->SetCommandHandler(cmd::kEscape, [this] { canvas_->CancelToolboxItem(); });
  f->SetCommandHandler(cmd::kEditCopy, [this] { OnEditCopy(); }, current);
  f->SetCommandHandler(cmd::kEditCut, [this] { OnEditCut(); }, current);
  f->SetCommandHandler(cmd::kEditPaste, [this] { OnEditPaste(); }, [this] { return CanPaste(); });
  f->SetCommandHandler(cmd::kEditDelete, [this] { OnEditDelete(); }, current);
  f->SetCommandHandler(cmd::kRemoveAll, [this] { OnRemoveAll(); }, objects);
  f->SetCommandHandler(cmd::kCopyToClipboard, [this] { OnCopyToClipboard(); }, objects);
  f->SetCommandHandler(cmd::kSaveToImage, [this] { OnSaveToImage(); }, objects);
  f->SetCommandHandler(cmd::kSaveXml, [this] { OnSaveXml(); }, objects);
  f->SetCommandHandler(cmd::kOpenXml, [this] { OnOpenXml(); });
  f->SetCommandHandler(cmd::kExportCSource, [this] { OnExportCSource(); }, objects);

  auto align = [this] { return CanAlign(); };
  for (int command : {cmd::kAlignLeft, cmd::kAlignRight, cmd::kAlignTop, cmd::kAlignBottom})
    f->SetCommandHandler(command, [this, command] { OnAlign(command); }, align);
  for (int command : {cmd::kSameWidth, cmd::kSameHeight, cmd::kSameSize})
    f->SetCommandHandler(command, [this, command] { OnMakeSameSize(command); }, align);
  f->SetCommandHandler(cmd::kCenterHorizontal, [this] { OnCenterHorizontal(); },
                       [this] { return CanCenter(); });
  f->SetCommandHandler(cmd::kCenterVertical, [this] { OnCenterVertical(); },
                       [this] { return CanCenter(); });
  for (int command : {cmd::kMoveForward, cmd::kMoveToFront})
    f->SetCommandHandler(command, [this, command] { OnOrder(command); },
                         [this] { return CanMoveFront(); });
  for (int command : {cmd::kMoveBackward, cmd::kMoveToBack})
    f->SetCommandHandler(command, [this, command] { OnOrder(command); },
                         [this] { return CanMoveBack(); });
  f->SetCommandHandler(cmd::kGrid, [this] { OnGrid(); }, {}, [f] {
    return f->GetPropertyPane() && f->GetPropertyPane()->m_nGridState != 0;
  });
}

void CDiagramEditorView::OnToolboxCommand() {
  kit::ToolBox* box = frame_->GetToolBox();
  if (!box) return;
  const int page = box->SelectedPage();
  const int item = box->SelectedButton();
  frame_->SetToolboxSelection(page, item);
}

// The tool box counts as armed only when both page and item are set; -1 in either means no choice.
// The canvas has a cursor of its own, so this one shows in the margin.
void CDiagramEditorView::UpdateArmedCursor() {
  int page = -1;
  const int item = frame_->GetToolboxSelection(page);
  if (page != -1 && item != -1)
    setCursor(Qt::ForbiddenCursor);
  else
    unsetCursor();
}

void CDiagramEditorView::OnToolboxDrag(int page, int item) {
  kit::ToolBox* box = frame_->GetToolBox();
  // A negative number is refused before the cast to unsigned, which would turn -1 into a huge
  // index.
  if (!box || page < 0 || item < 0) return;
  frame_->SetToolboxSelection(page, item);
  StartToolBoxDrag(this, box->ButtonLabel(page, item), page, static_cast<unsigned>(item),
                   box->ButtonIcon(page, item));
}

void CDiagramEditorView::EmptyClipboard() {
  m_pClipObject.reset();
  m_clipList.clear();
}

// Stores copies rather than pointers, so the clipboard stays valid after the originals are
// removed. The container's selection mode decides the store: m_pClipObject for single selection,
// m_clipList otherwise. Paste and CanPaste go by the mode too, so a copy made in one mode is not
// offered in the other.
void CDiagramEditorView::OnEditCopy() {
  EmptyClipboard();
  if (container_->IsSingleSelection()) {
    if (m_pCurObject) m_pClipObject.reset(m_pCurObject->CreateCopy());
    return;
  }
  for (kit::DiagramObject* object : container_->GetSelection())
    if (kit::DiagramObject* copy = object->CreateCopy()) m_clipList.emplace_back(copy);
}

void CDiagramEditorView::OnEditCut() {
  // A text edit is closed before its object can be removed from under it.
  if (IsEditingText()) container_->EndEditText(false);
  EmptyClipboard();
  if (container_->IsSingleSelection()) {
    if (!m_pCurObject) return;
    m_pClipObject.reset(m_pCurObject->CreateCopy());
    notifying_ = true;
    container_->Remove(m_pCurObject);
    notifying_ = false;
    m_pCurObject = nullptr;
    RedrawCanvas();
    SetModified();
    OnSelectionChanged();
    return;
  }
  const std::vector<kit::DiagramObject*> selection = container_->GetSelection();
  for (kit::DiagramObject* object : selection)
    if (kit::DiagramObject* copy = object->CreateCopy()) m_clipList.emplace_back(copy);
  notifying_ = true;
  // Takes the first selected object each time. Walking by index would skip some: after A is
  // removed from A, B, C, index 1 is C, and B would stay.
  for (std::size_t i = 0; i < selection.size(); ++i) {
    if (kit::DiagramObject* first = container_->GetSelectedObject(0)) container_->Remove(first);
  }
  notifying_ = false;
  SetModified();
  m_pCurObject = nullptr;
  OnSelectionChanged();
  RedrawCanvas();
}

void CDiagramEditorView::OnEditPaste() {
  if (container_->IsSingleSelection()) {
    if (!m_pClipObject) return;
    std::unique_ptr<kit::DiagramObject> copy(m_pClipObject->CreateCopy());
    if (!copy) return;
    // In single-selection mode the copy keeps its size and its top left corner goes to the paste
    // point: a 100 x 50 object pasted at 200, 150 gets the rectangle 200, 150, 300, 200.
    kit::Point at = PastePoint();
    const kit::Rect old = copy->GetRect();
    copy->SetRect(kit::Rect(at.x, at.y, at.x + old.Width(), at.y + old.Height()), false);
    kit::DiagramObject* added = container_->Add(std::move(copy));
    RedrawCanvas();
    SelectNewObject(added);
    SetModified();
    return;
  }
  if (m_clipList.empty()) return;
  if (m_clipList.size() == 1) {
    std::unique_ptr<kit::DiagramObject> copy(m_clipList.front()->CreateCopy());
    if (!copy) return;
    copy->SetRect(Moved(m_clipList.front()->GetRect(), 20, 20), false);
    kit::DiagramObject* added = container_->Add(std::move(copy));
    SelectNewObject(added);
    RedrawCanvas();
    SetModified();
    return;
  }
  // The selection signal is muted while the pasted objects are selected one by one;
  // OnSelectionChanged then runs once for the whole group.
  notifying_ = true;
  container_->ClearSelection(true);
  for (auto& stored : m_clipList) {
    std::unique_ptr<kit::DiagramObject> copy(stored->CreateCopy());
    if (!copy) continue;
    const kit::Rect moved = Moved(stored->GetRect(), 20, 20);
    copy->SetRect(moved, false);
    // The stored object moves along with its copy, so pasting again lands further on: an object
    // copied at 10, 10 is pasted at 30, 30 and next at 50, 50.
    stored->SetRect(moved, false);
    kit::DiagramObject* added = container_->Add(std::move(copy));
    container_->Select(added, true);
    RedrawCanvas();
    SetModified();
  }
  notifying_ = false;
  OnSelectionChanged();
}

kit::Point CDiagramEditorView::PastePoint() const {
  // The canvas keeps the point in design coordinates; it counts as inside
  // when it shows within the canvas window's client area, however far the
  // design is scrolled.
  const QPoint at = canvas_->m_ptContextMenu;
  // The stored point is turned into window coordinates only for this test; the result stays in
  // design coordinates, and a point scrolled out of view gives 0, 0.
  const QPointF shown = canvas_->FromCanvas(QPointF(at));
  if (!QRectF(canvas_->viewport()->rect()).contains(shown)) return kit::Point{0, 0};
  return kit::Point{static_cast<double>(at.x()), static_cast<double>(at.y())};
}

namespace {
// Hands the Delete key to a text editor, as if it had been typed there.
void SendDeleteKey(QWidget* editor) {
  // There may be no widget with the focus, so null is accepted. sendEvent delivers at once and
  // does not take the event over, so it can live on the stack.
  if (!editor) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(editor, &press);
}
}  // namespace

void CDiagramEditorView::OnEditDelete() {
  CPropertyGrid* pane = frame_->GetPropertyPane();
  // Text being edited comes first, in the pane and then on the canvas: the delete command can
  // arrive while the user types, and would otherwise remove the selected object instead of a
  // character.
  if (pane && pane->List().IsEditing()) {
    SendDeleteKey(QApplication::focusWidget());
    return;
  }
  if (IsEditingText()) {
    SendDeleteKey(canvas_->GetEditWindow());
    return;
  }
  if (!m_pCurObject) return;
  // The count is taken once before the loop. Read afresh in the loop condition it would fall as i
  // rises, and of three selected objects only two would go.
  const int count = container_->GetSelectedCount();
  notifying_ = true;
  for (int i = 0; i < count; ++i)
    if (kit::DiagramObject* first = container_->GetSelectedObject(0)) container_->Remove(first);
  notifying_ = false;
  m_pCurObject = nullptr;
  RedrawCanvas();
  // A deletion is a change like any other: the title shows it and closing
  // the window asks before it is lost.
  SetModified();
  RefreshPane(nullptr, FALSE);
}

void CDiagramEditorView::OnRemoveAll() {
  const platform::MessageResult answer = platform::Dialogs().ShowMessage(
      "All your changes will be lost!\nDo you really want to remove all objects?",
      kDesignerTitle, platform::MessageButtons::YesNo, platform::MessageIcon::Warning,
      this);
  if (answer != platform::MessageResult::Yes) return;
  notifying_ = true;
  container_->RemoveAll();
  notifying_ = false;
  OnSelectionChanged();
  RedrawCanvas();
  SetModified();
}

void CDiagramEditorView::OnCopyToClipboard() { canvas_->CopyToClipboard(); }

void CDiagramEditorView::OnSaveToImage() {
  platform::FileDialogRequest request;
  request.defaultExtension = "bmp";
  request.filter = "Bitmap Files (*.bmp)|*.bmp|Png Files (*.png)|*.png|All Files (*.*)|*.*||";
  request.parent = this;
  std::optional<std::string> path = platform::Dialogs().SaveFile(request);
  if (!path) return;
  // Paths from the dialogs are in the ANSI code page, while Qt wants Unicode, so the name goes
  // through UTF-8; the message keeps the dialog's own form.
  if (!canvas_->ExportToImage(QString::fromStdString(platform::AnsiToUtf8(*path))))
    platform::Dialogs().ShowMessage("Failed to save the picture " + *path + ".",
                                    kDesignerTitle, platform::MessageButtons::Ok,
                                    platform::MessageIcon::Warning, this);
}

void CDiagramEditorView::OnSaveXml() {
  platform::FileDialogRequest request;
  request.defaultExtension = "xml";
  request.initialPath = GetModuleFolder() + "diagram.xml";
  request.filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
  request.parent = this;
  std::optional<std::string> path = platform::Dialogs().SaveFile(request);
  // The document takes the new path only after the file was written; a cancelled dialog or a
  // failed save leaves it with the old one.
  if (!path || !SaveDesign(*path)) return;
  document_->SetPathName(*path, TRUE);
}

void CDiagramEditorView::OnOpenXml() {
  platform::FileDialogRequest request;
  request.defaultExtension = "xml";
  request.initialPath = GetModuleFolder() + "diagram.xml";
  request.filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
  request.parent = this;
  std::optional<std::string> path = platform::Dialogs().OpenFile(request);
  // Passes false, so shapes without text stay as the file has them, unlike in a design opened
  // through the document.
  if (!path || !LoadDesign(*path, false)) return;
  document_->SetPathName(*path, TRUE);
}

void CDiagramEditorView::OnExportCSource() {
  CVeskSourceGenerator generator;
  // The generator works from the design file and not from the canvas, so a changed design has to
  // be saved before it is exported.
  if (document_->IsModified()) {
    const platform::MessageResult answer = platform::Dialogs().ShowMessage(
        "FIle is changed. After save file, export c source", "Caution",
        platform::MessageButtons::YesNo, platform::MessageIcon::Information, this);
    if (answer != platform::MessageResult::Yes) return;
    if (!document_->GetPathName().empty()) {
      // A design that could not be saved is not exported from its older file.
      const std::string path = document_->GetPathName();
      if (!SaveDesign(path)) return;
      document_->SetPathName(path, TRUE);
      document_->SetModifiedFlag(FALSE);
    } else {
      platform::FileDialogRequest request;
      request.defaultExtension = "xml";
      request.initialPath = GetModuleFolder() + ".xml";
      request.filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
      request.parent = this;
      if (std::optional<std::string> path = platform::Dialogs().SaveFile(request)) {
        if (!SaveDesign(*path)) return;
        document_->SetPathName(*path, TRUE);
      }
    }
  }
  if (generator.Generate(document_->GetPathName())) {
    std::string text = "Sucess!\n";
    for (const std::string& file : generator.WrittenFiles())
      text += std::filesystem::path(file).filename().string() + "\n";
    platform::Dialogs().ShowMessage(text, "Sucess", platform::MessageButtons::Ok,
                                    platform::MessageIcon::Information, this);
  } else {
    platform::Dialogs().ShowMessage("Failed to generate : " + generator.ErrorText(), "Fail",
                                    platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                                    this);
  }
}

BOOL CDiagramEditorView::LoadDesign(const std::string& path, bool giveShapesText) {
  // A file that is not a design leaves the canvas as it was: it is read
  // into the document records before the canvas is emptied for it, and the
  // canvas is built from those records (the file is read once).
  BOOL loaded = FALSE;
  {
    // The inner block frees the records as soon as the canvas is built from them.
    CBCGPVisualInfo design;
    if (!ReadDesignFile(design, path)) {
      platform::Dialogs().ShowMessage("Failed to open the design " + path + ".", kDesignerTitle,
                                      platform::MessageButtons::Ok,
                                      platform::MessageIcon::Warning, this);
      return FALSE;
    }
    notifying_ = true;
    container_->RemoveAll();
    loaded = BuildFromRecords(*GetDiagramContainer(), design);
    notifying_ = false;
  }
  if (giveShapesText) {
    // Shapes of a design opened as a document always carry a text.
    for (int i = 0; i < container_->GetCount(); ++i) {
      auto* shape = dynamic_cast<kit::DiagramShape*>(container_->GetObject(i));
      if (shape && shape->GetTextItemCount() == 0)
        shape->AddTextItem("Shape", kit::Color(0, 0, 0, 1));
    }
  }
  // Nothing is selected in the loaded design; the pane shows its canvas,
  // rebuilt for the size the design has now.
  m_pCurObject = nullptr;
  RefreshPane(nullptr, TRUE);
  RedrawCanvas();
  return loaded;
}

// The write-protection test comes first, and for a protected file SaveToXmlFile is not called.
// Both failures give the user the same message here, so callers need only return on FALSE.
BOOL CDiagramEditorView::SaveDesign(const std::string& path) {
  // A file the user may not write is never replaced.
  if (!platform::IsWriteProtected(path) && GetDiagramContainer()->SaveToXmlFile(path)) return TRUE;
  platform::Dialogs().ShowMessage("Failed to save the design " + path + ".",
                                  kDesignerTitle, platform::MessageButtons::Ok,
                                  platform::MessageIcon::Warning, this);
  return FALSE;
}

// The folder ends in a slash so that callers can append a name. When the program's folder is
// unknown the result is empty, and the appended name is then a relative one.
std::string CDiagramEditorView::GetModuleFolder() {
  const QString folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty()) return {};
  return platform::Utf8ToAnsi(folder.toStdString()) + "/";
}

// ------------------------------------------------------------ layout

void CDiagramEditorView::OnAlign(int command) {
  if (container_->GetSelectedCount() < 2) return;
  // The first selected object is the reference and stays put, so the loop starts at 1; the others
  // move but keep their size.
  const kit::Rect reference = container_->GetSelectedObject(0)->GetRect();
  for (int i = 1; i < container_->GetSelectedCount(); ++i) {
    kit::DiagramObject* object = container_->GetSelectedObject(i);
    const kit::Rect old = object->GetRect();
    const double w = old.Width();
    const double h = old.Height();
    kit::Rect rect = old;
    switch (command) {
      case cmd::kAlignLeft: rect = kit::Rect(reference.left, old.top, reference.left + w, old.bottom); break;
      // With the reference ending at 180, an object from 30 to 80 is 50 wide and goes to 130 ..
      // 180.
      case cmd::kAlignRight: rect = kit::Rect(reference.right - w, old.top, reference.right, old.bottom); break;
      case cmd::kAlignTop: rect = kit::Rect(old.left, reference.top, old.right, reference.top + h); break;
      case cmd::kAlignBottom: rect = kit::Rect(old.left, reference.bottom - h, old.right, reference.bottom); break;
      default: break;
    }
    object->SetRect(rect, false);
  }
  RedrawCanvas();
}

void CDiagramEditorView::OnMakeSameSize(int command) {
  if (container_->GetSelectedCount() < 2) return;
  const kit::Rect reference = container_->GetSelectedObject(0)->GetRect();
  // The same-size command sets both flags. The top left corner stays: with a reference of 80 x 40,
  // an object at 10, 10, 30, 30 becomes 10, 10, 90, 50, or 10, 10, 90, 30 when only the width is
  // matched.
  const bool width = command == cmd::kSameWidth || command == cmd::kSameSize;
  const bool height = command == cmd::kSameHeight || command == cmd::kSameSize;
  for (int i = 1; i < container_->GetSelectedCount(); ++i) {
    kit::DiagramObject* object = container_->GetSelectedObject(i);
    kit::Rect rect = object->GetRect();
    if (width) rect.right = rect.left + reference.Width();
    if (height) rect.bottom = rect.top + reference.Height();
    object->SetRect(rect, false);
  }
  RedrawCanvas();
}

void CDiagramEditorView::OnCenterHorizontal() {
  if (container_->GetSelectedCount() < 1) return;
  const kit::Rect canvas = container_->GetRect();
  for (int i = 0; i < container_->GetSelectedCount(); ++i) {
    kit::DiagramObject* object = container_->GetSelectedObject(i);
    kit::Rect rect = object->GetRect();
    const double h = rect.Height();
    // Objects are centred on the horizontal middle line, so only top and bottom change: in a
    // design from 0 to 480, an object 100 high gets 240 - 50 = 190 and ends at 290. Each is
    // centred on its own, so several may overlap.
    rect.top = canvas.top + (canvas.bottom - canvas.top) / 2 - h / 2;
    rect.bottom = rect.top + h;
    object->SetRect(rect, false);
    RedrawCanvas();
  }
}

void CDiagramEditorView::OnCenterVertical() {
  if (container_->GetSelectedCount() < 1) return;
  const kit::Rect canvas = container_->GetRect();
  for (int i = 0; i < container_->GetSelectedCount(); ++i) {
    kit::DiagramObject* object = container_->GetSelectedObject(i);
    kit::Rect rect = object->GetRect();
    const double w = rect.Width();
    // Here left and right change: in a design 800 wide starting at 0, an object 120 wide goes to
    // 400 - 60 = 340 and ends at 460.
    rect.left = canvas.left + (canvas.right - canvas.left) / 2 - w / 2;
    rect.right = rect.left + w;
    object->SetRect(rect, false);
  }
  RedrawCanvas();
}

void CDiagramEditorView::OnOrder(int command) {
  if (!m_pCurObject) return;
  switch (command) {
    case cmd::kMoveForward: container_->MoveForward(m_pCurObject); break;
    case cmd::kMoveBackward: container_->MoveBackward(m_pCurObject); break;
    case cmd::kMoveToFront: container_->MoveToFront(m_pCurObject); break;
    case cmd::kMoveToBack: container_->MoveToBack(m_pCurObject); break;
    default: break;
  }
  RedrawCanvas();
}

void CDiagramEditorView::OnGrid() {
  CPropertyGrid* pane = frame_->GetPropertyPane();
  if (!pane) return;
  const int grid = pane->m_nGridState;
  // Keeps the single-selection flag, which the new edit mode would otherwise lose, and drops the
  // grid flag, which is set again only when the state was 0.
  unsigned flags = container_->GetEditFlags() & kit::kEditSingleSelection;
  if (grid == 0) flags |= kit::kEditShowGrid;
  container_->SetEditMode(true, flags);
  pane->m_nGridState = grid == 0 ? 1 : 0;
  RedrawCanvas();
  if (container_->GetSelectedCount() == 0) RefreshPane(nullptr, TRUE);
}

bool CDiagramEditorView::CanPaste() const {
  if (container_->IsSingleSelection()) return m_pClipObject != nullptr;
  return !m_clipList.empty();
}

bool CDiagramEditorView::HasObjects() const { return container_->GetCount() > 0; }

// Two objects are needed because the first is only the reference. While a text is being edited the
// command is off.
bool CDiagramEditorView::CanAlign() const {
  return container_->GetSelectedCount() >= 2 && !IsEditingText();
}

bool CDiagramEditorView::CanCenter() const {
  return container_->GetSelectedCount() >= 1 && !IsEditingText();
}

bool CDiagramEditorView::CanMoveFront() const {
  // Index order is stacking order with the front last: of three objects, the one at index 2 gives
  // 2 + 1 = 3, the count, and cannot go further. Exactly one object must be selected.
  bool enabled = m_pCurObject && container_->IndexOf(m_pCurObject) + 1 != container_->GetCount();
  if (container_->GetCount() < 2 || container_->GetSelectedCount() != 1) enabled = false;
  return enabled;
}

bool CDiagramEditorView::CanMoveBack() const {
  bool enabled = m_pCurObject && container_->IndexOf(m_pCurObject) != 0;
  if (container_->GetCount() < 2 || container_->GetSelectedCount() != 1) enabled = false;
  return enabled;
}

}  // namespace designer
