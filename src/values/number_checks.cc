/*
 * Range and decimal-count tests on number texts, read with the format's decimal separator.
 * ReadOrThrow turns an unreadable text or bound into ConversionError.
 */
#include "values/number_checks.h"

#include <optional>
#include <string>

#include "common/errors.h"
#include "values/number_form.h"
#include "values/number_text.h"

namespace kalvo {
namespace {

double ReadOrThrow(std::string_view text, char decimal_separator, int shift_down) {
  std::optional<double> number = ReadNumber(text, decimal_separator, shift_down);
  if (!number) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return *number;
}

}  // namespace

// For example, "1,5€" with "," counts '5' and the three bytes of '€' as one character each, giving
// 2; a repeated separator is skipped, so "1,2,3" gives 2.
int CountDecimals(std::string_view text, char separator) {
  size_t pos = text.find(separator);
  if (pos == std::string_view::npos) return 0;
  int count = 0;
  for (size_t i = pos + 1; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Characters, not bytes: UTF-8 continuation bytes belong to the character before them.
    if (text[i] != separator && (c & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool InRange(std::string_view text, std::string_view lower, bool percent, std::string_view upper,
             const NumberFormat& format) {
  if (lower.empty() && upper.empty()) return true;
  const char separator = format.decimal_separator;
  // Dividing by 100 moves the decimal point, so the quotient is as exact as a reading can be.
  double number = ReadOrThrow(text, separator, percent ? 2 : 0);
  if (!lower.empty() && ReadOrThrow(lower, separator, 0) > number) return false;
  if (!upper.empty() && ReadOrThrow(upper, separator, 0) < number) return false;
  return true;
}

bool DecimalsFit(std::int64_t allowed, std::string_view cell_text, double number,
                 const NumberFormat& format) {
  const char separator = format.decimal_separator;
  // Both counts must fit. With allowed 2, ',' as decimal separator and '.' for grouping,
  // "1.234,50" becomes "1234,50" with 2 decimals, and 1234.5 formats as "1234,5" with 1, so the
  // test passes.
  int number_decimals = CountDecimals(FormatGeneral(number, separator), separator);
  std::string without_grouping = RemoveChar(cell_text, format.thousands_separator);
  std::string_view text = TrimBlanks(without_grouping);
  int text_decimals = CountDecimals(text, separator);
  return number_decimals <= allowed &&
         (text_decimals <= allowed || text == "0" || text.empty());
}

}  // namespace kalvo
