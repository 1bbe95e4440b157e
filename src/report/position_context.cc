#include "report/position_context.h"

#include "common/run_output.h"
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
                     TrimBlanks(descr + " " + cell_text),
                 kLogDarkRed);
  ++context.PositionErrors;
}

void LogStoreWarning(PositionContext& context, const std::string& warning) {
  if (!warning.empty()) context.out->AddLogLine("    " + warning, kLogDarkRed);
}

}  // namespace kalvo
