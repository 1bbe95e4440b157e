// kalvo: the window program. Sets the application title, creates the main window (which runs
// start-up) and runs the message loop until the window is closed.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "app/gui/main_window.h"
#include "app/gui/report_backend.h"
#include "app/gui/window_dialogs.h"
#include "common/config.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "common/process_environment.h"
#include "common/version.h"
#include "run/run_config.h"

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

constexpr char kUsage[] =
    "Upotreba: kalvo [-nocolors] [-nocomments] [-sql] [-verbose]\n"
    "  Kalvo, prozor za tromjesečni i godišnji izvještaj.\n"
    "  -nocolors    ne boji ćelije s greškama\n"
    "  -nocomments  ne piše komentare uz ćelije s greškama\n"
    "  -sql         zapisuje SQL upite provjera u zapisnik\n"
    "  -verbose     (uvijek uključeno)\n"
    "  --help       ovaj tekst\n"
    "  --version    inačica programa\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace kalvo;
  // --help and --version answer without a window (and without a display).
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(VersionText("kalvo").c_str(), stdout);
      return 0;
    }
  }
  PrepareProcessEnvironment();  // before anything starts a thread; a folder error shows below
  // The engine's environment is set before anything starts a thread too; a failure is shown once
  // the application can show it, and the first run reports it again.
  std::string engine_error;
  try {
    PrepareDatabaseEngine();
  } catch (const std::exception& e) {
    engine_error = e.what();
  }
  KalvoApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalvo"));

  WindowStartup startup;
  startup.arguments = QApplication::arguments().mid(1);
  const InstallLayout layout = ProgramLayout();
  startup.program_folder = layout.data_folder;
  startup.current_folder = std::filesystem::current_path();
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
