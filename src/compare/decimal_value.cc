/*
 * Does exact decimal arithmetic for report numbers by keeping each value as a 128-bit integer of
 * units together with a scale, the value being units / 10^scale. Parse builds units and scale from
 * the digits, Minus brings both values to the larger scale before it subtracts, and ToText
 * rebuilds the decimal text from the digits of the magnitude.
 */
#include "compare/decimal_value.h"

#include <algorithm>
#include <cmath>

namespace kalvo {
namespace {

// 30 digits stay below 10^30, well inside a signed 128-bit integer, so units * 10 + digit in Parse
// cannot overflow.
constexpr int kMaxDigits = 30;

DecimalValue::Units PowerOfTen(int exponent) {
  DecimalValue::Units value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<DecimalValue> DecimalValue::Parse(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  Units units = 0;
  int digits = 0;
  int scale = 0;
  bool point = false;
  for (char c : text) {
    // A second point falls to the else branch and rejects the text, as does a comma or a sign
    // after the first character.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kMaxDigits) return std::nullopt;
      units = units * 10 + (c - '0');
      // Only digits after the point raise the scale: "-12.50" gives units -1250 and scale 2.
      if (point) ++scale;
    } else {
      return std::nullopt;
    }
  }
  // Empty text, or a sign or point alone, has no digits and is rejected.
  if (digits == 0) return std::nullopt;
  return DecimalValue(negative ? -units : units, scale);
}

DecimalValue DecimalValue::Minus(const DecimalValue& other) const {
  const int scale = std::max(scale_, other.scale_);
  // For example 12.5 minus 0.75: the scale becomes 2, and 1250 - 75 = 1175, which is 11.75.
  return DecimalValue(units_ * PowerOfTen(scale - scale_) - other.units_ * PowerOfTen(scale - other.scale_),
                      scale);
}

double DecimalValue::ToDouble() const {
  return static_cast<double>(units_) / std::pow(10.0, scale_);
}

std::string DecimalValue::ToText() const {
  Magnitude magnitude = units_ < 0 ? -static_cast<Magnitude>(units_) : static_cast<Magnitude>(units_);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  // Adds leading zeros so at least one digit stands before the point: units 271 at scale 4 become
  // "00271", whole "0" and fraction "0271", giving "0.0271".
  if (static_cast<int>(digits.size()) <= scale_) {
    digits.insert(0, scale_ - digits.size() + 1, '0');
  }
  std::string whole = digits.substr(0, digits.size() - scale_);
  std::string fraction = digits.substr(digits.size() - scale_);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = units_ < 0 ? "-" : "";
  text += whole;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace kalvo
