// Reading the office's CSV export of one sheet (comma, double quote, UTF-8) into a SheetGrid.
#ifndef KALVO_SHEETS_CSV_GRID_H_
#define KALVO_SHEETS_CSV_GRID_H_

#include <string_view>

#include "sheets/sheet_grid.h"

namespace kalvo {

// Parses CSV text: fields separated by commas, records by LF or CR LF; a field that begins with a
// double quote runs to the closing quote, may hold commas and line breaks, and a doubled quote
// inside stands for one. A UTF-8 byte-order mark at the start is skipped. The last record's line
// break is optional. Trailing empty fields of a record are dropped.
SheetGrid ParseCsvGrid(std::string_view csv);

}  // namespace kalvo

#endif  // KALVO_SHEETS_CSV_GRID_H_
