// KZS Viewer with real widgets on the offscreen platform: the folder scan,
// thumbnails, information text, the picture window's zoom and readout.
#include "surface/surface_format.h"
#include "surface/surface_writer.h"
#include "tests/support/not_a_file.h"
#include "tests/support/temp_dir.h"
#include "viewer/kzs_viewer_dlg.h"
#include "viewer/picture_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <QElapsedTimer>

#include <dirent.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace surface;
using namespace viewer;

namespace fs = std::filesystem;

namespace {

// A surface of `width` x `height` whose every pixel is `pixel` (the bytes
// of one pixel as stored).
void WriteSurface(const fs::path& path, int width, int height, int bpp, const std::string& pixel,
                  bool compress = false) {
  // The casts narrow to the header's field types, so width, height and pitch must fit 16 bits and
  // the depth 8 bits.
  SurfaceImage s;
  s.width = std::uint16_t(width);
  s.height = std::uint16_t(height);
  s.bpp = std::uint8_t(bpp);
  s.pitch = std::uint16_t(SurfacePitch(width, bpp));
  // The size is taken from the fields set above, so they must be filled in first. Zero filling
  // leaves any row padding and the unused palette entries at a known value.
  s.pixels.assign(s.dataSize(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The length of `pixel` is also the step from one pixel to the next, so it must equal the
      // stored bytes per pixel. A depth of 24 takes four bytes here, as runs.kzs does.
      std::memcpy(s.pixels.data() + std::size_t(y) * s.pitch + std::size_t(x) * pixel.size(),
                  pixel.data(), pixel.size());
    }
  }
  // The palette follows the last pixel row. Only entry 0 gets a colour, so an 8-bit surface made
  // here should use index 0; its bytes are in blue, green, red order, which gives (0x30, 0x20,
  // 0x10) on screen.
  if (bpp == 8) {
    std::uint8_t* pal = s.pixels.data() + std::size_t(s.pitch) * height;
    pal[0] = 0x10, pal[1] = 0x20, pal[2] = 0x30, pal[3] = 0xFF;
  }
  // A failed ASSERT returns from this helper only; the calling test carries on without the file.
  ASSERT_TRUE(WriteSurfaceFile(path.string(), s, compress));
}

// Builds the expected listing straight from the directory stream, without the viewer's own code.
// Entries are chosen by extension alone, so a folder named like a surface counts too, and each
// name keeps its original spelling.
std::vector<std::string> ReaddirOrder(const fs::path& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    // Without this check "." and ".." would make the subtraction wrap round, and substr would
    // throw.
    if (n.size() >= 4) {
      std::string ext = n.substr(n.size() - 4);
      // The cast matters because tolower is undefined for negative char values, which bytes of
      // non-ASCII names can be.
      for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".kzs") names.push_back(n);
    }
  }
  closedir(dir);
  return names;
}

// Items come in directory order, which a test can't predict, so rows are looked up by their text.
// The first match wins, and -1 means that no item has the name.
int RowOf(QListWidget* list, const QString& name) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == name) return i;
  }
  return -1;
}

TEST(ViewerDialog, ChoosingAFolderListsItsSurfacesWithThumbnailsOverBlack) {
  testsupport::TempDir dir;
  // The explicit length is needed because the bytes include zeros; built from the bare literal,
  // the string would end at the first one and be empty here.
  WriteSurface(dir / "half.kzs", 8, 6, 32, std::string("\x00\x00\xFF\x80", 4));  // red, alpha 128
  // Read low byte first this is 0x07E0, the six green bits of a 5-6-5 pixel all set, hence a full
  // 255 in the thumbnail.
  WriteSurface(dir / "green.kzs", 3, 3, 16, std::string("\xE0\x07", 2));
  WriteSurface(dir / "runs.kzs", 5, 4, 24, std::string("\x30\x20\x10\x00", 4), true);
  // The upper-case extension checks that the scan ignores case.
  WriteSurface(dir / "pal.KZS", 4, 2, 8, std::string(1, '\0'));
  testsupport::WriteFile(dir / "broken.kzs", "SURF but nothing more");
  testsupport::WriteFile(dir / "notes.txt", "not a surface");
  fs::create_directory(dir / "folder.kzs");

  CKZSViewerDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "KZS Viewer");
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(0), Height(0), BytePerPixel(0)");
  EXPECT_TRUE(dlg.fileInfo()->isReadOnly());
  EXPECT_EQ(dlg.findChild<QLabel*>("IDC_HINT")->text(), "Double click to view image");
  EXPECT_EQ(dlg.thumbList()->viewMode(), QListView::IconMode);
  EXPECT_EQ(dlg.thumbList()->iconSize(), QSize(100, 75));

  dlg.SelectFolder(QString::fromStdString(dir.path().string()));
  EXPECT_EQ(dlg.folder().toStdString(), dir.path().string());
  std::vector<std::string> names;
  for (const QString& n : dlg.fileNames()) names.push_back(n.toStdString());
  EXPECT_EQ(names, ReaddirOrder(dir.path()));  // the file system's order, no sorting
  // Four surfaces, the broken file and the folder make six; notes.txt is left out. Later steps
  // index into the list, so a wrong count ends the test here.
  ASSERT_EQ(dlg.thumbList()->count(), 6);

  QListWidget* list = dlg.thumbList();
  struct Want {
    const char* name;
    bool decoded;
    QRgb thumb;  // colour of the thumbnail's middle
  };
  // For half.kzs, red 255 at alpha 128 over black gives 255 * 128 / 255 = 128. The zero colour of
  // undecoded entries is never compared in this loop.
  for (const Want& w : {Want{"half.kzs", true, qRgb(128, 0, 0)}, Want{"green.kzs", true, qRgb(0, 255, 0)},
                        Want{"runs.kzs", true, qRgb(0x10, 0x20, 0x30)}, Want{"pal.KZS", true, qRgb(0x30, 0x20, 0x10)},
                        Want{"broken.kzs", false, 0}, Want{"folder.kzs", false, 0}}) {
    const int row = RowOf(list, w.name);
    ASSERT_GE(row, 0) << w.name;
    EXPECT_EQ(dlg.bitmapOf(row).isNull(), !w.decoded) << w.name;
    // Every item has a 100 x 75 image; one that was not decoded, an empty one.
    const QIcon icon = list->item(row)->icon();
    ASSERT_FALSE(icon.isNull()) << w.name;
    // QIcon does not enlarge a pixmap to the size asked for, so the size check below would catch a
    // thumbnail left at 3 x 3.
    const QImage thumb = icon.pixmap(QSize(100, 75)).toImage();
    ASSERT_EQ(thumb.size(), QSize(100, 75)) << w.name;
    const QRgb got = thumb.pixel(50, 37);
    if (!w.decoded) {
      EXPECT_EQ(qAlpha(got), 0) << w.name;
      continue;
    }
    // One step of tolerance per channel allows for rounding in blending and scaling.
    EXPECT_NEAR(qRed(got), qRed(w.thumb), 1) << w.name;
    EXPECT_NEAR(qGreen(got), qGreen(w.thumb), 1) << w.name;
    EXPECT_NEAR(qBlue(got), qBlue(w.thumb), 1) << w.name;
    // Scaled to fill 100 x 75 whatever the picture's shape (3 x 3, 5 x 4, ...).
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 74), QPoint(99, 74)}) {
      const QRgb c = thumb.pixel(corner);
      EXPECT_NEAR(qRed(c), qRed(w.thumb), 1) << w.name << " corner " << corner.x() << "," << corner.y();
      EXPECT_NEAR(qGreen(c), qGreen(w.thumb), 1) << w.name;
      EXPECT_NEAR(qBlue(c), qBlue(w.thumb), 1) << w.name;
    }
  }

  // As drawn: every item is as large as a thumbnail with its name below it,
  // and shows its thumbnail (or, not decoded, the list's background).
  QApplication::processEvents();
  const QImage drawn = list->viewport()->grab().toImage();
  const QSize itemSize = list->visualItemRect(list->item(0)).size();
  EXPECT_GE(itemSize.width(), 100);
  EXPECT_GE(itemSize.height(), 75 + list->fontMetrics().height());
  // An undecoded item's thumbnail is fully transparent, so the list's base colour must show
  // through it.
  const QRgb background = list->palette().color(QPalette::Base).rgb();
  for (const Want& w : {Want{"half.kzs", true, qRgb(128, 0, 0)}, Want{"green.kzs", true, qRgb(0, 255, 0)},
                        Want{"broken.kzs", false, 0}, Want{"folder.kzs", false, 0}}) {
    const QRect rect = list->visualItemRect(list->item(RowOf(list, w.name)));
    EXPECT_EQ(rect.size(), itemSize) << w.name;
    // Forty pixels down lies within the 75-pixel thumbnail and above the name, so text can't
    // disturb the sample.
    const QRgb got = drawn.pixel(rect.center().x(), rect.top() + 40);
    EXPECT_EQ(got, w.decoded ? w.thumb : background) << w.name;
  }

  // Selecting shows the information; an item without a bitmap changes nothing.
  list->setCurrentRow(RowOf(list, "runs.kzs"));
  // The depth of 24 is reported as 4 bytes because that is how each pixel is stored.
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(5), Height(4), BytePerPixel(4)");
  list->setCurrentRow(RowOf(list, "broken.kzs"));
  // Still the values of runs.kzs, selected just before; this shows that the text was kept, not
  // cleared.
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(5), Height(4), BytePerPixel(4)");
  list->setCurrentRow(RowOf(list, "green.kzs"));
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(3), Height(3), BytePerPixel(2)");
  list->setCurrentRow(RowOf(list, "pal.KZS"));
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(4), Height(2), BytePerPixel(1)");

  // Another folder replaces the whole list and resets the information.
  fs::create_directory(dir / "empty");
  dlg.SelectFolder(QString::fromStdString((dir / "empty").string()));
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(dlg.fileNames().isEmpty());
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(0), Height(0), BytePerPixel(0)");
}

// A folder holding a FIFO, a socket and a folder named like surfaces, and a
// surface cut short, is listed at once: each is an item without a bitmap.
TEST(ViewerDialog, FifosSocketsFoldersAndShortSurfacesAreListedWithoutBitmapsAtOnce) {
  testsupport::TempDir dir;
  WriteSurface(dir / "good.kzs", 4, 4, 32, std::string("\x10\x20\x30\xFF", 4));
  const std::string whole = testsupport::ReadFile(dir / "good.kzs");
  // The pixels take 4 x 4 x 4 = 64 bytes, and only 60 are kept after the first 16, so the data
  // ends before the last pixel.
  testsupport::WriteFile(dir / "short.kzs", whole.substr(0, 16 + 60));
  std::vector<testsupport::NotAFile> odd = testsupport::MakeNotAFiles(dir.path(), ".kzs");

  // Should a FIFO be opened for reading, a writer that comes after a second
  // lets the open return, and the time taken shows it.
  std::atomic<bool> listed{false};
  // The loop waits at least 100 * 20 ms = 2 s before it acts, well past the 1000 ms limit below,
  // so a blocked open shows up as a failed check and not as a hung test. It ends early once
  // `listed` is set.
  std::thread watchdog([&] {
    for (int i = 0; i < 100 && !listed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (listed) return;
    for (const auto& o : odd) {
      if (o.what == "FIFO") {
        // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody is reading, so the
        // watchdog itself can't get stuck.
        const int writer = ::open(o.path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
      }
    }
  });
  CKZSViewerDlg dlg;
  QElapsedTimer timer;
  timer.start();
  dlg.SelectFolder(QString::fromStdString(dir.path().string()));
  // Taken before the join, which may add the rest of a 20 ms sleep to the time.
  const qint64 elapsed = timer.elapsed();
  // Must be set before the join, or the watchdog runs through its whole wait. The thread uses
  // `listed` and `odd` by reference, and destroying a thread that was not joined ends the program,
  // so no ASSERT may return between its start and the join.
  listed = true;
  watchdog.join();
  EXPECT_LT(elapsed, 1000);

  QListWidget* list = dlg.thumbList();
  EXPECT_EQ(list->count(), 5);  // good, short, the folder, the FIFO, the socket
  for (const char* name : {"short.kzs", "folder.kzs", "fifo.kzs", "socket.kzs"}) {
    const int row = RowOf(list, name);
    ASSERT_GE(row, 0) << name;
    EXPECT_TRUE(dlg.bitmapOf(row).isNull()) << name;
  }
  EXPECT_FALSE(dlg.bitmapOf(RowOf(list, "good.kzs")).isNull());
}

// A run-length surface whose header asks for more than any writer makes
// (here 32767 x 65535: 17 MB of pairs for 2 GB of pixels) is listed as an
// unreadable file is, with an empty thumbnail; a raw surface over that size
// holds its pixels in the file and is shown.
TEST(ViewerDialog, OversizedRunLengthSurfaceGetsTheThumbnailOfAnUnreadableFile) {
  testsupport::TempDir dir;
  SurfaceHeader h;
  h.width = 32767;
  h.height = 65535;
  // The pitch is the width rounded up to a multiple of four.
  h.pitch = 32768;
  h.compressed = 1;
  h.bpp = SURF_BPP_INDEXED8;
  std::uint8_t head[SURF_HEADER_SIZE];
  EncodeSurfaceHeader(h, head);
  std::string bomb(reinterpret_cast<const char*>(head), sizeof head);
  std::size_t raw = SurfaceDataSize(h);
  // Each pair is a value byte and a count of up to 255. A size of 600 would give two pairs of 255
  // and, from the next line, one of 90. The runs thus add up to exactly what the header asks for,
  // and a refusal can't be put down to missing data.
  for (; raw >= 255; raw -= 255) bomb += {'\0', '\xFF'};
  if (raw > 0) bomb += {'\0', char(raw)};
  testsupport::WriteFile(dir / "bomb.kzs", bomb);
  WriteSurface(dir / "wide.kzs", 4097, 1, 32, std::string("\x10\x20\x30\xFF", 4));

  CKZSViewerDlg dlg;
  dlg.show();
  dlg.SelectFolder(QString::fromStdString(dir.path().string()));
  QListWidget* list = dlg.thumbList();
  ASSERT_EQ(list->count(), 2);
  const int row = RowOf(list, "bomb.kzs");
  ASSERT_GE(row, 0);
  EXPECT_TRUE(dlg.bitmapOf(row).isNull());
  const QImage thumb = list->item(row)->icon().pixmap(QSize(100, 75)).toImage();
  ASSERT_EQ(thumb.size(), QSize(100, 75));
  EXPECT_EQ(qAlpha(thumb.pixel(50, 37)), 0);
  list->setCurrentRow(row);
  // Selecting an item without a bitmap leaves the text alone, and nothing was selected before, so
  // the zeros from the start remain.
  EXPECT_EQ(dlg.fileInfo()->text(), " File Infomation : Width(0), Height(0), BytePerPixel(0)");
  const QImage wide = dlg.bitmapOf(RowOf(list, "wide.kzs"));
  ASSERT_FALSE(wide.isNull());
  EXPECT_EQ(wide.width(), 4097);
}

TEST(ViewerDialog, DoubleClickOpensThePictureWindowOnDecodedItemsOnly) {
  testsupport::TempDir dir;
  // Low byte first this is 0xF800, all five red bits of a 5-6-5 pixel, which the picture window
  // must show as 255.
  WriteSurface(dir / "red.kzs", 6, 4, 16, std::string("\x00\xF8", 2));
  testsupport::WriteFile(dir / "bad.kzs", "nope");
  CKZSViewerDlg dlg;
  dlg.show();
  dlg.SelectFolder(QString::fromStdString(dir.path().string()));
  ASSERT_EQ(dlg.thumbList()->count(), 2);

  std::vector<QString> titles;
  QString zoomText;
  QRgb middle = 0;
  // The slot runs inside the signal, before the window's event loop starts, so title and zoom text
  // are read in their opening state.
  QObject::connect(&dlg, &CKZSViewerDlg::pictureWindowOpening, [&](QDialog* window) {
    auto* picture = static_cast<CPictureDlg*>(window);
    titles.push_back(window->windowTitle());
    zoomText = picture->zoomLevel()->text();
    // Once the window shows, read what its view drew, then close it.
    QTimer::singleShot(0, window, [window, picture, &middle] {
      QWidget* viewport = picture->view()->viewport();
      middle = viewport->grab().toImage().pixel(viewport->width() / 2, viewport->height() / 2);
      window->findChild<QPushButton*>("IDCANCEL")->click();
    });
  });
  QListWidget* list = dlg.thumbList();
  // Emitting the list's signal stands in for the mouse. The undecoded item goes first, so the
  // single title found later can only come from red.kzs.
  emit list->itemDoubleClicked(list->item(RowOf(list, "bad.kzs")));
  EXPECT_TRUE(titles.empty());
  emit list->itemDoubleClicked(list->item(RowOf(list, "red.kzs")));
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "red.kzs");
  EXPECT_EQ(zoomText, "1x");
  EXPECT_EQ(middle, qRgb(255, 0, 0));
}

TEST(ViewerDialog, ResizingGivesTheTreeATenthAndTheListTheRest) {
  CKZSViewerDlg dlg;
  dlg.show();
  QWidget* tree = dlg.folderTree();
  QWidget* list = dlg.thumbList();
  QWidget* info = dlg.fileInfo();
  QWidget* hint = dlg.findChild<QWidget*>("IDC_HINT");
  const QRect t0 = tree->geometry(), l0 = list->geometry(), i0 = info->geometry(), h0 = hint->geometry();
  // Of the 200 extra pixels the tree takes 20; the list moves right by those 20 and grows by the
  // other 180. Both grow by the full 60 in height, while the information field and the hint only
  // move right.
  dlg.resize(dlg.width() + 200, dlg.height() + 60);
  QApplication::processEvents();
  EXPECT_EQ(tree->geometry(), t0.adjusted(0, 0, 20, 60));
  EXPECT_EQ(list->geometry(), l0.translated(20, 0).adjusted(0, 0, 180, 60));
  EXPECT_EQ(info->geometry(), i0.translated(200, 0));
  EXPECT_EQ(hint->geometry(), h0.translated(200, 0));
}

// ---------------------------------------------------------------- picture window

// A picture dialog whose view's client area is exactly 400 x 300.
struct PictureWindow {
  // Declared before the dialog, which is given this member's address, so it is destroyed after it.
  // Keep the object in place while the dialog lives.
  QImage image;
  std::unique_ptr<CPictureDlg> dlg;
  explicit PictureWindow(QImage img) : image(std::move(img)) {
    dlg = std::make_unique<CPictureDlg>(&image, QStringLiteral("pic.kzs"));
    dlg->show();
    CPictureCtrl2* view = dlg->view();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int frame = view->frameWidth();
    // A widget's size includes its frame on both sides, so twice the frame width is added to leave
    // 400 x 300 inside.
    view->resize(400 + 2 * frame, 300 + 2 * frame);
    QApplication::processEvents();
    view->UpdateLayout();
  }
  // Delivers the event synchronously, so the readout can be checked as soon as this returns.
  // Coordinates are those of the viewport, not of the picture.
  void Move(int x, int y) {
    QWidget* viewport = dlg->view()->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), viewport->mapToGlobal(QPointF(x, y)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QPushButton* Button(const char* name) { return dlg->findChild<QPushButton*>(name); }
};

TEST(PictureWindow, ZoomCentresThePictureOrScrollsIt) {
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(Qt::white);
  PictureWindow w(image);
  CPictureCtrl2* view = w.dlg->view();
  EXPECT_EQ(w.dlg->windowTitle(), "pic.kzs");
  EXPECT_EQ(w.dlg->zoomLevel()->text(), "1x");
  EXPECT_TRUE(w.dlg->zoomLevel()->isReadOnly());
  EXPECT_TRUE(w.dlg->pixelInfo()->isReadOnly());
  EXPECT_EQ(view->sourceRect(), (ViewRect{0, 0, 100, 50}));
  // Centred in 400 x 300: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125. Right and bottom are
  // exclusive, so 150 + 100 = 250.
  EXPECT_EQ(view->destRect(), (ViewRect{150, 125, 250, 175}));

  w.Button("IDC_ZOOM_IN")->click();
  w.Button("IDC_ZOOM_IN")->click();
  EXPECT_EQ(w.dlg->zoomLevel()->text(), "3x");
  EXPECT_EQ(view->destRect(), (ViewRect{50, 75, 350, 225}));

  w.Button("IDC_ZOOM_IN")->click();
  w.Button("IDC_ZOOM_IN")->click();
  EXPECT_EQ(view->m_nZoom, 5);
  // At 5x the picture is 500 wide, more than the view, so its left edge stays at 0 and the scroll
  // bar takes over. The height of 250 still fits and is centred at 25.
  EXPECT_EQ(view->destRect(), (ViewRect{0, 25, 500, 275}));
  EXPECT_EQ(view->scrollSize(), QSize(500, 250));
  QApplication::processEvents();
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 500 - view->viewport()->width());

  // Thirty clicks overshoot on purpose: the zoom must stop at 20 and, on the way back, at 1.
  for (int i = 0; i < 30; ++i) w.Button("IDC_ZOOM_IN")->click();
  EXPECT_EQ(view->m_nZoom, 20);
  EXPECT_EQ(w.dlg->zoomLevel()->text(), "20x");
  for (int i = 0; i < 30; ++i) w.Button("IDC_ZOOM_OUT")->click();
  EXPECT_EQ(view->m_nZoom, 1);
  EXPECT_EQ(w.dlg->zoomLevel()->text(), "1x");
}

TEST(PictureWindow, ReadoutNamesThePixelUnderTheMouse) {
  // 95 pixels at zoom 4 in 400: the picture starts at 10.
  QImage image(95, 40, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  image.setPixel(1, 0, qRgb(255, 0, 0));
  image.setPixel(0, 0, qRgb(0, 128, 255));
  PictureWindow w(image);
  for (int i = 0; i < 3; ++i) w.Button("IDC_ZOOM_IN")->click();
  CPictureCtrl2* view = w.dlg->view();
  ASSERT_EQ(view->destRect().left, 10);
  const int top = view->destRect().top;
  // (17 - 10) / 4 = 1, the red pixel. The next move gives (13 - 10) / 4 = 0, with row 3 / 4 = 0.
  w.Move(17, top);
  EXPECT_EQ(w.dlg->pixelInfo()->text(), " X :   1, Y :   0 ,Red(255),Green(0),Blue(0)");
  w.Move(13, top + 3);
  EXPECT_EQ(w.dlg->pixelInfo()->text(), " X :   0, Y :   0 ,Red(0),Green(128),Blue(255)");
  // Outside the picture the readout keeps the last text.
  w.Move(5, top);
  // With the right edge at 390 this is x = 389, which the readout already treats as outside. One
  // pixel further in, (388 - 10) / 4 = 94 names the last column.
  w.Move(view->destRect().right - 1, top);
  EXPECT_EQ(w.dlg->pixelInfo()->text(), " X :   0, Y :   0 ,Red(0),Green(128),Blue(255)");
  w.Move(view->destRect().right - 2, view->destRect().bottom - 2);
  EXPECT_EQ(w.dlg->pixelInfo()->text(), " X :  94, Y :  39 ,Red(1),Green(2),Blue(3)");
}

// Scrolled: the readout adds the scroll position before dividing by the
// zoom, and the picture is drawn shifted by it.
TEST(PictureWindow, ScrolledViewReadsAndDrawsThePixelUnderTheMouse) {
  QImage image(100, 50, QImage::Format_RGB32);
  for (int x = 0; x < 100; ++x) {
    // Red holds the column and green the row, so a wrong pixel reveals where it came from.
    for (int y = 0; y < 50; ++y) image.setPixel(x, y, qRgb(x, 200 - y, 7));
  }
  PictureWindow w(image);
  for (int i = 0; i < 4; ++i) w.Button("IDC_ZOOM_IN")->click();
  CPictureCtrl2* view = w.dlg->view();
  ASSERT_EQ(view->destRect(), (ViewRect{0, 25, 500, 275}));
  QApplication::processEvents();
  // At 5x a scroll of 100 hides 20 columns.
  view->horizontalScrollBar()->setValue(100);
  ASSERT_EQ(view->horizontalScrollBar()->value(), 100);
  struct Case {
    int x, y, column, row;
  };
  // View position (7, 25) gives column (7 + 100) / 5 = 21 and row (25 - 25) / 5 = 0; (299, 273)
  // gives 399 / 5 = 79 and 248 / 5 = 49.
  for (const Case& c : {Case{7, 25, 21, 0}, Case{0, 29, 20, 0}, Case{4, 30, 20, 1},
                        Case{299, 273, 79, 49}}) {
    w.Move(c.x, c.y);
    char want[128];
    std::snprintf(want, sizeof want, " X : %3d, Y : %3d ,Red(%d),Green(%d),Blue(7)", c.column,
                  c.row, c.column, 200 - c.row);
    EXPECT_EQ(w.dlg->pixelInfo()->text().toStdString(), want) << c.x << "," << c.y;
  }
  const QImage drawn = view->viewport()->grab().toImage();
  EXPECT_EQ(drawn.pixel(7, 25), qRgb(21, 200, 7));
  EXPECT_EQ(drawn.pixel(4, 30), qRgb(20, 199, 7));
}

// Each image pixel is drawn as a zoom x zoom block: every view pixel of the
// picture shows the image pixel that the readout names for it.
TEST(PictureWindow, EveryZoomDrawsWholeBlocksWhereTheReadoutPointsThem) {
  // At the largest zoom, 13, this becomes 299 x 143, which still fits the view. No scrolling
  // shifts the drawing, and the whole picture is in the grabbed image.
  QImage image(23, 11, QImage::Format_RGB32);
  for (int x = 0; x < 23; ++x) {
    // The blue checkerboard makes direct neighbours differ by 255, so a block off by a single
    // pixel is noticed.
    for (int y = 0; y < 11; ++y) image.setPixel(x, y, qRgb(10 * x, 20 * y, (x + y) % 2 ? 255 : 0));
  }
  PictureWindow w(image);
  CPictureCtrl2* view = w.dlg->view();
  for (int zoom = 1; zoom <= 13; ++zoom) {
    if (zoom > 1) w.Button("IDC_ZOOM_IN")->click();
    ASSERT_EQ(view->m_nZoom, zoom);
    QApplication::processEvents();
    const QImage drawn = view->viewport()->grab().toImage();
    const ViewRect& d = view->destRect();
    // Counting gives one message per zoom step instead of one for each wrong pixel.
    int wrong = 0;
    for (int y = d.top; y < d.bottom; ++y) {
      for (int x = d.left; x < d.right; ++x) {
        if (drawn.pixel(x, y) != image.pixel((x - d.left) / zoom, (y - d.top) / zoom)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "zoom " << zoom;
  }
}

TEST(ViewerDialog, AboutBoxShowsTheIconVersionAndOk) {
  CKZSViewerDlg dlg;
  QStringList texts;
  bool icon = false;
  QString title, ok;
  // Queued before ShowAboutBox, which does not return until the box is closed; the click at the
  // end of this function closes it.
  QTimer::singleShot(0, &dlg, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    title = about->windowTitle();
    for (const QLabel* label : about->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) icon = true;
      if (!label->text().isEmpty()) texts.push_back(label->text());
    }
    QPushButton* button = about->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    ok = button->text();
    button->click();
  });
  dlg.ShowAboutBox();
  EXPECT_EQ(title, "About KZS Viewer");
  EXPECT_TRUE(icon);
  // Guards the index below in case the timer function found no text.
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts[0], "KZS Viewer Version 1.1");
  EXPECT_EQ(ok, "OK");
}

TEST(PictureWindow, ExitClosesTheWindow) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  CPictureDlg dlg(&image, QStringLiteral("x.kzs"));
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.findChild<QPushButton*>("IDCANCEL")->click(); });
  // The exit button must end the loop as a rejection. The dialog lives on the stack, so its
  // buttons can still be read afterwards.
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_EQ(dlg.findChild<QPushButton*>("IDCANCEL")->text(), "Exit");
  EXPECT_EQ(dlg.findChild<QPushButton*>("IDC_ZOOM_IN")->text(), "Zoom in");
  EXPECT_EQ(dlg.findChild<QPushButton*>("IDC_ZOOM_OUT")->text(), "Zoom out");
}

}  // namespace
