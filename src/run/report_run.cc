#include "run/report_run.h"

#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "checks/cell_marks.h"
#include "checks/check_phase.h"
#include "common/errors.h"
#include "common/folders.h"
#include "db/working_database.h"
#include "report/line_item_block.h"
#include "report/report_assembly.h"
#include "report/report_text.h"
#include "run/extract_positions.h"
#include "run/run_channel.h"
#include "run/run_log.h"
#include "run/run_view.h"
#include "run/schema_files.h"
#include "run/swapped_workbooks.h"
#include "settings/package_loader.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"
#include "text/text_file.h"
#include "xsd/schema_validator.h"

namespace kalvo {

namespace fs = std::filesystem;

struct ReportRun::State {
  explicit State(const DatabaseCredentials& credentials) : database(credentials) {}

  SettingsTables settings;
  WorkingDatabase database;
  fs::path created_database;  // the file this program run created (DatabaseCreated)
  std::unique_ptr<Spreadsheet> fin;
  std::unique_ptr<Spreadsheet> dod;
  CellMarks marks;
  RunLog log;
};

namespace {

// "yyyymmdd-hhnnss" of the local time.
std::string TimeStamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// A folder as the run shows it: with its trailing separator.
std::string FolderText(const fs::path& folder) {
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

// Creates `folder` when missing; false when it cannot be made or is not a folder.
bool MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directory(folder, ec);
  return fs::is_directory(folder, ec);
}

// One run: its request, its state and its steps. Guarded exits return kStopped; any exception
// leaving Run() is handled by Fail().
class Runner {
 public:
  Runner(ReportRun::State& state, RunView& view, const RunRequest& request)
      : state_(state), view_(view), request_(request), channel_(state.log, view), out_(channel_) {}

  RunOutcome Run();
  RunOutcome Fail(const std::string& type, const std::string& message);

 private:
  RunOutcome Stopped() {
    outcome_.end = RunEnd::kStopped;
    outcome_.counters = counters_;
    return outcome_;
  }
  void EnableControls() {
    view_.EnableControls(true);
    controls_disabled_ = false;
  }
  void AddReportLine(const std::string& text) {
    for (std::string_view line : SplitSegments(text)) {
      view_.AddReportLine(line);
      report_lines_.emplace_back(line);
    }
  }
  void ValidateSchema(const std::string& report_type);

  ReportRun::State& state_;
  RunView& view_;
  const RunRequest& request_;
  RunChannel channel_;
  RunOutput& out_;

  RunOutcome outcome_;
  RunCounters counters_;
  bool controls_disabled_ = false;
  fs::path output_path_;
  fs::path output_folder_;
  fs::path log_folder_;
  std::unique_ptr<InsertBatch> inserts_;
  ReportText report_;
  std::vector<std::string> report_lines_;
  std::vector<fs::path> written_reports_;  // report files this run wrote, removed on failure
};

RunOutcome Runner::Run() {
  const std::string& type = request_.report_type;
  const char type_letter = type.empty() ? '\0' : type[0];
  const std::string base_name = ReportBaseName(type);
  output_path_ = fs::absolute(request_.output_path);
  output_folder_ = output_path_.parent_path();

  // 1. Reset.
  state_.marks.Clear();
  view_.ShowPaths("", "", "");
  channel_.ZeroProgress();
  view_.ShowLogPage();
  state_.log.Clear();
  view_.ClearReportText();
  view_.ClearXmlText();

  // 2. Log folder.
  const std::string stamp = TimeStamp(std::time(nullptr));
  for (const fs::path& folder :
       {output_folder_ / "logs", output_folder_ / "logs" / (stamp + type)}) {
    if (!MakeFolder(folder)) {
      out_.AddLogLine("Greška kod kreiranja mape:" + FolderText(folder), kLogDarkRed);
      out_.AddLogLine("Provjerite prava pristupa s administratorom!", kLogDarkRed);
      return Stopped();
    }
  }
  log_folder_ = output_folder_ / "logs" / (stamp + type);
  outcome_.log_folder = log_folder_;

  // 3. Write test. An output path that names anything but a file (a folder, a device) can never
  // take the report: writing into a device would pass for a saved report, and the clean-up of a
  // failed run must not remove a folder.
  try {
    std::error_code ec;
    const fs::file_status status = fs::status(output_path_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      throw IoError("Izlazna putanja nije datoteka: " + output_path_.string());
    }
    fs::path test_file = output_path_;
    test_file += "$";
    WriteFileBytes(test_file, "test\r\n");
    fs::remove(test_file);
  } catch (const std::exception&) {
    out_.AddLogLine("Greška kod kreiranja datoteke:" + output_path_.string(), kLogDarkRed);
    out_.AddLogLine("Provjerite prava pristupa s administratorom!", kLogDarkRed);
    return Stopped();
  }

  // 4. Working database.
  WorkingDatabase& database = state_.database;
  database.Disconnect();
  const fs::path database_path =
      request_.database_path.empty() ? WorkingDatabasePath() : request_.database_path;
  out_.AddLogLine(database_path.string(), kLogBlack);
  if (state_.created_database != database_path) {
    std::string message;
    if (!database.CreateWorkingDatabase(database_path, &message)) {
      out_.AddLogLine("Greška kod kreiranja privremene baze podataka!", kLogDarkRed);
      out_.AddLogLine(message, kLogDarkRed);
      return Stopped();
    }
    state_.created_database = database_path;
  }
  database.Connect(database_path);
  database.set_check_timeout(request_.check_timeout);
  std::string ignored;
  database.ExecNonQuery("delete from vars", &ignored);
  database.ExecNonQuery("delete from all_vars", &ignored);
  inserts_ = database.PrepareInserts();

  // 5. Settings line; the controls stay disabled until the run ends.
  out_.AddLogLine("Učitavanje postavki...", kLogBlack);
  view_.EnableControls(false);
  controls_disabled_ = true;

  // 6. Settings.
  SettingsTables& settings = state_.settings;
  if (!settings.loaded()) {
    PackageLoadResult loaded =
        LoadSettingsPackage(request_.package_key, request_.package_path, settings, channel_);
    if (!loaded.ok) {
      controls_disabled_ = false;  // the loader enabled them again
      return Stopped();
    }
  }
  out_.ShowStatus("Postavke učitane");

  // 7. Version banner.
  MetaTable meta = settings.Meta();
  out_.AddLogLine(kSeparatorLine, kLogBlack);
  out_.AddLogLine("Verzije predložaka:", kLogBlack);
  out_.AppendLogText(" XLS " + meta.xls_ver(), kLogBlack);
  out_.AppendLogText(" XSD " + meta.t_xsd(), kLogBlack);
  out_.AppendLogText(" XSD " + meta.g_xsd(), kLogBlack);
  out_.AppendLogText(" Provjere " + meta.check_ver(), kLogBlack);
  out_.AddLogLine(kSeparatorLine, kLogBlack);

  // 8. Report template.
  out_.AddLogLine("Učitavanje " + TemplateFileName(type) + "...", kLogBlack);
  std::optional<std::string> template_text =
      settings.Container().FileContent(TemplateFileName(type));
  if (!template_text) {
    out_.AddLogLine("GREŠKA: Neprepoznat tip izvještaja!", kLogDarkRed);
    EnableControls();
    return Stopped();
  }
  report_ = ReportText(*template_text);
  out_.AppendLogText("OK", kLogBlack);

  // 9. Spreadsheets: the instances of the earlier run are let go.
  out_.AddLogLine("Pokretanje Excela...", kLogBlack);
  state_.fin.reset();
  state_.dod.reset();
  const std::pair<const fs::path*, std::unique_ptr<Spreadsheet>*> books[] = {
      {&request_.fin_path, &state_.fin}, {&request_.dod_path, &state_.dod}};
  for (const auto& [path, instance] : books) {
    try {
      if (request_.spreadsheets == nullptr) throw SpreadsheetError("nema aplikacije za tablice");
      *instance = request_.spreadsheets->Open(*path);
    } catch (const std::exception& e) {
      out_.AddLogLine("Greška kod otvaranja Excel-a (" + path->filename().string() +
                          "):" + ErrorTypeName(e) + ":" + e.what(),
                      kLogDarkRed);
      EnableControls();
      return Stopped();
    }
    out_.AddLogLine((path == &request_.fin_path ? "Financijski podaci [FIN]:"
                                                : "Dodatni podaci [DOD]:") +
                        path->string(),
                    kLogBlack);
  }
  Spreadsheet& fin = *state_.fin;
  Spreadsheet& dod = *state_.dod;

  // 10. Generation.
  out_.AddLogLine(kSeparatorLine, kLogBlack);
  out_.AddLogLine("Generiranje izvještaja...", kLogBlack);
  channel_.ResetProgress(settings.Template().RecordCount() + settings.Checks().RecordCount() +
                         10 * settings.LineItem().RecordCount());
  PositionContext positions;
  positions.settings = &settings;
  positions.inserts = inserts_.get();
  positions.marks = &state_.marks;
  positions.report = &report_;
  positions.out = &out_;
  positions.number_format = request_.number_format;
  positions.color_cells = request_.options.ColorCells;

  if (auto warning = SwappedWorkbooksWarning(settings, type, fin, dod)) {
    out_.AddLogLine(*warning, kLogDarkRed);
  }

  // 11. Line-item blocks, stored in one transaction.
  inserts_->Begin();
  ReadLineItemBlock(kBlockVI, dod, positions);
  ReadLineItemBlock(kBlockKR, dod, positions);
  inserts_->Commit();

  // 12. Template walk.
  bool walked = ExtractPositions(type, fin, dod, positions,
                                 [this](const std::string& line) { AddReportLine(line); });
  counters_.PositionCount = positions.PositionCount;
  counters_.PositionErrors = positions.PositionErrors;
  if (!walked) {
    EnableControls();
    view_.ShowSpreadsheets(&fin, &dod);
    return Stopped();
  }

  // 13. Run placeholders, first save, counts, removal rules.
  FillRunPlaceholders(report_, request_.year, request_.period, request_.institution_code);
  written_reports_.push_back(output_path_);
  report_.Save(output_path_);
  out_.AddLogLine("Obrađeno pozicija:" + std::to_string(counters_.PositionCount), kLogBlack);
  out_.AddLogLine("Grešaka:", kLogBlack);
  out_.AppendLogText(std::to_string(counters_.PositionErrors),
                     counters_.PositionErrors > 0 ? kLogDarkRed : kLogBlack);
  out_.ShowStatus("");
  std::vector<std::string> tags;
  RemoveTable remove = settings.Remove();
  for (remove.First(); !remove.Eof(); remove.Next()) tags.push_back(remove.tag());
  ApplyRemovalRules(report_, tags);

  // 14. Internal check.
  out_.AddLogLine("Interna provjera:", kLogBlack);
  if (report_.Contains("{")) {
    out_.AppendLogText("Greška: nisu obrađene sve pozicije.", kLogDarkRed);
    counters_.Unresolved = true;
  } else {
    out_.AppendLogText("Sve pozicije obrađene.", kLogBlack);
  }

  // 15. Schema files and validation.
  ValidateSchema(std::string(1, type_letter));

  // 16. The report files.
  const fs::path log_copy = log_folder_ / TemplateFileName(type);
  report_.Save(output_path_);
  written_reports_.push_back(log_copy);
  report_.Save(log_copy);
  view_.AppendXmlLines(report_.Lines());
  out_.AddLogLine("Izvještaj spremljen u datoteku:" + output_path_.string(), kLogBlack);
  const fs::path report_text_file = log_folder_ / (base_name + "detaljno.txt");
  WriteWin1250Lines(report_text_file, report_lines_);
  const fs::path log_file = log_folder_ / (base_name + ".txt");
  view_.ShowPaths(log_file.string(), report_text_file.string(), output_path_.string());
  out_.AddLogLine(kSeparatorLine, kLogBlack);

  // 17. Checks.
  CheckContext checks;
  checks.settings = &settings;
  checks.database = &database;
  checks.marks = &state_.marks;
  checks.out = &out_;
  checks.fin = &fin;
  checks.dod = &dod;
  checks.color_cells = request_.options.ColorCells;
  checks.show_sql = request_.options.ShowSql;
  checks.verbose = request_.options.Verbose;
  CheckCounts counts = RunChecks(checks, type);
  counters_.CheckErrors = counts.CheckErrors;
  counters_.SystemErrors = counts.SystemErrors;
  channel_.FinishProgress();
  inserts_.reset();
  database.Disconnect();
  WriteCheckSummary(out_, counts);

  // 18. Summary and clean-up.
  const int total = counters_.TotalErrors();
  if (request_.options.CommentCells) {
    WriteCellComments(state_.marks.marks(), fin, dod,
                      [this](const std::string& text) { out_.ShowStatus(text); });
  }
  out_.ShowStatus("");
  if (counters_.SystemErrors > 0) {
    out_.AddLogLine("", kLogBlack);
    out_.AddLogLine(kSeparatorLine, kLogBlack);
    out_.AddLogLine("Sistemske greške kod izvođenja formula za provjere!", kLogRed);
    out_.AddLogLine("Kontaktirajte autora programa!", kLogRed);
  }
  if (total != 0) {
    out_.AddLogLine("Ukupan broj grešaka:" + std::to_string(total), kLogRed);
    out_.AddLogLine("Izvještaj nije ispravan!", kLogRed);
    if (counters_.PositionErrors > 0 || counters_.CheckErrors > 0) {
      out_.AddLogLine("Podaci koje treba provjeriti su u Excelu označeni crvenom bojom!", kLogRed);
    }
  } else {
    out_.AddLogLine("Izvještaj je ispravan!", kLogGreen);
  }
  state_.log.SaveAsText(log_file);
  written_reports_.clear();
  view_.ShowSpreadsheets(&fin, &dod);
  state_.marks.Clear();
  EnableControls();

  outcome_.end = total == 0 ? RunEnd::kCorrect : RunEnd::kIncorrect;
  outcome_.counters = counters_;
  return outcome_;
}

void Runner::ValidateSchema(const std::string& type) {
  out_.ShowStatus("XSD validacija");
  SettingsTables& settings = state_.settings;
  MetaTable meta = settings.Meta();
  const char letter = type.empty() ? '\0' : type[0];
  const std::string main_name = meta.Xsd(letter);
  const std::string companion_name = meta.Liste(letter);
  SchemaFiles files(settings, output_folder_);
  files.Write(main_name, {log_folder_, output_folder_}, out_);
  files.Write(companion_name, {log_folder_, output_folder_}, out_);

  counters_.SchemaErrors = 0;
  out_.AddLogLine(kSeparatorLine, kLogBlack);
  out_.AddLogLine("XSD validacija:", kLogBlack);
  std::vector<std::string> lines;
  const int n = ValidateAgainstSchema(report_.text(), files.ValidationPath(main_name), lines);
  if (n < 1) {
    out_.AddLogLine("Grešaka: 0", kLogBlack);
  } else {
    for (const auto& line : lines) {
      if (!Trimmed(line).empty()) out_.AddLogLine(line, kLogDarkRed);
      out_.AddLogLine("", kLogBlack);
    }
    out_.AddLogLine("Grešaka:", kLogBlack);
    out_.AppendLogText(std::to_string(n), kLogDarkRed);
    counters_.SchemaErrors += n;
  }
  out_.AddLogLine(kSeparatorLine, kLogBlack);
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
  try {
    out_.ShowStatus("");
  } catch (...) {
    // A view that fails now (an interrupt arriving) must not cut the clean-up short.
  }
  EnableControls();
  if (state_.fin || state_.dod) view_.ShowSpreadsheets(state_.fin.get(), state_.dod.get());
  outcome_.end = RunEnd::kFailed;
  outcome_.counters = counters_;
  outcome_.error = type + ": " + message;
  view_.ReportError(message);
  return outcome_;
}

}  // namespace

ReportRun::ReportRun(RunView& view, const DatabaseCredentials& credentials)
    : view_(view), state_(std::make_unique<State>(credentials)) {
  state_->log.set_view(&view_);
}

ReportRun::ReportRun(RunView& view) : ReportRun(view, DatabaseCredentials{}) {}

ReportRun::~ReportRun() = default;

RunOutcome ReportRun::RunReport(const RunRequest& request) {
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
