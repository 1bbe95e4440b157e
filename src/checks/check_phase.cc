/*
 * Runs each checks.mem row as a query over the working database and turns each failure into a
 * numbered log entry, coloured cells and cell marks. Every var_list operation resolves its items
 * anew through the template table into positions, and a position's excelfilev picks the FIN or DOD
 * workbook. The failure counts double as entry numbers, so a failure's entry must be written
 * before it is counted. Marks must be added before DescribeCheckPositions runs, so that the new
 * marks appear in the position lines and receive the description.
 */
#include "checks/check_phase.h"

#include <vector>

#include "common/log_color.h"
#include "common/run_output.h"
#include "db/working_database.h"
#include "marks/cell_marks.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"
#include "text/comma_text.h"
#include "text/trim.h"

namespace kalvo {

namespace {

// The 104-dash rule that closes the check summary.
const std::string kSeparator(104, '-');

// The last row a sheet can have; a line check's row beyond it (or below 1) names no cell.
constexpr int kLastSheetRow = 1048576;
// The most rows of one failed line check whose cells are coloured and marked: the line-item
// blocks have at most 100 rows, and a runaway query must not keep the run colouring cells.
constexpr std::size_t kMostLineRows = 1000;

// Whether `row` names a row of a sheet. A line-item position's own template row is 0: it has no
// cell of its own (its cells are in the line-item block's rows).
bool OnASheetRow(long long row) { return row >= 1 && row <= kLastSheetRow; }

// A position of a var_list, from its template.mem row.
struct Position {
  // The var_list item as split; it is passed to AddCellMark and matched against marks' VarId.
  std::string item;
  std::string nodename;
  std::string excelfilev;
  std::string excelsheet;
  std::string descr;
  // Narrowed from the template value; 0 for a line-item position.
  int excelr = 0;
  int excelc = 0;
};

// Locate moves the table to the item's row, and the accessors then read that row, so they must
// follow it. An item with no row is skipped, and an item listed twice gives two positions.
std::vector<Position> Positions(CheckContext& context, const std::string& var_list) {
  std::vector<Position> positions;
  TemplateTable table = context.settings->Template();
  for (const auto& item : SplitCommaText(var_list)) {
    if (!table.Locate(item)) continue;
    positions.push_back({item, table.nodename(), table.excelfilev(), table.excelsheet(),
                         table.descr(), static_cast<int>(table.excelr()),
                         static_cast<int>(table.excelc())});
  }
  return positions;
}

Spreadsheet& InstanceOf(CheckContext& context, const Position& p) {
  // Only "FIN" after trimming picks the fin workbook; any other value, including an empty one,
  // picks dod.
  return Trimmed(p.excelfilev) == "FIN" ? *context.fin : *context.dod;
}

void ColorCell(CheckContext& context, const Position& p, int row) {
  Spreadsheet& instance = InstanceOf(context, p);
  // When the sheet is not found, nothing is selected. The cell is selected even when ColorCells is
  // off.
  if (!ActivateSheet(instance, p.excelsheet)) return;
  instance.SelectCell(row, p.excelc);
  if (context.color_cells) instance.ColorSelection(kErrorColorIndex);
}

bool IsSystemError(const std::string& message) {
  // The marker may appear anywhere in the message and is matched case-sensitively.
  return message.find("Query failed") != std::string::npos;
}

// Steps 1 to 5 of a failure entry, shared by both kinds of check.
void WriteEntryHead(CheckContext& context, const CheckCounts& counts, const std::string& sql,
                    const std::string& message, const std::string& description) {
  RunOutput& out = *context.out;
  out.AddLogLine("", kLogBlack);
  // The failure is counted only after its entry is written, so CheckErrors + 1 is its number: with
  // two earlier failures the entry is "3. ".
  out.AddLogLine(std::to_string(counts.CheckErrors + 1) + ". ", kLogBlack);
  if (context.show_sql) {
    out.AddLogLine("SQL Query:", kLogBlack);
    out.AddLogLine(sql + " ", kLogBlack);
    out.AddLogLine("", kLogBlack);
  }
  // System errors show in red, other failures in dark red.
  out.AppendLogText(message, IsSystemError(message) ? kLogRed : kLogDarkRed);
  if (!description.empty()) out.AddLogLine(description, kLogDarkRed);
}

void Count(CheckCounts& counts, const std::string& message) {
  ++counts.CheckErrors;
  if (IsSystemError(message)) ++counts.SystemErrors;
}

}  // namespace

void MarkCheckCells(CheckContext& context, const std::string& var_list, const std::string& note) {
  for (const auto& p : Positions(context, var_list)) {
    // Template row 0 marks a line-item position, which has no cell of its own.
    if (!OnASheetRow(p.excelr)) continue;
    context.marks->AddCellMark(p.excelfilev, p.excelsheet, p.excelr, p.excelc, p.item, "", note);
  }
}

void MarkLineCells(CheckContext& context, const std::string& var_list, const std::string& note,
                   int row) {
  for (const auto& p : Positions(context, var_list)) {
    // The row is not checked here; RunChecks passes only rows on a sheet.
    context.marks->AddCellMark(p.excelfilev, p.excelsheet, row, p.excelc, p.item, "", note);
  }
}

void ColorCheckCells(CheckContext& context, const std::string& var_list) {
  for (const auto& p : Positions(context, var_list)) {
    if (OnASheetRow(p.excelr)) ColorCell(context, p, p.excelr);
  }
}

void ColorLineCells(CheckContext& context, const std::string& var_list, int row) {
  for (const auto& p : Positions(context, var_list)) ColorCell(context, p, row);
}

std::string DescribeCheckPositions(CheckContext& context, const std::string& var_list,
                                   const std::string& description) {
  std::string text;
  for (const auto& p : Positions(context, var_list)) {
    text += "\t" + p.nodename + " [" + p.excelfilev + "] [" + p.excelsheet + "] " + p.descr + " ";
    for (auto& mark : context.marks->mutable_marks()) {
      // Every mark with the item's VarId matches, whichever check added it, so its text is listed
      // and it receives the description.
      if (mark.VarId != p.item) continue;
      text += mark.DisplayText + " ";
      if (!description.empty()) {
        // A blank line separates notes: note "A" and description "B" give "A\n\nB".
        mark.NoteText = mark.NoteText.empty() ? description : mark.NoteText + "\n\n" + description;
      }
    }
    text += "\r\n";
  }
  return std::string(TrimTrailingBlanks(text));
}

std::string ListPositionTexts(CheckContext& context, const std::string& var_list) {
  std::string text;
  try {
    QueryResult result =
        context.database->SelectPositions(WorkingDatabase::PositionTable::kAllVars, var_list);
    int id = -1;
    int txt = -1;
    // The columns are found by name; when either is missing the result is empty.
    for (std::size_t i = 0; i < result.columns.size(); ++i) {
      if (result.columns[i] == "VAR_ID") id = static_cast<int>(i);
      if (result.columns[i] == "VAR_TXT") txt = static_cast<int>(i);
    }
    if (id < 0 || txt < 0) return text;
    for (const auto& row : result.rows) {
      // A null value is written as an empty field.
      text += "\t" + row[id].value_or("") + "\t" + row[txt].value_or("") + "\r\n";
    }
  } catch (const std::exception&) {
    // The listing is only an aid: a failure ends it with what was gathered.
  }
  return text;
}

CheckCounts RunChecks(CheckContext& context, const std::string& report_type) {
  RunOutput& out = *context.out;
  out.AddLogLine("Provjera Excel pozicija (formule):", kLogBlack);
  CheckCounts counts;
  int check_number = 0;
  // Every check and listing of the phase reads in one transaction.
  WorkingDatabase::ReadSession reading(*context.database);
  ChecksTable checks = context.settings->Checks();
  for (checks.First(); !checks.Eof(); checks.Next()) {
    // Progress advances for every row, including skipped ones, so it ends at the row count.
    out.StepProgress(1);
    const std::string gt = checks.gt();
    if (!gt.empty() && gt != report_type) continue;
    // check_number counts every row that passes the gt filter, from 0, including rows of types
    // that are not run.
    out.ShowStatus("Formula " + std::to_string(check_number));
    const std::string type = Trimmed(checks.check_type());
    if (type == "LINE1" || type.empty()) {
      const std::string sql = checks.sql_text();
      const std::string var_list = checks.var_list();
      const std::string description = Trimmed(checks.descr());
      std::string message;
      if (type == "LINE1") {
        std::vector<std::string> rows;
        if (!context.database->RunLineCheck(sql, &rows, &message)) {
          WriteEntryHead(context, counts, sql, message, description);
          std::size_t handled = 0;
          for (const auto& r : rows) {
            // Row texts are converted with std::stoi.
            int n = std::stoi(r);
            // Rows off the sheet are skipped and do not count toward the limit.
            if (!OnASheetRow(n)) continue;
            // The limit is checked before a row is handled. With 1500 valid rows, 1000 are
            // coloured and marked, and the warning appears at the 1001st. The number it reports is
            // rows.size(), which includes the skipped rows.
            if (handled == kMostLineRows) {
              out.AddLogLine("Upozorenje: provjera je vratila " + std::to_string(rows.size()) +
                                 " redaka; označeno je samo prvih " +
                                 std::to_string(kMostLineRows) + ".",
                             kLogDarkRed);
              break;
            }
            ++handled;
            ColorLineCells(context, var_list, n);
            MarkLineCells(context, var_list, message, n);
          }
          // This comes after the marking loop, so the marks just added are listed and receive the
          // description.
          out.AddLogLine(DescribeCheckPositions(context, var_list, description), kLogDarkRed);
          if (context.verbose) out.AddLogLine("\t" + checks.formula() + " ", kLogBlack);
          // Counting comes last because WriteEntryHead numbered the entry from the count before
          // it.
          Count(counts, message);
        }
      } else if (!context.database->RunScalarCheck(sql, &message)) {
        WriteEntryHead(context, counts, sql, message, description);
        ColorCheckCells(context, var_list);
        MarkCheckCells(context, var_list, message);
        out.AddLogLine(DescribeCheckPositions(context, var_list, description), kLogDarkRed);
        if (context.verbose) {
          out.AddLogLine("\t" + checks.formula() + " ", kLogBlack);
          out.AddLogLine(ListPositionTexts(context, var_list), kLogBlack);
        }
        Count(counts, message);
      }
    }
    ++check_number;
  }
  return counts;
}

void WriteCheckSummary(RunOutput& out, const CheckCounts& counts) {
  out.AddLogLine("", kLogBlack);
  out.AddLogLine("Grešaka:", kLogBlack);
  // The count is dark red only when above 0.
  out.AppendLogText(std::to_string(counts.CheckErrors),
                    counts.CheckErrors > 0 ? kLogDarkRed : kLogBlack);
  if (counts.SystemErrors > 0) {
    out.AppendLogText(
        " (od toga sistemskih grešaka: " + std::to_string(counts.SystemErrors) + ")", kLogDarkRed);
  }
  out.ShowStatus("");
  out.AddLogLine("", kLogBlack);
  out.AddLogLine(kSeparator, kLogBlack);
}

}  // namespace kalvo
