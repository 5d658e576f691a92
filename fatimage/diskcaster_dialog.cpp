#include "fatimage/diskcaster_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "fatimage/generator.h"
#include "platform/win/dialogs.h"

namespace diskcaster {

namespace {

const char* const kSizes[] = {"64",   "128",  "256",  "512",   "1024",
                              "2048", "4096", "8192", "16384", "32768"};

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

// Paths travel as the file system's bytes; message boxes take ANSI text.
std::string FileBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
std::string AnsiFromFileBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes)).toLocal8Bit().toStdString();
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QIcon ProgramIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 60), 1.5));
  p.setBrush(QColor(90, 110, 160));
  p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
  p.setBrush(QColor(220, 225, 235));
  p.drawEllipse(QPointF(16, 16), 8, 8);
  p.setBrush(QColor(90, 110, 160));
  p.drawEllipse(QPointF(16, 16), 2, 2);
  return QIcon(pixmap);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About DiskCaster"));
  setObjectName(QStringLiteral("dialog100"));
  auto* layout = new QGridLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(new QLabel(QStringLiteral("DiskCaster, Version 1.2"), this), 0, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  layout->addWidget(ok, 0, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CDiskCasterDlg::CDiskCasterDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Disk Caster"));
  setObjectName(QStringLiteral("dialog102"));
  setWindowIcon(ProgramIcon());
  // 321 x 147 dialog units at the usual 1.5 x 1.625 pixels per unit.
  setMinimumSize(482, 239);

  auto* grid = new QGridLayout;
  auto addPathRow = [&](int row, const QString& label, int id, QLineEdit*& edit,
                        void (CDiskCasterDlg::*browse)()) {
    auto* text = new QLabel(label, this);
    edit = new QLineEdit(this);
    edit->setObjectName(ControlName(id));
    text->setBuddy(edit);
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setObjectName(ControlName(id) + QStringLiteral("Browse"));
    connect(button, &QToolButton::clicked, this, browse);
    auto* line = new QHBoxLayout;
    line->addWidget(edit, 1);
    line->addWidget(button);
    grid->addWidget(text, row * 2, 0, 1, 2);
    grid->addLayout(line, row * 2 + 1, 0, 1, 2);
  };
  addPathRow(0, QStringLiteral("Source Directory"), IDC_SOURCE_DIR, source_,
             &CDiskCasterDlg::OnBrowseSource);
  addPathRow(1, QStringLiteral("Output File"), IDC_OUTPUT_FILE, output_,
             &CDiskCasterDlg::OnBrowseOutput);

  auto* sizeLabel = new QLabel(QStringLiteral("Target Memory Size (Mbyte):"), this);
  size_ = new QComboBox(this);
  size_->setObjectName(ControlName(IDC_TARGET_SIZE));
  for (const char* s : kSizes) size_->addItem(QString::fromLatin1(s));
  size_->setCurrentIndex(0);
  sizeLabel->setBuddy(size_);
  checksum_ = new QCheckBox(QStringLiteral("add 4byte checksum"), this);
  checksum_->setObjectName(ControlName(IDC_ADD_CHECKSUM));
  auto* options = new QHBoxLayout;
  options->addWidget(sizeLabel);
  options->addWidget(size_);
  options->addSpacing(16);
  options->addWidget(checksum_);
  options->addStretch(1);
  grid->addLayout(options, 4, 0, 1, 2);

  make_ = new QPushButton(QStringLiteral("Make"), this);
  make_->setObjectName(ControlName(IDC_MAKE));
  make_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(ControlName(IDCANCEL_BUTTON));
  connect(make_, &QPushButton::clicked, this, &CDiskCasterDlg::OnMake);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(make_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The About box is reached through the window's context menu and F1, in
  // place of the system menu item that desktops here do not offer.
  auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(about, &QShortcut::activated, this, &CDiskCasterDlg::OnAbout);
}

void CDiskCasterDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("&About DiskCaster..."), this, &CDiskCasterDlg::OnAbout);
  menu.exec(event->globalPos());
}

void CDiskCasterDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CDiskCasterDlg::OnBrowseSource() {
  const auto folder = platform::Dialogs().PickFolder(
      "Source Directory", source_->text().toLocal8Bit().toStdString(), this);
  if (folder) source_->setText(QString::fromLocal8Bit(folder->c_str()));
}

void CDiskCasterDlg::OnBrowseOutput() {
  platform::FileDialogRequest request;
  request.title = "Output File";
  request.filter = "Image Files (*.img;*.bin)|*.img;*.bin|All Files (*.*)|*.*||";
  request.initialPath = output_->text().toLocal8Bit().toStdString();
  request.parent = this;
  const auto path = platform::Dialogs().SaveFile(request);
  if (path) output_->setText(QString::fromLocal8Bit(path->c_str()));
}

void CDiskCasterDlg::OnMake() {
  WaitCursor wait;
  const std::string source = FileBytes(source_->text());
  const std::string output = FileBytes(output_->text());
  if (auto refused = fatimage::CheckMakeInputs(source, output)) {
    platform::ShowMessage(*refused, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                          "DiskCaster", this);
    return;
  }
  const uint32_t size = size_->currentText().toUInt();
  const auto result = fatimage::GenerateImage(source, output, size, checksum_->isChecked());
  platform::ShowMessage(AnsiFromFileBytes(result.message), platform::MessageButtons::Ok,
                        result.ok ? platform::MessageIcon::Information
                                  : platform::MessageIcon::Error,
                        "DiskCaster", this);
}

}  // namespace diskcaster
