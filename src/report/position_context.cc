/*
 * Logs the position phases' bad values and store warnings and records each as a finding when a
 * finding list is attached. Each logging function takes the list's mark before writing its log
 * lines, so the finding is tied to where those lines begin. AddPositionFinding does nothing when
 * findings is null.
 */
#include "report/position_context.h"

#include "common/run_output.h"
#include "db/working_database.h"
#include "findings/finding_list.h"
#include "report/report_assembly.h"

namespace kalvo {

void ReportValueError(PositionContext& context, const std::string& name,
                      const std::string& message, const std::string& excelfilev,
                      const std::string& excelsheet, const std::string& descr,
                      const std::string& cell_text, const FindingCell& cell) {
  RunOutput& out = *context.out;
  const int mark = FindingMark(context);
  // The shown number is the error count after this one; the counter grows only after logging, and
  // the finding gets that same number.
  out.AddLogLine(std::to_string(context.PositionErrors + 1) + ". ", kLogBlack);
  out.AppendLogText(name + " " + message, kLogDarkRed);
  out.AddLogLine("\t[" + excelfilev + "] [" + excelsheet + "] " +
                     Trimmed(descr + " " + cell_text),
                 kLogDarkRed);
  ++context.PositionErrors;
  AddPositionFinding(context, FindingKind::kPositionValue, mark, context.PositionErrors,
                     name + " " + message, cell);
}

int FindingMark(const PositionContext& context) {
  return context.findings != nullptr ? context.findings->Mark() : 0;
}

void AddPositionFinding(PositionContext& context, FindingKind kind, int first_line, int number,
                        const std::string& message, const FindingCell& cell) {
  if (context.findings == nullptr) return;
  Finding finding;
  finding.kind = kind;
  finding.number = number;
  finding.message = message;
  finding.cells.push_back(cell);
  context.findings->Add(std::move(finding), first_line);
}

bool InsertVarsRow(InsertBatch& inserts, const VarsRow& row) {
  const std::string& number = row.var_num;
  bool digit = false;
  // "12.5" has a digit and only allowed characters, so it reaches the database; "1,5" fails at the
  // comma and "+-" has no digit.
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'E' && c != 'e' && c != ' ') {
      return false;
    }
  }
  if (!digit) return false;
  return inserts.InsertVar(row);
}

void LogStoreWarning(PositionContext& context, const std::string& line, const FindingCell& cell) {
  if (line.empty()) return;
  const int mark = FindingMark(context);
  context.out->AddLogLine(line, kLogDarkRed);
  // Store warnings carry number 0; an empty line means no warning.
  AddPositionFinding(context, FindingKind::kStoreWarning, mark, 0, Trimmed(line), cell);
}

}  // namespace kalvo
