// A report-style list: columns with headers, one row per entry, full-row
// selection and grid lines. A cell can be a progress cell (0 to 100 % with
// its percentage text) or shown bold; a row can be disabled (greyed, not
// selectable). While the list has no rows it shows a text of its own in a
// colour of its own.
#pragma once

#include <QColor>
#include <QString>
#include <QTableWidget>

namespace platform {

class ListControl : public QTableWidget {
  Q_OBJECT

 public:
  explicit ListControl(QWidget* parent = nullptr);

  // Adds a column at the right with its header text and width in pixels.
  void AddColumn(const QString& header, int width);

  // Inserts a row at `row` (0 is the top) with `text` in column 0 and
  // empty cells elsewhere; returns the row.
  int InsertRow(int row, const QString& text);
  void DeleteAllRows();
  int RowCount() const { return rowCount(); }

  void SetItemText(int row, int column, const QString& text);
  QString ItemText(int row, int column) const;

  // A value kept with the cell for the program's own use (not shown).
  void SetItemData(int row, int column, const QVariant& value);
  QVariant ItemData(int row, int column) const;

  // Turns the cell into a progress cell showing `percent` (clamped to
  // 0..100); -1 when the cell is not a progress cell.
  void SetProgress(int row, int column, int percent);
  int Progress(int row, int column) const;

  void SetBold(int row, int column, bool bold);
  bool IsBold(int row, int column) const;

  void SetRowEnabled(int row, bool enabled);
  bool IsRowEnabled(int row) const;

  void EnsureRowVisible(int row);

  void SetEmptyText(const QString& text, const QColor& colour);
  QString EmptyText() const { return emptyText_; }
  QColor EmptyTextColour() const { return emptyColour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTableWidgetItem* Cell(int row, int column);
  const QTableWidgetItem* Cell(int row, int column) const;

  QString emptyText_;
  QColor emptyColour_;
};

}  // namespace platform
