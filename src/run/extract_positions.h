// ExtractPositions: the walk over template.mem that reads every ordinary position of a report
// from its workbook cell, types it, stores it in the working database, puts its value into the
// report text and reports every bad value.
#ifndef KALVO_RUN_EXTRACT_POSITIONS_H_
#define KALVO_RUN_EXTRACT_POSITIONS_H_

#include <functional>
#include <string>

#include "report/position_context.h"

namespace kalvo {

class Spreadsheet;

// Walks template.mem in table order inside one working-database transaction (committed at the
// end) and handles every row that serves `report_type` and has no group_node: progress +1,
// PositionCount +1, status "<nodename> <count>"; the sheet is activated in its workbook (FIN when
// excelfilev trimmed is "FIN", DOD otherwise; consecutive positions on the same sheet of the
// same workbook search only once); the cell text is read, the cell selected, the value typed,
// stored (VARS when valid or out of range, ALL_VARS always), put in place of "{nodename}", and a
// bad value is reported, coloured (ColorCells) and marked. A missing sheet is logged and counted
// and leaves the placeholder. Each handled row adds its line to the plain-text report through
// `add_report_line` and lets the front end process messages.
//
// Returns false when a sheet cannot be selected or named while looking for a sheet (hidden or
// protected): "GREŠKA: Zaštićen/nevidljiv sheet:" + excelfilev + the visited sheet's name is then
// logged in dark red and the transaction is rolled back; the caller ends the run.
[[nodiscard]] bool ExtractPositions(const std::string& report_type, Spreadsheet& fin,
                                    Spreadsheet& dod, PositionContext& context,
                                    const std::function<void(const std::string&)>& add_report_line);

}  // namespace kalvo

#endif  // KALVO_RUN_EXTRACT_POSITIONS_H_
