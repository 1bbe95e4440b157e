// What Excel shows where the office shows something else: the General number form and the names
// of error values. Pure functions over texts and values, shared by the LibreOffice backend.
#ifndef KALVO_SHEETS_EXCEL_TEXT_H_
#define KALVO_SHEETS_EXCEL_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

#include "sheets/sheet_grid.h"

namespace kalvo {

// A number under the General format as Excel shows it in a wide enough column: at most 11 digits
// in all, the fraction rounded half away from zero to fit, trailing zeros and a trailing
// separator dropped ("0,56" for 0.559999999999945, "9124,68", "1234567,891"). A whole number
// keeps every digit up to 15 (Excel would switch to E-notation past 11; an OIB or a count kept as
// a number must not be cut). A fraction whose integer part has 11 or more digits is rounded to a
// whole number. No grouping; "-" for negatives; a value that rounds to zero is "0".
// std::nullopt for 10^15 or more, NaN and infinities (the office's own text stands).
std::optional<std::string> ExcelGeneralText(double value, char decimal_separator);

// Whether `text` is a number as the office's General format writes it with these separators:
// an optional "-", digits, optionally `decimal_separator` and digits, optionally an exponent
// ("E+05", "E-07"); no grouping, no spaces. `digits` receives the count of mantissa digits.
bool IsGeneralNumberText(std::string_view text, char decimal_separator, int* digits = nullptr);

// The error value Excel shows for an office error text "Err:5xx" ("Err:502" -> "#NUM!",
// "Err:504" -> "#VALUE!" ...), a short Croatian word where Excel has none ("#KRUŽNO" for a
// circular reference, "#GREŠKA" for a formula the office could not read); std::nullopt for any
// other text (the office already shows #DIV/0!, #VALUE!, #REF!, #NAME?, #N/A, #NUM!, #NULL! as
// Excel does).
std::optional<std::string> ExcelErrorText(std::string_view text);

// Replaces every office error text of `grid` by ExcelErrorText's name for it.
void UseExcelErrorNames(SheetGrid& grid);

}  // namespace kalvo

#endif  // KALVO_SHEETS_EXCEL_TEXT_H_
