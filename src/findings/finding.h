// Finding: one problem a run reports, as a record beside its lines in the run log. The log
// stays the user's text; findings are the same problems as data for the error list, the
// "Greške" sheet of the marked copies and kalvo-cli's JSON result.
#ifndef KALVO_FINDINGS_FINDING_H_
#define KALVO_FINDINGS_FINDING_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheets/guide_sheet.h"  // CellReference

namespace kalvo {

enum class FindingKind {
  kPositionValue,     // a cell value that failed typing or validation
  kSheetNotFound,     // a position whose sheet the workbook does not have
  kLineItemBlock,     // a line-item block the settings do not describe
  kSchema,            // a schema error of the report (or the validator could not start)
  kCheckFailed,       // a formula/SQL check whose data do not hold
  kCheckSystemError,  // a check whose query could not run
  kStoreWarning,      // a value the working database did not store as read
  kUnresolved,        // a placeholder left in the report text
  kGuardedEnd,        // the run ended at one of its guarded points
  kRunFailed,         // the run ended through an unexpected error
  kSwappedWorkbooks,  // the FIN and DOD workbooks look exchanged (a warning)
};

// The last kind, for walking all of them.
inline constexpr FindingKind kLastFindingKind = FindingKind::kSwappedWorkbooks;

// Whether findings of `kind` are warnings, which the run does not count as errors (a value stored
// otherwise than read, workbooks that look exchanged); every other kind is an error.
bool IsWarning(FindingKind kind);

// The stable English name of a kind ("position_value", "sheet_not_found", ...), as the JSON
// result and its schema spell it.
std::string_view FindingKindName(FindingKind kind);

// The kind as the window and the marked copies show it, in Croatian ("Vrijednost pozicije", ...).
std::string_view FindingKindLabel(FindingKind kind);

// A position a finding names, with its cell when it has one.
struct FindingCell {
  FindingCell() = default;
  FindingCell(std::string position_name, std::string workbook_tag, std::string sheet_name,
              int cell_row = 0, int cell_column = 0)
      : position(std::move(position_name)),
        tag(std::move(workbook_tag)),
        sheet(std::move(sheet_name)),
        row(cell_row),
        column(cell_column) {}
  // The same with the cell's text as read.
  FindingCell& Read(std::string text) {
    value = std::move(text);
    value_read = true;
    return *this;
  }

  std::string position;  // the position's name (nodename / element)
  std::string tag;       // the workbook tag as the settings give it ("FIN", "DOD")
  std::string file;      // the workbook's path (filled by the run from the tag)
  std::string sheet;
  int row = 0;           // from 1; 0: no cell
  int column = 0;        // from 1; 0: no cell
  std::string value;     // the cell's displayed text as read
  bool value_read = false;  // whether `value` was read (an empty cell reads as "")

  bool HasCell() const { return row > 0 && column > 0 && !sheet.empty(); }
  std::string Reference() const { return CellReference(row, column); }
  bool operator==(const FindingCell&) const = default;
};

struct Finding {
  FindingKind kind = FindingKind::kPositionValue;
  int number = 0;                  // the entry's number as the log shows it ("3. "); 0: none
  std::vector<FindingCell> cells;  // the positions; the first is the finding's own cell
  std::string message;             // the message exactly as logged
  std::string description;         // a check's description
  std::string formula;             // a check's formula
  int schema_line = 0;             // schema: the report line (from 1); 0: none
  int schema_column = 0;           // schema: the column when the parser knows it; 0: none
  int log_line = -1;               // the first run-log line of the finding (from 0)
  int log_line_count = 0;          // how many run-log lines it spans

  // The first cell, or an empty one.
  const FindingCell& Main() const;
  bool operator==(const Finding&) const = default;
};

// The workbook tag a position names is FIN when trimmed it is "FIN", DOD otherwise (as the run
// picks the instance).
bool IsFinTag(std::string_view tag);

// Fills `file` of every cell from its tag.
void SetWorkbookFiles(std::vector<Finding>& findings, const std::string& fin_file,
                      const std::string& dod_file);

// The finding whose run-log lines include `log_line`; nullptr when none does.
const Finding* FindingAtLogLine(const std::vector<Finding>& findings, int log_line);

// The index into `finding.cells` of the position a run-log line of the finding names (a check
// lists each position on a line of its own: "\tName [FIN] [Sheet] ..."); the first cell of that
// position when several rows have it. -1 when the line names none of them.
int CellNamedByLogLine(const Finding& finding, std::string_view line);

}  // namespace kalvo

#endif  // KALVO_FINDINGS_FINDING_H_
