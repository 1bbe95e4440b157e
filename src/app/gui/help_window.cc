/*
 * Builds a modal help dialog that shows HTML read from a file in a text browser filling the
 * dialog, centred on the primary screen's available area.
 */
#include "app/gui/help_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "text/text_file.h"

namespace kalvo {

TFormHelp::TFormHelp(QWidget* parent, const std::filesystem::path& help_file)
    : QDialog(parent), view_(nullptr) {
  // The file is read before any widget is created, so a read error thrown here leaves no dialog
  // content behind.
  std::string bytes = ReadFileBytes(help_file);
  setWindowTitle(QStringLiteral("Pomoć"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new QTextBrowser(this);
  view_->setOpenExternalLinks(true);
  view_->setHtml(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
  layout->addWidget(view_);
  resize(718, 550);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void ShowHelp(QWidget* parent, const std::filesystem::path& help_file) {
  // The dialog lives on the stack, so it is destroyed as soon as exec returns.
  TFormHelp help(parent, help_file);
  help.exec();
}

}  // namespace kalvo
