// How the dialog programs name their windows and controls. A control's Qt
// object name is the symbol of its id ("IDC_MAKE", "IDCANCEL"), a dialog's the
// symbol of its template ("IDD_ABOUTBOX"), and a part of a control that has
// no id of its own is the control's name with a suffix
// ("IDC_SOURCE_FILE_BROWSE"). Tests and scripts find controls by these names.
//
//   NAME_CONTROL(make_, IDC_MAKE);                    // "IDC_MAKE"
//   NAME_CONTROL_PART(browse_, IDC_SOURCE_FILE, BROWSE);  // "IDC_SOURCE_FILE_BROWSE"
//
// The id must be a constant in scope, so a name cannot drift from its id.
#pragma once

#include <QLatin1String>
#include <QObject>

// The ids every dialog program shares: the standard buttons, the About box
// and the program icon.
enum SharedResourceId {
  IDOK = 1,
  IDCANCEL = 2,
  IDD_ABOUTBOX = 100,
  IDR_MAINFRAME = 128,
};

namespace platform {

inline void NameControl(QObject* control, const char* symbol) {
  control->setObjectName(QLatin1String(symbol));
}

}  // namespace platform

#define NAME_CONTROL(control, id) ::platform::NameControl((control), (static_cast<void>(id), #id))
#define NAME_CONTROL_PART(control, id, part) \
  ::platform::NameControl((control), (static_cast<void>(id), #id "_" #part))
