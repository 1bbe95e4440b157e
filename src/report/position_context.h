// PositionContext: what the two position phases of a run (the line-item blocks and the walk over
// the template) share: the settings, the working database's insert statements, the cell marks,
// the report text, the run output and the two position counters.
#ifndef KALVO_REPORT_POSITION_CONTEXT_H_
#define KALVO_REPORT_POSITION_CONTEXT_H_

#include <string>

#include "common/log_color.h"
#include "common/number_format.h"

namespace kalvo {

class CellMarks;
class InsertBatch;
class ReportText;
class RunOutput;
struct SettingsTables;

struct PositionContext {
  SettingsTables* settings = nullptr;
  InsertBatch* inserts = nullptr;
  CellMarks* marks = nullptr;
  ReportText* report = nullptr;
  RunOutput* out = nullptr;
  NumberFormat number_format;
  bool color_cells = true;  // the ColorCells run option
  int PositionCount = 0;    // positions and line-item cells handled
  int PositionErrors = 0;   // values that failed validation, positions whose sheet is missing
};

// Logs one bad value and counts it: a black line "<PositionErrors + 1>. " with "<name> <message>"
// appended in dark red, then a dark-red line of a tab, "[<excelfilev>] [<excelsheet>] " and
// "<descr> <cell text>" trimmed as a whole. PositionErrors grows by 1.
void ReportValueError(PositionContext& context, const std::string& name,
                      const std::string& message, const std::string& excelfilev,
                      const std::string& excelsheet, const std::string& descr,
                      const std::string& cell_text);

struct VarsRow;

// Inserts a VARS row. A value that cannot be a number (empty, or holding any character other than
// digits, signs, ".", "E"/"e" and blanks) is refused as the database would refuse it, without
// asking it. Returns whether the row was stored.
[[nodiscard]] bool InsertVarsRow(InsertBatch& inserts, const VarsRow& row);

// Logs, in dark red, a warning of the database about a text cut or changed to fit its column.
void LogStoreWarning(PositionContext& context, const std::string& warning);

}  // namespace kalvo

#endif  // KALVO_REPORT_POSITION_CONTEXT_H_
