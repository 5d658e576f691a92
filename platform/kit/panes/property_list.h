// A property list: rows of labelled values in two columns (name, value),
// grouped under collapsible headings, with a description area under the
// rows, a search box that filters rows by name, and bold drawing of rows
// whose value differs from their reference value. Each row carries an
// identifier and a user-data number; when the user changes a value the list
// reports the row through PropertyChanged, synchronously.
//
// Texts are byte strings in the ANSI character set (platform/win/codepage.h),
// like the rest of the designer's texts; the list converts them for display.
// The rows are PropertyRow (property_row.h); the value column's editors are
// PropertyDelegate's (property_editors.h).
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/panes/property_editors.h"
#include "platform/kit/panes/property_row.h"

class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kit {

class PropertyList : public QWidget, private PropertyEditHost {
  Q_OBJECT

 public:
  explicit PropertyList(QWidget* parent = nullptr);
  ~PropertyList() override;

  // ---- look ----
  // Command links shown above the description area.
  void SetCommands(const std::vector<std::string>& commands);
  void EnableToolBar(bool enable);
  // The search box filters rows by name; an empty prompt gives "Search".
  void EnableSearchBox(bool enable, const std::string& prompt = {});
  void EnableHeaderCtrl(bool enable, const std::string& left = "Property",
                        const std::string& right = "Value");
  void EnableDescriptionArea(bool enable);
  // Group headings drawn as shaded bands.
  void SetGroupNameFullWidth(bool shaded);
  void MarkModifiedProperties(bool mark, bool redraw = true);
  void EnableContextMenu(bool enable, unsigned menuFlags);

  // ---- rows ----
  void RemoveAll();
  // Adds a top-level row (the list owns it). Returns its index.
  int AddProperty(std::unique_ptr<PropertyRow> row, bool redraw = true, bool adjustLayout = true);
  int PropertyCount() const { return static_cast<int>(rows_.size()); }
  PropertyRow* Property(int index) const;
  // Finds a row, sub-rows included, by identifier or by user data.
  PropertyRow* FindItemById(int id) const;
  PropertyRow* FindItemByData(std::intptr_t data) const;

  bool SetPropertyValue(int id, const std::string& text);
  bool SetPropertyValue(int id, bool value);
  bool SetPropertyValue(int id, std::int16_t value);
  bool SetPropertyValue(int id, std::uint32_t value);
  bool SetPropertyColor(int id, RgbColor color);
  bool SetPropertyBrush(int id, const Brush& brush);

  // Ends in-place editing; with updateData false the edited text is dropped.
  void EndEditItem(bool updateData);
  bool IsEditing() const;

  void SetSearchText(const std::string& text);
  std::string SearchText() const;
  // The filter in use: rows whose name holds it are shown.
  void SetFilter(const std::string& filter);

  // Redrawing off while many rows are added, on again with one repaint.
  void SetRedraw(bool on);

  // Whether a row is drawn bold (a modified row with marking on).
  bool IsShownBold(const PropertyRow* row) const;
  bool IsShown(const PropertyRow* row) const;
  PropertyRow* CurrentRow() const;
  void SetCurrentRow(PropertyRow* row);
  std::string DescriptionText() const;

  // Commits a value as the user's edit: stores it, redraws the row and
  // reports it. The editors call it; tests may too.
  void CommitText(PropertyRow* row, const std::string& text);
  void CommitBool(PropertyRow* row, bool value);
  void CommitColor(PropertyRow* row, RgbColor color);
  void CommitBrush(PropertyRow* row, const Brush& brush);

  // The colour dialog behind "Other..." (a test can replace it).
  using ColorChooser = std::function<std::optional<RgbColor>(RgbColor current, QWidget* parent)>;
  void SetColorChooser(ColorChooser chooser) { colorChooser_ = std::move(chooser); }
  std::optional<RgbColor> ChooseColor(RgbColor current) override;

  QTreeWidget* Tree() const { return tree_; }

 signals:
  // A row's value was changed by the user.
  void PropertyChanged(kit::PropertyRow* row);
  // A command link was clicked (index into SetCommands).
  void CommandClicked(int index);

 private:
  // ---- PropertyEditHost ----
  void OnRowEdited(PropertyRow* row) override { Report(row); }
  void OnRowKept(PropertyRow* row) override { RefreshItem(row); }

  void InsertItem(PropertyRow* row, QTreeWidgetItem* parentItem);
  void RefreshItem(PropertyRow* row);
  void ApplyFilter();
  void UpdateDescription();
  void ShowContextMenu(const QPoint& pos);
  void Report(PropertyRow* row);

  std::vector<std::unique_ptr<PropertyRow>> rows_;
  QToolBar* toolBar_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* commands_ = nullptr;
  QLabel* description_ = nullptr;
  bool markModified_ = false;
  bool contextMenu_ = false;
  bool shadedGroups_ = false;
  std::string filter_;
  ColorChooser colorChooser_;
  PropertyDelegate* delegate_ = nullptr;
};

}  // namespace kit
