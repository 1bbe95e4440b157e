// What Excel shows where the office shows something else: the General number form and the names
// of error values. Pure functions over texts and values, shared by the LibreOffice backend.
#ifndef KALVO_SHEETS_EXCEL_TEXT_H_
#define KALVO_SHEETS_EXCEL_TEXT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_grid.h"

namespace kalvo {

// A number under the General format as Excel shows it in a wide enough column: at most 11
// characters, the decimal separator counting as one and the minus sign not at all. A magnitude
// of 1 or more keeps its integer digits and the fraction is rounded half away from zero to the
// rest of the width, trailing zeros and a trailing separator dropped ("123456789,1",
// "12345678,13", "0,56" for 0.559999999999945); an integer part of ten digits or more leaves no
// room for a fraction and is rounded whole ("1234567890"). A whole number keeps every digit up
// to 15 (Excel would switch to E-notation past 11; an OIB or a count kept as a number must not be
// cut). A magnitude below 1 shows nine decimals ("0,666666667") from 10^-4 on; below that Excel's
// fixed form when it holds the value to twelve decimals ("0,00001"), else six significant digits
// in E-notation ("1,23457E-05", "5,55112E-17"). No grouping; "-" for negatives; 0 is "0".
// std::nullopt for 10^15 or more, NaN and infinities (the office's own text stands).
std::optional<std::string> ExcelGeneralText(double value, char decimal_separator);

// Whether `text` is a number as the office's General format writes it with these separators:
// an optional "-", digits, optionally `decimal_separator` and digits, optionally an exponent
// ("E+05", "E-07"); no grouping, no spaces. `width` receives the characters of the mantissa
// without its sign (digits and separator), the measure of Excel's General width.
bool IsGeneralNumberText(std::string_view text, char decimal_separator, int* width = nullptr);

// The error value Excel shows for an office error text "Err:5xx" ("Err:502" -> "#NUM!",
// "Err:504" -> "#VALUE!" ...), a short Croatian word where Excel has none ("#KRUŽNO" for a
// circular reference, "#GREŠKA" for a formula the office could not read); std::nullopt for any
// other text (the office already shows #DIV/0!, #VALUE!, #REF!, #NAME?, #N/A, #NUM!, #NULL! as
// Excel does).
std::optional<std::string> ExcelErrorText(std::string_view text);

// The truth value as Excel shows it under the number locale `locale` ("hr-HR" -> "TOČNO" and
// "NETOČNO", any other -> "TRUE" and "FALSE"), whatever the cell's format.
std::string ExcelBooleanText(bool value, const std::string& locale);

// The functions of Excel's newer releases that a formula calls, in order and each once: the names
// Excel writes with the prefix "_xlfn." or "_xlws." ("_xlfn.XLOOKUP(" -> "XLOOKUP"), or ODF with
// "COM.MICROSOFT.", without the prefix.
std::vector<std::string> NewerExcelFunctions(std::string_view formula);

// The text read in place of "#NAME?" for a cell whose formula calls `function`, which the office
// cannot compute.
std::string UnsupportedFunctionText(const std::string& function);

// The error value Excel shows for `formula` where the office reports an invalid argument
// ("Err:502", which it uses for what Excel calls #NUM!, #VALUE! and #REF!): "#VALUE!" when,
// among the functions that raise the error, the formula calls only text and date functions whose
// bad arguments Excel names so (VALUE, DATEVALUE, MID, LEFT, REPT, ROMAN ...), "#REF!" when it
// calls only INDEX or OFFSET, else "#NUM!" (SQRT, LN, DATE, FACT ...; functions such as SUM or
// IF only pass an error on).
std::string ExcelInvalidArgumentError(std::string_view formula);

// Replaces every office error text of `grid` by ExcelErrorText's name for it.
void UseExcelErrorNames(SheetGrid& grid);

}  // namespace kalvo

#endif  // KALVO_SHEETS_EXCEL_TEXT_H_
