/*
 * Shows property rows as a two-column tree and keeps rows and items in step. The list owns its
 * top-level rows; each item carries a raw pointer to its row and the row points back, so items
 * have to be dropped before rows. A click opens the delegate's editor, which stores the value and
 * reports back to the list. The SetProperty methods store and redraw without emitting
 * PropertyChanged, whereas the Commit methods end in Report, which emits it.
 */
#include "platform/kit/panes/property_list.h"

#include <QAction>
#include <QColorDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/kit/panes/property_qt.h"

namespace kit {

namespace {

// Reads the pointer that InsertItem stored as an integer in column 0. A null item, such as no
// current item, gives a null row.
PropertyRow* RowOf(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  return reinterpret_cast<PropertyRow*>(item->data(0, Qt::UserRole).value<quintptr>());
}

}  // namespace

// ---------------------------------------------------------------- list

PropertyList::PropertyList(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  toolBar_ = new QToolBar(this);
  toolBar_->setIconSize(QSize(16, 16));
  QAction* expand = toolBar_->addAction("Expand All");
  QAction* collapse = toolBar_->addAction("Collapse All");
  // The tree is created further down; the lambda reads tree_ when the action fires, by which time
  // it is set.
  connect(expand, &QAction::triggered, this, [this] { tree_->expandAll(); });
  connect(collapse, &QAction::triggered, this, [this] { tree_->collapseAll(); });
  toolBar_->hide();
  layout->addWidget(toolBar_);

  search_ = new QLineEdit(this);
  search_->setClearButtonEnabled(true);
  search_->hide();
  connect(search_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SetFilter(FromQt(text)); });
  layout->addWidget(search_);

  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({"Property", "Value"});
  tree_->setRootIsDecorated(true);
  tree_->setAlternatingRowColors(false);
  tree_->setUniformRowHeights(true);
  tree_->setAllColumnsShowFocus(true);
  // Qt starts no edit by itself; the itemClicked handler below does, so that a single click on
  // either column opens the value.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->header()->setStretchLastSection(true);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree_->setColumnWidth(0, 130);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list is both the host that gets the reports and the Qt parent that deletes the delegate.
  delegate_ = new PropertyDelegate(this, this);
  tree_->setItemDelegateForColumn(1, delegate_);
  layout->addWidget(tree_, 1);

  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    PropertyRow* row = RowOf(item);
    if (row && row->Kind() != PropertyKind::Group && row->IsAllowEdit()) tree_->editItem(item, 1);
  });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateDescription(); });
  connect(tree_, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowContextMenu(pos); });

  commands_ = new QLabel(this);
  commands_->setTextFormat(Qt::RichText);
  commands_->hide();
  // The link's target is the command's index written as text by SetCommands.
  connect(commands_, &QLabel::linkActivated, this,
          [this](const QString& link) { emit CommandClicked(link.toInt()); });
  layout->addWidget(commands_);

  description_ = new QLabel(this);
  description_->setWordWrap(true);
  description_->setTextFormat(Qt::RichText);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description_->setMinimumHeight(48);
  description_->setFrameShape(QFrame::StyledPanel);
  description_->hide();
  layout->addWidget(description_);
}

PropertyList::~PropertyList() {
  // The tree's items point at rows; drop the items first.
  tree_->clear();
}

void PropertyList::SetCommands(const std::vector<std::string>& commands) {
  QStringList links;
  // The second command, for example, gets the target "1" and comes back as CommandClicked(1). Its
  // text is escaped because the label shows rich text, where a name holding an ampersand or angle
  // bracket would be read as markup.
  for (std::size_t i = 0; i < commands.size(); ++i)
    links << QString("<a href=\"%1\">%2</a>").arg(i).arg(ToQt(commands[i]).toHtmlEscaped());
  commands_->setText(links.join("&nbsp;&nbsp;"));
  commands_->setVisible(!commands.empty());
}

void PropertyList::EnableToolBar(bool enable) { toolBar_->setVisible(enable); }

void PropertyList::EnableSearchBox(bool enable, const std::string& prompt) {
  search_->setPlaceholderText(prompt.empty() ? QString("Search") : ToQt(prompt));
  search_->setVisible(enable);
}

void PropertyList::EnableHeaderCtrl(bool enable, const std::string& left,
                                    const std::string& right) {
  // The labels are replaced even when the header is being hidden, so they are in place when it is
  // shown later.
  tree_->setHeaderLabels({ToQt(left), ToQt(right)});
  tree_->setHeaderHidden(!enable);
}

void PropertyList::EnableDescriptionArea(bool enable) { description_->setVisible(enable); }

void PropertyList::SetGroupNameFullWidth(bool shaded) {
  shadedGroups_ = shaded;
  for (const auto& row : rows_) RefreshItem(row.get());
}

void PropertyList::MarkModifiedProperties(bool mark, bool redraw) {
  // Without redraw the bold marks follow as each row is next refreshed.
  markModified_ = mark;
  if (redraw) {
    for (const auto& row : rows_) {
      RefreshItem(row.get());
      for (int i = 0; i < row->SubItemsCount(); ++i) RefreshItem(row->SubItem(i));
    }
  }
}

void PropertyList::EnableContextMenu(bool enable, unsigned menuFlags) {
  // The flags count only as zero or not zero; they do not choose the menu's entries.
  contextMenu_ = enable && menuFlags != 0;
}

void PropertyList::RemoveAll() {
  // The order matters: the open editor holds a row pointer, so it goes first and uncommitted, then
  // the items that point at rows, and last the rows themselves. During a commit the delegate
  // merely forgets the editor and leaves closing it to the view.
  delegate_->CloseCurrent(false);
  tree_->clear();
  rows_.clear();
  UpdateDescription();
}

int PropertyList::AddProperty(std::unique_ptr<PropertyRow> row, bool redraw, bool adjustLayout) {
  // Taken before the move, which leaves the unique_ptr empty.
  PropertyRow* raw = row.get();
  rows_.push_back(std::move(row));
  InsertItem(raw, nullptr);
  if (adjustLayout) tree_->doItemsLayout();
  if (redraw) tree_->viewport()->update();
  // A row added while a filter is on has to be tested against it, or it would show regardless.
  if (!filter_.empty()) ApplyFilter();
  // The index counts top-level rows and is the one Property() takes.
  return static_cast<int>(rows_.size()) - 1;
}

void PropertyList::InsertItem(PropertyRow* row, QTreeWidgetItem* parentItem) {
  auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree_);
  item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(row)));
  // The link back has to be set before RefreshItem, which does nothing for a row without an item.
  row->SetItem(item);
  for (int i = 0; i < row->SubItemsCount(); ++i) InsertItem(row->SubItem(i), item);
  // Groups start open; other rows with sub-items start closed.
  if (row->Kind() == PropertyKind::Group) item->setExpanded(true);
  RefreshItem(row);
}

void PropertyList::RefreshItem(PropertyRow* row) {
  QTreeWidgetItem* item = row->Item();
  if (!item) return;
  item->setText(0, ToQt(row->Label()));
  item->setToolTip(0, ToQt(row->Help()));
  QFont font = tree_->font();
  font.setBold(IsShownBold(row) || row->Kind() == PropertyKind::Group);
  item->setFont(0, font);
  item->setFont(1, font);
  if (row->Kind() == PropertyKind::Group) {
    item->setFirstColumnSpanned(true);
    if (shadedGroups_) {
      item->setBackground(0, tree_->palette().window());
    }
    // A group spans both columns and has no value, so the text, flags and icon below do not apply.
    return;
  }
  item->setText(1, ToQt(row->FormatValue()));
  // Replaces the item's default flags, which include editing; without ItemIsEditable the view
  // refuses to open an editor on a read-only row.
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (row->IsAllowEdit()) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (row->Kind() == PropertyKind::Color) item->setIcon(1, Swatch(QtColor(row->ColorValue())));
  // A gradient is represented by its first colour alone.
  if (row->Kind() == PropertyKind::Brush) item->setIcon(1, Swatch(QtColor(row->BrushValue().color1)));
  item->setForeground(1, row->IsAllowEdit() ? tree_->palette().text()
                                            : tree_->palette().brush(QPalette::Disabled,
                                                                     QPalette::Text));
}

PropertyRow* PropertyList::Property(int index) const {
  if (index < 0 || index >= PropertyCount()) return nullptr;
  return rows_[static_cast<std::size_t>(index)].get();
}

namespace {
// Searches depth first and tests a row before its sub-items, so the first match in display order
// wins when several rows share an id or data value.
template <typename Match>
PropertyRow* FindIn(PropertyRow* row, const Match& match) {
  if (match(row)) return row;
  for (int i = 0; i < row->SubItemsCount(); ++i)
    if (PropertyRow* found = FindIn(row->SubItem(i), match)) return found;
  return nullptr;
}
}  // namespace

PropertyRow* PropertyList::FindItemById(int id) const {
  for (const auto& row : rows_)
    if (PropertyRow* found = FindIn(row.get(), [id](PropertyRow* r) { return r->Id() == id; }))
      return found;
  return nullptr;
}

PropertyRow* PropertyList::FindItemByData(std::intptr_t data) const {
  for (const auto& row : rows_)
    if (PropertyRow* found =
            FindIn(row.get(), [data](PropertyRow* r) { return r->Data() == data; }))
      return found;
  return nullptr;
}

// Sets text and file rows only. An unknown id or another kind returns false and changes nothing.
bool PropertyList::SetPropertyValue(int id, const std::string& text) {
  PropertyRow* row = FindItemById(id);
  if (!row || (row->Kind() != PropertyKind::Text && row->Kind() != PropertyKind::File))
    return false;
  row->SetText(text);
  RefreshItem(row);
  return true;
}

bool PropertyList::SetPropertyValue(int id, bool value) {
  PropertyRow* row = FindItemById(id);
  if (!row || row->Kind() != PropertyKind::Bool) return false;
  row->SetBool(value);
  RefreshItem(row);
  return true;
}

// The argument's type picks the overload and the row's kind has to match it: a 16-bit value meant
// for a UInt32 row is refused, not converted.
bool PropertyList::SetPropertyValue(int id, std::int16_t value) {
  PropertyRow* row = FindItemById(id);
  if (!row || row->Kind() != PropertyKind::Int16) return false;
  row->SetInt16(value);
  RefreshItem(row);
  return true;
}

bool PropertyList::SetPropertyValue(int id, std::uint32_t value) {
  PropertyRow* row = FindItemById(id);
  if (!row || row->Kind() != PropertyKind::UInt32) return false;
  row->SetUInt32(value);
  RefreshItem(row);
  return true;
}

bool PropertyList::SetPropertyColor(int id, RgbColor color) {
  PropertyRow* row = FindItemById(id);
  if (!row || row->Kind() != PropertyKind::Color) return false;
  row->SetColor(color);
  RefreshItem(row);
  return true;
}

// The whole brush is stored, including parts the row's icon does not show.
bool PropertyList::SetPropertyBrush(int id, const Brush& brush) {
  PropertyRow* row = FindItemById(id);
  if (!row || row->Kind() != PropertyKind::Brush) return false;
  row->SetBrush(brush);
  RefreshItem(row);
  return true;
}

void PropertyList::EndEditItem(bool updateData) { delegate_->CloseCurrent(updateData); }

bool PropertyList::IsEditing() const { return delegate_->IsEditing(); }

void PropertyList::SetSearchText(const std::string& text) {
  // Without the blocker textChanged would run SetFilter; text set here therefore leaves the shown
  // rows as they are.
  QSignalBlocker block(search_);
  search_->setText(ToQt(text));
}

std::string PropertyList::SearchText() const { return FromQt(search_->text()); }

void PropertyList::SetFilter(const std::string& filter) {
  filter_ = filter;
  ApplyFilter();
}

void PropertyList::ApplyFilter() {
  const QString needle = ToQt(filter_);
  std::function<bool(PropertyRow*)> apply = [&](PropertyRow* row) {
    bool anyChild = false;
    // apply stands first so that || cannot skip it: each sub-item needs its own hidden state set
    // even after one has matched.
    for (int i = 0; i < row->SubItemsCount(); ++i) anyChild = apply(row->SubItem(i)) || anyChild;
    bool own = needle.isEmpty() || ToQt(row->Label()).contains(needle, Qt::CaseInsensitive);
    // Visibility passes up, not down. With the filter "wid", a group "Size" stays because its
    // "Width" matches, while its "Height" is hidden.
    bool shown = own || anyChild;
    if (row->Item()) row->Item()->setHidden(!shown);
    return shown;
  };
  for (const auto& row : rows_) apply(row.get());
}

void PropertyList::SetRedraw(bool on) {
  tree_->setUpdatesEnabled(on);
  // Changes made while updates were off have not been painted, so a repaint is requested.
  if (on) tree_->viewport()->update();
}

bool PropertyList::IsShownBold(const PropertyRow* row) const {
  return markModified_ && row && row->IsModified();
}

bool PropertyList::IsShown(const PropertyRow* row) const {
  // Asks only for the item's own hidden state as the filter sets it; a row inside a collapsed
  // parent still counts as shown.
  return row && row->Item() && !row->Item()->isHidden();
}

PropertyRow* PropertyList::CurrentRow() const { return RowOf(tree_->currentItem()); }

void PropertyList::SetCurrentRow(PropertyRow* row) {
  // A null row clears the selection's current item, and the change signal then empties the
  // description.
  tree_->setCurrentItem(row ? row->Item() : nullptr);
}

// Returns the label's rich text, so the tags and escapes added by UpdateDescription are part of
// it.
std::string PropertyList::DescriptionText() const { return FromQt(description_->text()); }

void PropertyList::UpdateDescription() {
  PropertyRow* row = CurrentRow();
  if (!row) {
    description_->clear();
    return;
  }
  description_->setText("<b>" + ToQt(row->Label()).toHtmlEscaped() + "</b><br>" +
                        ToQt(row->Help()).toHtmlEscaped());
}

void PropertyList::ShowContextMenu(const QPoint& pos) {
  if (!contextMenu_) return;
  QMenu menu(this);
  menu.addAction("Expand All", [this] { tree_->expandAll(); });
  menu.addAction("Collapse All", [this] { tree_->collapseAll(); });
  menu.addSeparator();
  QAction* description = menu.addAction("Description");
  description->setCheckable(true);
  // Set before connecting, so that the initial state does not count as a toggle.
  description->setChecked(description_->isVisible());
  connect(description, &QAction::toggled, description_, &QWidget::setVisible);
  menu.exec(tree_->viewport()->mapToGlobal(pos));
}

void PropertyList::Report(PropertyRow* row) {
  RefreshItem(row);
  // The handler may rebuild the list and delete the row: nothing of the row
  // is touched after this.
  emit PropertyChanged(row);
}

// Refused text redraws the old value and emits nothing. Accepted text is reported even when it
// equals the old value, unlike a typed edit in the delegate.
void PropertyList::CommitText(PropertyRow* row, const std::string& text) {
  if (!row) return;
  if (!row->SetValueFromText(text)) {
    RefreshItem(row);
    return;
  }
  Report(row);
}

void PropertyList::CommitBool(PropertyRow* row, bool value) {
  if (!row || row->Kind() != PropertyKind::Bool) return;
  row->SetBool(value);
  Report(row);
}

void PropertyList::CommitColor(PropertyRow* row, RgbColor color) {
  if (!row || row->Kind() != PropertyKind::Color) return;
  row->SetColor(color);
  Report(row);
}

void PropertyList::CommitBrush(PropertyRow* row, const Brush& brush) {
  if (!row || row->Kind() != PropertyKind::Brush) return;
  row->SetBrush(brush);
  Report(row);
}

std::optional<RgbColor> PropertyList::ChooseColor(RgbColor current) {
  // A chooser that has been set replaces Qt's dialog entirely.
  if (colorChooser_) return colorChooser_(current, this);
  QColor chosen = QColorDialog::getColor(QtColor(current), this, "Colors");
  // Qt returns an invalid colour on cancel; the empty result tells the editors to keep what they
  // have.
  if (!chosen.isValid()) return std::nullopt;
  return FromQtColor(chosen);
}

}  // namespace kit
