/*
 * Parses number texts into an exact DecimalNumber before converting to double. A shift such as the
 * percent division therefore changes only the decimal exponent, with no floating-point division.
 * ParseDecimal moves leading and trailing zeros out of the digits. DecimalToDouble rejects
 * out-of-range magnitudes and leaves the single rounding step to from_chars.
 */
#include "values/number_text.h"
#include "text/trim.h"

#include <charconv>
#include <system_error>

namespace kalvo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this are far outside any double; clamping keeps the arithmetic exact.
constexpr std::int64_t kExponentLimit = 100000;

}  // namespace

// Digits carry no trailing zeros, so a negative exponent always means a non-zero fractional digit.
bool DecimalNumber::IsWhole() const { return IsZero() || exponent >= 0; }

std::optional<DecimalNumber> ParseDecimal(std::string_view text, char decimal_separator) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  DecimalNumber number;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i] == '-';
    ++i;
  }
  std::string digits;
  std::int64_t fraction_digits = 0;
  bool seen_separator = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      digits += c;
      if (seen_separator) ++fraction_digits;
    } else if (c == decimal_separator && !seen_separator) {
      seen_separator = true;
    } else {
      break;
    }
  }
  // A lone sign or separator has no digit and is not a number, while "5," and ",5" both are.
  if (digits.empty()) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i] == '-';
      ++i;
    }
    if (i >= n || !IsDigit(text[i])) return std::nullopt;
    for (; i < n && IsDigit(text[i]); ++i) {
      // The exponent stops growing once it reaches the limit, so it stays well below int64
      // overflow.
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return number;  // zero, keeping its sign
  size_t last = digits.find_last_not_of('0');
  std::int64_t trailing_zeros = static_cast<std::int64_t>(digits.size() - 1 - last);
  number.digits = digits.substr(first, last - first + 1);
  // For example, "12,50" with "," gives digits "1250", two fraction digits and one trailing zero.
  // That becomes digits "125" with exponent 0 - 2 + 1 = -1, which is 12.5.
  number.exponent = exponent - fraction_digits + trailing_zeros;
  return number;
}

std::optional<double> DecimalToDouble(const DecimalNumber& number, int shift_down) {
  if (number.IsZero()) return number.negative ? -0.0 : 0.0;
  std::int64_t exponent = number.exponent - shift_down;
  std::int64_t magnitude = exponent + static_cast<std::int64_t>(number.digits.size());
  // A double lies between about 4.9e-324 and 1.8e308.
  if (magnitude > 310 || magnitude < -330) return std::nullopt;
  std::string text = number.digits + "e" + std::to_string(exponent);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number.negative ? -value : value;
}

std::optional<double> ReadNumber(std::string_view text, char decimal_separator,
                                 int shift_down) {
  std::optional<DecimalNumber> number = ParseDecimal(text, decimal_separator);
  if (!number) return std::nullopt;
  return DecimalToDouble(*number, shift_down);
}

std::string RemoveChar(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char x : text) {
    if (x != c) out += x;
  }
  return out;
}

}  // namespace kalvo
