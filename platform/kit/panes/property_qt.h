// The Qt forms of a property list's texts and colours.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <string>

#include "platform/kit/panes/property_row.h"

namespace kit {

// An ANSI text for display, and a displayed text back in ANSI.
QString ToQt(const std::string& ansi);
std::string FromQt(const QString& text);

QColor QtColor(RgbColor c);
QColor QtColor(const Color& c);
RgbColor FromQtColor(const QColor& c);

// A small square of the colour with a black edge, shown beside a colour.
QIcon Swatch(const QColor& color);

}  // namespace kit
