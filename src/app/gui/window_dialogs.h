// The dialogs the window asks questions with. The window talks to them through this interface so
// that its choices can be driven without a user.
#ifndef KALVO_APP_GUI_WINDOW_DIALOGS_H_
#define KALVO_APP_GUI_WINDOW_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;
class QWidget;

namespace kalvo {

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // An open dialog: the chosen file, or nothing when cancelled. `current` is preselected.
  virtual std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                          const QString& current, const QStringList& filters) = 0;
  // A save dialog: the chosen file name, or nothing when cancelled.
  virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                          const QString& proposed, const QStringList& filters) = 0;
  // A message box with an OK button.
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // The application's general error report: a message box with the error's message.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // A yes/no question; true for yes.
  virtual bool Question(QWidget* parent, const QString& text) = 0;
};

// The Qt file dialogs and message boxes.
class QtWindowDialogs : public WindowDialogs {
 public:
  std::optional<QString> OpenFile(QWidget* parent, const QString& title, const QString& current,
                                  const QStringList& filters) override;
  std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& proposed,
                                  const QStringList& filters) override;
  void Message(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  bool Question(QWidget* parent, const QString& text) override;
};

// Qt's own texts (dialog buttons, file dialogs, questions) in Croatian: installs Qt's Croatian
// translation and makes Croatian the default locale. False when the translation is not installed
// (Debian: qt6-translations-l10n); Qt's texts then stay English.
bool InstallQtCroatian(QCoreApplication& app);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_WINDOW_DIALOGS_H_
