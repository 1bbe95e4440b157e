// The formula results an .xlsx file holds as they were saved (its cells' <v> elements), read
// straight from the file for the few cells whose result the office cannot compute.
#ifndef KALVO_SHEETS_SAVED_VALUES_H_
#define KALVO_SHEETS_SAVED_VALUES_H_

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kalvo {

// One formula cell as saved: its formula and its result, a number, a text, a truth value (number
// 1 or 0) or an error value ("#N/A").
struct SavedValue {
  enum class Kind { kNone, kNumber, kText, kBoolean, kError };
  Kind kind = Kind::kNone;  // kNone: no saved result
  double number = 0;
  std::string text;     // kText and kError
  std::string formula;  // the cell's formula as saved ("_xlfn.XLOOKUP(2,B1:B2,C1:C2)"), if any
};

// The saved formulas and results of the cells `cells` ((row, column), from 1) of the sheet called
// `sheet` in the .xlsx or .xlsm at `path`: the cells of `cells` that the file holds (a result is
// a <v> with content); a cell of a shared formula gets its formula from the cell that carries it.
// Empty for any other file, a missing sheet or a file that cannot be read.
std::map<std::pair<int, int>, SavedValue> ReadSavedValues(
    const std::filesystem::path& path, const std::string& sheet,
    const std::vector<std::pair<int, int>>& cells);

// The cells that the file `path` holds as truth values, by sheet name, with their values: in an
// .xlsx or .xlsm the cells of type "b" (constants and formula results), in an .xls the BOOLERR
// records and the formula records whose saved result is a truth value, in an .ods the cells of
// value type boolean. Cells are (row, column)
// from 1; sheets without such cells are left out. Empty for other files and for a file that
// cannot be read.
using SavedBooleans = std::map<std::string, std::map<std::pair<int, int>, bool>>;
SavedBooleans ReadSavedBooleans(const std::filesystem::path& path);

// The (row, column) of an A1 reference such as "AB12" (from 1); (0, 0) when it is none.
std::pair<int, int> ParseCellReference(std::string_view reference);

}  // namespace kalvo

#endif  // KALVO_SHEETS_SAVED_VALUES_H_
