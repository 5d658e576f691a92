/*
 * Builds a vertical stack of captioned button pages and keeps one selection for the whole box.
 * AddToolsPage creates the buttons and ties each to its page and button index, which serve both
 * the press handler and the event filter. A press goes through SetSelected first and is then
 * signalled, so a listener already reads the new selection. The event filter watches the same
 * buttons and turns a held move into a drag signal. Pages are only appended here, so an index
 * handed out stays valid.
 */
#include "platform/kit/panes/toolbox.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/win/codepage.h"

namespace kit {

namespace {
QString ToQt(const std::string& ansi) { return QString::fromStdString(platform::AnsiToUtf8(ansi)); }

// "Pen\nLine" gives "Pen" (0 to 3), then starts again at 4 and gives "Line". Text after the last
// newline is kept even when empty, so the result has at least one entry.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
}  // namespace

ToolBox::ToolBox(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(2, 2, 2, 2);
  layout_->setSpacing(1);
  layout_->addStretch(1);
}

int ToolBox::AddToolsPage(const std::string& caption, const QPixmap& strip, int iconWidth,
                          const std::string& labels) {
  const int pageIndex = static_cast<int>(pages_.size());
  Page page;
  page.caption = caption;
  auto* heading = new QLabel("<b>" + ToQt(caption).toHtmlEscaped() + "</b>", this);
  // The stretch stays the last layout item: an empty box has count 1, so the heading goes to 0 and
  // pushes the stretch down.
  int at = layout_->count() - 1;  // before the stretch
  layout_->insertWidget(at++, heading);
  const std::vector<std::string> names = SplitLines(labels);
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setText(ToQt(names[i]));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int x = static_cast<int>(i) * iconWidth;
    // A button whose slice would run past the strip gets no icon. With width 16 and a 40 pixel
    // strip, buttons 0 and 1 end at 16 and 32, but button 2 would need 48.
    if (!strip.isNull() && iconWidth > 0 && x + iconWidth <= strip.width()) {
      QPixmap icon = strip.copy(x, 0, iconWidth, strip.height());
      button->setIcon(QIcon(icon));
      button->setIconSize(icon.size());
    }
    const int buttonIndex = static_cast<int>(i);
    connect(button, &QToolButton::pressed, this, [this, pageIndex, buttonIndex] {
      SetSelected(pageIndex, buttonIndex);
      emit ButtonPressed(pageIndex, buttonIndex);
    });
    // The checked state follows the selection only, never a click by itself.
    connect(button, &QToolButton::clicked, this, [this] { SetSelected(selectedPage_, selectedButton_); });
    button->setProperty("toolPage", pageIndex);
    button->setProperty("toolButton", buttonIndex);
    button->installEventFilter(this);
    layout_->insertWidget(at++, button);
    page.buttons.push_back(button);
  }
  pages_.push_back(std::move(page));
  return pageIndex;
}

int ToolBox::ButtonCount(int page) const {
  if (page < 0 || page >= PageCount()) return 0;
  return static_cast<int>(pages_[static_cast<std::size_t>(page)].buttons.size());
}

std::string ToolBox::ButtonLabel(int page, int button) const {
  QToolButton* b = Button(page, button);
  return b ? platform::Utf8ToAnsi(b->text().toStdString()) : std::string();
}

// ButtonCount gives 0 for a bad page, so this one check covers both indexes.
QToolButton* ToolBox::Button(int page, int button) const {
  if (button < 0 || button >= ButtonCount(page)) return nullptr;
  return pages_[static_cast<std::size_t>(page)].buttons[static_cast<std::size_t>(button)];
}

bool ToolBox::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);
  if (button) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        // The position is relative to the button, as are those of the later moves it is compared
        // with.
        pressPoint_ = mouse->position().toPoint();
        dragArmed_ = true;
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      dragArmed_ = false;
    } else if (event->type() == QEvent::MouseMove && dragArmed_) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if ((mouse->buttons() & Qt::LeftButton) &&
          (mouse->position().toPoint() - pressPoint_).manhattanLength() >=
              QApplication::startDragDistance()) {
        // Disarmed before the signal, so one press starts at most one drag.
        dragArmed_ = false;
        // The drag runs its own loop: the button never sees its release.
        button->setDown(false);
        emit ButtonDragged(button->property("toolPage").toInt(),
                           button->property("toolButton").toInt());
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

QImage ToolBox::ButtonIcon(int page, int button) const {
  QToolButton* b = Button(page, button);
  if (!b || b->icon().isNull()) return {};
  return b->icon().pixmap(b->iconSize()).toImage();
}

void ToolBox::SetSelected(int page, int button) {
  if (!Button(page, button)) button = -1;
  // A valid page survives a bad button: page 1 with button 99 becomes 1 and -1, while an unknown
  // page gives -1 and -1.
  selectedPage_ = button < 0 ? (page >= 0 && page < PageCount() ? page : -1) : page;
  selectedButton_ = button;
  for (int p = 0; p < PageCount(); ++p)
    for (int b = 0; b < ButtonCount(p); ++b)
      Button(p, b)->setChecked(p == selectedPage_ && b == selectedButton_);
}

}  // namespace kit
