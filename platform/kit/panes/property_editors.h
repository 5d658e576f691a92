// The editors of a property list's value column: a line, a choice of
// options, True/False, a spin box within the row's range, a choice of
// colours ending in the colour dialog, a path with a browse button and a
// brush with its brush dialog. A value the user commits is stored in the
// row and told to the list through PropertyEditHost.
#pragma once

#include <QStyledItemDelegate>
#include <optional>
#include <string>

#include "platform/kit/panes/property_row.h"

namespace kit {

// What the editors ask of the list whose rows they edit.
class PropertyEditHost {
 public:
  // The user changed the row's value (already stored in the row).
  virtual void OnRowEdited(PropertyRow* row) = 0;
  // An edit left the row's value as it was; the row is shown again.
  virtual void OnRowKept(PropertyRow* row) = 0;
  // The colour dialog behind "Other..." and the brush dialog's colours.
  virtual std::optional<RgbColor> ChooseColor(RgbColor current) = 0;

 protected:
  ~PropertyEditHost() = default;
};

// The value column's delegate. The tree's items carry their rows in
// Qt::UserRole of column 0.
class PropertyDelegate : public QStyledItemDelegate {
 public:
  // `window` parents the delegate and the dialogs it opens.
  PropertyDelegate(PropertyEditHost* host, QWidget* window);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // Closes the open editor, committing it or dropping what was typed.
  void CloseCurrent(bool commit);
  bool IsEditing() const { return current_ != nullptr; }

 private:
  void Commit(QWidget* editor, const QModelIndex& index) const;
  // An editor closed on the value it opened with (Enter, the same choice,
  // moving on to another row) is no edit: the row is not reported.
  void CommitIfChanged(PropertyRow* row, const std::string& text) const;
  // Stores a text into the row as the user's edit, or shows the row again
  // when the text is no value of its kind.
  void Store(PropertyRow* row, const std::string& text) const;
  PropertyRow* RowAt(const QModelIndex& index) const;
  void Finish(QWidget* editor) const;
  // The browse button of a path or brush editor.
  void Browse(QWidget* editor, PropertyRow* row) const;

  PropertyEditHost* host_;
  QWidget* window_;
  mutable QWidget* current_ = nullptr;
  mutable bool committing_ = false;
};

}  // namespace kit
