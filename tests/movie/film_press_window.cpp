// FilmPress's window in a process of its own, for the suite that kills that
// process: shows the window on the offscreen platform, presses "Make" on the
// source given (sound off) and runs until it is killed or the run ends.
// Message boxes are recorded, not shown.
#include "movie/film_press_dialog.h"

#include "platform/win/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: film_press_window SOURCE\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::ScopedRecordingDialogs dialogs;
  movie::CFilmPressDlg dialog;
  dialog.show();
  dialog.findChild<QLineEdit*>("IDC_SOURCE_FILE")->setText(QString::fromLocal8Bit(argv[1]));
  dialog.findChild<QCheckBox*>("IDC_DISABLE_AUDIO")->setChecked(true);
  QObject::connect(&dialog, &movie::CFilmPressDlg::RunFinished, &app, &QApplication::quit);
  dialog.OnBnClickedMake();
  return dialog.IsBusy() ? app.exec() : 1;
}
