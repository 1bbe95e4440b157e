// The formula and SQL checks of a run: every row of checks.mem runs as a query over the working
// database; a failed check gets a numbered entry in the run log, and the cells of its positions
// are coloured and marked.
#ifndef KALVO_CHECKS_CHECK_PHASE_H_
#define KALVO_CHECKS_CHECK_PHASE_H_

#include <string>

namespace kalvo {

class CellMarks;
class RunOutput;
class Spreadsheet;
class WorkingDatabase;
struct SettingsTables;

struct CheckContext {
  SettingsTables* settings = nullptr;
  WorkingDatabase* database = nullptr;  // connected
  CellMarks* marks = nullptr;
  RunOutput* out = nullptr;
  Spreadsheet* fin = nullptr;  // ExcelFin
  Spreadsheet* dod = nullptr;  // ExcelDod
  bool color_cells = true;     // ColorCells
  bool show_sql = false;       // ShowSql
  bool verbose = true;         // Verbose
};

struct CheckCounts {
  int CheckErrors = 0;   // failed checks; also the running number of their entries
  int SystemErrors = 0;  // failed checks whose message contains "Query failed"
};

// Steps 1 and 2 of the check phase: logs "Provjera Excel pozicija (formule):", then walks
// checks.mem in table order, advancing the progress by one for every row; a row whose gt is
// neither empty nor the report type is skipped; the others show "Formula <n>" and run as a scalar
// check (check_type blank) or a line check ("LINE1"); other check types are not run. Each failure
// is written as its entry (number, optional SQL, message, description, coloured and marked cells,
// position lines and, with Verbose, the formula and the stored cell texts). A line check's rows
// below 1 or beyond a sheet's last row (1048576) mark nothing; of a line check yielding more than
// 1000 rows only the first 1000 are coloured and marked, and a dark-red warning line says so.
// Spreadsheet errors while colouring propagate.
CheckCounts RunChecks(CheckContext& context, const std::string& report_type);

// Steps 4 and 5, after the caller has set the progress to its end and closed the database: an
// empty line, "Grešaka:" with the count appended (dark red when above 0, black otherwise) and
// " (od toga sistemskih grešaka: <n>)" in dark red when there were any; then the status is
// cleared, an empty line and the separator.
void WriteCheckSummary(RunOutput& out, const CheckCounts& counts);

// The operations on a check's var_list (items as SplitCommaText gives them; an item without a
// template.mem row is skipped by all of them).

// AddCellMark for each position's own cell, with `note`. A position without a cell of its own
// (a line-item position, template row 0) is skipped.
void MarkCheckCells(CheckContext& context, const std::string& var_list, const std::string& note);
// AddCellMark for each position's column in `row`, with `note`.
void MarkLineCells(CheckContext& context, const std::string& var_list, const std::string& note,
                   int row);
// Activates each position's sheet in its workbook, selects its own cell and, with ColorCells,
// colours it. A position whose sheet is not found, or without a cell of its own (template row 0),
// is skipped.
void ColorCheckCells(CheckContext& context, const std::string& var_list);
// The same for each position's column in `row`.
void ColorLineCells(CheckContext& context, const std::string& var_list, int row);
// One line per position: tab, nodename, blank, "[excelfilev] ", "[excelsheet] ", descr, blank,
// then the DisplayText and a blank of every mark of that position; appends `description` (when
// not empty) to those marks' notes after LF LF. Trailing blanks and breaks are removed.
std::string DescribeCheckPositions(CheckContext& context, const std::string& var_list,
                                   const std::string& description);
// The ALL_VARS rows of WorkingDatabase::SelectPositions(kAllVars, var_list); one line
// "\t<VAR_ID>\t<VAR_TXT>\r\n" per row in the order the database returns them. An error ends the
// listing quietly with what was gathered.
std::string ListPositionTexts(CheckContext& context, const std::string& var_list);

}  // namespace kalvo

#endif  // KALVO_CHECKS_CHECK_PHASE_H_
