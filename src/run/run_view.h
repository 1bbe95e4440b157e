// RunView: everything a report run says to its front end. The window program and kalvo-cli each
// implement it; unit tests use a small recording double. The run calls it on one thread only.
#ifndef KALVO_RUN_RUN_VIEW_H_
#define KALVO_RUN_RUN_VIEW_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/log_color.h"

namespace kalvo {

class Spreadsheet;

class RunView {
 public:
  virtual ~RunView() = default;

  // --- The run log (first page). All texts are UTF-8 and never hold a line break: the run keeps
  // the log itself (RunLog) and splits any text with breaks into lines before calling these.

  // Removes every line of the log.
  virtual void ClearLog() = 0;
  // Adds `text` as a new last line in `color` and keeps the end of the log in view. An empty text
  // adds an empty line.
  virtual void AddLogLine(std::string_view text, LogColor color) = 0;
  // Adds `text` at the end of the last line, colouring only the added characters. The run never
  // calls it while the log is empty.
  virtual void AppendLogText(std::string_view text, LogColor color) = 0;

  // --- Status bar, progress bar, controls.

  // Shows `text` in the status bar (empty clears it) and lets the window repaint once.
  virtual void ShowStatus(std::string_view text) = 0;
  // The progress bar's maximum; the minimum is always 0.
  virtual void SetProgressMaximum(int maximum) = 0;
  // The progress bar's position, 0..maximum.
  virtual void SetProgressPosition(int position) = 0;
  // Enables or disables every control that could start another run or change its inputs (report
  // buttons, period, year, print/copy buttons, path boxes, the log view).
  virtual void EnableControls(bool enabled) = 0;
  // Lets the front end handle pending events (repaint). Called once per position and at every
  // status change; a front end without a message loop does nothing.
  virtual void ProcessMessages() = 0;

  // --- The other pages.

  // Makes the run-log page the active page (start of a run).
  virtual void ShowLogPage() = 0;
  // Empties the plain-text report page ("Izvještaj").
  virtual void ClearReportText() = 0;
  // Adds one line to the plain-text report page (no line breaks; tabs are kept).
  virtual void AddReportLine(std::string_view line) = 0;
  // Empties the XML page ("Izvještaj - XML").
  virtual void ClearXmlText() = 0;
  // Appends the report's lines to the XML page. The lines are the report's bytes as saved (the
  // template's bytes with UTF-8 values), without line ends.
  virtual void AppendXmlLines(const std::vector<std::string>& lines) = 0;
  // Fills the three read-only path boxes above the pages: the run-log file, the plain-text report
  // file and the report file. The run clears all three at its start with empty texts.
  virtual void ShowPaths(const std::string& log_file, const std::string& report_text_file,
                         const std::string& report_file) = 0;

  // --- End of a run.

  // The run is over and the two workbooks carry their marks: show them to the user (window: make
  // the office documents visible; command line: save marked copies when asked). Called after a
  // complete run, after a run that stopped on an unreadable sheet, and after a run that failed
  // once the workbooks were open. Either pointer may be null when that workbook was not opened.
  virtual void ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) = 0;

  // The application's general error report: an error the run does not expect at that point
  // (window: a message box with `message`; command line: standard error). The run has already
  // written what failed into the log and enabled the controls again.
  virtual void ReportError(std::string_view message) = 0;
};

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_VIEW_H_
