// The designer's own pictures, drawn in code: the tool box strip (one
// 16 x 24 icon per widget kind, in tool box order), the tool bar icons and
// the About box banner.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace designer {

namespace art {

// 208 x 24: thirteen icons of 16 x 24, items 0 to 12 of the tool box.
QPixmap ToolboxStrip();

// The icon of a tool bar command; a null icon for commands without one.
QIcon CommandIcon(int command);

// The banner picture of the About box.
QPixmap AboutBanner();

}  // namespace art

}  // namespace designer
