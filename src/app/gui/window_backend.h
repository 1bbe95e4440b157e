// WindowBackend: what the window asks of the core. The program's real backend runs reports with
// ReportRun and keeps the diagnostics page's connection to the working database; tests use a
// small double.
#ifndef KALVO_APP_GUI_WINDOW_BACKEND_H_
#define KALVO_APP_GUI_WINDOW_BACKEND_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compare/compare_settings.h"
#include "run/run_request.h"

namespace kalvo {

class RunView;
class Spreadsheet;

// One check of the settings as the diagnostics page shows it.
struct DebugCheck {
  std::string formula;
  std::string descr;
  std::string sql_text;
  std::string var_list;
};

// Columns and rows of a diagnostics query, every value as text (nullopt for NULL).
struct DebugQueryResult {
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // One report run. `request` holds what the window knows (type, period, year, files, company,
  // options, package); the backend adds the rest (spreadsheets, number format, database).
  virtual RunOutcome RunReport(RunRequest request) = 0;

  // Makes the office windows of the marked workbooks visible (end of a run).
  virtual void ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) = 0;
  // Whether workbooks the runs have shown would close with the window, because the office cannot
  // be left running for the user (normally it can: they stay open when the window closes).
  virtual bool WorkbooksCloseWithWindow() const = 0;
  // Brings the window of the last run's FIN (`fin`) or DOD workbook to the front with the cell
  // (sheet by name, row and column from 1) selected and in view. False when that workbook is not
  // open or has no such sheet; throws SpreadsheetError when the office fails.
  virtual bool ShowCell(bool fin, const std::string& sheet, int row, int column) { return false; }
  // Which of two workbooks (dropped on the window) is the FIN workbook: the one holding more of
  // the sheets the settings read from FIN (package and key of `request`, loaded as the diagnostics
  // page loads them). 0 or 1; nullopt when both hold as many. Throws on a workbook that cannot be
  // opened or settings that cannot be loaded.
  virtual std::optional<int> FinWorkbookOf(const RunRequest& request,
                                           const std::filesystem::path& first,
                                           const std::filesystem::path& second) = 0;

  // The names, cells and line-item blocks of a report type for the comparison with the previous
  // report, from the loaded settings (the tables' rows are walked, nothing else changes); empty
  // when no settings are loaded.
  virtual CompareSettings CompareSettingsFor(char report_type) { return {}; }

  // --- Diagnostics page.

  // True when the settings package is loaded (by a run or by LoadSettings).
  virtual bool SettingsLoaded() const = 0;
  // "Load settings": logs "Učitavanje postavki...", disables the controls, loads the package of
  // `request` as a run does unless it is loaded, shows "Postavke učitane" and enables the
  // controls. Returns whether the settings are loaded (a package that cannot be deciphered is
  // logged). Other errors propagate after the controls are enabled again.
  virtual bool LoadSettings(const RunRequest& request) = 0;
  // Drops the loaded settings, so that the next run loads the package anew (a new package was
  // taken in).
  virtual void ForgetSettings() {}
  // The checks of the loaded settings in table order (empty when not loaded).
  virtual std::vector<DebugCheck> Checks() = 0;

  // The connection to the working database (the one the run uses).
  virtual bool DatabaseConnected() const = 0;
  // Connects to the database file (disconnecting first). Throws DatabaseError.
  virtual void OpenDatabase(const std::filesystem::path& path) = 0;
  // Disconnects.
  virtual void CloseDatabase() noexcept = 0;
  // The rows of VARS (`all_vars` false) or ALL_VARS whose VAR_ID is named in the check's position
  // list `var_list`, which is bound as a parameter, never pasted into the statement. Throws
  // DatabaseError.
  virtual DebugQueryResult SelectPositions(bool all_vars, const std::string& var_list) = 0;
};

// Makes the backend of a window; `view` is the window.
using WindowBackendFactory = std::function<std::unique_ptr<WindowBackend>(RunView& view)>;

}  // namespace kalvo

#endif  // KALVO_APP_GUI_WINDOW_BACKEND_H_
