// KZS Viewer's main window: the host's folders as a tree, the .kzs files of
// the chosen folder as 100 x 75 thumbnails, the chosen file's size and
// bytes per pixel, and the picture window on a double click.
#pragma once

#include "platform/win/about_box.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTreeView;

// Control ids; the widgets are named after them (see control_names.h).
enum ViewerControl {
  IDD_VIEWER_DIALOG = 102,
  IDC_THUMB_LIST = 1002,
  IDC_FOLDER_TREE = 1007,
  IDC_FILE_INFO = 1009,
  IDC_HINT = 1017,
};

// The About box: the icon, the version line, the no-warranty sentence and OK.
class CAboutDlg : public platform::AboutBox {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

class CKZSViewerDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kThumbWidth = 100;
  static constexpr int kThumbHeight = 75;

  explicit CKZSViewerDlg(QWidget* parent = nullptr);

  // Chooses a folder in the tree, as a click on it does.
  void SelectFolder(const QString& path);

  const QString& folder() const { return m_strFolder; }
  const QStringList& fileNames() const { return m_fileNames; }
  QListWidget* thumbList() const { return m_thumbList; }
  QLineEdit* fileInfo() const { return m_fileInfo; }
  QTreeView* folderTree() const { return m_folderTree; }
  // The decoded bitmap of list item `row`; null when the file could not be
  // decoded.
  QImage bitmapOf(int row) const;

  // The information text for a bitmap's width, height and bytes per pixel.
  static QString InfoText(int width, int height, int bytesPerPixel);

 signals:
  // The picture window is about to be shown (tests answer it).
  void pictureWindowOpening(QDialog* window);

 public slots:
  void OnTvnSelchangedFolderTree();
  void OnLvnItemchangedThumbList(QListWidgetItem* item);
  void OnNMDblclkThumbList(QListWidgetItem* item);
  void ShowAboutBox();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnInitDialog();
  bool ScanSurfaceFiles(const QString& folder);
  void BuildThumbnails();
  void ClearList();
  void ShowPicture(const QImage& bitmap, const QString& title);
  void SetInfo(int width, int height, int bytesPerPixel);

  QTreeView* m_folderTree = nullptr;
  QFileSystemModel* m_folderModel = nullptr;
  QListWidget* m_thumbList = nullptr;
  QLineEdit* m_fileInfo = nullptr;
  QLabel* m_hint = nullptr;

  QString m_strFolder;
  QStringList m_fileNames;
  std::vector<QImage> m_bitmaps;  // one per list item, null when not decoded

  // The layout the resize rule starts from.
  QSize m_baseSize;
  QRect m_baseTree, m_baseList, m_baseInfo, m_baseHint;
};
