/*
 * Shows a dialog that collects a source directory, an output file, a size and a checksum option,
 * and makes a disk image from them. The constructor builds the controls and connects them to the
 * handlers. The browse handlers only fill the edit fields, so a typed path and a picked one are
 * treated alike. OnMake reads the controls at the moment of the click, has the paths checked, runs
 * the generator and reports the outcome in a message box. Paths change encoding on the way: local
 * 8-bit text for the pickers, file-system bytes for the generator.
 */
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
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "fatimage/generator.h"
#include "platform/win/control_names.h"
#include "platform/win/dialogs.h"

namespace fatimage {

namespace {

// OnMake parses the chosen text back into a number, so each entry must stay a plain decimal count
// of Mbyte.
const char* const kSizes[] = {"64",   "128",  "256",  "512",   "1024",
                              "2048", "4096", "8192", "16384", "32768"};

// Paths travel as the file system's bytes; message boxes take ANSI text.
std::string FileBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
// The generator's message comes back in file-system bytes, so it passes through Unicode to reach
// the local encoding that the message box takes.
std::string AnsiFromFileBytes(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes)).toLocal8Bit().toStdString();
}

// Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
// covers OnMake's early return as well.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Later shapes cover earlier ones, so the body comes first, then the disc, then its hub. All three
// are centred on (16, 16): the body runs from 2.5 to 29.5 across and from 4.5 to 27.5 down.
QIcon ProgramIcon() {
  return platform::DrawProgramIcon([](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 60), 1.5));
    p.setBrush(QColor(90, 110, 160));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
    p.setBrush(QColor(220, 225, 235));
    p.drawEllipse(QPointF(16, 16), 8, 8);
    p.setBrush(QColor(90, 110, 160));
    p.drawEllipse(QPointF(16, 16), 2, 2);
  });
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : platform::AboutBox(QStringLiteral("About DiskCaster"), ProgramIcon(),
                         {QStringLiteral("DiskCaster, Version 1.2")}, QStringLiteral("OK"), parent) {}

CDiskCasterDlg::CDiskCasterDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Disk Caster"));
  NAME_CONTROL(this, IDD_DISKCASTER_DIALOG);
  setWindowIcon(ProgramIcon());
  // 321 x 147 dialog units at the usual 1.5 x 1.625 pixels per unit.
  setMinimumSize(482, 239);

  // Has no parent yet; the dialog's main layout takes it over in addLayout below.
  auto* grid = new QGridLayout;
  // Each path row uses two grid rows, the label above the field and its button: row 0 fills grid
  // rows 0 and 1, row 1 fills 2 and 3. The options line therefore sits at grid row 4, and a third
  // path row would have to move it.
  auto addPathRow = [&](int row, const QString& label, QLineEdit* edit, QToolButton* button,
                        void (CDiskCasterDlg::*browse)()) {
    auto* text = new QLabel(label, this);
    text->setBuddy(edit);
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, browse);
    auto* line = new QHBoxLayout;
    line->addWidget(edit, 1);
    line->addWidget(button);
    grid->addWidget(text, row * 2, 0, 1, 2);
    grid->addLayout(line, row * 2 + 1, 0, 1, 2);
  };
  source_ = new QLineEdit(this);
  NAME_CONTROL(source_, IDC_SOURCE_DIR);
  auto* browseSource = new QToolButton(this);
  NAME_CONTROL_PART(browseSource, IDC_SOURCE_DIR, BROWSE);
  addPathRow(0, QStringLiteral("Source Directory"), source_, browseSource,
             &CDiskCasterDlg::OnBrowseSource);
  output_ = new QLineEdit(this);
  NAME_CONTROL(output_, IDC_OUTPUT_FILE);
  auto* browseOutput = new QToolButton(this);
  NAME_CONTROL_PART(browseOutput, IDC_OUTPUT_FILE, BROWSE);
  addPathRow(1, QStringLiteral("Output File"), output_, browseOutput,
             &CDiskCasterDlg::OnBrowseOutput);

  auto* sizeLabel = new QLabel(QStringLiteral("Target Memory Size (Mbyte):"), this);
  size_ = new QComboBox(this);
  NAME_CONTROL(size_, IDC_TARGET_SIZE);
  for (const char* s : kSizes) size_->addItem(QString::fromLatin1(s));
  size_->setCurrentIndex(0);
  sizeLabel->setBuddy(size_);
  checksum_ = new QCheckBox(QStringLiteral("add 4byte checksum"), this);
  NAME_CONTROL(checksum_, IDC_ADD_CHECKSUM);
  auto* options = new QHBoxLayout;
  options->addWidget(sizeLabel);
  options->addWidget(size_);
  options->addSpacing(16);
  options->addWidget(checksum_);
  options->addStretch(1);
  grid->addLayout(options, 4, 0, 1, 2);

  make_ = new QPushButton(QStringLiteral("Make"), this);
  NAME_CONTROL(make_, IDC_MAKE);
  // Enter in an edit field presses Make. The browse buttons are tool buttons, which take no part
  // in the dialog's default-button handling.
  make_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  NAME_CONTROL(cancel, IDCANCEL);
  connect(make_, &QPushButton::clicked, this, &CDiskCasterDlg::OnMake);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(make_);
  buttons->addWidget(cancel);

  // Passing the dialog as parent installs this as its layout, which then places the controls of
  // all nested layouts.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The About box is reached through the window's context menu and F1, in
  // place of the system menu item that desktops here do not offer.
  auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(about, &QShortcut::activated, this, &CDiskCasterDlg::ShowAboutBox);
}

// Edit fields answer a right-click with their own menu, so this one appears over the parts of the
// dialog that do not handle the event.
void CDiskCasterDlg::contextMenuEvent(QContextMenuEvent* event) {
  platform::ShowAboutMenu(this, event->globalPos(), QStringLiteral("&About DiskCaster..."),
                          [this] { ShowAboutBox(); });
}

void CDiskCasterDlg::ShowAboutBox() {
  // The box can live on the stack because exec returns only after it is closed.
  CAboutDlg about(this);
  about.exec();
}

// The current text goes in as the starting folder. Both directions use the local 8-bit encoding,
// and without a picked folder the field keeps its text.
void CDiskCasterDlg::OnBrowseSource() {
  const auto folder = platform::Dialogs().PickFolder(
      "Source Directory", source_->text().toLocal8Bit().toStdString(), this);
  if (folder) source_->setText(QString::fromLocal8Bit(folder->c_str()));
}

void CDiskCasterDlg::OnBrowseOutput() {
  platform::FileDialogRequest request;
  request.title = "Output File";
  // Pairs of label and pattern separated by bars, closed by a double bar; a semicolon separates
  // patterns within one pair.
  request.filter = "Image Files (*.img;*.bin)|*.img;*.bin|All Files (*.*)|*.*||";
  request.initialPath = output_->text().toLocal8Bit().toStdString();
  request.parent = this;
  const auto path = platform::Dialogs().SaveFile(request);
  if (path) output_->setText(QString::fromLocal8Bit(path->c_str()));
}

// The wait cursor stays until the function returns, on either path.
void CDiskCasterDlg::OnMake() {
  WaitCursor wait;
  const std::string source = FileBytes(source_->text());
  const std::string output = FileBytes(output_->text());
  // A value here is the refusal text, shown as an error; the generator is then not started and the
  // dialog stays open for correction.
  if (auto refused = fatimage::CheckMakeInputs(source, output)) {
    platform::ShowMessage(*refused, platform::MessageButtons::Ok, platform::MessageIcon::Error,
                          "DiskCaster", this);
    return;
  }
  // toUInt would give 0 for text that is not a number; the entries of kSizes all parse, so "64"
  // gives 64.
  const uint32_t size = size_->currentText().toUInt();
  const auto result = fatimage::GenerateImage(source, output, size, checksum_->isChecked());
  // Success and failure both show the generator's own message; only the icon differs. The dialog
  // stays open, so another image can be made.
  platform::ShowMessage(AnsiFromFileBytes(result.message), platform::MessageButtons::Ok,
                        result.ok ? platform::MessageIcon::Information
                                  : platform::MessageIcon::Error,
                        "DiskCaster", this);
}

}  // namespace fatimage
