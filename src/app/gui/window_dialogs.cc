/*
 * Implements the window's dialogs with Qt and sets up Qt's own texts in Croatian. OpenFile and
 * SaveFile configure a QFileDialog and share Run to turn the result into a file name or nothing.
 * The message boxes and the yes/no question carry the application's name as their title.
 * InstallQtCroatian loads Qt's Croatian translation into a translator that the application owns.
 */
#include "app/gui/window_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPushButton>

namespace kalvo {
namespace {

// Gives nothing both when the user cancels and when an accepted dialog reports no selection. In
// the single-file modes used here, the first selected name is the chosen file.
std::optional<QString> Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> QtWindowDialogs::OpenFile(QWidget* parent, const QString& title,
                                                 const QString& current,
                                                 const QStringList& filters) {
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  // A folder opens the dialog in that folder with no file selected. A file name is preselected,
  // which also opens its folder. An empty `current` leaves Qt's default folder.
  if (QFileInfo(current).isDir()) {
    dialog.setDirectory(current);
  } else if (!current.isEmpty()) {
    dialog.selectFile(current);
  }
  return Run(dialog);
}

std::optional<QString> QtWindowDialogs::SaveFile(QWidget* parent, const QString& title,
                                                 const QString& proposed,
                                                 const QStringList& filters) {
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user name a file that does not exist yet. In AcceptSave mode, Qt asks for
  // confirmation before it overwrites an existing file.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.selectFile(proposed);
  return Run(dialog);
}

void QtWindowDialogs::Message(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationName(), text);
}

void QtWindowDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QApplication::applicationName(), text);
}

}  // namespace kalvo

namespace kalvo {

bool InstallQtCroatian(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Croatian, QLocale::Croatia));
  // The translator is parented to the application, so it lives as long as the application does.
  // When loading fails it is deleted at once, and only a loaded translator is installed.
  auto* translator = new QTranslator(&app);
  // Qt looks for a file named "qtbase" plus "_" plus each of the locale's UI languages in Qt's
  // translations folder.
  const bool loaded = translator->load(QLocale(QLocale::Croatian, QLocale::Croatia),
                                       QStringLiteral("qtbase"), QStringLiteral("_"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (!loaded) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

bool QtWindowDialogs::Question(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  // The buttons get Croatian labels whether or not the translation was loaded.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Da"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
  // With No as the default, pressing Enter answers no.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace kalvo
