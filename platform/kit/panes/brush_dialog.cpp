/*
 * Edits a copy of the brush it is given. The colour buttons write into that copy at once through
 * Pick, while kind and opacity stay in their widgets until Result reads them. The caller takes
 * Result once the dialog is accepted.
 */
#include "platform/kit/panes/brush_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

#include "platform/kit/panes/property_qt.h"

namespace kit {

BrushDialog::BrushDialog(const Brush& brush, ColorChooser chooseColor, QWidget* parent)
    : QDialog(parent), chooseColor_(std::move(chooseColor)), brush_(brush) {
  setWindowTitle("Brush");
  auto* form = new QFormLayout(this);
  type_ = new QComboBox(this);
  type_->addItem("Solid");
  // Entry positions equal Brush::type, Solid at 0 and the gradients at 1 to 18, so Result can
  // store the index as the type.
  for (int kind = 1; kind <= 18; ++kind) type_->addItem(QString("Gradient %1").arg(kind));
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
  connect(first_, &QPushButton::clicked, this, [this] { Pick(brush_.color1); });
  connect(second_, &QPushButton::clicked, this, [this] { Pick(brush_.color2); });
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
}

Brush BrushDialog::Result() const {
  Brush brush = brush_;
  brush.type = type_->currentIndex();
  brush.opacity = opacity_->value();
  // A solid brush drops its second colour; texture and watermark pass through from the copy.
  if (brush.type == 0) brush.color2 = Color();
  return brush;
}

void BrushDialog::Pick(Color& color) {
  // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
  RgbColor current = MakeRgb(static_cast<int>(color.r * 255.0 + 0.5),
                             static_cast<int>(color.g * 255.0 + 0.5),
                             static_cast<int>(color.b * 255.0 + 0.5));
  if (auto chosen = chooseColor_(current)) {
    // FromRGB sets alpha to 1.0, so a picked colour is opaque; a cancelled choice keeps the old
    // alpha.
    color = Color::FromRGB(RgbRed(*chosen), RgbGreen(*chosen), RgbBlue(*chosen));
    UpdateButtons();
  }
}

void BrushDialog::UpdateButtons() {
  first_->setIcon(Swatch(QtColor(brush_.color1)));
  first_->setText(QString::fromStdString(KitColorText(brush_.color1)));
  second_->setIcon(Swatch(QtColor(brush_.color2)));
  second_->setText(QString::fromStdString(KitColorText(brush_.color2)));
  second_->setEnabled(type_->currentIndex() != 0);
}

}  // namespace kit
