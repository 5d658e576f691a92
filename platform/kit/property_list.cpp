/*
 * Shows typed property rows in a two-column tree and lets the user edit their values in place. The
 * list owns the top-level rows, each row owns its sub-items, and each tree item carries a raw
 * pointer back to its row, so items must go before rows do. A click opens an editor made by the
 * delegate; its commit writes to the row, and Report then redraws the item and emits
 * PropertyChanged. The setters that look a row up by id redraw it without that signal. Strings are
 * held in the ANSI code page and converted where they meet Qt.
 */
#include "platform/kit/property_list.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/win/codepage.h"
#include "platform/win/dialogs.h"

namespace kit {

namespace {

QString ToQt(const std::string& ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }
std::string FromQt(const QString& text) { return platform::Utf8ToAnsi(text.toStdString()); }

// The pointer is the one InsertItem stored as an integer in column 0. It is valid only as long as
// the row lives, and a null item gives a null row.
PropertyRow* RowOf(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  return reinterpret_cast<PropertyRow*>(item->data(0, Qt::UserRole).value<quintptr>());
}

QColor QtColor(RgbColor c) { return QColor(RgbRed(c), RgbGreen(c), RgbBlue(c)); }
RgbColor FromQtColor(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

// Takes components as fractions from 0 to 1 and, unlike the RgbColor overload, carries alpha.
QColor QtColor(const Color& c) {
  return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g),
                          static_cast<float>(c.b), static_cast<float>(c.a));
}

std::string RgbText(RgbColor c) {
  return std::to_string(RgbRed(c)) + ", " + std::to_string(RgbGreen(c)) + ", " +
         std::to_string(RgbBlue(c));
}

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Alpha is
// left out of the text.
std::string KitColorText(const Color& c) {
  auto part = [](double v) { return std::to_string(static_cast<int>(v * 255.0 + 0.5)); };
  return part(c.r) + ", " + part(c.g) + ", " + part(c.b);
}

// Parses a whole decimal number (optional sign, surrounding spaces allowed).
bool ParseWhole(const std::string& text, long long& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll reports overflow through errno but never resets it, so an old ERANGE would make a good
  // number fail.
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  // No digits at all leaves end at begin, which rejects empty or blank text; a number too large
  // for long long is rejected here too.
  if (end == begin || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything but blanks after the digits fails: " -12 " gives -12, while "12a" and "1.5" are
  // refused. The output is written only on success.
  if (*end != '\0') return false;
  out = value;
  return true;
}

// The standard colours offered before "Other...".
struct NamedColor {
  const char* name;
  RgbColor color;
};
// The colour editor lists these in this order and matches a row's colour by exact value, so 254,
// 0, 0 does not count as Red.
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

QIcon Swatch(const QColor& color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // An outline drawn with a one pixel pen covers one pixel more than its size, so 13 puts the
  // right and bottom edges on the last pixels of the 14 pixel square.
  painter.drawRect(0, 0, 13, 13);
  return QIcon(pixmap);
}

// The brush editor: kind (solid or a gradient kind), two colours, opacity.
class BrushDialog : public QDialog {
 public:
  // Edits a copy of the brush. The caller reads Result after the dialog is accepted, and
  // cancelling leaves the row's brush as it was.
  BrushDialog(PropertyList* list, const Brush& brush, QWidget* parent)
      : QDialog(parent), list_(list), brush_(brush) {
    setWindowTitle("Brush");
    auto* form = new QFormLayout(this);
    type_ = new QComboBox(this);
    type_->addItem("Solid");
    // Solid is item 0 and gradient kinds follow from 1, so the combo index is the brush type
    // itself; Result depends on that.
    for (int kind = 1; kind <= 18; ++kind) type_->addItem(QString("Gradient %1").arg(kind));
    // A type outside 0 to 18 opens as Solid, and accepting the dialog then stores 0.
    type_->setCurrentIndex(brush.type >= 0 && brush.type <= 18 ? brush.type : 0);
    form->addRow("Type", type_);
    first_ = new QPushButton(this);
    second_ = new QPushButton(this);
    form->addRow("Color", first_);
    form->addRow("Second color", second_);
    opacity_ = new QDoubleSpinBox(this);
    opacity_->setRange(0.0, 1.0);
    opacity_->setSingleStep(0.1);
    opacity_->setValue(brush.opacity);
    form->addRow("Opacity", opacity_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Pick receives a reference into brush_, so the chosen colour lands straight in the working
    // copy.
    connect(first_, &QPushButton::clicked, this, [this] { Pick(brush_.color1); });
    connect(second_, &QPushButton::clicked, this, [this] { Pick(brush_.color2); });
    connect(type_, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    // The index was set before the signal was connected, so the buttons need this first call to
    // get their text, swatch and enabled state.
    UpdateButtons();
  }

  // Colours come from the working copy, which Pick keeps up to date; type and opacity are read
  // from their widgets only here.
  Brush Result() const {
    Brush brush = brush_;
    brush.type = type_->currentIndex();
    brush.opacity = opacity_->value();
    // A solid brush has no second colour, so one left over from a gradient is not handed back with
    // it.
    if (brush.type == 0) brush.color2 = Color();
    return brush;
  }

 private:
  void Pick(Color& color) {
    RgbColor current = MakeRgb(static_cast<int>(color.r * 255.0 + 0.5),
                               static_cast<int>(color.g * 255.0 + 0.5),
                               static_cast<int>(color.b * 255.0 + 0.5));
    // Going through the list means a chooser installed there serves this dialog too. A cancelled
    // choice comes back empty and leaves the colour and buttons alone.
    if (auto chosen = list_->ChooseColor(current)) {
      color = Color::FromRGB(RgbRed(*chosen), RgbGreen(*chosen), RgbBlue(*chosen));
      UpdateButtons();
    }
  }
  void UpdateButtons() {
    first_->setIcon(Swatch(QtColor(brush_.color1)));
    first_->setText(QString::fromStdString(KitColorText(brush_.color1)));
    second_->setIcon(Swatch(QtColor(brush_.color2)));
    second_->setText(QString::fromStdString(KitColorText(brush_.color2)));
    // The second colour can be picked only for gradients; this runs again on each change of type.
    second_->setEnabled(type_->currentIndex() != 0);
  }

  PropertyList* list_;
  Brush brush_;
  QComboBox* type_ = nullptr;
  QPushButton* first_ = nullptr;
  QPushButton* second_ = nullptr;
  QDoubleSpinBox* opacity_ = nullptr;
};

// A spin box whose arrows stay within the row's range while typing accepts
// any number of the row's kind; the owner of the list judges typed values.
class RangeSpinBox : public QSpinBox {
 public:
  // Two ranges are in play: the typed one goes to QSpinBox, the row's own is kept for the arrows.
  // With a row range of 1 to 10 on an Int16 row, 500 can be typed, and one step down from there
  // lands on 10.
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
  // QSpinBox would decide this from the typed range. Using the row's limits turns off the up arrow
  // at or above the high one and the down arrow at or below the low one.
  StepEnabled stepEnabled() const override {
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
    // The view gives focus to the editor widget as a whole; the proxy passes it on to the line
    // edit so typing works at once.
    setFocusProxy(edit);
  }
  // Both widgets are children of this one and go with it. They are public because the delegate
  // fills, reads and connects them directly.
  QLineEdit* edit;
  QToolButton* button;
};

}  // namespace

// ---------------------------------------------------------------- rows

PropertyRow::PropertyRow(PropertyKind kind, std::string label, std::string help,
                         std::intptr_t data)
    : kind_(kind), label_(std::move(label)), help_(std::move(help)), data_(data) {}

// The starting value is stored twice, as the current value and as the reference that IsModified
// compares with. The other factories with a value do the same.
std::unique_ptr<PropertyRow> PropertyRow::MakeText(std::string label, std::string value,
                                                   std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Text, std::move(label), std::move(help), data));
  // The copy has to come before the move below, which leaves the argument without a dependable
  // value.
  row->refText_ = value;
  row->text_ = std::move(value);
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeBool(std::string label, bool value,
                                                   std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Bool, std::move(label), std::move(help), data));
  row->bool_ = row->refBool_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeInt16(std::string label, std::int16_t value,
                                                    std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Int16, std::move(label), std::move(help), data));
  row->int16_ = row->refInt16_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeUInt32(std::string label, std::uint32_t value,
                                                     std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::UInt32, std::move(label), std::move(help), data));
  row->uint32_ = row->refUInt32_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeColor(std::string label, RgbColor value,
                                                    std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Color, std::move(label), std::move(help), data));
  row->color_ = row->refColor_ = value;
  return row;
}

std::unique_ptr<PropertyRow> PropertyRow::MakeBrush(std::string label, const Brush& value,
                                                    std::string help, std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::Brush, std::move(label), std::move(help), data));
  row->brush_ = row->refBrush_ = value;
  return row;
}

// openDialog selects between the open and the save dialog when the browse button is used. The path
// itself is held as text, so this kind shares the text handling of Text rows.
std::unique_ptr<PropertyRow> PropertyRow::MakeFile(std::string label, bool openDialog,
                                                   std::string path,
                                                   std::string defaultExtension, unsigned flags,
                                                   std::string filter, std::string help,
                                                   std::intptr_t data) {
  std::unique_ptr<PropertyRow> row(
      new PropertyRow(PropertyKind::File, std::move(label), std::move(help), data));
  row->refText_ = path;
  row->text_ = std::move(path);
  row->openDialog_ = openDialog;
  row->defaultExtension_ = std::move(defaultExtension);
  row->dialogFlags_ = flags;
  row->filter_ = std::move(filter);
  return row;
}

// A group holds no value of its own: it formats as empty text, is never modified and gets no
// editor.
std::unique_ptr<PropertyRow> PropertyRow::MakeGroup(std::string label, std::intptr_t data) {
  return std::unique_ptr<PropertyRow>(
      new PropertyRow(PropertyKind::Group, std::move(label), {}, data));
}

// The range is recorded even when spin is false, but the delegate builds a spin box only when both
// are set. The limits bound the arrows; SetValueFromText checks only the range of the number type.
void PropertyRow::EnableSpinControl(bool spin, int minimum, int maximum) {
  hasRange_ = true;
  spin_ = spin;
  rangeMin_ = minimum;
  rangeMax_ = maximum;
}

// Returns false only when a duplicate is turned away. The comparison is exact, so "Red" and "red"
// can both be added.
bool PropertyRow::AddOption(const std::string& option, bool noDuplicates) {
  if (noDuplicates) {
    for (const auto& existing : options_)
      if (existing == option) return false;
  }
  options_.push_back(option);
  return true;
}

// The selection is not stored but found by comparing the text with the options. With duplicates
// the first match wins, and a value that is none of the options gives -1, which opens the combo
// with nothing selected.
int PropertyRow::SelectedOption() const {
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (options_[i] == text_) return static_cast<int>(i);
  return -1;
}

// Takes ownership. Add sub-items before the row goes into the list, because InsertItem creates the
// tree items for them at that moment.
void PropertyRow::AddSubItem(std::unique_ptr<PropertyRow> row) {
  row->parent_ = this;
  subItems_.push_back(std::move(row));
}

PropertyRow* PropertyRow::SubItem(int index) const {
  if (index < 0 || index >= SubItemsCount()) return nullptr;
  return subItems_[static_cast<std::size_t>(index)].get();
}

// This text is shown in the cell and loaded into line edits, and CommitIfChanged compares it to
// decide whether an edit changed anything, so two different editable values must not format alike.
std::string PropertyRow::FormatValue() const {
  switch (kind_) {
    case PropertyKind::Text:
    case PropertyKind::File:
      return text_;
    case PropertyKind::Bool:
      return bool_ ? "True" : "False";
    case PropertyKind::Int16:
      return std::to_string(int16_);
    case PropertyKind::UInt32:
      return std::to_string(uint32_);
    case PropertyKind::Color:
      return RgbText(color_);
    case PropertyKind::Brush:
      // A gradient of kind 3 from red to blue reads "Gradient 3: 255, 0, 0 - 0, 0, 255". Opacity
      // does not appear in either form.
      if (brush_.type == 0) return "Solid " + KitColorText(brush_.color1);
      return "Gradient " + std::to_string(brush_.type) + ": " + KitColorText(brush_.color1) +
             " - " + KitColorText(brush_.color2);
    case PropertyKind::Group:
      return {};
  }
  return {};
}

// Returns false and keeps the old value when the text does not fit the kind. It neither redraws
// nor reports; the callers do that.
bool PropertyRow::SetValueFromText(const std::string& text) {
  long long value = 0;
  switch (kind_) {
    case PropertyKind::Text:
    case PropertyKind::File:
      text_ = text;
      return true;
    case PropertyKind::Int16:
      if (!ParseWhole(text, value)) return false;
      // The number is parsed wide and checked before the cast, so 40000 is refused instead of
      // wrapping to a negative value.
      if (value < INT16_MIN || value > INT16_MAX) return false;
      int16_ = static_cast<std::int16_t>(value);
      return true;
    case PropertyKind::UInt32:
      if (!ParseWhole(text, value)) return false;
      // Negative input is refused too, as the cast would turn -1 into 4294967295.
      if (value < 0 || value > static_cast<long long>(UINT32_MAX)) return false;
      uint32_ = static_cast<std::uint32_t>(value);
      return true;
    case PropertyKind::Bool:
      // Exactly these spellings count, without trimming, so "tRUE" or "1 " is refused and the
      // value stays.
      if (text == "True" || text == "TRUE" || text == "true" || text == "1") {
        bool_ = true;
        return true;
      }
      if (text == "False" || text == "FALSE" || text == "false" || text == "0") {
        bool_ = false;
        return true;
      }
      return false;
    // Color, Brush and Group rows cannot be set from text; the first two change through their own
    // setters.
    default:
      return false;
  }
}

// Compares the current value with the reference copy, so a value edited and then put back no
// longer counts as modified.
bool PropertyRow::IsModified() const {
  switch (kind_) {
    case PropertyKind::Text:
    case PropertyKind::File:
      return text_ != refText_;
    case PropertyKind::Bool:
      return bool_ != refBool_;
    case PropertyKind::Int16:
      return int16_ != refInt16_;
    case PropertyKind::UInt32:
      return uint32_ != refUInt32_;
    case PropertyKind::Color:
      return color_ != refColor_;
    case PropertyKind::Brush:
      return !(brush_ == refBrush_);
    case PropertyKind::Group:
      return false;
  }
  return false;
}

// ---------------------------------------------------------------- editors

class PropertyList::Delegate : public QStyledItemDelegate {
 public:
  // The list is also the QObject parent, so it deletes the delegate.
  explicit Delegate(PropertyList* list) : QStyledItemDelegate(list), list_(list) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    PropertyRow* row = RowAt(index);
    // A null editor tells the view not to start editing, which covers read-only rows and groups
    // however the edit was requested.
    if (!row || !row->IsAllowEdit() || row->Kind() == PropertyKind::Group) return nullptr;
    QWidget* editor = nullptr;
    switch (row->Kind()) {
      case PropertyKind::Text:
        // The combo is not editable, so a row with options can only take one of them; without
        // options the text is free.
        if (!row->Options().empty()) {
          auto* combo = new QComboBox(parent);
          for (const auto& option : row->Options()) combo->addItem(ToQt(option));
          combo->setCurrentIndex(row->SelectedOption());
          // activated fires only when the user picks an entry, not for the setCurrentIndex above,
          // so filling the combo does not commit. A pick commits and closes at once.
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
        // Index 0 stands for true; Commit reads the combo by the same order.
        combo->setCurrentIndex(row->BoolValue() ? 0 : 1);
        connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
        editor = combo;
        break;
      }
      case PropertyKind::Int16:
      case PropertyKind::UInt32:
        if (row->HasRange() && row->HasSpin()) {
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
        // This entry carries no data. Commit takes a missing value as the sign to open the colour
        // chooser.
        if (!row->OtherButtonLabel().empty()) combo->addItem(ToQt(row->OtherButtonLabel()));
        // The current colour is in the list by now, from the palette or as the extra first entry.
        // For 1, 2, 3 the extra entry reads "1, 2, 3" and index 0 is selected.
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<quint32>(current)));
        connect(combo, &QComboBox::activated, this, [this, combo] { Finish(combo); });
        editor = combo;
        break;
      }
      case PropertyKind::Brush:
      case PropertyKind::File: {
        auto* browse = new BrowseEditor(parent);
        // Brush text cannot be parsed back, so it is display only and the dialog is the one way to
        // change it. A file path may be typed.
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
      // The editor lies over the cell; without a filled background the cell's own text could show
      // through.
      editor->setAutoFillBackground(true);
      // Remembered so that the list can close the editor later. The member is mutable because Qt
      // declares this method const.
      current_ = editor;
      // The view deletes editors with a delay, so a newer one may be open by the time this fires.
      // The comparison keeps the newer pointer from being cleared.
      connect(editor, &QObject::destroyed, this, [this, editor] {
        if (current_ == editor) current_ = nullptr;
      });
    }
    (void)option;
    return editor;
  }

  // Combo boxes match none of these branches, since createEditor already selected their entry.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    PropertyRow* row = RowAt(index);
    if (!row) return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(ToQt(row->FormatValue()));
      // With the old value selected, the first typed character replaces it.
      edit->selectAll();
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      spin->setValue(row->Kind() == PropertyKind::Int16 ? row->Int16Value()
                                                        : static_cast<int>(row->UInt32Value()));
    } else if (auto* browse = dynamic_cast<BrowseEditor*>(editor)) {
      browse->edit->setText(ToQt(row->FormatValue()));
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The commit may run the owner's PropertyChanged handler, and that handler may call back to
    // close the editor. The flag lets CloseCurrent recognise that case.
    committing_ = true;
    Commit(editor, model, index);
    committing_ = false;
  }

  // Writes to the row, not to the model; the cell gets its new text from RefreshItem. Reporting
  // may delete the row, so nothing here uses the row after a commit call.
  void Commit(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    PropertyRow* row = RowAt(index);
    // An editor marked for discard stores nothing, even when the view asks for its data while
    // closing it.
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
        // Index 0 means true, so the row is left alone when the choice equals its value: a true
        // row with index 0 is not reported.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
          if (combo->currentIndex() >= 0 && (combo->currentIndex() == 0) != row->BoolValue())
            list_->CommitBool(row, combo->currentIndex() == 0);
        break;
      case PropertyKind::Int16:
      case PropertyKind::UInt32:
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
          CommitIfChanged(row, std::to_string(spin->value()));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
          CommitIfChanged(row, FromQt(edit->text()));
        break;
      case PropertyKind::Color:
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
          int index = combo->currentIndex();
          // The chooser below is modal and may be cancelled, in which case the row keeps its
          // colour and nothing is reported.
          if (index < 0) break;
          const QVariant entry = combo->itemData(index);
          if (entry.isValid()) {
            // Closing on the colour it opened with changes nothing.
            const RgbColor color = entry.value<quint32>();
            if (color != row->ColorValue()) list_->CommitColor(row, color);
          } else if (auto chosen = list_->ChooseColor(row->ColorValue())) {
            list_->CommitColor(row, *chosen);
          }
        }
        break;
      case PropertyKind::File:
        // BrowseEditor declares no Q_OBJECT, so qobject_cast cannot be used to identify it.
        if (auto* browse = dynamic_cast<BrowseEditor*>(editor)) {
          // A file chosen in the dialog is an edit even when it is the same
          // file again; a typed path only when it differs.
          if (browse->property("chosen").toBool())
            list_->CommitText(row, FromQt(browse->edit->text()));
          else
            CommitIfChanged(row, FromQt(browse->edit->text()));
        }
        break;
      // A brush is committed by Browse straight from its dialog, so the editor's text has nothing
      // to add here.
      case PropertyKind::Brush:
      case PropertyKind::Group:
        break;
    }
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    // The editor covers the value cell exactly.
    editor->setGeometry(option.rect);
  }

  // Closes the open editor, committing it or dropping what was typed.
  void CloseCurrent(bool commit) {
    if (!current_) return;
    // Kept locally because a handler run by the commit below can re-enter this method and clear
    // current_.
    QWidget* editor = current_;
    // Marked before any signal goes out, so a commit triggered by the closing finds it.
    if (!commit) editor->setProperty("discard", true);
    // Reached when a PropertyChanged handler ends the edit or clears the list. Committing or
    // closing again here would nest inside the running commit, so the editor is only forgotten.
    if (committing_) {
      // The view closes the editor itself once the commit returns.
      current_ = nullptr;
      return;
    }
    // The view answers this signal by calling setModelData, so the value is stored before the
    // editor is closed.
    if (commit) emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    current_ = nullptr;
  }
  bool IsEditing() const { return current_ != nullptr; }

 private:
  // An editor closed on the value it opened with (Enter, the same choice,
  // moving on to another row) is no edit: the row is not reported.
  void CommitIfChanged(PropertyRow* row, const std::string& text) const {
    // The old value is captured as text before the row changes, because that is the form compared
    // afterwards.
    const std::string before = row->FormatValue();
    // Parsing runs first and stores the value. Typing "007" over 7 stores 7 and formats as "7", so
    // nothing is reported; "abc" in a number row is refused. Either way the cell is redrawn from
    // the row.
    if (!row->SetValueFromText(text) || row->FormatValue() == before) {
      list_->RefreshItem(row);
      return;
    }
    list_->Report(row);
  }

  PropertyRow* RowAt(const QModelIndex& index) const {
    // Editing happens in column 1, but the row pointer is stored in column 0.
    return reinterpret_cast<PropertyRow*>(
        index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>());
  }

  // Commits before closing, as the value is read from the live editor. The cast is needed because
  // the signals are not const while the editor callbacks are.
  void Finish(QWidget* editor) const {
    auto* self = const_cast<Delegate*>(this);
    emit self->commitData(editor);
    emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

  void Browse(BrowseEditor* editor, PropertyRow* row) const {
    auto* self = const_cast<Delegate*>(this);
    if (row->Kind() == PropertyKind::File) {
      platform::FileDialogRequest request;
      request.filter = row->Filter();
      request.defaultExtension = row->DefaultExtension();
      request.initialPath = row->Text();
      request.parent = list_;
      std::optional<std::string> path = row->IsOpenDialog() ? platform::Dialogs().OpenFile(request)
                                                            : platform::Dialogs().SaveFile(request);
      // A cancelled dialog leaves the in-place editor open with its text untouched.
      if (!path) return;
      editor->edit->setText(ToQt(*path));
      // Set before Finish, because Commit reads it to report the choice even when the path did not
      // change.
      editor->setProperty("chosen", true);
      Finish(editor);
    } else {
      BrushDialog dialog(list_, row->BrushValue(), list_);
      // Cancelling keeps both the brush and the in-place editor.
      if (dialog.exec() != QDialog::Accepted) return;
      // The in-place editor is dropped and closed before the brush is committed, because the
      // commit ends in PropertyChanged and its handler may rebuild the list.
      editor->setProperty("discard", true);
      emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
      // No comparison is made with the old brush: accepting the dialog counts as an edit and is
      // reported even when nothing was altered.
      list_->CommitBrush(row, dialog.Result());
    }
  }

  PropertyList* list_;
  // The open editor, or null. The view owns the widget; this pointer is only for closing it and
  // for IsEditing.
  mutable QWidget* current_ = nullptr;
  mutable bool committing_ = false;
};

// ---------------------------------------------------------------- list

PropertyList::PropertyList(QWidget* parent) : QWidget(parent) {
  // Builds all the parts once, top to bottom. The tool bar, search box, command links and
  // description start hidden and are switched on by their own methods.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  toolBar_ = new QToolBar(this);
  toolBar_->setIconSize(QSize(16, 16));
  QAction* expand = toolBar_->addAction("Expand All");
  QAction* collapse = toolBar_->addAction("Collapse All");
  // The tree does not exist yet at this point; the lambda reads tree_ only when the action is
  // triggered.
  connect(expand, &QAction::triggered, this, [this] { tree_->expandAll(); });
  connect(collapse, &QAction::triggered, this, [this] { tree_->collapseAll(); });
  toolBar_->hide();
  layout->addWidget(toolBar_);

  search_ = new QLineEdit(this);
  search_->setClearButtonEnabled(true);
  search_->hide();
  // Each keystroke filters the tree at once. SetSearchText blocks this signal, so text set by code
  // does not filter.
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
  // The view never starts an edit by itself; the itemClicked handler below does, after checking
  // the row.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->header()->setStretchLastSection(true);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree_->setColumnWidth(0, 130);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  delegate_ = new Delegate(this);
  // Only the value column gets this delegate, because it always builds editors for the row's
  // value.
  tree_->setItemDelegateForColumn(1, delegate_);
  layout->addWidget(tree_, 1);

  // A click on either column opens the editor in the value column, so the label works as a target
  // as well.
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
  // The link target is the command's position in the vector given to SetCommands, turned back into
  // a number here.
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

// Replaces the whole set. For "Reset" and "Copy" the links carry 0 and 1, and these are the
// numbers CommandClicked reports. Names are escaped because the label shows rich text. An empty
// vector hides the line.
void PropertyList::SetCommands(const std::vector<std::string>& commands) {
  QStringList links;
  for (std::size_t i = 0; i < commands.size(); ++i)
    links << QString("<a href=\"%1\">%2</a>").arg(i).arg(ToQt(commands[i]).toHtmlEscaped());
  commands_->setText(links.join("&nbsp;&nbsp;"));
  commands_->setVisible(!commands.empty());
}

void PropertyList::EnableToolBar(bool enable) { toolBar_->setVisible(enable); }

// An empty prompt falls back to "Search". Hiding the box does not clear its text or the filter in
// force.
void PropertyList::EnableSearchBox(bool enable, const std::string& prompt) {
  search_->setPlaceholderText(prompt.empty() ? QString("Search") : ToQt(prompt));
  search_->setVisible(enable);
}

void PropertyList::EnableHeaderCtrl(bool enable, const std::string& left,
                                    const std::string& right) {
  tree_->setHeaderLabels({ToQt(left), ToQt(right)});
  tree_->setHeaderHidden(!enable);
}

void PropertyList::EnableDescriptionArea(bool enable) { description_->setVisible(enable); }

void PropertyList::SetGroupNameFullWidth(bool shaded) {
  shadedGroups_ = shaded;
  for (const auto& row : rows_) RefreshItem(row.get());
}

// With redraw false only the setting changes, and a row's bold state follows when that row is next
// refreshed.
void PropertyList::MarkModifiedProperties(bool mark, bool redraw) {
  markModified_ = mark;
  if (redraw) {
    for (const auto& row : rows_) {
      RefreshItem(row.get());
      for (int i = 0; i < row->SubItemsCount(); ++i) RefreshItem(row->SubItem(i));
    }
  }
}

// Zero menuFlags keeps the menu off even when enable is true.
void PropertyList::EnableContextMenu(bool enable, unsigned menuFlags) {
  contextMenu_ = enable && menuFlags != 0;
}

// The order matters: the open editor is dropped first, then the items that point at rows, and only
// then the rows. Clearing the tree can also change the current item, whose handler still reads a
// row.
void PropertyList::RemoveAll() {
  delegate_->CloseCurrent(false);
  tree_->clear();
  rows_.clear();
  UpdateDescription();
}

// Takes ownership and returns the row's top-level index, which Property accepts. Sub-items do not
// count towards it.
int PropertyList::AddProperty(std::unique_ptr<PropertyRow> row, bool redraw, bool adjustLayout) {
  // Taken before the move, which leaves the argument null; the row itself stays at the same
  // address.
  PropertyRow* raw = row.get();
  rows_.push_back(std::move(row));
  InsertItem(raw, nullptr);
  if (adjustLayout) tree_->doItemsLayout();
  if (redraw) tree_->viewport()->update();
  // A new item starts out visible, so a filter in force has to be applied again.
  if (!filter_.empty()) ApplyFilter();
  return static_cast<int>(rows_.size()) - 1;
}

// Adds the row below parentItem, or at top level when that is null, and then its sub-items
// recursively, so the tree has the same shape as the rows.
void PropertyList::InsertItem(PropertyRow* row, QTreeWidgetItem* parentItem) {
  auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree_);
  item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(row)));
  // The link back from row to item; RefreshItem, ApplyFilter and SetCurrentRow reach the item
  // through it.
  row->item_ = item;
  for (int i = 0; i < row->SubItemsCount(); ++i) InsertItem(row->SubItem(i), item);
  // Groups start open, while an ordinary row with sub-items starts collapsed.
  if (row->Kind() == PropertyKind::Group) item->setExpanded(true);
  RefreshItem(row);
}

// Copies the row's present state to its item. Call it after each change to a row, since the tree
// keeps its own copies of the text, font and icon.
void PropertyList::RefreshItem(PropertyRow* row) {
  QTreeWidgetItem* item = row->item_;
  // A row that was never inserted has no item, so there is nothing to draw.
  if (!item) return;
  item->setText(0, ToQt(row->Label()));
  item->setToolTip(0, ToQt(row->Help()));
  QFont font = tree_->font();
  // Bold has two sources: groups are bold always, other rows only while modified and marking is
  // on.
  font.setBold(IsShownBold(row) || row->Kind() == PropertyKind::Group);
  item->setFont(0, font);
  item->setFont(1, font);
  if (row->Kind() == PropertyKind::Group) {
    item->setFirstColumnSpanned(true);
    if (shadedGroups_) {
      item->setBackground(0, tree_->palette().window());
    }
    // A group has no value column, so the text, flags and icon below do not apply.
    return;
  }
  item->setText(1, ToQt(row->FormatValue()));
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (row->IsAllowEdit()) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (row->Kind() == PropertyKind::Color) item->setIcon(1, Swatch(QtColor(row->ColorValue())));
  if (row->Kind() == PropertyKind::Brush) item->setIcon(1, Swatch(QtColor(row->BrushValue().color1)));
  // A read-only value is drawn in the palette's disabled text colour, though its item stays
  // enabled and can be selected to show its help.
  item->setForeground(1, row->IsAllowEdit() ? tree_->palette().text()
                                            : tree_->palette().brush(QPalette::Disabled,
                                                                     QPalette::Text));
}

PropertyRow* PropertyList::Property(int index) const {
  if (index < 0 || index >= PropertyCount()) return nullptr;
  return rows_[static_cast<std::size_t>(index)].get();
}

namespace {
// Depth first, with the row tested before its sub-items, so a parent wins over a child that also
// matches.
template <typename Match>
PropertyRow* FindIn(PropertyRow* row, const Match& match) {
  if (match(row)) return row;
  for (int i = 0; i < row->SubItemsCount(); ++i)
    if (PropertyRow* found = FindIn(row->SubItem(i), match)) return found;
  return nullptr;
}
}  // namespace

// Searches sub-items too and returns the first match in display order, so a later row with the
// same id is not reached. An unknown id gives null.
PropertyRow* PropertyList::FindItemById(int id) const {
  for (const auto& row : rows_)
    if (PropertyRow* found = FindIn(row.get(), [id](PropertyRow* r) { return r->Id() == id; }))
      return found;
  return nullptr;
}

// Same search order as FindItemById; when several rows carry the same data, the first one is
// returned.
PropertyRow* PropertyList::FindItemByData(std::intptr_t data) const {
  for (const auto& row : rows_)
    if (PropertyRow* found =
            FindIn(row.get(), [data](PropertyRow* r) { return r->Data() == data; }))
      return found;
  return nullptr;
}

// Fails when the id is unknown or the row's kind does not match, leaving the row as it was. On
// success the cell is redrawn without PropertyChanged, so an owner can update values without
// hearing its own changes. The other setters by id work the same way.
bool PropertyList::SetPropertyValue(int id, const std::string& text) {
  PropertyRow* row = FindItemById(id);
  if (!row || (row->Kind() != PropertyKind::Text && row->Kind() != PropertyKind::File))
    return false;
  // An editor already open on this row is not reloaded; it still shows the value it was opened
  // with.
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

// The brush is stored as given; the value text and the first colour's swatch are redrawn from it.
bool PropertyList::SetPropertyBrush(int id, const Brush& brush) {
  PropertyRow* row = FindItemById(id);
  if (!row || row->Kind() != PropertyKind::Brush) return false;
  row->SetBrush(brush);
  RefreshItem(row);
  return true;
}

// Passing true commits the open editor, which may emit PropertyChanged; false throws away what was
// typed. Does nothing when no editor is open.
void PropertyList::EndEditItem(bool updateData) { delegate_->CloseCurrent(updateData); }

bool PropertyList::IsEditing() const { return delegate_->IsEditing(); }

void PropertyList::SetSearchText(const std::string& text) {
  // Without the block, textChanged would pass the text on to SetFilter. Call SetFilter separately
  // when the rows should be filtered as well.
  QSignalBlocker block(search_);
  search_->setText(ToQt(text));
}

std::string PropertyList::SearchText() const { return FromQt(search_->text()); }

void PropertyList::SetFilter(const std::string& filter) {
  // Kept so that AddProperty can apply it to rows added later.
  filter_ = filter;
  ApplyFilter();
}

void PropertyList::ApplyFilter() {
  const QString needle = ToQt(filter_);
  // Returns whether the row stays visible, which its parent needs to know. With "wid", a group
  // "Size" holding "Width" and "Height" stays for the sake of "Width", while "Height" is hidden.
  std::function<bool(PropertyRow*)> apply = [&](PropertyRow* row) {
    bool anyChild = false;
    // The call stands before anyChild on purpose: the other way round, || would skip the remaining
    // children after the first match and leave their hidden state out of date.
    for (int i = 0; i < row->SubItemsCount(); ++i) anyChild = apply(row->SubItem(i)) || anyChild;
    // An empty filter matches each row, which is how clearing it brings everything back. A match
    // on a parent's label does not by itself show its children.
    bool own = needle.isEmpty() || ToQt(row->Label()).contains(needle, Qt::CaseInsensitive);
    bool shown = own || anyChild;
    if (row->item_) row->item_->setHidden(!shown);
    return shown;
  };
  for (const auto& row : rows_) apply(row.get());
}

// Wrap a bulk change in false and true to avoid repainting for each row; switching back on
// repaints the whole view.
void PropertyList::SetRedraw(bool on) {
  tree_->setUpdatesEnabled(on);
  if (on) tree_->viewport()->update();
}

bool PropertyList::IsShownBold(const PropertyRow* row) const {
  return markModified_ && row && row->IsModified();
}

// Tells only whether the filter hid the row's item; a row inside a collapsed parent still counts
// as shown.
bool PropertyList::IsShown(const PropertyRow* row) const {
  return row && row->item_ && !row->item_->isHidden();
}

PropertyRow* PropertyList::CurrentRow() const { return RowOf(tree_->currentItem()); }

void PropertyList::SetCurrentRow(PropertyRow* row) {
  // Null clears the current row. A change of current item also refreshes the description through
  // the signal connected in the constructor.
  tree_->setCurrentItem(row ? row->item_ : nullptr);
}

// Returns the label's rich text as set, including its formatting tags and escapes, not the plain
// words on screen.
std::string PropertyList::DescriptionText() const { return FromQt(description_->text()); }

void PropertyList::UpdateDescription() {
  PropertyRow* row = CurrentRow();
  if (!row) {
    description_->clear();
    return;
  }
  // Label and help are escaped because the description is shown as rich text, where a less-than
  // sign would start a tag.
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
  // Set before toggled is connected, so showing the menu does not itself change the description's
  // visibility.
  description->setChecked(description_->isVisible());
  connect(description, &QAction::toggled, description_, &QWidget::setVisible);
  menu.exec(tree_->viewport()->mapToGlobal(pos));
}

// The commit methods all end here. The cell is redrawn before the signal, so a handler that looks
// at the list sees the new value.
void PropertyList::Report(PropertyRow* row) {
  RefreshItem(row);
  // The handler may rebuild the list and delete the row: nothing of the row
  // is touched after this.
  emit PropertyChanged(row);
}

// Reports any text the row accepts, even when it equals the old value; CommitIfChanged is the one
// that filters out unchanged input. Refused text is replaced in the cell by the row's value.
void PropertyList::CommitText(PropertyRow* row, const std::string& text) {
  if (!row) return;
  if (!row->SetValueFromText(text)) {
    RefreshItem(row);
    return;
  }
  Report(row);
}

// The callers in the delegate have already compared the values, so this stores and reports without
// checking for a change. A null row or one of another kind is ignored.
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

// Stores the whole brush, including the opacity that the cell text does not show.
void PropertyList::CommitBrush(PropertyRow* row, const Brush& brush) {
  if (!row || row->Kind() != PropertyKind::Brush) return;
  row->SetBrush(brush);
  Report(row);
}

std::optional<RgbColor> PropertyList::ChooseColor(RgbColor current) {
  // An installed chooser replaces the standard dialog entirely, and an empty result from it means
  // no choice, as it does below.
  if (colorChooser_) return colorChooser_(current, this);
  QColor chosen = QColorDialog::getColor(QtColor(current), this, "Colors");
  // QColorDialog signals a cancel by returning an invalid colour, which becomes an empty result so
  // that callers keep the old one.
  if (!chosen.isValid()) return std::nullopt;
  return FromQtColor(chosen);
}

}  // namespace kit
