// ReportRun: the run driver. It carries one report from the chosen files to the saved report, its
// log folder and the marked workbooks, and holds what outlives a run: the settings package
// (loaded once), the working database (created once), and the spreadsheet instances of the last
// run. A front end keeps one ReportRun for the whole program run and talks to it only through
// RunView.
#ifndef KALVO_RUN_REPORT_RUN_H_
#define KALVO_RUN_REPORT_RUN_H_

#include <memory>

#include "run/run_request.h"

namespace kalvo {

class RunView;
class Spreadsheet;

class ReportRun {
 public:
  explicit ReportRun(RunView& view);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // One complete run of `request`: every step, log line, status and progress step of a report run.
  // Never throws: a guarded failure ends the run with its message (kStopped); any other error is
  // logged, reported through RunView::ReportError, the controls are enabled again, the workbooks
  // opened so far are shown, and the outcome is kFailed.
  RunOutcome RunReport(const RunRequest& request);

  // The spreadsheet instances of the last run (null before the first run opened them). They stay
  // open until the next run replaces them or this object is destroyed.
  Spreadsheet* fin_spreadsheet() const;
  Spreadsheet* dod_spreadsheet() const;

 private:
  struct State;
  RunView& view_;
  std::unique_ptr<State> state_;
};

}  // namespace kalvo

#endif  // KALVO_RUN_REPORT_RUN_H_
