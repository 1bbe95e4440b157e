/*
 * Reads each ordinary template position from its workbook cell and records it. ExtractPositions
 * walks the template table inside one insert batch and finds each position's sheet through
 * LookUpSheet, which is skipped while the same sheet of the same workbook is still active. It
 * validates the cell text against the position's data type and feeds the result to the variable
 * tables, the report text, the value-error report and the cell marks. A sheet that cannot be
 * selected or named rolls the batch back and returns false; otherwise the batch is committed after
 * the last row.
 */
#include "run/extract_positions.h"

#include "common/errors.h"
#include "common/run_output.h"
#include "db/working_database.h"
#include "marks/cell_marks.h"
#include "report/report_assembly.h"
#include "report/report_text.h"
#include "settings/settings_tables.h"
#include "sheets/spreadsheet.h"
#include "values/validate_value.h"

namespace kalvo {

namespace {

// The sheet a lookup failed on, with the name of the sheet being visited.
struct SheetLookupFailure {
  // Empty when the sheets could not be counted or a sheet could not be named; the visited sheet's
  // name when selecting that sheet failed.
  std::string sheet_name;
};

// Activates the sheet named `name` in `instance` as the walk does: sheets are selected from 1 on
// and the first whose name equals `name` ends the search. Throws SheetLookupFailure when a sheet
// cannot be selected or named.
bool LookUpSheet(Spreadsheet& instance, const std::string& name) {
  int count = 0;
  try {
    count = instance.SheetCount();
  } catch (const SpreadsheetError&) {
    throw SheetLookupFailure{""};
  }
  // Each sheet is selected before its name is compared. A true result therefore leaves the named
  // sheet active, and a false one leaves the last sheet active.
  for (int i = 1; i <= count; ++i) {
    std::string visited;
    try {
      visited = instance.SheetName(i);
    } catch (const SpreadsheetError&) {
      throw SheetLookupFailure{""};
    }
    try {
      instance.SelectSheet(i);
    } catch (const SpreadsheetError&) {
      throw SheetLookupFailure{visited};
    }
    if (visited == name) return true;
  }
  return false;
}

}  // namespace

bool ExtractPositions(const std::string& report_type, Spreadsheet& fin, Spreadsheet& dod,
                      PositionContext& context,
                      const std::function<void(const std::string&)>& add_report_line) {
  RunOutput& out = *context.out;
  InsertBatch& inserts = *context.inserts;
  // Only the first letter of the report type is passed to ServesReport; an empty type passes '\0'.
  const char type_letter = report_type.empty() ? '\0' : report_type[0];

  // Remembers the last sheet looked up and its workbook. While memory_valid holds, a row on that
  // same sheet skips LookUpSheet because that sheet is still active.
  Spreadsheet* memory_instance = nullptr;
  std::string memory_sheet;
  bool memory_valid = false;

  inserts.Begin();
  TemplateTable table = context.settings->Template();
  for (table.First(); !table.Eof(); table.Next()) {
    // Rows that do not serve this report, or that belong to a line-item group, are skipped without
    // progress, count or report line.
    if (!table.ServesReport(type_letter) || table.InLineItemGroup()) continue;
    const std::string nodename = table.nodename();
    const std::string excelfilev = table.excelfilev();
    const std::string excelsheet = table.excelsheet();
    const std::string descr = table.descr();
    const std::string datatype = table.datatype();
    const int excelr = static_cast<int>(table.excelr());
    const int excelc = static_cast<int>(table.excelc());
    // Kept so the template's current row can be restored after validation.
    const int row_index = table.table().RecNo();

    out.StepProgress(1);
    ++context.PositionCount;
    out.ShowStatus(nodename + " " + std::to_string(context.PositionCount));

    Spreadsheet& instance = table.IsFinWorkbook() ? fin : dod;
    bool found = true;
    // For example, three consecutive positions on sheet "Bilanca" of FIN search once. A following
    // row on DOD's "Bilanca" searches again because the instance differs.
    if (!(memory_valid && memory_instance == &instance && memory_sheet == excelsheet)) {
      try {
        found = LookUpSheet(instance, excelsheet);
      } catch (const SheetLookupFailure& failure) {
        out.AddLogLine("GREŠKA: Zaštićen/nevidljiv sheet:" + excelfilev + failure.sheet_name,
                       kLogDarkRed);
        inserts.Rollback();
        return false;
      }
      // Every sheet was selected while looking: the memory holds only a sheet that is active.
      memory_valid = found;
      memory_instance = &instance;
      memory_sheet = excelsheet;
    }

    std::string value;
    if (found) {
      const std::string cell_text = instance.CellText(excelr, excelc);
      // The selection is what ColorSelection colours below when the value is bad.
      instance.SelectCell(excelr, excelc);
      AllVarsRow all{nodename, "", "", datatype, excelfilev, excelsheet,
                     excelr,   excelc, cell_text, "", ""};
      ValueResult result =
          ValidateValue(cell_text, datatype, context.settings->kbmDtypes, context.number_format);
      // ValidateValue moves the data types' current row only; the template row stays put, but
      // keep the walk independent of that.
      table.table().GoTo(row_index);
      value = result.value;
      VarsRow var{nodename, result.value, "", "", -1, -1};
      if (result.ok) {
        if (!InsertVarsRow(inserts, var)) {
          out.AddLogLine("    " + nodename + " Error writing variable", kLogDarkRed);
        }
      } else {
        all.var_msg = result.message;
        // An out-of-range value still gets its VARS row. Any other bad value is kept out of VARS,
        // though ALL_VARS receives it with var_msg set.
        if (result.out_of_range && !InsertVarsRow(inserts, var)) {
          out.AddLogLine("    " + nodename + " Error writing variable", kLogDarkRed);
        }
        ReportValueError(context, nodename, result.message, excelfilev, excelsheet, descr,
                         cell_text);
        if (context.color_cells) instance.ColorSelection(kErrorColorIndex);
        context.marks->AddCellMark(excelfilev, excelsheet, excelr, excelc, nodename, "",
                                   nodename + " " + result.message);
      }
      // The placeholder receives result.value even for a bad value. A missing sheet skips this
      // step and leaves value empty, so "{nodename}" stays in the report.
      context.report->ReplaceAll("{" + nodename + "}", value);
      std::string warning;
      inserts.InsertAllVar(all, &warning);
      LogStoreWarning(context, warning);
    } else {
      // A missing sheet is logged as a black name followed by a dark-red message and counted as a
      // position error, and the walk goes on.
      out.AddLogLine(nodename + ":", kLogBlack);
      out.AppendLogText("Sheet nije pronađen:" + excelsheet, kLogDarkRed);
      ++context.PositionErrors;
    }
    // Each handled row adds its text line, with an empty value when its sheet was not found.
    add_report_line(ReportTextLine(nodename, excelfilev, excelsheet, descr, value));
    out.ProcessMessages();
  }
  // Only a walk that reaches the end commits; the early return above rolls back instead.
  inserts.Commit();
  return true;
}

}  // namespace kalvo
