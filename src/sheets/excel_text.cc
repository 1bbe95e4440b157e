#include "sheets/excel_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalvo {
namespace {

constexpr int kGeneralWidth = 11;    // characters, the decimal separator included
constexpr int kSmallDecimals = 9;    // "0," and nine decimals fill the width
constexpr int kExactDecimals = 12;   // below 10^-4: Excel's fixed form only when exact to these
constexpr int kScientificDigits = 6; // "1,23457E-05" also fills the width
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

// The exact decimal expansion of |value| as its integer digits and its fraction digits.
struct Expansion {
  std::string integer;
  std::string fraction;
};

Expansion Expand(double magnitude) {
  static thread_local char buffer[kExactFraction + 64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                              std::chars_format::fixed, kExactFraction);
  std::string_view exact(buffer, result.ptr - buffer);
  size_t point = exact.find('.');
  return {std::string(exact.substr(0, point)), std::string(exact.substr(point + 1))};
}

// `e` rounded half away from zero to `decimals` fraction digits; trailing zeros of the fraction
// dropped.
Expansion RoundTo(const Expansion& e, int decimals) {
  std::string digits = e.integer + e.fraction.substr(0, decimals);
  if (e.fraction[decimals] >= '5') Increment(digits);
  size_t integer_size = digits.size() - decimals;  // a carry may lengthen the integer part
  Expansion out{digits.substr(0, integer_size), digits.substr(integer_size)};
  out.fraction.erase(out.fraction.find_last_not_of('0') + 1);
  return out;
}

// Excel's scientific General form of a magnitude below 1: six significant digits, trailing
// zeros dropped, a two-digit exponent at least ("1,23457E-05", "1E-10").
std::string Scientific(const Expansion& e, char decimal_separator) {
  const size_t first = e.fraction.find_first_not_of('0');
  int exponent = -static_cast<int>(first) - 1;
  std::string digits = e.fraction.substr(first, kScientificDigits);
  if (e.fraction[first + kScientificDigits] >= '5') Increment(digits);
  if (digits.size() > static_cast<size_t>(kScientificDigits)) {  // 9,999995 -> 10
    digits.pop_back();
    ++exponent;
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string out(1, digits[0]);
  if (digits.size() > 1) {
    out += decimal_separator;
    out += digits.substr(1);
  }
  const int magnitude = -exponent;
  out += magnitude < 10 ? "E-0" : "E-";
  out += std::to_string(magnitude);
  return out;
}

// Excel's General form of a magnitude below 1 (the sign apart): nine decimals from 10^-4 on;
// below that the fixed form only when it holds the value to twelve decimals, else E-notation.
std::string SmallGeneral(const Expansion& e, char decimal_separator) {
  const size_t first = e.fraction.find_first_not_of('0');
  Expansion fixed = RoundTo(e, kSmallDecimals);
  if (first >= 4) {
    const Expansion exact = RoundTo(e, kExactDecimals);
    if (exact.integer != "0" || exact.fraction.size() > static_cast<size_t>(kSmallDecimals) ||
        exact.fraction.empty()) {
      return Scientific(e, decimal_separator);
    }
    fixed = exact;
  }
  if (fixed.fraction.empty()) return fixed.integer;
  return fixed.integer + decimal_separator + fixed.fraction;
}

}  // namespace

std::optional<std::string> ExcelGeneralText(double value, char decimal_separator) {
  if (!std::isfinite(value) || std::fabs(value) >= kWholeLimit) return std::nullopt;
  if (value == 0) return "0";
  const Expansion exact = Expand(std::fabs(value));
  std::string text;
  if (exact.integer == "0") {
    text = SmallGeneral(exact, decimal_separator);
  } else {
    // The integer digits and the separator leave the rest of the width to the fraction; a
    // whole part of ten digits or more leaves none (and keeps every digit up to 15).
    const int decimals =
        std::max(0, kGeneralWidth - 1 - static_cast<int>(exact.integer.size()));
    const Expansion rounded = RoundTo(exact, decimals);
    text = rounded.integer;
    if (!rounded.fraction.empty()) text += decimal_separator + rounded.fraction;
  }
  return value < 0 ? "-" + text : text;
}

bool IsGeneralNumberText(std::string_view text, char decimal_separator, int* width) {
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
    count += fraction + 1;
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int exponent = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != n) return false;
  if (width != nullptr) *width = count;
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

std::string ExcelBooleanText(bool value, const std::string& locale) {
  if (locale.rfind("hr", 0) == 0) return value ? "TOČNO" : "NETOČNO";
  return value ? "TRUE" : "FALSE";
}

std::vector<std::string> NewerExcelFunctions(std::string_view formula) {
  std::vector<std::string> out;
  for (std::string_view prefix : {"_xlfn.", "_xlws.", "COM.MICROSOFT."}) {
    for (size_t at = formula.find(prefix); at != std::string_view::npos;
         at = formula.find(prefix, at + 1)) {
      size_t begin = at + prefix.size();
      size_t end = begin;
      while (end < formula.size() &&
             (std::isalnum(static_cast<unsigned char>(formula[end])) || formula[end] == '.' ||
              formula[end] == '_')) {
        ++end;
      }
      if (end == begin || end >= formula.size() || formula[end] != '(') continue;
      std::string name(formula.substr(begin, end - begin));
      while (name.rfind("_xlws.", 0) == 0 || name.rfind("_xlfn.", 0) == 0) {
        name.erase(0, 6);  // "_xlfn._xlws.FILTER": both prefixes
      }
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
  }
  // In the order they are written.
  std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
    return formula.find("." + a + "(") < formula.find("." + b + "(");
  });
  return out;
}

std::string UnsupportedFunctionText(const std::string& function) {
  return "funkcija " + function +
         " nije podržana u uredskom paketu ovog računala; spremite radnu knjigu u Excelu ili "
         "zamijenite formulu vrijednošću";
}

namespace {

// The names of the functions `formula` calls (letters, digits, "." and "_" before "("), upper
// case, outside string literals.
std::vector<std::string> CalledFunctions(std::string_view formula) {
  std::vector<std::string> out;
  bool in_string = false;
  size_t begin = std::string_view::npos;
  for (size_t i = 0; i < formula.size(); ++i) {
    const char c = formula[i];
    if (c == '"') {
      in_string = !in_string;
      begin = std::string_view::npos;
      continue;
    }
    if (in_string) continue;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_') {
      if (begin == std::string_view::npos) begin = i;
      continue;
    }
    if (c == '(' && begin != std::string_view::npos) {
      std::string name(formula.substr(begin, i - begin));
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      name.erase(0, name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
      out.push_back(name);
    }
    begin = std::string_view::npos;
  }
  return out;
}

}  // namespace

std::string ExcelInvalidArgumentError(std::string_view formula) {
  // Functions whose invalid arguments Excel answers with #VALUE! (the office with Err:502).
  static const char* const kValueFunctions[] = {
      "VALUE", "DATEVALUE", "TIMEVALUE", "NUMBERVALUE", "MID",   "MIDB",  "LEFT",
      "LEFTB", "RIGHT",     "RIGHTB",    "REPT",        "ROMAN", "ARABIC", "REPLACE",
      "REPLACEB", "SUBSTITUTE", "CHAR",  "UNICHAR",     "CODE",  "FIXED", "FIND",
      "FINDB", "SEARCH",    "SEARCHB",   "DATEDIF",     "EDATE", "EOMONTH"};
  static const char* const kRefFunctions[] = {"INDEX", "OFFSET"};
  // Functions whose invalid arguments Excel answers with #NUM!; any other function passes an
  // error on and does not decide.
  static const char* const kNumFunctions[] = {
      "SQRT", "LN", "LOG", "LOG10", "FACT", "FACTDOUBLE", "DATE", "TIME", "ACOS", "ASIN",
      "ACOSH", "ATANH", "POWER", "COMBIN", "PERMUT", "IRR", "RATE", "GAMMALN", "BASE"};
  auto in = [](const std::string& name, const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
  };
  bool value = false, ref = false, num = false;
  for (const std::string& name : CalledFunctions(formula)) {
    value = value || in(name, kValueFunctions);
    ref = ref || in(name, kRefFunctions);
    num = num || in(name, kNumFunctions);
  }
  if (value && !ref && !num) return "#VALUE!";
  if (ref && !value && !num) return "#REF!";
  return "#NUM!";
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
