#include "run/report_run.h"

#include <system_error>

#include "common/errors.h"
#include "common/system_error_text.h"
#include "run/run_view.h"
#include "run/runner.h"
#include "settings/package_loader.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// Runs `call`, dropping any error it throws.
template <typename Call>
void Quietly(Call&& call) noexcept {
  try {
    call();
  } catch (...) {
  }
}

}  // namespace

Runner::Runner(ReportRun::State& state, RunView& view, const RunRequest& request)
    : state_(state),
      view_(view),
      request_(request),
      channel_(state.log, view),
      out_(channel_),
      findings_([&log = state.log] { return static_cast<int>(log.lines().size()); }) {}

RunOutcome Runner::Run() {
  Reset();
  if (!MakeLogFolder()) return Stopped();
  if (!TestOutputPath()) return Stopped();
  if (!OpenWorkingDatabase()) return Stopped();
  if (!LoadSettings()) return Stopped();
  LogTemplateVersions();
  if (!LoadTemplate()) return Stopped();
  if (!OpenWorkbooks()) return Stopped();
  StartGeneration();
  ReadLineItemBlocks();
  if (!WalkTemplate()) return Stopped();
  SaveFirstDraft();
  CheckResolved();
  ValidateSchema();
  SaveReportFiles();
  RunCheckPhase();
  return Finish();
}

void Runner::CloseOutcome(RunEnd end) {
  outcome_.end = end;
  outcome_.counters = counters_;
  outcome_.findings = findings_.Take();
  SetWorkbookFiles(outcome_.findings, request_.fin_path.string(), request_.dod_path.string());
}

// A guarded exit whose step has not recorded it: its message is the red text logged after the
// last finding.
RunOutcome Runner::Stopped() {
  if (!findings_.LastIs(FindingKind::kGuardedEnd)) {
    const std::vector<LogLine>& lines = state_.log.lines();
    int first = -1;
    std::string message;
    for (int i = findings_.EndOfLast(); i < static_cast<int>(lines.size()); ++i) {
      std::string red;
      for (const auto& piece : lines[i].pieces) {
        if (piece.color == kLogDarkRed || piece.color == kLogRed) red += piece.text;
      }
      if (red.empty()) continue;
      if (first < 0) first = i;
      message += (message.empty() ? "" : "\n") + red;
    }
    Finding finding;
    finding.kind = FindingKind::kGuardedEnd;
    finding.message = message;
    findings_.Add(std::move(finding), first < 0 ? static_cast<int>(lines.size()) : first);
  }
  CloseOutcome(RunEnd::kStopped);
  return outcome_;
}

RunOutcome Runner::Fail(const std::string& type, const std::string& message) noexcept {
  Quietly([&] { outcome_.error = type + ": " + message; });
  outcome_.end = RunEnd::kFailed;
  outcome_.counters = counters_;
  Quietly([&] { inserts_.reset(); });
  Quietly([&] {
    const int mark = findings_.Mark();
    out_.AddLogLine("GREŠKA: " + type + ":" + message, kLogRed);
    Finding finding;
    finding.kind = FindingKind::kRunFailed;
    finding.message = "GREŠKA: " + type + ":" + message;
    findings_.Add(std::move(finding), mark);
  });
  Quietly([&] { out_.AddLogLine("Izvođenje je prekinuto, izvještaj nije dovršen.", kLogRed); });
  // The report under its hidden name stands for the report this run would have written.
  if (!pending_report_.empty()) {
    std::error_code ec;
    if (fs::remove(pending_report_, ec)) {
      Quietly([&] {
        out_.AddLogLine("Nedovršeni izvještaj je obrisan:" + output_path_.string(), kLogRed);
      });
    }
    pending_report_.clear();
  }
  for (const auto& path : written_reports_) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec)) && fs::remove(path, ec)) {
      Quietly([&] {
        out_.AddLogLine("Nedovršeni izvještaj je obrisan:" + path.string(), kLogRed);
      });
    }
  }
  // A run log saved before the failure ends in the verdict of a run that went through: it gets
  // the failure lines too (the file is replaced as a whole, or stays as it was).
  if (log_saved_) {
    Quietly([&] { state_.log.SaveAsText(log_file_); });
  }
  // A view that fails now (an interrupt arriving, a workbook that cannot be shown) must not cut
  // the clean-up short or escape the run.
  Quietly([&] { out_.ShowStatus(""); });
  Quietly([&] { view_.EnableControls(true); });
  if (state_.fin || state_.dod) {
    Quietly([&] { view_.ShowSpreadsheets(state_.fin.get(), state_.dod.get()); });
  }
  Quietly([&] { CloseOutcome(RunEnd::kFailed); });  // the findings, as far as they go
  Quietly([&] { view_.ReportError(message); });
  return outcome_;
}

ReportRun::ReportRun(RunView& view, const DatabaseCredentials& credentials)
    : view_(view), state_(std::make_unique<State>(credentials)) {
  state_->log.set_view(&view_);
}

ReportRun::ReportRun(RunView& view) : ReportRun(view, DatabaseCredentials{}) {}

ReportRun::~ReportRun() = default;

RunOutcome ReportRun::RunReport(const RunRequest& request) noexcept {
  Runner runner(*state_, view_, request);
  try {
    return runner.Run();
  } catch (const std::exception& e) {
    return runner.Fail(ErrorTypeName(e), CroatianErrorMessage(e));
  } catch (...) {
    return runner.Fail("Exception", "nepoznata greška");
  }
}

bool ReportRun::LoadSettings(const fs::path& package, const std::string& key) {
  RunChannel channel(state_->log, view_);
  RunOutput& out = channel;
  out.AddLogLine("Učitavanje postavki...", kLogBlack);
  view_.EnableControls(false);
  if (!state_->settings.loaded()) {
    PackageLoadResult loaded = LoadSettingsPackage(key, package, state_->settings, channel);
    if (!loaded.ok) return false;
  }
  out.ShowStatus("Postavke učitane");
  view_.EnableControls(true);
  return true;
}

SettingsTables& ReportRun::settings() { return state_->settings; }
WorkingDatabase& ReportRun::database() { return state_->database; }
const RunLog& ReportRun::log() const { return state_->log; }
Spreadsheet* ReportRun::fin_spreadsheet() const { return state_->fin.get(); }
Spreadsheet* ReportRun::dod_spreadsheet() const { return state_->dod.get(); }

}  // namespace kalvo
