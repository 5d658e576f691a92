// The designer's application looks: sixteen look commands, each a colour
// scheme for the whole program, chosen by command number and kept in the
// settings for the next start.
#pragma once

#include <string>

class QPalette;

namespace designer {

namespace looks {

struct Look {
  int command;
  const char* name;    // the kit look it stands for
  const char* prompt;  // status text and tool tip, or null
};

// The look of a command, or null for a number outside 32833 .. 32848.
const Look* FindLook(int command);

// The palette of a look (every look is drawn with the Fusion style).
QPalette LookPalette(int command);

// Installs a look on the running application. Unknown numbers give the
// default look (Visual Studio 2010).
void ApplyLook(int command);

}  // namespace looks

}  // namespace designer
