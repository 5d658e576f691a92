// A tool box: pages of buttons, each page with a caption and a strip of
// icons, one button per item. Pressing a button selects it (one selected
// button for the whole box, or none) and reports the press; the owner reads
// the selected page and button.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace kit {

class ToolBox : public QWidget {
  Q_OBJECT

 public:
  explicit ToolBox(QWidget* parent = nullptr);

  // Adds a page. `strip` holds one icon of width `iconWidth` per label, in
  // order; labels are separated by "\n". Returns the page index.
  int AddToolsPage(const std::string& caption, const QPixmap& strip, int iconWidth,
                   const std::string& labels);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  int ButtonCount(int page) const;
  std::string ButtonLabel(int page, int button) const;
  QToolButton* Button(int page, int button) const;
  // The button's icon as cut from its page's strip (null when none).
  QImage ButtonIcon(int page, int button) const;

  // The selected page and button, -1 when none.
  int SelectedPage() const { return selectedPage_; }
  int SelectedButton() const { return selectedButton_; }
  // Selects a button; a button of -1 selects none.
  void SetSelected(int page, int button);

 signals:
  // A button was pressed (after it became the selected one).
  void ButtonPressed(int page, int button);
  // The mouse left a pressed button with the button still held: the start
  // of a drag of that item.
  void ButtonDragged(int page, int button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Page {
    std::string caption;
    std::vector<QToolButton*> buttons;
  };
  std::vector<Page> pages_;
  QVBoxLayout* layout_ = nullptr;
  int selectedPage_ = -1;
  int selectedButton_ = -1;
  QPoint pressPoint_;
  bool dragArmed_ = false;
};

}  // namespace kit
