/*
 * Lays out the About box and, once it has closed, may open the web page. The address button opens
 * nothing itself: it only rejects the dialog, and DoModal acts on that result after exec returns.
 */
#include "designer/shell/about_dialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "designer/shell/app_art.h"

namespace designer {

namespace {
void OpenWithDesktop(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
}  // namespace

// Kept as a replaceable pointer, shared by all boxes. Setting it to null turns the opening off, as
// DoModal tests it first.
void (*CAboutDlg::s_openUrl)(const std::string&) = &OpenWithDesktop;

CAboutDlg::CAboutDlg(const std::string& webAddress, QWidget* parent)
    : QDialog(parent), address_(webAddress) {
  setWindowTitle("About...");
  auto* layout = new QVBoxLayout(this);
  auto* banner = new QLabel(this);
  banner->setPixmap(art::AboutBanner());
  layout->addWidget(banner);
  layout->addWidget(new QLabel("Vesk Designer version : 1.01", this));
  layout->addWidget(new QLabel("Screen designer for the Vesk graphics library.", this));
  layout->addWidget(new QLabel("Made by the Vesk tools team.", this));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Web site :", this));
  auto* link = new QPushButton(QString::fromStdString(address_), this);
  link->setObjectName("WebAddress");
  link->setFlat(true);
  row->addWidget(link, 1);
  layout->addLayout(row);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Rejecting gives the same result as Esc, so DoModal cannot tell the two apart.
  connect(link, &QPushButton::clicked, this, &QDialog::reject);
}

int CAboutDlg::DoModal() {
  int result = exec();
  // OK gives Accepted and opens nothing; an empty address is skipped too.
  if (result == QDialog::Rejected && s_openUrl && !address_.empty()) s_openUrl(address_);
  return result;
}

}  // namespace designer
