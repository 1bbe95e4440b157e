// Runner: one run of ReportRun, step by step. Private to run/: each numbered step of the run is a
// method that returns whether the run goes on; a step that ends the run has logged why and left
// the view as the run's end needs it. Anything a step throws ends the run through Fail().
#ifndef KALVO_RUN_RUNNER_H_
#define KALVO_RUN_RUNNER_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/working_database.h"
#include "findings/finding_list.h"
#include "marks/cell_marks.h"
#include "report/position_context.h"
#include "report/report_text.h"
#include "run/report_run.h"
#include "run/run_channel.h"
#include "run/run_log.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"

namespace kalvo {

struct ReportRun::State {
  explicit State(const DatabaseCredentials& credentials) : database(credentials) {}

  SettingsTables settings;
  WorkingDatabase database;
  std::filesystem::path created_database;  // the file this program run created
  std::unique_ptr<Spreadsheet> fin;
  std::unique_ptr<Spreadsheet> dod;
  CellMarks marks;
  RunLog log;
};

class Runner {
 public:
  Runner(ReportRun::State& state, RunView& view, const RunRequest& request);

  // The run's steps in order; a guarded exit ends it with kStopped. May throw: see Fail().
  RunOutcome Run();

  // Ends the run after an unexpected error: drops the open insert batch (its work is rolled
  // back), removes the report files this run wrote, saves the run log again with the failure
  // lines when it was already saved (it must not end in a verdict of success), enables the
  // controls and shows the workbooks. Never throws: a step that fails is skipped, and the outcome keeps the original error.
  RunOutcome Fail(const std::string& type, const std::string& message) noexcept;

 private:
  // Setup (runner_setup.cc).
  void Reset();                // 1. marks, log, pages, paths and progress cleared
  bool MakeLogFolder();        // 2. logs/<stamp><type> beside the report
  bool TestOutputPath();       // 3. the report's path takes a file
  bool OpenWorkingDatabase();  // 4. database created once, emptied; opens the insert batch
  bool LoadSettings();         // 5-6. controls disabled, settings loaded once
  void LogTemplateVersions();  // 7. the version banner
  bool LoadTemplate();         // 8. the report template of the type
  bool OpenWorkbooks();        // 9. FIN and DOD in new spreadsheet instances

  // Report (runner_report.cc).
  void StartGeneration();      // 10. progress range and the position context
  void ReadLineItemBlocks();   // 11. both blocks in one transaction of the insert batch
  bool WalkTemplate();         // 12. template.mem over both workbooks
  void SaveFirstDraft();       // 13. run placeholders, first save, counts, removal rules
  void CheckResolved();        // 14. no placeholder left
  void ValidateSchema();       // 15. schema files written, report validated
  void SaveReportFiles();      // 16. report, its log copy and the plain-text report
  void RunCheckPhase();        // 17. checks.mem; closes the insert batch and the database
  RunOutcome Finish();         // 18. comments, summary, log file; the run is complete

  RunOutcome Stopped();
  // The outcome's counters and findings (with their workbook files) as the run ends.
  void CloseOutcome(RunEnd end);
  void AddReportLine(const std::string& text);

  ReportRun::State& state_;
  RunView& view_;
  const RunRequest& request_;
  RunChannel channel_;
  RunOutput& out_;

  RunOutcome outcome_;
  RunCounters counters_;
  FindingList findings_;
  std::filesystem::path output_path_;
  std::filesystem::path output_folder_;
  std::filesystem::path log_folder_;
  std::filesystem::path log_file_;  // the run log's file in the log folder
  bool log_saved_ = false;          // log_file_ holds the run log (Finish saved it)
  PositionContext positions_;
  ReportText report_;
  std::vector<std::string> report_lines_;

  // Undone by Fail(): the insert batch (open from step 4 to step 17), the report under its hidden
  // name (from step 13 until the run is complete) and the report files this run wrote.
  std::unique_ptr<InsertBatch> inserts_;
  std::filesystem::path pending_report_;
  std::vector<std::filesystem::path> written_reports_;
};

}  // namespace kalvo

#endif  // KALVO_RUN_RUNNER_H_
