// A RunView double that records every call as a short text.
#ifndef KALVO_TESTS_RUN_RECORDING_VIEW_H_
#define KALVO_TESTS_RUN_RECORDING_VIEW_H_

#include <string>
#include <vector>

#include "common/errors.h"
#include "run/run_view.h"

namespace kalvo {

// Keeps what the run sends to the view in plain fields, so tests can compare the log, status
// texts, progress and shown workbooks after a run.
class RecordingView : public RunView {
 public:
  // Log calls in order, each as "clear", "line[color]text" or "append[color]text".
  std::vector<std::string> calls;
  std::vector<std::string> statuses;
  std::vector<std::string> report_lines;
  std::vector<std::string> xml_lines;
  std::vector<std::string> errors;
  // The three texts of the latest ShowPaths call.
  std::string paths[3];
  int progress_max = 0;
  int progress = 0;
  // The highest position ever set, kept apart from the last one.
  int max_progress_seen = 0;
  bool enabled = true;
  // Counts only the ShowSpreadsheets calls that did not throw.
  int shown = 0;
  Spreadsheet* shown_fin = nullptr;
  Spreadsheet* shown_dod = nullptr;
  bool fail_showing = false;  // ShowSpreadsheets throws, as a workbook that cannot be shown does

  void ClearLog() override { calls.push_back("clear"); }
  void AddLogLine(std::string_view text, LogColor color) override {
    calls.push_back("line[" + std::to_string(color) + "]" + std::string(text));
  }
  void AppendLogText(std::string_view text, LogColor color) override {
    calls.push_back("append[" + std::to_string(color) + "]" + std::string(text));
  }
  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void SetProgressMaximum(int maximum) override { progress_max = maximum; }
  void SetProgressPosition(int position) override {
    progress = position;
    if (position > max_progress_seen) max_progress_seen = position;
  }
  void EnableControls(bool on) override { enabled = on; }
  void ProcessMessages() override {}
  void ShowLogPage() override {}
  void ClearReportText() override { report_lines.clear(); }
  void AddReportLine(std::string_view line) override { report_lines.emplace_back(line); }
  void ClearXmlText() override { xml_lines.clear(); }
  // Adds to the earlier lines instead of replacing them, so only ClearXmlText empties the list.
  void AppendXmlLines(const std::vector<std::string>& lines) override {
    xml_lines.insert(xml_lines.end(), lines.begin(), lines.end());
  }
  void ShowPaths(const std::string& a, const std::string& b, const std::string& c) override {
    paths[0] = a;
    paths[1] = b;
    paths[2] = c;
  }
  void ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) override {
    // Throws before recording anything, so a failed show leaves shown and both pointers unchanged.
    if (fail_showing) throw SpreadsheetError("radna knjiga se ne može prikazati");
    ++shown;
    shown_fin = fin;
    shown_dod = dod;
  }
  void ReportError(std::string_view message) override { errors.emplace_back(message); }
};

}  // namespace kalvo

#endif  // KALVO_TESTS_RUN_RECORDING_VIEW_H_
