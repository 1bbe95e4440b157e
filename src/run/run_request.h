// RunRequest: everything one report run is given by its front end, and RunOutcome: how it ended.
// The window's own state (type buttons, period list, year field, file dialogs) stays in the
// window; it fills a RunRequest and hands it to ReportRun::RunReport.
#ifndef KALVO_RUN_RUN_REQUEST_H_
#define KALVO_RUN_RUN_REQUEST_H_

#include <chrono>
#include <filesystem>
#include <string>

#include "common/number_format.h"
#include "run/run_options.h"

namespace kalvo {

class SpreadsheetApplication;

struct RunRequest {
  std::string report_type;               // "T" (quarterly) or "G" (annual)
  int period = 1;                        // 1..4, written for "{Period}" (also in an annual run)
  int year = 0;                          // written for "{Godina}"
  std::filesystem::path fin_path;        // the financial-data workbook (FIN)
  std::filesystem::path dod_path;        // the additional-data workbook (DOD)
  std::filesystem::path output_path;     // the report file; its folder gets "logs/"
  std::string company_name;              // CompanyName of the configuration
  std::string institution_code;          // InstitutionCode, written for "{sif_ust}"
  RunOptions options;
  std::filesystem::path package_path;    // the settings package (kalvo.xmb)
  std::string package_key;               // its key (PackageKey of the configuration)
  NumberFormat number_format;            // how the office displays numbers
  // The spreadsheet backend that opens each workbook in an instance of its own (not owned; it
  // must outlive the instances of the last run, see ReportRun).
  SpreadsheetApplication* spreadsheets = nullptr;
  // The working database file; empty means TempFolder()/"kalvo.fdb".
  std::filesystem::path database_path;
  // The longest one check query may run before it is cancelled and counted as a failed check
  // (setting "CheckTimeoutSeconds"); zero: no limit.
  std::chrono::milliseconds check_timeout{120000};
};

// The run counters. TotalErrors() is what the summary reports.
struct RunCounters {
  int PositionCount = 0;
  int PositionErrors = 0;
  int SchemaErrors = 0;
  int CheckErrors = 0;
  int SystemErrors = 0;
  bool Unresolved = false;

  // Every error counted in the run; an unresolved placeholder counts as one.
  int TotalErrors() const {
    return PositionErrors + CheckErrors + SchemaErrors + (Unresolved ? 1 : 0);
  }
};

enum class RunEnd {
  kCorrect,    // complete; the summary says "Izvještaj je ispravan!"
  kIncorrect,  // complete; the summary says "Izvještaj nije ispravan!"
  kStopped,    // ended at a guarded point (its message is in the log)
  kFailed,     // ended by an unexpected error (logged, and given to RunView::ReportError)
};

struct RunOutcome {
  RunEnd end = RunEnd::kFailed;
  RunCounters counters;
  std::filesystem::path log_folder;  // empty when the run ended before making it
  std::string error;                 // kFailed: the error's type name and message
};

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_REQUEST_H_
