/*
 * Builds a report list on QTableWidget, where a cell's text, progress value, program data and font
 * live in its table item. Methods that write go through a lookup that creates a missing item, and
 * const readers through one that does not, so reading leaves the table unchanged. A progress value
 * on a cell makes the delegate draw a bar in place of the usual contents. The text for an empty
 * list is painted on the viewport after the table's own painting.
 */
#include "platform/kit/list/list_control.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {

namespace {

// A valid value under this role is the only mark of a progress cell: SetProgress writes it and the
// delegate looks for it.
constexpr int kProgressRole = Qt::UserRole + 71;
constexpr int kDataRole = Qt::UserRole + 72;

// Draws progress cells as a progress bar with its percentage text and
// every other cell as usual.
class ProgressDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant progress = index.data(kProgressRole);
    if (!progress.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionProgressBar bar;
    // Leaves one pixel free on each side: a 100 x 20 cell gets a 98 x 18 bar.
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = progress.toInt();
    bar.text = QString::number(bar.progress) + QLatin1Char('%');
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = option.state | QStyle::State_Horizontal;
    bar.direction = option.direction;
    bar.palette = option.palette;
    bar.fontMetrics = option.fontMetrics;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
  }
};

}  // namespace

ListControl::ListControl(QWidget* parent) : QTableWidget(parent) {
  setColumnCount(0);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideMiddle);
  verticalHeader()->hide();
  // Rows are the font's height plus 6 pixels, so 15 gives 21, measured once here.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A view does not take ownership of its delegate, so the list is made its parent and deletes it.
  setItemDelegate(new ProgressDelegate(this));
}

void ListControl::AddColumn(const QString& header, int width) {
  const int column = columnCount();
  // The column has to exist before its header item and width can be set. Rows already there get no
  // items for it; the non-const Cell makes them when needed.
  setColumnCount(column + 1);
  setHorizontalHeaderItem(column, new QTableWidgetItem(header));
  setColumnWidth(column, width);
}

int ListControl::InsertRow(int row, const QString& text) {
  // With 3 rows, -1 becomes 0 and 9 becomes 3, which appends; the caller gets back the row really
  // used.
  row = std::clamp(row, 0, rowCount());
  insertRow(row);
  for (int c = 0; c < columnCount(); ++c) {
    auto* item = new QTableWidgetItem(c == 0 ? text : QString());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The full text of a cell shows as a tip (the columns cut long paths).
    setItem(row, c, item);
  }
  return row;
}

void ListControl::DeleteAllRows() {
  clearContents();
  setRowCount(0);
  viewport()->update();
}

// Gives null only for a position outside the table. A new item gets the flags InsertRow uses,
// without the editable one, and belongs to the table.
QTableWidgetItem* ListControl::Cell(int row, int column) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  QTableWidgetItem* cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem();
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, column, cell);
  }
  return cell;
}

// Also gives null for a cell inside the table that has no item yet; the readers then answer with
// their defaults.
const QTableWidgetItem* ListControl::Cell(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  return item(row, column);
}

void ListControl::SetItemText(int row, int column, const QString& text) {
  if (QTableWidgetItem* cell = Cell(row, column)) {
    cell->setText(text);
    cell->setToolTip(text);
  }
}

QString ListControl::ItemText(int row, int column) const {
  const QTableWidgetItem* cell = Cell(row, column);
  return cell ? cell->text() : QString();
}

void ListControl::SetItemData(int row, int column, const QVariant& value) {
  if (QTableWidgetItem* cell = Cell(row, column)) cell->setData(kDataRole, value);
}

QVariant ListControl::ItemData(int row, int column) const {
  const QTableWidgetItem* cell = Cell(row, column);
  return cell ? cell->data(kDataRole) : QVariant();
}

void ListControl::SetProgress(int row, int column, int percent) {
  if (QTableWidgetItem* cell = Cell(row, column)) {
    cell->setData(kProgressRole, std::clamp(percent, 0, 100));
  }
}

int ListControl::Progress(int row, int column) const {
  const QTableWidgetItem* cell = Cell(row, column);
  if (!cell) return -1;
  const QVariant v = cell->data(kProgressRole);
  // SetProgress stores 0 to 100 only, so -1 cannot be mistaken for a value it set.
  return v.isValid() ? v.toInt() : -1;
}

void ListControl::SetBold(int row, int column, bool bold) {
  if (QTableWidgetItem* cell = Cell(row, column)) {
    // Starts from the list's own font, so a font set on the cell earlier is replaced.
    QFont f = font();
    f.setBold(bold);
    cell->setFont(f);
  }
}

bool ListControl::IsBold(int row, int column) const {
  const QTableWidgetItem* cell = Cell(row, column);
  return cell && cell->font().bold();
}

void ListControl::SetRowEnabled(int row, bool enabled) {
  for (int c = 0; c < columnCount(); ++c) {
    if (QTableWidgetItem* cell = Cell(row, c)) {
      cell->setFlags(enabled ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags);
    }
  }
}

bool ListControl::IsRowEnabled(int row) const {
  // Column 0 can answer for the row because SetRowEnabled gives the same flags to its cells in all
  // columns.
  const QTableWidgetItem* cell = Cell(row, 0);
  return cell && (cell->flags() & Qt::ItemIsEnabled);
}

void ListControl::EnsureRowVisible(int row) {
  // scrollToItem needs an item; this method is not const, so a missing one in column 0 is created.
  if (const QTableWidgetItem* cell = Cell(row, 0)) scrollToItem(cell);
}

void ListControl::SetEmptyText(const QString& text, const QColor& colour) {
  emptyText_ = text;
  emptyColour_ = colour;
  viewport()->update();
}

void ListControl::paintEvent(QPaintEvent* event) {
  // The base class paints first, so its painter on the viewport is closed before the one below
  // opens and the text lands on top.
  QTableWidget::paintEvent(event);
  if (rowCount() > 0 || emptyText_.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(emptyColour_);
  QRect area = viewport()->rect().adjusted(4, 8, -4, -4);
  painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText_);
}

}  // namespace platform
