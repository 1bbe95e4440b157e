#include "sheets/excel_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalvo {
namespace {

constexpr int kGeneralDigits = 11;
constexpr double kWholeLimit = 1e15;  // whole numbers below it keep every digit
// Enough fixed digits for the exact decimal expansion of every double below kWholeLimit.
constexpr int kExactFraction = 1100;

// Adds one to the last digit of `digits` (a run of decimal digits), carrying leftwards; a carry
// out of the first digit prepends "1".
void Increment(std::string& digits) {
  int i = static_cast<int>(digits.size()) - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits.insert(digits.begin(), '1');
  }
}

}  // namespace

std::optional<std::string> ExcelGeneralText(double value, char decimal_separator) {
  if (!std::isfinite(value) || std::fabs(value) >= kWholeLimit) return std::nullopt;
  // The exact expansion, so that rounding sees every digit.
  static thread_local char buffer[kExactFraction + 64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::fixed, kExactFraction);
  std::string_view exact(buffer, result.ptr - buffer);
  size_t point = exact.find('.');
  std::string integer(exact.substr(0, point));
  std::string_view fraction = exact.substr(point + 1);

  int keep = integer == "0" ? kGeneralDigits - 1
                            : std::max(0, kGeneralDigits - static_cast<int>(integer.size()));
  std::string digits = integer + std::string(fraction.substr(0, keep));
  if (fraction[keep] >= '5') Increment(digits);
  size_t integer_size = digits.size() - keep;  // a carry may lengthen the integer part
  std::string whole = digits.substr(0, integer_size);
  std::string frac = digits.substr(integer_size);
  frac.erase(frac.find_last_not_of('0') + 1);

  bool zero = whole.find_first_not_of('0') == std::string::npos && frac.empty();
  if (zero) return "0";
  std::string out = value < 0 ? "-" : "";
  out += whole;
  if (!frac.empty()) {
    out += decimal_separator;
    out += frac;
  }
  return out;
}

bool IsGeneralNumberText(std::string_view text, char decimal_separator, int* digits) {
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  int count = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++count;
  if (count == 0) return false;
  if (i < n && text[i] == decimal_separator) {
    ++i;
    int fraction = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++fraction;
    if (fraction == 0) return false;
    count += fraction;
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int exponent = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != n) return false;
  if (digits != nullptr) *digits = count;
  return true;
}

std::optional<std::string> ExcelErrorText(std::string_view text) {
  if (text.size() != 7 || text.substr(0, 4) != "Err:") return std::nullopt;
  int code = 0;
  auto [end, ec] = std::from_chars(text.data() + 4, text.data() + 7, code);
  if (ec != std::errc() || end != text.data() + 7 || code < 500 || code > 599) {
    return std::nullopt;
  }
  switch (code) {
    case 502:  // invalid argument (SQRT(-1), LN(0) ...)
    case 503:  // invalid floating point operation
    case 523:  // no convergence (IRR, RATE ...)
      return "#NUM!";
    case 504:  // error in the parameter list
    case 519:  // no result
      return "#VALUE!";
    case 524:
      return "#REF!";
    case 525:
      return "#NAME?";
    case 532:
      return "#DIV/0!";
    case 522:  // circular reference
      return "#KRUŽNO";
    default:  // the office could not read or evaluate the formula
      return "#GREŠKA";
  }
}

void UseExcelErrorNames(SheetGrid& grid) {
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= grid.ColumnCount(r); ++c) {
      const std::string& text = grid.Text(r, c);
      if (text.rfind("Err:", 0) != 0) continue;
      if (std::optional<std::string> name = ExcelErrorText(text)) grid.SetText(r, c, *name);
    }
  }
}

}  // namespace kalvo
