/*
 * Adapts the window's backend interface onto one ReportRun and one LibreOffice instance, both
 * owned by the backend. The office starts only when first needed, on a report run or a
 * FIN-workbook guess, and each run request is handed its pointer. The run owns the workbooks it
 * opens; ShowSpreadsheets and ShowCell bring them into view and record that in shown_, which
 * WorkbooksCloseWithWindow later reads. Settings, checks, comparison settings and the
 * working-database connection are all reached through the run, and the settings-based queries give
 * empty results until settings are loaded.
 */
#include "app/gui/report_backend.h"

#include <set>
#include <string>

#include "common/errors.h"
#include "common/folders.h"
#include "compare/compare_settings.h"
#include "text/trim.h"
#include "db/working_database.h"
#include "sheets/spreadsheet.h"
#include "run/report_run.h"
#include "settings/settings_tables.h"
#include "sheets/libre_office.h"

namespace kalvo {

ReportBackend::ReportBackend(RunView& view, const Config& config)
    : run_(std::make_unique<ReportRun>(view, DatabaseCredentialsFromConfig(config))) {}

ReportBackend::~ReportBackend() {
  // The run is reset first so its workbook instances are released while the office they belong to
  // still exists.
  run_.reset();
  // The workbooks the runs have shown stay open for the user.
  if (office_) office_->Release();
  office_.reset();
}

void ReportBackend::EnsureOffice(const RunRequest& request) {
  // Only the first call configures the office, so the number format of later requests is not
  // applied to an office that is already running.
  if (office_) return;
  OfficeOptions options;
  options.number_format = request.number_format;
  options.headless = !DisplayAvailable();
  const std::filesystem::path keeper = ProgramLayout().helper_folder / "kalvo-office-keeper";
  std::error_code ec;
  // The error_code overload keeps a failed check from throwing; an absent helper just leaves
  // keeper_program unset.
  if (std::filesystem::is_regular_file(keeper, ec)) options.keeper_program = keeper;
  office_ = std::make_unique<LibreOffice>(options);
}

bool ReportBackend::WorkbooksCloseWithWindow() const {
  // True only if something was shown and no started office can outlive the window; shown workbooks
  // in an office that can outlive it give false.
  return shown_ && !(office_ && office_->CanOutlive());
}

RunOutcome ReportBackend::RunReport(RunRequest request) {
  EnsureOffice(request);
  request.spreadsheets = office_.get();
  return run_->RunReport(request);
}

std::optional<int> ReportBackend::FinWorkbookOf(const RunRequest& request,
                                                const std::filesystem::path& first,
                                                const std::filesystem::path& second) {
  // Loaded settings are reused; otherwise this request's package is loaded, and without settings
  // the FIN sheet names cannot be known.
  if (!SettingsLoaded() && !LoadSettings(request)) {
    throw PacketError("Postavke se ne mogu učitati, pa se ne zna koja je radna knjiga FIN.");
  }
  std::set<std::string> fin_sheets;
  TemplateTable table = run_->settings().Template();
  for (table.First(); !table.Eof(); table.Next()) {
    // Names are trimmed here and for each workbook sheet below, so surrounding spaces on either
    // side do not prevent a match.
    if (table.IsFinWorkbook()) fin_sheets.insert(Trimmed(table.excelsheet()));
  }
  table.First();
  EnsureOffice(request);
  int matches[2] = {0, 0};
  const std::filesystem::path files[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<Spreadsheet> book = office_->Open(files[i]);
    for (int sheet = 1; sheet <= book->SheetCount(); ++sheet) {
      matches[i] += fin_sheets.count(Trimmed(book->SheetName(sheet))) > 0 ? 1 : 0;
    }
  }
  // The workbook with more FIN sheet names wins, e.g. counts {3, 1} give 0; a tie, {0, 0}
  // included, gives no answer.
  if (matches[0] == matches[1]) return std::nullopt;
  return matches[0] > matches[1] ? 0 : 1;
}

void ReportBackend::ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) {
  for (Spreadsheet* workbook : {fin, dod}) {
    if (workbook == nullptr) continue;
    workbook->Show();
    shown_ = true;
  }
}

bool ReportBackend::ShowCell(bool fin, const std::string& sheet, int row, int column) {
  Spreadsheet* workbook = Workbook(fin);
  // False when the run has no such workbook yet or it could not show the cell; shown_ is left
  // unchanged then.
  if (workbook == nullptr || !workbook->ShowCell(sheet, row, column)) return false;
  shown_ = true;
  return true;
}

Spreadsheet* ReportBackend::Workbook(bool fin) const {
  return fin ? run_->fin_spreadsheet() : run_->dod_spreadsheet();
}

bool ReportBackend::SettingsLoaded() const { return run_->settings().loaded(); }

bool ReportBackend::LoadSettings(const RunRequest& request) {
  return run_->LoadSettings(request.package_path, request.package_key);
}

void ReportBackend::ForgetSettings() { run_->settings().Clear(); }

std::vector<DebugCheck> ReportBackend::Checks() {
  std::vector<DebugCheck> checks;
  if (!SettingsLoaded()) return checks;
  ChecksTable table = run_->settings().Checks();
  for (table.First(); !table.Eof(); table.Next()) {
    checks.push_back({table.formula(), table.descr(), table.sql_text(), table.var_list()});
  }
  table.First();
  return checks;
}

CompareSettings ReportBackend::CompareSettingsFor(char report_type) {
  if (!SettingsLoaded()) return {};
  return ReadCompareSettings(run_->settings(), report_type);
}

bool ReportBackend::DatabaseConnected() const { return run_->database().connected(); }

void ReportBackend::OpenDatabase(const std::filesystem::path& path) {
  run_->database().Connect(path);
}

void ReportBackend::CloseDatabase() noexcept { run_->database().Disconnect(); }

DebugQueryResult ReportBackend::SelectPositions(bool all_vars, const std::string& var_list) {
  // all_vars picks PositionTable::kAllVars, otherwise kVars; var_list goes to the query in both
  // cases.
  QueryResult result = run_->database().SelectPositions(
      all_vars ? WorkingDatabase::PositionTable::kAllVars : WorkingDatabase::PositionTable::kVars,
      var_list);
  return DebugQueryResult{std::move(result.columns), std::move(result.rows)};
}

}  // namespace kalvo
