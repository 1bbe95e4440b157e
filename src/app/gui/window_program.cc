#include "app/gui/window_program.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <exception>
#include <filesystem>
#include <string>

#include "app/gui/main_window.h"
#include "app/gui/quit_signals.h"
#include "app/gui/report_backend.h"
#include "app/gui/window_dialogs.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "common/process_environment.h"
#include "run/run_config.h"

namespace kalvo {
namespace {

// The application's general error report for anything an event handler lets through.
class KalvoApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(e.what()));
    } catch (...) {
      QMessageBox::critical(activeWindow(), applicationName(), QStringLiteral("Nepoznata greška."));
    }
    return false;
  }
};

}  // namespace

int RunWindowProgram(int argc, char** argv, WindowDialogs* dialogs,
                     const std::function<void(MainWindow&)>& shown) {
  InstallQuitSignalHandlers();  // before the engine and the office start
  PrepareProcessEnvironment();  // before anything starts a thread; a folder error shows below
  // The engine's environment is set before anything starts a thread; a failure is shown once the
  // application can show it, and the first run reports it again.
  std::string engine_error;
  try {
    PrepareDatabaseEngine();
  } catch (const std::exception& e) {
    engine_error = e.what();
  }
  KalvoApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalvo"));
  InstallQtCroatian(app);

  WindowStartup startup;
  startup.arguments = QApplication::arguments().mid(1);
  const InstallLayout layout = ProgramLayout();
  startup.program_folder = layout.data_folder;
  // A current folder that was removed is no error: no "_version.txt" is read then.
  std::error_code no_current_folder;
  startup.current_folder = std::filesystem::current_path(no_current_folder);
  try {
    startup.temp_folder = TempFolder();
  } catch (const std::exception& e) {
    // The window opens all the same; a run reports the same error when it needs the folder.
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(e.what()));
  }
  if (!engine_error.empty()) {
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          QString::fromStdString(engine_error));
  }
  startup.config = LoadConfig(layout);
  try {
    NumberFormatFromConfig(startup.config);  // a wrong number locale stops here, not in a run
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(e.what()));
    return 2;
  }
  startup.user_config_path = UserConfigPath();
  const Config config = startup.config;

  MainWindow window(
      std::move(startup),
      [&config](RunView& view) { return std::make_unique<ReportBackend>(view, config); },
      *dialogs);
  WatchQuitSignals(&window, [&window](int signal_number) { window.QuitOnSignal(signal_number); });
  // Maximised; centred on the desktop when restored.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), QSize(1024, 720).boundedTo(screen->availableSize()));
    frame.moveCenter(screen->availableGeometry().center());
    window.setGeometry(frame);
  }
  window.showMaximized();
  if (shown) QTimer::singleShot(0, &window, [&window, &shown] { shown(window); });
  const int status = QApplication::exec();
  return QuitSignal() != 0 ? 128 + QuitSignal() : status;
}

}  // namespace kalvo
