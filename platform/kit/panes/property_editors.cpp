/*
 * Turns a property row into a Qt editor and brings the user's value back into the row. The view
 * opens an editor through createEditor and setEditorData; Finish and CloseCurrent emit commitData,
 * which leads through setModelData to Commit, and then closeEditor. Commit stores the value and
 * reports a change to the host. Brush rows take another way: Browse stores the dialog's result
 * itself. The editor's dynamic properties "discard" and "chosen" carry a decision made earlier to
 * the commit, and current_ with committing_ tells CloseCurrent what is still open.
 */
#include "platform/kit/panes/property_editors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "platform/kit/panes/brush_dialog.h"
#include "platform/kit/panes/property_qt.h"
#include "platform/win/dialogs.h"

namespace kit {

namespace {

// The standard colours offered before "Other...".
struct NamedColor {
  const char* name;
  RgbColor color;
};
constexpr NamedColor kStandardColors[] = {
    {"Black", MakeRgb(0, 0, 0)},        {"White", MakeRgb(255, 255, 255)},
    {"Gray", MakeRgb(128, 128, 128)},   {"Silver", MakeRgb(192, 192, 192)},
    {"Red", MakeRgb(255, 0, 0)},        {"Maroon", MakeRgb(128, 0, 0)},
    {"Yellow", MakeRgb(255, 255, 0)},   {"Olive", MakeRgb(128, 128, 0)},
    {"Lime", MakeRgb(0, 255, 0)},       {"Green", MakeRgb(0, 128, 0)},
    {"Aqua", MakeRgb(0, 255, 255)},     {"Teal", MakeRgb(0, 128, 128)},
    {"Blue", MakeRgb(0, 0, 255)},       {"Navy", MakeRgb(0, 0, 128)},
    {"Fuchsia", MakeRgb(255, 0, 255)},  {"Purple", MakeRgb(128, 0, 128)},
};

// A spin box whose arrows stay within the row's range while typing accepts
// any number of the row's kind; the owner of the list judges typed values.
class RangeSpinBox : public QSpinBox {
 public:
  // Qt gets the wide typed range, while low_ and high_ bind just the arrows. With a row range of 1
  // to 10, 500 can be typed, and one step down from there lands on 10.
  RangeSpinBox(int low, int high, int typedLow, int typedHigh, QWidget* parent)
      : QSpinBox(parent), low_(low), high_(high) {
    setRange(typedLow, typedHigh);
  }
  void stepBy(int steps) override {
    int next = value() + steps;
    if (next < low_) next = low_;
    if (next > high_) next = high_;
    setValue(next);
  }

 protected:
  StepEnabled stepEnabled() const override {
    // Past the range only the arrow leading back works: at 500 with a maximum of 10, down is
    // enabled and up is not.
    StepEnabled enabled = StepNone;
    if (value() > low_) enabled |= StepDownEnabled;
    if (value() < high_) enabled |= StepUpEnabled;
    return enabled;
  }

 private:
  int low_;
  int high_;
};

// A line edit with a "..." button at its end.
class BrowseEditor : public QWidget {
 public:
  explicit BrowseEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit = new QLineEdit(this);
    button = new QToolButton(this);
    button->setText("...");
    layout->addWidget(edit);
    layout->addWidget(button);
    // The view gives focus to the editor widget as a whole; the proxy hands it on so that typing
    // reaches the line.
    setFocusProxy(edit);
  }
  QLineEdit* edit;
  QToolButton* button;
};

}  // namespace

// The window is the Qt parent and deletes the delegate; the host is only borrowed and has to stay
// alive as long as editors can report to it.
PropertyDelegate::PropertyDelegate(PropertyEditHost* host, QWidget* window)
    : QStyledItemDelegate(window), host_(host), window_(window) {}

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  PropertyRow* row = RowAt(index);
  // A null result makes the view open no editor.
  if (!row || !row->IsAllowEdit() || row->Kind() == PropertyKind::Group) return nullptr;
  QWidget* editor = nullptr;
  switch (row->Kind()) {
    case PropertyKind::Text:
      if (!row->Options().empty()) {
        auto* combo = new QComboBox(parent);
        for (const auto& option : row->Options()) combo->addItem(ToQt(option));
        // The entries keep the order of Options(), because Commit uses the chosen index to look
        // the text up there.
        combo->setCurrentIndex(row->SelectedOption());
        // activated fires for a user's choice and not for setCurrentIndex, so opening the editor
        // commits nothing, while picking the same entry again still ends the edit.
        connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
        editor = combo;
      } else {
        editor = new QLineEdit(parent);
      }
      break;
    case PropertyKind::Bool: {
      auto* combo = new QComboBox(parent);
      combo->addItem("True");
      combo->addItem("False");
      // Entry 0 stands for true; Commit relies on the same order.
      combo->setCurrentIndex(row->BoolValue() ? 0 : 1);
      connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
      editor = combo;
      break;
    }
    case PropertyKind::Int16:
    case PropertyKind::UInt32:
      if (row->HasRange() && row->HasSpin()) {
        // QSpinBox works in int, so the typed limits are 0 to INT_MAX for a UInt32 row and -32768
        // to 32767 for an Int16 row.
        const bool wide = row->Kind() == PropertyKind::UInt32;
        editor = new RangeSpinBox(row->RangeMin(), row->RangeMax(), wide ? 0 : INT16_MIN,
                                  wide ? INT_MAX : INT16_MAX, parent);
      } else {
        editor = new QLineEdit(parent);
      }
      break;
    case PropertyKind::Color: {
      // The choice opens on the row's colour: its palette entry, or an
      // entry of its own ahead of the palette when it is none of them.
      auto* combo = new QComboBox(parent);
      const RgbColor current = row->ColorValue();
      if (std::none_of(std::begin(kStandardColors), std::end(kStandardColors),
                       [current](const NamedColor& named) { return named.color == current; }))
        combo->addItem(Swatch(QtColor(current)), ToQt(row->FormatValue()),
                       QVariant::fromValue<quint32>(current));
      for (const auto& named : kStandardColors)
        combo->addItem(Swatch(QtColor(named.color)), named.name,
                       QVariant::fromValue<quint32>(named.color));
      // This entry gets no data, and that is how Commit tells it from a colour.
      if (!row->OtherButtonLabel().empty()) combo->addItem(ToQt(row->OtherButtonLabel()));
      // Red is found at its palette place, index 4; a colour outside the palette is found at index
      // 0, where it was just added.
      combo->setCurrentIndex(combo->findData(QVariant::fromValue<quint32>(current)));
      connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
      editor = combo;
      break;
    }
    case PropertyKind::Brush:
    case PropertyKind::File: {
      auto* browse = new BrowseEditor(parent);
      // A brush's text is for display, since Commit takes nothing from it; a path may be typed.
      browse->edit->setReadOnly(row->Kind() == PropertyKind::Brush);
      connect(browse->button, &QToolButton::clicked, this,
              [this, browse, row] { Browse(browse, row); });
      editor = browse;
      break;
    }
    case PropertyKind::Group:
      break;
  }
  if (editor) {
    editor->setAutoFillBackground(true);
    // Remembered for CloseCurrent. The destroyed handler compares first, because the view deletes
    // editors late and a newer one may already be current by then.
    current_ = editor;
    connect(editor, &QObject::destroyed, this, [this, editor] {
      if (current_ == editor) current_ = nullptr;
    });
  }
  (void)option;
  return editor;
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  PropertyRow* row = RowAt(index);
  if (!row) return;
  // Combo boxes need no branch here, as createEditor has already selected their entry.
  // BrowseEditor is found with dynamic_cast because it has no Q_OBJECT of its own for qobject_cast
  // to work with.
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(ToQt(row->FormatValue()));
    edit->selectAll();
  } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
    spin->setValue(row->Kind() == PropertyKind::Int16 ? row->Int16Value()
                                                      : static_cast<int>(row->UInt32Value()));
  } else if (auto* browse = dynamic_cast<BrowseEditor*>(editor)) {
    browse->edit->setText(ToQt(row->FormatValue()));
  }
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                    const QModelIndex& index) const {
  // The host's handlers run inside Commit and may call CloseCurrent; the flag tells it that a
  // commit is under way.
  committing_ = true;
  Commit(editor, index);
  committing_ = false;
}

void PropertyDelegate::Commit(QWidget* editor, const QModelIndex& index) const {
  PropertyRow* row = RowAt(index);
  // An editor marked "discard" can still be committed by the view while it closes; this check
  // keeps its contents out of the row.
  if (!row || editor->property("discard").toBool()) return;
  switch (row->Kind()) {
    case PropertyKind::Text:
      if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0)
          CommitIfChanged(row, row->Options()[static_cast<std::size_t>(combo->currentIndex())]);
      } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        CommitIfChanged(row, FromQt(edit->text()));
      }
      break;
    case PropertyKind::Bool:
      if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0 && (combo->currentIndex() == 0) != row->BoolValue()) {
          row->SetBool(combo->currentIndex() == 0);
          host_->OnRowEdited(row);
        }
      }
      break;
    case PropertyKind::Int16:
    case PropertyKind::UInt32:
      // The number goes through the row's text parsing like a typed one, so both editors are
      // judged by the same rule.
      if (auto* spin = qobject_cast<QSpinBox*>(editor))
        CommitIfChanged(row, std::to_string(spin->value()));
      else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        CommitIfChanged(row, FromQt(edit->text()));
      break;
    case PropertyKind::Color:
      if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        int index = combo->currentIndex();
        if (index < 0) break;
        const QVariant entry = combo->itemData(index);
        // An entry without data is the one that opens the colour dialog; cancelling it leaves the
        // row alone and reports nothing.
        if (entry.isValid()) {
          // Closing on the colour it opened with changes nothing.
          const RgbColor color = entry.value<quint32>();
          if (color != row->ColorValue()) {
            row->SetColor(color);
            host_->OnRowEdited(row);
          }
        } else if (auto chosen = host_->ChooseColor(row->ColorValue())) {
          row->SetColor(*chosen);
          host_->OnRowEdited(row);
        }
      }
      break;
    case PropertyKind::File:
      if (auto* browse = dynamic_cast<BrowseEditor*>(editor)) {
        // A file chosen in the dialog is an edit even when it is the same
        // file again; a typed path only when it differs.
        if (browse->property("chosen").toBool())
          Store(row, FromQt(browse->edit->text()));
        else
          CommitIfChanged(row, FromQt(browse->edit->text()));
      }
      break;
    case PropertyKind::Brush:
    case PropertyKind::Group:
      break;
  }
}

void PropertyDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
  editor->setGeometry(option.rect);
}

void PropertyDelegate::CloseCurrent(bool commit) {
  if (!current_) return;
  QWidget* editor = current_;
  // Marked before anything is closed, so that a commit arriving from the view meanwhile is
  // ignored.
  if (!commit) editor->setProperty("discard", true);
  if (committing_) {
    // The view closes the editor itself once the commit returns.
    current_ = nullptr;
    return;
  }
  // The commit has to come while the editor still exists. Its handlers may re-enter this method
  // and clear current_, hence the local pointer for the close.
  if (commit) emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  current_ = nullptr;
}

// Compares the formatted value before and after storing, not the typed text, so a different
// spelling that formats alike is no edit. Text the row refuses ends in OnRowKept too.
void PropertyDelegate::CommitIfChanged(PropertyRow* row, const std::string& text) const {
  const std::string before = row->FormatValue();
  if (!row->SetValueFromText(text) || row->FormatValue() == before) {
    host_->OnRowKept(row);
    return;
  }
  host_->OnRowEdited(row);
}

void PropertyDelegate::Store(PropertyRow* row, const std::string& text) const {
  if (!row->SetValueFromText(text)) {
    host_->OnRowKept(row);
    return;
  }
  host_->OnRowEdited(row);
}

// The delegate serves the value column but the pointer sits in column 0, hence the sibling lookup.
// An index without that data yields null.
PropertyRow* PropertyDelegate::RowAt(const QModelIndex& index) const {
  return reinterpret_cast<PropertyRow*>(
      index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>());
}

// Commits first, since closing lets the view dispose of the editor. The cast is needed because the
// signals are not const while the editor methods are.
void PropertyDelegate::Finish(QWidget* editor) const {
  auto* self = const_cast<PropertyDelegate*>(this);
  emit self->commitData(editor);
  emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void PropertyDelegate::Browse(QWidget* browser, PropertyRow* row) const {
  auto* self = const_cast<PropertyDelegate*>(this);
  auto* editor = static_cast<BrowseEditor*>(browser);
  if (row->Kind() == PropertyKind::File) {
    platform::FileDialogRequest request;
    request.filter = row->Filter();
    request.defaultExtension = row->DefaultExtension();
    request.initialPath = row->Text();
    request.parent = window_;
    std::optional<std::string> path = row->IsOpenDialog() ? platform::Dialogs().OpenFile(request)
                                                          : platform::Dialogs().SaveFile(request);
    // Cancelling leaves the editor open with its text as it was.
    if (!path) return;
    editor->edit->setText(ToQt(*path));
    // Set before Finish, because Commit reads it to decide between Store and CommitIfChanged.
    editor->setProperty("chosen", true);
    Finish(editor);
  } else {
    BrushDialog dialog(
        row->BrushValue(), [this](RgbColor current) { return host_->ChooseColor(current); },
        window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The editor is closed before the row changes: the host's handler may rebuild the list, and
    // the line's old text must not be committed. The report comes last, as the row may be gone
    // after it.
    editor->setProperty("discard", true);
    emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
    row->SetBrush(dialog.Result());
    host_->OnRowEdited(row);
  }
}

}  // namespace kit
