// CliView: the run's view on a terminal or in a pipe. The run log goes to standard output (or
// standard error when the JSON result takes standard output), one line per log line, UTF-8,
// coloured only on a terminal; a progress bar goes to standard error only on a terminal; the
// marked workbooks are saved as copies, with the sheet "Greške" first, when a folder was given.
#ifndef KALVO_APP_CLI_CLI_VIEW_H_
#define KALVO_APP_CLI_CLI_VIEW_H_

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "findings/finding.h"
#include "run/run_log.h"
#include "run/run_result_json.h"
#include "run/run_view.h"

namespace kalvo {

class CliView : public RunView {
 public:
  // `out` gets the log, `err` the progress bar and error reports. `colors`: ANSI colours on the
  // log; `progress`: standard error is a terminal: draw the progress bar there and repeat the
  // general error report (without it standard error stays empty, except for a marked copy that
  // could not be saved). The warning that FIN and DOD look exchanged goes to `err` as well.
  CliView(std::FILE* out, std::FILE* err, bool colors, bool progress,
          std::optional<std::filesystem::path> marked_copies);

  // Writes the last log line still held back and ends the progress bar.
  void Finish();
  // False when a marked copy could not be saved.
  bool copies_ok() const { return copies_ok_; }
  // Saves the marked copies of the workbooks the run showed (when a folder was given), each with
  // the sheet "Greške" listing `findings`, and returns the copies saved. Call it after the run,
  // while the run still holds its workbooks.
  std::vector<MarkedCopy> SaveMarkedCopies(const std::vector<Finding>& findings);
  // True once a log line could not be written to `out` (a closed pipe, a full disk).
  bool output_failed() const { return output_failed_; }

  void ClearLog() override;
  void AddLogLine(std::string_view text, LogColor color) override;
  void AppendLogText(std::string_view text, LogColor color) override;
  void ShowStatus(std::string_view text) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void EnableControls(bool enabled) override {}
  // Both end the run when kalvo-cli was interrupted (ThrowIfInterrupted).
  void ProcessMessages() override;
  void ShowLogPage() override {}
  void ClearReportText() override {}
  void AddReportLine(std::string_view line) override {}
  void ClearXmlText() override {}
  void AppendXmlLines(const std::vector<std::string>& lines) override {}
  void ShowPaths(const std::string& log_file, const std::string& report_text_file,
                 const std::string& report_file) override {}
  void ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) override;
  void ReportError(std::string_view message) override;

  // The ANSI form of a log line (no colour codes when `colors` is false).
  static std::string FormatLine(const LogLine& line, bool colors);

 private:
  void FlushLine();
  void DrawProgress();
  void ClearProgress();

  std::FILE* out_;
  std::FILE* err_;
  bool colors_;
  bool progress_;
  std::optional<std::filesystem::path> marked_copies_;
  Spreadsheet* shown_fin_ = nullptr;
  Spreadsheet* shown_dod_ = nullptr;
  std::optional<LogLine> pending_;
  int maximum_ = 0;
  int position_ = 0;
  int drawn_ = -1;
  bool bar_visible_ = false;
  std::string status_;
  bool copies_ok_ = true;
  bool output_failed_ = false;
};

}  // namespace kalvo

#endif  // KALVO_APP_CLI_CLI_VIEW_H_
