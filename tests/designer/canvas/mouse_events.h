// Mouse events sent straight to a widget of the canvas, as the window
// system would deliver them.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace canvas_test {

inline void Send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons,
                    modifiers);
  QApplication::sendEvent(target, &event);
}

}  // namespace canvas_test
