#include "report/position_context.h"

#include "common/run_output.h"
#include "db/working_database.h"
#include "report/report_assembly.h"

namespace kalvo {

void ReportValueError(PositionContext& context, const std::string& name,
                      const std::string& message, const std::string& excelfilev,
                      const std::string& excelsheet, const std::string& descr,
                      const std::string& cell_text) {
  RunOutput& out = *context.out;
  out.AddLogLine(std::to_string(context.PositionErrors + 1) + ". ", kLogBlack);
  out.AppendLogText(name + " " + message, kLogDarkRed);
  out.AddLogLine("\t[" + excelfilev + "] [" + excelsheet + "] " +
                     Trimmed(descr + " " + cell_text),
                 kLogDarkRed);
  ++context.PositionErrors;
}

bool InsertVarsRow(InsertBatch& inserts, const VarsRow& row) {
  const std::string& number = row.var_num;
  bool digit = false;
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

void LogStoreWarning(PositionContext& context, const std::string& warning) {
  if (!warning.empty()) context.out->AddLogLine("    " + warning, kLogDarkRed);
}

}  // namespace kalvo
