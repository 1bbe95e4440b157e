// ReportBackend: the window's backend in the program. Reports run through ReportRun; the
// workbooks open in one LibreOffice started on the first run (with windows when there is a
// display, so the marked workbooks can be shown, and left running for the user with the shown
// workbooks when the window closes); the diagnostics page reads the run's settings and uses the
// run's working-database connection.
#ifndef KALVO_APP_GUI_REPORT_BACKEND_H_
#define KALVO_APP_GUI_REPORT_BACKEND_H_

#include <memory>

#include "app/gui/window_backend.h"
#include "common/config.h"

namespace kalvo {

class LibreOffice;
class ReportRun;

class ReportBackend : public WindowBackend {
 public:
  ReportBackend(RunView& view, const Config& config);
  ~ReportBackend() override;

  RunOutcome RunReport(RunRequest request) override;
  void ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) override;
  bool ShowCell(bool fin, const std::string& sheet, int row, int column) override;
  // The last run's workbook (null before a run opened it), for tests.
  Spreadsheet* Workbook(bool fin) const;
  bool SettingsLoaded() const override;
  bool LoadSettings(const RunRequest& request) override;
  void ForgetSettings() override;
  std::vector<DebugCheck> Checks() override;
  CompareSettings CompareSettingsFor(char report_type) override;
  bool DatabaseConnected() const override;
  void OpenDatabase(const std::filesystem::path& path) override;
  void CloseDatabase() noexcept override;
  DebugQueryResult SelectPositions(bool all_vars, const std::string& var_list) override;

  bool WorkbooksCloseWithWindow() const override;
  std::optional<int> FinWorkbookOf(const RunRequest& request, const std::filesystem::path& first,
                                   const std::filesystem::path& second) override;

 private:
  // Starts the office on first use.
  void EnsureOffice(const RunRequest& request);

  // The office outlives the run (declared first, destroyed last): the run's workbook instances
  // are released before the office shuts down.
  std::unique_ptr<LibreOffice> office_;
  std::unique_ptr<ReportRun> run_;
  bool shown_ = false;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_REPORT_BACKEND_H_
