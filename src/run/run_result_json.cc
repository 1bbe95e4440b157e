/*
 * Produces the machine-readable result of a run and the strings that go into it. RunResultJson
 * writes one JSON object from the RunResult's request and outcome, with EndName naming the end,
 * WriteCounts writing the counters and WriteFindingsJson writing the findings. RunSummary and
 * IsoTimeNow make the summary and time texts that a caller stores in the RunResult before the
 * document is written. result.request and result.outcome must both point to live objects, since
 * they are dereferenced directly.
 */
#include "run/run_result_json.h"

#include <ctime>
#include <string_view>

#include "common/version.h"
#include "findings/findings_json.h"
#include "findings/json_writer.h"
#include "run/run_log.h"

namespace kalvo {

namespace {

const char* EndName(RunEnd end) {
  switch (end) {
    case RunEnd::kCorrect:
      return "correct";
    case RunEnd::kIncorrect:
      return "incorrect";
    case RunEnd::kStopped:
      return "stopped";
    case RunEnd::kFailed:
      return "failed";
  }
  // Reached only for a value outside the four enumerators, which is then reported as failed.
  return "failed";
}

void WriteCounts(JsonWriter& json, const RunCounters& c) {
  json.BeginObject();
  json.Key("positions");
  json.Int(c.PositionCount);
  json.Key("position_errors");
  json.Int(c.PositionErrors);
  json.Key("schema_errors");
  json.Int(c.SchemaErrors);
  json.Key("check_errors");
  json.Int(c.CheckErrors);
  json.Key("system_errors");
  json.Int(c.SystemErrors);
  json.Key("unresolved");
  json.Bool(c.Unresolved);
  json.Key("total_errors");
  // total_errors is the same sum as TotalErrors, so an unresolved placeholder adds one: 2 position
  // errors, 1 check error and unresolved give 4, while system_errors is listed but not added.
  json.Int(c.TotalErrors());
  json.EndObject();
}

}  // namespace

std::string ProgramVersion() { return kKalvoVersion; }

std::string RunSummary(const RunOutcome& outcome, const RunLog& log) {
  if (outcome.end == RunEnd::kCorrect) return "Izvještaj je ispravan!";
  if (outcome.end == RunEnd::kIncorrect) return "Izvještaj nije ispravan!";
  const auto& lines = log.lines();
  // A stopped or failed run is summed up by the log's last line with text, found by scanning
  // backwards; a log of only empty lines gives an empty summary.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    std::string text = it->Text();
    if (!text.empty()) return text;
  }
  return "";
}

std::string IsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &local);
  // "+0200" -> "+02:00"
  const std::string_view text = buf;
  if (text.size() < 5) return std::string(text);
  // The colon goes before the last two characters, the offset's minutes; a text shorter than five
  // characters is returned without one.
  const std::size_t minutes = text.size() - 2;
  return std::string(text.substr(0, minutes)) + ":" + std::string(text.substr(minutes));
}

std::string RunResultJson(const RunResult& result) {
  const RunRequest& request = *result.request;
  const RunOutcome& outcome = *result.outcome;
  JsonWriter json;
  json.BeginObject();
  json.Key("format_version");
  json.Int(kResultFormatVersion);
  json.Key("program");
  json.BeginObject();
  json.Key("name");
  json.String(result.program);
  json.Key("version");
  json.String(ProgramVersion());
  json.EndObject();
  json.Key("started");
  json.String(result.started);
  json.Key("finished");
  json.String(result.finished);
  json.Key("report_type");
  json.String(request.report_type);
  json.Key("period");
  json.Int(request.period);
  json.Key("year");
  json.Int(request.year);
  json.Key("institution");
  json.String(request.institution_code);
  json.Key("company");
  json.String(request.company_name);
  json.Key("input_files");
  json.BeginObject();
  json.Key("fin");
  json.String(request.fin_path.string());
  json.Key("dod");
  json.String(request.dod_path.string());
  json.EndObject();
  json.Key("settings_package");
  json.String(request.package_path.string());
  const bool complete = outcome.end == RunEnd::kCorrect || outcome.end == RunEnd::kIncorrect;
  json.Key("report_file");
  // Only a complete run names its report file; a stopped or failed run passes an empty text to
  // StringOrNull.
  json.StringOrNull(complete ? request.output_path.string() : "");
  json.Key("log_folder");
  json.StringOrNull(outcome.log_folder.string());
  json.Key("marked_copies");
  json.BeginArray();
  for (const auto& copy : result.marked_copies) {
    json.BeginObject();
    json.Key("workbook");
    json.String(copy.workbook);
    json.Key("file");
    json.String(copy.file);
    json.EndObject();
  }
  json.EndArray();
  json.Key("end");
  json.String(EndName(outcome.end));
  json.Key("exit_status");
  json.Int(result.exit_status);
  json.Key("summary");
  json.String(result.summary);
  json.Key("error");
  json.StringOrNull(outcome.error);
  json.Key("counts");
  WriteCounts(json, outcome.counters);
  json.Key("findings");
  WriteFindingsJson(json, outcome.findings);
  json.EndObject();
  return json.text();
}

}  // namespace kalvo
