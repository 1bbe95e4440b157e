// Steps 10-18 of a run: from the generation to the summary.
#include <system_error>
#include <vector>

#include "checks/check_phase.h"
#include "report/line_item_block.h"
#include "report/report_assembly.h"
#include "run/extract_positions.h"
#include "run/run_view.h"
#include "run/runner.h"
#include "run/schema_files.h"
#include "run/swapped_workbooks.h"
#include "text/new_file.h"
#include "text/text_file.h"
#include "xsd/schema_validator.h"

namespace kalvo {

namespace fs = std::filesystem;

void Runner::AddReportLine(const std::string& text) {
  // Each segment of the text goes both to the report page and to report_lines_, which
  // SaveReportFiles writes as the detailed text file.
  for (std::string_view line : SplitSegments(text)) {
    view_.AddReportLine(line);
    report_lines_.emplace_back(line);
  }
}

void Runner::StartGeneration() {
  SettingsTables& settings = state_.settings;
  out_.AddLogLine(kSeparatorLine, kLogBlack);
  out_.AddLogLine("Generiranje izvještaja...", kLogBlack);
  // The maximum is the template and check record counts plus ten per line item record: 200, 50 and
  // 30 records give 200 + 50 + 300 = 550.
  channel_.ResetProgress(settings.Template().RecordCount() + settings.Checks().RecordCount() +
                         10 * settings.LineItem().RecordCount());
  // The context only points at state_, this runner's members and inserts_, so it is usable only
  // while this Runner and its state live and after step 4 opened the batch.
  positions_.settings = &settings;
  positions_.inserts = inserts_.get();
  positions_.marks = &state_.marks;
  positions_.report = &report_;
  positions_.out = &out_;
  positions_.findings = &findings_;
  positions_.number_format = request_.number_format;
  positions_.color_cells = request_.options.ColorCells;
  WarnOfSwappedWorkbooks(settings, request_.report_type, *state_.fin, *state_.dod, out_,
                         &findings_);
}

// An error inside leaves the transaction open; Fail() drops the batch, which rolls it back.
void Runner::ReadLineItemBlocks() {
  inserts_->Begin();
  ReadLineItemBlock(kBlockVI, *state_.dod, positions_);
  ReadLineItemBlock(kBlockKR, *state_.dod, positions_);
  inserts_->Commit();
}

// A walk that stops (a missing sheet of a position) shows the workbooks as they are.
bool Runner::WalkTemplate() {
  Spreadsheet& fin = *state_.fin;
  Spreadsheet& dod = *state_.dod;
  // Each report line comes back through the callback into AddReportLine, and the counters are
  // copied even when the walk stops.
  bool walked = ExtractPositions(request_.report_type, fin, dod, positions_,
                                 [this](const std::string& line) { AddReportLine(line); });
  counters_.PositionCount = positions_.PositionCount;
  counters_.PositionErrors = positions_.PositionErrors;
  if (!walked) {
    view_.EnableControls(true);
    view_.ShowSpreadsheets(&fin, &dod);
    return false;
  }
  return true;
}

// From here the report is saved under a new hidden name in the output folder; it takes its own
// name only once the run is complete (Finish), and is removed if the run fails. A report of an
// earlier run under that name is removed now: it must not pass for this run's.
void Runner::SaveFirstDraft() {
  FillRunPlaceholders(report_, request_.year, request_.period, request_.institution_code);
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link at the report's name is removed rather
  // than followed; a folder there is left, and errors are ignored through ec.
  const fs::file_status old = fs::symlink_status(output_path_, ec);
  if (fs::is_regular_file(old) || fs::is_symlink(old)) fs::remove(output_path_, ec);
  pending_report_ = CreateNewFile(output_folder_, ".xml");
  report_.Save(pending_report_);
  out_.AddLogLine("Obrađeno pozicija:" + std::to_string(counters_.PositionCount), kLogBlack);
  out_.AddLogLine("Grešaka:", kLogBlack);
  out_.AppendLogText(std::to_string(counters_.PositionErrors),
                     counters_.PositionErrors > 0 ? kLogDarkRed : kLogBlack);
  out_.ShowStatus("");
  std::vector<std::string> tags;
  // The removal rules apply after the first save, so the draft on disk lacks them until
  // SaveReportFiles saves over pending_report_ again.
  RemoveTable remove = state_.settings.Remove();
  for (remove.First(); !remove.Eof(); remove.Next()) tags.push_back(remove.tag());
  ApplyRemovalRules(report_, tags);
}

void Runner::CheckResolved() {
  out_.AddLogLine("Interna provjera:", kLogBlack);
  // Any "{" left in the text counts as one unresolved error in the total, however many remain.
  if (report_.Contains("{")) {
    // Mark() - 1 ties the finding to the "Interna provjera:" line just added, to which the message
    // is appended.
    const int mark = findings_.Mark() - 1;  // the line just logged
    out_.AppendLogText("Greška: nisu obrađene sve pozicije.", kLogDarkRed);
    counters_.Unresolved = true;
    Finding finding;
    finding.kind = FindingKind::kUnresolved;
    finding.message = "Greška: nisu obrađene sve pozicije.";
    findings_.Add(std::move(finding), mark);
  } else {
    out_.AppendLogText("Sve pozicije obrađene.", kLogBlack);
  }
}

void Runner::ValidateSchema() {
  out_.ShowStatus("XSD validacija");
  SettingsTables& settings = state_.settings;
  MetaTable meta = settings.Meta();
  const std::string& type = request_.report_type;
  // Only the type's first letter picks the schema names; an empty type passes '\0' to Xsd and
  // Liste.
  const char letter = type.empty() ? '\0' : type[0];
  const std::string main_name = meta.Xsd(letter);
  const std::string companion_name = meta.Liste(letter);
  SchemaFiles files(settings, output_folder_);
  // The main schema and its companion are each written with the log and output folders as targets;
  // validation reads the main one from ValidationPath.
  files.Write(main_name, {log_folder_, output_folder_}, out_);
  files.Write(companion_name, {log_folder_, output_folder_}, out_);

  counters_.SchemaErrors = 0;
  out_.AddLogLine(kSeparatorLine, kLogBlack);
  out_.AddLogLine("XSD validacija:", kLogBlack);
  std::vector<std::string> lines;
  std::vector<SchemaErrorPlace> places;
  const int n =
      ValidateAgainstSchema(report_.text(), files.ValidationPath(main_name), lines, &places);
  if (n < 1) {
    out_.AddLogLine("Grešaka: 0", kLogBlack);
  } else {
    // Each listed error is two lines ("Line:" and its reason); a start error is one.
    const bool listed = places.size() * 2 == lines.size();
    int mark = findings_.Mark();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (!Trimmed(line).empty()) out_.AddLogLine(line, kLogDarkRed);
      out_.AddLogLine("", kLogBlack);
      if (listed && i % 2 == 0) continue;
      Finding finding;
      finding.kind = FindingKind::kSchema;
      finding.message = Trimmed(line);
      if (listed) {
        finding.schema_line = places[i / 2].line;
        finding.schema_column = places[i / 2].column;
      }
      findings_.Add(std::move(finding), mark);
      mark = findings_.Mark();
    }
    out_.AddLogLine("Grešaka:", kLogBlack);
    out_.AppendLogText(std::to_string(n), kLogDarkRed);
    counters_.SchemaErrors += n;
  }
  out_.AddLogLine(kSeparatorLine, kLogBlack);
}

void Runner::SaveReportFiles() {
  const std::string& type = request_.report_type;
  const std::string base_name = ReportBaseName(type);
  report_.Save(pending_report_);
  view_.AppendXmlLines(report_.Lines());
  out_.AddLogLine("Izvještaj spremljen u datoteku:" + output_path_.string(), kLogBlack);
  const fs::path report_text_file = log_folder_ / (base_name + "detaljno.txt");
  WriteWin1250Lines(report_text_file, report_lines_);
  log_file_ = log_folder_ / (base_name + ".txt");
  view_.ShowPaths(log_file_.string(), report_text_file.string(), output_path_.string());
  out_.AddLogLine(kSeparatorLine, kLogBlack);
}

void Runner::RunCheckPhase() {
  CheckContext checks;
  checks.settings = &state_.settings;
  checks.database = &state_.database;
  checks.marks = &state_.marks;
  checks.out = &out_;
  checks.findings = &findings_;
  checks.fin = state_.fin.get();
  checks.dod = state_.dod.get();
  checks.color_cells = request_.options.ColorCells;
  checks.show_sql = request_.options.ShowSql;
  checks.verbose = request_.options.Verbose;
  CheckCounts counts = RunChecks(checks, request_.report_type);
  counters_.CheckErrors = counts.CheckErrors;
  counters_.SystemErrors = counts.SystemErrors;
  // After this inserts_ is null, so a failure from here on has no batch to drop.
  channel_.FinishProgress();
  inserts_.reset();
  state_.database.Disconnect();
  WriteCheckSummary(out_, counts);
}

// Once the log file is saved the run is complete and its report files stay.
RunOutcome Runner::Finish() {
  Spreadsheet& fin = *state_.fin;
  Spreadsheet& dod = *state_.dod;
  // total decides the verdict and the end: zero gives kCorrect, anything else kIncorrect, so a
  // single schema error alone makes the run incorrect.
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
    // The hint about red cells appears only for position and check errors, the kinds that colour
    // cells; schema errors or an unresolved placeholder alone do not add it.
    if (counters_.PositionErrors > 0 || counters_.CheckErrors > 0) {
      out_.AddLogLine("Podaci koje treba provjeriti su u Excelu označeni crvenom bojom!", kLogRed);
    }
  } else {
    out_.AddLogLine("Izvještaj je ispravan!", kLogGreen);
  }
  // The report copy and the run log first: a report never stands without its log.
  const fs::path log_copy = log_folder_ / TemplateFileName(request_.report_type);
  // The log copy is listed before it is saved, so Fail removes it if the save or anything after it
  // throws.
  written_reports_.push_back(log_copy);
  report_.Save(log_copy);
  state_.log.SaveAsText(log_file_);
  log_saved_ = true;
  // Only after the log file is saved does the draft take the report's name; clearing
  // pending_report_ and written_reports_ then leaves Fail nothing to remove.
  MoveFileOver(pending_report_, output_path_);
  pending_report_.clear();
  written_reports_.clear();
  view_.ShowSpreadsheets(&fin, &dod);
  state_.marks.Clear();
  view_.EnableControls(true);

  CloseOutcome(total == 0 ? RunEnd::kCorrect : RunEnd::kIncorrect);
  return outcome_;
}

}  // namespace kalvo
