/*
 * Opens the main window over the real ReportBackend on the build's demo files and drives a
 * quarterly run through its file dialogs. MissingDemoFile checks the settings package before the
 * workbooks and returns the first absent path, or an empty path. OpenWindow must run before
 * RunQuarterlyOf, which uses `window_`; `backend_` is filled only when the window calls its
 * backend factory.
 */
#include "demo_window.h"

#include <QApplication>

#include "common/folders.h"

namespace kalvo::testing {

namespace fs = std::filesystem;

fs::path MissingDemoFile(std::initializer_list<const char*> workbooks) {
  if (!fs::exists(kDemoBin / "kalvo.xmb")) return kDemoBin / "kalvo.xmb";
  for (const char* workbook : workbooks) {
    if (!fs::exists(kDemo / workbook)) return kDemo / workbook;
  }
  return {};
}

void DemoWindowTest::OpenWindow(const std::string& name) {
  WindowStartup startup;
  startup.program_folder = kDemoBin;
  startup.current_folder = ScratchFolder(name + "-cwd");
  startup.temp_folder = TempFolder();
  startup.config.Set("CompanyName", "Kvarner Leasing d.o.o.");
  startup.config.Set("InstitutionCode", "4471");
  startup.config.Set("NumberLocale", "hr-HR");
  startup.user_config_path = ScratchFolder(name + "-user") / "kalvo.ini";
  // Copied before `startup` is moved into the window, so the factory keeps its own configuration.
  const Config config = startup.config;
  window_ = std::make_unique<MainWindow>(
      std::move(startup),
      [this, config](RunView& view) {
        auto backend = std::make_unique<ReportBackend>(view, config);
        backend_ = backend.get();
        return backend;
      },
      dialogs_);
  window_->resize(1280, 820);
  window_->show();
  QApplication::processEvents();
}

void DemoWindowTest::RunQuarterlyOf(const std::string& fin, const std::string& dod,
                                    const fs::path& out) {
  dialogs_.answers = {QString::fromStdString((kDemo / fin).string()),
                      QString::fromStdString((kDemo / dod).string()),
                      QString::fromStdString(out.string())};
  window_->QuarterlyReportClick();
  QApplication::processEvents();
}

}  // namespace kalvo::testing
