// TileBake's main window: the file list, the depth choice, the log, and the
// surface and JPEG runs, each on one worker thread at a time.
#pragma once

#include "platform/win/about_box.h"
#include "tilebake/tilebake_batch.h"

#include <QDialog>

#include <atomic>
#include <string>
#include <thread>

class QCheckBox;
class QContextMenuEvent;
class QPlainTextEdit;
class QPushButton;
class QLabel;

namespace platform {
class ListControl;
}

// Control ids; the widgets are named after them (see control_names.h).
enum TileBakeControl {
  IDD_TILEBAKE_DIALOG = 102,
  IDC_FILE_LIST = 1003,
  IDC_ADD_FILES = 1004,
  IDC_REMOVE_ALL = 1005,
  IDC_CONVERT = 1006,
  IDC_LOG = 1008,
  IDC_TO_RGB565 = 1010,
  IDC_MAKE_JPEG = 1011,
};

// The About box: the caption, the version and the confirm button.
class CAboutDlg : public platform::AboutBox {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

class CTileBakeDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTileBakeDlg(QWidget* parent = nullptr);
  ~CTileBakeDlg() override;

  bool IsBusy() const { return m_bBusy.load() != 0; }
  platform::ListControl* FileList() const { return m_fileList; }
  QPlainTextEdit* Log() const { return m_log; }
  const std::string& OutputDir() const { return m_strOutputDir; }

  static constexpr int kLogLimit = 16777216;

 public slots:
  void OnBnClickedAddFiles();
  void OnBnClickedRemoveAll();
  void OnBnClickedConvert();
  void OnBnClickedMakeJpeg();
  void ShowAboutBox();

 protected:
  void done(int result) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class RowView;

  bool BrowseOutputFolder();
  void AppendLog(const std::string& text);
  // What both runs do before their worker starts.
  bool PrepareRun();
  void StartWorker(tilebake::BatchRequest request);
  void SurfaceThreadProc(tilebake::BatchRequest request);
  void JpegThreadProc(tilebake::BatchRequest request);
  void WorkerBody(const tilebake::BatchRequest& request);
  void FinishRun(int lastRow);
  void StopAndWaitForWorker();
  void SetRunControlsEnabled(bool enabled);

  QCheckBox* m_toRgb565 = nullptr;
  QPushButton* m_addFiles = nullptr;
  QPushButton* m_removeAll = nullptr;
  platform::ListControl* m_fileList = nullptr;
  QPlainTextEdit* m_log = nullptr;
  QLabel* m_pngNote = nullptr;
  QPushButton* m_makeJpeg = nullptr;
  QPushButton* m_convert = nullptr;
  QPushButton* m_exit = nullptr;

  std::atomic<int> m_bBusy{0};
  std::atomic<int> m_bStopRequested{0};
  std::atomic<bool> m_closing{false};
  std::string m_strOutputDir;
  std::thread m_worker;
};
