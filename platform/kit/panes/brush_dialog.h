// The brush editor of a property list's brush rows: kind (solid or a
// gradient kind), two colours, opacity.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "platform/kit/panes/property_row.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace kit {

class BrushDialog : public QDialog {
 public:
  // The colour dialog a colour button opens.
  using ColorChooser = std::function<std::optional<RgbColor>(RgbColor current)>;

  BrushDialog(const Brush& brush, ColorChooser chooseColor, QWidget* parent);

  // The brush as edited.
  Brush Result() const;

 private:
  void Pick(Color& color);
  void UpdateButtons();

  ColorChooser chooseColor_;
  Brush brush_;
  QComboBox* type_ = nullptr;
  QPushButton* first_ = nullptr;
  QPushButton* second_ = nullptr;
  QDoubleSpinBox* opacity_ = nullptr;
};

}  // namespace kit
