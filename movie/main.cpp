// FilmPress: the movie converter. Shows its dialog and ends when it closes.
#include "movie/film_press_dialog.h"
#include "platform/files/host_files.h"

#include <QApplication>

namespace movie {

class CFilmPressApp : public QApplication {
 public:
  CFilmPressApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Nothing is kept between runs; the key only names where it would be.
    setOrganizationName("Local AppWizard-Generated Applications");
    setApplicationName("FilmPress");
  }

  // Shows the dialog modally; false: there is no message loop to run after it.
  bool InitInstance() {
    CFilmPressDlg dialog;
    dialog.exec();
    return false;
  }
};

}  // namespace movie

int main(int argc, char** argv) {
  // A file size limit is a write error reported like any other.
  platform::IgnoreFileSizeSignal();
  movie::CFilmPressApp app(argc, argv);
  return app.InitInstance() ? app.exec() : 0;
}
