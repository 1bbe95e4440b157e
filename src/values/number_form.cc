#include "values/number_form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalvo {
namespace {

constexpr int kSignificantDigits = 15;
// Enough digits for the exact decimal expansion of every double.
constexpr int kExactDigits = 800;

}  // namespace

std::string FormatGeneral(double value, char decimal_separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // The exact expansion "d.ddd...e±x", so that rounding at the 15th digit sees every digit.
  char buffer[kExactDigits + 32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, kExactDigits);
  std::string_view expansion(buffer, result.ptr - buffer);
  size_t e_pos = expansion.find('e');
  std::string digits;
  digits.reserve(e_pos);
  for (char c : expansion.substr(0, e_pos)) {
    if (c != '.') digits += c;
  }
  int exponent = std::atoi(std::string(expansion.substr(e_pos + 1)).c_str());

  // Round half away from zero to the significant digits.
  bool round_up = digits[kSignificantDigits] >= '5';
  digits.resize(kSignificantDigits);
  if (round_up) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);

  // `exponent` is that of the first digit: value = d.ddd * 10^exponent.
  std::string out = value < 0 ? "-" : "";
  if (exponent >= -4 && exponent < kSignificantDigits) {
    if (exponent < 0) {
      out += '0';
      out += decimal_separator;
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      size_t integer_digits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= integer_digits) {
        out += digits;
        out.append(integer_digits - digits.size(), '0');
      } else {
        out.append(digits, 0, integer_digits);
        out += decimal_separator;
        out.append(digits, integer_digits, std::string::npos);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += decimal_separator;
      out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
  }
  return out;
}

}  // namespace kalvo
