/*
 * Shows a folder tree beside thumbnails of the .kzs files in the chosen folder. Choosing a folder
 * clears the list, scans the names, then decodes each file into m_bitmaps and adds an item that
 * stores its index there. Selecting an item uses that index to find the bitmap and fill the
 * information field, and a double click opens the same bitmap in a modal window. Items and bitmaps
 * must therefore be filled and cleared together. The first layout is in dialog units, and each
 * resize is worked out from it.
 */
#include "viewer/kzs_viewer_dlg.h"

#include "platform/win/control_names.h"
#include "surface/surface_reader.h"
#include "viewer/dialog_units.h"
#include "viewer/picture_dlg.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QTreeView>

#include <dirent.h>
#include <strings.h>

namespace {

constexpr int kBitmapRole = Qt::UserRole + 1;

// The bitmap drawn over black, as the thumbnails and the picture window
// show it.
QImage OverBlack(const QImage& bitmap, const QSize& size) {
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter painter(&out);
  // Smoothing matters only when the size changes. The bitmap is stretched to fill size without
  // keeping its proportions: one of 400 x 100 becomes a thumbnail of 100 x 75.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, size != bitmap.size());
  painter.drawImage(QRect(QPoint(0, 0), size), bitmap);
  return out;
}

// The program icon: a framed picture.
QIcon ProgramIcon() {
  return platform::DrawProgramIcon([](QPainter& p) {
    p.fillRect(2, 5, 28, 22, QColor(60, 60, 60));
    p.fillRect(4, 7, 24, 18, QColor(120, 190, 240));
    p.setBrush(QColor(60, 160, 70));
    p.setPen(Qt::NoPen);
    p.drawPolygon(
        QPolygon({QPoint(4, 25), QPoint(13, 13), QPoint(20, 21), QPoint(24, 17), QPoint(28, 25)}));
  });
}

bool EndsWithKzs(const char* name) {
  // The length is tested first, so that name + n - 4 never points before the start of a short
  // name. A.KZS matches, and so does a bare .kzs.
  const std::size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".kzs") == 0;
}

}  // namespace

CKZSViewerDlg::CKZSViewerDlg(QWidget* parent) : QDialog(parent) {
  NAME_CONTROL(this, IDD_VIEWER_DIALOG);
  setWindowTitle(QStringLiteral("KZS Viewer"));
  setSizeGripEnabled(true);
  setWindowIcon(ProgramIcon());
  const DialogUnits du(this);

  m_folderModel = new QFileSystemModel(this);
  m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_folderModel->setRootPath(QDir::rootPath());

  m_folderTree = new QTreeView(this);
  NAME_CONTROL(m_folderTree, IDC_FOLDER_TREE);
  m_folderTree->setModel(m_folderModel);
  for (int c = 1; c < m_folderModel->columnCount(); ++c) m_folderTree->hideColumn(c);
  m_folderTree->header()->hide();
  m_folderTree->setRootIsDecorated(true);
  m_folderTree->setGeometry(du.rect(7, 7, 299, 296));

  m_fileInfo = new QLineEdit(this);
  NAME_CONTROL(m_fileInfo, IDC_FILE_INFO);
  m_fileInfo->setReadOnly(true);
  m_fileInfo->setGeometry(du.rect(315, 7, 212, 14));

  m_hint = new QLabel(QStringLiteral("Double click to view image"), this);
  NAME_CONTROL(m_hint, IDC_HINT);
  m_hint->setGeometry(du.rect(531, 9, 102, 8));

  m_thumbList = new QListWidget(this);
  NAME_CONTROL(m_thumbList, IDC_THUMB_LIST);
  m_thumbList->setViewMode(QListView::IconMode);
  m_thumbList->setIconSize(QSize(kThumbWidth, kThumbHeight));
  m_thumbList->setMovement(QListView::Static);
  m_thumbList->setResizeMode(QListView::Adjust);
  m_thumbList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_thumbList->setUniformItemSizes(true);
  // Each cell has room for the icon and two lines of name, as word wrap is on.
  m_thumbList->setGridSize(QSize(kThumbWidth + 24, kThumbHeight + 2 * fontMetrics().height() + 12));
  m_thumbList->setWordWrap(true);
  m_thumbList->setGeometry(du.rect(316, 22, 318, 281));

  // 641 x 310 dialog units.
  m_baseSize = QSize(du.x(641), du.y(310));
  // resizeEvent measures from these geometries, so they are taken before resize(). Starting from
  // them each time, and not from the current ones, keeps rounding from adding up. The minimum size
  // keeps the added width and height from going below zero.
  m_baseTree = m_folderTree->geometry();
  m_baseList = m_thumbList->geometry();
  m_baseInfo = m_fileInfo->geometry();
  m_baseHint = m_hint->geometry();
  setMinimumSize(m_baseSize);
  resize(m_baseSize);

  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &CKZSViewerDlg::OnTvnSelchangedFolderTree);
  connect(m_thumbList, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* current, QListWidgetItem*) { OnLvnItemchangedThumbList(current); });
  connect(m_thumbList, &QListWidget::itemDoubleClicked, this, &CKZSViewerDlg::OnNMDblclkThumbList);

  OnInitDialog();
}

void CKZSViewerDlg::OnInitDialog() {
  // The tree opens with its root item expanded.
  m_folderTree->expand(m_folderModel->index(QDir::rootPath()));
  SetInfo(0, 0, 0);
}

QString CKZSViewerDlg::InfoText(int width, int height, int bytesPerPixel) {
  return QStringLiteral(" File Infomation : Width(%1), Height(%2), BytePerPixel(%3)")
      .arg(width)
      .arg(height)
      .arg(bytesPerPixel);
}

void CKZSViewerDlg::SetInfo(int width, int height, int bytesPerPixel) {
  m_fileInfo->setText(InfoText(width, height, bytesPerPixel));
  m_fileInfo->setCursorPosition(0);
}

void CKZSViewerDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The tree takes a tenth of the added width and all the added height; the
  // list moves right by that tenth and takes the other nine tenths; the
  // information field and the hint keep their distance from the right edge.
  const int dx = width() - m_baseSize.width();
  const int dy = height() - m_baseSize.height();
  // With 100 pixels added, the tree grows by 10 and the list moves right by 10 and widens by 90,
  // so its right edge moves the full 100.
  const int treeShare = dx * 10 / 100;
  m_folderTree->setGeometry(m_baseTree.adjusted(0, 0, treeShare, dy));
  m_thumbList->setGeometry(m_baseList.translated(treeShare, 0).adjusted(0, 0, dx * 90 / 100, dy));
  m_fileInfo->setGeometry(m_baseInfo.translated(dx, 0));
  m_hint->setGeometry(m_baseHint.translated(dx, 0));
  m_thumbList->doItemsLayout();
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : platform::AboutBox(
          QStringLiteral("About KZS Viewer"), ProgramIcon(),
          {QStringLiteral("KZS Viewer Version 1.1"),
           QStringLiteral("This program is free software and comes with no warranty.")},
          QStringLiteral("OK"), parent) {}

void CKZSViewerDlg::contextMenuEvent(QContextMenuEvent* event) {
  platform::ShowAboutMenu(this, event->globalPos(), QStringLiteral("&About KZS Viewer..."),
                          [this] { ShowAboutBox(); });
}

void CKZSViewerDlg::ShowAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

void CKZSViewerDlg::SelectFolder(const QString& path) {
  const QModelIndex index = m_folderModel->index(path);
  if (!index.isValid()) return;
  // When the folder differs from the current one, this emits currentChanged, which runs
  // OnTvnSelchangedFolderTree before the call returns. Selecting the current folder again scans
  // nothing.
  m_folderTree->setCurrentIndex(index);
  m_folderTree->scrollTo(index);
}

// Empties the items and the bitmaps they index in one step. m_fileNames stays, because
// BuildThumbnails calls this after the scan has filled it.
void CKZSViewerDlg::ClearList() {
  m_thumbList->clear();
  m_bitmaps.clear();
}

void CKZSViewerDlg::OnTvnSelchangedFolderTree() {
  ClearList();
  // ScanSurfaceFiles appends, so the last folder's names have to go first.
  m_fileNames.clear();
  SetInfo(0, 0, 0);
  const QModelIndex current = m_folderTree->currentIndex();
  const QString path = current.isValid() ? m_folderModel->filePath(current) : QString();
  if (path.isEmpty()) return;  // not a folder of the file system
  m_strFolder = path;
  if (ScanSurfaceFiles(m_strFolder)) {
    BuildThumbnails();
    SetInfo(0, 0, 0);
  }
}

bool CKZSViewerDlg::ScanSurfaceFiles(const QString& folder) {
  // Every entry named *.kzs (in any case of letters, as the original file
  // search matched), in the order the file system gives them.
  const QByteArray native = QFile::encodeName(folder);
  // A folder that cannot be opened adds no names, so the result is false and the list stays empty,
  // just as for a folder without such files.
  if (DIR* dir = ::opendir(native.constData())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (EndsWithKzs(entry->d_name)) m_fileNames.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
  }
  return !m_fileNames.isEmpty();
}

void CKZSViewerDlg::BuildThumbnails() {
  if (m_fileNames.isEmpty()) return;
  m_thumbList->setUpdatesEnabled(false);
  ClearList();
  // The root folder already ends in a slash: / and a.kzs give /a.kzs, while /tmp gets one added.
  const QString separator = m_strFolder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
  for (int k = 0; k < m_fileNames.size(); ++k) {
    const QString& name = m_fileNames[k];
    const QString path = m_strFolder + separator + name;
    QImage bitmap = LoadSurfaceBitmap(QFile::encodeName(path).toStdString());
    auto* item = new QListWidgetItem(name);
    // Every item has its 100 x 75 image, so that every name sits under a
    // thumbnail of the same size; a file that could not be decoded gets an
    // empty one.
    QPixmap thumbnail(kThumbWidth, kThumbHeight);
    if (bitmap.isNull()) {
      thumbnail.fill(Qt::transparent);
    } else {
      thumbnail = QPixmap::fromImage(OverBlack(bitmap, QSize(kThumbWidth, kThumbHeight)));
    }
    item->setIcon(QIcon(thumbnail));
    // k is also the position of this file's bitmap, because the push_back below runs for every
    // name, even when the bitmap is null. Leaving out failed files there would shift every later
    // index.
    item->setData(kBitmapRole, k);
    m_bitmaps.push_back(std::move(bitmap));
    m_thumbList->addItem(item);
  }
  m_thumbList->setUpdatesEnabled(true);
}

// Gives a null image for a row without an item or an index without a bitmap; both callers test for
// that. QImage shares its pixels, so returning by value copies none.
QImage CKZSViewerDlg::bitmapOf(int row) const {
  const QListWidgetItem* item = m_thumbList->item(row);
  if (!item) return {};
  const int k = item->data(kBitmapRole).toInt();
  return k >= 0 && std::size_t(k) < m_bitmaps.size() ? m_bitmaps[std::size_t(k)] : QImage();
}

void CKZSViewerDlg::OnLvnItemchangedThumbList(QListWidgetItem* item) {
  if (!item) return;
  const QImage bitmap = bitmapOf(m_thumbList->row(item));
  if (bitmap.isNull()) return;
  SetInfo(bitmap.width(), bitmap.height(), SurfaceBitmapBytesPerPixel(bitmap));
}

void CKZSViewerDlg::OnNMDblclkThumbList(QListWidgetItem* item) {
  if (!item) return;
  const QImage bitmap = bitmapOf(m_thumbList->row(item));
  if (bitmap.isNull()) return;
  ShowPicture(bitmap, item->text());
}

void CKZSViewerDlg::ShowPicture(const QImage& bitmap, const QString& title) {
  const QImage image = OverBlack(bitmap, bitmap.size());
  // The dialog gets a pointer to image, which outlives it because it is declared first.
  CPictureDlg dlg(&image, title, this);
  // Emitted before exec(), which does not return until the window is closed, so that a directly
  // connected slot can reach the dialog.
  emit pictureWindowOpening(&dlg);
  dlg.exec();
}
