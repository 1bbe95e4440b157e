#include "run/report_run.h"

#include <system_error>

#include "common/errors.h"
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
    : state_(state), view_(view), request_(request), channel_(state.log, view), out_(channel_) {}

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

RunOutcome Runner::Stopped() {
  outcome_.end = RunEnd::kStopped;
  outcome_.counters = counters_;
  return outcome_;
}

RunOutcome Runner::Fail(const std::string& type, const std::string& message) {
  inserts_.reset();
  out_.AddLogLine("GREŠKA: " + type + ":" + message, kLogRed);
  out_.AddLogLine("Izvođenje je prekinuto, izvještaj nije dovršen.", kLogRed);
  for (const auto& path : written_reports_) {
    std::error_code ec;
    if (fs::is_regular_file(fs::status(path, ec)) && fs::remove(path, ec)) {
      out_.AddLogLine("Nedovršeni izvještaj je obrisan:" + path.string(), kLogRed);
    }
  }
  // A view that fails now (an interrupt arriving, a workbook that cannot be shown) must not cut
  // the clean-up short or escape the run.
  Quietly([&] { out_.ShowStatus(""); });
  Quietly([&] { view_.EnableControls(true); });
  if (state_.fin || state_.dod) {
    Quietly([&] { view_.ShowSpreadsheets(state_.fin.get(), state_.dod.get()); });
  }
  outcome_.end = RunEnd::kFailed;
  outcome_.counters = counters_;
  outcome_.error = type + ": " + message;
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
    return runner.Fail(ErrorTypeName(e), e.what());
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
