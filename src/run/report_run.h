// ReportRun: the run driver. It carries one report from the chosen files to the saved report, its
// log folder and the marked workbooks, and holds what outlives a run: the settings package
// (loaded once), the working database (created once), the run log, and the spreadsheet instances
// of the last run. A front end keeps one ReportRun for the whole program run and talks to it only
// through RunView.
#ifndef KALVO_RUN_REPORT_RUN_H_
#define KALVO_RUN_REPORT_RUN_H_

#include <filesystem>
#include <memory>
#include <string>

#include "run/run_request.h"

namespace kalvo {

class RunLog;
class RunView;
class Spreadsheet;
class WorkingDatabase;
struct DatabaseCredentials;
struct SettingsTables;

class ReportRun {
 public:
  // `credentials` are the working database's passwords (settings, never logged).
  ReportRun(RunView& view, const DatabaseCredentials& credentials);
  explicit ReportRun(RunView& view);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // One complete run of `request`: every step, log line, status and progress step of a report run.
  // A guarded failure logs its message and ends the run (kStopped). Any other error
  // logs what failed in red, rolls back the database work of the run, removes a report file this
  // run had already written (a half-done report never looks finished), enables the controls,
  // shows the workbooks opened so far, gives the message to RunView::ReportError, and ends the
  // run (kFailed).
  [[nodiscard]] RunOutcome RunReport(const RunRequest& request) noexcept;

  // "Load settings" of the diagnostics page: logs "Učitavanje postavki...", disables the controls,
  // loads the package unless it is loaded, shows "Postavke učitane" and enables the controls.
  // Returns whether the settings are loaded. Errors of a settings table propagate after the
  // controls are enabled again.
  bool LoadSettings(const std::filesystem::path& package, const std::string& key);

  // The state that outlives a run, for the diagnostics page.
  SettingsTables& settings();
  WorkingDatabase& database();
  const RunLog& log() const;

  // The spreadsheet instances of the last run (null before a run opened them). They stay open
  // until the next run replaces them or this object is destroyed.
  Spreadsheet* fin_spreadsheet() const;
  Spreadsheet* dod_spreadsheet() const;

  // Internal: the state that outlives a run.
  struct State;

 private:
  RunView& view_;
  std::unique_ptr<State> state_;
};

}  // namespace kalvo

#endif  // KALVO_RUN_REPORT_RUN_H_
