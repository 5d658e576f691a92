/*
 * Runs the TileBake window: picks pictures into a list, hands their paths to one worker thread and
 * shows how each row fares. A run goes from a button handler through PrepareRun and StartWorker to
 * WorkerBody, which calls RunBatch. Changes to the rows and the log come back as queued calls
 * through RowView, and FinishRun, queued last, unlocks the window. The worker reads no widget: it
 * has its own copy of the paths and watches the atomic stop and closing flags. Closing the window
 * sets both flags and joins the worker first.
 */
#include "tilebake/tilebake_dlg.h"

#include "platform/kit/list/list_control.h"
#include "platform/win/about_box.h"
#include "platform/win/control_names.h"
#include "platform/win/dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QIcon>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tilebake {

namespace {

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The program icon: a 2 x 2 block of coloured tiles.
QIcon ProgramIcon() {
  return platform::DrawProgramIcon([](QPainter& p) {
    const QColor colours[4] = {QColor(220, 70, 40), QColor(240, 180, 30), QColor(40, 150, 80),
                               QColor(30, 100, 200)};
    for (int i = 0; i < 4; ++i) p.fillRect(2 + (i % 2) * 15, 2 + (i / 2) * 15, 13, 13, colours[i]);
  });
}

constexpr int kProgressColumn = 0;
constexpr int kNameColumn = 1;

}  // namespace

// Carries the batch's changes to the window's thread, in order. Calls made
// after the window is gone are dropped.
class CTileBakeDlg::RowView : public BatchView {
 public:
  explicit RowView(CTileBakeDlg* dialog) : dialog_(dialog) {}

  void EnsureRowVisible(int row) override {
    Post([row](CTileBakeDlg* d) { d->m_fileList->EnsureRowVisible(row); });
  }
  void SetRowBold(int row, bool bold) override {
    Post([row, bold](CTileBakeDlg* d) { d->m_fileList->SetBold(row, kNameColumn, bold); });
  }
  void SetRowProgress(int row, int percent) override {
    Post([row, percent](CTileBakeDlg* d) { d->m_fileList->SetProgress(row, kProgressColumn, percent); });
  }
  void AppendLog(const std::string& text) override {
    Post([text](CTileBakeDlg* d) { d->AppendLog(text); });
  }

  template <typename Fn>
  void Post(Fn fn) {
    CTileBakeDlg* d = dialog_;
    // The dialog is the context object, so Qt runs fn on the dialog's thread and discards calls
    // still queued when the dialog is destroyed. fn is captured by value because the caller's
    // variables may be gone by then.
    QMetaObject::invokeMethod(d, [d, fn] { fn(d); }, Qt::QueuedConnection);
  }

 private:
  CTileBakeDlg* dialog_;
};

CTileBakeDlg::CTileBakeDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("TileBake 2.2"));
  NAME_CONTROL(this, IDD_TILEBAKE_DIALOG);
  setSizeGripEnabled(false);
  setWindowIcon(ProgramIcon());

  m_toRgb565 = new QCheckBox(QStringLiteral("24bit(BMP,JPG) -> 16bit(RGB565)"), this);
  NAME_CONTROL(m_toRgb565, IDC_TO_RGB565);
  m_addFiles = new QPushButton(QStringLiteral("Add Files"), this);
  NAME_CONTROL(m_addFiles, IDC_ADD_FILES);
  m_removeAll = new QPushButton(QStringLiteral("Remove All "), this);
  NAME_CONTROL(m_removeAll, IDC_REMOVE_ALL);

  m_fileList = new platform::ListControl(this);
  NAME_CONTROL(m_fileList, IDC_FILE_LIST);
  m_fileList->AddColumn(QStringLiteral("Progress"), 100);
  m_fileList->AddColumn(QStringLiteral("File Name"), 600);
  m_fileList->SetEmptyText(QStringLiteral("Add files to convert surface image"), QColor(0, 70, 220));

  m_log = new QPlainTextEdit(this);
  NAME_CONTROL(m_log, IDC_LOG);
  m_log->setReadOnly(false);
  m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  m_pngNote = new QLabel(QStringLiteral("* PNG will always be converted to 32bit"), this);
  m_makeJpeg = new QPushButton(QStringLiteral("Make JPEG for H/W Decoder"), this);
  NAME_CONTROL(m_makeJpeg, IDC_MAKE_JPEG);
  m_convert = new QPushButton(QStringLiteral("Tile Bake"), this);
  NAME_CONTROL(m_convert, IDC_CONVERT);
  m_convert->setDefault(true);
  m_convert->setAutoDefault(true);
  m_exit = new QPushButton(QStringLiteral("Exit"), this);
  NAME_CONTROL(m_exit, IDCANCEL);
  // Push buttons in a QDialog are auto-default unless told otherwise and would take Enter while
  // focused; switching it off leaves Enter to the convert button.
  m_exit->setAutoDefault(false);
  m_addFiles->setAutoDefault(false);
  m_removeAll->setAutoDefault(false);
  m_makeJpeg->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(m_toRgb565);
  top->addStretch(1);
  top->addWidget(m_addFiles);
  top->addWidget(m_removeAll);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pngNote);
  bottom->addStretch(1);
  bottom->addWidget(m_makeJpeg);
  bottom->addWidget(m_convert);
  bottom->addWidget(m_exit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_fileList, 3);
  layout->addWidget(m_log, 2);
  layout->addLayout(bottom);

  connect(m_addFiles, &QPushButton::clicked, this, &CTileBakeDlg::OnBnClickedAddFiles);
  connect(m_removeAll, &QPushButton::clicked, this, &CTileBakeDlg::OnBnClickedRemoveAll);
  connect(m_convert, &QPushButton::clicked, this, &CTileBakeDlg::OnBnClickedConvert);
  connect(m_makeJpeg, &QPushButton::clicked, this, &CTileBakeDlg::OnBnClickedMakeJpeg);
  connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

  // Initial state: nothing to convert yet, 24-bit sources to RGB565.
  m_convert->setEnabled(false);
  m_makeJpeg->setEnabled(false);
  m_toRgb565->setChecked(true);

  // 447 x 247 dialog units.
  resize(670, 400);
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined here
// too, for a window destroyed without passing through done().
CTileBakeDlg::~CTileBakeDlg() { StopAndWaitForWorker(); }

CAboutDlg::CAboutDlg(QWidget* parent)
    : platform::AboutBox(QStringLiteral("TileBake 정보"), QIcon(), {QStringLiteral("TileBake 2.2")},
                         QStringLiteral("확인"), parent) {}

void CTileBakeDlg::contextMenuEvent(QContextMenuEvent* event) {
  platform::ShowAboutMenu(this, event->globalPos(), QStringLiteral("TileBake 정보(&A)..."),
                          [this] { ShowAboutBox(); });
}

void CTileBakeDlg::ShowAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

void CTileBakeDlg::OnBnClickedAddFiles() {
  platform::FileDialogRequest request;
  request.title = "Open Exist BMP Files";
  request.filter = "All Support Files(*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.png||";
  request.parent = this;
  const std::vector<std::string> paths = platform::Dialogs().OpenFiles(request);
  for (const std::string& path : paths) {
    m_fileList->setUpdatesEnabled(false);
    // Each file goes in at the top, so paths returned as a, b, c are listed as c, b, a, and the
    // batch works in that order.
    m_fileList->InsertRow(0, QString());
    m_fileList->SetProgress(0, kProgressColumn, 0);
    m_fileList->SetItemText(0, kNameColumn, FromPath(path));
    // The path's own bytes, which a name not in the locale's character set
    // would not survive as text.
    m_fileList->SetItemData(0, kNameColumn, QByteArray::fromStdString(path));
    m_fileList->setUpdatesEnabled(true);
  }
  if (!paths.empty()) {
    m_convert->setEnabled(true);
    m_makeJpeg->setEnabled(true);
  }
}

void CTileBakeDlg::OnBnClickedRemoveAll() {
  m_fileList->DeleteAllRows();
  m_convert->setEnabled(false);
  m_makeJpeg->setEnabled(false);
}

bool CTileBakeDlg::BrowseOutputFolder() {
  std::optional<std::string> folder =
      platform::Dialogs().PickFolder("Select output directory", m_strOutputDir, this);
  if (!folder) return false;
  m_strOutputDir = *folder;
  return true;
}

void CTileBakeDlg::AppendLog(const std::string& text) {
  QString add = FromPath(text);
  // characterCount includes the document's closing paragraph mark, so an empty log has room for
  // kLogLimit - 1 characters. Text past the limit is cut, and a full log takes no more.
  const int room = kLogLimit - m_log->document()->characterCount();
  if (room <= 0) return;
  if (add.size() > room) add.truncate(room);
  const int linesBefore = m_log->document()->blockCount();
  // The log can be edited, so the cursor may sit anywhere or hold a selection, which
  // insertPlainText would replace. Moving it to the end drops the selection and makes this an
  // append.
  QTextCursor cursor = m_log->textCursor();
  cursor.movePosition(QTextCursor::End);
  m_log->setTextCursor(cursor);
  m_log->insertPlainText(add);
  const int added = m_log->document()->blockCount() - linesBefore;
  QScrollBar* bar = m_log->verticalScrollBar();
  bar->setValue(bar->value() + added);
}

bool CTileBakeDlg::PrepareRun() {
  if (m_fileList->RowCount() == 0) return false;
  m_log->clear();
  m_bBusy = 1;
  m_convert->setText(QStringLiteral("Stop"));
  // Cleared for each run: a stop left over from the last one would end this run after its first
  // written file.
  m_bStopRequested = 0;
  for (int row = 0; row < m_fileList->RowCount(); ++row) {
    m_fileList->SetProgress(row, kProgressColumn, 0);
    m_fileList->SetRowEnabled(row, false);
  }
  return true;
}

// Leaves out the convert button, which serves as Stop during a run. Locking Add and Remove keeps
// the row numbers valid while the worker refers to them.
void CTileBakeDlg::SetRunControlsEnabled(bool enabled) {
  m_toRgb565->setEnabled(enabled);
  m_addFiles->setEnabled(enabled);
  m_removeAll->setEnabled(enabled);
  m_makeJpeg->setEnabled(enabled);
}

void CTileBakeDlg::OnBnClickedConvert() {
  // During a run the same button asks for a stop. The worker looks at the flag after a file it has
  // written, so a row that failed does not end the run.
  if (m_bBusy.load()) {
    m_bStopRequested = 1;
    return;
  }
  if (!PrepareRun()) return;
  BatchRequest request;
  request.kind = BatchKind::Surface;
  StartWorker(std::move(request));
}

void CTileBakeDlg::OnBnClickedMakeJpeg() {
  if (!BrowseOutputFolder()) return;
  if (m_bBusy.load()) {
    m_bStopRequested = 1;
    return;
  }
  if (!PrepareRun()) return;
  BatchRequest request;
  request.kind = BatchKind::Jpeg;
  request.outputDir = m_strOutputDir;
  StartWorker(std::move(request));
}

void CTileBakeDlg::StartWorker(BatchRequest request) {
  // The worker's first step, done here where the widgets live: take the
  // depth choice once, lock the controls (the convert button stays the stop
  // button) and take the rows.
  request.depth16 = m_toRgb565->isChecked();
  SetRunControlsEnabled(false);
  for (int row = 0; row < m_fileList->RowCount(); ++row) {
    // paths[i] has to be list row i, because the row numbers that come back through RowView are
    // indexes into paths.
    request.paths.push_back(m_fileList->ItemData(row, kNameColumn).toByteArray().toStdString());
  }
  // Assigning to a std::thread that is still joinable calls std::terminate. m_closing is cleared
  // only after the join, so no earlier worker can miss it.
  if (m_worker.joinable()) m_worker.join();
  m_closing = false;
  if (request.kind == BatchKind::Surface) {
    m_worker = std::thread(&CTileBakeDlg::SurfaceThreadProc, this, std::move(request));
  } else {
    m_worker = std::thread(&CTileBakeDlg::JpegThreadProc, this, std::move(request));
  }
}

// The request is held by value until the run ends, since WorkerBody and the converting threads of
// RunBatch only refer to it.
void CTileBakeDlg::SurfaceThreadProc(BatchRequest request) { WorkerBody(request); }

void CTileBakeDlg::JpegThreadProc(BatchRequest request) { WorkerBody(request); }

void CTileBakeDlg::WorkerBody(const BatchRequest& request) {
  RowView view(this);
  const int last = RunBatch(request, m_bStopRequested, m_closing, view);
  // Goes through the same queue after the row and log changes, so FinishRun finds them all
  // applied.
  view.Post([last](CTileBakeDlg* d) { d->FinishRun(last); });
}

void CTileBakeDlg::FinishRun(int lastRow) {
  // Posting this call was the worker's last step, so the join is brief. When the window is
  // closing, the worker is already joined and only the controls are restored.
  if (m_worker.joinable()) m_worker.join();
  if (lastRow >= 0) m_fileList->SetBold(lastRow, kNameColumn, false);
  for (int row = 0; row < m_fileList->RowCount(); ++row) m_fileList->SetRowEnabled(row, true);
  m_bBusy = 0;
  m_convert->setText(QStringLiteral("Tile Bake"));
  SetRunControlsEnabled(true);
}

void CTileBakeDlg::StopAndWaitForWorker() {
  if (!m_worker.joinable()) return;
  // m_closing ends the run even after a failed file, which m_bStopRequested alone would not. The
  // join cannot deadlock on the window's thread, because RowView queues its calls and never waits
  // for an answer.
  m_closing = true;
  m_bStopRequested = 1;
  m_worker.join();
}

void CTileBakeDlg::done(int result) {
  // The worker uses the window's controls and flags: it ends, after the
  // picture it is converting, before the window goes.
  if (m_worker.joinable()) {
    StopAndWaitForWorker();
    // Delivers what the worker queued before it ended, FinishRun included, so the rows are
    // unlocked and m_bBusy is 0 before the dialog closes.
    QCoreApplication::sendPostedEvents(this);
  }
  QDialog::done(result);
}

}  // namespace tilebake
