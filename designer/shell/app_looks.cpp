/*
 * Gives the application its colours for a chosen look command. ApplyLook sets the Fusion style and
 * then the palette from LookPalette, which checks the command with FindLook and takes five base
 * colours from SchemeOf. The looks differ in colours alone, as the same style serves them all.
 */
#include "designer/shell/app_looks.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "designer/shell/command_ids.h"

namespace designer {

namespace looks {

namespace {

// The commands run from 32833 to 32848 without a gap. A new look needs a row here and a case in
// SchemeOf: without the row LookPalette falls back to the default look, and without the case it
// gets the colours of 32843. The last column may be null, so test it before use.
constexpr Look kLooks[] = {
    {32833, "Office 2000", "Activate Office 2000 application look\nOffice 2000 Look"},
    {32834, "Office XP", "Activate Office XP application look\nOffice XP Look"},
    {32835, "Office 2003", "Activate Office 2003 application look\nOffice 2003 Look"},
    {32836, "Windows Native", "Activate Windows Native application look\nWindows Native Look"},
    {32837, "Visual Studio 2005", "Activate Visual Studio 2005 application look\nVS 2005 Look"},
    {32838, "Office 2007 (Blue)", "Activate Office 2007 application look\nOffice 2007 Look (Blue)"},
    {32839, "Office 2007 (Black)", "Activate Office 2007 application look\nOffice 2007 Look (Black)"},
    {32840, "Office 2007 (Silver)", "Activate Office 2007 application look\nOffice 2007 Look (Silver)"},
    {32841, "Office 2007 (Aqua)", "Activate Office 2007 application look\nOffice 2007 Look (Aqua)"},
    {32842, "Visual Studio 2008", "Activate Visual Studio 2008 application look\nVS 2008 Look"},
    {32843, "Visual Studio 2010", "Activate Visual Studio 2010 application look\nVS 2010 Look"},
    {32844, "Office 2010 (Blue)", "Activate Office 2010 application look\nOffice 2010 Look (Blue)"},
    {32845, "Office 2010 (Black)", "Activate Office 2010 application look\nOffice 2010 Look (Black)"},
    {32846, "Office 2010 (Silver)", "Activate Office 2010 application look\nOffice 2010 Look (Silver)"},
    {32847, "Scenic", nullptr},
    {32848, "Office 2013", nullptr},
};

// SchemeOf fills this by position and all members have the same type, so a changed order here
// would compile and silently swap colours.
struct Scheme {
  QColor window;     // frame, bars and panes
  QColor base;       // lists and edit fields
  QColor button;
  QColor highlight;  // selection
  QColor text;       // text on the frame
};

// The command 32843 shares the default branch, so an unlisted number gets its colours.
Scheme SchemeOf(int command) {
  switch (command) {
    case 32833: return {{212, 208, 200}, {255, 255, 255}, {212, 208, 200}, {10, 36, 106}, {0, 0, 0}};
    case 32834: return {{236, 233, 216}, {255, 255, 255}, {219, 216, 209}, {182, 189, 210}, {0, 0, 0}};
    case 32835: return {{195, 218, 249}, {255, 255, 255}, {221, 236, 254}, {255, 238, 194}, {0, 0, 0}};
    case 32836: return {{240, 240, 240}, {255, 255, 255}, {240, 240, 240}, {0, 120, 215}, {0, 0, 0}};
    case 32837: return {{236, 233, 216}, {255, 255, 255}, {243, 241, 230}, {193, 210, 238}, {0, 0, 0}};
    case 32838: return {{191, 219, 255}, {255, 255, 255}, {214, 232, 255}, {255, 226, 149}, {21, 66, 139}};
    // On this dark frame the frame text is white, but the base stays light because LookPalette
    // writes black text on it.
    case 32839: return {{83, 83, 83}, {240, 240, 240}, {120, 120, 120}, {255, 213, 132}, {255, 255, 255}};
    case 32840: return {{208, 212, 221}, {255, 255, 255}, {226, 229, 234}, {255, 226, 149}, {0, 0, 0}};
    case 32841: return {{196, 213, 223}, {255, 255, 255}, {218, 230, 237}, {255, 226, 149}, {0, 0, 0}};
    case 32842: return {{233, 236, 238}, {255, 255, 255}, {240, 242, 244}, {194, 209, 233}, {0, 0, 0}};
    case 32844: return {{207, 221, 238}, {255, 255, 255}, {227, 236, 247}, {252, 221, 132}, {30, 57, 91}};
    case 32845: return {{70, 70, 70}, {235, 235, 235}, {110, 110, 110}, {252, 221, 132}, {255, 255, 255}};
    case 32846: return {{233, 237, 241}, {255, 255, 255}, {243, 245, 247}, {252, 221, 132}, {0, 0, 0}};
    case 32847: return {{233, 239, 247}, {255, 255, 255}, {245, 248, 252}, {187, 214, 245}, {0, 0, 0}};
    case 32848: return {{255, 255, 255}, {255, 255, 255}, {243, 243, 243}, {205, 230, 247}, {0, 0, 0}};
    case 32843:
    default: return {{214, 219, 233}, {255, 255, 255}, {206, 212, 223}, {255, 232, 166}, {0, 0, 0}};
  }
}

}  // namespace

// The result points into the constant table, so it stays valid and must not be deleted; null means
// that the command is not a look.
const Look* FindLook(int command) {
  for (const Look& look : kLooks)
    if (look.command == command) return &look;
  return nullptr;
}

QPalette LookPalette(int command) {
  const Scheme s = SchemeOf(FindLook(command) ? command : cmd::kLookDefault);
  QPalette palette;
  palette.setColor(QPalette::Window, s.window);
  palette.setColor(QPalette::WindowText, s.text);
  palette.setColor(QPalette::Base, s.base);
  palette.setColor(QPalette::AlternateBase, s.button);
  // Black for every look, which relies on each scheme having a light base (the darkest is 235,
  // 235, 235).
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Button, s.button);
  palette.setColor(QPalette::ButtonText, s.text);
  palette.setColor(QPalette::Highlight, s.highlight);
  // Lightness is the mean of the largest and smallest channel. For 10, 36, 106 it is 58, so
  // selected text is white; for 255, 226, 149 it is 202, so it is black.
  palette.setColor(QPalette::HighlightedText, s.highlight.lightness() > 128 ? Qt::black : Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  // The calls above without a group set the colour for all groups, the disabled one included, so
  // these three must come after them or their grey would be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  return palette;
}

void ApplyLook(int command) {
  // create returns null when the style is not available, and the current style then stays. The
  // application takes ownership of the new style, so it is not deleted here.
  if (auto* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
  // Set after the style, because a change of style can bring back that style's own palette.
  QApplication::setPalette(LookPalette(command));
}

}  // namespace looks

}  // namespace designer
