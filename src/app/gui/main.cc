// kalvo: the window program. Sets the application title, creates the main window (which runs
// start-up) and runs the message loop until the window is closed.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <exception>
#include <filesystem>

#include "app/gui/main_window.h"
#include "app/gui/report_backend.h"
#include "app/gui/window_dialogs.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/process_environment.h"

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

int main(int argc, char** argv) {
  using namespace kalvo;
  PrepareProcessEnvironment();  // before anything starts a thread; a folder error shows below
  KalvoApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalvo"));

  WindowStartup startup;
  startup.arguments = QApplication::arguments().mid(1);
  startup.program_folder = ProgramFolder();
  startup.current_folder = std::filesystem::current_path();
  try {
    startup.temp_folder = TempFolder();
  } catch (const std::exception& e) {
    // The window opens all the same; a run reports the same error when it needs the folder.
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(e.what()));
  }
  startup.config = LoadConfig(startup.program_folder);
  startup.user_config_path = UserConfigPath();
  const Config config = startup.config;

  QtWindowDialogs dialogs;
  MainWindow window(
      std::move(startup),
      [&config](RunView& view) { return std::make_unique<ReportBackend>(view, config); },
      dialogs);
  // Maximised; centred on the desktop when restored.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), QSize(1024, 720).boundedTo(screen->availableSize()));
    frame.moveCenter(screen->availableGeometry().center());
    window.setGeometry(frame);
  }
  window.showMaximized();
  return QApplication::exec();
}
